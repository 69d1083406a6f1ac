// What `db verify` must catch on each engine: every edit of what was stored, a cut end, an older
// copy, a chain rebuilt without the workstation's key, and a clean archive passing. Also the text
// an engine cannot store, the bounded waits, the transaction guard, local-time date filters, the
// signing key and the paper anchor.
#include "ArchiveFixture.h"
#include "TestRecordings.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/Signing.h"
#include "archive/windows/ArchiveThread.h"
#include "common/AtomicFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>

namespace ketra::archive {
namespace {

using test::TestDatabase;

// The archive every tamper case starts from: an analysis with two elements, another analysis, the
// first processed again (a results-changed entry), a third analysis. Entries 1 to 5.
struct Stored {
    // The four recordings that fill() stores, in order. Their index is not the audit entry number:
    // reprocessing index 0 as index 2 adds a results-changed entry besides its own, so index 0 is
    // entry 1, index 1 is entry 2, index 2 is entry 3, the change is entry 4 and index 3 is entry
    // 5.
    std::vector<Recording> recordings;
    // Event id of the recording at zero-based index i. For example, id(3) is the third analysis,
    // whose rows belong to entry 5.
    std::string id(int i) const { return recordings[std::size_t(i)].eventId; }
    // SHA-256 hex of a recording's protocol bytes. The protocol_images rows are addressed by this
    // key, and latestResultsEntry looks entries up by it.
    std::string image(int i) const { return sha256Hex(recordings[std::size_t(i)].protocolBytes); }
};

// Records every recording in order, so the entry numbers the cases expect depend on this order.
Stored fill(Archive& archive) {
    Stored st;
    // Only the last recording names a workstation ("ws-b"); the others take what recordingOf gives
    // by default.
    st.recordings = {
        recordingOf("/lab/1.doc", "01.10.2026", "09:00:00", "1",
                    {{"Pb", 3, 0.010, 0.020, "надёжно"}, {"Cd", 2, 0.001, 0.002, "проверьте", {"R² 0.962"}}}),
        recordingOf("/lab/2.doc", "02.10.2026", "09:00:00", "1", {{"Pb", 3, 0.030, 0.060, "надёжно"}}),
        recordingOf("/lab/1.doc", "01.10.2026", "09:00:00", "1",
                    {{"Pb", 3, 0.011, 0.022, "надёжно"}, {"Cd", 2, 0.001, 0.002, "проверьте"}}),
        recordingOf("/lab/3.doc", "03.10.2026", "09:00:00", "2", {{"Zn", 1, 0.5, 1.0, "надёжно"}}, "ws-b"),
    };
    // EXPECT rather than ASSERT, so a failed store is reported with the archive's reason and the
    // remaining recordings are still tried.
    for (const Recording& r : st.recordings) EXPECT_EQ(archive.record(r), RecordOutcome::Stored) << archive.lastError();
    return st;
}

// The trail as it is now, in order.
std::vector<AuditEntry> allEntries(Archive& archive, const Stored& st) {
    // The filter lists the protocol hash of every stored recording, so the audit query returns
    // each entry that fill() produced.
    AuditFilter f;
    for (const Recording& r : st.recordings) f.protocolHashes.push_back(sha256Hex(r.protocolBytes));
    auto entries = archive.audit(f);
    // When the query fails, an empty list comes back after the reported failure, so callers loop
    // over nothing.
    EXPECT_TRUE(entries) << archive.lastError();
    return entries ? *entries : std::vector<AuditEntry>{};
}

// An intruder who can write the database and knows how the chain is hashed changes entry 2's text
// and makes every hash from there on anew: keeping the old signatures, signing with a key of their
// own, or registering that key as well.
enum class Forger { KeepsSignatures, OwnKey, OwnKeyRegistered };

// Builds the forgery as SQL statements without running them; the caller runs them through its own
// connection. Entry 1 stays as it was, and every entry from 2 on gets a new chain.
std::vector<std::string> rebuildChain(Archive& archive, const Stored& st, Forger forger) {
    // A key of the test's own, made from a fixed seed, stands in for the forger's key.
    const auto own = SigningKey::fromSeedHex(std::string(64, '7'));
    std::vector<std::string> sql;
    std::string previous;
    // Each entry is taken by value, so the list is only read while the copies are rewritten.
    for (AuditEntry e : allEntries(archive, st)) {
        // Entry 1 is left alone, but its hash becomes the previous hash that the rewritten entry 2
        // links to.
        if (e.seq < 2) {
            previous = e.hash;
            continue;
        }
        // Only entry 2's text changes. Later entries are rewritten solely because their previous
        // hash, and so their own hash, changes down the chain.
        if (e.seq == 2) e.detail = "Pb = 0.006 мг/Дм3 (надёжно); источник ketra-cli process";
        // The key is set before the hash is computed and the signature is made last, over
        // auditSignedText of the entry as it then stands. With KeepsSignatures the old key and
        // signature stay, so they no longer fit the rewritten entry.
        e.previousHash = previous;
        if (forger != Forger::KeepsSignatures) e.signingKey = own->publicKeyHex();
        e.hash = auditEntryHash(e);
        if (forger != Forger::KeepsSignatures) e.signature = own->signHex(auditSignedText(e));
        previous = e.hash;
        // Values are spliced into the SQL as text; none of the spliced values holds a quote.
        sql.push_back("UPDATE audit_entries SET detail = '" + e.detail + "', previous_hash = '" + e.previousHash +
                      "', hash = '" + e.hash + "', signing_key = '" + e.signingKey + "', signature = '" + e.signature +
                      "' WHERE seq = " + std::to_string(e.seq));
    }
    // Registering the forger's key for "ws-a" gets past the unknown-key check. Only this
    // workstation's receipts then show that entry 2 differs from what it recorded.
    if (forger == Forger::OwnKeyRegistered)
        sql.push_back("INSERT INTO signing_keys (public_key, workstation, operator, registered_at) VALUES ('" +
                      own->publicKeyHex() + "', 'ws-a', 'лаборант', '2026-01-01T00:00:00.000Z')");
    return sql;
}

// Copies every column of the evaluation of event %2 into a new row for event %1, with the element
// forced to 'Cu' and the slot to 4. This way an invented row looks like one the program wrote.
const char* kEvaluationCopy =
    "INSERT INTO evaluations (event_id, protocol_path, protocol_sha256, method_number, sample_name, sample_comment, "
    "sample_kind, measurement_date, measurement_time, measured_at, element, slot, signal_mode, cell_concentration, "
    "sample_concentration, pi, corrected_concentration, half_width95, r_squared, verdict, reasons, clipped, unit, "
    "operator, workstation, recorded_at, program_version, source) SELECT %1, protocol_path, protocol_sha256, "
    "method_number, sample_name, sample_comment, sample_kind, measurement_date, measurement_time, measured_at, 'Cu', "
    "4, signal_mode, cell_concentration, sample_concentration, pi, corrected_concentration, half_width95, r_squared, "
    "verdict, reasons, clipped, unit, operator, workstation, recorded_at, program_version, source FROM evaluations "
    "WHERE event_id = '%2'";

// QString::arg fills %1 with the quoted target id and %2 with the source id, which the template
// already quotes.
std::string copyEvaluation(const std::string& intoEvent, const std::string& fromEvent) {
    return QString(kEvaluationCopy).arg("'" + QString::fromStdString(intoEvent) + "'", QString::fromStdString(fromEvent))
        .toStdString();
}

// Runs on each engine; the PostgreSQL case is skipped in SetUp, so its body never runs without a
// server.
class Integrity : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { KETRA_NEED_ENGINE(GetParam()); }
};

// Each case stores the same archive, checks that it verifies clean, applies one edit behind the
// archive's back, and then expects verify to name the first broken entry and the problem.
TEST_P(Integrity, EveryEditOfWhatWasStoredIsNamedAndACleanArchivePasses) {
    struct Case {
        const char* what;
        std::function<std::vector<std::string>(Archive&, const Stored&)> edit;
        std::int64_t broken; // the first entry named; 0 when the problem is no entry's
        std::string says;
    };
    // Adapts an edit that needs only the stored recordings to the case signature. The signature
    // also takes the archive, because rebuildChain must read the current trail.
    const auto fixed = [](std::function<std::vector<std::string>(const Stored&)> f) {
        return [f](Archive&, const Stored& st) { return f(st); };
    };
    const std::vector<Case> cases = {
        {"an evaluation's value",
         fixed([](const Stored& st) {
             // Index 1 is the second analysis, so entry 2 is named.
             return std::vector<std::string>{"UPDATE evaluations SET sample_concentration = 0.006 WHERE event_id = '" +
                                             st.id(1) + "'"};
         }),
         2, "audit entry 2 (results-stored, /lab/2.doc): its recording or evaluation rows were changed"},
        {"a verdict",
         fixed([](const Stored& st) {
             // Only the Cd row of the first analysis changes, yet entry 1 as a whole is reported.
             return std::vector<std::string>{"UPDATE evaluations SET verdict = 'надёжно' WHERE element = 'Cd' AND "
                                             "event_id = '" + st.id(0) + "'"};
         }),
         1, "audit entry 1 (results-stored, /lab/1.doc): its recording or evaluation rows were changed"},
        {"an evaluation's operator",
         fixed([](const Stored& st) {
             // Index 3 belongs to entry 5, because the reprocessing took entries 3 and 4.
             return std::vector<std::string>{"UPDATE evaluations SET operator = 'кто-то' WHERE event_id = '" + st.id(3) + "'"};
         }),
         5, "audit entry 5 (results-stored, /lab/3.doc): its recording or evaluation rows were changed"},
        {"an evaluation deleted",
         fixed([](const Stored& st) {
             // Removes one of the first analysis's two rows; verify counts them as "1 of its 2".
             return std::vector<std::string>{"DELETE FROM evaluations WHERE element = 'Cd' AND event_id = '" + st.id(0) + "'"};
         }),
         1, "audit entry 1 (results-stored, /lab/1.doc): 1 of its 2 evaluation rows were deleted"},
        {"an evaluation invented in a recording",
         fixed([](const Stored& st) { return std::vector<std::string>{copyEvaluation(st.id(1), st.id(1))}; }), 2,
         "audit entry 2 (results-stored, /lab/2.doc): 1 evaluation row(s) were added to the 1 it recorded"},
        {"a recording invented with its evaluation",
         fixed([](const Stored& st) {
             // A recording with a matching evaluation but no audit entry. No entry can be named,
             // so the expected broken number is 0.
             return std::vector<std::string>{
                 "INSERT INTO recordings (event_id, kind, protocol_path, protocol_sha256, operator, workstation, "
                 "recorded_at, program_version, source) VALUES ('invented-1', 'results-stored', '/lab/x.doc', '', "
                 "'x', 'ws-a', '2026-12-13T10:00:00.000Z', '4.4', 'ketra')",
                 copyEvaluation("invented-1", st.id(1))};
         }),
         0, "the recording invented-1 (/lab/x.doc) has no audit entry"},
        {"a recording row changed",
         fixed([](const Stored& st) {
             return std::vector<std::string>{"UPDATE recordings SET workstation = 'ws-z' WHERE event_id = '" + st.id(1) + "'"};
         }),
         2, "audit entry 2 (results-stored, /lab/2.doc): its recording or evaluation rows were changed"},
        {"a recording deleted with its evaluations",
         fixed([](const Stored& st) {
             // The recording's evaluations go with it, so the only remaining trace is entry 2
             // pointing at a recording that is gone.
             return std::vector<std::string>{"DELETE FROM evaluations WHERE event_id = '" + st.id(1) + "'",
                                             "DELETE FROM recordings WHERE event_id = '" + st.id(1) + "'"};
         }),
         2, "audit entry 2 (results-stored, /lab/2.doc) has no recording"},
        {"a protocol image replaced",
         fixed([](const Stored& st) {
             // Overwrites the first protocol's image with the second one's bytes and size, keeping
             // the first one's key. The bytes then no longer hash to their key, which is a problem
             // of the image and not of any entry (0).
             return std::vector<std::string>{
                 "UPDATE protocol_images SET data = (SELECT p.data FROM protocol_images p WHERE p.sha256 = '" +
                 st.image(1) + "'), size = (SELECT p.size FROM protocol_images p WHERE p.sha256 = '" + st.image(1) +
                 "') WHERE sha256 = '" + st.image(0) + "'"};
         }),
         0, "was replaced: its bytes do not give its hash"},
        {"the newest entries cut",
         fixed([](const Stored&) { return std::vector<std::string>{"DELETE FROM audit_entries WHERE seq >= 4"}; }), 4,
         "the archive ends at entry 3 but this workstation recorded entries up to 5"},
        {"every entry deleted",
         fixed([](const Stored&) {
             // Empties every table. Only the receipts in the test's config folder still remember
             // entries up to 5.
             return std::vector<std::string>{"DELETE FROM evaluations", "DELETE FROM recordings",
                                             "DELETE FROM audit_entries", "DELETE FROM protocol_images"};
         }),
         1, "the archive ends at entry 0 but this workstation recorded entries up to 5"},
        {"an older copy of the whole archive",
         fixed([](const Stored& st) {
             // Removes entry 5 and everything it stored, consistently, as an older backup would
             // look. Only the receipts reveal it, naming entry 5.
             return std::vector<std::string>{"DELETE FROM audit_entries WHERE seq = 5",
                                             "DELETE FROM evaluations WHERE event_id = '" + st.id(3) + "'",
                                             "DELETE FROM recordings WHERE event_id = '" + st.id(3) + "'",
                                             "DELETE FROM protocol_images WHERE sha256 = '" + st.image(3) + "'"};
         }),
         5, "the archive ends at entry 4 but this workstation recorded entries up to 5"},
        {"the chain rebuilt, the signatures kept",
         [](Archive& a, const Stored& st) { return rebuildChain(a, st, Forger::KeepsSignatures); }, 2,
         "audit entry 2 (results-stored, /lab/2.doc) does not carry a valid signature of its workstation"},
        {"the chain rebuilt and signed by an unknown key",
         [](Archive& a, const Stored& st) { return rebuildChain(a, st, Forger::OwnKey); }, 2,
         "audit entry 2 (results-stored, /lab/2.doc) is signed by a key the archive does not know"},
        {"the chain rebuilt and signed by a key registered for it",
         [](Archive& a, const Stored& st) { return rebuildChain(a, st, Forger::OwnKeyRegistered); }, 2,
         "audit entry 2 is not the one this workstation recorded"},
    };
    // Each case gets its own database, created here and dropped at the end of the iteration, so no
    // edit leaks into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db(GetParam());
        ASSERT_TRUE(db.ready());
        std::string error;
        auto archive = Archive::open(db.url(), &error);
        ASSERT_TRUE(archive) << error;
        const Stored st = fill(*archive);
        // A clean verify before the edit proves that the edit, not fill(), causes the failure. All
        // five entries are signed and covered by a receipt.
        const VerifyResult clean = archive->verify();
        ASSERT_TRUE(clean.ok) << clean.message;
        EXPECT_EQ(clean.entries, 5);
        EXPECT_EQ(clean.signedEntries, 5);
        EXPECT_EQ(clean.receiptsChecked, 5);
        EXPECT_EQ(clean.headSeq, 5);
        // Runs through the fixture's own connection, bypassing the Archive object under test.
        for (const std::string& sql : c.edit(*archive, st)) ASSERT_TRUE(db.exec(sql)) << sql;
        const VerifyResult v = archive->verify();
        EXPECT_FALSE(v.ok);
        EXPECT_EQ(v.brokenSeq, c.broken) << v.message;
        // The problems are joined, so the expected text may appear in any of them.
        std::string all;
        for (const auto& p : v.problems) all += p + "\n";
        EXPECT_NE(all.find(c.says), std::string::npos) << all;
    }
}

// Entries written before signing keep verifying as they were; a new entry after them is signed and
// covers its rows; an unsigned entry slipped in after signing began is named.
TEST_P(Integrity, EntriesOfTheFirstFormStayVerifiable) {
    // Rewrites the trail into the first, unsigned hash form and removes the keys and receipts. The
    // old form must still verify, and later entries must be signed.
    TestDatabase db(GetParam());
    ASSERT_TRUE(db.ready());
    auto archive = Archive::open(db.url());
    ASSERT_TRUE(archive);
    Stored st = fill(*archive);
    // As the earlier program left them: hashed in the first form, unsigned, no key registered, no receipts.
    std::string previous(64, '0');
    // Rechains every entry in hash version 1, starting from 64 zeros as the previous hash of entry
    // 1.
    for (AuditEntry e : allEntries(*archive, st)) {
        e.hashVersion = 1;
        e.previousHash = previous;
        e.hash = auditEntryHash(e);
        previous = e.hash;
        // Clears the columns of the later form (content hash, evaluation count, key, signature)
        // along with the new hashes.
        ASSERT_TRUE(db.exec("UPDATE audit_entries SET hash_version = 1, content_sha256 = '', evaluation_count = 0, "
                            "signing_key = '', signature = '', previous_hash = '" + e.previousHash + "', hash = '" +
                            e.hash + "' WHERE seq = " + std::to_string(e.seq)));
    }
    // With no registered key and no receipts file, nothing from the later form is left to check
    // against.
    ASSERT_TRUE(db.exec("DELETE FROM signing_keys"));
    std::filesystem::remove(db.configDir() / "archive-receipts.tsv");
    // Opened again over the rewritten tables and the emptied config before verifying.
    archive = Archive::open(db.url());
    ASSERT_TRUE(archive);
    VerifyResult v = archive->verify();
    ASSERT_TRUE(v.ok) << v.message;
    EXPECT_EQ(v.signedEntries, 0);

    // Adding one recording makes entry 6. It must be the only signed entry and still verify.
    const Recording next = recordingOf("/lab/4.doc", "04.10.2026", "09:00:00", "1", {{"Pb", 3, 0.1, 0.2, "надёжно"}});
    ASSERT_EQ(archive->record(next), RecordOutcome::Stored) << archive->lastError();
    v = archive->verify();
    ASSERT_TRUE(v.ok) << v.message;
    EXPECT_EQ(v.entries, 6);
    EXPECT_EQ(v.signedEntries, 1);

    // Copies entry 6 as a template, then makes it an unsigned first-form results-changed entry 7
    // on the second analysis. It is chained to the real head, so hashing alone cannot expose it.
    AuditEntry forged = *archive->entryOfRecording(next.eventId);
    forged.seq = 7;
    forged.eventId = st.id(1);
    forged.kind = kAuditResultsChanged;
    forged.hashVersion = 1;
    forged.previousHash = v.headHash;
    forged.hash = auditEntryHash(forged);
    // The INSERT leaves out the key and signature columns, so the entry is stored unsigned.
    ASSERT_TRUE(db.exec("INSERT INTO audit_entries (seq, event_id, kind, protocol_path, protocol_sha256, detail, "
                        "operator, workstation, recorded_at, program_version, previous_hash, hash) VALUES (7, '" +
                        forged.eventId + "', 'results-changed', '" + forged.protocolPath + "', '" +
                        forged.protocolHash + "', '" + forged.detail + "', '" + forged.operatorName + "', '" +
                        forged.workstation + "', '" + forged.recordedAt + "', '" + forged.programVersion + "', '" +
                        forged.previousHash + "', '" + forged.hash + "')"));
    v = archive->verify();
    EXPECT_FALSE(v.ok);
    // The chain is intact, so the only fault is a first-form entry appearing after signing began.
    EXPECT_EQ(v.brokenSeq, 7);
    EXPECT_NE(v.message.find("is unsigned though it was made after signing began"), std::string::npos) << v.message;
}

// A protocol comment holding NUL (and the escape character itself) is stored, read back and
// verified alike on both engines, and the recordings after it go on.
TEST_P(Integrity, TextWithNulIsKeptLosslessly) {
    TestDatabase db(GetParam());
    ASSERT_TRUE(db.ready());
    auto archive = Archive::open(db.url());
    ASSERT_TRUE(archive);
    auto record = std::make_unique<protocol::ProtocolRecord>();
    record->measurementDate.assignUtf8("01.10.2026");
    record->measurementTime.assignUtf8("09:00:00");
    record->methodNumber.assignUtf8("1");
    // Holds NUL and, separately, the escape byte 0x10 followed by '0', which is exactly how NUL is
    // escaped. If the escape byte itself were not escaped, this part would read back as a second
    // NUL.
    const std::string comment = std::string("партия") + '\0' + "12" + '\x10' + "0 конец";
    record->commentLines[0].assignUtf8(comment);
    record->resultSymbols[2] = "Pb";
    Recording r = recordingOf("/lab/nul.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.01, 0.02, "надёжно"}});
    // The protocol bytes are rebuilt from the record, so the stored comment really holds these
    // bytes.
    const std::string text = protocol::protocolFileText(*record);
    r.protocolBytes.assign(text.begin(), text.end());
    // The operator name carries a NUL as well, so a field outside the protocol is covered too.
    r.operatorName = std::string("опе") + '\0' + "ратор";
    ASSERT_EQ(archive->record(r), RecordOutcome::Stored) << archive->lastError();
    // A second recording after it shows the chain goes on after the NUL one.
    const Recording after = recordingOf("/lab/after.doc", "02.10.2026", "09:00:00", "1", {{"Pb", 3, 0.5, 1.0, ""}});
    ASSERT_EQ(archive->record(after), RecordOutcome::Stored) << archive->lastError();

    EvaluationFilter f;
    // Expected to match the NUL recording alone.
    f.sampleName = "nul";
    const auto rows = archive->query(f);
    ASSERT_TRUE(rows) << archive->lastError();
    ASSERT_EQ(rows->size(), 1u);
    // The stored comment must equal what parsing the same protocol bytes gives, NUL included.
    EXPECT_EQ((*rows)[0].sampleComment, protocolFacts(r.protocolBytes, r.protocolPath).sampleComment);
    EXPECT_NE((*rows)[0].sampleComment.find('\0'), std::string::npos);
    EXPECT_EQ((*rows)[0].operatorName, r.operatorName);
    f.sampleName.clear();
    f.workstation = "ws-a";
    // Both recordings count under ws-a, so the NUL row is reached through other filters as well.
    EXPECT_EQ(archive->count(f), 2);
    const VerifyResult v = archive->verify();
    EXPECT_TRUE(v.ok) << v.message;
}

TEST(StoredTextTest, EscapesOnlyWhatAnEngineCannotKeepAndReadsItBack) {
    struct Case {
        std::string text;
        QString stored;
    };
    // The escape character. NUL is stored as escape followed by '0', and a literal escape is
    // stored doubled.
    const QChar esc(0x10);
    // For example, "a\0b" is stored as a, esc, '0', b; "a" esc "0b" is stored as a, esc, esc, '0',
    // b; the empty string stays empty.
    const Case cases[] = {
        {"plain text, C:\\lab\\1.doc", "plain text, C:\\lab\\1.doc"},
        {std::string("a") + '\0' + "b", QString("a") + esc + "0b"},
        {std::string("a") + '\x10' + "0b", QString("a") + esc + esc + "0b"},
        {std::string(1, '\0') + std::string(1, '\x10'), QString(esc) + "0" + esc + esc},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Checks both the stored form and that reading it back gives the original bytes.
        EXPECT_EQ(storedText(c.text), c.stored);
        EXPECT_EQ(readText(storedText(c.text)), c.text);
    }
    // A lone escape character written by something else stays as it is.
    EXPECT_EQ(readText(QString("x") + esc + "y"), std::string("x") + '\x10' + "y");
}

// A session holding the chain's lock makes a recording give up after the bound with the reason,
// leaves no transaction open, and the next recording goes through once the lock is free.
TEST_P(Integrity, AHeldLockGivesUpInTimeAndLeavesNoTransactionOpen) {
    ::setenv("KETRA_DB_TIMEOUT_MS", "400", 1);
    TestDatabase db(GetParam());
    ASSERT_TRUE(db.ready());
    // The bound variable is removed right after opening, so the test expects the 400 ms bound to
    // be taken when the archive opens.
    auto archive = Archive::open(db.url());
    ::unsetenv("KETRA_DB_TIMEOUT_MS");
    ASSERT_TRUE(archive);
    // One recording made before the lock is taken, so the chain already has a head.
    ASSERT_EQ(archive->record(recordingOf("/lab/a.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.1, 0.2, ""}})),
              RecordOutcome::Stored);
    const auto url = parseDatabaseUrl(db.url());
    {
        // A separate named connection holds the lock, independent of the Archive's own connection.
        QSqlDatabase holder = QSqlDatabase::addDatabase(GetParam() == Engine::SQLite ? "QSQLITE" : "QPSQL", "lock-holder");
        if (GetParam() == Engine::SQLite) {
            holder.setDatabaseName(QString::fromStdString(url->path.string()));
        } else {
            holder.setHostName(QString::fromStdString(url->host));
            holder.setPort(url->port);
            holder.setDatabaseName(QString::fromStdString(url->database));
            holder.setUserName(QString::fromStdString(url->user));
        }
        ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
        QSqlQuery lock(holder);
        // SQLite: BEGIN IMMEDIATE takes the database's write lock. PostgreSQL: the session takes
        // this advisory lock, which the test expects to be the chain's lock.
        ASSERT_TRUE(lock.exec(GetParam() == Engine::SQLite ? "BEGIN IMMEDIATE" : "SELECT pg_advisory_lock(7261530342)"))
            << lock.lastError().text().toStdString();

        const Recording blocked = recordingOf("/lab/b.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.3, 0.6, ""}});
        // The recording must fail within the bound instead of waiting for the lock.
        EXPECT_EQ(archive->record(blocked), RecordOutcome::Failed);
        const std::string why = archive->lastError();
        EXPECT_NE(why.find(GetParam() == Engine::SQLite ? "locked" : "lock timeout"), std::string::npos) << why;
        EXPECT_EQ(why.find("()"), std::string::npos) << why;

        // The lock is released, the query finished and the connection closed before the retry, so
        // the retry no longer contends with it.
        ASSERT_TRUE(lock.exec(GetParam() == Engine::SQLite ? "ROLLBACK" : "SELECT pg_advisory_unlock(7261530342)"));
        lock.finish();
        holder.close();
        // The same recording now stores, which shows the failed attempt left no transaction open
        // on the archive's connection.
        EXPECT_EQ(archive->record(blocked), RecordOutcome::Stored) << archive->lastError();
    }
    // Removed only after the block closes, because Qt wants no QSqlDatabase object for a
    // connection name alive when that name is removed.
    QSqlDatabase::removeDatabase("lock-holder");
    // The first recording plus the retried one, and the chain still verifies.
    EXPECT_EQ(archive->count({}), 2);
    EXPECT_TRUE(archive->verify().ok);
}

// Dates typed by the chemist are local: a recording made at 20:00 UTC on the 13th is one of the
// 14th east of UTC.
TEST_P(Integrity, RecordingDatesAreFilteredInLocalTime) {
    // The caller's TZ is kept so the test can restore it at the end.
    const char* oldTz = std::getenv("TZ");
    const std::string keep = oldTz ? oldTz : "";
    ::setenv("TZ", "Asia/Vladivostok", 1);
    ::tzset();
    // Vladivostok is UTC+10 all year, so 20:00 UTC on the 13th is 06:00 local on the 14th.
    TestDatabase db(GetParam());
    ASSERT_TRUE(db.ready());
    auto archive = Archive::open(db.url());
    ASSERT_TRUE(archive);
    Recording r = recordingOf("/lab/a.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.1, 0.2, ""}});
    r.recordedAt = "2026-12-13T20:00:00.000Z";
    ASSERT_EQ(archive->record(r), RecordOutcome::Stored);
    struct Case {
        const char* from;
        const char* to;
        std::int64_t rows;
    };
    // A from-day of the 14th includes the recording and a to-day of the 13th excludes it. Both
    // bounds are inclusive at 06:00:00, and one second either side of it falls outside.
    const Case cases[] = {
        {"2026-12-14", "", 1}, {"", "2026-12-13", 0}, {"2026-12-14", "2026-12-14", 1},
        {"2026-12-14T06:00:00", "2026-12-14T06:00:00", 1}, {"2026-12-14T06:00:01", "", 0},
        {"", "2026-12-14T05:59:59", 0},
    };
    for (const Case& c : cases) {
        EvaluationFilter f;
        f.dateField = DateField::Recorded;
        f.dateFrom = c.from;
        f.dateTo = c.to;
        EXPECT_EQ(archive->count(f), c.rows) << c.from << " .. " << c.to;
    }
    // Restores TZ and reloads the zone, so later tests see the original local time.
    if (oldTz)
        ::setenv("TZ", keep.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// The key is made once, kept to its owner and registered with who and when; the receipts follow
// what was recorded; an anchor written on paper is checked; a recording's entry is found.
TEST_P(Integrity, KeysReceiptsAnchorsAndLookups) {
    TestDatabase db(GetParam());
    ASSERT_TRUE(db.ready());
    auto archive = Archive::open(db.url());
    ASSERT_TRUE(archive);
    const Stored st = fill(*archive);

    // The signing key file must be 0600, and the config folder must give group and others no
    // rights.
    const auto keyFile = db.configDir() / "signing-key";
    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(db.configDir().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    // Loading the key from the same folder must give the key the archive registered, not a new
    // one.
    const auto key = SigningKey::loadOrCreate(db.configDir());
    ASSERT_TRUE(key);
    const auto keys = archive->signingKeys();
    ASSERT_TRUE(keys) << archive->lastError();
    ASSERT_EQ(keys->size(), 1u);
    EXPECT_EQ((*keys)[0].publicKey, key->publicKeyHex());
    EXPECT_EQ((*keys)[0].workstation, "ws-a");
    EXPECT_EQ((*keys)[0].operatorName, "лаборант");

    // One receipt per entry: five after fill().
    const auto receipts = Receipts(db.configDir() / "archive-receipts.tsv").read();
    ASSERT_TRUE(receipts);
    ASSERT_EQ(receipts->size(), 5u);
    const VerifyResult v = archive->verify();
    ASSERT_TRUE(v.ok) << v.message;
    // The last receipt must match the head that verify reports.
    EXPECT_EQ(receipts->back().seq, v.headSeq);
    EXPECT_EQ(receipts->back().hash, v.headHash);
    // Every receipt carries the same first-entry hash, which ties them all to one archive.
    for (const Receipt& r : *receipts) EXPECT_EQ(r.firstHash, receipts->front().hash);

    const auto second = archive->entryOfRecording(st.id(1));
    ASSERT_TRUE(second) << archive->lastError();
    EXPECT_EQ(second->seq, 2);
    // The anchor written on paper is the entry number and the first six hex digits of its hash,
    // followed by an ellipsis.
    EXPECT_EQ(anchorText(second->seq, second->hash), "Архив: запись № 2 · " + second->hash.substr(0, 6) + "…");
    // The latest results of the first protocol's bytes: the reprocessing (entry 3), not its change entry.
    const auto latest = archive->latestResultsEntry(st.image(2));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->seq, 3);
    // A missing recording gives nothing and leaves no error, so an absent entry is not a failure.
    EXPECT_FALSE(archive->entryOfRecording("no-such-recording"));
    EXPECT_EQ(archive->lastError(), "");

    struct Anchor {
        std::int64_t seq;
        std::string hash;
        bool holds;
        const char* says;
    };
    // Prefixes of 6 digits or more, upper case and the full hash all hold. A wrong entry, an entry
    // past the head, 5 digits or non-hex text do not.
    const Anchor anchors[] = {
        {2, second->hash.substr(0, 6), true, "has the hash written down"},
        {2, QString::fromStdString(second->hash.substr(0, 10)).toUpper().toStdString(), true, "has the hash written down"},
        {2, second->hash, true, "has the hash written down"},
        {3, second->hash.substr(0, 8), false, "does not hold what was written down"},
        {9, second->hash.substr(0, 8), false, "audit entry 9 is not in the archive"},
        {2, second->hash.substr(0, 5), false, "at least 6 hex digits"},
        {2, "zzzzzz", false, "at least 6 hex digits"},
    };
    for (const Anchor& a : anchors) {
        const VerifyResult r = archive->verifyAnchor(a.seq, a.hash);
        EXPECT_EQ(r.ok, a.holds) << a.seq << " " << a.hash << ": " << r.message;
        EXPECT_NE(r.message.find(a.says), std::string::npos) << r.message;
    }
}

// Receipts name their archive by its identity: they are checked wherever the archive is reached
// from (a moved file, a server by another name), older receipts without it still by the first
// entry or the URL, and another archive at the receipts' URL is named as such.
TEST_P(Integrity, ReceiptsFollowTheArchivesIdentity) {
    using Fields = std::vector<std::string>; // number, hash, first entry's hash, URL[, identity]
    // Each case rewrites every receipt line, may change the archive before it is reopened, and
    // then checks how many receipts were checked and which problem is named.
    struct Case {
        const char* what;
        std::function<void(Fields&)> receipt;  // how each receipt line is rewritten
        std::vector<std::string> before;       // changes to the archive before it is opened again
        std::int64_t checked;                  // receipts checked then
        std::vector<std::string> edit;         // then this, and verify once more
        std::string says;                      // a problem named after all that
    };
    // The same cut used in the tamper cases: entries 4 and 5 removed.
    const std::string cut = "DELETE FROM audit_entries WHERE seq >= 4";
    // A different identity written into archive_identity to stand for another archive at the same
    // URL.
    const std::string other = "00000000-0000-4000-8000-000000000001";
    const std::vector<Case> cases = {
        {"receipts written before the identity was kept", [](Fields& f) { f.resize(4); }, {}, 5, {cut},
         "the archive ends at entry 3 but this workstation recorded entries up to 5"},
        {"the archive reached by another URL, every entry deleted",
         [](Fields& f) {
             // Clears the first-entry hash and changes the URL but keeps the identity, so only the
             // identity can tie these receipts to the archive.
             f[2].clear();
             f[3] = "sqlite:/elsewhere/moved.sqlite";
         },
         {}, 5, {"DELETE FROM evaluations", "DELETE FROM recordings", "DELETE FROM audit_entries"},
         "the archive ends at entry 0 but this workstation recorded entries up to 5"},
        {"another archive at the same URL", [](Fields&) {}, {"UPDATE archive_identity SET id = '" + other + "'"}, 0,
         {}, " is another archive (" + other + ") than the one this workstation recorded 5 entries into there ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db(GetParam());
        ASSERT_TRUE(db.ready());
        std::string error;
        auto archive = Archive::open(db.url(), &error);
        ASSERT_TRUE(archive) << error;
        fill(*archive);
        const std::string identity = archive->identity();
        const auto receiptsFile = db.configDir() / "archive-receipts.tsv";
        const auto receipts = Receipts(receiptsFile).read();
        ASSERT_TRUE(receipts);
        ASSERT_EQ(receipts->size(), 5u);
        for (const Receipt& r : *receipts) EXPECT_EQ(r.archiveId, identity);

        // Lines are written back tab-separated in field order; a resized Fields writes fewer
        // columns, as older receipts had.
        std::string text;
        for (const Receipt& r : *receipts) {
            Fields f{std::to_string(r.seq), r.hash, r.firstHash, r.archiveUrl, r.archiveId};
            c.receipt(f);
            for (std::size_t i = 0; i < f.size(); ++i) text += (i ? "\t" : "") + f[i];
            text += "\n";
        }
        // The rewritten receipts replace the file before the archive is opened again.
        ASSERT_TRUE(common::writeFileAtomic(receiptsFile, text));
        for (const std::string& sql : c.before) ASSERT_TRUE(db.exec(sql)) << sql;
        archive = Archive::open(db.url(), &error);
        ASSERT_TRUE(archive) << error;

        const VerifyResult first = archive->verify();
        EXPECT_EQ(first.receiptsChecked, c.checked);
        // The first verify passes unless the identity was changed, in which case it already fails.
        EXPECT_EQ(first.ok, !c.edit.empty()) << first.message; // clean unless the archive is another
        for (const std::string& sql : c.edit) ASSERT_TRUE(db.exec(sql)) << sql;
        // With no further edit, the first result is the one examined.
        const VerifyResult v = c.edit.empty() ? first : archive->verify();
        EXPECT_FALSE(v.ok);
        std::string all;
        for (const auto& p : v.problems) all += p + "\n";
        EXPECT_NE(all.find(c.says), std::string::npos) << all;
        // After a real edit the receipts are still matched to this archive. With a changed
        // identity, the message names the archive this workstation knew.
        if (!c.edit.empty()) {
            EXPECT_EQ(all.find("is another archive"), std::string::npos) << all;
        } else {
            EXPECT_NE(all.find("(" + identity + "): the archive was replaced"), std::string::npos) << all;
        }
    }
}

// The SQLite archive file and its -wal and -shm companions must exist after a recording and give
// group and others no rights.
TEST(ArchiveFileTest, TheSqliteArchiveIsReadableByItsOwnerOnly) {
    TestDatabase db(Engine::SQLite);
    auto archive = Archive::open(db.url());
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->record(recordingOf("/lab/a.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.1, 0.2, ""}})),
              RecordOutcome::Stored);
    const std::string file = parseDatabaseUrl(db.url())->path.string();
    for (const std::string& name : {file, file + "-wal", file + "-shm"}) {
        struct stat info {};
        ASSERT_EQ(::stat(name.c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 077, 0u) << name;
    }
}

// Names each instance "SQLite" or "PostgreSQL" through engineName.
INSTANTIATE_TEST_SUITE_P(Engines, Integrity, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), test::engineName);

} // namespace
} // namespace ketra::archive

namespace ketra::archive {
namespace {

// A statement waiting on the server (here for the chain's lock, which another session holds) is
// stopped from another thread through the server's cancel request (the server says so; a time-out
// would say "lock timeout"); the connection then records as before.
TEST(ArchiveInterruptPostgreSQL, ACancelRequestStopsAWaitingStatement) {
    // Runs only against a server, since it relies on the server's cancel request.
    KETRA_NEED_ENGINE(Engine::PostgreSQL);
    TestDatabase db(Engine::PostgreSQL);
    ASSERT_TRUE(db.ready());
    auto archive = Archive::open(db.url());
    ASSERT_TRUE(archive);
    const auto url = parseDatabaseUrl(db.url());
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase("QPSQL", "cancel-holder");
        holder.setHostName(QString::fromStdString(url->host));
        holder.setPort(url->port);
        holder.setDatabaseName(QString::fromStdString(url->database));
        holder.setUserName(QString::fromStdString(url->user));
        ASSERT_TRUE(holder.open()) << holder.lastError().text().toStdString();
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec("SELECT pg_advisory_lock(7261530342)"));
        std::atomic<bool> done{false};
        // Calls interrupt every 50 ms until the recording returns, so at least one request arrives
        // while the statement is waiting for the lock.
        std::thread stopper([&] {
            while (!done.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                archive->interrupt();
            }
        });
        const Recording r = recordingOf("/lab/c.doc", "01.10.2026", "09:00:00", "1", {{"Pb", 3, 0.1, 0.2, ""}});
        const RecordOutcome outcome = archive->record(r);
        done = true;
        stopper.join();
        EXPECT_EQ(outcome, RecordOutcome::Failed);
        // The server's cancel message, not "lock timeout", shows that interrupt stopped the wait
        // and no time-out did.
        EXPECT_NE(archive->lastError().find("canceling statement due to user request"), std::string::npos)
            << archive->lastError();
        ASSERT_TRUE(lock.exec("SELECT pg_advisory_unlock(7261530342)"));
        lock.finish();
        holder.close();
        // After the lock is released, the same archive and connection store the recording.
        EXPECT_EQ(archive->record(r), RecordOutcome::Stored) << archive->lastError();
    }
    QSqlDatabase::removeDatabase("cancel-holder");
}

// The archive window's connection after the server dropped it (a restart, a cut network): the next
// question opens it anew instead of failing for good.
TEST(ArchiveWindowConnection, OpensAnewAfterTheServerDroppedIt) {
    KETRA_NEED_ENGINE(Engine::PostgreSQL);
    TestDatabase db(Engine::PostgreSQL);
    ASSERT_TRUE(db.ready());
    windows::ArchiveThread thread(db.url());
    // Asks the window's thread for the count and waits for the answer. The outer optional tells
    // "no answer yet" from an answer of nullopt, which comes when the thread has no open archive.
    const auto ask = [&]() -> std::optional<std::int64_t> {
        std::optional<std::optional<std::int64_t>> got;
        thread.run<std::optional<std::int64_t>>(
            [](Archive* a, const std::string&) { return a ? a->count({}) : std::nullopt; },
            [&](std::optional<std::int64_t> n) { got = n; });
        EXPECT_TRUE(test::waitUntil([&] { return got.has_value(); }));
        return got ? *got : std::nullopt;
    };
    // A fresh archive counts 0 rows.
    EXPECT_EQ(ask(), 0);
    // Ends every other session on this database, including the window thread's connection, while
    // sparing the session that runs this statement.
    ASSERT_TRUE(db.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                        "AND pid <> pg_backend_pid()"));
    // The next question must still get 0, so the thread reconnected instead of reporting a
    // failure.
    EXPECT_EQ(ask(), 0);
}

} // namespace
} // namespace ketra::archive
