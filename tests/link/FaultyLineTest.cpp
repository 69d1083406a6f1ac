// A faulty analyser or line on a pseudo-terminal: the test plays the far end on the master side.
// A pseudo-terminal has no modem lines, so where a run must get going the port is opened through a
// backend that wires CTS to RTS (an analyser that answers every RTS at once); the bytes still go
// through the termios device. Time that the connection and the run measure is moved by hand; the
// real-time waits only bound how long the far end may take and are generous.
#include "LinkTestSupport.h"

#include "common/MessageSink.h"
#include "instrument/MeasurementRun.h"
#include "instrument/ZorvComm.h"
#include "instrument/serial/DeviceRegistry.h"
#include "support/MeasurementRecord.h"
#include "support/PointRecords.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/ioctl.h>

using namespace ketra::instrument;
using ketra::test::ManualClock;
using ketra::test::pointRecord;
using linktest::waitUntil;
namespace serial = ketra::serial;

namespace {

// The termios device of a pseudo-terminal with CTS following RTS.
class LoopedModemDevice final : public serial::SerialDevice {
public:
    explicit LoopedModemDevice(std::unique_ptr<serial::SerialDevice> inner) : m_inner(std::move(inner)) {}
    void close() override { m_inner->close(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    long write(const std::uint8_t* d, std::size_t n, int timeoutMs) override { return m_inner->write(d, n, timeoutMs); }
    long read(std::uint8_t* d, std::size_t n) override { return m_inner->read(d, n); }
    long inputQueueLength() override { return m_inner->inputQueueLength(); }
    bool purge(bool in, bool out) override { return m_inner->purge(in, out); }
    bool setRts(bool on) override
    {
        if (m_rts.exchange(on) != on)
            m_ctsChanged = true;
        return true;
    }
    bool cts(bool& on) override
    {
        on = m_rts;
        return true;
    }
    unsigned waitEvent(unsigned mask, int timeoutMs) override
    {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            if ((mask & serial::kEventCtsChange) && m_ctsChanged.exchange(false)) {
                unsigned seen = serial::kEventCtsChange;
                if ((mask & serial::kEventRxChar) && m_inner->inputQueueLength() > 0)
                    seen |= serial::kEventRxChar;
                return seen;
            }
            const unsigned r = m_inner->waitEvent(mask & ~unsigned(serial::kEventCtsChange), 3);
            if (r != serial::kEventTimeout)
                return r;
            if (timeoutMs >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs))
                return serial::kEventTimeout;
        }
    }
    std::string lastError() const override { return m_inner->lastError(); }
    bool drain(int timeoutMs) override { return m_inner->drain(timeoutMs); }

private:
    std::unique_ptr<serial::SerialDevice> m_inner;
    std::atomic<bool> m_rts{false};
    std::atomic<bool> m_ctsChanged{false};
};

void registerLoopedModem()
{
    serial::registerDeviceBackend(
        "loopmodem", [](std::string_view path, const serial::LineSettings& settings, std::string* error,
                        ketra::common::Clock&) -> std::unique_ptr<serial::SerialDevice> {
            auto inner = serial::openSerialDevice(std::string(path), settings, error);
            if (!inner)
                return nullptr;
            return std::make_unique<LoopedModemDevice>(std::move(inner));
        });
}

// `count` records of a sweep from -1200 mV upward, the current a gentle hump.
std::vector<std::string> sweepRecords(int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(pointRecord(100 + (i % 9), -1200 + i * 1200.0 / count, i));
    return out;
}

// The far end of the line: what the host sent, and bytes played back from a thread of its own (the
// host's event loop must keep turning while the line is full).
struct FarEnd {
    linktest::PtyPair pty;
    std::string got;
    std::thread sender;
    std::atomic<bool> sending{false};

    ~FarEnd()
    {
        if (sender.joinable())
            sender.join();
    }
    // Takes in what the host wrote so far.
    const std::string& received()
    {
        for (;;) {
            pollfd p{pty.master, POLLIN, 0};
            if (pty.master < 0 || ::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
                return got;
            char buf[512];
            const ssize_t n = ::read(pty.master, buf, sizeof buf);
            if (n <= 0)
                return got;
            got.append(buf, std::size_t(n));
        }
    }
    bool startTaken() { return received().size() >= 41 && got[0] == '\x01'; }
    // The stop command came after the start.
    bool stopTaken() { return received().size() > 41 && got.find('\0', 41) != std::string::npos; }
    void send(std::string bytes)
    {
        if (sender.joinable())
            sender.join();
        sending = true;
        sender = std::thread([this, bytes = std::move(bytes)] {
            pty.send(bytes);
            sending = false;
        });
    }
    // Everything played so far has been read by the host: the sender is done and the host's side of
    // the line holds nothing unread (or the far end hung up, and nothing more can come).
    bool allTaken() const
    {
        if (pty.master < 0)
            return true;
        int queued = 0;
        return !sending && pty.slave >= 0 && ::ioctl(pty.slave, FIONREAD, &queued) == 0 && queued == 0;
    }
    void hangUp()
    {
        ::close(pty.master);
        pty.master = -1;
    }
};

struct RecordingView : MeasurementView {
    std::vector<std::string> warnings;
    std::vector<std::pair<bool, int>> ended; // (finished, points)
    void runWarning(const std::string& text) override { warnings.push_back(text); }
    void runEnded(int, int, bool finished, int points) override { ended.emplace_back(finished, points); }
};

std::string joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const auto& t : texts)
        out += t + "\n";
    return out;
}

bool anyContains(const std::vector<std::string>& texts, const std::string& part)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// One run of the measurement controller against the far end, as the tool and the window drive it.
class FaultyAnalyser : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ketra::test::coreApplication();
        registerLoopedModem();
    }

    // Opens the port (through the looped modem lines unless `plain`) and starts a run of the
    // background; true once the analyser has the start command.
    void startRun(bool plain = false)
    {
        map = std::make_unique<linktest::PortMapping>(61, plain ? far.pty.slaveName : "loopmodem:" + far.pty.slaveName);
        run = std::make_unique<MeasurementRun>(dir.path(), record, dir.path() / "Base_Pr" / "f.doc", link, dialogs,
                                               view, slot);
        run->setManualTicks(true);
        run->setClock(clock);
        run->setTiming({100, 0, 0, 1.0});
        run->setPortNumber(61);
        ASSERT_TRUE(run->enterMeasurementMode());
        ASSERT_TRUE(run->connected());
        run->startRun(1);
        ASSERT_TRUE(run->runUnderWay());
        if (!plain) {
            ASSERT_TRUE(waitUntil([&] { return far.startTaken(); }));
        }
    }

    // Ticks the run (100 ms of hand-moved time each) until it is no longer under way; `onTick` may
    // act at each tick. False when it is still under way after `ticks`. The analyser's time moves on
    // only once the host has read what the far end played (or after a while, for a host that stops
    // reading), so a slow machine does not turn a full line into silence on the hand-moved clock.
    bool tickUntilOver(int ticks = 400, const std::function<void(int)>& onTick = {})
    {
        for (int i = 0; i < ticks && run->runUnderWay(); ++i) {
            if (onTick)
                onTick(i);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            waitUntil([&] { return far.allTaken() || !run->runUnderWay(); }, 2000);
            clock.advance(std::chrono::milliseconds(100));
            run->tick();
        }
        return !run->runUnderWay();
    }

    ketra::testing::TempProgramDir dir;
    ketra::protocol::ProtocolRecord record =
        ketra::test::measurementRecord({.accumulationPotential = -1.2, .sweepAmplitude = 1.2, .currentRange = 100});
    FarEnd far;
    std::unique_ptr<linktest::PortMapping> map;
    ManualClock clock;
    TZorvComm connection{clock};
    ConnectionLink link{connection};
    ketra::common::RecordingDialogs dialogs;
    RecordingView view;
    MeasurementModeSlot slot;
    std::unique_ptr<MeasurementRun> run;
};

} // namespace

// Each fault ends the run within seconds of the analyser's time with its own message, and the stop
// command reaches an analyser that may still be sweeping.
class FaultyAnalyserCase : public FaultyAnalyser, public ::testing::WithParamInterface<int> {};

TEST_P(FaultyAnalyserCase, EndsWithItsOwnMessageAndTheStopSent)
{
    const int which = GetParam();
    startRun();
    const std::string garbage(64, '~');
    // A stuck analyser: points without end, all at the start potential (the sweep's end is never
    // reached, so only the count can end the run).
    std::string flood = "START  ";
    for (int i = 0; i < TZorvComm::kRunPointLimit + 200; ++i)
        flood += pointRecord(100, -1200, i);
    const auto play = [&](int tick) {
        if (which == 0 && tick % 3 == 0)
            far.send(garbage);
        if (which == 1 && tick == 0)
            far.send("START  STOP   ");
        if (which == 2 && tick == 0)
            far.send(flood);
    };
    const LineFault expected[] = {LineFault::Garbage, LineFault::EmptyRun, LineFault::Overflow};
    const char* texts[] = {"ни одной верной записи", "не передав ни одной точки", "больше точек"};
    const auto startedAt = clock.now();
    ASSERT_TRUE(tickUntilOver(400, play));
    EXPECT_EQ(run->lastFault(), expected[which]);
    EXPECT_TRUE(anyContains(dialogs.messages, texts[which])) << joined(dialogs.messages);
    ASSERT_EQ(view.ended.size(), 1u);
    EXPECT_FALSE(view.ended[0].first);
    // Named within seconds of the analyser's time, not after the tool's silence limit (three times
    // the run's 20 s and 30 s more).
    EXPECT_LT(clock.now() - startedAt, std::chrono::seconds(20));
    EXPECT_TRUE(waitUntil([&] { return far.stopTaken(); }));
    EXPECT_TRUE(run->idle());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyAnalyserCase, ::testing::Values(0, 1, 2));

TEST_F(FaultyAnalyser, FarEndGoneIsNamedAtOnce)
{
    startRun();
    far.hangUp();
    // No analyser time passes: the hang-up itself ends the run.
    ASSERT_TRUE(waitUntil([&] {
        run->tick();
        return !run->runUnderWay();
    }));
    EXPECT_EQ(run->lastFault(), LineFault::DeviceGone);
    EXPECT_TRUE(anyContains(dialogs.messages, "больше не доступен"));
    EXPECT_TRUE(anyContains(dialogs.messages, far.pty.slaveName));
    EXPECT_EQ(run->phase(), RunPhase::Offline);
}

// A device that went while nothing was under way is named at the next start.
TEST_F(FaultyAnalyser, FarEndGoneBetweenRunsIsNamedAtTheNextStart)
{
    map = std::make_unique<linktest::PortMapping>(61, "loopmodem:" + far.pty.slaveName);
    run = std::make_unique<MeasurementRun>(dir.path(), record, dir.path() / "Base_Pr" / "f.doc", link, dialogs,
                                           view, slot);
    run->setManualTicks(true);
    run->setClock(clock);
    run->setPortNumber(61);
    ASSERT_TRUE(run->enterMeasurementMode());
    far.hangUp();
    ASSERT_TRUE(waitUntil([&] { return connection.lineFault() == LineFault::DeviceGone; }));
    EXPECT_EQ(run->phase(), RunPhase::Idle);
    run->startRun(1);
    ASSERT_TRUE(tickUntilOver(3));
    EXPECT_EQ(run->lastFault(), LineFault::DeviceGone);
    EXPECT_TRUE(anyContains(dialogs.messages, "hung up")) << joined(dialogs.messages);
    EXPECT_EQ(run->phase(), RunPhase::Offline);
}

// A device without modem lines is named as such, not as an analyser that does not answer.
TEST_F(FaultyAnalyser, DeviceWithoutModemLinesSaysSo)
{
    startRun(/*plain=*/true);
    ASSERT_TRUE(tickUntilOver(20));
    EXPECT_EQ(run->lastFault(), LineFault::NoModemLines);
    EXPECT_TRUE(anyContains(dialogs.messages, "нет линий RTS/CTS")) << joined(dialogs.messages);
    EXPECT_TRUE(anyContains(dialogs.messages, "modem lines")) << joined(dialogs.messages);
    EXPECT_EQ(std::count(dialogs.numbered.begin(), dialogs.numbered.end(), 42), 1);
}

// A record one byte short loses that record only: the rest of the curve is stored, the run ends on
// STOP, and the damage and a current beyond the scale are reported.
TEST_F(FaultyAnalyser, ARecordOneByteShortLosesOnlyThatRecord)
{
    startRun();
    auto records = sweepRecords(120);
    records[40].erase(9, 1);                  // a byte of Y lost: 20 of 21 bytes
    // Far below the scale, early in the run (a sustained overload after 100 values stops the run).
    records[20] = pointRecord(-99999, -1000);
    std::string stream = "START  ";
    for (const auto& r : records)
        stream += r;
    stream += "STOP   ";
    far.send(stream);
    ASSERT_TRUE(tickUntilOver(200));
    ASSERT_TRUE(waitUntil([&] { return run->idle(); }));
    ASSERT_EQ(view.ended.size(), 1u);
    EXPECT_TRUE(view.ended[0].first);
    EXPECT_EQ(run->lastFault(), LineFault::None);
    EXPECT_EQ(connection.damagedRecords(), 1);
    EXPECT_TRUE(dialogs.messages.empty()) << joined(dialogs.messages);
    EXPECT_TRUE(anyContains(view.warnings, "повреждённых на линии записей пропущено: 1"));
    EXPECT_TRUE(anyContains(view.warnings, "за пределами шкалы ±2048: 1"));
    EXPECT_EQ(run->outOfScaleValues(), 1);
    const auto& curve = run->workingCurve();
    ASSERT_GT(curve.count, 0);
    EXPECT_GE(*std::min_element(curve.current.begin(), curve.current.end()), -2048.0f);
    // The run ended properly: nothing but the start went to the analyser.
    EXPECT_EQ(far.received().size(), 41u);
}

// Byte streams straight into the connection's decoder.
TEST_F(FaultyAnalyser, RecordsAreFoundAgainAfterALostOrGarbledByte)
{
    map = std::make_unique<linktest::PortMapping>(62, far.pty.slaveName);
    ASSERT_TRUE(connection.OpenPort(62));
    const auto rec = [](int i) { return pointRecord(10 * i, -100 - i, i); };
    struct Case {
        const char* name;
        std::string stream;
        std::vector<float> currents;
        int damaged;
    };
    const auto cut = [&](int i, std::size_t at) { return rec(i).erase(at, 1); };
    const Case cases[] = {
        {"intact", "START  " + rec(1) + rec(2) + rec(3) + "STOP   ", {10, 20, 30}, 0},
        {"sign of X lost", "START  " + rec(1) + cut(2, 0) + rec(3) + rec(4) + "STOP   ", {10, 30, 40}, 1},
        {"digit of X lost", "START  " + rec(1) + cut(2, 3) + rec(3) + rec(4) + "STOP   ", {10, 30, 40}, 1},
        {"X lost", "START  " + rec(1) + cut(2, 14) + rec(3) + rec(4) + "STOP   ", {10, 30, 40}, 1},
        // The frame still holds "XY" at its place: that record is read, the next one is lost.
        {"trailer byte lost", "START  " + rec(1) + cut(2, 19) + rec(3) + rec(4) + "STOP   ", {10, 20, 40}, 1},
        {"noise between records", "START  " + rec(1) + "\x07zz" + rec(2) + "STOP   ", {10, 20}, 1},
        {"record cut short by STOP", "START  " + rec(1) + rec(2).substr(0, 9) + "STOP   ", {10}, 1},
        // Only the number and the trailer missing: X and Y are whole, and STOP is still seen.
        {"trailer cut short by STOP", "START  " + rec(1) + rec(2).substr(0, 17) + "STOP   ", {10, 20}, 0},
        // Letters that only look like the beginning of STOP hold a record no longer than they can.
        {"S after S", "START  " + rec(1) + rec(2).substr(0, 20) + std::string(40, 'S') + rec(3) + "STOP   ", {10, 20, 30}, 1},
        {"trailer cut short by START", rec(1) + rec(2).substr(0, 18) + "START  " + rec(3) + "STOP   ", {30}, 0},
        {"two separate losses", "START  " + cut(1, 2) + rec(2) + cut(3, 8) + rec(4) + "STOP   ", {20, 40}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(connection.BeginExchange(TZorvComm::ModeMeasure));
        far.pty.send(c.stream);
        ASSERT_TRUE(waitUntil([&] { return connection.stopSeen(); }));
        std::vector<float> v(64);
        const int n = connection.TakePoints(v.data(), 0, int(v.size()));
        std::vector<float> currents;
        for (int i = 0; i < n; i += 2)
            currents.push_back(v[std::size_t(i)]);
        EXPECT_EQ(currents, c.currents);
        EXPECT_EQ(connection.damagedRecords(), c.damaged);
        EXPECT_EQ(connection.lineFault(), LineFault::None);
    }
}

// A stop given just before the port closes still reaches the analyser, whole.
TEST_F(FaultyAnalyser, StopIsSentBeforeThePortCloses)
{
    map = std::make_unique<linktest::PortMapping>(63, "loopmodem:" + far.pty.slaveName);
    ASSERT_TRUE(connection.OpenPort(63));
    ASSERT_TRUE(connection.StopMeasurement());
    // No event loop turns: closing the port itself hands the stop over.
    connection.ClosePort();
    EXPECT_EQ(far.pty.readMaster(1), std::string(1, '\0'));
    EXPECT_FALSE(connection.stopUnderWay());
}
