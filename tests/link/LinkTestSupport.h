#pragma once
// Helpers for the transceiver and connection tests: the shared event-loop wait, a hand-moved clock
// that the simulator follows, and a pseudo-terminal that plays the far end of the line.
#include "simulator/AnalyserSimulator.h"
#include "simulator/SimulatorBackend.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/PtyPair.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace linktest {

using ketra::test::waitUntil;

using PtyPair = ketra::test::PtyPair;

// Moves a hand-moved clock on once the simulator has taken in what the host did, and returns when
// it has caught up with the new time.
inline bool advanceSimulator(ketra::test::ManualClock& clock, const ketra::simulator::AnalyserSimulator& sim,
                             ketra::test::ManualClock::Duration d)
{
    if (!waitUntil([&] { return sim.caughtUpWith(clock.now()); }))
        return false;
    clock.advance(d);
    return waitUntil([&] { return sim.caughtUpWith(clock.now()); });
}

// Maps a port number to a device for the duration of a test.
struct PortMapping {
    std::string name;
    PortMapping(int port, const std::string& device) : name("KETRA_COM" + std::to_string(port))
    {
        ketra::simulator::registerSimulatorBackend();
        ::setenv(name.c_str(), device.c_str(), 1);
    }
    ~PortMapping() { ::unsetenv(name.c_str()); }
};

} // namespace linktest
