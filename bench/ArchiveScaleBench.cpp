// The results archive at a lab's ten years (1,000,000 evaluations, 100,000 protocol images), on
// SQLite (generated once into the build folder and kept) and on PostgreSQL (a database generated per
// run on the server of KETRA_BENCH_PG_URL or KETRA_TEST_PG_URL; without either, SQLite only):
//   FirstPageAndCount  what the archive window waits for when a filter is applied: the first page
//                      of 200 rows in its order and the count of all matching rows (target ≤ 100 ms)
//   TrendChart, ControlChart  a chart of 11,406 points read and drawn (target ≤ 200 ms)
//   Append             one recording of four elements through the audit chain's lock, by one and by
//                      four writers at once (appends per second)
//   Sizes              bytes per evaluation and per protocol image, index sizes (counters; one run)
// The generation is never timed. Run: build/bench/archive_scale_bench [--benchmark_filter=...]
#include "ArchiveScale.h"

#include "archive/Archive.h"
#include "archive/charts/ArchiveCharts.h"
#include "archive/charts/ChartPainter.h"
#include "archive/windows/EvaluationTableModel.h"

#include <QGuiApplication>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <algorithm>
#include <map>
#include <mutex>

using namespace ketra;
using namespace ketra::archive;
namespace fs = std::filesystem;

namespace {

struct Engines {
    std::string sqlite;
    std::string postgres; // "" without a server
};

Engines& engines() {
    static Engines e;
    return e;
}

struct Case {
    const char* name;
    EvaluationFilter filter;
};

std::vector<Case> cases() {
    const auto make = [](auto set) {
        EvaluationFilter f;
        f.sort = SortField::RecordedAt;
        f.descending = true;
        set(f);
        f.limit = windows::EvaluationTableModel::kPageSize;
        return f;
    };
    return {
        {"none", make([](EvaluationFilter&) {})},
        {"element", make([](EvaluationFilter& f) { f.element = "Pb"; })},
        {"measured_month", make([](EvaluationFilter& f) { f.dateFrom = "2025-03-01"; f.dateTo = "2025-03-31"; })},
        {"recorded_year", make([](EvaluationFilter& f) {
             f.dateField = DateField::Recorded;
             f.dateFrom = "2023-01-01";
             f.dateTo = "2023-12-31";
         })},
        {"sample", make([](EvaluationFilter& f) { f.sampleName = "КО-1"; })},
        {"sample_contains_broad", make([](EvaluationFilter& f) { f.sampleName = "вода"; f.sampleNameContains = true; })},
        {"sample_contains_narrow",
         make([](EvaluationFilter& f) { f.sampleName = "сточная 1234"; f.sampleNameContains = true; })},
        {"sample_contains_short", make([](EvaluationFilter& f) { f.sampleName = "ко"; f.sampleNameContains = true; })},
        {"method", make([](EvaluationFilter& f) { f.method = "12"; })},
        {"verdict", make([](EvaluationFilter& f) { f.verdict = VerdictFilter::Check; })},
        {"workstation", make([](EvaluationFilter& f) { f.workstation = "lab-4"; })},
        {"sorted_by_sample", make([](EvaluationFilter& f) { f.sort = SortField::SampleName; f.descending = false; })},
        {"element_sorted_by_concentration", make([](EvaluationFilter& f) {
             f.element = "Pb";
             f.sort = SortField::Concentration;
         })},
        {"element_sample_dates_verdict", make([](EvaluationFilter& f) {
             f.element = "Pb";
             f.sampleName = "ко-1";
             f.sampleNameContains = true;
             f.dateFrom = "2024-01-01";
             f.dateTo = "2024-12-31";
             f.verdict = VerdictFilter::Reliable;
         })},
        {"element_method_workstation_year", make([](EvaluationFilter& f) {
             f.element = "Cd";
             f.method = "2";
             f.workstation = "lab-2";
             f.dateFrom = "2022-01-01";
             f.dateTo = "2022-12-31";
             f.sort = SortField::MeasuredAt;
         })},
        {"verdict_workstation", make([](EvaluationFilter& f) {
             f.verdict = VerdictFilter::None;
             f.workstation = "lab-5";
         })},
        {"sample_contains_method_month", make([](EvaluationFilter& f) {
             f.sampleName = "почва";
             f.sampleNameContains = true;
             f.method = "1";
             f.dateFrom = "2026-06-01";
             f.dateTo = "2026-06-30";
         })},
    };
}

void firstPageAndCount(benchmark::State& state, const std::string* url, const Case& c) {
    std::string error;
    auto archive = Archive::open(*url, &error);
    if (!archive) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::int64_t total = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto page = archive->query(c.filter);
        auto n = archive->count(c.filter);
        if (!page || !n) {
            state.SkipWithError(archive->lastError().c_str());
            return;
        }
        rows = page->size();
        total = *n;
        benchmark::DoNotOptimize(page->data());
    }
    state.counters["rows"] = double(rows);
    state.counters["matching"] = double(total);
}

// Lead by the most used method over the last four years: 11,406 analyses (28,516 recordings of
// them) on the generated archive, each one point.
TrendRequest chartRequest() {
    TrendRequest r;
    r.element = "Pb";
    r.method = "1";
    r.dateFrom = "2023-01-01";
    r.dateTo = "2026-12-31";
    return r;
}

void trendChart(benchmark::State& state, const std::string* url, bool control) {
    std::string error;
    auto archive = Archive::open(*url, &error);
    if (!archive) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t points = 0;
    double readSeconds = 0;
    double drawSeconds = 0;
    double readCpu = 0;
    double drawCpu = 0;
    using Clock = std::chrono::steady_clock;
    // The benchmark's thread's own CPU time (for PostgreSQL the client's part only).
    const auto threadCpu = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        QImage image;
        const double cpuStart = threadCpu();
        const auto start = Clock::now();
        charts::ChartDrawing drawing;
        if (control) {
            auto chart = charts::readControlChart(*archive, chartRequest(), {}, {}, &error);
            if (!chart) {
                state.SkipWithError(error.c_str());
                return;
            }
            points = chart->points.size();
            drawing = charts::controlDrawing(std::move(*chart));
        } else {
            auto chart = charts::readTrendChart(*archive, chartRequest(), &error);
            if (!chart) {
                state.SkipWithError(error.c_str());
                return;
            }
            points = chart->points.size();
            drawing = charts::trendDrawing(std::move(*chart));
        }
        const auto read = Clock::now();
        const double cpuRead = threadCpu();
        image = charts::renderChartImage(drawing);
        benchmark::DoNotOptimize(image.constBits());
        readSeconds += std::chrono::duration<double>(read - start).count();
        drawSeconds += std::chrono::duration<double>(Clock::now() - read).count();
        readCpu += cpuRead - cpuStart;
        drawCpu += threadCpu() - cpuRead;
    }
    // Of the wall time: reading the points, and drawing them; and of the thread's CPU time.
    state.counters["read_ms"] = 1000 * readSeconds / double(state.iterations());
    state.counters["draw_ms"] = 1000 * drawSeconds / double(state.iterations());
    state.counters["read_cpu_ms"] = 1000 * readCpu / double(state.iterations());
    state.counters["draw_cpu_ms"] = 1000 * drawCpu / double(state.iterations());
    state.counters["points"] = double(points);
}

Recording appendRecording(int n) {
    Recording r;
    r.eventId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    r.kind = protocol::ArchiveEventKind::ResultsStored;
    r.protocolPath = "/lab/Base_Pr/2026-12-14/append-" + std::to_string(n) + ".doc";
    const std::string text = "append " + r.eventId; // a small image: the figure is the lock, not the bytes
    r.protocolBytes.assign(text.begin(), text.end());
    const char* symbols[] = {"Zn", "Cd", "Pb", "Cu"};
    for (int e = 1; e <= 4; ++e) {
        protocol::StoredElementResult s;
        s.slot = e;
        s.symbol = symbols[e - 1];
        s.cellConcentration = 0.01 * e;
        s.sampleConcentration = 0.02 * e;
        s.verdict = "надёжно";
        s.unit = "мг/дм3";
        r.results.push_back(s);
    }
    r.operatorName = "лаборант";
    r.workstation = "lab-bench";
    r.recordedAt = "2026-12-14T10:00:00.000Z";
    r.programVersion = "4.4";
    r.source = "ketra";
    return r;
}

// Each thread records through a connection of its own, as workstations do.
void append(benchmark::State& state, const std::string* url) {
    std::string error;
    auto archive = Archive::open(*url, &error);
    if (!archive) {
        state.SkipWithError(error.c_str());
        return;
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const Recording r = appendRecording(state.thread_index() * 1000000 + n++);
        state.ResumeTiming();
        if (archive->record(r) != RecordOutcome::Stored) {
            state.SkipWithError(archive->lastError().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

double number(const std::string& url, const std::string& sql) {
    std::string error;
    const auto v = bench::scalar(url, sql, &error);
    if (!v) std::cerr << sql << ": " << error << "\n";
    return v ? std::atof(v->c_str()) : -1;
}

void sizes(benchmark::State& state, const std::string* url) {
    const bool pg = url->rfind("sqlite:", 0) != 0;
    const auto bytesOf = [&](const std::string& what, bool indexes) {
        if (pg)
            return number(*url, (indexes ? "SELECT pg_indexes_size('" : "SELECT pg_table_size('") + what + "')");
        return number(*url, indexes ? "SELECT SUM(pgsize) FROM dbstat WHERE name IN (SELECT name FROM sqlite_master "
                                      "WHERE type = 'index' AND tbl_name = '" + what + "')"
                                    : "SELECT SUM(pgsize) FROM dbstat WHERE name = '" + what + "'");
    };
    for (auto _ : state) {
        const double evaluations = number(*url, "SELECT COUNT(*) FROM evaluations");
        const double images = number(*url, "SELECT COUNT(*) FROM protocol_images");
        state.counters["evaluations"] = evaluations;
        state.counters["images"] = images;
        state.counters["evaluation_row_B"] = bytesOf("evaluations", false) / evaluations;
        state.counters["evaluation_indexes_B"] = bytesOf("evaluations", true) / evaluations;
        state.counters["recording_and_audit_B_per_eval"] =
            (bytesOf("recordings", false) + bytesOf("recordings", true) + bytesOf("audit_entries", false) +
             bytesOf("audit_entries", true)) / evaluations;
        state.counters["sample_names_total_B"] =
            pg ? number(*url, "SELECT pg_total_relation_size('sample_names')")
               : number(*url, "SELECT SUM(pgsize) FROM dbstat WHERE name LIKE 'sample_names%'");
        state.counters["image_B"] = (bytesOf("protocol_images", false) + bytesOf("protocol_images", true)) / images;
        state.counters["image_raw_B"] = number(*url, "SELECT AVG(size) FROM protocol_images");
        state.counters["database_B"] =
            pg ? number(*url, "SELECT pg_database_size(current_database())")
               : number(*url, "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
    }
}

void registerAll(const std::string& engine, const std::string* url, bool appendHere) {
    for (const Case& c : cases())
        benchmark::RegisterBenchmark(("FirstPageAndCount/" + engine + "/" + c.name).c_str(), firstPageAndCount, url, c)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("TrendChart/" + engine).c_str(), trendChart, url, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ControlChart/" + engine).c_str(), trendChart, url, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Sizes/" + engine).c_str(), sizes, url)->Iterations(1)->Unit(benchmark::kSecond);
    if (appendHere) {
        benchmark::RegisterBenchmark(("Append/" + engine).c_str(), append, url)
            ->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
        benchmark::RegisterBenchmark(("Append/" + engine).c_str(), append, url)
            ->Unit(benchmark::kMillisecond)->MinTime(3)->Threads(4)->UseRealTime();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The recordings of the append figures are signed by a key of the benchmark's own.
    const fs::path config = fs::path(KETRA_SCALE_ARCHIVE).parent_path() / "scale-bench-config";
    ::setenv("KETRA_CONFIG_DIR", config.c_str(), 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::ScaleShape shape;
    if (const char* r = std::getenv("KETRA_SCALE_RECORDINGS")) shape.recordings = std::atoi(r);
    if (const char* p = std::getenv("KETRA_SCALE_PROTOCOLS")) shape.protocols = std::atoi(p);
    shape.images = shape.protocols;
    if (const char* i = std::getenv("KETRA_SCALE_IMAGES")) shape.images = std::min(shape.protocols, std::atoi(i));
    std::string error;
    const fs::path file = fs::path(KETRA_SCALE_ARCHIVE).parent_path() /
                          ("archive-" + std::to_string(shape.recordings * 4) + "-" + std::to_string(shape.images) + ".sqlite");
    const auto sqlite = bench::cachedSqliteArchive(file, shape, &error);
    if (!sqlite) {
        std::cerr << "the SQLite archive could not be generated: " << error << "\n";
        return 1;
    }
    engines().sqlite = *sqlite;
    // Appends go to a copy, so the kept file stays as generated.
    static std::string appendCopy;
    {
        const fs::path copy = file.string() + ".append";
        std::error_code ec;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
        if (!ec) appendCopy = "sqlite:" + copy.string();
    }
    registerAll("SQLite", &engines().sqlite, false);
    if (!appendCopy.empty()) {
        benchmark::RegisterBenchmark("Append/SQLite", append, &appendCopy)
            ->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
        benchmark::RegisterBenchmark("Append/SQLite", append, &appendCopy)
            ->Unit(benchmark::kMillisecond)->MinTime(3)->Threads(4)->UseRealTime();
    }
    const auto pg = bench::postgresScaleArchive(shape, *sqlite, &error);
    if (!pg) {
        std::cerr << "the PostgreSQL archive could not be generated: " << error << "\n";
        return 1;
    }
    engines().postgres = *pg;
    if (!pg->empty()) registerAll("PostgreSQL", &engines().postgres, true);
    else std::cerr << "no PostgreSQL server (KETRA_BENCH_PG_URL, KETRA_TEST_PG_URL): SQLite only\n";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!appendCopy.empty()) {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + ".append" + suffix, ec);
    }
    return 0;
}
