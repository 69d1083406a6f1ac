// The line rate in real time. Not part of ./test.sh (label "realtime"): a busy machine slows the
// reader. Run it with: ctest -L realtime
#include "instrument/serial/WireEncoding.h"
#include "simulator/AnalyserSimulator.h"
#include "SimulatorLine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace ketra::simulator;
using namespace ketra::serial;
using namespace ketra::simulator::simtest;

// At speed 1 with pacing the bytes leave at the line rate: 9600 baud, 10 bits a byte.
TEST(SimulatorRealTime, PacedStreamRunsAtTheLineRate) {
    AnalyserSimulator sim(SimOptions{}, std::make_shared<SimCell>());
    sim.setRts(true);
    ASSERT_TRUE(waitCts(sim, true));
    sim.setRts(false);
    const InstrumentParams p{-600.0f, -1000.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    send(sim, measurementCommand(p, makeRangeGainBlock(1000, 1)));

    std::size_t total = 0;
    std::chrono::steady_clock::time_point first, last;
    std::string tail;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (tail.find("STOP   ") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        sim.waitEvent(kEventRxChar, 100);
        std::uint8_t buf[256];
        const long n = sim.read(buf, sizeof buf);
        if (n <= 0) continue;
        const auto now = std::chrono::steady_clock::now();
        if (total == 0) first = now;
        last = now;
        total += static_cast<std::size_t>(n);
        tail = (tail + std::string(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n)));
        tail = tail.substr(tail.size() > 16 ? tail.size() - 16 : 0);
    }
    ASSERT_NE(tail.find("STOP   "), std::string::npos);
    ASSERT_GT(total, 900u);
    const double seconds = std::chrono::duration<double>(last - first).count();
    const double rate = (total - 1) / seconds;
    // Never faster than the line; a loaded machine may make it a little slower.
    EXPECT_LE(rate, 960 * 1.02);
    EXPECT_GE(rate, 960 * 0.85);
}
