// Bytes per second through the stream parser, on a measurement stream and on table answers.
#include "exchange_lib/StreamParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Receives every value the parser emits. The sum gives DoNotOptimize something that depends on the
// parsing. The count is never reset, so the "values" counter is the total over all iterations, not
// the count for one feed.
struct CountingSink : ketra::exchange::ValueSink {
    float sum = 0.0f;
    long count = 0;
    void pushValue(float v) override {
        sum += v;
        ++count;
    }
};

// Builds fixed-width 21-byte records: sign, six digits, '-', six digits, "XY", bytes 1 and 2, then
// three spaces. The stream is framed by 7-byte START and STOP markers, so 50000 points give 7 +
// 1,050,000 + 7 bytes. For example, i = 0 gives "-000000-000000XY\x01\x02   ".
std::string measurementStream(int points) {
    std::string s = "START  ";
    char rec[32];
    for (int i = 0; i < points; ++i) {
        std::snprintf(rec, sizeof rec, "%c%06d%c%06dXY\x01\x02   ", i % 3 ? '+' : '-', i % 100000, '-',
                      (i * 37) % 1000000);
        s.append(rec, 21);
    }
    return s + "STOP   ";
}

// One leading newline, then nine 7-byte answer lines per table. That is 63 bytes per table, so
// 20000 tables come to 1,260,001 bytes.
std::string tableAnswers(int tables) {
    std::string s = "\n";
    for (int t = 0; t < tables; ++t)
        s += "+00012\n+00013\n-00001\n+00000\n+12345\n+01.50\n-0.125\n+00003\n+00004\n";
    return s;
}

// One parser and one sink serve every iteration, so whatever state the parser keeps between feeds
// carries over from one whole input to the next.
void run(benchmark::State& state, const std::string& input) {
    CountingSink sink;
    ketra::exchange::StreamParser parser(sink);
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
    for (auto _ : state) {
        parser.feed(data, input.size());
        benchmark::DoNotOptimize(sink.sum);
    }
    // Iterations times the input size, so the benchmark reports bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(input.size()));
    state.counters["values"] = static_cast<double>(sink.count);
}

void BM_ParserMeasurement(benchmark::State& state) {
    run(state, measurementStream(50000));
}
void BM_ParserTableAnswers(benchmark::State& state) {
    run(state, tableAnswers(20000));
}

BENCHMARK(BM_ParserMeasurement);
BENCHMARK(BM_ParserTableAnswers);

} // namespace

BENCHMARK_MAIN();
