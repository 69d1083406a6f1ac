#pragma once
// The host's side of the simulator's line, shared by the simulator tests: the CTS handshake, the
// measurement command, writes and reads with generous limits (they end as soon as the bytes are
// there, so only a failing test waits them out).
#include "instrument/serial/WireEncoding.h"
#include "simulator/AnalyserSimulator.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace ketra::simulator::simtest {

inline constexpr int kLineLimitMs = 30000;

// Waits for CTS to become `want`.
inline bool waitCts(AnalyserSimulator& sim, bool want, int timeoutMs = kLineLimitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool on = !want;
        sim.cts(on);
        if (on == want)
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        sim.waitEvent(serial::kEventCtsChange, 20);
    }
}

inline std::string measurementCommand(const serial::InstrumentParams& p, const serial::RangeGainBlock& b)
{
    std::string cmd(1, '\x01');
    const auto block = serial::encodeParameterBlock(p);
    cmd.append(block.begin(), block.end());
    cmd.append(b.begin(), b.end());
    return cmd;
}

inline long send(AnalyserSimulator& sim, const std::string& bytes, int timeoutMs = kLineLimitMs)
{
    return sim.write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), timeoutMs);
}

// Reads until `end` came or the time is up; returns all that came.
inline std::string readUntil(AnalyserSimulator& sim, const std::string& end, int timeoutMs = kLineLimitMs)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.find(end) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        sim.waitEvent(serial::kEventRxChar, 50);
        std::uint8_t buf[512];
        const long n = sim.read(buf, sizeof buf);
        if (n > 0)
            got.append(reinterpret_cast<char*>(buf), static_cast<std::size_t>(n));
    }
    return got;
}

} // namespace ketra::simulator::simtest
