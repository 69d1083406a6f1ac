// A new start given at once after a run was stopped, through the measurement controller, the
// connection and the transceiver, against the simulated analyser, all on one clock moved by hand.
#include "LinkTestSupport.h"

#include "common/MessageSink.h"
#include "instrument/MeasurementRun.h"
#include "instrument/ZorvComm.h"
#include "protocol/ProtocolRecord.h"
#include "support/MeasurementRecord.h"
#include "support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ketra::instrument;
using namespace std::chrono_literals;
using ketra::simulator::AnalyserSimulator;
using linktest::waitUntil;

namespace {

struct EndedRun {
    int kind, run;
    bool finished;
    int points;
};

struct View : MeasurementView {
    std::vector<EndedRun> ended;
    void runEnded(int kind, int run, bool finished, int points) override {
        ended.push_back({kind, run, finished, points});
    }
};

// One window in measurement mode on port 61, which is a simulated analyser: cleaning and
// accumulation 1 s each, rest 0.5 s, an anodic sweep of 1 V at 500 mV/s (about 90 points).
struct Bench {
    ketra::test::ManualClock clock;
    linktest::PortMapping map;
    ketra::testing::TempProgramDir dir;
    ketra::protocol::ProtocolRecord record = ketra::test::measurementRecord();
    TZorvComm connection{clock};
    ConnectionLink link{connection};
    ketra::common::RecordingDialogs dialogs;
    View view;
    MeasurementModeSlot slot;
    std::unique_ptr<MeasurementRun> run;
    ketra::test::ManualClock::TimePoint nextTick;

    explicit Bench(const std::string& device = "sim:seed=5") : map(61, device) {
        run = std::make_unique<MeasurementRun>(dir.path(), record, dir.path() / "Base_Pr" / "t.doc", link,
                                               dialogs, view, slot);
        run->setManualTicks(true);
        run->setClock(clock);
        run->setTiming({100, 0, 0, 1.0});
        run->setPortNumber(61);
        nextTick = clock.now() + 100ms;
    }

    AnalyserSimulator* sim() const {
        auto* t = connection.transceiver();
        return t ? dynamic_cast<AnalyserSimulator*>(t->device()) : nullptr;
    }

    // The analyser has done what falls due by now and the host has handled what it sent.
    bool settle() {
        AnalyserSimulator* s = sim();
        if (!s) {
            QCoreApplication::processEvents();
            return true;
        }
        const bool caught = waitUntil([&] { return s->caughtUpWith(clock.now()); });
        // Once the receive thread waits again, all it took is posted here; the last processEvents
        // hands it to the connection.
        return caught && waitUntil([&] {
                   QCoreApplication::processEvents();
                   return s->hostWaitsForMore();
               }) &&
               (QCoreApplication::processEvents(), true);
    }

    // Moves the clock in 2 ms steps, with the controller's tick every 100 ms.
    void advance(ketra::test::ManualClock::Duration d) {
        const auto end = clock.now() + d;
        while (clock.now() < end) {
            ASSERT_TRUE(settle());
            clock.advance(std::min<ketra::test::ManualClock::Duration>(2ms, end - clock.now()));
            ASSERT_TRUE(settle());
            if (clock.now() >= nextTick) {
                nextTick += 100ms;
                run->tick();
            }
        }
    }

    // Advances until `done` holds, for at most `limit` of analyser time.
    bool advanceUntil(const std::function<bool()>& done, ketra::test::ManualClock::Duration limit = 20s) {
        const auto end = clock.now() + limit;
        while (!done() && clock.now() < end) {
            advance(10ms);
            if (::testing::Test::HasFatalFailure()) return false;
        }
        return done();
    }

    int finishedRuns() const {
        return int(std::count_if(view.ended.begin(), view.ended.end(),
                                 [](const EndedRun& e) { return e.finished; }));
    }
};

// Where the first run is when it is stopped, and how far the stop has gone when the new start comes.
enum class StopDuring { Cleaning, Sweep };
enum class StartWhen { AtOnce, StopCommandWritten, StopCommandTaken };

const char* name(StopDuring s) {
    return s == StopDuring::Cleaning ? "cleaning" : "sweep";
}
const char* name(StartWhen w) {
    switch (w) {
    case StartWhen::AtOnce:
        return "at once";
    case StartWhen::StopCommandWritten:
        return "stop command written";
    default:
        return "stop command taken";
    }
}

} // namespace

class StartAfterStop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ketra::test::coreApplication(); }
};

// "стоп" and a new start at once: the analyser takes the stop, then the new run, and the new run is
// recorded, whatever the moment of the start in the stop's handshake.
TEST_F(StartAfterStop, StopCommandThenStartRecordsTheNewRun) {
    for (StopDuring during : {StopDuring::Cleaning, StopDuring::Sweep}) {
        for (StartWhen when :
             {StartWhen::AtOnce, StartWhen::StopCommandWritten, StartWhen::StopCommandTaken}) {
            SCOPED_TRACE(std::string(name(during)) + ", " + name(when));
            Bench b;
            ASSERT_TRUE(b.run->enterMeasurementMode());
            ASSERT_TRUE(b.run->editParameter(ParameterId::Tu, "0.5"));
            b.run->startRun(1);
            ASSERT_TRUE(b.run->runUnderWay());
            if (during == StopDuring::Cleaning)
                ASSERT_TRUE(
                    b.advanceUntil([&] { return b.sim()->state() == AnalyserSimulator::State::Cleaning; }));
            else
                ASSERT_TRUE(b.advanceUntil([&] { return b.run->valueCount() > 20; }));

            b.run->stopWithStopCommand();
            ASSERT_TRUE(b.run->idle());
            if (when != StartWhen::AtOnce) {
                // The analyser answers the stop's RTS after 8 ms; the command goes out at once.
                b.advance(8ms);
                ASSERT_TRUE(waitUntil([&] { return b.connection.sent(); }));
            }
            if (when == StartWhen::StopCommandTaken) {
                b.advance(2ms);
                ASSERT_TRUE(waitUntil([&] { return b.connection.mode() == TZorvComm::ModeIdle; }));
            }
            b.run->startRun(1);
            ASSERT_TRUE(b.run->runUnderWay());

            ASSERT_TRUE(b.advanceUntil([&] { return b.run->idle(); }))
                << "phase " << runPhaseName(b.run->phase()) << ", values " << b.run->valueCount();
            ASSERT_EQ(b.view.ended.size(), 2u);
            EXPECT_FALSE(b.view.ended[0].finished);
            EXPECT_TRUE(b.view.ended[1].finished);
            EXPECT_EQ(b.view.ended[1].run, 1);
            EXPECT_GT(b.view.ended[1].points, 80);
            EXPECT_EQ(b.record.curveCount, 1);
            // The analyser was told to stop before it was told to start again.
            EXPECT_EQ(b.sim()->commandsTaken(), (std::vector<int>{1, 0, 1}));
            // Port opened, run finished; no start refused.
            EXPECT_EQ(b.dialogs.numbered, (std::vector<int>{39, 47}));
        }
    }
}

// The other two ways a run ends before its time, each followed by a start at once.
TEST_F(StartAfterStop, PortResetOrEndOfForcedCleaningThenStartRecordsTheNewRun) {
    struct Case {
        const char* what;
        std::vector<int> commandsAfter; // what the analyser behind the port took, from its opening
    };
    for (const Case& c :
         {Case{"stop with port reset in the sweep", {1}}, Case{"end of a forced cleaning", {1, 0, 1}}}) {
        SCOPED_TRACE(c.what);
        Bench b;
        ASSERT_TRUE(b.run->enterMeasurementMode());
        ASSERT_TRUE(b.run->editParameter(ParameterId::Tu, "0.5"));
        if (c.commandsAfter.size() == 1) {
            b.run->startRun(1);
            ASSERT_TRUE(b.advanceUntil([&] { return b.run->valueCount() > 20; }));
            b.run->stopWithPortReset();
        } else {
            b.run->forcedCleaning();
            ASSERT_TRUE(b.run->forcedCleaningActive());
            // The tick that ends the cleaning sends the stop; the start follows before anything else.
            ASSERT_TRUE(b.advanceUntil([&] { return !b.run->forcedCleaningActive(); }));
            ASSERT_FALSE(b.connection.sent());
        }
        ASSERT_TRUE(b.run->idle());
        b.run->startRun(1);
        ASSERT_TRUE(b.run->runUnderWay());
        ASSERT_TRUE(b.advanceUntil([&] { return b.run->idle(); }))
            << "phase " << runPhaseName(b.run->phase()) << ", values " << b.run->valueCount();
        ASSERT_FALSE(b.view.ended.empty());
        EXPECT_TRUE(b.view.ended.back().finished);
        EXPECT_GT(b.view.ended.back().points, 80);
        EXPECT_EQ(b.finishedRuns(), 1);
        EXPECT_EQ(b.record.curveCount, 1);
        EXPECT_EQ(b.sim()->commandsTaken(), c.commandsAfter);
        EXPECT_EQ(std::count(b.dialogs.numbered.begin(), b.dialogs.numbered.end(), 42), 0);
    }
}

// An analyser that never answers the handshake: the start is refused in so many words (message 42)
// and the window is ready again, instead of a run waiting for values that cannot come.
TEST_F(StartAfterStop, AStartTheAnalyserNeverTakesIsReported) {
    Bench b("sim:present=no");
    ASSERT_TRUE(b.run->enterMeasurementMode());
    b.run->startRun(1);
    ASSERT_TRUE(b.run->runUnderWay());
    b.advance(400ms);
    EXPECT_TRUE(b.run->runUnderWay());
    ASSERT_TRUE(b.advanceUntil([&] { return b.run->idle(); }, 300ms));
    EXPECT_EQ(b.dialogs.numbered, (std::vector<int>{39, 42}));
    ASSERT_EQ(b.view.ended.size(), 1u);
    EXPECT_FALSE(b.view.ended[0].finished);
    EXPECT_EQ(b.run->runNumber(), 0);
    EXPECT_EQ(b.run->phase(), RunPhase::Idle);
    EXPECT_EQ(b.record.curveCount, 0);
}
