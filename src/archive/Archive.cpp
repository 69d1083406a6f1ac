#include "archive/Archive.h"

#include "archive/ArchiveRows.h"
#include "archive/Signing.h"
#include "common/CodePage.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolRecord.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QUuid>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <unistd.h>

namespace ketra::archive {
namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s(const QString& text) { return text.toStdString(); }

// One dialect difference per line: the rest of the SQL is the same on both engines.
struct Dialect {
    QString blob;
    QString real;
    QString bigint;
    bool postgres = false;
};

Dialect dialectOf(Engine engine) {
    if (engine == Engine::PostgreSQL) return {"BYTEA", "DOUBLE PRECISION", "BIGINT", true};
    return {"BLOB", "REAL", "INTEGER", false};
}

// Schema step 5, the archive window's part: every order the table offers read from an index, so a
// page of a million rows in any order, from either end, is read without sorting them. The window
// orders by a column and then by id; an index on the column with the id after it serves both
// directions on both engines (a missing concentration comes first one way and last the other, as the
// index keeps it). The recorded, measured and sample orders were served already (their groups of
// equal values are small). The sample results issued, which the control of repeatability reads, are
// a handful among the audit entries: a partial index of them alone. On PostgreSQL the recording
// time's index is made anew with the id after the time: a page far down that order is found among
// the index's entries alone (an index-only scan; SQLite's indexes always hold the id), not by
// fetching every row before it from the table; it serves the recording time's filters as before.
QStringList windowOrderIndexes(const Dialect& d) {
    QStringList steps{
        "CREATE INDEX evaluations_order_element ON evaluations (element, id)",
        "CREATE INDEX evaluations_order_method ON evaluations (method_number, id)",
        "CREATE INDEX evaluations_order_workstation ON evaluations (workstation, id)",
        "CREATE INDEX evaluations_order_concentration ON evaluations (sample_concentration, id)",
        "CREATE INDEX audit_sample_results ON audit_entries (seq) WHERE kind = 'sample-result'",
        // An element's rows in the order the window opens in, as the other filters of the window have
        // theirs: a page far into them is counted off along the index, not row by row in the table.
        d.postgres ? "CREATE INDEX evaluations_element_recorded ON evaluations (element, recorded_at, id)"
                   : "CREATE INDEX evaluations_element_recorded ON evaluations (element, recorded_at)",
    };
    if (d.postgres)
        steps << "DROP INDEX evaluations_recorded" << "CREATE INDEX evaluations_recorded ON evaluations (recorded_at, id)";
    return steps;
}
const QStringList kWindowOrderIndexNames = {"evaluations_order_element", "evaluations_order_method",
                                            "evaluations_order_workstation", "evaluations_order_concentration",
                                            "audit_sample_results", "evaluations_element_recorded"};

// Schema step 5, the charts' part: a trend or control chart by a method or for a sample keeps, of
// each analysis (protocol path, measurement date and time, method, slot), the latest recording (recording time, then id).
// The two indexes that find a chart's rows (schema 4) carry those columns too, so the choice among
// the recordings is made from the index alone and only the rows chosen are read from the table: on
// a million evaluations 28,516 recordings of 11,406 analyses were read from as many pages of the
// table before. Same keys in front, so they serve every query the narrower ones served. SQLite has
// no INCLUDE: the columns follow the key. The engines keep indexes for every writer (the Recorder,
// the Indexer's direct binding, multi-row inserts, rows changed behind the program's back), and an
// index changes no stored value, so the audit chain and `db verify` hold across the step.
QStringList chartChoiceIndexSteps(const Dialect& d) {
    const auto index = [&](const QString& name, const QString& key, const QString& carried) {
        return d.postgres ? "CREATE INDEX " + name + " ON evaluations (" + key + ") INCLUDE (" + carried + ", id)"
                          : "CREATE INDEX " + name + " ON evaluations (" + key + ", " + carried + ")";
    };
    return {
        "DROP INDEX evaluations_element_sample",
        index("evaluations_element_sample", "element, sample_name, measured_at",
              "protocol_path, measurement_date, measurement_time, method_number, slot, recorded_at"),
        "DROP INDEX evaluations_element_method",
        index("evaluations_element_method", "element, method_number, measured_at",
              "protocol_path, measurement_date, measurement_time, slot, recorded_at"),
    };
}

// The migrations: step N brings a database of version N − 1 to version N. Version 0 is an empty
// database. Never change a step once released: add one.
std::vector<QStringList> migrations(const Dialect& d) {
    const QString id = d.bigint == "BIGINT" ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    return {
        {
            "CREATE TABLE protocol_images (sha256 TEXT PRIMARY KEY, size " + d.bigint +
                " NOT NULL, data " + d.blob + " NOT NULL, first_path TEXT NOT NULL, stored_at TEXT NOT NULL)",
            "CREATE TABLE recordings (event_id TEXT PRIMARY KEY, kind TEXT NOT NULL, protocol_path TEXT NOT NULL, "
            "protocol_sha256 TEXT NOT NULL, operator TEXT NOT NULL, workstation TEXT NOT NULL, "
            "recorded_at TEXT NOT NULL, program_version TEXT NOT NULL, source TEXT NOT NULL)",
            "CREATE TABLE evaluations (id " + id +
                ", event_id TEXT NOT NULL REFERENCES recordings(event_id), "
                "protocol_path TEXT NOT NULL, protocol_sha256 TEXT NOT NULL, method_number TEXT NOT NULL, "
                "sample_name TEXT NOT NULL, sample_comment TEXT NOT NULL, sample_kind TEXT NOT NULL, "
                "measurement_date TEXT NOT NULL, measurement_time TEXT NOT NULL, measured_at TEXT NOT NULL, "
                "element TEXT NOT NULL, slot INTEGER NOT NULL, signal_mode INTEGER NOT NULL, "
                "cell_concentration " + d.real + ", sample_concentration " + d.real + ", pi " + d.real +
                ", corrected_concentration " + d.real + ", half_width95 " + d.real + ", r_squared " + d.real +
                ", verdict TEXT NOT NULL, reasons TEXT NOT NULL, clipped INTEGER NOT NULL, unit TEXT NOT NULL, "
                "operator TEXT NOT NULL, workstation TEXT NOT NULL, recorded_at TEXT NOT NULL, "
                "program_version TEXT NOT NULL, source TEXT NOT NULL, UNIQUE (event_id, slot))",
            "CREATE INDEX evaluations_element ON evaluations (element, measured_at)",
            "CREATE INDEX evaluations_sample ON evaluations (sample_name)",
            "CREATE INDEX evaluations_method ON evaluations (method_number)",
            "CREATE INDEX evaluations_recorded ON evaluations (recorded_at)",
            "CREATE INDEX evaluations_hash ON evaluations (protocol_sha256)",
            "CREATE INDEX evaluations_path ON evaluations (protocol_path)",
            "CREATE TABLE audit_entries (seq " + d.bigint +
                " PRIMARY KEY, event_id TEXT NOT NULL, kind TEXT NOT NULL, protocol_path TEXT NOT NULL, "
                "protocol_sha256 TEXT NOT NULL, detail TEXT NOT NULL, operator TEXT NOT NULL, "
                "workstation TEXT NOT NULL, recorded_at TEXT NOT NULL, program_version TEXT NOT NULL, "
                "previous_hash TEXT NOT NULL, hash TEXT NOT NULL, UNIQUE (event_id, kind))",
            "CREATE INDEX audit_path ON audit_entries (protocol_path)",
            "CREATE INDEX audit_hash ON audit_entries (protocol_sha256)",
        },
        // ---- step 2: each audit entry covers its recording's rows and is signed by its workstation ----
        {
            "ALTER TABLE audit_entries ADD COLUMN hash_version INTEGER NOT NULL DEFAULT 1",
            "ALTER TABLE audit_entries ADD COLUMN content_sha256 TEXT NOT NULL DEFAULT ''",
            "ALTER TABLE audit_entries ADD COLUMN evaluation_count INTEGER NOT NULL DEFAULT 0",
            "ALTER TABLE audit_entries ADD COLUMN signing_key TEXT NOT NULL DEFAULT ''",
            "ALTER TABLE audit_entries ADD COLUMN signature TEXT NOT NULL DEFAULT ''",
            "CREATE TABLE signing_keys (public_key TEXT PRIMARY KEY, workstation TEXT NOT NULL, "
            "operator TEXT NOT NULL, registered_at TEXT NOT NULL)",
            // the archive's identity: a name of its own, made once, so a workstation's spool
            // delivers a recording to the archive it was meant for and to no other
            "CREATE TABLE archive_identity (id TEXT PRIMARY KEY, created_at TEXT NOT NULL)",
            "INSERT INTO archive_identity (id, created_at) VALUES ('" +
                QUuid::createUuid().toString(QUuid::WithoutBraces) + "', '" +
                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + "')",
        },
        // ---- end of step 2 ----
        // ---- step 3: an archive of millions of evaluations ----
        // Every sample name once, kept by a trigger whoever inserts the evaluation, so "sample
        // contains" reads the names (thousands) rather than the evaluations (millions) and then
        // takes the matching rows through evaluations_sample. The trigram index over the names
        // (FTS5 on SQLite, pg_trgm on PostgreSQL) is added after this step, where the engine can
        // have it. Indexes for the filters and orders the archive window offers.
        QStringList{
            // each filter of the window with the order it opens in (newest recordings first)
            "DROP INDEX evaluations_sample",
            "CREATE INDEX evaluations_sample ON evaluations (sample_name, recorded_at)",
            "DROP INDEX evaluations_method",
            "CREATE INDEX evaluations_method ON evaluations (method_number, recorded_at)",
            "CREATE INDEX evaluations_workstation ON evaluations (workstation, recorded_at)",
            "CREATE INDEX evaluations_verdict ON evaluations (verdict, recorded_at)",
            "CREATE INDEX evaluations_measured ON evaluations (measured_at)",
            // an element's trend at one workstation, and its results by value
            "CREATE INDEX evaluations_element_workstation ON evaluations (element, workstation, measured_at)",
            "CREATE INDEX evaluations_element_value ON evaluations (element, sample_concentration)",
        } + (d.postgres
            ? QStringList{
                  "CREATE TABLE sample_names (name TEXT PRIMARY KEY)",
                  "INSERT INTO sample_names (name) SELECT DISTINCT sample_name FROM evaluations",
                  // Runs as the archive's owner: a workstation role that may only insert
                  // evaluations still records.
                  "CREATE FUNCTION ketra_note_sample_name() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER "
                  "SET search_path FROM CURRENT AS $$ BEGIN INSERT INTO sample_names (name) "
                  "VALUES (NEW.sample_name) ON CONFLICT DO NOTHING; RETURN NULL; END $$",
                  "CREATE TRIGGER evaluations_sample_name AFTER INSERT OR UPDATE OF sample_name ON evaluations "
                  "FOR EACH ROW EXECUTE FUNCTION ketra_note_sample_name()",
              }
            : QStringList{
                  "CREATE TABLE sample_names (name TEXT NOT NULL UNIQUE)",
                  "INSERT INTO sample_names (name) SELECT DISTINCT sample_name FROM evaluations",
                  // Not INSERT OR IGNORE: a conflict clause of the statement that fires the trigger
                  // would override it.
                  "CREATE TRIGGER evaluations_sample_name AFTER INSERT ON evaluations BEGIN "
                  "INSERT INTO sample_names (name) SELECT new.sample_name WHERE NOT EXISTS "
                  "(SELECT 1 FROM sample_names WHERE name = new.sample_name); END",
                  "CREATE TRIGGER evaluations_sample_name_changed AFTER UPDATE OF sample_name ON evaluations BEGIN "
                  "INSERT INTO sample_names (name) SELECT new.sample_name WHERE NOT EXISTS "
                  "(SELECT 1 FROM sample_names WHERE name = new.sample_name); END",
              }),
        // ---- end of step 3 ----
        // ---- step 4: how many evaluations each sample name has; an element's trend by sample, by method ----
        // Kept by the same triggers, so the count of a filter on the sample name alone reads the
        // names (tens of thousands) rather than their rows (hundreds of thousands), and a query knows
        // how many rows "sample contains" takes before it chooses the index that leads. A trend or
        // control chart follows an element for a sample or by a method, in measurement time.
        QStringList{
            "CREATE INDEX evaluations_element_sample ON evaluations (element, sample_name, measured_at)",
            "CREATE INDEX evaluations_element_method ON evaluations (element, method_number, measured_at)",
        } + (d.postgres
            ? QStringList{
                  "ALTER TABLE sample_names ADD COLUMN evaluations BIGINT NOT NULL DEFAULT 0",
                  // Room on each page for a name's next count, so that an update stays on its page
                  // and adds nothing to the name's indexes (the trigram index among them).
                  "ALTER TABLE sample_names SET (fillfactor = 50)",
                  "UPDATE sample_names SET evaluations = c.n FROM (SELECT sample_name, COUNT(*) AS n FROM evaluations "
                  "GROUP BY sample_name) AS c WHERE c.sample_name = sample_names.name",
                  "CREATE OR REPLACE FUNCTION ketra_note_sample_name() RETURNS trigger LANGUAGE plpgsql SECURITY "
                  "DEFINER SET search_path FROM CURRENT AS $$ BEGIN "
                  "IF TG_OP <> 'INSERT' THEN UPDATE sample_names SET evaluations = evaluations - 1 "
                  "WHERE name = OLD.sample_name; END IF; "
                  "IF TG_OP <> 'DELETE' THEN INSERT INTO sample_names (name, evaluations) VALUES (NEW.sample_name, 1) "
                  "ON CONFLICT (name) DO UPDATE SET evaluations = sample_names.evaluations + 1; END IF; "
                  "RETURN NULL; END $$",
                  "DROP TRIGGER evaluations_sample_name ON evaluations",
                  "CREATE TRIGGER evaluations_sample_name AFTER INSERT OR DELETE OR UPDATE OF sample_name ON "
                  "evaluations FOR EACH ROW EXECUTE FUNCTION ketra_note_sample_name()",
              }
            : QStringList{
                  "ALTER TABLE sample_names ADD COLUMN evaluations INTEGER NOT NULL DEFAULT 0",
                  "UPDATE sample_names SET evaluations = (SELECT COUNT(*) FROM evaluations "
                  "WHERE evaluations.sample_name = sample_names.name)",
                  "DROP TRIGGER evaluations_sample_name",
                  "DROP TRIGGER evaluations_sample_name_changed",
                  "CREATE TRIGGER evaluations_sample_name AFTER INSERT ON evaluations BEGIN "
                  "INSERT INTO sample_names (name) SELECT new.sample_name WHERE NOT EXISTS "
                  "(SELECT 1 FROM sample_names WHERE name = new.sample_name); "
                  "UPDATE sample_names SET evaluations = evaluations + 1 WHERE name = new.sample_name; END",
                  "CREATE TRIGGER evaluations_sample_name_changed AFTER UPDATE OF sample_name ON evaluations BEGIN "
                  "UPDATE sample_names SET evaluations = evaluations - 1 WHERE name = old.sample_name; "
                  "INSERT INTO sample_names (name) SELECT new.sample_name WHERE NOT EXISTS "
                  "(SELECT 1 FROM sample_names WHERE name = new.sample_name); "
                  "UPDATE sample_names SET evaluations = evaluations + 1 WHERE name = new.sample_name; END",
                  "CREATE TRIGGER evaluations_sample_name_removed AFTER DELETE ON evaluations BEGIN "
                  "UPDATE sample_names SET evaluations = evaluations - 1 WHERE name = old.sample_name; END",
              }),
        // ---- end of step 4 ----
        // ---- step 5: the archive window's orders; charts choose their recordings from their index ----
        windowOrderIndexes(d) + chartChoiceIndexSteps(d),
        // ---- end of step 5 ----
    };
}

// The trigram index over the sample names, added with step 3 where the engine has it: FTS5 with the
// trigram tokenizer (SQLite 3.34 and later, built with FTS5), pg_trgm (an extension the database's
// owner or an administrator may create). Without it "sample contains" reads every name, which is
// still right and, at tens of thousands of names, still quick.
QStringList trigramIndexSteps(const Dialect& d) {
    if (d.postgres)
        return {"CREATE EXTENSION IF NOT EXISTS pg_trgm",
                "CREATE INDEX sample_names_trgm ON sample_names USING gin (name gin_trgm_ops)"};
    return {"CREATE VIRTUAL TABLE sample_names_fts USING fts5(name, content='sample_names', "
            "content_rowid='rowid', tokenize='trigram')",
            "INSERT INTO sample_names_fts (sample_names_fts) VALUES ('rebuild')",
            "CREATE TRIGGER sample_names_fts_add AFTER INSERT ON sample_names BEGIN "
            "INSERT INTO sample_names_fts (rowid, name) VALUES (new.rowid, new.name); END"};
}

// SQL errors that come from what was stored rather than from the connection or a lock: sending
// the same recording again would meet them again.
bool refusedForContent(Engine engine, const QSqlError& error) {
    const QString code = error.nativeErrorCode();
    if (engine == Engine::PostgreSQL)
        // SQLSTATE classes 22 (data exception: a value it cannot store), 23 (a constraint), 54 (a
        // program limit: a value too large).
        return code.startsWith("22") || code.startsWith("23") || code.startsWith("54");
    bool ok = false;
    const int primary = code.toInt(&ok) & 0xff;
    // SQLITE_TOOBIG, SQLITE_CONSTRAINT, SQLITE_MISMATCH
    return ok && (primary == 18 || primary == 19 || primary == 20);
}

const QString kZeroHash(64, QLatin1Char('0'));

std::atomic<int> g_connectionCounter{0};

// The longest any statement or lock may keep a program waiting; KETRA_DB_TIMEOUT_MS lowers it (tests).
int databaseTimeoutMs() {
    if (const char* text = std::getenv("KETRA_DB_TIMEOUT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && ms >= 100 && ms <= 3600000) return static_cast<int>(ms);
    }
    return 30000;
}

// What went wrong, never an empty text: Qt SQL leaves the text empty for some failures (a dropped
// connection among them).
std::string reasonOf(const QSqlError& e) {
    QString text = e.text().trimmed();
    if (text.isEmpty()) text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.driverText().trimmed();
    if (text.isEmpty() && !e.nativeErrorCode().isEmpty()) text = "database error " + e.nativeErrorCode();
    if (text.isEmpty()) text = "the database gave no reason (the connection may have been lost)";
    return s(text);
}

// Creates the SQLite file for its owner alone before SQLite opens it; its -wal and -shm files take
// the same permissions.
bool createPrivateFile(const QString& path, std::string* error) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return ::close(fd) == 0;
    if (errno == EEXIST) return true;
    if (error) *error = "cannot create the archive " + s(path) + ": " + std::strerror(errno);
    return false;
}

} // namespace

struct Archive::Impl {
    DatabaseUrl url;
    QString connection;
    std::string lastError;
    QSqlError lastSqlError;
    std::string identity;
    std::string warning;
    // Whether sample names have their trigram index; why not, when the migration could not add it.
    bool trigramIndex = false;
    bool foldingCtype = false; // PostgreSQL: the database's ctype folds more than Latin letters
    std::string notice;

    // Signing and receipts, taken at the first recording.
    std::filesystem::path configDir;
    std::optional<SigningKey> key;
    bool keyRegistered = false;
    std::string firstHash; // the hash of entry 1, once known

    // Stopping a running statement from another thread.
    std::mutex interruptLock;
    sqlite3* sqliteHandle = nullptr;
    PGcancel* pgCancel = nullptr;

    ~Impl() {
        forgetHandles();
        if (connection.isEmpty()) return;
        {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }

    void takeHandles() {
        const QVariant v = db().driver()->handle();
        const std::lock_guard lock(interruptLock);
        if (!v.isValid() || v.data() == nullptr) return;
        if (qstrcmp(v.typeName(), "sqlite3*") == 0) {
            sqliteHandle = *static_cast<sqlite3* const*>(v.constData());
        } else if (qstrcmp(v.typeName(), "PGconn*") == 0 || qstrcmp(v.typeName(), "pg_conn*") == 0) {
            // The driver names the type by libpq's struct (pg_conn*) or its typedef (PGconn*).
            PGconn* conn = *static_cast<PGconn* const*>(v.constData());
            if (conn) pgCancel = PQgetCancel(conn);
        }
    }
    void forgetHandles() {
        const std::lock_guard lock(interruptLock);
        sqliteHandle = nullptr;
        if (pgCancel) PQfreeCancel(pgCancel);
        pgCancel = nullptr;
    }

    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    bool setError(const QString& what, const QSqlError& error) {
        lastSqlError = error;
        lastError = s(what) + ": " + reasonOf(error);
        return false;
    }

    bool exec(QSqlQuery& query, const QString& what) {
        if (query.exec()) return true;
        return setError(what, query.lastError());
    }
    bool execText(const QString& sql) {
        QSqlQuery query(db());
        if (query.exec(sql)) return true;
        return setError(sql.left(60), query.lastError());
    }

    void rollback() {
        const std::string keep = lastError;
        QSqlQuery query(db());
        query.exec("ROLLBACK");
        lastError = keep;
    }

    std::optional<int> schemaVersion() {
        if (!db().tables().contains("schema_info")) return 0;
        QSqlQuery query(db());
        if (!query.exec("SELECT version FROM schema_info")) {
            setError("reading the schema version", query.lastError());
            return std::nullopt;
        }
        if (!query.next()) return 0;
        return query.value(0).toInt();
    }

    bool prepareSchema();
    bool addTrigramIndex();
    bool analyzeAddedIndexes(const QStringList& indexes);
    bool findTrigramIndex();
    bool ensureKey();
    // Numbers, links, hashes and signs the entry as the next of the chain.
    void sealAudit(AuditEntry& entry, std::int64_t& lastSeq, std::string& lastHash);
    // Rows of equal width in as few INSERT statements as the engines allow: `head` up to VALUES,
    // then the groups of values, then `tail`.
    bool insertRows(const QString& head, const std::vector<std::vector<QVariant>>& rows,
                    std::size_t rowsPerStatement, const QString& tail, const QString& what);
    // insertRows on SQLite, through the connection's own handle.
    bool insertSqliteRows(const QString& head, const QString& group, const QString& tail,
                          const std::vector<std::vector<QVariant>>& rows, std::size_t rowsPerStatement,
                          const QString& what);
    std::optional<std::vector<TrendPoint>> sqliteTrend(const TrendRequest& request, const QString& where,
                                                       const std::vector<QVariant>& binds);
    std::optional<std::vector<TrendPoint>> queryTrend(const TrendRequest& request, const QString& where,
                                                      const std::vector<QVariant>& binds);
    std::optional<std::vector<EvaluationRow>> selectRows(const QString& sql, const std::vector<QVariant>& binds);
};

namespace {

// Every transaction of the archive: begun under the engine's write lock, rolled back when it goes
// unless committed, whatever failed on the way (the lock itself included).
class Transaction {
public:
    explicit Transaction(Archive::Impl& d) : m_d(d) {}
    ~Transaction() {
        if (m_open) m_d.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // `lockKey`: the PostgreSQL advisory lock that orders the writers (SQLite takes its own).
    bool begin(qint64 lockKey) {
        if (m_d.url.engine == Engine::SQLite) {
            m_open = m_d.execText("BEGIN IMMEDIATE");
            return m_open;
        }
        if (!m_d.execText("BEGIN")) return false;
        m_open = true;
        // An advisory lock needs no right beyond connecting (the workstations' role may only
        // insert); lock_timeout bounds the wait for it.
        QSqlQuery lock(m_d.db());
        if (!lock.exec("SELECT pg_advisory_xact_lock(" + QString::number(lockKey) + ")"))
            return m_d.setError("waiting for the archive's write lock", lock.lastError());
        return true;
    }
    bool commit() {
        if (!m_d.execText("COMMIT")) return false;
        m_open = false;
        return true;
    }
    bool open() const { return m_open; }

private:
    Archive::Impl& m_d;
    bool m_open = false;
};

constexpr qint64 kChainLock = 7261530342;
constexpr qint64 kSchemaLock = 7261530341;

} // namespace

bool Archive::Impl::prepareSchema() {
    auto version = schemaVersion();
    if (!version) return false;
    if (*version > kSchemaVersion) {
        lastError = "the archive " + url.text() + " has schema version " + std::to_string(*version) +
                    ", newer than this program knows (" + std::to_string(kSchemaVersion) +
                    "): use a newer Ketra; nothing was changed";
        return false;
    }
    if (*version == kSchemaVersion) return true;
    // Creation and migration happen under the write lock, so two programs starting together do not
    // both do them.
    Transaction tx(*this);
    if (!tx.begin(kSchemaLock)) return false;
    version = schemaVersion();
    if (!version) return false;
    const auto steps = migrations(dialectOf(url.engine));
    if (*version == 0 && !execText("CREATE TABLE schema_info (version INTEGER NOT NULL)")) return false;
    for (int v = *version; v < kSchemaVersion; ++v) {
        for (const QString& sql : steps[static_cast<std::size_t>(v)]) {
            if (!execText(sql)) {
                lastError = "bringing the archive to schema version " + std::to_string(v + 1) + ": " + lastError;
                return false;
            }
        }
        if (v + 1 == 3 && !addTrigramIndex()) return false;
        if (v + 1 == 5 && !analyzeAddedIndexes(kWindowOrderIndexNames)) return false;
    }
    // The charts' two indexes, added by step 4 and made again by step 5: their statistics once, at
    // the end.
    if (*version < 5 && !analyzeAddedIndexes({"evaluations_element_sample", "evaluations_element_method"}))
        return false;
    QSqlQuery del(db());
    QSqlQuery ins(db());
    ins.prepare("INSERT INTO schema_info (version) VALUES (?)");
    ins.addBindValue(kSchemaVersion);
    if (!del.exec("DELETE FROM schema_info")) return setError("writing the schema version", del.lastError());
    return exec(ins, "writing the schema version") && tx.commit();
}

// Tried inside the migration's transaction, behind a savepoint: an engine without it (no right to
// create the extension, SQLite without FTS5) keeps the migration and says once why.
bool Archive::Impl::addTrigramIndex() {
    if (!execText("SAVEPOINT trigram_index")) return false;
    for (const QString& sql : trigramIndexSteps(dialectOf(url.engine))) {
        QSqlQuery query(db());
        if (query.exec(sql)) continue;
        notice = "sample names are searched without a trigram index (" + reasonOf(query.lastError()) +
                 "); \"sample contains\" stays right, and reads every sample name";
        return execText("ROLLBACK TO SAVEPOINT trigram_index") && execText("RELEASE SAVEPOINT trigram_index");
    }
    return execText("RELEASE SAVEPOINT trigram_index");
}

// Where the planner's statistics were gathered (sqlite_stat1; ANALYZE is the administrator's), the
// indexes a step adds get theirs too: SQLite takes an index without them for the narrowest of all
// and would read an element's every row through one of them.
bool Archive::Impl::analyzeAddedIndexes(const QStringList& indexes) {
    if (url.engine != Engine::SQLite) return true;
    QSqlQuery query(db());
    if (!query.exec("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_stat1'"))
        return setError("looking for the planner's statistics", query.lastError());
    if (!query.next()) return true;
    for (const QString& index : indexes)
        if (!execText("ANALYZE " + index)) return false;
    return true;
}

bool Archive::Impl::findTrigramIndex() {
    QSqlQuery query(db());
    const bool ok = url.engine == Engine::SQLite
                        ? query.exec("SELECT 1 FROM sqlite_master WHERE name = 'sample_names_fts'")
                        : query.exec("SELECT 1 FROM pg_indexes WHERE indexname = 'sample_names_trgm' "
                                     "AND schemaname = current_schema()");
    if (!ok) return setError("looking for the sample names' index", query.lastError());
    trigramIndex = query.next();
    if (url.engine == Engine::PostgreSQL) {
        QSqlQuery ctype(db());
        if (!ctype.exec("SELECT datctype FROM pg_database WHERE datname = current_database()"))
            return setError("reading the database's ctype", ctype.lastError());
        const QString name = ctype.next() ? ctype.value(0).toString() : QString();
        foldingCtype = !name.isEmpty() && name != "C" && name != "POSIX";
    }
    return true;
}

Archive::Archive(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Archive::~Archive() = default;

std::unique_ptr<Archive> Archive::open(const DatabaseUrl& url, std::string* error, OpenMode mode) {
    auto impl = std::make_unique<Impl>();
    impl->url = url;
    impl->connection = QStringLiteral("ketra-archive-%1").arg(++g_connectionCounter);
    const auto failed = [&](std::string text) -> std::unique_ptr<Archive> {
        if (error) *error = std::move(text);
        return nullptr;
    };
    const QString driver = url.engine == Engine::SQLite ? "QSQLITE" : "QPSQL";
    if (!QSqlDatabase::isDriverAvailable(driver))
        return failed("the Qt SQL driver " + s(driver) + " is not installed (Debian: " +
                      (url.engine == Engine::SQLite ? "libqt6sql6-sqlite" : "libqt6sql6-psql") + ")");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, impl->connection);
        if (url.engine == Engine::SQLite) {
            const QFileInfo file(QString::fromStdString(url.path.string()));
            if (mode == OpenMode::ExistingOnly && !file.isFile())
                return failed("there is no archive at " + url.text() + " (" +
                              (file.exists() ? "not a file" : "no such file") + "); nothing was created");
            if (!QDir().mkpath(file.absolutePath()))
                return failed("cannot make the folder " + s(file.absolutePath()) + " of the archive");
            std::string why;
            if (!createPrivateFile(file.absoluteFilePath(), &why)) return failed(why);
            db.setDatabaseName(file.absoluteFilePath());
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=" + QString::number(databaseTimeoutMs()));
        } else {
            db.setHostName(q(url.host));
            db.setPort(url.port);
            db.setDatabaseName(q(url.database));
            if (!url.user.empty()) db.setUserName(q(url.user));
            // The password, if any, comes from ~/.pgpass or PGPASSFILE (libpq reads them itself).
            QString options = "connect_timeout=5;application_name=ketra";
            if (!url.sslMode.empty()) options += ";sslmode=" + q(url.sslMode);
            db.setConnectOptions(options);
        }
        if (!db.open()) return failed("cannot open the archive " + url.text() + ": " + reasonOf(db.lastError()));
    }
    if (mode == OpenMode::ExistingOnly) {
        // Looked at before anything is set up: a file or database holding no archive is left as it was.
        const auto version = impl->schemaVersion();
        if (!version || *version == 0)
            return failed(url.text() + " holds no archive" + (version ? "" : " (" + impl->lastError + ")") +
                          "; nothing was created");
    }
    if (url.engine == Engine::PostgreSQL) {
        // Nothing waits without a bound: a lock held by another session, the chain's lock included,
        // gives up after the time-out, and any statement after twice that, each with its reason.
        const int ms = databaseTimeoutMs();
        if (!impl->execText("SET lock_timeout = " + QString::number(ms)) ||
            !impl->execText("SET statement_timeout = " + QString::number(2 * ms)))
            return failed("cannot set up the archive " + url.text() + ": " + impl->lastError);
    }
    impl->takeHandles();
    impl->configDir = userConfigDir();
    if (url.engine == Engine::SQLite) {
        // The audit trail must survive a power cut: every commit reaches the disk.
        // A page cache of 32 MB (SQLite's own is 2 MB): the pages of an archive window's pages, counts
        // and charts stay at hand rather than being read from the file again.
        if (!impl->execText("PRAGMA journal_mode=WAL") || !impl->execText("PRAGMA synchronous=FULL") ||
            !impl->execText("PRAGMA foreign_keys=ON") || !impl->execText("PRAGMA cache_size=-32768"))
            return failed("cannot set up the archive " + url.text() + ": " + impl->lastError);
    }
    // The statement journals of SQLite's inserts (each row runs the sample-name trigger) in memory,
    // not in temporary files: a batch of 256 recordings had written thousands of pages there.
    if (url.engine == Engine::SQLite && !impl->execText("PRAGMA temp_store=MEMORY"))
        return failed("cannot set up the archive " + url.text() + ": " + impl->lastError);
    if (!impl->prepareSchema() || !impl->findTrigramIndex()) return failed(impl->lastError);
    {
        QSqlQuery query(impl->db());
        if (!query.exec("SELECT id FROM archive_identity") || !query.next()) {
            impl->setError("reading the archive's identity", query.lastError());
            return failed(impl->lastError);
        }
        impl->identity = s(query.value(0).toString());
    }
    return std::unique_ptr<Archive>(new Archive(std::move(impl)));
}

std::unique_ptr<Archive> Archive::open(std::string_view text, std::string* error, OpenMode mode) {
    const auto url = parseDatabaseUrl(text, error);
    if (!url) return nullptr;
    return open(*url, error, mode);
}

const DatabaseUrl& Archive::url() const { return m_impl->url; }
const std::string& Archive::lastError() const { return m_impl->lastError; }
const std::string& Archive::identity() const { return m_impl->identity; }
const std::string& Archive::notice() const { return m_impl->notice; }

std::optional<ArchiveStatus> Archive::status() {
    ArchiveStatus st;
    st.url = m_impl->url.text();
    st.engine = m_impl->url.engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
    const auto version = m_impl->schemaVersion();
    if (!version) return std::nullopt;
    st.schemaVersion = *version;
    QSqlQuery query(m_impl->db());
    const auto scalar = [&](const QString& sql, std::int64_t& out) {
        if (!query.exec(sql) || !query.next()) return m_impl->setError(sql.left(60), query.lastError());
        out = query.value(0).toLongLong();
        return true;
    };
    if (!scalar("SELECT COUNT(*) FROM evaluations", st.evaluations) ||
        !scalar("SELECT COUNT(*) FROM recordings", st.recordings) ||
        !scalar("SELECT COUNT(*) FROM protocol_images", st.protocols) ||
        !scalar("SELECT COUNT(*) FROM audit_entries", st.auditEntries))
        return std::nullopt;
    if (!query.exec("SELECT MAX(recorded_at) FROM recordings") || !query.next()) {
        m_impl->setError("reading the last recording", query.lastError());
        return std::nullopt;
    }
    st.lastRecordedAt = readText(query.value(0));
    st.trigramIndex = m_impl->trigramIndex;
    return st;
}

// ---- reading evaluations ----

namespace {

const char* sortColumn(SortField f) {
    switch (f) {
    case SortField::MeasuredAt:
        return "measured_at";
    case SortField::Element:
        return "element";
    case SortField::SampleName:
        return "sample_name";
    case SortField::Method:
        return "method_number";
    case SortField::Concentration:
        return "sample_concentration";
    case SortField::Workstation:
        return "workstation";
    case SortField::RecordedAt:
        break;
    }
    return "recorded_at";
}

struct Where {
    QStringList conditions;
    std::vector<QVariant> binds;
    void add(const QString& condition, const QVariant& value) {
        conditions << condition;
        binds.push_back(value);
    }
    QString sql() const { return conditions.isEmpty() ? QString() : " WHERE " + conditions.join(" AND "); }
};

// A date or date and time typed by the chemist, in local time: "2026-10-01" or "2026-10-01T08:00:00".
QDateTime localDateTime(const std::string& text) {
    const QString t = q(text).trimmed();
    if (t.size() == 10) return QDateTime(QDate::fromString(t, "yyyy-MM-dd"), QTime(0, 0));
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid()) dt = QDateTime(dt.date(), dt.time()); // local, whatever zone the text named
    return dt;
}

// The measurement time is the protocol's own, local; the recording time is stored in UTC
// ("2026-12-13T17:02:48.123Z"), so a local bound is turned into UTC before it is compared. A bare
// end date takes its whole day.
void addDateRange(Where& w, DateField field, const std::string& from, const std::string& to) {
    const bool bareEnd = q(to).trimmed().size() == 10;
    if (field == DateField::Measured) {
        if (!from.empty()) w.add("measured_at >= ?", q(from));
        if (!to.empty()) w.add("measured_at <= ?", bareEnd ? q(to) + "T99" : q(to));
        return;
    }
    const auto utc = [](const QDateTime& local) {
        return local.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "Z";
    };
    if (!from.empty()) {
        const QDateTime start = localDateTime(from);
        w.add("recorded_at >= ?", start.isValid() ? utc(start) : q(from));
    }
    if (!to.empty()) {
        const QDateTime end = localDateTime(to);
        if (!end.isValid())
            w.add("recorded_at <= ?", q(to));
        else
            w.add("recorded_at < ?", utc(bareEnd ? end.addDays(1) : end.addSecs(1)));
    }
}

// The text as a pattern that takes each letter in either case (Cyrillic too: the engines' LIKE
// folds Latin letters at most) and every other sign as itself: a GLOB pattern for SQLite, a regular
// expression for PostgreSQL.
QString eitherCasePattern(const QString& text, bool postgres) {
    QString out;
    for (const char32_t c : text.toUcs4()) {
        const char32_t lower = QChar::toLower(c);
        const char32_t upper = QChar::toUpper(c);
        const QString self = QString::fromUcs4(&c, 1);
        if (lower != upper || lower != c) {
            std::vector<char32_t> forms{c};
            for (const char32_t v : {lower, upper})
                if (std::find(forms.begin(), forms.end(), v) == forms.end()) forms.push_back(v);
            out += '[' + QString::fromUcs4(forms.data(), static_cast<qsizetype>(forms.size())) + ']';
        } else if (!postgres && (c == '*' || c == '?' || c == '[')) {
            out += '[' + self + ']';
        } else if (postgres && c < 128 && !QChar::isLetterOrNumber(c)) {
            out += '\\' + self;
        } else {
            out += self;
        }
    }
    return postgres ? out : "*" + out + "*";
}

// The sample names the filter takes, as a condition on sample_names: "sample contains" matched
// among the names (the trigram index needs three characters; shorter text reads every name), else
// the one name. Nothing when the filter leaves the sample name free.
Where namesOf(const EvaluationFilter& f, Engine engine, bool trigramIndex, bool foldingCtype) {
    Where w;
    if (f.sampleName.empty()) return w;
    const QString text = storedText(f.sampleName);
    if (!f.sampleNameContains) {
        w.add("name = ?", text);
    } else if (engine == Engine::PostgreSQL && trigramIndex && foldingCtype && text.toUcs4().size() >= 3) {
        // ILIKE narrows through the index (the planner takes it for ILIKE, not for the expression
        // alone); the expression decides. Only where the database's ctype folds Cyrillic, so that
        // ILIKE keeps every name the expression takes.
        QString like = text;
        like.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
        w.add("name ILIKE ?", "%" + like + "%");
        w.add("name ~ ?", eitherCasePattern(text, true));
    } else if (engine == Engine::PostgreSQL) {
        w.add("name ~ ?", eitherCasePattern(text, true));
    } else if (trigramIndex && text.toUcs4().size() >= 3) {
        QString phrase = text;
        phrase.replace("\"", "\"\"");
        w.add("rowid IN (SELECT rowid FROM sample_names_fts WHERE sample_names_fts MATCH ?)", "\"" + phrase + "\"");
        w.add("name GLOB ?", eitherCasePattern(text, false));
    } else {
        w.add("name GLOB ?", eitherCasePattern(text, false));
    }
    return w;
}

// `sampleLeads` false: "sample contains" is not to be read through evaluations_sample (SQLite's
// planner takes that index for any list of names, however many rows they have), so another
// condition's index, or the order's, leads.
Where whereOf(const EvaluationFilter& f, Engine engine, bool trigramIndex, bool foldingCtype, bool sampleLeads = true) {
    Where w;
    if (!f.element.empty()) w.add("element = ?", storedText(f.element));
    addDateRange(w, f.dateField, f.dateFrom, f.dateTo);
    if (!f.sampleName.empty()) {
        if (f.sampleNameContains) {
            // Matched among the sample names, then the rows of the names found.
            const Where names = namesOf(f, engine, trigramIndex, foldingCtype);
            const bool unled = !sampleLeads && engine == Engine::SQLite;
            w.conditions << QString(unled ? "+" : "") + "sample_name IN (SELECT name FROM sample_names" + names.sql() + ")";
            w.binds.insert(w.binds.end(), names.binds.begin(), names.binds.end());
        } else {
            w.add("sample_name = ?", storedText(f.sampleName));
        }
    }
    if (!f.method.empty()) w.add("method_number = ?", storedText(f.method));
    switch (f.verdict) {
    case VerdictFilter::Reliable:
        w.add("verdict = ?", QStringLiteral("надёжно"));
        break;
    case VerdictFilter::Check:
        w.add("verdict = ?", QStringLiteral("проверьте"));
        break;
    case VerdictFilter::None:
        w.add("verdict = ?", QString(""));
        break;
    case VerdictFilter::Any:
        break;
    }
    if (!f.workstation.empty()) w.add("workstation = ?", storedText(f.workstation));
    if (!f.protocolHash.empty()) w.add("protocol_sha256 = ?", storedText(f.protocolHash));
    if (!f.protocolPath.empty()) w.add("protocol_path = ?", storedText(f.protocolPath));
    return w;
}

const char* kRowColumns =
    "id, event_id, protocol_path, protocol_sha256, method_number, sample_name, sample_comment, sample_kind, "
    "measurement_date, measurement_time, measured_at, element, slot, signal_mode, cell_concentration, "
    "sample_concentration, pi, corrected_concentration, half_width95, r_squared, verdict, reasons, clipped, unit, "
    "operator, workstation, recorded_at, program_version, source";

} // namespace

std::optional<std::vector<EvaluationRow>> Archive::Impl::selectRows(const QString& sql,
                                                                   const std::vector<QVariant>& binds) {
    QSqlQuery query(db());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        setError("preparing a query", query.lastError());
        return std::nullopt;
    }
    for (const QVariant& v : binds) query.addBindValue(v);
    if (!exec(query, "reading evaluations")) return std::nullopt;
    std::vector<EvaluationRow> rows;
    while (query.next()) {
        std::vector<QVariant> values;
        values.reserve(29);
        for (int i = 0; i < 29; ++i) values.push_back(query.value(i));
        std::string why;
        auto row = evaluationFromValues(values, &why);
        if (!row) {
            lastError = "a damaged evaluation row: " + why;
            return std::nullopt;
        }
        rows.push_back(std::move(*row));
    }
    if (query.lastError().isValid()) {
        setError("reading evaluations", query.lastError());
        return std::nullopt;
    }
    return rows;
}

namespace {

// "Sample contains" taking more rows than this is read through another index than the names' own
// where the engine would not choose (SQLite): the rows of a few hundred names are read quickly, those
// of thousands are better met on the way of a date's, a method's or the order's index. With an
// element the names keep leading, through evaluations_element_sample.
constexpr std::int64_t kLeadingSampleRows = 20000;

// Whether the filter restricts nothing but the sample name.
bool onlySampleName(const EvaluationFilter& f) {
    return !f.sampleName.empty() && f.element.empty() && f.dateFrom.empty() && f.dateTo.empty() && f.method.empty() &&
           f.verdict == VerdictFilter::Any && f.workstation.empty() && f.protocolHash.empty() &&
           f.protocolPath.empty();
}

// Whether the filter has a condition whose index may lead instead of the sample names': dates, a
// method, a workstation, a protocol (an element or a verdict takes too many rows to).
bool otherLeadingCondition(const EvaluationFilter& f) {
    return !f.dateFrom.empty() || !f.dateTo.empty() || !f.method.empty() || !f.workstation.empty() ||
           !f.protocolHash.empty() || !f.protocolPath.empty();
}

// How many evaluations the filter's sample names have (sample_names keeps it per name).
std::optional<std::int64_t> sampleNameRows(Archive::Impl& d, const EvaluationFilter& f) {
    const Where names = namesOf(f, d.url.engine, d.trigramIndex, d.foldingCtype);
    QSqlQuery query(d.db());
    if (!query.prepare("SELECT COALESCE(SUM(evaluations), 0) FROM sample_names" + names.sql())) {
        d.setError("preparing a count of sample names", query.lastError());
        return std::nullopt;
    }
    for (const QVariant& v : names.binds) query.addBindValue(v);
    if (!d.exec(query, "counting the rows of sample names") || !query.next()) return std::nullopt;
    return query.value(0).toLongLong();
}

} // namespace

std::optional<RowKey> rowKey(const EvaluationRow& row, SortField sort) {
    switch (sort) {
    case SortField::RecordedAt: return RowKey{row.recordedAt, row.id};
    case SortField::MeasuredAt: return RowKey{row.measuredAt, row.id};
    case SortField::Element: return RowKey{row.element, row.id};
    case SortField::SampleName: return RowKey{row.sampleName, row.id};
    case SortField::Method: return RowKey{row.methodNumber, row.id};
    case SortField::Workstation: return RowKey{row.workstation, row.id};
    case SortField::Concentration: break;
    }
    return std::nullopt;
}

std::optional<std::vector<EvaluationRow>> Archive::query(const EvaluationFilter& filter) {
    if (filter.after && filter.sort == SortField::Concentration) {
        m_impl->lastError = "rows after a key are not read in the order of the concentration";
        return std::nullopt;
    }
    bool sampleLeads = true;
    if (filter.sampleNameContains && !filter.sampleName.empty() && m_impl->url.engine == Engine::SQLite) {
        const auto rows = sampleNameRows(*m_impl, filter);
        if (!rows) return std::nullopt;
        sampleLeads = *rows <= kLeadingSampleRows || !filter.element.empty();
    }
    Where w = whereOf(filter, m_impl->url.engine, m_impl->trigramIndex, m_impl->foldingCtype, sampleLeads);
    if (filter.after) {
        // The bound on the column alone lets the order's index start there on both engines; the row
        // value decides among the rows of equal value by id.
        const QString column = sortColumn(filter.sort);
        const QString value = storedText(filter.after->value);
        const QString op = filter.descending ? "<" : ">";
        w.add(column + " " + op + "= ?", value);
        w.conditions << "(" + column + ", id) " + op + " (?, ?)";
        w.binds.emplace_back(value);
        w.binds.emplace_back(QVariant::fromValue<qlonglong>(filter.after->id));
    }
    const QString order = QString(" ORDER BY ") + sortColumn(filter.sort) + (filter.descending ? " DESC" : " ASC") +
                          ", id" + (filter.descending ? " DESC" : " ASC");
    std::vector<QVariant> binds = w.binds;
    if (filter.limit > 0 && filter.offset > 0) {
        // A page past others: its ids are found first, from the order's index alone where it holds
        // the id and the filter's columns, and only its own rows are then read from the table.
        binds.push_back(QVariant::fromValue<qlonglong>(filter.limit));
        binds.push_back(QVariant::fromValue<qlonglong>(filter.offset));
        return m_impl->selectRows(QString("SELECT ") + kRowColumns + " FROM evaluations WHERE id IN (SELECT id FROM "
                                  "evaluations" + w.sql() + order + " LIMIT ? OFFSET ?)" + order,
                                  binds);
    }
    QString sql = QString("SELECT ") + kRowColumns + " FROM evaluations" + w.sql() + order;
    if (filter.limit > 0 || filter.offset > 0) {
        sql += " LIMIT ? OFFSET ?";
        binds.push_back(QVariant::fromValue<qlonglong>(filter.limit > 0 ? filter.limit : std::int64_t(-1)));
        binds.push_back(QVariant::fromValue<qlonglong>(std::max<std::int64_t>(0, filter.offset)));
        if (filter.limit <= 0 && m_impl->url.engine == Engine::PostgreSQL) {
            sql.replace(" LIMIT ? OFFSET ?", " OFFSET ?");
            binds.erase(binds.end() - 2);
        }
    }
    return m_impl->selectRows(sql, binds);
}

std::optional<std::int64_t> Archive::count(const EvaluationFilter& filter) {
    // The sample name alone: its names' counts.
    if (onlySampleName(filter)) return sampleNameRows(*m_impl, filter);
    bool sampleLeads = true;
    if (filter.sampleNameContains && !filter.sampleName.empty() && m_impl->url.engine == Engine::SQLite &&
        otherLeadingCondition(filter)) {
        const auto rows = sampleNameRows(*m_impl, filter);
        if (!rows) return std::nullopt;
        sampleLeads = *rows <= kLeadingSampleRows || !filter.element.empty();
    }
    const Where w = whereOf(filter, m_impl->url.engine, m_impl->trigramIndex, m_impl->foldingCtype, sampleLeads);
    QSqlQuery query(m_impl->db());
    if (!query.prepare("SELECT COUNT(*) FROM evaluations" + w.sql())) {
        m_impl->setError("preparing a count", query.lastError());
        return std::nullopt;
    }
    for (const QVariant& v : w.binds) query.addBindValue(v);
    if (!m_impl->exec(query, "counting evaluations") || !query.next()) return std::nullopt;
    return query.value(0).toLongLong();
}

std::optional<std::vector<std::string>> Archive::distinctValues(SortField field) {
    if (field == SortField::Concentration || field == SortField::RecordedAt || field == SortField::MeasuredAt) {
        m_impl->lastError = "no list of distinct values for that field";
        return std::nullopt;
    }
    const QString column = sortColumn(field);
    QSqlQuery query(m_impl->db());
    if (!query.exec("SELECT DISTINCT " + column + " FROM evaluations ORDER BY " + column)) {
        m_impl->setError("reading distinct values", query.lastError());
        return std::nullopt;
    }
    std::vector<std::string> values;
    while (query.next()) values.push_back(readText(query.value(0)));
    return values;
}

namespace {

// Binds one value as Qt's SQLite driver does (a null QString or QByteArray is NULL, text goes as
// UTF-16, other types as their text), so a row is stored as a QSqlQuery would store it. The value
// must outlive the statement's step.
int bindSqliteValue(sqlite3_stmt* st, int i, const QVariant& v) {
    if (v.isNull()) return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(v.constData());
        if (bytes->isNull()) return sqlite3_bind_null(st, i);
        return sqlite3_bind_blob(st, i, bytes->constData(), int(bytes->size()), SQLITE_STATIC);
    }
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(v.constData());
        if (text->isNull()) return sqlite3_bind_null(st, i);
        return sqlite3_bind_text16(st, i, text->utf16(), int(text->size() * sizeof(QChar)), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(st, i, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

// ---- reading a trend ----

// The columns a trend point shows, in this order.
const char* const kTrendColumns = "id, measured_at, recorded_at, sample_concentration, corrected_concentration, "
                                  "cell_concentration, half_width95, unit, verdict, clipped, protocol_sha256, "
                                  "protocol_path, sample_name, method_number, workstation";

// A value as Qt's SQLite driver gives it (an integer as qlonglong, a real as double, NULL as a null
// QString, text as QString, a blob as QByteArray), so the raw reading below judges a value exactly
// as a QSqlQuery would.
QVariant qtSqliteValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(st, i);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(st, i)));
    }
    default: {
        const void* text = sqlite3_column_text16(st, i);
        return QVariant(QString(static_cast<const QChar*>(text),
                                sqlite3_column_bytes16(st, i) / static_cast<int>(sizeof(QChar))));
    }
    }
}

// One row of a trend's columns, from a QSqlQuery.
struct QtTrendRow {
    const QSqlQuery& query;
    QVariant value(int i) const { return query.value(i); }
    std::string text(int i) const { return readText(query.value(i)); }
};

// One row of a trend's columns, from a statement of SQLite's own: text in plain UTF-8 is taken as it
// is, and every other value as Qt's driver would give it.
struct SqliteTrendRow {
    sqlite3_stmt* st;
    int offset = 0;
    QVariant value(int i) const { return qtSqliteValue(st, offset + i); }
    std::string text(int i) const {
        const int c = offset + i;
        if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
            const unsigned char* p = sqlite3_column_text(st, c);
            const int n = sqlite3_column_bytes(st, c);
            const std::string_view bytes(reinterpret_cast<const char*>(p), p == nullptr ? 0 : std::size_t(n));
            if (p != nullptr && readsAsStored(bytes)) return std::string(bytes);
        }
        return readText(qtSqliteValue(st, c));
    }
};

// A row of kTrendColumns as a point of the value asked for; false with `damaged` set when a value
// cannot be what its column holds. A row without the value asked for adds nothing.
template <class Row>
bool addTrendPoint(const Row& row, TrendValue asked, std::vector<TrendPoint>& points, std::string& damaged) {
    const auto number = [&](int i, const char* name) -> std::optional<double> {
        const QVariant x = row.value(i);
        if (x.isNull()) return std::nullopt;
        bool fine = false;
        const double d = x.toDouble(&fine);
        if (!fine && damaged.empty()) damaged = std::string(name) + " is not a number";
        return fine ? std::optional<double>(d) : std::nullopt;
    };
    bool fine = false;
    const qlonglong id = row.value(0).toLongLong(&fine);
    if (!fine) damaged = "the id is not a number";
    const std::optional<double> sample = number(3, "the sample concentration");
    const std::optional<double> corrected = number(4, "the corrected concentration");
    const std::optional<double> cell = number(5, "the cell concentration");
    const std::optional<double> halfWidth = number(6, "the half-width");
    const qlonglong clipped = row.value(9).toLongLong(&fine);
    if ((!fine || clipped < 0 || clipped > 1) && damaged.empty())
        damaged = "the clipped flag is not a whole number from 0 to 1";
    if (!damaged.empty()) return false;
    TrendPoint p;
    std::optional<double> value;
    // The cell holds a solution: its concentrations are always per volume.
    const char* const kCellUnit = " мг/Дм3";
    switch (asked) {
    case TrendValue::SampleConcentration:
        value = sample ? sample : std::optional<double>(cell.value_or(std::nan("")));
        p.unit = sample ? row.text(7) : kCellUnit;
        break;
    case TrendValue::CorrectedConcentration:
        value = corrected;
        p.halfWidth95 = halfWidth;
        p.unit = row.text(7);
        break;
    case TrendValue::CellConcentration:
        value = cell;
        p.unit = kCellUnit;
        break;
    }
    if (!value || !std::isfinite(*value)) return true;
    p.evaluationId = id;
    p.measuredAt = row.text(1);
    p.recordedAt = row.text(2);
    p.value = *value;
    p.verdict = row.text(8);
    p.clipped = clipped != 0;
    p.protocolHash = row.text(10);
    p.protocolPath = row.text(11);
    p.sampleName = row.text(12);
    p.methodNumber = row.text(13);
    p.workstation = row.text(14);
    points.push_back(std::move(p));
    return true;
}

// A value of an analysis' key as SQLite tells values apart in a PARTITION BY: NULL, a number (an
// integer and a real of the same value are one), text by its bytes, a blob by its bytes.
void appendKeyPart(std::string& key, sqlite3_stmt* st, int i) {
    const auto bytes = [&](char kind, const void* p, int n) {
        key += kind;
        const std::uint32_t size = static_cast<std::uint32_t>(n);
        key.append(reinterpret_cast<const char*>(&size), sizeof size);
        if (n > 0) key.append(static_cast<const char*>(p), std::size_t(n));
    };
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL: key += 'z'; return;
    case SQLITE_INTEGER: {
        const std::string n = std::to_string(sqlite3_column_int64(st, i));
        bytes('n', n.data(), int(n.size()));
        return;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, i);
        char text[40];
        int n = 0;
        if (d == std::trunc(d) && std::abs(d) < 9.0e18)
            n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(d));
        else
            n = std::snprintf(text, sizeof text, "%.17g", d);
        bytes('n', text, n);
        return;
    }
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(st, i);
        bytes('b', p, sqlite3_column_bytes(st, i));
        return;
    }
    default: {
        const unsigned char* p = sqlite3_column_text(st, i);
        bytes('t', p, sqlite3_column_bytes(st, i));
        return;
    }
    }
}

} // namespace

// A trend on SQLite through the engine's own interface: Qt's driver turns every value into a
// QVariant, which for thousands of rows costs more than finding them. With the latest recording of
// each analysis asked, the analyses are chosen here from the few columns that name them, read in
// recording order (recording time, then id, as the database orders them), and then only the rows
// chosen are read whole.
std::optional<std::vector<TrendPoint>> Archive::Impl::sqliteTrend(const TrendRequest& request, const QString& where,
                                                                  const std::vector<QVariant>& binds) {
    const auto failed = [&](const QString& what) {
        setError(what, QSqlError(QStringLiteral("Unable to execute statement"),
                                 QString::fromUtf8(sqlite3_errmsg(sqliteHandle)), QSqlError::StatementError,
                                 QString::number(sqlite3_extended_errcode(sqliteHandle))));
        return std::nullopt;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    const auto prepare = [&](const QString& sql) -> Statement {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(sqliteHandle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
        }
        return Statement(st, sqlite3_finalize);
    };
    // The binds must outlive the steps (text is bound without a copy).
    const auto bindAll = [&](sqlite3_stmt* st) {
        for (std::size_t i = 0; i < binds.size(); ++i)
            if (bindSqliteValue(st, int(i) + 1, binds[i]) != SQLITE_OK) return false;
        return true;
    };
    std::vector<TrendPoint> points;
    std::string damaged;
    const auto damagedRow = [&]() -> std::optional<std::vector<TrendPoint>> {
        lastError = "a damaged evaluation row: " + damaged;
        return std::nullopt;
    };
    if (!request.latestPerAnalysis) {
        const Statement all = prepare(QString("SELECT ") + kTrendColumns + " FROM evaluations" + where +
                                      " ORDER BY recorded_at, id");
        if (!all || !bindAll(all.get())) return failed("preparing a trend");
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(all.get())) == SQLITE_ROW)
            if (!addTrendPoint(SqliteTrendRow{all.get()}, request.value, points, damaged)) return damagedRow();
        if (rc != SQLITE_DONE) return failed("reading a trend");
        return points;
    }
    // Of each analysis (protocol path, measurement date and time, method, element slot) the row
    // recorded last; the analyses in the order of their first recording.
    const Statement keys = prepare("SELECT id, protocol_path, measurement_date || ' ' || measurement_time, "
                                   "method_number, slot FROM evaluations" + where + " ORDER BY recorded_at, id");
    const Statement row = prepare(QString("SELECT ") + kTrendColumns + " FROM evaluations WHERE id = ?");
    if (!keys || !row || !bindAll(keys.get())) return failed("preparing a trend");
    // Both statements read one state of the file: a recording committed between them changes
    // neither the choice nor the rows chosen.
    const bool ownTransaction = sqlite3_get_autocommit(sqliteHandle) != 0;
    if (ownTransaction && sqlite3_exec(sqliteHandle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed("reading a trend");
    const auto end = qScopeGuard([&] {
        sqlite3_reset(keys.get());
        sqlite3_reset(row.get());
        if (ownTransaction && sqlite3_exec(sqliteHandle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(sqliteHandle, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    std::unordered_map<std::string, std::size_t> analysisOf;
    std::vector<sqlite3_int64> latest;
    std::string key;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(keys.get())) == SQLITE_ROW) {
        key.clear();
        for (int c = 1; c <= 4; ++c) appendKeyPart(key, keys.get(), c);
        const sqlite3_int64 id = sqlite3_column_int64(keys.get(), 0);
        const auto [at, added] = analysisOf.try_emplace(key, latest.size());
        if (added) latest.push_back(id);
        else latest[at->second] = id;
    }
    if (rc != SQLITE_DONE) return failed("reading a trend");
    points.reserve(latest.size());
    for (const sqlite3_int64 id : latest) {
        sqlite3_reset(row.get());
        if (sqlite3_bind_int64(row.get(), 1, id) != SQLITE_OK) return failed("reading a trend");
        rc = sqlite3_step(row.get());
        if (rc != SQLITE_ROW) return failed("reading a trend");
        if (!addTrendPoint(SqliteTrendRow{row.get()}, request.value, points, damaged)) return damagedRow();
    }
    return points;
}

std::optional<std::vector<TrendPoint>> Archive::trend(const TrendRequest& request) {
    if (request.element.empty()) {
        m_impl->lastError = "a trend needs an element";
        return std::nullopt;
    }
    EvaluationFilter f;
    f.element = request.element;
    f.sampleName = request.sampleName;
    f.method = request.method;
    f.workstation = request.workstation;
    f.dateFrom = request.dateFrom;
    f.dateTo = request.dateTo;
    f.dateField = request.dateField;
    const Where w = whereOf(f, m_impl->url.engine, m_impl->trigramIndex, m_impl->foldingCtype);
    std::optional<std::vector<TrendPoint>> read;
    if (m_impl->url.engine == Engine::SQLite && m_impl->sqliteHandle != nullptr) {
        read = m_impl->sqliteTrend(request, w.sql(), w.binds);
    } else {
        read = m_impl->queryTrend(request, w.sql(), w.binds);
    }
    if (!read) return std::nullopt;
    std::vector<TrendPoint>& points = *read;
    const auto timeOf = [](const TrendPoint& p) -> const std::string& {
        return p.measuredAt.empty() ? p.recordedAt : p.measuredAt;
    };
    std::stable_sort(points.begin(), points.end(),
                     [&](const TrendPoint& a, const TrendPoint& b) { return timeOf(a) < timeOf(b); });
    return read;
}

// A trend through Qt's driver (PostgreSQL). Of each analysis (protocol path, measurement date and
// time, method, element slot) the database keeps the latest recording (recording time, then id),
// and gives the analyses in the order of their first recording. The choice reads only the columns
// that name an analysis, which the charts' indexes carry (an index-only scan), and joins the rows
// chosen.
std::optional<std::vector<TrendPoint>> Archive::Impl::queryTrend(const TrendRequest& request, const QString& where,
                                                                 const std::vector<QVariant>& binds) {
    const QString columns = kTrendColumns;
    QString chosenColumns = columns;
    chosenColumns.replace(", ", ", e.").prepend("e.");
    const QString window =
        " WINDOW analysis AS (PARTITION BY protocol_path, measurement_date || ' ' || measurement_time, "
        "method_number, slot ORDER BY recorded_at, id ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)";
    const QString sql =
        !request.latestPerAnalysis
            ? "SELECT " + columns + " FROM evaluations" + where + " ORDER BY recorded_at, id"
            : "SELECT " + chosenColumns + " FROM (SELECT id, LAST_VALUE(id) OVER analysis AS latest_id, "
                  "FIRST_VALUE(id) OVER analysis AS first_id, FIRST_VALUE(recorded_at) OVER analysis AS first_at "
                  "FROM evaluations" + where + window + ") AS analyses JOIN evaluations AS e ON e.id = analyses.id "
                  "WHERE analyses.id = analyses.latest_id ORDER BY analyses.first_at, analyses.first_id";
    QSqlQuery query(db());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        setError("preparing a trend", query.lastError());
        return std::nullopt;
    }
    for (const QVariant& v : binds) query.addBindValue(v);
    if (!exec(query, "reading a trend")) return std::nullopt;
    std::vector<TrendPoint> points;
    std::string damaged;
    while (query.next()) {
        if (!addTrendPoint(QtTrendRow{query}, request.value, points, damaged)) {
            lastError = "a damaged evaluation row: " + damaged;
            return std::nullopt;
        }
    }
    if (query.lastError().isValid()) {
        setError("reading a trend", query.lastError());
        return std::nullopt;
    }
    return points;
}

// ---- audit ----

namespace {
const char* kAuditColumns = "seq, event_id, kind, protocol_path, protocol_sha256, detail, operator, workstation, "
                            "recorded_at, program_version, previous_hash, hash, hash_version, content_sha256, "
                            "evaluation_count, signing_key, signature";

AuditEntry auditFromQuery(const QSqlQuery& query) {
    AuditEntry e;
    e.seq = query.value(0).toLongLong();
    e.eventId = readText(query.value(1));
    e.kind = readText(query.value(2));
    e.protocolPath = readText(query.value(3));
    e.protocolHash = readText(query.value(4));
    e.detail = readText(query.value(5));
    e.operatorName = readText(query.value(6));
    e.workstation = readText(query.value(7));
    e.recordedAt = readText(query.value(8));
    e.programVersion = readText(query.value(9));
    e.previousHash = readText(query.value(10));
    e.hash = readText(query.value(11));
    e.hashVersion = query.value(12).toInt();
    e.contentHash = readText(query.value(13));
    e.evaluationCount = query.value(14).toLongLong();
    e.signingKey = readText(query.value(15));
    e.signature = readText(query.value(16));
    return e;
}

// At most this many problems are spelled out; the rest are counted.
constexpr std::size_t kProblemsShown = 50;

} // namespace

std::optional<std::vector<AuditEntry>> Archive::audit(const AuditFilter& filter) {
    QStringList conditions;
    std::vector<QVariant> binds;
    if (!filter.protocolPath.empty()) {
        conditions << "protocol_path = ?";
        binds.emplace_back(storedText(filter.protocolPath));
    }
    for (const std::string& hash : filter.protocolHashes) {
        conditions << "protocol_sha256 = ?";
        binds.emplace_back(storedText(hash));
    }
    if (conditions.isEmpty()) return std::vector<AuditEntry>{};
    QSqlQuery query(m_impl->db());
    query.setForwardOnly(true);
    if (!query.prepare(QString("SELECT ") + kAuditColumns + " FROM audit_entries WHERE " + conditions.join(" OR ") +
                       " ORDER BY seq")) {
        m_impl->setError("preparing the audit query", query.lastError());
        return std::nullopt;
    }
    for (const QVariant& v : binds) query.addBindValue(v);
    if (!m_impl->exec(query, "reading the audit trail")) return std::nullopt;
    std::vector<AuditEntry> entries;
    while (query.next()) entries.push_back(auditFromQuery(query));
    return entries;
}

std::optional<std::vector<AuditEntry>> Archive::auditOfKind(std::string_view kind) {
    QSqlQuery query(m_impl->db());
    query.setForwardOnly(true);
    // The kinds are the program's own words (letters and hyphens): such a kind is written into the
    // statement, so that either engine's planner takes the partial index of the sample results (a
    // bound value never matches an index's condition).
    const bool word = !kind.empty() && std::all_of(kind.begin(), kind.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || c == '-';
    });
    const QString condition = word ? "kind = '" + QString::fromLatin1(kind.data(), qsizetype(kind.size())) + "'"
                                   : QString("kind = ?");
    if (!query.prepare(QString("SELECT ") + kAuditColumns + " FROM audit_entries WHERE " + condition + " ORDER BY seq")) {
        m_impl->setError("preparing the audit query", query.lastError());
        return std::nullopt;
    }
    if (!word) query.addBindValue(storedText(kind));
    if (!m_impl->exec(query, "reading the audit trail")) return std::nullopt;
    std::vector<AuditEntry> entries;
    while (query.next()) entries.push_back(auditFromQuery(query));
    return entries;
}

namespace {

// What verify gathers: every problem, in the order found, the first entry named.
struct Findings {
    VerifyResult& result;
    std::size_t count = 0;
    void add(std::int64_t seq, std::string text) {
        if (seq > 0 && (result.brokenSeq == 0 || seq < result.brokenSeq)) result.brokenSeq = seq;
        if (++count <= kProblemsShown) result.problems.push_back(std::move(text));
    }
};

std::string entryName(const AuditEntry& e) {
    return "audit entry " + std::to_string(e.seq) + " (" + e.kind + ", " + e.protocolPath + ")";
}

} // namespace

VerifyResult Archive::verify(const std::filesystem::path& receiptsFile) {
    Impl& d = *m_impl;
    VerifyResult result;
    Findings found{result};
    const auto failed = [&](const QString& what, const QSqlQuery& query) {
        d.setError(what, query.lastError());
        result.ok = false;
        result.message = d.lastError;
        return result;
    };

    // The registered keys.
    std::map<std::string, std::string> keys; // public key → registered at
    {
        QSqlQuery query(d.db());
        if (!query.exec("SELECT public_key, registered_at FROM signing_keys"))
            return failed("reading the signing keys", query);
        while (query.next()) keys[readText(query.value(0))] = readText(query.value(1));
        if (query.lastError().isValid()) return failed("reading the signing keys", query);
    }

    // Each recording's row and the digest of its evaluation rows, recomputed from what is stored.
    struct Stored {
        std::vector<QVariant> row;
        std::int64_t evaluations = 0;
        std::string digest;
        bool hasEntry = false;
    };
    std::map<std::string, Stored> recordings;
    {
        QSqlQuery query(d.db());
        query.setForwardOnly(true);
        if (!query.exec("SELECT event_id, kind, protocol_path, protocol_sha256, operator, workstation, recorded_at, "
                        "program_version, source FROM recordings"))
            return failed("reading the recordings", query);
        while (query.next()) {
            Stored st;
            for (int i = 0; i < 9; ++i) st.row.push_back(query.value(i));
            st.digest = EvaluationDigest().result();
            recordings.emplace(readText(query.value(0)), std::move(st));
        }
        // A read cut short (a statement stopped, a connection lost) is an error, not the end of the rows.
        if (query.lastError().isValid()) return failed("reading the recordings", query);
    }
    {
        QSqlQuery query(d.db());
        query.setForwardOnly(true);
        if (!query.exec(QString("SELECT ") + kRowColumns + " FROM evaluations ORDER BY event_id, slot"))
            return failed("reading the evaluations", query);
        std::string current;
        std::optional<EvaluationDigest> digest;
        const auto close = [&]() {
            if (!digest) return;
            const auto it = recordings.find(current);
            if (it == recordings.end()) {
                found.add(0, std::to_string(digest->count()) + " evaluation row(s) of the recording " + current +
                                 " that is not in the archive: rows added behind the program's back");
            } else {
                it->second.evaluations = digest->count();
                it->second.digest = digest->result();
            }
            digest.reset();
        };
        while (query.next()) {
            const std::string eventId = readText(query.value(1));
            if (!digest || eventId != current) {
                close();
                current = eventId;
                digest.emplace();
            }
            std::vector<QVariant> values;
            values.reserve(28);
            for (int i = 1; i < 29; ++i) values.push_back(query.value(i));
            digest->add(values);
        }
        if (query.lastError().isValid()) return failed("reading the evaluations", query);
        close();
    }

    // The chain, entry by entry.
    {
        QSqlQuery query(d.db());
        query.setForwardOnly(true);
        if (!query.exec(QString("SELECT ") + kAuditColumns + " FROM audit_entries ORDER BY seq"))
            return failed("reading the audit trail", query);
        std::int64_t expectedSeq = 1;
        std::string previousHash = s(kZeroHash);
        bool sawSigned = false;
        while (query.next()) {
            const AuditEntry e = auditFromQuery(query);
            ++result.entries;
            result.headSeq = e.seq;
            result.headHash = e.hash;
            if (e.seq != expectedSeq) {
                found.add(std::min(e.seq, expectedSeq),
                          e.seq > expectedSeq
                              ? "audit entry " + std::to_string(expectedSeq) +
                                    (e.seq == expectedSeq + 1 ? " is missing"
                                                              : " to " + std::to_string(e.seq - 1) + " are missing") +
                                    " (the chain goes on at entry " + std::to_string(e.seq) + ")"
                              : "audit entry " + std::to_string(e.seq) + " is out of order");
            } else if (e.previousHash != previousHash) {
                found.add(e.seq, "audit entry " + std::to_string(e.seq) +
                                     " does not follow the entry before it (its link to the previous hash is broken)");
            }
            expectedSeq = e.seq + 1;
            previousHash = e.hash;
            if (e.hashVersion != 1 && e.hashVersion != 2) {
                found.add(e.seq, entryName(e) + " has an unknown form " + std::to_string(e.hashVersion));
                continue;
            }
            if (auditEntryHash(e) != e.hash) {
                found.add(e.seq, entryName(e) + " was altered: its contents do not give its hash");
                continue;
            }
            if (e.hashVersion == 1) {
                // Entries from before signing may only come before the first signed entry: once the
                // schema signs, no program writes the first form, so one after it was written by hand.
                if (sawSigned)
                    found.add(e.seq, entryName(e) + " is unsigned though it was made after signing began");
            } else {
                sawSigned = true;
                ++result.signedEntries;
                if (!keys.contains(e.signingKey))
                    found.add(e.seq, entryName(e) + " is signed by a key the archive does not know (" +
                                         e.signingKey.substr(0, 16) + "…)");
                else if (!signatureHolds(e.signingKey, auditSignedText(e), e.signature))
                    found.add(e.seq, entryName(e) + " does not carry a valid signature of its workstation: it "
                                                    "was written without the workstation's key");
            }
            // Its recording's rows.
            const auto it = recordings.find(e.eventId);
            if (it == recordings.end()) {
                found.add(e.seq, entryName(e) + " has no recording: its recording row was deleted");
                continue;
            }
            Stored& st = it->second;
            st.hasEntry = true;
            if (e.hashVersion == 1 || e.kind == kAuditResultsChanged) continue;
            if (st.evaluations < e.evaluationCount)
                found.add(e.seq, entryName(e) + ": " + std::to_string(e.evaluationCount - st.evaluations) +
                                     " of its " + std::to_string(e.evaluationCount) + " evaluation rows were deleted");
            else if (st.evaluations > e.evaluationCount)
                found.add(e.seq, entryName(e) + ": " + std::to_string(st.evaluations - e.evaluationCount) +
                                     " evaluation row(s) were added to the " + std::to_string(e.evaluationCount) +
                                     " it recorded");
            else if (recordingContentHash(st.row, st.evaluations, st.digest) != e.contentHash)
                found.add(e.seq, entryName(e) + ": its recording or evaluation rows were changed (a value, "
                                                "verdict, operator or other field differs from what was recorded)");
        }
        if (query.lastError().isValid()) return failed("reading the audit trail", query);
    }
    for (const auto& [eventId, st] : recordings)
        if (!st.hasEntry)
            found.add(0, "the recording " + eventId + " (" + readText(st.row[2]) +
                             ") has no audit entry: it was added behind the program's back or its entry deleted");

    // Every stored image against its hash, and every recording's image present.
    std::set<std::string> images;
    {
        QSqlQuery query(d.db());
        query.setForwardOnly(true);
        if (!query.exec("SELECT sha256, size, data FROM protocol_images")) return failed("reading the protocol images", query);
        while (query.next()) {
            const std::string hash = readText(query.value(0));
            images.insert(hash);
            std::string why;
            const auto bytes = unpackProtocolImage(query.value(2).toByteArray(), query.value(1).toLongLong(), &why);
            if (!bytes)
                found.add(0, "the stored protocol image " + hash + " cannot be read back: " + why);
            else if (sha256Hex(*bytes) != hash)
                found.add(0, "the stored protocol image " + hash + " was replaced: its bytes do not give its hash");
        }
        if (query.lastError().isValid()) return failed("reading the protocol images", query);
    }
    for (const auto& [eventId, st] : recordings) {
        const std::string hash = readText(st.row[3]);
        if (!hash.empty() && !images.contains(hash))
            found.add(0, "the protocol image " + hash + " of the recording " + eventId + " was deleted");
    }

    // This workstation's receipts of this archive: what it appended must still be there, unchanged.
    {
        const Receipts receipts(receiptsFile.empty() ? d.configDir / "archive-receipts.tsv" : receiptsFile);
        std::string why;
        const auto all = receipts.read(&why);
        if (!all) {
            found.add(0, "this workstation's receipts cannot be read: " + why);
        } else {
            std::string firstHash;
            {
                QSqlQuery query(d.db());
                if (!query.exec("SELECT hash FROM audit_entries WHERE seq = 1")) return failed("reading the first entry", query);
                if (query.next()) firstHash = readText(query.value(0));
            }
            // A receipt that names its archive's identity is this archive's exactly when the identity
            // is this one's; an older one is matched by the first entry's hash or the URL.
            std::map<std::int64_t, std::string> wanted;
            std::map<std::string, std::int64_t> replaced; // another identity recorded at this URL: how many
            for (const Receipt& r : *all) {
                if (!r.archiveId.empty()) {
                    if (r.archiveId == d.identity)
                        wanted[r.seq] = r.hash;
                    else if (r.archiveUrl == d.url.text())
                        ++replaced[r.archiveId];
                } else if ((!firstHash.empty() && r.firstHash == firstHash) || r.archiveUrl == d.url.text()) {
                    wanted[r.seq] = r.hash;
                }
            }
            for (const auto& [other, entries] : replaced)
                found.add(0, d.url.text() + " is another archive (" + d.identity + ") than the one this workstation "
                             "recorded " + std::to_string(entries) + " entries into there (" + other +
                             "): the archive was replaced or the URL now names another database");
            std::map<std::int64_t, std::string> stored;
            if (!wanted.empty()) {
                QSqlQuery query(d.db());
                query.setForwardOnly(true);
                if (!query.exec("SELECT seq, hash FROM audit_entries")) return failed("reading the audit trail", query);
                while (query.next()) stored[query.value(0).toLongLong()] = readText(query.value(1));
                if (query.lastError().isValid()) return failed("reading the audit trail", query);
            }
            std::int64_t beyondHead = 0, firstBeyond = 0;
            for (const auto& [seq, hash] : wanted) {
                ++result.receiptsChecked;
                const auto it = stored.find(seq);
                if (it == stored.end() && seq > result.headSeq) {
                    if (++beyondHead == 1) firstBeyond = seq;
                } else if (it == stored.end()) {
                    found.add(seq, "audit entry " + std::to_string(seq) + ", which this workstation recorded, is missing");
                } else if (it->second != hash) {
                    found.add(seq, "audit entry " + std::to_string(seq) + " is not the one this workstation recorded (" +
                                       hash.substr(0, 12) + "…): the chain was rebuilt or replaced from there");
                }
            }
            if (beyondHead > 0)
                found.add(firstBeyond, "the archive ends at entry " + std::to_string(result.headSeq) +
                                           " but this workstation recorded entries up to " +
                                           std::to_string(wanted.rbegin()->first) + " (" + std::to_string(beyondHead) +
                                           " missing from entry " + std::to_string(firstBeyond) +
                                           "): the newest entries were deleted or an older copy of the archive "
                                           "was put in its place");
        }
    }

    result.ok = found.count == 0;
    if (result.ok) {
        result.message = "the audit trail holds " + std::to_string(result.entries) +
                         " entries, chained without a break; every signature, recording, evaluation and protocol "
                         "image checked";
    } else {
        result.message = result.problems.front();
        if (found.count > 1) result.message += " (and " + std::to_string(found.count - 1) + " more)";
        if (found.count > kProblemsShown)
            result.problems.push_back("… and " + std::to_string(found.count - kProblemsShown) + " more");
    }
    return result;
}

VerifyResult Archive::verifyAnchor(std::int64_t seq, std::string_view prefix) {
    VerifyResult result;
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    if (seq < 1 || prefix.size() < 6 || prefix.size() > 64 || !std::all_of(prefix.begin(), prefix.end(), isHex)) {
        result.message = "an anchor is an entry number and at least 6 hex digits of its hash";
        return result;
    }
    QSqlQuery query(m_impl->db());
    query.prepare("SELECT hash FROM audit_entries WHERE seq = ?");
    query.addBindValue(QVariant::fromValue<qlonglong>(seq));
    if (!m_impl->exec(query, "reading the audit trail")) {
        result.message = m_impl->lastError;
        return result;
    }
    result.brokenSeq = seq;
    if (!query.next()) {
        result.message = "audit entry " + std::to_string(seq) + " is not in the archive";
        return result;
    }
    const std::string hash = readText(query.value(0));
    const QString wanted = QString::fromLatin1(prefix.data(), static_cast<qsizetype>(prefix.size())).toLower();
    result.headSeq = seq;
    result.headHash = hash;
    if (!q(hash).startsWith(wanted)) {
        result.message = "audit entry " + std::to_string(seq) + " has the hash " + hash + ", not " + s(wanted) +
                         "…: the archive does not hold what was written down";
        return result;
    }
    result.ok = true;
    result.brokenSeq = 0;
    result.entries = 1;
    result.message = "audit entry " + std::to_string(seq) + " has the hash written down (" + hash + ")";
    return result;
}

std::optional<AuditEntry> Archive::entryOfRecording(std::string_view eventId) {
    m_impl->lastError.clear();
    QSqlQuery query(m_impl->db());
    query.prepare(QString("SELECT ") + kAuditColumns + " FROM audit_entries WHERE event_id = ? AND kind <> ? ORDER BY seq");
    query.addBindValue(storedText(eventId));
    query.addBindValue(QString::fromLatin1(kAuditResultsChanged));
    if (!m_impl->exec(query, "reading the audit trail") || !query.next()) return std::nullopt;
    return auditFromQuery(query);
}

std::optional<AuditEntry> Archive::latestResultsEntry(std::string_view protocolHash) {
    m_impl->lastError.clear();
    QSqlQuery query(m_impl->db());
    query.prepare(QString("SELECT ") + kAuditColumns +
                  " FROM audit_entries WHERE protocol_sha256 = ? AND kind IN (?, ?) ORDER BY seq DESC LIMIT 1");
    query.addBindValue(storedText(protocolHash));
    query.addBindValue(QString::fromLatin1(kAuditResultsStored));
    query.addBindValue(QString::fromLatin1(kAuditProtocolIndexed));
    if (!m_impl->exec(query, "reading the audit trail") || !query.next()) return std::nullopt;
    return auditFromQuery(query);
}

std::string protocolAnchor(std::string_view url, const std::filesystem::path& protocolFile) {
    const auto bytes = protocol::readProtocolBytes(protocolFile);
    if (!bytes) return {};
    auto archive = Archive::open(url, nullptr, OpenMode::ExistingOnly);
    if (!archive) return {};
    const auto entry =
        archive->latestResultsEntry(sha256Hex(std::vector<std::uint8_t>(bytes.bytes->begin(), bytes.bytes->end())));
    return entry ? anchorText(entry->seq, entry->hash) : std::string();
}

std::optional<std::vector<SigningKeyRow>> Archive::signingKeys() {
    QSqlQuery query(m_impl->db());
    if (!query.exec("SELECT public_key, workstation, operator, registered_at FROM signing_keys ORDER BY registered_at")) {
        m_impl->setError("reading the signing keys", query.lastError());
        return std::nullopt;
    }
    std::vector<SigningKeyRow> rows;
    while (query.next())
        rows.push_back({readText(query.value(0)), readText(query.value(1)), readText(query.value(2)),
                        readText(query.value(3))});
    return rows;
}

void Archive::interrupt() {
    Impl& d = *m_impl;
    const std::lock_guard lock(d.interruptLock);
    if (d.sqliteHandle) sqlite3_interrupt(d.sqliteHandle);
    if (d.pgCancel) {
        char why[256] = {};
        PQcancel(d.pgCancel, why, sizeof why);
    }
}

bool Archive::alive() {
    QSqlQuery query(m_impl->db());
    if (query.exec("SELECT 1") && query.next()) return true;
    m_impl->setError("the connection to the archive", query.lastError());
    return false;
}

// ---- protocol images ----

std::optional<std::vector<std::uint8_t>> Archive::protocolBytes(std::string_view hash) {
    QSqlQuery query(m_impl->db());
    query.prepare("SELECT size, data FROM protocol_images WHERE sha256 = ?");
    query.addBindValue(q(hash));
    if (!m_impl->exec(query, "reading a protocol image")) return std::nullopt;
    if (!query.next()) {
        m_impl->lastError = "no protocol with the hash " + std::string(hash) + " is stored";
        return std::nullopt;
    }
    const qint64 size = query.value(0).toLongLong();
    auto bytes = unpackProtocolImage(query.value(1).toByteArray(), size, &m_impl->lastError);
    if (!bytes) return std::nullopt;
    if (sha256Hex(*bytes) != hash) {
        m_impl->lastError = "the stored protocol " + std::string(hash) + " does not give its hash: it was altered";
        return std::nullopt;
    }
    return bytes;
}

std::optional<bool> Archive::hasProtocol(std::string_view hash) {
    QSqlQuery query(m_impl->db());
    query.prepare("SELECT 1 FROM protocol_images WHERE sha256 = ?");
    query.addBindValue(q(hash));
    if (!m_impl->exec(query, "looking up a protocol image")) return std::nullopt;
    return query.next();
}

// ---- recording ----

bool Archive::Impl::ensureKey() {
    if (!key) {
        std::string why;
        key = SigningKey::loadOrCreate(configDir, &why);
        if (!key) {
            lastError = "this workstation's signing key: " + why;
            return false;
        }
    }
    return true;
}

void Archive::Impl::sealAudit(AuditEntry& e, std::int64_t& lastSeq, std::string& lastHash) {
    e.seq = lastSeq + 1;
    e.previousHash = lastHash;
    e.hashVersion = 2;
    e.signingKey = key->publicKeyHex();
    e.hash = auditEntryHash(e);
    e.signature = key->signHex(auditSignedText(e));
    lastSeq = e.seq;
    lastHash = e.hash;
}

bool Archive::Impl::insertRows(const QString& head, const std::vector<std::vector<QVariant>>& rows,
                               std::size_t rowsPerStatement, const QString& tail, const QString& what) {
    if (rows.empty()) return true;
    const std::size_t columns = rows.front().size();
    QString group = "(";
    for (std::size_t c = 0; c < columns; ++c) group += c == 0 ? "?" : ",?";
    group += ")";
    if (url.engine == Engine::SQLite && sqliteHandle) {
        // In the same process: many rows a statement, as on PostgreSQL (each statement that fires
        // the sample-name trigger opens and closes a statement journal and the name index's
        // savepoint), its values bound straight to SQLite as Qt's driver binds them (Qt's binding
        // of many values into one statement costs time growing with their square, and QSqlQuery's
        // own bookkeeping of each bound value was a tenth of `db index`'s time).
        return insertSqliteRows(head, group, tail, rows, rowsPerStatement, what);
    }
    if (url.engine == Engine::SQLite) {
        QSqlQuery ins(db());
        if (!ins.prepare(head + group + tail)) return setError(what, ins.lastError());
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < columns; ++c) ins.bindValue(static_cast<int>(c), row[c]);
            if (!exec(ins, what)) return false;
        }
        return true;
    }
    // A round trip to the server for each statement: many rows in each, well below the 65,535
    // values one statement may carry.
    rowsPerStatement = std::max<std::size_t>(1, std::min(rowsPerStatement, 30000 / columns));
    for (std::size_t start = 0; start < rows.size(); start += rowsPerStatement) {
        const std::size_t n = std::min(rowsPerStatement, rows.size() - start);
        QString sql = head;
        for (std::size_t i = 0; i < n; ++i) sql += (i == 0 ? "" : ",") + group;
        sql += tail;
        QSqlQuery ins(db());
        if (!ins.prepare(sql)) return setError(what, ins.lastError());
        for (std::size_t i = start; i < start + n; ++i)
            for (const QVariant& v : rows[i]) ins.addBindValue(v);
        if (!exec(ins, what)) return false;
    }
    return true;
}


bool Archive::Impl::insertSqliteRows(const QString& head, const QString& group, const QString& tail,
                                     const std::vector<std::vector<QVariant>>& rows, std::size_t rowsPerStatement,
                                     const QString& what) {
    // An error as Qt's driver reports it: the engine's message and its extended code.
    const auto failed = [&](int code) {
        return setError(what, QSqlError(QStringLiteral("Unable to execute statement"),
                                        QString::fromUtf8(sqlite3_errmsg(sqliteHandle)),
                                        QSqlError::StatementError, QString::number(code)));
    };
    using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    const auto prepare = [&](std::size_t n) -> Statement {
        QString sql = head;
        for (std::size_t i = 0; i < n; ++i) sql += (i == 0 ? "" : ",") + group;
        sql += tail;
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(sqliteHandle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            failed(sqlite3_extended_errcode(sqliteHandle));
            return Statement(nullptr, sqlite3_finalize);
        }
        return Statement(st, sqlite3_finalize);
    };
    const std::size_t columns = rows.front().size();
    const auto variables = std::size_t(std::max(1, sqlite3_limit(sqliteHandle, SQLITE_LIMIT_VARIABLE_NUMBER, -1)));
    rowsPerStatement = std::clamp<std::size_t>(rowsPerStatement, 1, std::max<std::size_t>(1, variables / columns));
    Statement full(nullptr, sqlite3_finalize);
    for (std::size_t start = 0; start < rows.size(); start += rowsPerStatement) {
        const std::size_t n = std::min(rowsPerStatement, rows.size() - start);
        Statement rest(nullptr, sqlite3_finalize);
        if (n == rowsPerStatement && !full) full = prepare(n);
        sqlite3_stmt* const st = n == rowsPerStatement ? full.get() : (rest = prepare(n)).get();
        if (!st) return false;
        for (std::size_t r = start; r < start + n; ++r)
            for (std::size_t c = 0; c < std::min(columns, rows[r].size()); ++c)
                if (bindSqliteValue(st, int((r - start) * columns + c) + 1, rows[r][c]) != SQLITE_OK)
                    return failed(sqlite3_extended_errcode(sqliteHandle));
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            failed(sqlite3_extended_errcode(sqliteHandle));
            sqlite3_reset(st);
            return false;
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    return true;
}

std::optional<std::unordered_set<std::string>> Archive::protocolHashes() {
    QSqlQuery query(m_impl->db());
    query.setForwardOnly(true);
    if (!query.exec("SELECT sha256 FROM protocol_images")) {
        m_impl->setError("reading the protocol images' hashes", query.lastError());
        return std::nullopt;
    }
    std::unordered_set<std::string> hashes;
    while (query.next()) hashes.insert(s(query.value(0).toString()));
    if (query.lastError().isValid()) {
        m_impl->setError("reading the protocol images' hashes", query.lastError());
        return std::nullopt;
    }
    return hashes;
}

RecordOutcome Archive::record(const Recording& r) {
    std::vector<PreparedRecording> one;
    one.push_back(prepareRecording(r));
    std::vector<RecordOutcome> outcomes;
    const RecordOutcome outcome = recordBatch(one, &outcomes);
    return outcome == RecordOutcome::Stored ? outcomes.front() : outcome;
}

namespace {

// The analysis an evaluation row belongs to, as the rows hold it: the file, its measurement date
// and time, the element's slot.
using AnalysisKey = std::tuple<QString, QString, QString, int>;
struct StoredConcentrations {
    QVariant cell;
    QVariant sample;
};

// Lists of at most this many values bound into one IN (…).
constexpr std::size_t kInListSize = 500;

QString placeholders(std::size_t n) {
    QString text;
    for (std::size_t i = 0; i < n; ++i) text += i == 0 ? "?" : ",?";
    return text;
}

} // namespace

RecordOutcome Archive::recordBatch(const std::vector<PreparedRecording>& batch, std::vector<RecordOutcome>* outcomes) {
    Impl& d = *m_impl;
    d.warning.clear();
    if (outcomes) outcomes->assign(batch.size(), RecordOutcome::AlreadyThere);
    if (batch.empty()) return RecordOutcome::Stored;
    if (!d.ensureKey()) return RecordOutcome::Failed;

    d.lastSqlError = QSqlError();
    Transaction tx(d);
    // A failure the database gave for what a recording holds would come back on every try.
    const auto failed = [&]() {
        return refusedForContent(d.url.engine, d.lastSqlError) ? RecordOutcome::Refused : RecordOutcome::Failed;
    };
    if (!tx.begin(kChainLock)) return failed();

    // The recordings the archive holds already (a spool sent again) and those that come twice.
    std::vector<std::size_t> fresh;
    {
        std::set<QString> seen;
        for (std::size_t start = 0; start < batch.size(); start += kInListSize) {
            const std::size_t n = std::min(kInListSize, batch.size() - start);
            QSqlQuery query(d.db());
            query.setForwardOnly(true);
            if (!query.prepare("SELECT event_id FROM recordings WHERE event_id IN (" + placeholders(n) + ")"))
                return d.setError("looking up the recordings", query.lastError()), failed();
            for (std::size_t i = start; i < start + n; ++i) query.addBindValue(storedText(batch[i].recording.eventId));
            if (!d.exec(query, "looking up the recordings")) return failed();
            while (query.next()) seen.insert(query.value(0).toString());
        }
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (seen.insert(storedText(batch[i].recording.eventId)).second) fresh.push_back(i);
    }
    if (fresh.empty()) return RecordOutcome::Stored; // nothing to add; rolled back by the guard

    if (!d.keyRegistered) {
        const Recording& first = batch[fresh.front()].recording;
        QSqlQuery known(d.db());
        known.prepare("SELECT 1 FROM signing_keys WHERE public_key = ?");
        known.addBindValue(q(d.key->publicKeyHex()));
        if (!d.exec(known, "looking up this workstation's key")) return failed();
        if (!known.next()) {
            QSqlQuery reg(d.db());
            reg.prepare("INSERT INTO signing_keys (public_key, workstation, operator, registered_at) VALUES (?,?,?,?)");
            reg.addBindValue(q(d.key->publicKeyHex()));
            reg.addBindValue(storedText(first.workstation));
            reg.addBindValue(storedText(first.operatorName));
            reg.addBindValue(storedText(first.recordedAt));
            if (!d.exec(reg, "registering this workstation's key")) return failed();
        }
    }

    // Each image once, under the path it first came with.
    {
        std::vector<std::vector<QVariant>> images;
        std::set<std::string> hashes;
        for (const std::size_t i : fresh) {
            const PreparedRecording& p = batch[i];
            if (p.hash.empty() || !hashes.insert(p.hash).second) continue;
            images.push_back({q(p.hash), QVariant::fromValue<qlonglong>(p.imageSize), p.image,
                              storedText(p.recording.protocolPath), storedText(p.recording.recordedAt)});
        }
        if (!d.insertRows("INSERT INTO protocol_images (sha256, size, data, first_path, stored_at) VALUES ", images,
                          64, " ON CONFLICT (sha256) DO NOTHING", "storing the protocol image"))
            return failed();
    }
    std::vector<std::vector<QVariant>> recordingRows;
    for (const std::size_t i : fresh) recordingRows.push_back(recordingValues(batch[i].recording, batch[i].hash));
    if (!d.insertRows("INSERT INTO recordings (event_id, kind, protocol_path, protocol_sha256, operator, workstation, "
                      "recorded_at, program_version, source) VALUES ",
                      recordingRows, 500, "", "storing the recording"))
        return failed();

    // The latest results of each analysis these recordings hold, for their "changed" entries: what
    // the archive held before, then each recording's own in the batch's order.
    std::map<AnalysisKey, StoredConcentrations> latest;
    {
        std::vector<QString> paths;
        std::set<QString> distinct;
        for (const std::size_t i : fresh) {
            const Recording& r = batch[i].recording;
            if (r.kind == protocol::ArchiveEventKind::ResultsStored && !r.results.empty() &&
                distinct.insert(storedText(r.protocolPath)).second)
                paths.push_back(storedText(r.protocolPath));
        }
        for (std::size_t start = 0; start < paths.size(); start += kInListSize) {
            const std::size_t n = std::min(kInListSize, paths.size() - start);
            QSqlQuery prev(d.db());
            prev.setForwardOnly(true);
            if (!prev.prepare("SELECT protocol_path, measurement_date, measurement_time, slot, cell_concentration, "
                              "sample_concentration FROM evaluations WHERE protocol_path IN (" +
                              placeholders(n) + ") ORDER BY id"))
                return d.setError("reading the previous result", prev.lastError()), failed();
            for (std::size_t k = start; k < start + n; ++k) prev.addBindValue(paths[k]);
            if (!d.exec(prev, "reading the previous result")) return failed();
            while (prev.next())
                latest[{prev.value(0).toString(), prev.value(1).toString(), prev.value(2).toString(),
                        prev.value(3).toInt()}] = {prev.value(4), prev.value(5)};
            if (prev.lastError().isValid()) return d.setError("reading the previous result", prev.lastError()), failed();
        }
    }

    std::int64_t lastSeq = 0;
    std::string lastHash = s(kZeroHash);
    {
        QSqlQuery last(d.db());
        if (!last.exec("SELECT seq, hash FROM audit_entries ORDER BY seq DESC LIMIT 1")) {
            d.setError("reading the end of the audit trail", last.lastError());
            return failed();
        }
        if (last.next()) {
            lastSeq = last.value(0).toLongLong();
            lastHash = readText(last.value(1));
        }
    }
    if (d.firstHash.empty() && lastSeq > 0) {
        QSqlQuery first(d.db());
        if (!first.exec("SELECT hash FROM audit_entries WHERE seq = 1")) {
            d.setError("reading the first audit entry", first.lastError());
            return failed();
        }
        if (first.next()) d.firstHash = readText(first.value(0));
    }

    std::vector<std::vector<QVariant>> evaluationRows;
    std::vector<std::vector<QVariant>> auditRows;
    std::vector<Receipt> receipts;
    const auto seal = [&](AuditEntry& e) {
        d.sealAudit(e, lastSeq, lastHash);
        std::vector<QVariant> row;
        row.reserve(17);
        row.push_back(QVariant::fromValue<qlonglong>(e.seq));
        for (const std::string* f : {&e.eventId, &e.kind, &e.protocolPath, &e.protocolHash, &e.detail, &e.operatorName,
                                     &e.workstation, &e.recordedAt, &e.programVersion, &e.previousHash, &e.hash})
            row.push_back(storedText(*f));
        row.push_back(e.hashVersion);
        row.push_back(storedText(e.contentHash));
        row.push_back(QVariant::fromValue<qlonglong>(e.evaluationCount));
        row.push_back(storedText(e.signingKey));
        row.push_back(storedText(e.signature));
        auditRows.push_back(std::move(row));
        receipts.push_back({d.url.text(), "", e.seq, e.hash, d.identity});
    };
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        const PreparedRecording& p = batch[fresh[k]];
        const Recording& r = p.recording;

        std::map<int, std::vector<QVariant>> bySlot; // the digest takes the rows in slot order, as verify reads them
        std::vector<std::pair<AnalysisKey, StoredConcentrations>> own;
        std::vector<std::string> changes;
        for (const protocol::StoredElementResult& e : r.results) {
            std::vector<QVariant> values = evaluationValues(r, e, p.hash, p.facts);
            if (r.kind == protocol::ArchiveEventKind::ResultsStored) {
                AnalysisKey key{values[1].toString(), values[7].toString(), values[8].toString(), e.slot};
                if (const auto it = latest.find(key); it != latest.end()) {
                    const QVariant& oldCell = it->second.cell;
                    const QVariant& oldSample = it->second.sample;
                    const auto differs = [](const QVariant& old, std::optional<double> now) {
                        if (old.isNull() != !now.has_value()) return true;
                        return now && old.toDouble() != *now;
                    };
                    if (differs(oldCell, e.cellConcentration) || differs(oldSample, e.sampleConcentration))
                        changes.push_back(e.symbol + ": " + numberText(oldSample.isNull() ? oldCell : oldSample) +
                                          " → " +
                                          numberText(QVariant(e.sampleConcentration.value_or(e.cellConcentration))));
                }
                own.emplace_back(std::move(key), StoredConcentrations{values[13], values[14]});
            }
            evaluationRows.push_back(values);
            bySlot[e.slot] = std::move(values);
        }
        // Seen by the recordings after it, as its rows would be once inserted.
        for (auto& [key, value] : own) latest[key] = std::move(value);
        EvaluationDigest digest;
        for (const auto& [slot, values] : bySlot) digest.add(values);

        AuditEntry entry;
        entry.eventId = r.eventId;
        entry.kind = auditKindOf(r.kind);
        if (r.source == kIndexSource && r.kind == protocol::ArchiveEventKind::ResultsStored)
            entry.kind = kAuditProtocolIndexed;
        entry.protocolPath = r.protocolPath;
        entry.protocolHash = p.hash;
        entry.detail = auditDetail(r);
        entry.operatorName = r.operatorName;
        entry.workstation = r.workstation;
        entry.recordedAt = r.recordedAt;
        entry.programVersion = r.programVersion;
        entry.evaluationCount = digest.count();
        entry.contentHash = recordingContentHash(recordingRows[k], digest.count(), digest.result());
        seal(entry);
        if (!changes.empty()) {
            AuditEntry changed = entry;
            changed.kind = kAuditResultsChanged;
            changed.detail.clear();
            changed.contentHash.clear();
            changed.evaluationCount = 0;
            for (const auto& c : changes) changed.detail += (changed.detail.empty() ? "" : "; ") + c;
            seal(changed);
        }
    }
    if (!d.insertRows(QString("INSERT INTO evaluations (") + QString(kRowColumns).mid(4) + ") VALUES ",
                      evaluationRows, 500, "", "storing an evaluation"))
        return failed();
    if (!d.insertRows("INSERT INTO audit_entries (seq, event_id, kind, protocol_path, protocol_sha256, detail, "
                      "operator, workstation, recorded_at, program_version, previous_hash, hash, hash_version, "
                      "content_sha256, evaluation_count, signing_key, signature) VALUES ",
                      auditRows, 500, "", "appending to the audit trail"))
        return failed();
    if (!tx.commit()) return failed();
    d.keyRegistered = true;
    if (d.firstHash.empty()) d.firstHash = receipts.front().seq == 1 ? receipts.front().hash : std::string();
    for (Receipt& receipt : receipts) receipt.firstHash = d.firstHash;
    if (outcomes)
        for (const std::size_t i : fresh) (*outcomes)[i] = RecordOutcome::Stored;
    // Stored whatever happens now; a receipt that cannot be written only means this workstation
    // cannot later vouch for these entries.
    std::string why;
    if (!Receipts(d.configDir / "archive-receipts.tsv").append(receipts, &why))
        d.warning = "the receipt of the recording could not be kept: " + why;
    return RecordOutcome::Stored;
}

const std::string& Archive::warning() const { return m_impl->warning; }

} // namespace ketra::archive
