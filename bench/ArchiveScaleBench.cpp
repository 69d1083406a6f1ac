// The results archive at a lab's ten years (1,000,000 evaluations, 100,000 protocol images), on
// SQLite (generated once into the build folder and kept) and on PostgreSQL (a database generated per
// run on the server of KETRA_BENCH_PG_URL or KETRA_TEST_PG_URL; without either, SQLite only):
//   FirstPageAndCount  what the archive window waits for when a filter is applied: the first page
//                      of 200 rows in its order and the count of all matching rows (target ≤ 100 ms)
//   TrendChart, ControlChart  a chart of 11,406 points read and drawn (target ≤ 200 ms)
//   Append             one recording of four elements through the audit chain's lock, by one and by
//                      four writers at once (appends per second)
//   Sizes              bytes per evaluation and per protocol image, index sizes (counters; one run)
//   WindowPage         a page of the table anywhere: the second, the middle and the last page of all
//                      rows and of a broad filter, as the archive window asks it (target ≤ 100 ms)
//   WindowSort         the first page in the order of each sortable column, both directions (the
//                      last page of an order is the first of the other direction) (target ≤ 100 ms)
//   WindowAction       what a row's actions read: the audit-trail anchor shown when it is chosen,
//                      "Данные измерения", "Журнал изменений", "Результат пробы…" of two rows,
//                      "Повторяемость" (target ≤ 100 ms each)
//   WindowExport       an export of a broad filter: the time to its first progress (target ≤ 100 ms)
//                      and to its end (counters; one run)
// The generation is never timed. Run: build/bench/archive_scale_bench [--benchmark_filter=...]
#include "ArchiveScale.h"

#include "archive/Archive.h"
#include "archive/charts/ArchiveCharts.h"
#include "archive/charts/ChartPainter.h"
#include "archive/charts/Repeatability.h"
#include "archive/results/SampleResultController.h"
#include "archive/windows/ArchiveExport.h"
#include "archive/windows/EvaluationTableModel.h"
#include "archive/windows/StoredProtocol.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolRecord.h"

#include <QGuiApplication>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <unistd.h>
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

// Holds the two archive URLs the benchmarks run against. Registered benchmarks receive pointers to
// these strings, so the strings must stay in place from registration until the runs end.
struct Engines {
    std::string sqlite;
    std::string postgres; // "" without a server
};

// A function-local static, so the pointers handed to registerAll stay valid until main returns.
Engines& engines() {
    static Engines e;
    return e;
}

// A named filter for FirstPageAndCount; the name becomes the last part of the benchmark's name.
struct Case {
    const char* name;
    EvaluationFilter filter;
};

// Each filter starts from the window's default order (newest recording first) and the case's
// lambda then changes only what it needs. For example, element_sorted_by_concentration changes the
// sort field but keeps descending from the base.
std::vector<Case> cases() {
    // The parameter is generic so each case can pass its own lambda type.
    const auto make = [](auto set) {
        EvaluationFilter f;
        f.sort = SortField::RecordedAt;
        f.descending = true;
        set(f);
        // Set after set(f), so the page size applies to every case and no case can change it.
        f.limit = windows::EvaluationTableModel::kPageSize;
        return f;
    };
    return {
        {"none", make([](EvaluationFilter&) {})},
        {"element", make([](EvaluationFilter& f) { f.element = "Pb"; })},
        {"measured_month", make([](EvaluationFilter& f) { f.dateFrom = "2025-03-01"; f.dateTo = "2025-03-31"; })},
        {"recorded_year", make([](EvaluationFilter& f) {
             // Only this case sets dateField; every other date range here keeps EvaluationFilter's
             // default date field.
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
             // No direction is set, so this case sorts by concentration in descending order, which
             // it keeps from make.
             f.element = "Pb";
             f.sort = SortField::Concentration;
         })},
        {"element_sample_dates_verdict", make([](EvaluationFilter& f) {
             // Five conditions at once: element, sample-name substring, a one-year range, and a
             // verdict.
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
             // Sorted by measurement time, still descending from the base.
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

// Opens its own connection, outside the timing. Each iteration times the page query and then the
// count, the pair the window waits for. The counters report the last iteration's row count and
// matching total.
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
        // A failure of either call ends the run with the archive's last error. The return is
        // needed to leave the loop after SkipWithError.
        if (!page || !n) {
            state.SkipWithError(archive->lastError().c_str());
            return;
        }
        rows = page->size();
        total = *n;
        // Keeps the page's rows observable so the query cannot be dropped.
        benchmark::DoNotOptimize(page->data());
    }
    state.counters["rows"] = double(rows);
    state.counters["matching"] = double(total);
}

// Lead by the most used method over the last four years: 11,406 analyses (28,516 recordings of
// them) on the generated archive, each one point.
TrendRequest chartRequest() {
    // Built afresh on each call. Both chart benchmarks read the same request, so their point
    // counts are comparable.
    TrendRequest r;
    r.element = "Pb";
    r.method = "1";
    r.dateFrom = "2023-01-01";
    r.dateTo = "2026-12-31";
    return r;
}

// The control flag chooses between the control-chart and trend-chart reader and drawing. Each
// timed iteration reads the points and renders an image. Separate wall and CPU totals split each
// iteration into reading and drawing.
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
        // CLOCK_THREAD_CPUTIME_ID counts only the calling thread's CPU time. Its seconds and
        // nanoseconds are folded into one double.
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        QImage image;
        // The CPU reading is taken before the wall clock starts and after it stops at the read
        // point, so each CPU span encloses its wall span.
        const double cpuStart = threadCpu();
        const auto start = Clock::now();
        charts::ChartDrawing drawing;
        if (control) {
            // The two braced arguments are passed default-constructed.
            auto chart = charts::readControlChart(*archive, chartRequest(), {}, {}, &error);
            if (!chart) {
                state.SkipWithError(error.c_str());
                return;
            }
            points = chart->points.size();
            // The points are counted before the move, because the chart is consumed by the
            // drawing.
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
        // Rendering a QImage needs the QGuiApplication created in main, which runs on the
        // offscreen platform when none is set.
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

// Builds a recording with four element results and a small protocol image. The eventId is a fresh
// UUID on every call, and n makes protocolPath distinct.
Recording appendRecording(int n) {
    Recording r;
    r.eventId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    r.kind = protocol::ArchiveEventKind::ResultsStored;
    r.protocolPath = "/lab/Base_Pr/2026-12-14/append-" + std::to_string(n) + ".doc";
    const std::string text = "append " + r.eventId; // a small image: the figure is the lock, not the bytes
    r.protocolBytes.assign(text.begin(), text.end());
    const char* symbols[] = {"Zn", "Cd", "Pb", "Cu"};
    // Slots 1 to 4 take symbols[e - 1], and the concentrations grow with the slot. Slot 3 is Pb,
    // with a cell value of 0.03 and a sample value of 0.06.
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
    // Every appended recording carries the same recorded time.
    r.recordedAt = "2026-12-14T10:00:00.000Z";
    r.programVersion = "4.4";
    r.source = "ketra";
    return r;
}

// Each thread records through a connection of its own, as workstations do.
void append(benchmark::State& state, const std::string* url) {
    // Google Benchmark calls this function on each thread, so each thread opens its own connection
    // here.
    std::string error;
    auto archive = Archive::open(*url, &error);
    if (!archive) {
        state.SkipWithError(error.c_str());
        return;
    }
    int n = 0;
    for (auto _ : state) {
        // Building the recording is excluded from the timing; only record() is measured.
        state.PauseTiming();
        // The offset keeps protocol paths distinct across the threads. For example, thread 2's
        // fifth append gets 2 × 1,000,000 + 4 = 2000004. This holds while one thread makes fewer
        // than a million appends.
        const Recording r = appendRecording(state.thread_index() * 1000000 + n++);
        state.ResumeTiming();
        // Any outcome other than Stored ends the run.
        if (archive->record(r) != RecordOutcome::Stored) {
            state.SkipWithError(archive->lastError().c_str());
            return;
        }
    }
    // Makes the library report appends per second, measured on real time because of UseRealTime at
    // registration.
    state.SetItemsProcessed(state.iterations());
}

// Runs one scalar query and parses the result as a double. On failure it prints the SQL and the
// error and returns -1, so the derived counters turn negative instead of stopping the run.
double number(const std::string& url, const std::string& sql) {
    std::string error;
    const auto v = bench::scalar(url, sql, &error);
    if (!v) std::cerr << sql << ": " << error << "\n";
    return v ? std::atof(v->c_str()) : -1;
}

void sizes(benchmark::State& state, const std::string* url) {
    // A starts-with test: any URL not beginning with "sqlite:" is treated as PostgreSQL.
    const bool pg = url->rfind("sqlite:", 0) != 0;
    // For PostgreSQL this uses pg_table_size or pg_indexes_size. For SQLite it sums the dbstat
    // page sizes of the table itself, or of the indexes whose tbl_name is the table. An SQLite
    // build without the dbstat table fails these queries, and number returns -1.
    const auto bytesOf = [&](const std::string& what, bool indexes) {
        if (pg)
            return number(*url, (indexes ? "SELECT pg_indexes_size('" : "SELECT pg_table_size('") + what + "')");
        return number(*url, indexes ? "SELECT SUM(pgsize) FROM dbstat WHERE name IN (SELECT name FROM sqlite_master "
                                      "WHERE type = 'index' AND tbl_name = '" + what + "')"
                                    : "SELECT SUM(pgsize) FROM dbstat WHERE name = '" + what + "'");
    };
    // Registered with Iterations(1), so the body runs once and the counters are the whole output.
    for (auto _ : state) {
        const double evaluations = number(*url, "SELECT COUNT(*) FROM evaluations");
        const double images = number(*url, "SELECT COUNT(*) FROM protocol_images");
        state.counters["evaluations"] = evaluations;
        state.counters["images"] = images;
        // Per-evaluation figures. For example, a 200,000,000-byte table over 1,000,000 evaluations
        // gives 200 B.
        state.counters["evaluation_row_B"] = bytesOf("evaluations", false) / evaluations;
        state.counters["evaluation_indexes_B"] = bytesOf("evaluations", true) / evaluations;
        // The recordings and the audit chain, with their indexes, are charged per evaluation, not
        // per recording.
        state.counters["recording_and_audit_B_per_eval"] =
            (bytesOf("recordings", false) + bytesOf("recordings", true) + bytesOf("audit_entries", false) +
             bytesOf("audit_entries", true)) / evaluations;
        // For PostgreSQL, the total relation size, which includes indexes and TOAST. For SQLite,
        // every dbstat entry whose name starts with sample_names.
        state.counters["sample_names_total_B"] =
            pg ? number(*url, "SELECT pg_total_relation_size('sample_names')")
               : number(*url, "SELECT SUM(pgsize) FROM dbstat WHERE name LIKE 'sample_names%'");
        // image_B is the on-disk cost, with indexes, per stored image. image_raw_B is the mean of
        // the size column.
        state.counters["image_B"] = (bytesOf("protocol_images", false) + bytesOf("protocol_images", true)) / images;
        state.counters["image_raw_B"] = number(*url, "SELECT AVG(size) FROM protocol_images");
        // The whole database. For SQLite this is page_count × page_size of the file.
        state.counters["database_B"] =
            pg ? number(*url, "SELECT pg_database_size(current_database())")
               : number(*url, "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()");
    }
}

// ---- the archive window's actions ----

EvaluationFilter windowFilter(bool broad) {
    // The filter the window starts from, with a sample-name substring search but no name given.
    // The broad variant adds one element.
    EvaluationFilter f;
    f.sort = SortField::RecordedAt;
    f.descending = true;
    f.sampleNameContains = true; // as the window asks
    if (broad) f.element = "Pb";
    return f;
}

// Middle: the view dragged there; MiddleNext: scrolled on from the page before it, which is held.
enum class PageAt { Second, Middle, MiddleNext, Last };

// The page the view shows when scrolled there; the count is known by then (the model asks it first).
void windowPage(benchmark::State& state, const std::string* url, bool broad, PageAt at) {
    std::string error;
    auto archive = Archive::open(*url, &error);
    if (!archive) {
        state.SkipWithError(error.c_str());
        return;
    }
    const EvaluationFilter filter = windowFilter(broad);
    const auto total = archive->count(filter);
    // At least three pages are required so the second, middle and last pages differ and the middle
    // page has a page before it.
    if (!total || *total < 3 * windows::EvaluationTableModel::kPageSize) {
        state.SkipWithError("no count");
        return;
    }
    // Ceiling division. For example, a total of 1001 with a page size of 200 gives (1001 + 199) /
    // 200 = 6 pages.
    const std::int64_t pages = (*total + windows::EvaluationTableModel::kPageSize - 1) /
                               windows::EvaluationTableModel::kPageSize;
    // Pages are zero-based. With 6 pages, Second is 1, Middle and MiddleNext are 6 / 2 = 3, and
    // Last is 5.
    const std::int64_t page = at == PageAt::Second ? 1 : at == PageAt::Last ? pages - 1 : pages / 2;
    windows::PageNeighbours neighbours;
    // For MiddleNext, the page before is read untimed, and its last row's key, in the filter's
    // sort, is handed to the timed read. This is the key the model holds when scrolling on.
    if (at == PageAt::MiddleNext) {
        const auto before = windows::readPage(*archive, filter, page - 1, *total);
        if (!before || before->empty()) {
            state.SkipWithError("no page before");
            return;
        }
        neighbours.before = rowKey(before->back(), filter.sort);
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        // Second, Middle and Last pass default-constructed neighbours.
        auto got = windows::readPage(*archive, filter, page, *total, neighbours);
        if (!got) {
            state.SkipWithError(archive->lastError().c_str());
            return;
        }
        rows = got->size();
        benchmark::DoNotOptimize(got->data());
    }
    state.counters["rows"] = double(rows);
    state.counters["page"] = double(page);
}

// Times page 0 of all rows in one column's order. Where windowPage passes the real count, this
// passes -1 as the total.
void windowSort(benchmark::State& state, const std::string* url, SortField field, bool descending) {
    std::string error;
    auto archive = Archive::open(*url, &error);
    if (!archive) {
        state.SkipWithError(error.c_str());
        return;
    }
    EvaluationFilter filter = windowFilter(false);
    filter.sort = field;
    filter.descending = descending;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto got = windows::readPage(*archive, filter, 0, -1);
        if (!got) {
            state.SkipWithError(archive->lastError().c_str());
            return;
        }
        rows = got->size();
        benchmark::DoNotOptimize(got->data());
    }
    state.counters["rows"] = double(rows);
}

// A row of the generated archive whose protocol image is stored, and another of the same sample and
// method (a parallel determination) for the sample result.
struct ChosenRows {
    // The row every action works on.
    EvaluationRow first;
    // A row of the same sample and method with a different protocol; only SampleResult uses it.
    EvaluationRow second;
};

// Reads the first 2000 rows in recording order, skipping rows whose protocol image is not stored
// or whose lookup fails. It returns the first pair with the same sample name and method number but
// different protocol hashes. The map points into rows, which lives until the function returns;
// ChosenRows copies both rows.
std::optional<ChosenRows> chooseRows(Archive& archive, std::string* error) {
    EvaluationFilter f;
    f.sort = SortField::RecordedAt;
    f.limit = 2000;
    const auto rows = archive.query(f);
    if (!rows) {
        *error = archive.lastError();
        return std::nullopt;
    }
    std::map<std::pair<std::string, std::string>, const EvaluationRow*> seen;
    for (const EvaluationRow& r : *rows) {
        const auto has = archive.hasProtocol(r.protocolHash);
        if (!has || !*has) continue;
        const auto key = std::make_pair(r.sampleName, r.methodNumber);
        const auto it = seen.find(key);
        // Rows of one protocol share its hash and are never paired, so the two rows always come
        // from distinct protocols.
        if (it != seen.end() && it->second->protocolHash != r.protocolHash) return ChosenRows{*it->second, r};
        // emplace leaves an existing key untouched, so later rows are always compared against the
        // earliest stored row for that sample and method.
        seen.emplace(key, &r);
    }
    *error = "no two stored protocols of one sample and method among the first rows";
    return std::nullopt;
}

enum class Action { Anchor, StoredData, Audit, SampleResult, Repeatability };

// Opens the archive and chooses the rows outside the timing; each iteration then performs one
// action. The found counter reports the last iteration's figure, such as an audit sequence number,
// a byte count or a point count.
void windowAction(benchmark::State& state, const std::string* url, Action action) {
    std::string error;
    auto archive = Archive::open(*url, &error);
    if (!archive) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto chosen = chooseRows(*archive, &error);
    if (!chosen) {
        state.SkipWithError(error.c_str());
        return;
    }
    // A per-process scratch folder for stored copies, removed after the loop.
    const fs::path scratch = fs::temp_directory_path() / ("ketra-window-bench-" + std::to_string(::getpid()));
    const EvaluationRow& row = chosen->first;
    double found = 0;
    bool evaluated = false;
    for (auto _ : state) {
        switch (action) {
        case Action::Anchor: {
            // Looks up the audit entry of the row's recording by its event id; the anchor text is
            // built from its sequence number and hash.
            const auto entry = archive->entryOfRecording(row.eventId);
            if (!entry) {
                state.SkipWithError(("no entry: " + archive->lastError()).c_str());
                return;
            }
            const std::string text = anchorText(entry->seq, entry->hash);
            benchmark::DoNotOptimize(text.data());
            found = double(entry->seq);
            break;
        }
        case Action::StoredData: {
            // The image unpacked (and checked against its hash), its read-only copy written, the
            // protocol read from it as the document window reads it.
            auto bytes = archive->protocolBytes(row.protocolHash);
            if (!bytes) {
                state.SkipWithError(archive->lastError().c_str());
                return;
            }
            const auto copy = windows::writeStoredCopy(scratch, row.protocolPath, row.protocolHash, *bytes, &error);
            if (!copy) {
                state.SkipWithError(error.c_str());
                return;
            }
            auto record = std::make_unique<protocol::ProtocolRecord>();
            // The parse result and the record are discarded; only the cost of the parse is timed.
            protocol::readProtocolTextUnchecked(std::string(bytes->begin(), bytes->end()), *record, nullptr);
            found = double(bytes->size());
            break;
        }
        case Action::Audit: {
            AuditFilter filter;
            // Narrowed by both the protocol path and its hash.
            filter.protocolPath = row.protocolPath;
            filter.protocolHashes = {row.protocolHash};
            const auto entries = archive->audit(filter);
            if (!entries) {
                state.SkipWithError(archive->lastError().c_str());
                return;
            }
            found = double(entries->size());
            break;
        }
        case Action::SampleResult: {
            // What the sample-result window's job does for two rows.
            results::SampleResultController controller(scratch);
            for (const EvaluationRow* r : {&chosen->first, &chosen->second}) {
                auto bytes = archive->protocolBytes(r->protocolHash);
                if (!bytes || !controller.addStored(r->protocolPath, r->protocolHash, std::move(*bytes), &error)) {
                    // Both error texts are joined, because either the archive read or addStored
                    // may have failed.
                    state.SkipWithError(("not added: " + error + archive->lastError()).c_str());
                    return;
                }
            }
            // Generated protocols carry no method library's norms: the report may be refused, which
            // is answered as quickly; the archive's part (trace) is read either way.
            evaluated = controller.evaluate(&error);
            if (!controller.trace(*archive, &error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            found = double(controller.chosen()[0].rowIds.size() + controller.chosen()[1].rowIds.size());
            break;
        }
        case Action::Repeatability: {
            charts::RepeatabilityRequest request;
            // The first row's element and method are read, and the chart is drawn as the window
            // shows it.
            request.element = row.element;
            request.method = row.methodNumber;
            auto chart = charts::readRepeatabilityChart(*archive, request, &error);
            if (!chart) {
                state.SkipWithError(error.c_str());
                return;
            }
            found = double(chart->points.size());
            const QImage image = charts::renderChartImage(charts::repeatabilityDrawing(std::move(*chart)));
            benchmark::DoNotOptimize(image.constBits());
            break;
        }
        }
    }
    // The error_code overload, so a folder that was never made does not throw.
    std::error_code ec;
    fs::remove_all(scratch, ec);
    state.counters["found"] = found;
    // Reports only the last iteration's evaluate result.
    if (action == Action::SampleResult) state.counters["evaluated"] = evaluated ? 1 : 0;
}

// One export of the broad filter (a quarter of the archive) in the window's order: the time to its
// first progress, to its end, and the most memory it held (the process's peak, growing).
void windowExport(benchmark::State& state, const std::string* url, windows::ExportFormat format) {
    // The library's own time covers the whole export. The progress callback takes the time to the
    // first progress report.
    std::string error;
    auto archive = Archive::open(*url, &error);
    if (!archive) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The file extension follows the format, and the process id separates concurrent runs.
    const fs::path out = fs::temp_directory_path() /
                         ("ketra-window-bench-export-" + std::to_string(::getpid()) +
                          (format == windows::ExportFormat::Csv ? ".csv" : ".xlsx"));
    using Clock = std::chrono::steady_clock;
    double firstMs = 0;
    double cpuFirstMs = 0;
    std::int64_t rows = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // std::clock measures the process's CPU time, so it includes any other threads of the
        // process, unlike the thread clock used in trendChart.
        const std::clock_t cpuStart = std::clock();
        bool first = true;
        // Records only its first call; first is reset in each iteration.
        const auto progress = [&](std::int64_t done, std::int64_t) {
            if (!first) return;
            first = false;
            firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            cpuFirstMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            benchmark::DoNotOptimize(done);
        };
        const windows::ExportResult result =
            windows::exportRows(*archive, format, windowFilter(true), out, nullptr, progress);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        rows = result.rows;
        // If no progress report came, both first-progress figures are set to the export's full
        // wall time.
        if (first) firstMs = cpuFirstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    std::error_code ec;
    state.counters["first_progress_ms"] = firstMs;
    state.counters["first_progress_cpu_ms"] = cpuFirstMs;
    state.counters["rows"] = double(rows);
    // Read before the file is removed. On error, the error_code overload of file_size returns
    // uintmax_t(-1).
    state.counters["file_B"] = double(fs::file_size(out, ec));
    fs::remove(out, ec);
}

// Registers every family for one engine, each named "<family>/<engine>/…". url must outlive
// RunSpecifiedBenchmarks. SQLite passes appendHere false, because main registers its appends
// against a copy.
void registerAll(const std::string& engine, const std::string* url, bool appendHere) {
    for (const Case& c : cases())
        benchmark::RegisterBenchmark(("FirstPageAndCount/" + engine + "/" + c.name).c_str(), firstPageAndCount, url, c)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("TrendChart/" + engine).c_str(), trendChart, url, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ControlChart/" + engine).c_str(), trendChart, url, true)->Unit(benchmark::kMillisecond);
    // One run, reported in seconds.
    benchmark::RegisterBenchmark(("Sizes/" + engine).c_str(), sizes, url)->Iterations(1)->Unit(benchmark::kSecond);
    // Two filters times four positions gives eight WindowPage benchmarks per engine.
    for (const bool broad : {false, true})
        for (const auto& [at, name] : {std::pair{PageAt::Second, "second"}, std::pair{PageAt::Middle, "middle"},
                                       std::pair{PageAt::MiddleNext, "middle_next"}, std::pair{PageAt::Last, "last"}})
            benchmark::RegisterBenchmark(
                ("WindowPage/" + engine + "/" + (broad ? "element" : "all") + "/" + name).c_str(), windowPage, url,
                broad, at)
                ->Unit(benchmark::kMillisecond);
    // Seven columns times two directions gives fourteen WindowSort benchmarks.
    for (const auto& [field, name] :
         {std::pair{SortField::RecordedAt, "recorded"}, std::pair{SortField::MeasuredAt, "measured"},
          std::pair{SortField::Element, "element"}, std::pair{SortField::SampleName, "sample"},
          std::pair{SortField::Method, "method"}, std::pair{SortField::Concentration, "concentration"},
          std::pair{SortField::Workstation, "workstation"}})
        for (const bool descending : {false, true})
            benchmark::RegisterBenchmark(
                ("WindowSort/" + engine + "/" + name + (descending ? "/desc" : "/asc")).c_str(), windowSort, url,
                field, descending)
                ->Unit(benchmark::kMillisecond);
    for (const auto& [action, name] :
         {std::pair{Action::Anchor, "anchor"}, std::pair{Action::StoredData, "stored_data"},
          std::pair{Action::Audit, "audit_trail"}, std::pair{Action::SampleResult, "sample_result"},
          std::pair{Action::Repeatability, "repeatability"}})
        benchmark::RegisterBenchmark(("WindowAction/" + engine + "/" + name).c_str(), windowAction, url, action)
            ->Unit(benchmark::kMillisecond);
    // Each export runs once, since its figures are counters.
    for (const auto& [format, name] :
         {std::pair{windows::ExportFormat::Csv, "csv"}, std::pair{windows::ExportFormat::Xlsx, "xlsx"}})
        benchmark::RegisterBenchmark(("WindowExport/" + engine + "/" + name).c_str(), windowExport, url, format)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    // The two registrations share one name; the second runs four writers at once. Each runs for at
    // least 3 s on wall-clock time.
    if (appendHere) {
        benchmark::RegisterBenchmark(("Append/" + engine).c_str(), append, url)
            ->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
        benchmark::RegisterBenchmark(("Append/" + engine).c_str(), append, url)
            ->Unit(benchmark::kMillisecond)->MinTime(3)->Threads(4)->UseRealTime();
    }
}

} // namespace

// Sets the environment first, then Qt, then the benchmark library. It generates or reuses the
// SQLite archive for the chosen shape and registers its benchmarks, then generates the PostgreSQL
// archive if a server is given. It runs the benchmarks and finally removes the append copy.
int main(int argc, char** argv) {
    // Only set when absent, so a platform chosen by the user wins; rendering then needs no
    // display.
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The recordings of the append figures are signed by a key of the benchmark's own.
    const fs::path config = fs::path(KETRA_SCALE_ARCHIVE).parent_path() / "scale-bench-config";
    ::setenv("KETRA_CONFIG_DIR", config.c_str(), 1);
    // Created before benchmark::Initialize, so Qt takes its own arguments from argv first.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::ScaleShape shape;
    // std::atoi turns non-numeric text into 0.
    if (const char* r = std::getenv("KETRA_SCALE_RECORDINGS")) shape.recordings = std::atoi(r);
    if (const char* p = std::getenv("KETRA_SCALE_PROTOCOLS")) shape.protocols = std::atoi(p);
    shape.images = shape.protocols;
    // Images default to the protocol count and are capped at it.
    if (const char* i = std::getenv("KETRA_SCALE_IMAGES")) shape.images = std::min(shape.protocols, std::atoi(i));
    std::string error;
    // The name encodes the shape, so each shape gets its own kept file. For example, 1000
    // recordings and 200 images give archive-4000-200.sqlite.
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
        // Overwrites any copy left from an earlier run. If copying fails, appendCopy stays empty
        // and the SQLite appends are not registered. appendCopy is static, so its address stays
        // valid for the benchmarks.
        const fs::path copy = file.string() + ".append";
        std::error_code ec;
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
        if (!ec) appendCopy = "sqlite:" + copy.string();
    }
    // appendHere is false because the SQLite appends are registered just below, against the copy.
    registerAll("SQLite", &engines().sqlite, false);
    if (!appendCopy.empty()) {
        benchmark::RegisterBenchmark("Append/SQLite", append, &appendCopy)
            ->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
        benchmark::RegisterBenchmark("Append/SQLite", append, &appendCopy)
            ->Unit(benchmark::kMillisecond)->MinTime(3)->Threads(4)->UseRealTime();
    }
    // An error stops the program; an empty URL means no server was configured.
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
    // SQLite may leave -wal and -shm files beside the copy, so all three names are removed.
    if (!appendCopy.empty()) {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + ".append" + suffix, ec);
    }
    return 0;
}
