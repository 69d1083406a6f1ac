// Automatic processing of a six-curve, five-element protocol (target: at most 5 ms).
#include "ProtocolGenerator.h"
#include "processing/ProcessingSession.h"

#include <benchmark/benchmark.h>

namespace {

ketra::protocol::ProtocolRecord benchProtocol(int direction, double noise) {
    // Five elements, each with its own potential.
    std::vector<ketra::testing::GeneratedElement> els = {{"Zn", -1.0, 0.05, 400},
                                                         {"Cd", -0.65, 0.02, 600},
                                                         {"Pb", -0.45, 0.03, 500},
                                                         {"Cu", -0.15, 0.04, 300},
                                                         {"Bi", 0.05, 0.02, 500}};
    // Each blank is 15% of its element's cell concentration, so a concentration of 400 gives a
    // blank of 60.
    for (auto& e : els)
        e.blank = e.cellConcentration * 0.15;
    ketra::testing::GeneratorOptions o;
    o.direction = direction;
    o.noise = noise;
    // A fixed seed gives the same curves on every run, so timings of the same arguments compare.
    o.seed = 3;
    return ketra::testing::generateProtocol(els, o);
}

void BM_AutomaticProcessing(benchmark::State& state) {
    // A nonzero first argument selects the falling sweep (direction -1). The second argument is
    // noise in hundredths, so 5 becomes 0.05. The record is built once, outside the timed loop.
    const auto record = benchProtocol(state.range(0) ? -1 : 1, state.range(1) / 100.0);
    for (auto _ : state) {
        // A new session each iteration, so every run starts from the same unprocessed record.
        ketra::processing::ProcessingSession session(record);
        auto reports = session.runAutomatic({1, 2, 3, 4, 5}, ketra::processing::kSignalHeight, false);
        benchmark::DoNotOptimize(reports);
    }
}
// Rising and falling sweeps, clean and with noise (0.05).
BENCHMARK(BM_AutomaticProcessing)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 5})
    ->Args({1, 5})
    ->Unit(benchmark::kMillisecond);

} // namespace
