#include "archive/Archive.h"

#include "archive/ArchiveRows.h"
#include "common/CodePage.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolRecord.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <map>
#include <memory>

namespace ketra::archive {
namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s(const QString& text) { return text.toStdString(); }

// One dialect difference per line: the rest of the SQL is the same on both engines.
struct Dialect {
    QString blob;
    QString real;
    QString bigint;
};

Dialect dialectOf(Engine engine) {
    if (engine == Engine::PostgreSQL) return {"BYTEA", "DOUBLE PRECISION", "BIGINT"};
    return {"BLOB", "REAL", "INTEGER"};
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
        // ---- the archive's identity: a name of its own, made once, so a workstation's spool
        // delivers a recording to the archive it was meant for and to no other ----
        {
            "CREATE TABLE archive_identity (id TEXT PRIMARY KEY, created_at TEXT NOT NULL)",
            "INSERT INTO archive_identity (id, created_at) VALUES ('" +
                QUuid::createUuid().toString(QUuid::WithoutBraces) + "', '" +
                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) + "')",
        },
        // ---- end of the identity step ----
    };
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

// Length-prefixed fields, so no choice of texts can make two entries hash alike.
void addField(QCryptographicHash& h, const QString& field) {
    const QByteArray bytes = field.toUtf8();
    h.addData(QByteArray::number(bytes.size()));
    h.addData(QByteArrayView(":"));
    h.addData(bytes);
}

std::atomic<int> g_connectionCounter{0};

} // namespace

std::string auditEntryHash(const AuditEntry& e) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayView("ketra-audit-1\n"));
    for (const std::string* field : {&e.previousHash, &e.eventId, &e.kind, &e.protocolPath, &e.protocolHash,
                                     &e.detail, &e.operatorName, &e.workstation, &e.recordedAt, &e.programVersion})
        addField(h, q(*field));
    addField(h, QString::number(e.seq));
    return h.result().toHex().toStdString();
}

struct Archive::Impl {
    DatabaseUrl url;
    QString connection;
    std::string lastError;
    QSqlError lastSqlError;
    std::string identity;

    ~Impl() {
        if (connection.isEmpty()) return;
        {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }

    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    bool setError(const QString& what, const QSqlError& error) {
        lastSqlError = error;
        lastError = s(what) + ": " + s(error.text().trimmed());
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

    bool begin() {
        if (url.engine == Engine::SQLite) return execText("BEGIN IMMEDIATE");
        // The audit chain is appended under this lock, one writer at a time across workstations. An
        // advisory lock needs no right beyond connecting: the workstations' role may only insert.
        return execText("BEGIN") && execText("SELECT pg_advisory_xact_lock(7261530342)");
    }
    bool commit() { return execText("COMMIT"); }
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
    bool insertAudit(AuditEntry& entry, std::int64_t& lastSeq, std::string& lastHash);
    std::optional<std::vector<EvaluationRow>> selectRows(const QString& sql, const std::vector<QVariant>& binds);
};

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
    if (url.engine == Engine::SQLite) {
        if (!execText("BEGIN IMMEDIATE")) return false;
    } else if (!execText("BEGIN") || !execText("SELECT pg_advisory_xact_lock(7261530341)")) {
        return false;
    }
    version = schemaVersion();
    if (!version) {
        rollback();
        return false;
    }
    const auto steps = migrations(dialectOf(url.engine));
    if (*version == 0 && !execText("CREATE TABLE schema_info (version INTEGER NOT NULL)")) {
        rollback();
        return false;
    }
    for (int v = *version; v < kSchemaVersion; ++v) {
        for (const QString& sql : steps[static_cast<std::size_t>(v)]) {
            if (!execText(sql)) {
                rollback();
                lastError = "bringing the archive to schema version " + std::to_string(v + 1) + ": " + lastError;
                return false;
            }
        }
    }
    QSqlQuery del(db());
    QSqlQuery ins(db());
    ins.prepare("INSERT INTO schema_info (version) VALUES (?)");
    ins.addBindValue(kSchemaVersion);
    if (!del.exec("DELETE FROM schema_info") || !exec(ins, "writing the schema version") || !commit()) {
        rollback();
        return false;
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
            db.setDatabaseName(file.absoluteFilePath());
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=30000");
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
        if (!db.open()) return failed("cannot open the archive " + url.text() + ": " + s(db.lastError().text().trimmed()));
    }
    if (mode == OpenMode::ExistingOnly) {
        // Looked at before anything is set up: a file or database holding no archive is left as it was.
        const auto version = impl->schemaVersion();
        if (!version || *version == 0)
            return failed(url.text() + " holds no archive" + (version ? "" : " (" + impl->lastError + ")") +
                          "; nothing was created");
    }
    if (url.engine == Engine::SQLite) {
        // The audit trail must survive a power cut: every commit reaches the disk.
        if (!impl->execText("PRAGMA journal_mode=WAL") || !impl->execText("PRAGMA synchronous=FULL") ||
            !impl->execText("PRAGMA foreign_keys=ON"))
            return failed("cannot set up the archive " + url.text() + ": " + impl->lastError);
    }
    if (!impl->prepareSchema()) return failed(impl->lastError);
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
    st.lastRecordedAt = s(query.value(0).toString());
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

// "2026-10-01" as the end of a range covers the whole day.
QString rangeEnd(const std::string& to) {
    QString t = q(to);
    if (t.size() == 10) t += "T99";
    return t;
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

void addDateRange(Where& w, DateField field, const std::string& from, const std::string& to) {
    const QString column = field == DateField::Measured ? "measured_at" : "recorded_at";
    if (!from.empty()) w.add(column + " >= ?", q(from));
    if (!to.empty()) w.add(column + " <= ?", rangeEnd(to));
}

Where whereOf(const EvaluationFilter& f) {
    Where w;
    if (!f.element.empty()) w.add("element = ?", q(f.element));
    addDateRange(w, f.dateField, f.dateFrom, f.dateTo);
    if (!f.sampleName.empty()) {
        if (f.sampleNameContains) {
            // LIKE with its wildcards escaped: the name is matched as typed.
            QString pattern = q(f.sampleName);
            pattern.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
            w.add("sample_name LIKE ? ESCAPE '\\'", "%" + pattern + "%");
        } else {
            w.add("sample_name = ?", q(f.sampleName));
        }
    }
    if (!f.method.empty()) w.add("method_number = ?", q(f.method));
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
    if (!f.workstation.empty()) w.add("workstation = ?", q(f.workstation));
    if (!f.protocolHash.empty()) w.add("protocol_sha256 = ?", q(f.protocolHash));
    if (!f.protocolPath.empty()) w.add("protocol_path = ?", q(f.protocolPath));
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
    return rows;
}

std::optional<std::vector<EvaluationRow>> Archive::query(const EvaluationFilter& filter) {
    const Where w = whereOf(filter);
    QString sql = QString("SELECT ") + kRowColumns + " FROM evaluations" + w.sql() + " ORDER BY " +
                  sortColumn(filter.sort) + (filter.descending ? " DESC" : " ASC") + ", id" +
                  (filter.descending ? " DESC" : " ASC");
    std::vector<QVariant> binds = w.binds;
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
    const Where w = whereOf(filter);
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
    while (query.next()) values.push_back(s(query.value(0).toString()));
    return values;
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
    f.sort = SortField::RecordedAt;
    auto rows = query(f);
    if (!rows) return std::nullopt;
    // The latest recording of each analysis: rows come in recording order, later ones replace.
    std::vector<const EvaluationRow*> chosen;
    if (request.latestPerAnalysis) {
        std::map<std::tuple<std::string, std::string, std::string, int>, std::size_t> latest;
        for (const EvaluationRow& r : *rows) {
            const auto key = std::make_tuple(r.protocolPath, r.measurementDate + " " + r.measurementTime,
                                             r.methodNumber, r.slot);
            const auto [it, inserted] = latest.emplace(key, chosen.size());
            if (inserted)
                chosen.push_back(&r);
            else
                chosen[it->second] = &r;
        }
    } else {
        for (const EvaluationRow& r : *rows) chosen.push_back(&r);
    }
    std::vector<TrendPoint> points;
    for (const EvaluationRow* r : chosen) {
        TrendPoint p;
        std::optional<double> value;
        switch (request.value) {
        case TrendValue::SampleConcentration:
            value = r->sampleConcentration ? r->sampleConcentration : std::optional<double>(r->cellConcentration);
            break;
        case TrendValue::CorrectedConcentration:
            value = r->correctedConcentration;
            p.halfWidth95 = r->halfWidth95;
            break;
        case TrendValue::CellConcentration:
            value = r->cellConcentration;
            break;
        }
        if (!value || !std::isfinite(*value)) continue;
        p.evaluationId = r->id;
        p.measuredAt = r->measuredAt;
        p.recordedAt = r->recordedAt;
        p.value = *value;
        p.verdict = r->verdict;
        p.clipped = r->clipped;
        p.protocolHash = r->protocolHash;
        p.protocolPath = r->protocolPath;
        p.sampleName = r->sampleName;
        p.methodNumber = r->methodNumber;
        p.workstation = r->workstation;
        points.push_back(std::move(p));
    }
    const auto timeOf = [](const TrendPoint& p) { return p.measuredAt.empty() ? p.recordedAt : p.measuredAt; };
    std::stable_sort(points.begin(), points.end(),
                     [&](const TrendPoint& a, const TrendPoint& b) { return timeOf(a) < timeOf(b); });
    return points;
}

// ---- audit ----

namespace {
const char* kAuditColumns = "seq, event_id, kind, protocol_path, protocol_sha256, detail, operator, workstation, "
                            "recorded_at, program_version, previous_hash, hash";

AuditEntry auditFromQuery(const QSqlQuery& query) {
    AuditEntry e;
    e.seq = query.value(0).toLongLong();
    e.eventId = s(query.value(1).toString());
    e.kind = s(query.value(2).toString());
    e.protocolPath = s(query.value(3).toString());
    e.protocolHash = s(query.value(4).toString());
    e.detail = s(query.value(5).toString());
    e.operatorName = s(query.value(6).toString());
    e.workstation = s(query.value(7).toString());
    e.recordedAt = s(query.value(8).toString());
    e.programVersion = s(query.value(9).toString());
    e.previousHash = s(query.value(10).toString());
    e.hash = s(query.value(11).toString());
    return e;
}
} // namespace

std::optional<std::vector<AuditEntry>> Archive::audit(const AuditFilter& filter) {
    QStringList conditions;
    std::vector<QVariant> binds;
    if (!filter.protocolPath.empty()) {
        conditions << "protocol_path = ?";
        binds.emplace_back(q(filter.protocolPath));
    }
    for (const std::string& hash : filter.protocolHashes) {
        conditions << "protocol_sha256 = ?";
        binds.emplace_back(q(hash));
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

VerifyResult Archive::verify() {
    VerifyResult result;
    QSqlQuery query(m_impl->db());
    query.setForwardOnly(true);
    if (!query.exec(QString("SELECT ") + kAuditColumns + " FROM audit_entries ORDER BY seq")) {
        m_impl->setError("reading the audit trail", query.lastError());
        result.message = m_impl->lastError;
        return result;
    }
    std::int64_t expectedSeq = 1;
    std::string previousHash = s(kZeroHash);
    while (query.next()) {
        const AuditEntry e = auditFromQuery(query);
        ++result.entries;
        if (e.seq != expectedSeq) {
            result.brokenSeq = expectedSeq;
            result.message = e.seq > expectedSeq
                                 ? "audit entry " + std::to_string(expectedSeq) +
                                       (e.seq == expectedSeq + 1 ? " is missing"
                                                                 : " to " + std::to_string(e.seq - 1) + " are missing") +
                                       " (the chain goes on at entry " + std::to_string(e.seq) + ")"
                                 : "audit entry " + std::to_string(e.seq) + " is out of order";
            return result;
        }
        if (e.previousHash != previousHash) {
            result.brokenSeq = e.seq;
            result.message = "audit entry " + std::to_string(e.seq) +
                             " does not follow the entry before it (its link to the previous hash is broken)";
            return result;
        }
        if (auditEntryHash(e) != e.hash) {
            result.brokenSeq = e.seq;
            result.message = "audit entry " + std::to_string(e.seq) + " (" + e.kind + ", " + e.protocolPath +
                             ") was altered: its contents do not give its hash";
            return result;
        }
        previousHash = e.hash;
        ++expectedSeq;
    }
    result.ok = true;
    result.message = "the audit trail holds " + std::to_string(result.entries) + " entries, chained without a break";
    return result;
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

bool Archive::Impl::insertAudit(AuditEntry& e, std::int64_t& lastSeq, std::string& lastHash) {
    e.seq = lastSeq + 1;
    e.previousHash = lastHash;
    e.hash = auditEntryHash(e);
    QSqlQuery ins(db());
    ins.prepare("INSERT INTO audit_entries (seq, event_id, kind, protocol_path, protocol_sha256, detail, operator, "
                "workstation, recorded_at, program_version, previous_hash, hash) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    ins.addBindValue(QVariant::fromValue<qlonglong>(e.seq));
    for (const std::string* f : {&e.eventId, &e.kind, &e.protocolPath, &e.protocolHash, &e.detail, &e.operatorName,
                                 &e.workstation, &e.recordedAt, &e.programVersion, &e.previousHash, &e.hash})
        ins.addBindValue(q(*f));
    if (!exec(ins, "appending to the audit trail")) return false;
    lastSeq = e.seq;
    lastHash = e.hash;
    return true;
}

RecordOutcome Archive::record(const Recording& r) {
    Impl& d = *m_impl;
    const std::string hash = r.protocolBytes.empty() ? std::string() : sha256Hex(r.protocolBytes);
    // What the rows say about the protocol comes from its bytes, as stored.
    ProtocolFacts facts;
    if (!r.protocolBytes.empty()) facts = protocolFacts(r.protocolBytes, r.protocolPath);

    d.lastSqlError = QSqlError();
    if (!d.begin()) return RecordOutcome::Failed;
    const auto abort = [&]() {
        d.rollback();
        return refusedForContent(d.url.engine, d.lastSqlError) ? RecordOutcome::Refused : RecordOutcome::Failed;
    };
    {
        QSqlQuery seen(d.db());
        seen.prepare("SELECT 1 FROM recordings WHERE event_id = ?");
        seen.addBindValue(q(r.eventId));
        if (!d.exec(seen, "looking up the recording")) return abort();
        if (seen.next()) {
            seen.finish();
            d.rollback();
            return RecordOutcome::AlreadyThere;
        }
    }
    if (!hash.empty()) {
        QSqlQuery img(d.db());
        img.prepare("INSERT INTO protocol_images (sha256, size, data, first_path, stored_at) VALUES (?,?,?,?,?) "
                    "ON CONFLICT (sha256) DO NOTHING");
        img.addBindValue(q(hash));
        img.addBindValue(QVariant::fromValue<qlonglong>(static_cast<qlonglong>(r.protocolBytes.size())));
        img.addBindValue(packProtocolImage(r.protocolBytes));
        img.addBindValue(q(r.protocolPath));
        img.addBindValue(q(r.recordedAt));
        if (!d.exec(img, "storing the protocol image")) return abort();
    }
    {
        QSqlQuery rec(d.db());
        rec.prepare("INSERT INTO recordings (event_id, kind, protocol_path, protocol_sha256, operator, workstation, "
                    "recorded_at, program_version, source) VALUES (?,?,?,?,?,?,?,?,?)");
        for (const std::string* f : {&r.eventId})
            rec.addBindValue(q(*f));
        rec.addBindValue(QString::fromLatin1(auditKindOf(r.kind)));
        for (const std::string* f : {&r.protocolPath, &hash, &r.operatorName, &r.workstation, &r.recordedAt,
                                     &r.programVersion, &r.source})
            rec.addBindValue(q(*f));
        if (!d.exec(rec, "storing the recording")) return abort();
    }

    // The previous results of the same analysis, for the "changed" entry.
    std::vector<std::string> changes;
    if (r.kind == protocol::ArchiveEventKind::ResultsStored) {
        for (const protocol::StoredElementResult& e : r.results) {
            QSqlQuery prev(d.db());
            prev.prepare("SELECT cell_concentration, sample_concentration FROM evaluations WHERE protocol_path = ? "
                         "AND measurement_date = ? AND measurement_time = ? AND slot = ? ORDER BY id DESC LIMIT 1");
            prev.addBindValue(q(r.protocolPath));
            prev.addBindValue(q(facts.measurementDate));
            prev.addBindValue(q(facts.measurementTime));
            prev.addBindValue(e.slot);
            if (!d.exec(prev, "reading the previous result")) return abort();
            if (prev.next()) {
                const auto oldCell = prev.value(0);
                const auto oldSample = prev.value(1);
                const auto differs = [](const QVariant& old, std::optional<double> now) {
                    if (old.isNull() != !now.has_value()) return true;
                    return now && old.toDouble() != *now;
                };
                if (differs(oldCell, e.cellConcentration) || differs(oldSample, e.sampleConcentration))
                    changes.push_back(e.symbol + ": " + numberText(oldSample.isNull() ? oldCell : oldSample) +
                                      " → " +
                                      numberText(QVariant(e.sampleConcentration.value_or(e.cellConcentration))));
            }
        }
    }

    for (const protocol::StoredElementResult& e : r.results) {
        QSqlQuery ins(d.db());
        ins.prepare(QString("INSERT INTO evaluations (") + QString(kRowColumns).mid(4) +
                    ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (const QVariant& v : evaluationValues(r, e, hash, facts)) ins.addBindValue(v);
        if (!d.exec(ins, "storing an evaluation")) return abort();
    }

    std::int64_t lastSeq = 0;
    std::string lastHash = s(kZeroHash);
    {
        QSqlQuery last(d.db());
        if (!last.exec("SELECT seq, hash FROM audit_entries ORDER BY seq DESC LIMIT 1")) {
            d.setError("reading the end of the audit trail", last.lastError());
            return abort();
        }
        if (last.next()) {
            lastSeq = last.value(0).toLongLong();
            lastHash = s(last.value(1).toString());
        }
    }
    AuditEntry entry;
    entry.eventId = r.eventId;
    entry.kind = auditKindOf(r.kind);
    if (r.source == kIndexSource && r.kind == protocol::ArchiveEventKind::ResultsStored)
        entry.kind = kAuditProtocolIndexed;
    entry.protocolPath = r.protocolPath;
    entry.protocolHash = hash;
    entry.detail = auditDetail(r);
    entry.operatorName = r.operatorName;
    entry.workstation = r.workstation;
    entry.recordedAt = r.recordedAt;
    entry.programVersion = r.programVersion;
    if (!d.insertAudit(entry, lastSeq, lastHash)) return abort();
    if (!changes.empty()) {
        AuditEntry changed = entry;
        changed.kind = kAuditResultsChanged;
        changed.detail.clear();
        for (const auto& c : changes) changed.detail += (changed.detail.empty() ? "" : "; ") + c;
        if (!d.insertAudit(changed, lastSeq, lastHash)) return abort();
    }
    if (!d.commit()) return abort();
    return RecordOutcome::Stored;
}

} // namespace ketra::archive
