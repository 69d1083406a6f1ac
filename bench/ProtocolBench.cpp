// Reading and writing a full protocol file, and the record's byte image.
#include "common/MessageSink.h"
#include "protocol/ProtocolFile.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <unistd.h>

using namespace ketra::protocol;
namespace fs = std::filesystem;

namespace {

// A protocol with every curve full and every result filled.
ProtocolRecord fullRecord() {
    ProtocolRecord r;
    r.methodNumber = "12";
    r.measurementDate = "15.03.2024";
    r.sweepDirection = "[+]";
    r.accumulationPotential = -1.4;
    r.sweepAmplitude = 1.5;
    for (int e = 1; e <= kElements; ++e) {
        r.elementSymbol(e) = "Zn";
        r.elementLabel(e) = "Zinc";
        // The range is 0.33 wide and the reduction potential always lies inside it. For e = 1 the
        // range is -1.05 to -0.72 and the potential is -0.86.
        r.rangeMin(e) = -1.15 + 0.1 * e;
        r.rangeMax(e) = -0.82 + 0.1 * e;
        r.reductionPotential(e) = -0.96 + 0.1 * e;
        r.additionConcentration(e) = 10.0 / e;
        for (int k = 1; k <= kCurveKinds; ++k)
            r.peakHeight(e, k) = 12.5 * k + e;
    }
    for (int k = 1; k <= kCurveKinds; ++k) {
        for (int i = 1; i <= kPoints; ++i) {
            // The potential rises from -1.4 in steps of 1.5/kPoints, so the last point falls one
            // step short of 0.1.
            r.potential(k, i) = -1.4 + (i - 1) * 1.5 / kPoints;
            // A Gaussian peak of height 100 on a baseline of 30, centred on point 200 with width
            // 15. Each curve kind is lifted by 0.37, so no two curves are equal.
            r.current(k, i) = 30.0 + 100.0 * std::exp(-0.5 * std::pow((i - 200.0) / 15.0, 2)) + 0.37 * k;
        }
    }
    for (auto& c : r.commentLines)
        c = "comment line";
    r.curveCount = 6;
    r.processingMode = 1;
    return r;
}

fs::path benchFile() {
    // The process id in the name keeps benchmark processes running at the same time from sharing
    // one file.
    return fs::temp_directory_path() / ("ketra_bench_" + std::to_string(::getpid()) + ".doc");
}

// Discards any message the reader reports, so only parsing is timed.
struct NullSink : ketra::common::MessageSink {
    void showMessage(std::string_view) override {}
};

void BM_WriteProtocolFile(benchmark::State& state) {
    const ProtocolRecord r = fullRecord();
    const fs::path path = benchFile();
    // Each iteration rewrites the same file, which is removed once the loop ends.
    for (auto _ : state) {
        if (!writeProtocolFile(path, r)) state.SkipWithError("write failed");
    }
    fs::remove(path);
}
BENCHMARK(BM_WriteProtocolFile)->Unit(benchmark::kMicrosecond);

// The text alone, without the disk.
void BM_ProtocolFileText(benchmark::State& state) {
    const ProtocolRecord r = fullRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(protocolFileText(r));
}
BENCHMARK(BM_ProtocolFileText)->Unit(benchmark::kMicrosecond);

void BM_ReadProtocolFile(benchmark::State& state) {
    const fs::path path = benchFile();
    // The file is written once before timing, and every iteration reads it into the same record.
    if (!writeProtocolFile(path, fullRecord())) {
        state.SkipWithError("write failed");
        return;
    }
    NullSink sink;
    ProtocolRecord r;
    for (auto _ : state) {
        readProtocolFile(path, r, sink);
        // Touches one current of the sixth curve so the read result counts as used.
        benchmark::DoNotOptimize(r.curves[5].current[500]);
    }
    fs::remove(path);
}
BENCHMARK(BM_ReadProtocolFile)->Unit(benchmark::kMicrosecond);

void BM_ToImage(benchmark::State& state) {
    const ProtocolRecord r = fullRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(r.toImage());
}
BENCHMARK(BM_ToImage)->Unit(benchmark::kMicrosecond);

void BM_FromImage(benchmark::State& state) {
    // The image is made once, so only decoding is timed.
    const auto image = fullRecord().toImage();
    ProtocolRecord r;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.fromImage(image));
        // Makes the writes into r count as observed, so the decode is not dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FromImage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
