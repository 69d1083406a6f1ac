// `db index` on each engine: a folder taken in once and found known the next time, a file changed in
// place with its size and time kept, copies and a malformed file among good ones, a recording the
// database refuses, a run the database stops half-way; a batch writing the very trail that one
// recording at a time writes; and the progress line a user sees.
#include "ArchiveFixture.h"
#include "TestRecordings.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/Indexer.h"
#include "archive/IndexerProgress.h"
#include "archive/SeenFiles.h"
#include "common/MessageSink.h"
#include "processing/ProcessingSession.h"
#include "protocol/ProtocolFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace ketra::archive {
namespace {

using test::TestDatabase;
namespace fs = std::filesystem;

// `count` processed protocols (the shipped example, four elements), each with its own comment and
// measurement time, as p0.doc, p1.doc … in `folder`.
void writeProtocols(const fs::path& folder, int count) {
    static const std::unique_ptr<protocol::ProtocolRecord> example = [] {
        auto r = std::make_unique<protocol::ProtocolRecord>();
        common::RecordingDialogs sink;
        protocol::readProtocolFile(fs::path(KETRA_SOURCE_DIR) / "data/Base_Pr/Base/exm.dat", *r, sink);
        EXPECT_TRUE(sink.messages.empty());
        processing::ProcessingSession session(*r);
        session.runAutomatic({1, 2, 3, 4}, processing::kSignalHeight, false);
        *r = session.record();
        return r;
    }();
    fs::create_directories(folder);
    auto record = std::make_unique<protocol::ProtocolRecord>();
    for (int n = 0; n < count; ++n) {
        *record = *example;
        record->commentLines[0].assignUtf8("Проба воды № " + std::to_string(n + 1));
        char time[16];
        std::snprintf(time, sizeof time, "10:%02d:00", n % 60);
        record->measurementTime.assignUtf8(time);
        std::string why;
        ASSERT_TRUE(protocol::writeProtocolFile(folder / ("p" + std::to_string(n) + ".doc"), *record, &why)) << why;
    }
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A connection of the test's own to the archive's database (to play another workstation or the
// administrator); closed and removed when it goes.
class RawConnection {
public:
    RawConnection(Engine engine, const std::string& url, const QString& name) : m_name(name) {
        const auto u = parseDatabaseUrl(url);
        QSqlDatabase db = QSqlDatabase::addDatabase(engine == Engine::SQLite ? "QSQLITE" : "QPSQL", name);
        if (engine == Engine::SQLite) {
            db.setDatabaseName(QString::fromStdString(u->path.string()));
        } else {
            db.setHostName(QString::fromStdString(u->host));
            db.setPort(u->port);
            db.setDatabaseName(QString::fromStdString(u->database));
            db.setUserName(QString::fromStdString(u->user));
        }
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~RawConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        const bool ok = q.exec(sql);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }

private:
    QString m_name;
};

// Returns once a file changed now gets a later change time than `st` holds (the clock that stamps
// files moves in ticks), so a change made after it shows.
void waitPastChangeTime(const struct stat& st) {
    const fs::path probe = fs::temp_directory_path() / ("ketra-tick-" + std::to_string(::getpid()));
    for (int i = 0; i < 1000; ++i) {
        std::ofstream(probe) << i;
        struct stat now {};
        ASSERT_EQ(::stat(probe.c_str(), &now), 0);
        if (now.st_ctim.tv_sec > st.st_ctim.tv_sec ||
            (now.st_ctim.tv_sec == st.st_ctim.tv_sec && now.st_ctim.tv_nsec > st.st_ctim.tv_nsec))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    fs::remove(probe);
}

class Indexing : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        KETRA_NEED_ENGINE(GetParam());
        m_db = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(m_db->ready());
    }
    std::unique_ptr<Archive> open() {
        std::string error;
        auto a = Archive::open(m_db->url(), &error);
        EXPECT_TRUE(a) << error;
        return a;
    }
    fs::path folder() const { return m_db->dir() / "protocols"; }
    static std::string state(const IndexReport& r) {
        return std::to_string(r.files) + " files, " + std::to_string(r.recorded) + " recorded, " +
               std::to_string(r.known) + " known, " + std::to_string(r.unreadable.size()) + " unreadable, " +
               std::to_string(r.refused.size()) + " refused, error: " + r.error;
    }
    static ArchiveStatus statusOf(Archive& a) {
        const auto st = a.status();
        EXPECT_TRUE(st) << a.lastError();
        return st.value_or(ArchiveStatus{});
    }

    std::unique_ptr<TestDatabase> m_db;
};

// Seven protocols, a copy of one of them under another name, a file that is no protocol and one that
// is not a .doc; batches of three, so the last is a short one.
TEST_P(Indexing, AFolderIsTakenInOnceAndFoundKnownAfter) {
    writeProtocols(folder(), 7);
    fs::copy_file(folder() / "p2.doc", folder() / "z-copy-of-p2.doc");
    std::ofstream(folder() / "broken.doc") << "not a protocol\r\n";
    std::ofstream(folder() / "notes.txt") << "ignored\n";
    auto archive = open();
    ASSERT_TRUE(archive);
    IndexOptions options;
    options.batchSize = 3;
    std::vector<IndexProgress> told;
    const IndexReport first =
        indexProtocols(*archive, {folder()}, options, [&](const IndexProgress& p) { told.push_back(p); });
    ASSERT_TRUE(first.ok()) << first.error;
    EXPECT_EQ(state(first), "9 files, 7 recorded, 1 known, 1 unreadable, 0 refused, error: ");
    ASSERT_EQ(first.unreadable.size(), 1u);
    EXPECT_EQ(first.unreadable[0].rfind((folder() / "broken.doc").string() + ": ", 0), 0u) << first.unreadable[0];
    // Of the two files with the same bytes, the first in path order is recorded.
    EXPECT_TRUE(archive->hasProtocol(sha256Hex([&] {
        const std::string t = fileText(folder() / "p2.doc");
        return std::vector<std::uint8_t>(t.begin(), t.end());
    }())).value_or(false));
    EvaluationFilter copies;
    copies.protocolPath = (folder() / "z-copy-of-p2.doc").string();
    EXPECT_EQ(archive->count(copies), 0);
    copies.protocolPath = (folder() / "p2.doc").string();
    EXPECT_EQ(archive->count(copies), 4);

    // The progress went from nothing to all, every file counted once, the last report the whole.
    ASSERT_FALSE(told.empty());
    for (const auto& p : told) EXPECT_EQ(p.total, 9u);
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GE(told[i].done, told[i - 1].done);
    EXPECT_EQ(told.back().done, 9u);
    EXPECT_EQ(told.back().recorded, 7u);
    EXPECT_EQ(told.back().known, 1u);
    EXPECT_EQ(told.back().unreadable, 1u);

    const ArchiveStatus after = statusOf(*archive);
    EXPECT_EQ(after.recordings, 7);
    EXPECT_EQ(after.auditEntries, 7);
    EXPECT_EQ(after.protocols, 7);
    EXPECT_EQ(after.evaluations, 28);
    const VerifyResult v = archive->verify(m_db->configDir() / "archive-receipts.tsv");
    EXPECT_TRUE(v.ok) << v.message;
    EXPECT_EQ(v.receiptsChecked, 7);

    // Again, from another connection: nothing new, and the archive as it was.
    archive.reset();
    archive = open();
    const IndexReport second = indexProtocols(*archive, {folder()}, options);
    EXPECT_EQ(state(second), "9 files, 0 recorded, 8 known, 1 unreadable, 0 refused, error: ");
    const ArchiveStatus again = statusOf(*archive);
    EXPECT_EQ(again.recordings, 7);
    EXPECT_EQ(again.auditEntries, 7);
    EXPECT_TRUE(archive->verify(m_db->configDir() / "archive-receipts.tsv").ok);
}

// A file is the same only if its bytes are: one changed in place, to the same size and with its
// time set back, is read and recorded anew although the run before kept its stamp; a copy elsewhere
// of a recorded one is known.
TEST_P(Indexing, AFileChangedInPlaceIsCaughtWhateverItsSizeAndTime) {
    writeProtocols(folder(), 4);
    auto archive = open();
    ASSERT_TRUE(archive);
    IndexOptions options;
    options.settle = {}; // the files just written are kept in the list
    ASSERT_EQ(indexProtocols(*archive, {folder()}, options).recorded, 4u);
    // The list is in use: nothing is read.
    EXPECT_EQ(indexProtocols(*archive, {folder()}, options).read, 0u);

    const fs::path changed = folder() / "p1.doc";
    struct stat before {};
    ASSERT_EQ(::stat(changed.c_str(), &before), 0);
    waitPastChangeTime(before);
    std::string text = fileText(changed);
    // The comment is written in Windows-1251: "№ 2" becomes "№ 9", one byte for one.
    const std::size_t digit = text.find("\xb9 2");
    ASSERT_NE(digit, std::string::npos);
    text[digit + 2] = '9';
    {
        std::ofstream out(changed, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Its modification time set back to the nanosecond, as a copy keeping times would.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, changed.c_str(), times, 0), 0);
    struct stat now {};
    ASSERT_EQ(::stat(changed.c_str(), &now), 0);
    ASSERT_EQ(now.st_size, before.st_size);
    ASSERT_EQ(now.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(now.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_EQ(now.st_ino, before.st_ino);
    fs::create_directories(m_db->dir() / "elsewhere");
    fs::copy_file(folder() / "p3.doc", m_db->dir() / "elsewhere" / "p3-copy.doc");

    const IndexReport again = indexProtocols(*archive, {folder(), m_db->dir() / "elsewhere"}, options);
    EXPECT_EQ(state(again), "5 files, 1 recorded, 4 known, 0 unreadable, 0 refused, error: ");
    EXPECT_EQ(again.read, 2u); // the changed file and the copy
    EXPECT_TRUE(again.warning.empty()) << again.warning;
    EXPECT_EQ(statusOf(*archive).recordings, 5);
    EXPECT_TRUE(archive->verify(m_db->configDir() / "archive-receipts.tsv").ok);
}

// What an earlier run kept (path, device, inode, size and times with the hash) spares reading a file
// only where it still holds: not for a file changed too recently to tell, not with --read-all, not
// for another archive that lacks those bytes, and not past a list that does not read.
TEST_P(Indexing, TheListOfFilesSeenSparesReadingOnlyWhereItHolds) {
    writeProtocols(folder(), 5);
    auto archive = open();
    ASSERT_TRUE(archive);
    const fs::path list = m_db->dir() / "seen.tsv";
    IndexOptions options;
    options.seenFile = list;

    // Changed within the settling time (a day here, so however slow the run), so nothing is kept and
    // the next run reads them all.
    options.settle = std::chrono::hours(24);
    ASSERT_EQ(indexProtocols(*archive, {folder()}, options).recorded, 5u);
    EXPECT_EQ(indexProtocols(*archive, {folder()}, options).read, 5u);
    EXPECT_EQ(SeenFiles::load(list).size(), 0u);

    options.settle = {};
    EXPECT_EQ(indexProtocols(*archive, {folder()}, options).read, 5u);
    ASSERT_EQ(SeenFiles::load(list).size(), 5u);
    IndexReport r = indexProtocols(*archive, {folder()}, options);
    EXPECT_EQ(state(r), "5 files, 0 recorded, 5 known, 0 unreadable, 0 refused, error: ");
    EXPECT_EQ(r.read, 0u);

    IndexOptions all = options;
    all.readAll = true;
    r = indexProtocols(*archive, {folder()}, all);
    EXPECT_EQ(state(r), "5 files, 0 recorded, 5 known, 0 unreadable, 0 refused, error: ");
    EXPECT_EQ(r.read, 5u);

    // Another archive, the same list: the list never makes a file known by itself.
    {
        TestDatabase other(GetParam());
        ASSERT_TRUE(other.ready());
        auto fresh = Archive::open(other.url());
        ASSERT_TRUE(fresh);
        r = indexProtocols(*fresh, {folder()}, options);
        EXPECT_EQ(state(r), "5 files, 5 recorded, 0 known, 0 unreadable, 0 refused, error: ");
        EXPECT_EQ(r.read, 5u);
    }

    // A file gone is dropped from the list; a list that does not read is as none.
    fs::remove(folder() / "p4.doc");
    EXPECT_EQ(indexProtocols(*archive, {folder()}, options).read, 0u);
    EXPECT_EQ(SeenFiles::load(list).size(), 4u);
    std::ofstream(list, std::ios::trunc) << "something else\n";
    r = indexProtocols(*archive, {folder()}, options);
    EXPECT_EQ(state(r), "4 files, 0 recorded, 4 known, 0 unreadable, 0 refused, error: ");
    EXPECT_EQ(r.read, 4u);
    EXPECT_EQ(SeenFiles::load(list).size(), 4u);

    // A list that cannot be written costs the next run its reading, and says so.
    options.seenFile = folder() / "p0.doc" / "seen.tsv";
    r = indexProtocols(*archive, {folder()}, options);
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_NE(r.warning.find("could not be written"), std::string::npos) << r.warning;
    EXPECT_TRUE(archive->verify(m_db->configDir() / "archive-receipts.tsv").ok);
}

// The database refuses what one recording holds: that file is named, every other one is recorded,
// in batches as before, and the trail holds.
TEST_P(Indexing, ARecordingTheDatabaseRefusesIsNamedAndTheRestAreRecorded) {
    writeProtocols(folder(), 7);
    auto archive = open();
    ASSERT_TRUE(archive);
    {
        RawConnection admin(GetParam(), m_db->url(), "index-admin");
        if (GetParam() == Engine::SQLite) {
            admin.exec("CREATE TRIGGER refuse_p3 BEFORE INSERT ON recordings WHEN NEW.protocol_path LIKE '%/p3.doc' "
                       "BEGIN SELECT RAISE(ABORT, 'p3 is refused'); END");
        } else {
            admin.exec("CREATE FUNCTION refuse_p3() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF NEW.protocol_path LIKE '%/p3.doc' THEN "
                       "RAISE EXCEPTION 'p3 is refused' USING ERRCODE = 'check_violation'; END IF; "
                       "RETURN NEW; END $$");
            admin.exec("CREATE TRIGGER refuse_p3 BEFORE INSERT ON recordings FOR EACH ROW EXECUTE FUNCTION refuse_p3()");
        }
    }
    IndexOptions options;
    options.batchSize = 4;
    const IndexReport report = indexProtocols(*archive, {folder()}, options);
    EXPECT_EQ(state(report), "7 files, 6 recorded, 0 known, 0 unreadable, 1 refused, error: ");
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_NE(report.refused[0].find("p3.doc: "), std::string::npos) << report.refused[0];
    EXPECT_NE(report.refused[0].find("p3 is refused"), std::string::npos) << report.refused[0];
    const ArchiveStatus st = statusOf(*archive);
    EXPECT_EQ(st.recordings, 6);
    EXPECT_EQ(st.auditEntries, 6);
    EXPECT_EQ(st.evaluations, 24);
    const VerifyResult v = archive->verify(m_db->configDir() / "archive-receipts.tsv");
    EXPECT_TRUE(v.ok) << v.message;
}

// The chain's lock is held by another workstation after the first batch: the run stops with the
// reason, the batches before it are whole in the archive, nothing of the one it was writing is, the
// trail verifies; a run after the lock is gone takes in the rest.
TEST_P(Indexing, ARunTheDatabaseStopsLeavesAWholeArchive) {
    writeProtocols(folder(), 7);
    ::setenv("KETRA_DB_TIMEOUT_MS", "300", 1);
    auto archive = open();
    ::unsetenv("KETRA_DB_TIMEOUT_MS");
    ASSERT_TRUE(archive);
    IndexOptions options;
    options.batchSize = 3;
    std::unique_ptr<RawConnection> holder;
    const IndexReport stopped = indexProtocols(*archive, {folder()}, options, [&](const IndexProgress& p) {
        if (p.recorded > 0 && !holder) {
            holder = std::make_unique<RawConnection>(GetParam(), m_db->url(), "index-lock-holder");
            holder->exec(GetParam() == Engine::SQLite ? "BEGIN IMMEDIATE" : "SELECT pg_advisory_lock(7261530342)");
        }
    });
    ASSERT_TRUE(holder);
    EXPECT_FALSE(stopped.ok());
    EXPECT_NE(stopped.error.find(GetParam() == Engine::SQLite ? "locked" : "lock timeout"), std::string::npos)
        << stopped.error;
    EXPECT_NE(stopped.error.find("the last 3 protocol files read were not recorded"), std::string::npos)
        << stopped.error;
    EXPECT_EQ(stopped.recorded, 3u);
    holder->exec(GetParam() == Engine::SQLite ? "ROLLBACK" : "SELECT pg_advisory_unlock(7261530342)");
    holder.reset();

    ArchiveStatus st = statusOf(*archive);
    EXPECT_EQ(st.recordings, 3);
    EXPECT_EQ(st.auditEntries, 3);
    EXPECT_EQ(st.evaluations, 12);
    EXPECT_EQ(st.protocols, 3);
    VerifyResult v = archive->verify(m_db->configDir() / "archive-receipts.tsv");
    EXPECT_TRUE(v.ok) << v.message;
    EXPECT_EQ(v.receiptsChecked, 3);

    const IndexReport rest = indexProtocols(*archive, {folder()}, options);
    EXPECT_EQ(state(rest), "7 files, 4 recorded, 3 known, 0 unreadable, 0 refused, error: ");
    st = statusOf(*archive);
    EXPECT_EQ(st.recordings, 7);
    EXPECT_EQ(st.evaluations, 28);
    v = archive->verify(m_db->configDir() / "archive-receipts.tsv");
    EXPECT_TRUE(v.ok) << v.message;
    EXPECT_EQ(v.receiptsChecked, 7);
}

// Recordings written as one batch give the trail that writing them one by one gives, entry for
// entry and hash for hash: the same analysis again within the batch and against one stored before
// it gets its "changed" entry, a recording sent twice is stored once.
TEST_P(Indexing, ABatchWritesTheTrailThatOneAtATimeWrites) {
    TestDatabase other(GetParam());
    ASSERT_TRUE(other.ready());
    // Both archives opened now: one workstation's key for both.
    auto single = Archive::open(m_db->url());
    auto batched = Archive::open(other.url());
    ASSERT_TRUE(single && batched);
    const std::vector<Recording> rs = {
        recordingOf("/lab/1.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.010, 0.020, "надёжно"}}),
        recordingOf("/lab/2.doc", "02.10.2026", "09:00:00", "1", {{"Zn", 1, 0.5, 1.0, "надёжно"}}),
        recordingOf("/lab/1.doc", "01.10.2026", "09:00:00", "1",
                    {{"Pb", 3, 0.011, 0.022, "надёжно"}, {"Cd", 2, 0.001, std::nullopt, "проверьте"}}),
        recordingOf("/lab/3.doc", "03.10.2026", "09:00:00", "2", {{"Cu", 4, 0.2, 0.4, ""}}, "ws-b"),
        recordingOf("/lab/1.doc", "01.10.2026", "09:00:00", "1",
                    {{"Pb", 3, 0.012, 0.024, "надёжно"}, {"Cd", 2, 0.001, 0.002, "проверьте"}}),
    };
    for (const Recording& r : rs) ASSERT_EQ(single->record(r), RecordOutcome::Stored) << single->lastError();
    EXPECT_EQ(single->record(rs[3]), RecordOutcome::AlreadyThere);

    ASSERT_EQ(batched->record(rs[0]), RecordOutcome::Stored) << batched->lastError();
    std::vector<PreparedRecording> batch;
    for (std::size_t i = 1; i < rs.size(); ++i) batch.push_back(prepareRecording(rs[i]));
    batch.push_back(prepareRecording(rs[3])); // sent twice
    batch.push_back(prepareRecording(rs[0])); // stored before
    std::vector<RecordOutcome> outcomes;
    ASSERT_EQ(batched->recordBatch(batch, &outcomes), RecordOutcome::Stored) << batched->lastError();
    EXPECT_EQ(outcomes, (std::vector<RecordOutcome>{RecordOutcome::Stored, RecordOutcome::Stored,
                                                   RecordOutcome::Stored, RecordOutcome::Stored,
                                                   RecordOutcome::AlreadyThere, RecordOutcome::AlreadyThere}));

    AuditFilter all;
    for (const Recording& r : rs) all.protocolHashes.push_back(sha256Hex(r.protocolBytes));
    const auto one = single->audit(all);
    const auto many = batched->audit(all);
    ASSERT_TRUE(one && many);
    ASSERT_EQ(one->size(), 7u); // five recordings, two of them "changed"
    ASSERT_EQ(many->size(), one->size());
    int changed = 0;
    for (std::size_t i = 0; i < one->size(); ++i) {
        const AuditEntry& a = (*one)[i];
        const AuditEntry& b = (*many)[i];
        EXPECT_EQ(a.seq, b.seq);
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.detail, b.detail);
        EXPECT_EQ(a.contentHash, b.contentHash);
        EXPECT_EQ(a.evaluationCount, b.evaluationCount);
        EXPECT_EQ(a.hash, b.hash) << "entry " << a.seq;
        EXPECT_EQ(a.signature, b.signature) << "entry " << a.seq;
        if (a.kind == kAuditResultsChanged) ++changed;
    }
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(single->count({}), batched->count({}));
    EXPECT_TRUE(batched->verify(m_db->configDir() / "archive-receipts.tsv").ok);
}

// Every row of a table as text (NULL apart from any text), in the order `sql` gives.
std::vector<std::vector<QString>> tableRows(Engine engine, const std::string& url, const QString& sql) {
    const QString name = "index-rows-" + QString::number(qHash(QString::fromStdString(url)));
    std::vector<std::vector<QString>> rows;
    {
        RawConnection raw(engine, url, name);
        QSqlQuery q(QSqlDatabase::database(name, false));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        while (q.next()) {
            std::vector<QString> row;
            for (int c = 0; c < q.record().count(); ++c)
                row.push_back(q.value(c).isNull() ? QStringLiteral("NULL") : "'" + q.value(c).toString());
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// The indexer reads, parses and packs on its workers and writes many rows a statement; the archive
// holds what recording the same files one at a time (each parsed again from its bytes, its image
// packed compactly, one row a statement) gives: the same evaluation, recording and sample-name rows,
// the same image bytes, the same audit entries hash for hash. Batches of three over eight files, so
// a short statement follows the full ones.
TEST_P(Indexing, TheIndexerStoresWhatRecordingEachFileAloneStores) {
    writeProtocols(folder(), 8);
    {
        // A number of more digits than a double holds, read the long way.
        std::string text = fileText(folder() / "p3.doc");
        const std::size_t at = text.find("-1.397");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 6, "-1.3970000000000000000001");
        std::ofstream(folder() / "p3.doc", std::ios::binary | std::ios::trunc) << text;
    }
    TestDatabase other(GetParam());
    ASSERT_TRUE(other.ready());
    // Both archives opened now: one workstation's key for both.
    auto indexed = Archive::open(m_db->url());
    auto single = Archive::open(other.url());
    ASSERT_TRUE(indexed && single);
    IndexOptions options;
    options.batchSize = 3;
    const IndexReport report = indexProtocols(*indexed, {folder()}, options);
    ASSERT_EQ(state(report), "8 files, 8 recorded, 0 known, 0 unreadable, 0 refused, error: ");

    // Each file again, alone, as the recording the indexer made of it (its id, time and place).
    AuditFilter all;
    for (const auto& file : fs::directory_iterator(folder())) {
        const std::string bytes = fileText(file.path());
        all.protocolHashes.push_back(sha256Hex(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
    }
    const auto entries = indexed->audit(all);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 8u);
    for (const AuditEntry& e : *entries) {
        const std::string bytes = fileText(e.protocolPath);
        auto record = std::make_unique<protocol::ProtocolRecord>();
        common::RecordingDialogs sink;
        protocol::readProtocolFile(e.protocolPath, *record, sink);
        ASSERT_TRUE(sink.messages.empty()) << e.protocolPath;
        Recording r;
        r.eventId = e.eventId;
        r.kind = protocol::ArchiveEventKind::ResultsStored;
        r.protocolPath = e.protocolPath;
        r.detail = "архив протоколов";
        r.results = storedResultsOf(*record);
        r.protocolBytes.assign(bytes.begin(), bytes.end());
        r.operatorName = e.operatorName;
        r.workstation = e.workstation;
        r.recordedAt = e.recordedAt;
        r.programVersion = e.programVersion;
        r.source = kIndexSource;
        ASSERT_EQ(single->record(r), RecordOutcome::Stored) << single->lastError();
    }

    const Engine engine = GetParam();
    for (const QString& sql : {QStringLiteral("SELECT * FROM evaluations ORDER BY id"),
                               QStringLiteral("SELECT * FROM recordings ORDER BY event_id"),
                               QStringLiteral("SELECT name, evaluations FROM sample_names ORDER BY name"),
                               QStringLiteral("SELECT sha256, size, first_path, stored_at FROM protocol_images "
                                              "ORDER BY sha256")}) {
        const auto want = tableRows(engine, other.url(), sql);
        EXPECT_EQ(tableRows(engine, m_db->url(), sql), want) << sql.toStdString();
        EXPECT_FALSE(want.empty()) << sql.toStdString();
    }
    EXPECT_EQ(tableRows(engine, m_db->url(), "SELECT COUNT(*) FROM evaluations").front().front(), "'32");
    for (const AuditEntry& e : *entries) {
        const auto image = indexed->protocolBytes(e.protocolHash);
        ASSERT_TRUE(image) << e.protocolPath;
        const std::string bytes = fileText(e.protocolPath);
        EXPECT_EQ(*image, std::vector<std::uint8_t>(bytes.begin(), bytes.end())) << e.protocolPath;
    }
    const auto again = single->audit(all);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), entries->size());
    for (std::size_t i = 0; i < again->size(); ++i) {
        const AuditEntry& a = (*entries)[i];
        const AuditEntry& b = (*again)[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.detail, b.detail);
        EXPECT_EQ(a.contentHash, b.contentHash);
        EXPECT_EQ(a.hash, b.hash) << "entry " << a.seq;
        EXPECT_EQ(a.signature, b.signature) << "entry " << a.seq;
    }
    EXPECT_TRUE(indexed->verify(m_db->configDir() / "archive-receipts.tsv").ok);
}

INSTANTIATE_TEST_SUITE_P(Engines, Indexing, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), test::engineName);

// ---- the list of files seen ----

constexpr const char* kHashA = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr const char* kHashB = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";

TEST(SeenFilesList, ReadsBackWhatItWroteAndLeavesOutWhatDoesNotRead) {
    SeenFiles seen;
    seen.put("/lab/протоколы 2024/p1.doc", {{2049, 77, 51234, 1700000000123456789, 1700000000987654321}, kHashA});
    seen.put("/lab/b.doc", {{1, 2, 0, -5, 0}, kHashB});
    const std::string text = seen.text();
    EXPECT_EQ(SeenFiles::parse(text), seen);

    const std::string good = std::string(kHashA) + "\t10\t20\t30\t40\t50\t/ok.doc\n";
    struct Case {
        const char* what;
        std::string line;
    } cases[] = {
        {"a short hash", std::string(kHashA).substr(1) + "\t10\t20\t30\t40\t50\t/x.doc\n"},
        {"upper-case hex", "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef\t10\t20\t30\t40\t50\t/x.doc\n"},
        {"a field missing", std::string(kHashA) + "\t10\t20\t30\t40\t/x.doc\n"},
        {"no path", std::string(kHashA) + "\t10\t20\t30\t40\t50\t\n"},
        {"a number with a sign", std::string(kHashA) + "\t+10\t20\t30\t40\t50\t/x.doc\n"},
        {"a number with a tail", std::string(kHashA) + "\t10\t20x\t30\t40\t50\t/x.doc\n"},
        {"a negative inode", std::string(kHashA) + "\t10\t20\t30\t40\t-50\t/x.doc\n"},
        {"a tab in the path", std::string(kHashA) + "\t10\t20\t30\t40\t50\t/x\ty.doc\n"},
        {"cut short", std::string(kHashA) + "\t10\t20\t30\t40\t50\t/x.doc"},
    };
    for (const Case& c : cases) {
        const SeenFiles parsed = SeenFiles::parse(std::string(SeenFiles::kHeader) + "\n" + good + c.line);
        EXPECT_EQ(parsed.size(), 1u) << c.what;
        EXPECT_NE(parsed.hashOf("/ok.doc", {40, 50, 10, 20, 30}), nullptr) << c.what;
    }
    EXPECT_EQ(SeenFiles::parse(good).size(), 0u) << "no first line";
    EXPECT_EQ(SeenFiles::parse("ketra-index-seen-2\n" + good).size(), 0u) << "another format";
}

TEST(SeenFilesList, AHashHoldsOnlyForTheSameStamp) {
    const FileStamp kept{2049, 77, 51234, 1000, 2000};
    SeenFiles seen;
    seen.put("/lab/p.doc", {kept, kHashA});
    ASSERT_NE(seen.hashOf("/lab/p.doc", kept), nullptr);
    EXPECT_EQ(*seen.hashOf("/lab/p.doc", kept), kHashA);
    EXPECT_EQ(seen.hashOf("/lab/q.doc", kept), nullptr);
    FileStamp other[5] = {kept, kept, kept, kept, kept};
    other[0].device += 1;
    other[1].inode += 1;
    other[2].size += 1;
    other[3].modifiedNs += 1;
    other[4].changedNs += 1;
    for (const FileStamp& o : other) EXPECT_EQ(seen.hashOf("/lab/p.doc", o), nullptr);
}

TEST(SeenFilesList, ForgetsWhatLiesUnderTheRootsOnly) {
    SeenFiles seen;
    for (const char* p : {"/lab/a/p.doc", "/lab/a/sub/q.doc", "/lab/ab/r.doc", "/lab/b/s.doc", "/lab/one.doc"})
        seen.put(p, {{}, kHashA});
    seen.forgetUnder({"/lab/a", "/lab/b/", "/lab/one.doc"});
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_NE(seen.hashOf("/lab/ab/r.doc", {}), nullptr);
}

TEST(SeenFilesList, IsSavedWholeAndReadBack) {
    ketra::testing::TempDir dir;
    SeenFiles seen;
    seen.put("/lab/p.doc", {{1, 2, 3, 4, 5}, kHashA});
    const fs::path file = dir.path() / "config" / "index-seen.tsv";
    std::string why;
    ASSERT_TRUE(seen.save(file, &why)) << why;
    EXPECT_EQ(SeenFiles::load(file), seen);
    // The folder it made is the user's alone, as the signing key's is.
    EXPECT_EQ(fs::status(file.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(SeenFiles::load(dir.path() / "none.tsv").size(), 0u);
    std::ofstream(dir.path() / "a-file") << "x";
    EXPECT_FALSE(seen.save(dir.path() / "a-file" / "index-seen.tsv", &why));
    EXPECT_FALSE(why.empty());
}

// ---- the progress line ----

class FakeClock {
public:
    std::chrono::steady_clock::time_point now() const { return m_now; }
    void advance(std::chrono::milliseconds ms) { m_now += ms; }

private:
    std::chrono::steady_clock::time_point m_now{std::chrono::hours(1)};
};

IndexProgress at(std::size_t done, std::size_t total, std::size_t recorded = 0) {
    IndexProgress p;
    p.total = total;
    p.done = done;
    p.recorded = recorded;
    return p;
}

TEST(IndexProgressLine, SaysHowFarInWords) {
    IndexProgress p = at(1234, 10000, 1200);
    p.known = 30;
    p.unreadable = 4;
    EXPECT_EQ(indexProgressText(p), "Протоколы: 1234 из 10000, записано 1200, уже в архиве 30, не прочитано 4");
    p.refused = 2;
    EXPECT_EQ(indexProgressText(p),
              "Протоколы: 1234 из 10000, записано 1200, уже в архиве 30, не прочитано 4, отказано 2");
}

// A run that ends within its first second shows nothing, on a terminal or in a log.
TEST(IndexProgressLine, AShortRunShowsNothing) {
    for (const bool terminal : {true, false}) {
        FakeClock clock;
        std::ostringstream out;
        IndexProgressPrinter printer(out, terminal, [&] { return clock.now(); });
        for (std::size_t i = 0; i <= 500; ++i) {
            printer.update(at(i, 500, i));
            clock.advance(std::chrono::milliseconds(1));
        }
        printer.finish();
        EXPECT_EQ(out.str(), "") << (terminal ? "terminal" : "log");
    }
}

// In a log: once the run has taken a second, a line at each tenth reached, and the end said once.
TEST(IndexProgressLine, ALogGetsALineEachTenth) {
    FakeClock clock;
    std::ostringstream out;
    IndexProgressPrinter printer(out, false, [&] { return clock.now(); });
    for (std::size_t i = 0; i <= 100; ++i) {
        printer.update(at(i, 100, i / 10 * 10));
        clock.advance(std::chrono::milliseconds(20)); // two seconds in all
    }
    // The last recordings are committed after the last file was looked at.
    printer.update(at(100, 100, 100));
    printer.finish();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The first second covers files 0 to 50; then tenths 5 (as the second ends), 6, 7, 8, 9, 10.
    ASSERT_EQ(lines.size(), 6u) << out.str();
    EXPECT_EQ(lines.front(), "Протоколы: 50 из 100, записано 50, уже в архиве 0, не прочитано 0");
    EXPECT_EQ(lines.back(), "Протоколы: 100 из 100, записано 100, уже в архиве 0, не прочитано 0");
    EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

// On a terminal: one line rewritten in place at most ten times a second, cleared to its old width,
// ended when the run ends.
TEST(IndexProgressLine, ATerminalGetsOneLineRewrittenInPlace) {
    FakeClock clock;
    std::ostringstream out;
    IndexProgressPrinter printer(out, true, [&] { return clock.now(); });
    printer.update(at(0, 20000));
    clock.advance(std::chrono::milliseconds(1000));
    for (std::size_t i = 1; i <= 20000; ++i) {
        IndexProgress p = at(i, 20000, i);
        // A refusal at first, none later: the line gets shorter and must be cleared.
        if (i < 10000) p.refused = 1;
        printer.update(p);
        if (i % 20 == 0) clock.advance(std::chrono::milliseconds(1)); // a second in all
    }
    const std::string during = out.str();
    EXPECT_EQ(during.find('\n'), std::string::npos);
    const auto rewrites = std::count(during.begin(), during.end(), '\r');
    EXPECT_GE(rewrites, 9);
    EXPECT_LE(rewrites, 11);
    printer.finish();
    const std::string text = out.str();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::string last = text.substr(text.rfind('\r') + 1);
    EXPECT_EQ(last.rfind("Протоколы: 20000 из 20000, записано 20000, уже в архиве 0, не прочитано 0 ", 0), 0u)
        << last;
    printer.update(at(1, 1));
    printer.finish();
    EXPECT_EQ(out.str(), text); // nothing after the end
}

} // namespace
} // namespace ketra::archive
