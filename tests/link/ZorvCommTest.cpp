/*
 * Tests for the analyser connection, run against three kinds of far end that a PortMapping ties to
 * a port number: the analyser simulator, a pseudo-terminal fed by hand, or a device path that does
 * not exist. Recorder captures every log line and counts each hook, so a test can check both the
 * exact messages and how often start, points, stop, config and fault fired. Tests that use a
 * ManualClock move time themselves, so the CTS handshake time-out is exact to the millisecond. The
 * Decoding fixture keeps a pseudo-terminal open on port 57 and writes raw record bytes into it.
 */
#include "LinkTestSupport.h"

#include "instrument/ZorvComm.h"
#include "simulator/AnalyserSimulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

using namespace ketra::instrument;
using namespace ketra::serial;
using ketra::simulator::AnalyserSimulator;
using linktest::waitUntil;

namespace {

// A connection with every log level on and its hooks counted.
struct Recorder {
    std::vector<std::string> log;
    int starts = 0, points = 0, stops = 0, configs = 0, faults = 0;
    explicit Recorder(TZorvComm& c)
    {
        // With every level on, logged() can match any message the connection writes.
        c.LogLevels.set();
        c.OnLog = [this](const std::string& s) { log.push_back(s); };
        c.OnStart = [this] { ++starts; };
        c.OnPoints = [this] { ++points; };
        c.OnStop = [this] { ++stops; };
        c.OnConfigRead = [this] { ++configs; };
        c.OnFault = [this] { ++faults; };
    }
    // Matches a whole log line exactly, not a part of one.
    bool logged(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
};

AnalyserSimulator* simulatorOf(TZorvComm& c)
{
    // Gives null when no port is open or when the device behind it is not a simulator.
    return c.transceiver() ? dynamic_cast<AnalyserSimulator*>(c.transceiver()->device()) : nullptr;
}

// Typical parameters: anodic sweep from -1.2 V over 1.2 V at 500 mV/s, short stages.
InstrumentParams quickParams()
{
    // Index 2 is the sweep rate, which the abort test lowers to slow the run; the simulator reads
    // this list back as start -1200 mV, end 0 mV, 500 mV/s and 1 s of accumulation.
    return {0.0f, -1200.0f, 500.0f, 100.0f, 25.0f, 0.5f, 1.0f, 0.5f, 0.0f};
}

} // namespace

class Connection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ketra::test::coreApplication(); }
};

TEST_F(Connection, PortNumberZeroAndMissingDevice)
{
    TZorvComm c;
    Recorder r(c);
    // Port 0 is refused before any port object is made, so no transceiver is left behind.
    EXPECT_FALSE(c.OpenPort(0));
    EXPECT_TRUE(r.logged("Wrong COM Port Number"));
    EXPECT_EQ(c.transceiver(), nullptr);

    linktest::PortMapping map(51, "/nonexistent/ttyQ1");
    r.log.clear();
    EXPECT_FALSE(c.OpenPort(51));
    // A failed open logs these four lines in this order and destroys the object it made.
    EXPECT_EQ(r.log, (std::vector<std::string>{"Create COM Port Object", "COM Port Open Error!", "CreateFile Falure",
                                               "COM Port Closed & Destroyed"}));
    EXPECT_EQ(c.transceiver(), nullptr);

    // Without a port nothing can be started, and the module functions say so.
    r.log.clear();
    EXPECT_FALSE(c.StartMeasurement(quickParams(), makeRangeGainBlock(1000, 1)));
    EXPECT_TRUE(r.logged("COM Port Closed!"));
    // With no connection registered, each module function except InstrumentClose returns 0.
    setInstrumentConnection(nullptr);
    EXPECT_EQ(InstrumentOpen(1), 0);
    EXPECT_EQ(InstrumentClose(), 1);
    EXPECT_EQ(InstrumentStart(quickParams(), {}), 0);
    float dest[4];
    EXPECT_EQ(InstrumentTakePoints(dest, 0), 0);
    EXPECT_EQ(InstrumentTakeConfig(dest), 0);
}

TEST_F(Connection, SecondOpenKeepsTheFirstPort)
{
    linktest::PortMapping a(52, "sim");
    linktest::PortMapping b(53, "/nonexistent/ttyQ2");
    TZorvComm c;
    Recorder r(c);
    ASSERT_TRUE(c.OpenPort(52));
    EXPECT_TRUE(r.logged("COM Port Opened"));
    // A second open succeeds but keeps the first device, as the name check below shows.
    EXPECT_TRUE(c.OpenPort(53));
    EXPECT_TRUE(r.logged("COM Port already opened"));
    EXPECT_EQ(c.transceiver()->deviceName(), "sim");
    c.ClosePort();
    c.ClosePort();
    EXPECT_EQ(r.log.back(), "COM Port Object already destroyed");
}

TEST_F(Connection, StartWithoutCtsTimesOutToIdleWithRtsLow)
{
    // This simulator never raises CTS, so every handshake can only end by time-out.
    linktest::PortMapping map(54, "sim:present=off");
    ketra::test::ManualClock clock;
    TZorvComm c(clock);
    Recorder r(c);
    ASSERT_TRUE(c.OpenPort(54));
    AnalyserSimulator* sim = simulatorOf(c);
    ASSERT_NE(sim, nullptr);
    ASSERT_TRUE(c.StartMeasurement(quickParams(), makeRangeGainBlock(1000, 1)));
    EXPECT_EQ(c.mode(), TZorvComm::ModeMeasure);
    EXPECT_TRUE(sim->rtsLine());
    // The handshake waits 500 ms for CTS, and not a moment less.
    clock.advance(std::chrono::milliseconds(499));
    EXPECT_EQ(r.faults, 0);
    EXPECT_EQ(c.mode(), TZorvComm::ModeMeasure);
    // The fault comes at exactly 500 ms: nothing at 499, one fault one millisecond later, with RTS
    // dropped back.
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(r.faults, 1);
    EXPECT_EQ(c.mode(), TZorvComm::ModeIdle);
    EXPECT_FALSE(sim->rtsLine());
    EXPECT_FALSE(c.sent());
    EXPECT_TRUE(r.logged("CTS TIME-OUT!"));
    EXPECT_EQ(r.log.back(), "RTS set OFF");
    EXPECT_TRUE(c.startFailed());

    // A start given while a stop still waits for its handshake waits behind it, and fails with it.
    ASSERT_TRUE(c.StopMeasurement());
    ASSERT_TRUE(c.StartMeasurement(quickParams(), makeRangeGainBlock(1000, 1)));
    EXPECT_TRUE(c.startWaiting());
    EXPECT_FALSE(c.startFailed());
    EXPECT_EQ(c.mode(), TZorvComm::ModeStop);
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(r.faults, 2);
    EXPECT_FALSE(c.startWaiting());
    EXPECT_TRUE(c.startFailed());
    EXPECT_EQ(c.mode(), TZorvComm::ModeIdle);
    EXPECT_FALSE(sim->rtsLine());
}

TEST_F(Connection, MeasuresAgainstTheSimulator)
{
    // pacing=off and a fixed seed let the whole run finish quickly and come out the same each
    // time.
    linktest::PortMapping map(55, "sim:speed=20,pacing=off,seed=3");
    ketra::simulator::defaultCell().setElectrolyte(10);
    ketra::simulator::defaultCell().addSample({{"Pb", 0.02}}, 0);
    TZorvComm c;
    Recorder r(c);
    // Routes the module functions to c; it is cleared at the end, before c goes out of scope.
    setInstrumentConnection(&c);
    ASSERT_EQ(InstrumentOpen(55), 1);
    AnalyserSimulator* sim = simulatorOf(c);
    ASSERT_NE(sim, nullptr);

    const auto params = quickParams();
    const auto block = makeRangeGainBlock(100, 2);
    ASSERT_EQ(InstrumentStart(params, block), 1);
    EXPECT_EQ(c.parameterBlock(), encodeParameterBlock(params));
    ASSERT_TRUE(waitUntil([&] { return r.stops == 1; }));
    EXPECT_EQ(r.starts, 1);
    EXPECT_GT(r.points, 0);
    EXPECT_EQ(c.mode(), TZorvComm::ModeIdle);
    EXPECT_TRUE(r.logged("RTS set ON"));
    EXPECT_TRUE(r.logged("CTS Toggle.. ON"));
    EXPECT_TRUE(r.logged("Sended.."));
    EXPECT_TRUE(r.logged(">> START <<"));
    EXPECT_TRUE(r.logged(">> STOP <<"));

    // The analyser decoded what was sent.
    const auto m = sim->lastMeasurement();
    EXPECT_EQ(m.startMv, -1200);
    EXPECT_EQ(m.endMv, 0);
    EXPECT_EQ(m.rateMvS, 500);
    EXPECT_EQ(m.accumulationS, 1.0);
    EXPECT_EQ(m.range, 100);
    EXPECT_EQ(m.gain, 2);
    EXPECT_EQ(sim->commandsTaken(), std::vector<int>{1});

    std::vector<float> values(20000);
    const int n = InstrumentTakePoints(values.data(), 0, int(values.size()));
    ASSERT_GT(n, 100);
    // Values come in pairs of current then potential, so the count is always even.
    EXPECT_EQ(n % 2, 0);
    // Each point is the current, then the potential (mV).
    EXPECT_EQ(values[1], -1200.0f);
    EXPECT_NEAR(values[n - 1], 0.0f, 1.0f);
    // The lead peak stands where lead strips, well above the residual current.
    int top = 0;
    // Steps over the current slots only; top ends up at the index of the largest current.
    for (int i = 0; i < n; i += 2)
        if (values[i] > values[top])
            top = i;
    EXPECT_NEAR(values[top + 1], -500.0f, 15.0f);
    // Returns the current of the first point whose potential reaches mv, or 0 if none does.
    const auto at = [&](float mv) {
        for (int i = 1; i < n; i += 2)
            if (values[i] >= mv)
                return values[i - 1];
        return 0.0f;
    };
    // The peak must stand more than 300 above the mean of the currents at -700 and -300 mV on
    // either side of it.
    EXPECT_GT(values[top] - (at(-700) + at(-300)) / 2, 300.0f);
    // One log line per point.
    EXPECT_TRUE(std::any_of(r.log.begin(), r.log.end(),
                            [](const std::string& s) { return s.find(", -1200: ") != std::string::npos; }));
    // Taking points consumes them, so a second take finds none.
    EXPECT_EQ(InstrumentTakePoints(values.data(), 0), 0);
    EXPECT_EQ(InstrumentClose(), 1);
    setInstrumentConnection(nullptr);
}

TEST_F(Connection, StopInTheMiddleOfARunAbortsIt)
{
    linktest::PortMapping map(56, "sim:speed=5");
    TZorvComm c;
    Recorder r(c);
    ASSERT_TRUE(c.OpenPort(56));
    AnalyserSimulator* sim = simulatorOf(c);
    auto params = quickParams();
    // Together with the paced simulator at speed=5, the slower sweep keeps the run going long
    // enough for the stop to reach it mid-sweep.
    params[2] = 50.0f; // a slow sweep
    ASSERT_TRUE(c.StartMeasurement(params, makeRangeGainBlock(1000, 1)));
    ASSERT_TRUE(waitUntil([&] { return r.points > 0; }));
    ASSERT_TRUE(c.StopMeasurement());
    ASSERT_TRUE(waitUntil([&] { return c.mode() == TZorvComm::ModeIdle && c.sent(); }));
    ASSERT_TRUE(waitUntil([&] { return sim->state() == AnalyserSimulator::State::Idle; }));
    // The simulator took the start command and then the stop command; since the run never
    // finished, OnStop does not fire.
    EXPECT_EQ(sim->commandsTaken(), (std::vector<int>{1, 0}));
    EXPECT_EQ(r.stops, 0);
    const auto sent = sim->bytesSent();
    // Nothing more comes from an analyser that was stopped.
    ASSERT_FALSE(waitUntil([&] { return sim->bytesSent() != sent; }, 300));
}

// Byte-level decoding, with a pseudo-terminal as the far end.
class Decoding : public Connection {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.slaveName.empty());
        ASSERT_TRUE(c.OpenPort(57));
        // Drops the open messages, so each test sees only its own log lines.
        r.log.clear();
    }
    void enterMode(int mode)
    {
        // Modem lines do not exist on a pseudo-terminal: the exchange stays waiting for CTS, which
        // is what lets the test feed records in the mode.
        ASSERT_TRUE(c.BeginExchange(mode));
    }
    // pty is declared before map because map is built from pty.slaveName, and members are
    // initialised in the order they are declared.
    linktest::PtyPair pty;
    linktest::PortMapping map{57, pty.slaveName};
    TZorvComm c;
    // r comes after c for the same reason: its constructor hooks into c.
    Recorder r{c};
};

TEST_F(Decoding, PointRecordWithItsLogLine)
{
    enterMode(TZorvComm::ModeMeasure);
    const std::string record("\x2B\x30\x30\x31\x32\x33\x34\x2D\x30\x30\x30\x30\x35\x36\x58\x59\x00\x0C\x0D\x0A\x00", 21);
    pty.send(record);
    ASSERT_TRUE(waitUntil([&] { return r.points == 1; }));
    EXPECT_TRUE(r.logged("1234, -56: 12"));
    float v[4] = {};
    // Writing from index 1 with capacity 4 leaves room for one whole point, so two values land in
    // v[1] and v[2].
    EXPECT_EQ(c.TakePoints(v, 1, 4), 2);
    EXPECT_EQ(v[1], 1234.0f);
    EXPECT_EQ(v[2], -56.0f);

    // Bytes 14-15 that are not "XY" give no point; the next record is read normally.
    std::string bad = record;
    // Breaking the second byte of the marker makes this copy yield no point; the good record that
    // follows still yields one, and pointCount counts values, two per point.
    bad[15] = 'Z';
    pty.send(bad + record);
    ASSERT_TRUE(waitUntil([&] { return c.pointCount() == 2; }));
    // A destination too small takes only whole points that fit.
    EXPECT_EQ(c.TakePoints(v, 3, 4), 0);
}

TEST_F(Decoding, StopInTheMiddleOfABatch)
{
    enterMode(TZorvComm::ModeMeasure);
    const auto rec = encodePointRecord(-300, 17, 1);
    // After the STOP text the connection is idle, so the point-like bytes that follow it must not
    // become a second point.
    pty.send(std::string("START  ") + std::string(rec.begin(), rec.end()) + "STOP   " + "       +  1 XY");
    ASSERT_TRUE(waitUntil([&] { return r.stops >= 1; }));
    // Runs any pending events, so a late extra hook would show up in the counts below.
    QCoreApplication::processEvents();
    EXPECT_EQ(r.starts, 1);
    EXPECT_EQ(r.stops, 1);
    EXPECT_EQ(c.mode(), TZorvComm::ModeIdle);
    float v[2];
    EXPECT_EQ(c.TakePoints(v, 0, 2), 2);
    EXPECT_EQ(v[0], -300.0f);
    EXPECT_EQ(v[1], 17.0f);
}

TEST_F(Decoding, InputWhileIdleEmptiesTheRing)
{
    ASSERT_EQ(c.mode(), TZorvComm::ModeIdle);
    pty.send("garbage that nobody asked for");
    ASSERT_TRUE(waitUntil([&] { return r.logged("Unexpected Incoming!"); }));
    // Input that nobody requested is dropped, leaving the ring empty.
    EXPECT_EQ(c.transceiver()->Available(), 0);
    EXPECT_EQ(c.mode(), TZorvComm::ModeIdle);
}

TEST_F(Decoding, NineConfigurationLines)
{
    enterMode(TZorvComm::ModeConfig);
    std::string lines;
    for (int i = 0; i < 9; ++i) {
        const auto line = encodeConfigLine(i * 100 - 250);
        lines.append(line.begin(), line.end());
    }
    // Splitting the lines at byte 20 makes one line arrive across two reads, which the decoder
    // must join.
    pty.send(lines.substr(0, 20));
    pty.send(lines.substr(20));
    ASSERT_TRUE(waitUntil([&] { return r.configs == 1; }));
    EXPECT_TRUE(r.logged("Read CFG Finished.."));
    EXPECT_TRUE(r.logged("-250"));
    EXPECT_EQ(c.mode(), TZorvComm::ModeIdle);
    float v[9] = {};
    EXPECT_EQ(c.TakeConfig(v), 9);
    EXPECT_EQ(v[0], -250.0f);
    // Line i carries i * 100 - 250, so the ninth line (i = 8) gives 550.
    EXPECT_EQ(v[8], 550.0f);
    EXPECT_EQ(c.TakeConfig(v), 0);
}

TEST_F(Decoding, ConfigurationAgainstTheSimulator)
{
    // This test uses its own simulator connection on port 58 alongside the fixture's terminal; the
    // simulator records the config request as command 3.
    linktest::PortMapping sim(58, "sim:speed=100");
    TZorvComm s;
    Recorder rs(s);
    ASSERT_TRUE(s.OpenPort(58));
    ASSERT_TRUE(s.BeginExchange(TZorvComm::ModeConfig));
    ASSERT_TRUE(waitUntil([&] { return rs.configs == 1; }));
    float v[9];
    EXPECT_EQ(s.TakeConfig(v), 9);
    EXPECT_EQ(simulatorOf(s)->commandsTaken(), std::vector<int>{3});
}

// A front end that throws from a hook is logged; the connection finishes the run regardless.
TEST_F(Connection, AFailingFrontEndIsLoggedAndTheRunGoesOn)
{
    linktest::PortMapping map(56, "sim:speed=50,pacing=off,seed=3");
    TZorvComm c;
    Recorder r(c);
    // Replacing OnPoints after the Recorder was set up means points are not counted here; the
    // exception it throws is logged with a prefix and the run still finishes.
    c.OnPoints = [] { throw std::runtime_error("display gone"); };
    ASSERT_TRUE(c.OpenPort(56));
    ASSERT_TRUE(c.StartMeasurement(quickParams(), makeRangeGainBlock(100, 2)));
    ASSERT_TRUE(waitUntil([&] { return r.stops == 1; }));
    EXPECT_TRUE(r.logged("Front End Error: display gone"));
    std::vector<float> values(TZorvComm::kPointStoreSize);
    EXPECT_GT(c.TakePoints(values.data(), 0, int(values.size())), 100);
    c.ClosePort();
}
