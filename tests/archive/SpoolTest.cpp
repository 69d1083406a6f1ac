// The spool when things go wrong: a spool that cannot be written (the recordings are held, said in
// red and in a message once, and written when it can be), one that cannot be read, a large one
// sent in batches that a cut-short sync still shrinks, recordings bound to the archive they were
// meant for, recordings the database refuses set aside, and archives opened only where one exists.
#include "ArchiveFixture.h"
#include "archive/Archive.h"
#include "archive/Recorder.h"
#include "archive/Signing.h"
#include "archive/Spool.h"
#include "support/Poll.h"
#include "support/SmallTmpfs.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace ketra::archive {
namespace {

using test::TestDatabase;

std::string newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

Recording recordingAt(const std::string& path, double pb = 0.01) {
    Recording r;
    r.eventId = newId();
    r.kind = protocol::ArchiveEventKind::ResultsStored;
    r.protocolPath = path;
    r.detail = "Все пики";
    protocol::StoredElementResult e;
    e.slot = 3;
    e.symbol = "Pb";
    e.cellConcentration = pb;
    e.sampleConcentration = pb * 2;
    e.verdict = "надёжно";
    e.unit = " мг/Дм3";
    r.results.push_back(e);
    const std::string bytes = "protocol " + path + " " + std::to_string(pb);
    r.protocolBytes.assign(bytes.begin(), bytes.end());
    r.operatorName = "лаборант";
    r.workstation = "ws-a";
    r.recordedAt = "2026-12-13T10:00:00.000Z";
    r.programVersion = "4.4";
    r.source = "test";
    return r;
}

// An SQLite archive that can be put out of reach and back: its folder is moved away and a plain
// file put in its place.
class MovableArchive {
public:
    explicit MovableArchive(const std::filesystem::path& folder) : m_folder(folder) {}
    std::string url() const { return "sqlite:" + (m_folder / "archive.sqlite").string(); }
    void block() {
        if (std::filesystem::exists(m_folder)) std::filesystem::rename(m_folder, away());
        std::ofstream(m_folder) << "not a folder";
    }
    void unblock() {
        std::filesystem::remove(m_folder);
        if (std::filesystem::exists(away())) std::filesystem::rename(away(), m_folder);
    }
    // The archive is lost and the URL reached anew: another archive is made there.
    void replace() {
        std::filesystem::remove(m_folder);
        std::filesystem::remove_all(away());
    }

private:
    std::filesystem::path away() const { return m_folder.string() + ".away"; }
    std::filesystem::path m_folder;
};

const std::string kNowhere = "sqlite:/proc/ketra-no-such-folder/archive.sqlite";

// ---- the spool cannot be written ----

// Two ways a spool cannot take a recording: its folder is a plain file, the disk is full. The
// recorder says so (state, red text, one message), holds the recording and writes it, in order,
// once the spool can take it.
TEST(SpoolTroubleTest, ARecordingThatCannotBeSpooledIsHeldSaidOnceAndWrittenLater) {
    struct Case {
        const char* name;
        bool needsRoot;
    };
    for (const Case c : {Case{"folder is a file", false}, Case{"disk full", true}}) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        std::filesystem::path spoolFile;
        std::unique_ptr<testing::SmallTmpfs> disk;
        std::function<void()> resolve;
        if (!c.needsRoot) {
            std::ofstream(dir.path() / "Base_Pr") << "a file where the folder belongs";
            spoolFile = dir.path() / "Base_Pr" / "archive-spool.jsonl";
            resolve = [&] {
                std::filesystem::remove(dir.path() / "Base_Pr");
                std::filesystem::create_directories(dir.path() / "Base_Pr");
            };
        } else {
            disk = std::make_unique<testing::SmallTmpfs>(16, false, [](const std::filesystem::path& d) {
                std::ofstream(d / "filler", std::ios::binary) << std::string(15 * 1024, 'x');
            }, dir.path() / "Base_Pr");
            if (!disk->mounted()) {
                std::cout << "NOT ROOT: the full-disk case did not run\n";
                continue;
            }
            spoolFile = dir.path() / "Base_Pr" / "archive-spool.jsonl";
            resolve = [&] { std::filesystem::remove(dir.path() / "Base_Pr" / "filler"); };
        }
        std::vector<RecorderState> told; // outlives the recorder, whose thread fills it
        std::mutex toldMutex;
        Recorder recorder(kNowhere, spoolFile, "test");
        recorder.setRetryInterval(std::chrono::milliseconds(20));
        recorder.setStateCallback([&](const RecorderState& st) {
            std::lock_guard lock(toldMutex);
            told.push_back(st);
        });
        const Recording first = recordingAt("/lab/a.doc"), second = recordingAt("/lab/b.doc");
        std::string error;
        EXPECT_FALSE(recorder.submit(first, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(recorder.submit(second));
        RecorderState st = recorder.state();
        EXPECT_EQ(st.unspooled, 2u);
        EXPECT_EQ(st.spoolWriteError, error);
        EXPECT_EQ(statusText(st).rfind("Результаты записаны в протокол, но не в архив: " + error, 0), 0u)
            << statusText(st);

        // The window's message: once for the trouble, not for every state while it lasts.
        SpoolAlarm alarm;
        std::size_t messages = 0;
        {
            std::lock_guard lock(toldMutex);
            ASSERT_GE(told.size(), 2u);
            for (const auto& t : told) messages += alarm.messageFor(t).has_value();
        }
        EXPECT_EQ(messages, 1u);

        resolve();
        ASSERT_TRUE(test::pollUntil([&] { return recorder.state().unspooled == 0; }));
        st = recorder.state();
        EXPECT_EQ(statusText(st).find("Результаты записаны"), std::string::npos) << statusText(st);
        EXPECT_FALSE(alarm.messageFor(st));
        Spool spool(spoolFile);
        const auto ids = spool.eventIds();
        ASSERT_TRUE(ids);
        EXPECT_EQ(*ids, (std::set<std::string>{first.eventId, second.eventId}));
        // Trouble anew is told anew.
        RecorderState again = st;
        again.unspooled = 1;
        again.spoolWriteError = "No space left on device";
        EXPECT_TRUE(alarm.messageFor(again));
    }
}

// A spool that cannot be read is named with its size and what to do, never counted as empty.
TEST(SpoolTroubleTest, ASpoolThatCannotBeReadSaysSoWithWhatToDo) {
    testing::TempProgramDir dir;
    const auto spoolFile = dir.path() / "Base_Pr" / "archive-spool.jsonl";
    Spool spool(spoolFile);
    EXPECT_TRUE(spool.inspect().readable());
    EXPECT_EQ(spool.inspect().lines, 0u);

    std::filesystem::create_directories(spoolFile);
    const SpoolInfo info = spool.inspect();
    EXPECT_FALSE(info.readable());
    EXPECT_NE(info.error.find(spoolFile.string()), std::string::npos) << info.error;
    EXPECT_NE(info.error.find("ketra-cli db index"), std::string::npos) << info.error;
    EXPECT_FALSE(spool.eventIds());
    Recorder recorder(kNowhere, spoolFile, "test");
    EXPECT_NE(statusText(recorder.state()).find("Очередь архива не читается"), std::string::npos)
        << statusText(recorder.state());
}

TEST(SpoolTroubleTest, TheStatusBarSaysWhatDoesNotReachTheArchive) {
    struct Case {
        RecorderState state;
        std::string text;
    };
    RecorderState clean;
    RecorderState waiting;
    waiting.pending = 2;
    RecorderState away;
    away.reachable = false;
    away.pending = 3;
    RecorderState refused;
    refused.refused = 1;
    RecorderState unspooled = away;
    unspooled.unspooled = 1;
    unspooled.spoolWriteError = "No space left on device";
    RecorderState receiptLost;
    receiptLost.warning = "the receipt of the recording could not be kept: disk full";
    for (const Case& c : {Case{clean, ""}, Case{waiting, "Архив результатов: ждут отправки 2"},
                          Case{away, "Архив результатов недоступен, ждут отправки: 3"},
                          Case{refused, "Архив отказался принять записей: 1 (ketra-cli db status)"},
                          Case{receiptLost, "Архив результатов: the receipt of the recording could not be kept: disk full"},
                          Case{unspooled, "Результаты записаны в протокол, но не в архив: No space left on device; "
                                          "Архив результатов недоступен, ждут отправки: 3"}})
        EXPECT_EQ(statusText(c.state), c.text);
}

class SpoolEngines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        KETRA_NEED_ENGINE(GetParam());
        m_db = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(m_db->ready()) << "cannot make a test database";
        std::string error;
        m_archive = Archive::open(m_db->url(), &error);
        ASSERT_TRUE(m_archive) << error;
    }
    std::int64_t rowsIn(Archive& archive) {
        const auto n = archive.count({});
        EXPECT_TRUE(n) << archive.lastError();
        return n ? *n : -1;
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Archive> m_archive;
};

// ---- batches ----

// A spool larger than a batch goes a batch at a time; each batch leaves the file before the next is
// sent, so a sync that stops after one batch has still shrunk it. A line longer than any recording
// is set aside whole, and the rest go on.
TEST_P(SpoolEngines, ALargeSpoolGoesInBatchesAndACutShortSyncStillShrinksIt) {
    SpoolLimits limits;
    limits.batchRecordings = 2;
    limits.maxLineBytes = 64 * 1024;
    const auto spoolFile = m_db->dir() / "Base_Pr" / "archive-spool.jsonl";
    Spool spool(spoolFile, limits);
    std::vector<Recording> made;
    for (int i = 0; i < 5; ++i) made.push_back(recordingAt("/lab/s" + std::to_string(i) + ".doc", 0.01 + i));
    ASSERT_TRUE(spool.append(std::vector<Recording>(made.begin(), made.begin() + 3)));
    const std::string huge(200 * 1024, 'z');
    std::ofstream(spoolFile, std::ios::app) << huge << "\n";
    ASSERT_TRUE(spool.append(std::vector<Recording>(made.begin() + 3, made.end())));
    EXPECT_EQ(spool.inspect().lines, 6u);

    SyncOptions once;
    once.keepGoing = [] { return false; };
    const SyncReport cut = syncSpool(spool, *m_archive, once);
    EXPECT_TRUE(cut.ok()) << cut.error;
    EXPECT_EQ(cut.sent, 2u);
    EXPECT_EQ(cut.remaining, 3u);
    // The overlong line went aside with the first batch's removal.
    EXPECT_EQ(cut.rejected, 1u);
    // On disk, read anew: the two sent are gone, in order the rest stays.
    const auto left = Spool(spoolFile, limits).eventIds();
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, (std::set<std::string>{made[2].eventId, made[3].eventId, made[4].eventId}));

    const SyncReport rest = syncSpool(spool, *m_archive);
    EXPECT_TRUE(rest.ok()) << rest.error;
    EXPECT_EQ(rest.sent, 3u);
    EXPECT_EQ(rest.rejected, 0u);
    EXPECT_EQ(rest.remaining, 0u);
    EXPECT_FALSE(std::filesystem::exists(spoolFile));
    EXPECT_EQ(rowsIn(*m_archive), 5);
    std::ifstream rejected(spool.rejectedFile());
    std::string kept;
    std::getline(rejected, kept);
    EXPECT_EQ(kept, huge);
}

// ---- which archive ----

// Three results wait for archive A (out of reach); a one-off run into a scratch archive B sends
// only its own, and A gets its three once it is back. Once A's identity is known, a new archive at
// A's URL (A lost and made anew) is not A: what was meant for A waits on.
TEST_P(SpoolEngines, RecordingsReachOnlyTheArchiveTheyWereMeantFor) {
    MovableArchive a(m_db->dir() / "lab-a");
    const auto spoolFile = m_db->dir() / "Base_Pr" / "archive-spool.jsonl";
    std::string error;
    {
        // A reached once: its identity is learnt and kept with the spool.
        Recorder recorder(a.url(), spoolFile, "test");
        ASSERT_TRUE(recorder.submit(recordingAt("/lab/first.doc")));
        ASSERT_TRUE(recorder.flush(std::chrono::seconds(60)));
        ASSERT_TRUE(recorder.state().reachable) << recorder.state().lastError;
    }
    a.block();
    std::vector<Recording> forA;
    {
        Recorder recorder(a.url(), spoolFile, "test");
        for (int i = 0; i < 3; ++i) {
            forA.push_back(recordingAt("/lab/a" + std::to_string(i) + ".doc"));
            ASSERT_TRUE(recorder.submit(forA.back()));
        }
        ASSERT_TRUE(recorder.flush(std::chrono::seconds(60)));
        EXPECT_FALSE(recorder.state().reachable);
        EXPECT_EQ(recorder.state().own, 3u);
    }
    {
        // The scratch archive B is this test's database.
        Recorder scratch(m_db->url(), spoolFile, "test");
        ASSERT_TRUE(scratch.submit(recordingAt("/lab/scratch.doc")));
        ASSERT_TRUE(scratch.flush(std::chrono::seconds(60)));
        const RecorderState st = scratch.state();
        EXPECT_TRUE(st.reachable) << st.lastError;
        EXPECT_EQ(st.own, 0u);
        EXPECT_EQ(st.pending, 0u);
        EXPECT_EQ(st.forOthers, 3u);
    }
    EXPECT_EQ(rowsIn(*m_archive), 1);
    Spool spool(spoolFile);
    EXPECT_EQ(spool.pending(), 3u);
    // db sync with B as a one-off --db takes none of them either.
    EXPECT_EQ(syncSpool(spool, *m_archive).sent, 0u);
    EXPECT_EQ(rowsIn(*m_archive), 1);

    a.unblock();
    {
        auto archiveA = Archive::open(a.url(), &error);
        ASSERT_TRUE(archiveA) << error;
        const SyncReport report = syncSpool(spool, *archiveA);
        EXPECT_TRUE(report.ok()) << report.error;
        EXPECT_EQ(report.sent, 3u);
        EXPECT_EQ(rowsIn(*archiveA), 4);
    }

    // Another archive at A's URL.
    a.block();
    const Recording late = recordingAt("/lab/late.doc");
    {
        Recorder recorder(a.url(), spoolFile, "test");
        ASSERT_TRUE(recorder.submit(late));
        ASSERT_TRUE(recorder.flush(std::chrono::seconds(60)));
    }
    a.replace();
    auto other = Archive::open(a.url(), &error);
    ASSERT_TRUE(other) << error;
    const SyncReport report = syncSpool(spool, *other);
    EXPECT_EQ(report.sent, 0u);
    EXPECT_EQ(report.forOthers, 1u);
    EXPECT_EQ(rowsIn(*other), 0);
}

// Lines of older programs name no archive: they belong to the workspace's own choice.
TEST_P(SpoolEngines, LinesThatNameNoArchiveGoToTheWorkspacesChoice) {
    const auto spoolFile = m_db->dir() / "Base_Pr" / "archive-spool.jsonl";
    Spool spool(spoolFile);
    ASSERT_TRUE(spool.append(recordingAt("/lab/old.doc")));
    SyncOptions elsewhere;
    elsewhere.homeUrl = kNowhere;
    EXPECT_EQ(syncSpool(spool, *m_archive, elsewhere).sent, 0u);
    SyncOptions home;
    home.homeUrl = m_db->url();
    EXPECT_EQ(syncSpool(spool, *m_archive, home).sent, 1u);
}

// ---- refused ----

// The database refuses one recording for its content (here a rule the lab added): it is set aside
// with the reason, the ones after it go on, and the recorder counts it.
TEST_P(SpoolEngines, ARecordingTheDatabaseRefusesIsSetAsideAndTheRestGoOn) {
    if (GetParam() == Engine::SQLite)
        ASSERT_TRUE(m_db->exec("CREATE TRIGGER lab_rule BEFORE INSERT ON recordings WHEN NEW.protocol_path = "
                               "'/lab/refuse-me.doc' BEGIN SELECT RAISE(ABORT, 'the lab refuses this file'); END"));
    else {
        ASSERT_TRUE(m_db->exec("CREATE FUNCTION lab_rule() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                               "NEW.protocol_path = '/lab/refuse-me.doc' THEN RAISE EXCEPTION 'the lab refuses this "
                               "file' USING ERRCODE = 'check_violation'; END IF; RETURN NEW; END $$"));
        ASSERT_TRUE(m_db->exec("CREATE TRIGGER lab_rule BEFORE INSERT ON recordings FOR EACH ROW EXECUTE FUNCTION "
                               "lab_rule()"));
    }
    const Recording bad = recordingAt("/lab/refuse-me.doc");
    EXPECT_EQ(m_archive->record(bad), RecordOutcome::Refused);
    EXPECT_NE(m_archive->lastError().find("the lab refuses this file"), std::string::npos) << m_archive->lastError();
    EXPECT_EQ(m_archive->record(recordingAt("/lab/fine.doc")), RecordOutcome::Stored) << m_archive->lastError();

    const auto spoolFile = m_db->dir() / "Base_Pr" / "archive-spool.jsonl";
    Recorder recorder(m_db->url(), spoolFile, "test");
    ASSERT_TRUE(recorder.submit(recordingAt("/lab/before.doc")));
    ASSERT_TRUE(recorder.submit(bad));
    ASSERT_TRUE(recorder.submit(recordingAt("/lab/after.doc")));
    ASSERT_TRUE(recorder.flush(std::chrono::seconds(60)));
    ASSERT_TRUE(test::pollUntil([&] { return recorder.state().own == 0; }));
    const RecorderState st = recorder.state();
    EXPECT_TRUE(st.reachable) << st.lastError;
    EXPECT_EQ(st.pending, 0u);
    EXPECT_EQ(st.refused, 1u);
    EXPECT_EQ(st.ownRefused, 1u);
    EXPECT_NE(st.lastRefusal.find("the lab refuses this file"), std::string::npos) << st.lastRefusal;
    EXPECT_NE(statusText(st).find("Архив отказался принять записей: 1"), std::string::npos) << statusText(st);
    EXPECT_EQ(rowsIn(*m_archive), 3);
    const auto refused = recorder.spool().refused();
    ASSERT_TRUE(refused);
    ASSERT_EQ(refused->size(), 1u);
    EXPECT_EQ((*refused)[0].eventId, bad.eventId);
    EXPECT_EQ((*refused)[0].protocolPath, bad.protocolPath);
    EXPECT_NE((*refused)[0].reason.find("the lab refuses this file"), std::string::npos);
}

// A recording stored whose receipt cannot be kept is said in the recorder's state, and stays said
// until a later recording is stored with its receipt.
TEST_P(SpoolEngines, AReceiptThatCannotBeKeptIsSaidUntilOneIsKeptAgain) {
    const auto receipts = m_db->configDir() / "archive-receipts.tsv";
    ASSERT_TRUE(std::filesystem::create_directories(receipts)); // a folder where the file should be
    const auto spoolFile = m_db->dir() / "Base_Pr" / "archive-spool.jsonl";
    Recorder recorder(m_db->url(), spoolFile, "test");
    ASSERT_TRUE(recorder.submit(recordingAt("/lab/a.doc")));
    ASSERT_TRUE(recorder.flush(std::chrono::seconds(60)));
    ASSERT_TRUE(test::pollUntil([&] { return recorder.state().own == 0; }));
    RecorderState st = recorder.state();
    EXPECT_EQ(rowsIn(*m_archive), 1); // stored all the same
    EXPECT_NE(st.warning.find("the receipt of the recording could not be kept"), std::string::npos) << st.warning;
    EXPECT_NE(st.warning.find(receipts.string()), std::string::npos) << st.warning;
    EXPECT_EQ(statusText(st), "Архив результатов: " + st.warning);

    std::filesystem::remove(receipts);
    ASSERT_TRUE(recorder.submit(recordingAt("/lab/b.doc")));
    ASSERT_TRUE(recorder.flush(std::chrono::seconds(60)));
    ASSERT_TRUE(test::pollUntil([&] { return recorder.state().own == 0; }));
    st = recorder.state();
    EXPECT_EQ(rowsIn(*m_archive), 2);
    EXPECT_EQ(st.warning, "");
    EXPECT_EQ(statusText(st), "");
    const auto kept = Receipts(receipts).read();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 1u);
}

// ---- where there is no archive ----

TEST_P(SpoolEngines, OpeningOnlyAnExistingArchiveCreatesNothingElsewhere) {
    std::string error;
    EXPECT_TRUE(Archive::open(m_db->url(), &error, OpenMode::ExistingOnly)) << error;
    const std::string identity = m_archive->identity();
    EXPECT_EQ(identity.size(), 36u) << identity;
    m_archive.reset();
    EXPECT_EQ(Archive::open(m_db->url(), &error)->identity(), identity);

    if (GetParam() == Engine::PostgreSQL) {
        TestDatabase empty(Engine::PostgreSQL);
        ASSERT_TRUE(empty.ready());
        EXPECT_FALSE(Archive::open(empty.url(), &error, OpenMode::ExistingOnly));
        EXPECT_NE(error.find("holds no archive"), std::string::npos) << error;
        // Nothing was made in it: it opens as a new archive now, with an identity of its own.
        auto made = Archive::open(empty.url(), &error);
        ASSERT_TRUE(made) << error;
        EXPECT_NE(made->identity(), identity);
        return;
    }
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}},
        {"empty file", [](const std::filesystem::path& p) { std::ofstream{p}; }},
        {"text file", [](const std::filesystem::path& p) { std::ofstream(p) << "not a database"; }},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const auto path = dir.path() / "sub" / "archive.sqlite";
        std::filesystem::create_directories(path.parent_path());
        c.make(path);
        const auto before = std::filesystem::exists(path) && std::filesystem::is_regular_file(path)
                                ? std::filesystem::file_size(path)
                                : std::uintmax_t(0);
        EXPECT_FALSE(Archive::open("sqlite:" + path.string(), &error, OpenMode::ExistingOnly));
        EXPECT_TRUE(error.find("no archive") != std::string::npos) << error;
        EXPECT_EQ(std::filesystem::exists(path), std::string(c.name) != "missing");
        if (std::filesystem::is_regular_file(path)) {
            EXPECT_EQ(std::filesystem::file_size(path), before);
        }
        EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal"));
    }
}

// An archive of the previous schema gets an identity when it is brought up to date.
TEST_P(SpoolEngines, AnOlderArchiveGetsAnIdentityWhenBroughtUpToDate) {
    ASSERT_EQ(m_archive->record(recordingAt("/lab/kept.doc")), RecordOutcome::Stored);
    m_archive.reset();
    // Back to the layout of schema version 1: no identity, no keys, audit entries without the
    // columns of the signed chain.
    ASSERT_TRUE(test::backToSchemaVersion2(*m_db, GetParam()));
    ASSERT_TRUE(m_db->exec("DROP TABLE archive_identity"));
    ASSERT_TRUE(m_db->exec("DROP TABLE signing_keys"));
    for (const char* column : {"hash_version", "content_sha256", "evaluation_count", "signing_key", "signature"})
        ASSERT_TRUE(m_db->exec(std::string("ALTER TABLE audit_entries DROP COLUMN ") + column)) << column;
    ASSERT_TRUE(m_db->exec("UPDATE schema_info SET version = 1"));
    std::string error;
    auto archive = Archive::open(m_db->url(), &error);
    ASSERT_TRUE(archive) << error;
    EXPECT_EQ(archive->identity().size(), 36u);
    EXPECT_EQ(archive->status()->schemaVersion, kSchemaVersion);
    EXPECT_EQ(rowsIn(*archive), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, SpoolEngines, ::testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         test::engineName);

} // namespace
} // namespace ketra::archive
