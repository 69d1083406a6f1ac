// What the archive window waits for when a filter is applied over 100,000 evaluations: the first
// page of 200 rows in the chosen order, and the count of all matching rows; and the whole way
// through the window's model (both asked on the archive's thread, answered on the window's).
#include "archive_windows/GeneratedArchive.h"

#include "archive/windows/EvaluationTableModel.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <thread>

using namespace ketra::archive;

namespace {

// The check and the generation run once per process. The lambda returns true even when generation
// fails; the failure then shows when Archive::open fails and the benchmark skips.
std::string archiveUrl() {
    static const bool ready = [] {
        if (ketra::testing::generatedArchiveReady(KETRA_GENERATED_ARCHIVE, 20000)) return true;
        std::cerr << "making " << KETRA_GENERATED_ARCHIVE << " (100,000 evaluations) ...\n";
        std::filesystem::create_directories(std::filesystem::path(KETRA_GENERATED_ARCHIVE).parent_path());
        std::string error;
        if (!ketra::testing::generateArchive(KETRA_GENERATED_ARCHIVE, 20000, &error)) std::cerr << error << "\n";
        return true;
    }();
    (void)ready;
    return std::string("sqlite:") + KETRA_GENERATED_ARCHIVE;
}

struct Case {
    const char* name;
    EvaluationFilter filter;
};

// The second and third filters copy pb, so they keep the element and the descending measured
// order; combined replaces the sort with concentration.
std::vector<Case> cases() {
    EvaluationFilter pb;
    pb.element = "Pb";
    pb.sort = SortField::MeasuredAt;
    pb.descending = true;
    EvaluationFilter sample = pb;
    sample.sampleName = "КО-1";
    sample.sampleNameContains = true;
    EvaluationFilter combined = pb;
    combined.verdict = VerdictFilter::Check;
    combined.workstation = "lab-2";
    combined.dateFrom = "2025-01-01";
    combined.dateTo = "2025-12-31";
    combined.sort = SortField::Concentration;
    return {{"element", pb}, {"element_sample", sample}, {"element_verdict_workstation_dates", combined}};
}

// range(0), from DenseRange(0, 2), indexes cases(). The page limit is added here, so
// BM_ModelFirstPage hands the model the filter without one.
void BM_FirstPageAndCount(benchmark::State& state) {
    std::string error;
    auto archive = Archive::open(archiveUrl(), &error);
    if (!archive) {
        state.SkipWithError(error.c_str());
        return;
    }
    EvaluationFilter f = cases()[static_cast<std::size_t>(state.range(0))].filter;
    state.SetLabel(cases()[static_cast<std::size_t>(state.range(0))].name);
    f.limit = windows::EvaluationTableModel::kPageSize;
    for (auto _ : state) {
        auto rows = archive->query(f);
        auto n = archive->count(f);
        if (!rows || !n) {
            state.SkipWithError(archive->lastError().c_str());
            return;
        }
        benchmark::DoNotOptimize(rows->data());
        benchmark::DoNotOptimize(*n);
    }
}
BENCHMARK(BM_FirstPageAndCount)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Through the window's model: from the filter set until the count and the first page are in.
void BM_ModelFirstPage(benchmark::State& state) {
    // The archive thread and the model are built once per run, outside the timing.
    windows::ArchiveThread thread(archiveUrl());
    windows::EvaluationTableModel model(thread);
    const EvaluationFilter f = cases()[static_cast<std::size_t>(state.range(0))].filter;
    state.SetLabel(cases()[static_cast<std::size_t>(state.range(0))].name);
    for (auto _ : state) {
        model.setFilter(f);
        // Processes events so the answers reach the model on this thread. The 50 µs sleep between
        // polls adds up to that much to each measured time.
        while (thread.busy()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        // The model's error is checked after every filter, which ends the run on the first
        // failure.
        if (!model.error().isEmpty()) {
            state.SkipWithError(model.error().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(model.rowAt(0));
    }
}
BENCHMARK(BM_ModelFirstPage)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
