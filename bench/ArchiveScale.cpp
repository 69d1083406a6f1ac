/*
 * Builds large synthetic archives for benchmarks and hands out their URLs. protocolOf derives
 * every attribute of protocol p deterministically from mix(p, salt). generateScaleArchive stores
 * those protocols in a temporary table, together with their packed images, which are either made
 * on two threads or copied from an earlier archive. It then expands recordings, evaluations, audit
 * entries and signing keys with set-based INSERT … SELECT statements over a number series, all
 * inside one transaction. cachedSqliteArchive and postgresScaleArchive wrap it and reuse a
 * finished archive identified by a shape stamp. Raw gives each step a Qt connection under its own
 * name.
 */
#include "ArchiveScale.h"

#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/Recording.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolRecord.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

namespace ketra::bench {
namespace {

using archive::Engine;

// A fixed pseudo-random number of (n, salt), the same in C++ and in the SQL below.
std::int64_t mix(std::int64_t n, std::int64_t salt) { return (n * 2654435761LL + salt * 40503LL) % 1000003LL; }

// A connection of its own to the database at `url`, closed and removed when it goes.
class Raw {
public:
    // The counter gives every Raw a distinct connection name, so several can be alive at once;
    // generateScaleArchive holds two while copying images. On SQLite, the busy timeout makes a
    // locked database wait up to 60 s instead of failing. The error text is recorded only when
    // open fails.
    explicit Raw(const archive::DatabaseUrl& url) : m_engine(url.engine) {
        static std::atomic<int> counter{0};
        m_name = QString("ketra-bench-raw-%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(url.engine == Engine::SQLite ? "QSQLITE" : "QPSQL", m_name);
        if (url.engine == Engine::SQLite) {
            db.setDatabaseName(QString::fromStdString(url.path.string()));
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=60000");
        } else {
            db.setHostName(QString::fromStdString(url.host));
            db.setPort(url.port);
            db.setDatabaseName(QString::fromStdString(url.database));
            if (!url.user.empty()) db.setUserName(QString::fromStdString(url.user));
        }
        m_open = db.open();
        if (!m_open) m_error = db.lastError().text().toStdString();
    }
    // The handle copy lives in its own scope so that it is destroyed before removeDatabase, which
    // expects no handle to the connection to remain.
    ~Raw() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool open() const { return m_open; }
    Engine engine() const { return m_engine; }
    // The false argument returns the existing connection without trying to open it.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    // On failure, writes the statement followed by the driver's message into *error, when error is
    // given.
    bool exec(const QString& sql, std::string* error) {
        QSqlQuery q(db());
        if (q.exec(sql)) return true;
        if (error) *error = sql.toStdString() + ": " + q.lastError().text().toStdString();
        return false;
    }
    const std::string& error() const { return m_error; }

private:
    Engine m_engine;
    QString m_name;
    bool m_open = false;
    std::string m_error;
};

const char* kKinds[] = {"Вода питьевая", "Вода сточная", "Вода природная", "Почва", "Молоко", "Корм", "Мука"};
const char* kMethods[] = {"1", "2", "3", "5", "7", "12", "15", "21", "31", "33", "40", "41"};
const char* kGroupA[] = {"Zn", "Cd", "Pb", "Cu"};
// Pb and Cd appear in both group A and group B.
const char* kGroupB[] = {"Hg", "As", "Pb", "Cd"};
const char* kGroupC[] = {"Fe", "Mn", "Ni", "Co"};

// Fields are kept as text exactly as they go into gen_protocols. elements points at one of the
// static four-element groups.
struct Protocol {
    QString path, sha, sample, comment, kind, method, date, time, measuredAt, recordedBase, workstation;
    const char* const* elements = kGroupA;
    bool check = false;
};

// Protocol p of `count`, measured on its day of ten years that end on 2026-12-13.
Protocol protocolOf(int p, int count) {
    Protocol r;
    // Protocols are spread evenly in index order over 3652 days. For p = 50,000 of 100,000, day =
    // 1826, which is 2021-12-14. The last protocol gets day 3651, which is 2026-12-13.
    const int day = static_cast<int>(std::int64_t(p) * 3652 / count);
    const QDate date = QDate(2016, 12, 14).addDays(day);
    const std::int64_t h = mix(p, 7);
    // Times range from 08:00:00 up to 08:00 plus 599 minutes and 52 seconds, that is 17:59:52.
    const QTime time = QTime(8, 0).addSecs(60 * int(h % 600) + int(h % 53));
    // Methods: the first few carry most of the work.
    const double u = double(mix(p, 3)) / 1000003.0;
    // Squaring u skews the index toward 0. u = 0.5 gives 12·0.25 = 3, which is method "5". Index 8
    // or more needs u ≥ 0.8165, so about 82% of protocols use group A, about 10% group B and about
    // 9% group C.
    const int m = std::min(11, int(12 * u * u));
    r.method = kMethods[m];
    r.elements = m < 8 ? kGroupA : (m < 10 ? kGroupB : kGroupC);
    // Five workstations: lab-4 from the fourth year, lab-5 from the seventh.
    const int stations = day < 3 * 365 ? 3 : (day < 6 * 365 ? 4 : 5);
    r.workstation = QString("lab-%1").arg(1 + int(mix(p, 11) % stations));
    // One protocol in seven measures a check sample; the rest are clients' samples.
    r.check = mix(p, 13) % 7 == 0;
    if (r.check) {
        r.sample = QString("КО-%1").arg(1 + int(mix(p, 17) % 4));
        r.kind = "Контроль";
    } else {
        r.kind = kKinds[mix(p, 19) % 7];
        // A client sample name is its kind plus one of 3000 numbers and one of 12 suffixes.
        r.sample = QString("%1 %2/%3").arg(r.kind).arg(mix(p, 23) % 3000).arg(mix(p, 29) % 12);
    }
    r.comment = QString("партия %1").arg(mix(p, 31) % 500);
    r.date = date.toString("dd.MM.yyyy");
    r.time = time.toString("HH:mm:ss");
    r.measuredAt = date.toString("yyyy-MM-dd") + "T" + r.time;
    // 420 s after the measurement. This base time is used for the recordings' recorded_at and for
    // the images' stored_at.
    r.recordedBase = date.toString("yyyy-MM-dd") + "T" + time.addSecs(420).toString("HH:mm:ss");
    r.path = "/lab/Base_Pr/" + date.toString("yyyy-MM-dd") + "/" + r.sample + ".doc";
    return r;
}

// The protocol file of `r` (protocol p): its header, and six curves of a sloping background, four
// peaks and the noise of a real measurement (what makes real images compress as they do).
std::vector<std::uint8_t> protocolBytes(int p, const Protocol& r) {
    // Computed once, and the static local initialisation is thread-safe for the two threads of
    // imagesOf. It sums four Gaussian peaks on the same potential grid as the curves. Index 0 is
    // unused, so indices match the 1-based points.
    static const std::vector<double> peakShape = [] {
        std::vector<double> shape(protocol::kPoints + 1);
        for (int i = 1; i <= protocol::kPoints; ++i) {
            const double e = -1.2 + 0.0028 * i;
            for (const double at : {-1.0, -0.6, -0.45, -0.1}) shape[std::size_t(i)] += std::exp(-((e - at) * (e - at)) / 0.0008);
        }
        return shape;
    }();
    auto rec = std::make_unique<protocol::ProtocolRecord>();
    rec->methodNumber.assignUtf8(r.method.toStdString());
    rec->measurementDate.assignUtf8(r.date.toStdString());
    rec->measurementTime.assignUtf8(r.time.toStdString());
    rec->sampleKind.assignUtf8("Жидкая");
    rec->commentLines[0].assignUtf8(r.comment.toStdString());
    for (int e = 0; e < 4; ++e) {
        rec->resultSymbols[std::size_t(e)].assignUtf8(r.elements[e]);
        // Heights from 0 to 9.999 in steps of 0.001.
        rec->concByHeight[std::size_t(e)] = 0.001 * double(mix(p, 37 + e) % 10000);
    }
    rec->curveCount = 6;
    std::int64_t noise = mix(p, 41);
    for (int k = 1; k <= 6; ++k)
        for (int i = 1; i <= protocol::kPoints; ++i) {
            const double e = -1.2 + 0.0028 * i;
            // The noise state is seeded per protocol and advanced at every point by a multiply-add
            // modulo 2^31, so the same p always yields the same bytes. Its contribution ranges
            // from -0.01 to just under +0.01.
            noise = (noise * 1103515245 + 12345) % 2147483648LL;
            rec->potential(k, i) = e;
            // A sloping background of 0.8·e, plus the peaks scaled by 2 + k (3 for curve 1 up to 8
            // for curve 6), plus the noise.
            rec->current(k, i) = 5 + 0.8 * e + (2.0 + k) * peakShape[std::size_t(i)] +
                                 0.02 * (double(noise % 1000) / 1000.0 - 0.5);
        }
    const std::string text = protocol::protocolFileText(*rec);
    return {text.begin(), text.end()};
}

// A size of 0 marks a protocol named only by its header hash, with no protocol_images row.
struct Image {
    QString sha;
    qlonglong size = 0;
    QByteArray packed;
};

// The images of protocols [first, last), made on two threads (hashing and packing are most of the
// generation's time).
std::vector<Image> imagesOf(const std::vector<Protocol>& protocols, int first) {
    // Sized up front and never resized. Each thread writes only its own images[i], so the two
    // threads share no written element.
    std::vector<Image> images(protocols.size());
    // Handles every step-th protocol starting at from. first + i is the global protocol number
    // that seeds protocolBytes.
    const auto work = [&](std::size_t from, std::size_t step) {
        for (std::size_t i = from; i < protocols.size(); i += step) {
            const auto bytes = protocolBytes(first + int(i), protocols[i]);
            images[i] = {QString::fromStdString(archive::sha256Hex(bytes)), qlonglong(bytes.size()),
                         archive::packProtocolImage(bytes)};
        }
    };
    // One thread takes the odd indices while this thread takes the even ones.
    std::thread other(work, 1, 2);
    work(0, 2);
    other.join();
    return images;
}

} // namespace

bool generateScaleArchive(const std::string& urlText, const ScaleShape& shape, const std::string& imagesFrom,
                          std::string* error) {
    const auto url = archive::parseDatabaseUrl(urlText, error);
    if (!url) return false;
    Raw raw(*url);
    if (!raw.open()) {
        if (error) *error = raw.error();
        return false;
    }
    const bool pg = url->engine == Engine::PostgreSQL;
    // Everything from here up to the COMMIT in steps is one transaction. An early false return
    // closes the connection with the transaction uncommitted.
    if (!raw.exec("BEGIN", error)) return false;
    // One row per protocol. p is the index the number series joins on, and e1 to e4 are its
    // element symbols.
    if (!raw.exec("CREATE TEMPORARY TABLE gen_protocols (p INTEGER PRIMARY KEY, path TEXT, sha TEXT, sample TEXT, "
                  "comment TEXT, kind TEXT, method TEXT, mdate TEXT, mtime TEXT, measured_at TEXT, recorded_base TEXT, "
                  "workstation TEXT, e1 TEXT, e2 TEXT, e3 TEXT, e4 TEXT, checked INTEGER)",
                  error))
        return false;
    {
        QSqlQuery gen(raw.db());
        gen.prepare("INSERT INTO gen_protocols VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        QSqlQuery img(raw.db());
        img.prepare("INSERT INTO protocol_images (sha256, size, data, first_path, stored_at) VALUES (?,?,?,?,?)");
        // The images come from an archive generated before with the same shape, where there is one
        // (in the order they were made), else they are made here.
        std::unique_ptr<Raw> source;
        std::unique_ptr<QSqlQuery> stored;
        if (!imagesFrom.empty()) {
            const auto from = archive::parseDatabaseUrl(imagesFrom, error);
            if (!from) return false;
            source = std::make_unique<Raw>(*from);
            stored = std::make_unique<QSqlQuery>(source->db());
            stored->setForwardOnly(true);
            // Rows are read in insertion order, which is protocol order in an archive generated
            // with the same shape.
            if (!source->open() || !stored->exec("SELECT sha256, size, data FROM protocol_images ORDER BY rowid")) {
                if (error) *error = "reading the images of " + imagesFrom;
                return false;
            }
        }
        // Only one chunk of protocols and packed images is in memory at a time.
        constexpr int kChunk = 1000;
        for (int first = 0; first < shape.protocols; first += kChunk) {
            std::vector<Protocol> chunk;
            for (int p = first; p < std::min(shape.protocols, first + kChunk); ++p)
                chunk.push_back(protocolOf(p, shape.protocols));
            std::vector<Image> images;
            if (stored) {
                // Copies images only for protocols below shape.images. The loop below gives the
                // rest of the chunk header hashes.
                for (std::size_t i = 0; i < chunk.size() && first + int(i) < shape.images; ++i) {
                    if (!stored->next()) {
                        if (error) *error = imagesFrom + " holds fewer images than the shape";
                        return false;
                    }
                    images.push_back({stored->value(0).toString(), stored->value(1).toLongLong(),
                                      stored->value(2).toByteArray()});
                }
                for (std::size_t i = images.size(); i < chunk.size(); ++i) {
                    const Protocol& r = chunk[i];
                    // The name is the SHA-256 of path, date, time and method text. Size 0 means no
                    // image row is written.
                    const std::string header = (r.path + r.date + r.time + r.method).toStdString();
                    images.push_back({QString::fromStdString(archive::sha256Hex({header.begin(), header.end()})), 0, {}});
                }
            } else if (first + int(chunk.size()) <= shape.images) {
                images = imagesOf(chunk, first);
            } else {
                for (std::size_t i = 0; i < chunk.size(); ++i) {
                    const Protocol& r = chunk[i];
                    const std::string header = (r.path + r.date + r.time + r.method).toStdString();
                    images.push_back({QString::fromStdString(archive::sha256Hex({header.begin(), header.end()})), 0, {}});
                }
            }
            for (std::size_t i = 0; i < chunk.size(); ++i) {
                const Protocol& r = chunk[i];
                for (const QVariant& v :
                     {QVariant(first + int(i)), QVariant(r.path), QVariant(images[i].sha), QVariant(r.sample),
                      QVariant(r.comment), QVariant(r.kind), QVariant(r.method), QVariant(r.date), QVariant(r.time),
                      QVariant(r.measuredAt), QVariant(r.recordedBase), QVariant(r.workstation),
                      QVariant(r.elements[0]), QVariant(r.elements[1]), QVariant(r.elements[2]),
                      QVariant(r.elements[3]), QVariant(r.check ? 1 : 0)})
                    gen.addBindValue(v);
                const bool withImage = images[i].size > 0;
                if (withImage) {
                    img.addBindValue(images[i].sha);
                    img.addBindValue(images[i].size);
                    img.addBindValue(images[i].packed);
                    img.addBindValue(r.path);
                    img.addBindValue(r.recordedBase + ".000Z");
                }
                // gen runs first. The error is taken from gen when it failed, and otherwise from
                // img.
                if (!gen.exec() || (withImage && !img.exec())) {
                    if (error)
                        *error = "a generated protocol: " +
                                 (gen.lastError().isValid() ? gen : img).lastError().text().toStdString();
                    return false;
                }
            }
        }
    }
    const QString R = QString::number(shape.recordings);
    const QString P = QString::number(shape.protocols);
    // Numbers 0 to R-1, one per recording: generate_series on PostgreSQL, a recursive CTE on
    // SQLite.
    const QString series = pg ? "(SELECT n FROM generate_series(0::bigint, " + R + " - 1) AS g(n)) AS s"
                              : "(WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < " + R +
                                    " - 1) SELECT n FROM c) AS s";
    // Integer division maps recording n to protocol n·P/R. With 250,000 recordings and 100,000
    // protocols, n = 0, 1, 2 map to p 0 and n = 3, 4 map to p 1. Each protocol is recorded two or
    // three times.
    const QString protocolOfRecording = "g.p = s.n * " + P + " / " + R;
    // recorded seven minutes after the measurement, later processings of the protocol a minute apart
    const QString millis = pg ? "lpad((s.n % 1000)::text, 3, '0')" : "printf('%03d', s.n % 1000)";
    const QString recordedAt = "g.recorded_base || '.' || " + millis + " || 'Z'";
    // Both engines yield 64 hex characters for hex32 and 128 for hex64, drawn anew for every row.
    const QString hex32 = pg ? "md5(random()::text) || md5(random()::text)" : "lower(hex(randomblob(32)))";
    const QString hex64 = pg ? "md5(random()::text) || md5(random()::text) || md5(random()::text) || md5(random()::text)"
                             : "lower(hex(randomblob(64)))";
    // 'gen-' followed by n, unique per recording and shared by its evaluations and audit entry.
    const QString eventId = "'gen-' || s.n";
    // Four evaluations per recording come from crossing with slots 1 to 4, which pick e1 to e4. h
    // repeats mix's formula per recording and slot. h % 100 below 85 gives the first verdict,
    // 85–94 gives the second with a reason, and 95–99 gives none. A check sample's slot 3 reads
    // 9.00 to 10.99, other slots 0 to 9.999. Audit seq starts at 1. Keys come from the first 100
    // protocols, dated within four days, when only lab-1 to lab-3 exist.
    const QStringList steps = {
        "INSERT INTO recordings (event_id, kind, protocol_path, protocol_sha256, operator, workstation, recorded_at, "
        "program_version, source) SELECT " + eventId + ", 'results-stored', g.path, g.sha, 'лаборант', g.workstation, " +
            recordedAt + ", '4.4', 'ketra' FROM " + series + " JOIN gen_protocols g ON " + protocolOfRecording,
        "INSERT INTO evaluations (event_id, protocol_path, protocol_sha256, method_number, sample_name, sample_comment, "
        "sample_kind, measurement_date, measurement_time, measured_at, element, slot, signal_mode, cell_concentration, "
        "sample_concentration, pi, corrected_concentration, half_width95, r_squared, verdict, reasons, clipped, unit, "
        "operator, workstation, recorded_at, program_version, source) "
        "SELECT event_id, path, sha, method, sample, comment, kind, mdate, mtime, measured_at, element, slot, 1, "
        "c / 20, c, 1.2, c * 0.99, c * 0.04, 0.999, "
        "CASE WHEN h % 100 < 85 THEN 'надёжно' WHEN h % 100 < 95 THEN 'проверьте' ELSE '' END, "
        "CASE WHEN h % 100 BETWEEN 85 AND 94 THEN 'R² 0.962' ELSE '' END, 0, 'мг/дм3', 'лаборант', workstation, "
        "recorded_at, '4.4', 'ketra' FROM (SELECT s.n AS rn, " + eventId + " AS event_id, g.*, " + recordedAt + " AS recorded_at, "
        "k.slot, CASE k.slot WHEN 1 THEN g.e1 WHEN 2 THEN g.e2 WHEN 3 THEN g.e3 ELSE g.e4 END AS element, "
        "(s.n * 2654435761 + k.slot * 40503) % 1000003 AS h, "
        "CASE WHEN g.checked = 1 AND k.slot = 3 THEN 9.0 + ((s.n * 2654435761 + 5) % 1000003) % 200 / 100.0 "
        "ELSE ((s.n * 2654435761 + k.slot * 977) % 1000003) % 10000 / 1000.0 END AS c FROM " +
            series + " JOIN gen_protocols g ON " + protocolOfRecording +
            " CROSS JOIN (SELECT 1 AS slot UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) AS k) AS x "
            "ORDER BY rn, slot",
        "INSERT INTO audit_entries (seq, event_id, kind, protocol_path, protocol_sha256, detail, operator, workstation, "
        "recorded_at, program_version, previous_hash, hash, hash_version, content_sha256, evaluation_count, "
        "signing_key, signature) SELECT s.n + 1, " + eventId + ", 'results-stored', g.path, g.sha, 'Все пики', "
        "'лаборант', g.workstation, " + recordedAt + ", '4.4', " + hex32 + ", " + hex32 + ", 2, " + hex32 + ", 4, " +
            hex32 + ", " + hex64 + " FROM " + series + " JOIN gen_protocols g ON " + protocolOfRecording,
        "INSERT INTO signing_keys (public_key, workstation, operator, registered_at) SELECT DISTINCT " + hex32 +
            ", workstation, 'лаборант', '2016-12-14T08:00:00.000Z' FROM gen_protocols WHERE p < 100",
        "DROP TABLE gen_protocols",
        "COMMIT",
    };
    // Runs in list order, stopping at the first failure.
    for (const QString& sql : steps)
        if (!raw.exec(sql, error)) return false;
    // Refreshes the planner's statistics for the new sizes. It runs after COMMIT because
    // PostgreSQL's VACUUM cannot run inside a transaction block.
    if (!raw.exec(pg ? "VACUUM ANALYZE" : "ANALYZE", error)) return false;
    return true;
}

// A bad URL, a failed connection and a failed statement all give nullopt.
std::optional<std::string> scalar(const std::string& urlText, const std::string& sql, std::string* error) {
    const auto url = archive::parseDatabaseUrl(urlText, error);
    if (!url) return std::nullopt;
    Raw raw(*url);
    if (!raw.open()) {
        if (error) *error = raw.error();
        return std::nullopt;
    }
    QSqlQuery q(raw.db());
    if (!q.exec(QString::fromStdString(sql))) {
        if (error) *error = q.lastError().text().toStdString();
        return std::nullopt;
    }
    return q.next() ? q.value(0).toString().toStdString() : std::string();
}

std::optional<std::string> cachedSqliteArchive(const std::filesystem::path& file, const ScaleShape& shape,
                                               std::string* error) {
    namespace fs = std::filesystem;
    // The shape and the generator's form: a change of either makes a new file.
    const std::string stamp = "4 " + std::to_string(shape.recordings) + " " + std::to_string(shape.protocols) + " " +
                              std::to_string(shape.images);
    // Written only after the file is in place, so an interrupted generation leaves no marker and
    // is regenerated on the next call.
    const fs::path done = file.string() + ".done";
    const std::string url = "sqlite:" + file.string();
    {
        std::ifstream in(done);
        std::string line;
        if (in && std::getline(in, line) && line == stamp && fs::exists(file)) return url;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path part = file.string() + ".part";
    // Clears any earlier attempt, including SQLite's -wal and -shm side files.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(part.string() + suffix, ec);
        fs::remove(file.string() + suffix, ec);
    }
    fs::remove(done, ec);
    std::cerr << "generating " << file.string() << " (" << shape.recordings * 4 << " evaluations, " << shape.protocols
              << " protocols, " << shape.images << " of them with their image) ...\n";
    {
        // Creates the empty archive that generateScaleArchive fills.
        auto a = archive::Archive::open("sqlite:" + part.string(), error);
        if (!a) return std::nullopt;
    }
    if (!generateScaleArchive("sqlite:" + part.string(), shape, {}, error)) return std::nullopt;
    // Opened and closed once more: the last connection folds the write-ahead log into the file.
    {
        auto a = archive::Archive::open("sqlite:" + part.string(), error);
        if (!a) return std::nullopt;
    }
    // Generating under .part and renaming means the file name only ever holds a finished archive.
    fs::rename(part, file, ec);
    if (!ec) {
        std::ofstream out(done);
        out << stamp << "\n";
        out.close();
        // A failed write of the marker is reported as an error even though the archive was kept.
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (ec) {
        if (error) *error = "keeping the generated archive: " + ec.message();
        return std::nullopt;
    }
    return url;
}

namespace {
// Lives in a function-local static, so its destructor runs at process exit. It connects as admin,
// since a database cannot be dropped from a connection to itself. FORCE ends other sessions on it.
// An empty name means there is nothing to drop.
struct PgScaleDatabase {
    archive::DatabaseUrl admin;
    std::string name;
    ~PgScaleDatabase() {
        if (name.empty()) return;
        Raw raw(admin);
        std::string ignored;
        if (raw.open()) raw.exec(QString::fromStdString("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"), &ignored);
    }
};
} // namespace

std::optional<std::string> postgresScaleArchive(const ScaleShape& shape, const std::string& imagesFrom,
                                                std::string* error) {
    // The first successful call fixes the database for the process, and later calls return its
    // URL.
    static std::unique_ptr<PgScaleDatabase> made;
    static std::string madeUrl;
    if (made) return madeUrl;
    const char* env = std::getenv("KETRA_BENCH_PG_URL");
    if (!env || !*env) env = std::getenv("KETRA_TEST_PG_URL");
    // An empty string tells the caller that there is no PostgreSQL server to run on.
    if (!env || !*env) return std::string();
    const auto admin = archive::parseDatabaseUrl(env, error);
    if (!admin) return std::nullopt;
    auto db = std::make_unique<PgScaleDatabase>();
    db->admin = *admin;
    // KETRA_SCALE_PG_KEEP=1: the database is named by the shape, kept after the run and taken again
    // by the next one (once its generation was finished), as the SQLite file is.
    const char* keepEnv = std::getenv("KETRA_SCALE_PG_KEEP");
    // Keep is on unless the variable is unset, empty or "0".
    const bool keep = keepEnv && *keepEnv && std::string(keepEnv) != "0";
    const std::string stamp = "4_" + std::to_string(shape.recordings) + "_" + std::to_string(shape.protocols) + "_" +
                              std::to_string(shape.images);
    // Without keep, twelve characters of a fresh UUID give a name that concurrent runs do not
    // share.
    const std::string name = keep ? "ketra_scale_" + stamp
                                  : "ketra_bench_" + QUuid::createUuid().toString(QUuid::Id128).left(12).toStdString();
    if (keep) {
        archive::DatabaseUrl kept = *admin;
        kept.database = name;
        std::string ignored;
        // A kept database counts as finished only when scale_generated holds the stamp, which is
        // written after generation. If the database or the table is missing, scalar fails, and the
        // database is dropped and remade.
        const auto done = scalar(kept.text(), "SELECT stamp FROM scale_generated", &ignored);
        if (done && *done == stamp) {
            madeUrl = kept.text();
            made = std::move(db); // nothing to drop at the end
            return madeUrl;
        }
        Raw raw(*admin);
        if (!raw.open() || !raw.exec(QString::fromStdString("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"), error))
            return std::nullopt;
    }
    {
        // If the server rejects C.UTF-8, plain CREATE DATABASE is tried, and error then holds the
        // second failure.
        Raw raw(*admin);
        // A ctype that knows Cyrillic letters, as a lab's server would have, where the server has one.
        if (!raw.open() ||
            (!raw.exec(QString::fromStdString("CREATE DATABASE " + name +
                                              " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'"),
                       error) &&
             !raw.exec(QString::fromStdString("CREATE DATABASE " + name), error))) {
            if (error && error->empty()) *error = raw.error();
            return std::nullopt;
        }
    }
    // From here on, a failing return drops the half-made database when db goes out of scope.
    db->name = name;
    archive::DatabaseUrl url = *admin;
    url.database = name;
    std::cerr << "generating " << url.text() << " (" << shape.recordings * 4 << " evaluations, " << shape.protocols
              << " protocols, " << shape.images << " of them with their image) ...\n";
    {
        auto a = archive::Archive::open(url.text(), error);
        if (!a) return std::nullopt;
    }
    if (!generateScaleArchive(url.text(), shape, imagesFrom, error)) return std::nullopt;
    if (keep) {
        Raw raw(url);
        // The stamp is written last, so only a completed generation is taken again.
        if (!raw.open() || !raw.exec("CREATE TABLE scale_generated (stamp TEXT NOT NULL)", error) ||
            !raw.exec(QString::fromStdString("INSERT INTO scale_generated VALUES ('" + stamp + "')"), error))
            return std::nullopt;
        db->name.clear(); // kept
    }
    made = std::move(db);
    madeUrl = url.text();
    return madeUrl;
}

} // namespace ketra::bench
