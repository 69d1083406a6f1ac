// The simulator driven as a serial device, the way the program and the exchange library use it.
#include "instrument/serial/WireEncoding.h"
#include "simulator/AnalyserSimulator.h"
#include "simulator/SimulatorBackend.h"
#include "SimulatorLine.h"
#include "support/ManualClock.h"
#include "support/Poll.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace ketra::simulator;
using namespace ketra::serial;
using namespace ketra::simulator::simtest;
using ketra::test::pollUntil;

namespace {

// A field as the exchange library reads it: leading blanks, digits, trailing blanks in five bytes.
bool fiveCharField(const std::string& f)
{
    std::size_t i = 0;
    while (i < f.size() && f[i] == ' ')
        ++i;
    const std::size_t digits = i;
    while (i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])))
        ++i;
    if (i == digits)
        return false;
    while (i < f.size() && f[i] == ' ')
        ++i;
    return i == f.size();
}

} // namespace

TEST(SimulatorWire, ProgramFramingRunsAMeasurement)
{
    SimOptions o;
    o.speed = 50;
    o.pacing = false;
    auto cell = std::make_shared<SimCell>();
    cell->addSample({{"Cd", 0.01}}, 0);
    AnalyserSimulator sim(o, cell);

    ASSERT_TRUE(sim.setRts(true));
    ASSERT_TRUE(waitCts(sim, true));
    ASSERT_TRUE(sim.setRts(false));
    const InstrumentParams p{-200.0f, -1000.0f, 400.0f, 0.0f, 25.0f, 2.0f, 3.0f, 1.0f, 0.0f};
    ASSERT_EQ(send(sim, measurementCommand(p, makeRangeGainBlock(1000, 1))), 41);
    EXPECT_EQ(sim.waitEvent(kEventTxEmpty, kLineLimitMs) & kEventTxEmpty, unsigned(kEventTxEmpty));
    const std::string stream = readUntil(sim, "STOP   ");

    ASSERT_EQ(stream.rfind("START  ", 0), 0u);
    ASSERT_GE(stream.size(), 14u);
    ASSERT_EQ(stream.substr(stream.size() - 7), "STOP   ");
    const std::string records = stream.substr(7, stream.size() - 14);
    ASSERT_EQ(records.size() % kPointRecordSize, 0u);
    const std::size_t count = records.size() / kPointRecordSize;
    EXPECT_NEAR(double(count), 800.0 / 400.0 / (210.0 / 9600.0), 2.0); // as many as the line carries
    for (std::size_t i = 0; i < count; ++i) {
        const std::string r = records.substr(i * kPointRecordSize, kPointRecordSize);
        ASSERT_TRUE(r[0] == '+' || r[0] == '-') << i;
        ASSERT_TRUE(fiveCharField(r.substr(1, 5)) && r[6] == ' ') << i << ": " << r;
        ASSERT_TRUE(fiveCharField(r.substr(8, 5)) && r[13] == ' ') << i << ": " << r;
        ASSERT_EQ(r.substr(14, 2), "XY");
        ASSERT_EQ((unsigned(std::uint8_t(r[16])) << 8) | std::uint8_t(r[17]), i + 1);
        ASSERT_EQ(r.substr(18), "   ");
    }
    // X is the current (a residual current well inside the scale), Y the potential of the sweep.
    const auto* first = reinterpret_cast<const std::uint8_t*>(records.data());
    const auto* last = first + records.size() - kPointRecordSize;
    EXPECT_EQ(decodeRecordNumber(first + 7), -1000.0f);
    EXPECT_NEAR(decodeRecordNumber(last + 7), -200.0f, 1.0f);
    for (const auto* rec : {first, last}) {
        EXPECT_GT(decodeRecordNumber(rec), 0.0f);
        EXPECT_LT(decodeRecordNumber(rec), 2048.0f);
    }
    EXPECT_EQ(sim.commandsTaken(), std::vector<int>{1});
    EXPECT_EQ(sim.state(), AnalyserSimulator::State::Idle);
}

TEST(SimulatorWire, ExchangeLibraryFramingWithFlowControl)
{
    SimOptions o;
    o.speed = 20;
    AnalyserSimulator sim(o, std::make_shared<SimCell>());
    sim.setCtsFlowControl(true);

    // CTS is off until RTS is raised: a flow-controlled write runs into its time-out.
    const std::uint8_t zero = 0;
    EXPECT_EQ(sim.write(&zero, 1, 60), 0);

    ASSERT_TRUE(sim.setRts(true));
    EXPECT_EQ(sim.write(&zero, 1, kLineLimitMs), 1); // waits for CTS, then goes
    std::string lines(1, '\x02');
    lines += std::string("Line one\0\0\0\0\0\0\0\0Line two\0\0\0\0\0\0\0\0", 32);
    EXPECT_EQ(send(sim, lines), 33);
    ASSERT_TRUE(sim.setRts(false));

    // Command 3 carries 32 payload bytes; their zeros are data, not stop commands.
    ASSERT_TRUE(sim.setRts(true));
    EXPECT_EQ(sim.write(&zero, 1, kLineLimitMs), 1);
    EXPECT_EQ(send(sim, std::string(1, '\x03') + std::string(32, '\0')), 33);
    ASSERT_TRUE(sim.setRts(false));
    std::string reply;
    pollUntil([&] {
        reply += readUntil(sim, "\n", 100);
        return std::count(reply.begin(), reply.end(), '\n') >= 9;
    });
    EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 9) << reply;
    EXPECT_EQ(sim.commandsTaken(), (std::vector<int>{2, 3}));
    const auto shown = sim.displayLines();
    EXPECT_EQ(std::string(shown.begin(), shown.begin() + 8), "Line one");
    EXPECT_EQ(std::string(shown.begin() + 16, shown.begin() + 24), "Line two");

    // A measurement in this framing, then a lone 0x00 under RTS (as on closing) stops it.
    ASSERT_TRUE(sim.setRts(true));
    EXPECT_EQ(sim.write(&zero, 1, kLineLimitMs), 1);
    const InstrumentParams p{0.0f, -1200.0f, 20.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(send(sim, measurementCommand(p, makeRangeGainBlock(100, 1))), 41);
    ASSERT_TRUE(sim.setRts(false));
    EXPECT_EQ(readUntil(sim, "START  ").find("START  "), 0u);
    ASSERT_TRUE(sim.setRts(true));
    EXPECT_EQ(sim.write(&zero, 1, kLineLimitMs), 1);
    ASSERT_TRUE(sim.setRts(false));
    pollUntil([&] { return sim.state() == AnalyserSimulator::State::Idle; });
    EXPECT_EQ(sim.state(), AnalyserSimulator::State::Idle);
    EXPECT_EQ(sim.commandsTaken(), (std::vector<int>{2, 3, 1, 0}));
}

TEST(SimulatorWire, AbsentAnalyserNeverRaisesCts)
{
    SimOptions o;
    o.present = false;
    AnalyserSimulator sim(o, std::make_shared<SimCell>());
    sim.setRts(true);
    EXPECT_EQ(sim.waitEvent(kEventCtsChange, 100), unsigned(kEventTimeout));
    bool on = true;
    EXPECT_TRUE(sim.cts(on));
    EXPECT_FALSE(on);
}

// The analyser on a clock moved by hand: each step moves the clock, waits until the analyser's thread
// has caught up with it, and then looks.
class SimulatorOnManualClock : public ::testing::Test {
protected:
    explicit SimulatorOnManualClock(SimOptions o = {}) : sim(o, std::make_shared<SimCell>(), clock) {}

    // What the host did is taken in at the present time; then the clock moves.
    void advance(ketra::test::ManualClock::Duration d) {
        ASSERT_TRUE(caughtUp());
        clock.advance(d);
        ASSERT_TRUE(caughtUp());
    }
    bool caughtUp() {
        return pollUntil([&] { return sim.caughtUpWith(clock.now()); });
    }
    bool cts() {
        bool on = false;
        sim.cts(on);
        return on;
    }

    ketra::test::ManualClock clock;
    AnalyserSimulator sim;
};

using namespace std::chrono_literals;

// Cleaning 2 s, accumulation 3 s, rest 1 s: each stage ends exactly when its time has passed, and
// CTS follows RTS after 8 ms.
TEST_F(SimulatorOnManualClock, StagesAndCtsFollowTheClock) {
    sim.setRts(true);
    advance(7ms);
    EXPECT_FALSE(cts());
    advance(1ms);
    EXPECT_TRUE(cts());
    sim.setRts(false);
    advance(8ms);
    EXPECT_FALSE(cts());

    const InstrumentParams p{-600.0f, -1000.0f, 400.0f, 0.0f, 25.0f, 2.0f, 3.0f, 1.0f, 0.0f};
    ASSERT_EQ(send(sim, measurementCommand(p, makeRangeGainBlock(1000, 1))), 41);
    // 41 bytes at 9600 baud take 42.7 ms on the line; the run starts when the last one is in.
    advance(42ms);
    EXPECT_EQ(sim.state(), AnalyserSimulator::State::Idle);
    advance(1ms);
    ASSERT_EQ(sim.state(), AnalyserSimulator::State::Cleaning);
    struct Step {
        ketra::test::ManualClock::Duration by;
        AnalyserSimulator::State then;
    };
    using S = AnalyserSimulator::State;
    for (const Step& s :
         {Step{1999ms, S::Cleaning}, Step{1ms, S::Accumulation}, Step{2999ms, S::Accumulation},
          Step{1ms, S::Rest}, Step{999ms, S::Rest}, Step{1ms, S::Sweep}}) {
        advance(s.by);
        EXPECT_EQ(sim.state(), s.then)
            << std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsed()).count();
    }
    // START goes out at the line rate too: seven bytes in 6.25 ms.
    advance(6ms);
    EXPECT_EQ(sim.inputQueueLength(), 6);
    advance(1ms);
    std::uint8_t start[8] = {};
    ASSERT_EQ(sim.read(start, sizeof start), 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(start), 7), "START  ");
}

// At speed 1 the bytes leave at the line rate, 9600 baud at 10 bits a byte, and never faster.
TEST_F(SimulatorOnManualClock, StreamRunsAtTheLineRate) {
    const InstrumentParams p{-600.0f, -1000.0f, 400.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(send(sim, measurementCommand(p, makeRangeGainBlock(1000, 1))), 41);
    advance(50ms); // the command is in, the run starts
    advance(50ms); // and is past the analyser's 30 ms of reaction
    ASSERT_EQ(sim.state(), AnalyserSimulator::State::Sweep);
    std::uint64_t before = sim.bytesSent();
    ASSERT_GT(before, 0u);
    for (int second = 0; second < 2 && sim.state() == AnalyserSimulator::State::Sweep; ++second) {
        advance(500ms);
        const std::uint64_t sent = sim.bytesSent() - before;
        EXPECT_GE(sent, 478u) << second;
        EXPECT_LE(sent, 481u) << second;
        before = sim.bytesSent();
    }
}

// "sim" is an ordinary backend of the device table once registered: names with options open it,
// options it refuses fail with the reason.
TEST(SimulatorBackend, OpensByNameThroughTheDeviceTable)
{
    registerSimulatorBackend();
    registerSimulatorBackend(); // a second start-up call changes nothing
    auto device = openSerialDevice("sim:speed=50,seed=7,pacing=off", LineSettings{});
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->isOpen());
    EXPECT_NE(dynamic_cast<AnalyserSimulator*>(device.get()), nullptr);
    EXPECT_TRUE(openSerialDevice("sim", LineSettings{}));

    std::string error;
    OpenFailure failure = OpenFailure::None;
    EXPECT_FALSE(openSerialDevice("sim:speed=fast", LineSettings{}, &error, &failure));
    EXPECT_EQ(failure, OpenFailure::Device);
    EXPECT_NE(error.find("speed"), std::string::npos);
}

// The program asks the device it opened, not which backend it is: the simulator answers its speed,
// hands out the shared cell it measures, and names itself.
TEST(SimulatorBackend, AnswersThroughTheDeviceInterface)
{
    registerSimulatorBackend();
    std::unique_ptr<SerialDevice> device = openSerialDevice("sim:speed=50,pacing=off", LineSettings{});
    ASSERT_TRUE(device);
    EXPECT_EQ(device->timeScale(), 50.0);
    EXPECT_NE(device->description().find("sim"), std::string::npos);
    TrainingCell* cell = device->trainingCell();
    ASSERT_EQ(cell, static_cast<TrainingCell*>(&defaultCell()));
    cell->setElectrolyte(10);
    cell->addSample({{"Cd", 0.02}}, 0);
    EXPECT_DOUBLE_EQ(defaultCell().concentration("Cd"), 0.02);
    EXPECT_TRUE(cell->knowsElement("cd"));
    EXPECT_FALSE(cell->knowsElement("Xx"));
    cell->setElectrolyte(10);

    // A simulator given its own cell hands out that one; one at the default speed runs in real time.
    auto own = std::make_shared<SimCell>();
    AnalyserSimulator sim(SimOptions{}, own);
    EXPECT_EQ(sim.trainingCell(), static_cast<TrainingCell*>(own.get()));
    EXPECT_EQ(sim.timeScale(), 1.0);
}
