// The results archive on SQLite: recording one evaluation (one processing of four elements, with its
// protocol image and audit entry, committed to disk) and a filtered query over 100,000 evaluations
// (target: under 50 ms). Indexing protocol files is measured by index_bench (IndexBench.cpp).
#include "archive/Archive.h"
#include "protocol/ProtocolFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace ketra;
namespace fs = std::filesystem;

namespace {

// Makes one QCoreApplication, only if none exists yet, so that Qt has an application object before
// any database is opened. argc and argv are static because the application object keeps referring
// to them after this call returns.
void coreApplication() {
    static int argc = 1;
    static char name[] = "archive_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// A fresh directory under the system temp path. mkdtemp replaces the XXXXXX in place, which is why
// the name is a writable std::string. If the directory cannot be made, the run aborts. On
// destruction the directory is removed with everything in it, and errors are ignored.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string t = (fs::temp_directory_path() / "ketra-bench-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        path = t;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The text of a processed protocol of four elements; `n` makes each one's bytes its own.
std::string protocolText(int n) {
    auto r = std::make_unique<protocol::ProtocolRecord>();
    r->methodNumber.assignUtf8(std::to_string(1 + n % 7));
    r->measurementDate.assignUtf8("15.03.2024");
    r->measurementTime.assignUtf8("10:42:17");
    r->sampleKind.assignUtf8("Жидкая");
    r->commentLines[0].assignUtf8("проба " + std::to_string(n));
    const char* symbols[] = {"Zn", "Cd", "Pb", "Cu"};
    for (int e = 1; e <= 4; ++e) {
        r->resultSymbols[std::size_t(e - 1)].assignUtf8(symbols[e - 1]);
        // Each concentration is shifted by 1e-6·n. For protocol 3, Cd gives 0.02 + 0.000003 =
        // 0.020003. Together with the method number and the comment line, this keeps the bytes of
        // any two protocols apart.
        r->concByHeight[std::size_t(e - 1)] = 0.01 * e + 1e-6 * n;
    }
    r->curveCount = 6;
    for (int k = 1; k <= 6; ++k)
        for (int p = 1; p <= protocol::kPoints; ++p) {
            // Six curves of kPoints points each. The potential rises from -1.2 by 0.0028 per
            // point, and the current is offset by the curve number k so that the curves differ.
            r->potential(k, p) = -1.2 + 0.0028 * p;
            r->current(k, p) = 5 + 0.01 * p + k;
        }
    return protocol::protocolFileText(*r);
}

archive::Recording recordingOf(int n) {
    archive::Recording r;
    // A new UUID for every recording, so repeated iterations never reuse an event id.
    r.eventId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    r.protocolPath = "/lab/p" + std::to_string(n) + ".doc";
    const std::string text = protocolText(n);
    r.protocolBytes.assign(text.begin(), text.end());
    const char* symbols[] = {"Zn", "Cd", "Pb", "Cu"};
    for (int e = 1; e <= 4; ++e) {
        protocol::StoredElementResult s;
        s.slot = e;
        s.symbol = symbols[e - 1];
        s.cellConcentration = 0.01 * e;
        s.sampleConcentration = 0.02 * e;
        s.pi = 1.2;
        s.correctedConcentration = 0.0199 * e;
        s.halfWidth95 = 0.0004;
        s.rSquared = 0.9995;
        s.verdict = "надёжно";
        s.unit = " мг/Дм3";
        r.results.push_back(s);
    }
    r.operatorName = "bench";
    r.workstation = "ws-1";
    r.recordedAt = "2026-12-13T10:00:00.000Z";
    r.programVersion = "4.4";
    r.source = "bench";
    return r;
}

void BM_RecordOneEvaluation(benchmark::State& state) {
    coreApplication();
    TempFolder dir;
    // The archive accumulates every recording of the run and is deleted with the temp folder when
    // the benchmark returns.
    auto a = archive::Archive::open("sqlite:" + (dir.path / "a.sqlite").string());
    if (!a) {
        state.SkipWithError("cannot open the archive");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // Building the recording, including generating its protocol text, is kept out of the
        // timing. Only record() is measured.
        state.PauseTiming();
        const archive::Recording r = recordingOf(n++);
        state.ResumeTiming();
        if (a->record(r) != archive::RecordOutcome::Stored) state.SkipWithError(a->lastError().c_str());
    }
}
BENCHMARK(BM_RecordOneEvaluation)->Unit(benchmark::kMillisecond);

// 100,000 evaluations (25,000 recordings of four elements) over a year, eight workstations, seven
// methods, a thousand sample names; written straight into the tables in one transaction.
void fillEvaluations(const fs::path& file) {
    {
        // Opened once through Archive so the file gets its tables. The scope closes it before the
        // raw QSQLITE connection below writes rows straight into those tables.
        auto a = archive::Archive::open("sqlite:" + file.string());
        if (!a) std::abort();
    }
    {
        // The named connection "fill" avoids clashing with other connections. The enclosing scope
        // destroys every QSqlDatabase and QSqlQuery copy before removeDatabase at the end, which
        // requires that none remain.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
        db.setDatabaseName(QString::fromStdString(file.string()));
        if (!db.open()) std::abort();
        QSqlQuery q(db);
        q.exec("BEGIN");
        QSqlQuery ins(db);
        // Columns that are the same for every row are literals in the SQL. The fourteen
        // placeholders take, in order, the fourteen values bound in the loop below.
        ins.prepare("INSERT INTO evaluations (event_id, protocol_path, protocol_sha256, method_number, sample_name, "
                    "sample_comment, sample_kind, measurement_date, measurement_time, measured_at, element, slot, "
                    "signal_mode, cell_concentration, sample_concentration, pi, corrected_concentration, half_width95, "
                    "r_squared, verdict, reasons, clipped, unit, operator, workstation, recorded_at, program_version, "
                    "source) VALUES (?,?,?,?,?,'','Жидкая','','',?,?,?,1,?,?,1.0,?,0.0004,0.999,?,'',0,' мг/Дм3','op',?,?,'4.4','bench')");
        QSqlQuery rec(db);
        rec.prepare("INSERT INTO recordings VALUES (?, 'results-stored', ?, ?, 'op', ?, ?, '4.4', 'bench')");
        const char* symbols[] = {"Zn", "Cd", "Pb", "Cu"};
        for (int n = 0; n < 25000; ++n) {
            const QString id = QString("e%1").arg(n);
            const QString path = QString("/lab/p%1.doc").arg(n);
            const QString hash = QString("%1").arg(n, 64, 10, QChar('0'));
            // Day n % 365 of 2026 at hour 8 + n % 10. For example, n = 400 gives
            // 2026-02-05T08:00:00. Workstations cycle through ws-0 to ws-7, and every tenth
            // recording gets the second verdict.
            const QString day = QDate(2026, 1, 1).addDays(n % 365).toString("yyyy-MM-dd");
            const QString at = day + QString("T%1:00:00").arg(8 + n % 10, 2, 10, QChar('0'));
            const QString ws = QString("ws-%1").arg(n % 8);
            rec.addBindValue(id);
            rec.addBindValue(path);
            rec.addBindValue(hash);
            rec.addBindValue(ws);
            rec.addBindValue(at + "Z");
            rec.exec();
            for (int e = 1; e <= 4; ++e) {
                for (const QVariant& v :
                     {QVariant(id), QVariant(path), QVariant(hash), QVariant(QString::number(1 + n % 7)),
                      QVariant(QString("Клиент %1").arg(n % 1000)), QVariant(at), QVariant(symbols[e - 1]),
                      QVariant(e), QVariant(0.01 * e + 1e-7 * n), QVariant(0.02 * e), QVariant(0.0199 * e),
                      QVariant(n % 10 == 0 ? "проверьте" : "надёжно"), QVariant(ws), QVariant(at + "Z")})
                    ins.addBindValue(v);
                ins.exec();
            }
        }
        // All 100,000 rows commit in one transaction instead of one commit per insert.
        q.exec("COMMIT");
        db.close();
    }
    QSqlDatabase::removeDatabase("fill");
}

void BM_FilteredQuery(benchmark::State& state) {
    coreApplication();
    TempFolder dir;
    const fs::path file = dir.path / "a.sqlite";
    fillEvaluations(file);
    auto a = archive::Archive::open("sqlite:" + file.string());
    archive::EvaluationFilter f;
    // By construction, about 900 Pb evaluations have method 3 (n % 7 == 2) and a day in the last
    // quarter (day index 273 to 364). That is more than the 200-row limit.
    f.element = "Pb";
    f.dateFrom = "2026-10-01";
    f.dateTo = "2026-12-31";
    f.method = "3";
    f.sort = archive::SortField::MeasuredAt;
    f.descending = true;
    f.limit = 200;
    std::size_t rows = 0;
    for (auto _ : state) {
        // Each iteration times the page query and the total count together.
        const auto result = a->query(f);
        const auto total = a->count(f);
        if (!result || !total) state.SkipWithError(a->lastError().c_str());
        rows = result ? result->size() : 0;
    }
    // Reports the page size of the last iteration.
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_FilteredQuery)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
