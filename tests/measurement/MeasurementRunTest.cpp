// The measurement controller driven with a scripted connection, a hand-moved clock and manual ticks.
#include "instrument/MeasurementRun.h"
#include "language/Language.h"
#include "protocol/TopOfScale.h"
#include "support/MeasurementRecord.h"
#include "support/TempDir.h"
#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "protocol/ResultFreshness.h"
#include "protocol/ProtocolFile.h"
#include "document/BufferLoader.h"
#include "protocol/WorkingFiles.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <stdexcept>

using namespace ketra::instrument;
using namespace ketra::serial;
namespace protocol = ketra::protocol;
namespace common = ketra::common;

namespace {

using ketra::test::waitUntil;

// The connection as the run sees it: each takePoints hands out the next scripted batch.
struct ScriptedLink : InstrumentLink {
    bool openResult = true;
    bool startResult = true;
    bool startFailedLater = false;
    int opens = 0, closes = 0, starts = 0, stops = 0;
    std::vector<int> openedPorts;
    InstrumentParams sentParams{};
    RangeGainBlock sentBlock{};
    std::deque<std::vector<float>> batches;

    bool open(int port) override {
        ++opens;
        openedPorts.push_back(port);
        return openResult;
    }
    void close() override { ++closes; }
    bool start(const InstrumentParams& p, const RangeGainBlock& b) override {
        ++starts;
        sentParams = p;
        sentBlock = b;
        return startResult;
    }
    bool startFailed() const override { return startFailedLater; }
    int takePoints(float* dest, int startIndex, int capacity) override {
        if (batches.empty()) return 0;
        std::vector<float> b = std::move(batches.front());
        batches.pop_front();
        const int n = std::min(int(b.size()), capacity - startIndex);
        std::copy(b.begin(), b.begin() + n, dest + startIndex);
        return n;
    }
    int takeConfig(float*) override { return 0; }
    void stopMeasurement() override { ++stops; }
};

struct RecordingView : MeasurementView {
    std::map<StatusField, std::string> status;
    std::array<std::string, kParameterCount> labels;
    RunCheckBoxes boxes{};
    bool controls = true, averaging = true, overload = false, lampLit = false;
    std::string portLabel, axisTitle, operations;
    std::vector<int> additionsTables;
    std::vector<std::pair<int, bool>> ended; // (run, finished)
    int refreshes = 0;
    std::vector<RunPhase> phases{RunPhase::Offline};

    void portLabelChanged(const std::string& t) override { portLabel = t; }
    void parameterLabelsChanged(const std::array<std::string, kParameterCount>& t) override { labels = t; }
    void controlsEnabled(bool e) override { controls = e; }
    void runCheckBoxesChanged(const RunCheckBoxes& b) override { boxes = b; }
    void averagingEnabled(bool e) override { averaging = e; }
    void operationsLabelChanged(const std::string& t) override { operations = t; }
    void overloadVisible(bool v) override {
        overload = v;
        lampLit = lampLit || v;
    }
    void statusFieldChanged(StatusField f, const std::string& t) override { status[f] = t; }
    void potentialAxisTitleChanged(const std::string& t) override { axisTitle = t; }
    void additionsTableRequested(int kind) override { additionsTables.push_back(kind); }
    void runEnded(int, int run, bool finished, int) override { ended.emplace_back(run, finished); }
    void curveDisplayRefreshed() override { ++refreshes; }
    void phaseChanged(RunPhase p) override { phases.push_back(p); }
};

// A sweep of `points` points from pn toward pn + np * ap (mV in the records), currents `current`.
std::vector<float> sweepValues(int points, double pn, double ap, int np, float current) {
    std::vector<float> v;
    for (int j = 0; j < points; ++j) {
        v.push_back(current + float(j % 7));
        v.push_back(float((pn + np * ap * j / (points - 1)) * 1000.0));
    }
    return v;
}

class MeasurementRunTest : public ::testing::Test {
protected:
    MeasurementRunTest() {
        ketra::test::coreApplication();
        protocolFile = dir.path() / "Base_Pr" / "test.doc";
        run = makeRun(view, dialogs);
    }

    // Whatever a test did, the controller only took the ways its transition table lists.
    void TearDown() override {
        for (std::size_t i = 1; i < view.phases.size(); ++i)
            EXPECT_TRUE(runTransitionAllowed(view.phases[i - 1], view.phases[i]))
                << runPhaseName(view.phases[i - 1]) << " -> " << runPhaseName(view.phases[i]);
        EXPECT_EQ(view.phases.back(), run->phase());
    }

    std::unique_ptr<MeasurementRun> makeRun(RecordingView& v, common::RecordingDialogs& d) {
        auto r = std::make_unique<MeasurementRun>(dir.path(), record, protocolFile, link, d, v, slot);
        r->setManualTicks(true);
        r->setClock([this] { return nowMs; });
        r->setTiming({100, 0, 0, 1.0});
        return r;
    }

    void writePort(int port) {
        ASSERT_TRUE(
            common::writeFileAtomic(dir.path() / "Base_Pr" / "Port.dat", std::to_string(port) + "\r\n"));
    }

    // Feeds a whole sweep in batches, then quiet ticks until the run ends (at most `quietTicks`).
    void sweep(int points, int batches = 6, int quietTicks = 10, float current = 100) {
        const auto v =
            sweepValues(points, run->parameters().pn, run->parameters().ap, run->parameters().np, current);
        const std::size_t per = (v.size() / 2 + std::size_t(batches) - 1) / std::size_t(batches) * 2;
        for (std::size_t i = 0; i < v.size(); i += per) {
            link.batches.emplace_back(v.begin() + long(i), v.begin() + long(std::min(v.size(), i + per)));
            run->tick();
        }
        for (int q = 0; q < quietTicks && run->runUnderWay(); ++q)
            run->tick();
    }

    void measure(int kind, int points = 300) {
        run->startRun(kind);
        ASSERT_TRUE(run->runUnderWay());
        sweep(points);
        ASSERT_FALSE(run->runUnderWay());
        ASSERT_TRUE(waitUntil([&] { return run->idle(); }));
    }

    ketra::testing::TempProgramDir dir;
    protocol::ProtocolRecord record = ketra::test::measurementRecord({.accumulationPotential = -0.2,
                                                                      .sweepRate = 100,
                                                                      .accumulationTime = 30,
                                                                      .sweepDirection = "[-]",
                                                                      .currentRange = 100,
                                                                      .gain = 2});
    std::filesystem::path protocolFile;
    ScriptedLink link;
    common::RecordingDialogs dialogs;
    RecordingView view;
    MeasurementModeSlot slot;
    std::int64_t nowMs = 1000000;
    std::unique_ptr<MeasurementRun> run;
};

int count(const std::vector<int>& v, int x) {
    return int(std::count(v.begin(), v.end(), x));
}

TEST_F(MeasurementRunTest, EnteringWithoutPortFileCreatesItWithPort2AndPreparesParameters) {
    ASSERT_TRUE(run->enterMeasurementMode());
    EXPECT_EQ(count(dialogs.numbered, 45), 1);
    auto port = common::readFileBytes(dir.path() / "Base_Pr" / "Port.dat");
    ASSERT_TRUE(port);
    EXPECT_EQ(*port, "2\r\n");
    EXPECT_EQ(link.openedPorts, std::vector<int>{2});
    EXPECT_EQ(count(dialogs.numbered, 39), 1);
    EXPECT_EQ(dialogs.details.back(), "2");
    EXPECT_EQ(view.portLabel, "com 2");
    EXPECT_TRUE(run->connected());

    // Tо starts equal to Tн, Tу is 16 s; the list is what the analyser is sent.
    const auto& l = run->instrumentParameters();
    EXPECT_FLOAT_EQ(l[0], -1200.0f);
    EXPECT_FLOAT_EQ(l[1], -200.0f);
    EXPECT_FLOAT_EQ(l[2], -100.0f);
    EXPECT_FLOAT_EQ(l[3], 100.0f);
    EXPECT_FLOAT_EQ(l[4], 20.0f);
    EXPECT_FLOAT_EQ(l[5], 30.0f);
    EXPECT_FLOAT_EQ(l[6], 30.0f);
    EXPECT_FLOAT_EQ(l[7], 16.0f);
    EXPECT_EQ(run->rangeGainBlock(), (RangeGainBlock{0x00, 0x20, 0x80, 0x20, 0x31, 0x30, 0x30, 0x32}));
    EXPECT_EQ(run->bounds().t1, 30000);
    EXPECT_EQ(run->bounds().t2, 60000);
    EXPECT_EQ(run->bounds().t3, 76000);
    EXPECT_EQ(run->bounds().t4, 86000);
    // The labels show the screen's decimal comma (the list sent and Prov.dat keep the point).
    EXPECT_EQ(view.labels[0], "Pн = -0,200");
    EXPECT_EQ(view.labels[5], "Tо =  30,000"); // Tо has a field of 7
    EXPECT_EQ(view.labels[8], "Нр = [-]");
    EXPECT_EQ(view.labels[9], "Дт = 100");
    auto prov = common::readFileBytes(dir.path() / "Base_Pr" / "Prov.dat");
    ASSERT_TRUE(prov);
    EXPECT_EQ(*prov, "-1200.0000\r\n-200.0000\r\n-100.0000\r\n100.0000\r\n20.0000\r\n30.0000\r\n30.0000\r\n"
                     "16.0000\r\n     -1\r\n");

    // A second window cannot enter while this one holds measurement mode.
    RecordingView otherView;
    common::RecordingDialogs otherDialogs;
    auto other = makeRun(otherView, otherDialogs);
    EXPECT_FALSE(other->enterMeasurementMode());
    EXPECT_EQ(otherDialogs.numbered, std::vector<int>{33});
    EXPECT_EQ(otherDialogs.details, std::vector<std::string>{"test.doc"});
    EXPECT_TRUE(run->inMeasurementMode());
    EXPECT_EQ(link.opens, 1);
}

TEST_F(MeasurementRunTest, PortFromFileAndFailedOpenGivesMessage40) {
    writePort(7);
    link.openResult = false;
    ASSERT_TRUE(run->enterMeasurementMode());
    EXPECT_EQ(link.openedPorts, std::vector<int>{7});
    EXPECT_EQ(dialogs.numbered, std::vector<int>{40});
    EXPECT_EQ(dialogs.details, std::vector<std::string>{"7"});
    EXPECT_FALSE(run->connected());
    // The next start tries again and, once connected, sends a prepared list.
    link.openResult = true;
    run->startRun(1);
    EXPECT_TRUE(run->connected());
    EXPECT_EQ(link.starts, 1);
    EXPECT_FLOAT_EQ(link.sentParams[1], -200.0f);
}

TEST_F(MeasurementRunTest, EditingParametersRecomputesTheirEntriesAndWritesTheProtocol) {
    ASSERT_TRUE(run->enterMeasurementMode());
    ASSERT_TRUE(run->editParameter(ParameterId::Vp, labelValueText("Vp = 50.000")));
    EXPECT_FLOAT_EQ(run->instrumentParameters()[2], -50.0f);
    EXPECT_EQ(record.sweepRate, 50.0);
    EXPECT_EQ(run->bounds().t4, 96000); // the sweep now takes 20 s

    // The direction changes the end potential as well as the signed rate.
    ASSERT_TRUE(run->editParameter(ParameterId::Np, "[+]"));
    EXPECT_FLOAT_EQ(run->instrumentParameters()[2], 50.0f);
    EXPECT_FLOAT_EQ(run->instrumentParameters()[0], 800.0f);
    EXPECT_EQ(record.sweepDirection.str(), "[+]");
    EXPECT_EQ(view.axisTitle, "U - Развертка - значения развертки  [мв] - \"Анодная развертка\" [+]");

    ASSERT_TRUE(run->editParameter(ParameterId::Range, "1000"));
    EXPECT_EQ(run->rangeGainBlock()[1], 0x40);
    ASSERT_TRUE(run->editParameter(ParameterId::To, "5"));
    EXPECT_EQ(run->bounds().t1, 5000);

    // Values that are not the parameter's are refused and change nothing.
    const auto before = run->instrumentParameters();
    const auto block = run->rangeGainBlock();
    EXPECT_FALSE(run->editParameter(ParameterId::Range, "50"));
    EXPECT_FALSE(run->editParameter(ParameterId::Gain, "3"));
    EXPECT_FALSE(run->editParameter(ParameterId::Pn, "-0,5,1"));
    EXPECT_FALSE(run->editParameter(ParameterId::Np, "?"));
    EXPECT_EQ(run->instrumentParameters(), before);
    EXPECT_EQ(run->rangeGainBlock(), block);

    // A label reads back as it shows (with the decimal comma), and a typed point is taken too.
    ASSERT_TRUE(run->editParameter(ParameterId::Pn, labelValueText("Pн = -0,500")));
    EXPECT_EQ(record.accumulationPotential, -0.5);
    EXPECT_EQ(view.labels[0], "Pн = -0,500");
    ASSERT_TRUE(run->editParameter(ParameterId::Pn, "-0.25"));
    EXPECT_EQ(record.accumulationPotential, -0.25);

    protocol::ProtocolRecord onDisk;
    protocol::readProtocolFile(protocolFile, onDisk, dialogs);
    EXPECT_EQ(onDisk.sweepRate, 50.0);
    EXPECT_EQ(onDisk.currentRange, 1000.0);
    EXPECT_EQ(onDisk.sweepDirection.str(), "[+]");
}

// The stages the status line names follow the interface's language, switched while a run is under way.
TEST_F(MeasurementRunTest, TheStagesAreNamedInTheInterfacesLanguage) {
    struct Russian {
        ~Russian() { ketra::language::applyLanguage(ketra::language::Language::Russian); }
    } putBack;
    ASSERT_TRUE(ketra::language::applyLanguage(ketra::language::Language::English));
    ASSERT_TRUE(run->enterMeasurementMode());
    run->startRun(1);
    EXPECT_EQ(view.status[StatusField::Action], "Cleaning");
    nowMs += 31000;
    run->tick();
    EXPECT_EQ(view.status[StatusField::Action], "Accumulation");
    ASSERT_TRUE(ketra::language::applyLanguage(ketra::language::Language::Russian));
    nowMs += 30000;
    run->tick();
    EXPECT_EQ(view.status[StatusField::Action], "Успокоение");
    run->stopWithStopCommand();
}

// Np = -1, Pн = -0.2 V, Ap = 1.0 V: threshold -1.1 V; the run ends on the fourth quiet tick after the
// drawn potential passed it, and is stored as the background curve.
TEST_F(MeasurementRunTest, RunEndsOnFourthQuietTickAndIsStored) {
    ASSERT_TRUE(run->enterMeasurementMode());
    run->startRun(1);
    ASSERT_TRUE(run->runUnderWay());
    EXPECT_EQ(run->runNumber(), 1);
    EXPECT_DOUBLE_EQ(run->endThreshold(), -1.1);
    EXPECT_FALSE(view.controls);
    EXPECT_EQ(view.status[StatusField::Kind], "\"Фон\"");

    // Stages follow the elapsed time until the first values arrive.
    nowMs += 31000;
    run->tick();
    EXPECT_EQ(run->stage(), 2);
    EXPECT_EQ(view.status[StatusField::Action], "Накопление");
    nowMs += 30000;
    run->tick();
    EXPECT_EQ(run->stage(), 3);

    const auto v = sweepValues(400, -0.2, 1.0, -1, 100);
    link.batches.emplace_back(v.begin(), v.begin() + 400);
    link.batches.emplace_back(v.begin() + 400, v.end());
    run->tick();
    run->tick();
    EXPECT_EQ(run->stage(), 0);
    EXPECT_EQ(run->valueCount(), 800);
    for (int q = 1; q <= 3; ++q) {
        run->tick();
        EXPECT_EQ(run->endCounter(), q);
        EXPECT_TRUE(run->runUnderWay()) << "quiet tick " << q;
    }
    EXPECT_LT(run->lastDrawnPotential(), -1.1);
    // The last point in words a chemist reads: the potential with its unit, the count of points.
    const std::string& potential = view.status[StatusField::Potential];
    EXPECT_TRUE(potential.starts_with("U: -") && potential.ends_with(" мВ")) << potential;
    EXPECT_TRUE(view.status[StatusField::Values].starts_with("Точек: ")) << view.status[StatusField::Values];
    EXPECT_TRUE(view.status[StatusField::Current].starts_with("Ток: ")) << view.status[StatusField::Current];
    run->tick();
    ASSERT_FALSE(run->runUnderWay());
    ASSERT_TRUE(waitUntil([&] { return run->idle(); }));
    EXPECT_EQ(count(dialogs.numbered, 47), 1);
    EXPECT_TRUE(view.controls);
    EXPECT_EQ(view.ended, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_GE(view.refreshes, 1);

    // The run files, the kind curve file and the protocol.
    EXPECT_TRUE(std::filesystem::exists(protocol::rawRunPath(dir.path(), 1)));
    std::array<double, 501> c{}, p{};
    int n = 0;
    ASSERT_TRUE(protocol::readRunCurve(protocol::runCurvePath(dir.path(), 1, 1),
                                       protocol::RunFileMode::WithCount, c, p, n)
                    .ok);
    EXPECT_EQ(n, 400);
    ASSERT_TRUE(protocol::readRunCurve(protocol::kindCurvePath(dir.path(), 1),
                                       protocol::RunFileMode::KindCurve, c, p, n)
                    .ok);
    EXPECT_NEAR(c[0], 100, 4);
    EXPECT_EQ(c[400], 0.0);
    EXPECT_EQ(record.curveCount, 1);
    EXPECT_NEAR(record.potential(1, 1), -0.2, 1e-6);
    EXPECT_NEAR(record.potential(1, 400), -0.2 - 399 * 1.0 / 400, 1e-6);
    EXPECT_EQ(record.current(1, 401), 0.0);
    EXPECT_EQ(record.potential(1, 501), 0.0);
    protocol::ProtocolRecord onDisk;
    protocol::readProtocolFile(protocolFile, onDisk, dialogs);
    EXPECT_EQ(onDisk.curveCount, 1);
    EXPECT_NEAR(onDisk.current(1, 200), record.current(1, 200), 1e-3);
    EXPECT_EQ(run->runStates()[0], RunState::Included);
    EXPECT_TRUE(view.boxes[0].checked && view.boxes[0].enabled);
    using P = RunPhase;
    EXPECT_EQ(view.phases, (std::vector<P>{P::Offline, P::Idle, P::Starting, P::Cleaning, P::Accumulating,
                                           P::Resting, P::Sweeping, P::Storing, P::Idle}));
}

// The port opened and a run that went as planned only tell the status line; a run whose curve reached
// the top of the scale says so in the end-of-run box and names the next wider current range.
TEST_F(MeasurementRunTest, EndOfRunMessageSaysWhenTheCurveReachedTheTopOfTheScale) {
    ASSERT_TRUE(run->enterMeasurementMode());
    EXPECT_EQ(count(dialogs.notices, 39), 1);
    EXPECT_EQ(count(dialogs.notices, 43), 0); // the scripted link sends no configuration line
    struct Case {
        int kind;
        float current;
        bool clipped;
    };
    for (const Case c : {Case{1, 100, false}, Case{2, 2047, true}, Case{3, 1800, false}}) {
        SCOPED_TRACE(c.kind);
        dialogs.details.clear();
        dialogs.notices.clear();
        const int boxesBefore = count(dialogs.numbered, 47);
        run->startRun(c.kind);
        ASSERT_TRUE(run->runUnderWay());
        sweep(300, 6, 10, c.current);
        ASSERT_FALSE(run->runUnderWay());
        ASSERT_TRUE(waitUntil([&] { return run->idle(); }));
        EXPECT_EQ(count(dialogs.numbered, 47), boxesBefore + 1);
        EXPECT_EQ(count(dialogs.notices, 47), c.clipped ? 0 : 1);
        if (c.clipped) {
            ASSERT_EQ(dialogs.details.size(), 1u);
            EXPECT_EQ(dialogs.details[0], "Кривая \"Проба\" достигла верхней границы шкалы на диапазоне тока 100: "
                                          "пики на ней обрезаны, измерьте её на диапазоне 1000.");
        } else {
            EXPECT_TRUE(dialogs.details.empty());
        }
    }
    // On the widest range there is nothing wider to take.
    EXPECT_EQ(protocol::topOfScaleAdvice(6, 5000),
              "Кривая \"Добавка №4\" достигла верхней границы шкалы на диапазоне тока 5000: пики на ней "
              "обрезаны, это самый широкий диапазон: разбавьте пробу.");
}

TEST_F(MeasurementRunTest, SustainedOverloadStopsTheRunButABriefOneOnlyLightsTheLamp) {
    ASSERT_TRUE(run->enterMeasurementMode());
    struct Case {
        int values;
        bool stops;
    };
    for (const Case& k : {Case{80, false}, Case{120, true}}) {
        SCOPED_TRACE(k.values);
        run->startRun(1);
        ASSERT_TRUE(run->runUnderWay());
        std::vector<float> v;
        for (int i = 0; i < k.values / 2; ++i) {
            v.push_back(9000);
            v.push_back(-200.0f - i);
        }
        link.batches.push_back(v);
        const int closesBefore = link.closes;
        view.lampLit = false;
        run->tick(); // the values arrive
        EXPECT_FALSE(view.lampLit);
        run->tick(); // the lamp looks at the last of them
        EXPECT_TRUE(view.lampLit);
        EXPECT_EQ(view.overload, !k.stops);
        EXPECT_EQ(run->runUnderWay(), !k.stops);
        EXPECT_EQ(link.closes - closesBefore, k.stops ? 1 : 0) << "stopped with a port reset";
        EXPECT_EQ(run->rawValues()[0], 2048.0f) << "saturated currents are held";
        EXPECT_EQ(run->rawValues()[2], 2048.0f);
        if (!k.stops) run->stopWithStopCommand();
        EXPECT_EQ(run->runNumber(), 0);
        EXPECT_FALSE(view.overload);
    }
}

TEST_F(MeasurementRunTest, StartBeyondTheNextKindAsksQuestion27) {
    ASSERT_TRUE(run->enterMeasurementMode());
    measure(1);
    run->averageRuns(); // no runs left on the chart: question 31 does not come first
    ASSERT_EQ(run->runNumber(), 0);
    for (int answer : {2, 3}) {
        dialogs.answers = {answer};
        dialogs.nextAnswer = 0;
        const int startsBefore = link.starts;
        run->startRun(4); // addition 2 with only the background stored
        EXPECT_EQ(dialogs.questions.back(), 27);
        EXPECT_EQ(link.starts, startsBefore);
        EXPECT_FALSE(run->runUnderWay());
        EXPECT_TRUE(view.controls);
        EXPECT_EQ(run->runNumber(), 0);
        EXPECT_EQ(run->currentKind(), 1);
    }
    dialogs.answers = {1};
    dialogs.nextAnswer = 0;
    run->startRun(4);
    EXPECT_TRUE(run->runUnderWay());
}

TEST_F(MeasurementRunTest, EleventhRunReusesRun10WithMessage46) {
    ASSERT_TRUE(run->enterMeasurementMode());
    for (int i = 1; i <= 10; ++i)
        measure(1, 60);
    EXPECT_EQ(run->runNumber(), 10);
    EXPECT_EQ(count(dialogs.numbered, 46), 0);
    measure(1, 60);
    EXPECT_EQ(run->runNumber(), 10);
    EXPECT_EQ(count(dialogs.numbered, 46), 1);
}

TEST_F(MeasurementRunTest, StopsDiscardTheRunUnderWay) {
    ASSERT_TRUE(run->enterMeasurementMode());
    measure(1);
    run->startRun(1);
    nowMs += 40000; // accumulation
    run->tick();
    ASSERT_EQ(run->stage(), 2);
    run->stopWithStopCommand();
    EXPECT_EQ(link.stops, 1);
    EXPECT_EQ(run->runNumber(), 1);
    EXPECT_EQ(view.operations, "Операции : Прервать измерение");
    EXPECT_TRUE(view.controls);
    EXPECT_TRUE(view.status[StatusField::Action].empty());

    // A start the instrument does not accept: message 42, port reset, nothing counted.
    link.startResult = false;
    run->startRun(1);
    EXPECT_EQ(count(dialogs.numbered, 42), 1);
    EXPECT_EQ(link.closes, 1);
    EXPECT_FALSE(run->runUnderWay());
    EXPECT_EQ(run->runNumber(), 1);
    EXPECT_TRUE(view.controls);
    EXPECT_EQ(run->phase(), RunPhase::Idle);

    // One begun but never taken (its handshake timed out): the tick that learns it says so in the
    // same way instead of waiting for values for ever.
    link.startResult = true;
    run->startRun(1);
    run->tick();
    ASSERT_TRUE(run->runUnderWay());
    link.startFailedLater = true;
    run->tick();
    EXPECT_EQ(count(dialogs.numbered, 42), 2);
    EXPECT_EQ(link.closes, 2);
    EXPECT_FALSE(run->runUnderWay());
    EXPECT_EQ(run->runNumber(), 1);
    EXPECT_EQ(run->phase(), RunPhase::Idle);
    link.startFailedLater = false;

    // A port that cannot be opened again leaves the window unconnected; the next start reconnects.
    link.startResult = true;
    run->startRun(1);
    ASSERT_EQ(run->phase(), RunPhase::Cleaning);
    link.openResult = false;
    run->stopWithPortReset();
    EXPECT_EQ(run->phase(), RunPhase::Offline);
    EXPECT_FALSE(run->connected());
    EXPECT_EQ(run->runNumber(), 1);
    link.openResult = true;
    run->startRun(1);
    EXPECT_EQ(run->phase(), RunPhase::Cleaning);
    run->stopWithStopCommand();
    EXPECT_EQ(run->phase(), RunPhase::Idle);
}

// A forced cleaning stops the analyser once Tо has passed, without accumulation or sweep, and leaves
// the run number as it was.
TEST_F(MeasurementRunTest, ForcedCleaningKeepsTheRunNumber) {
    ASSERT_TRUE(run->enterMeasurementMode());
    run->setCycles(2);
    run->startRun(1);
    sweep(200);
    ASSERT_TRUE(waitUntil([&] { return run->runUnderWay(); }));
    sweep(200);
    ASSERT_TRUE(waitUntil([&] { return run->idle(); }));
    ASSERT_TRUE(run->cyclesDone());
    ASSERT_EQ(run->runNumber(), 2);

    dialogs.answers = {2}; // question 31: keep the runs, show the kind's curve
    run->forcedCleaning();
    EXPECT_EQ(dialogs.questions, std::vector<int>{31});
    ASSERT_TRUE(run->runUnderWay());
    EXPECT_TRUE(run->forcedCleaningActive());
    EXPECT_EQ(run->stage(), 1);
    EXPECT_EQ(view.operations, "Операции : Принудительная очистка");
    nowMs += 29000;
    run->tick();
    EXPECT_TRUE(run->runUnderWay());
    EXPECT_EQ(link.stops, 0);
    nowMs += 2000; // Tо = 30 s has passed
    run->tick();
    EXPECT_FALSE(run->runUnderWay());
    EXPECT_EQ(link.stops, 1);
    EXPECT_EQ(link.starts, 3);
    EXPECT_EQ(run->runNumber(), 2);
    EXPECT_EQ(count(dialogs.numbered, 53), 1);
    EXPECT_TRUE(view.controls);
    EXPECT_TRUE(view.boxes[0].checked && view.boxes[1].checked);
    EXPECT_FALSE(view.boxes[2].enabled);

    // Cancelling question 31 cancels the cleaning.
    dialogs.answers = {3};
    dialogs.nextAnswer = 0;
    run->forcedCleaning();
    EXPECT_FALSE(run->runUnderWay());
    EXPECT_FALSE(run->forcedCleaningActive());
    EXPECT_EQ(link.starts, 3);
}

TEST_F(MeasurementRunTest, ThreeCyclesRunBackToBackThenMessage49) {
    ASSERT_TRUE(run->enterMeasurementMode());
    measure(1);
    run->setTiming({100, 0, 30, 1.0});
    run->setCycles(3);
    run->startRun(2);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(waitUntil([&] { return run->runUnderWay(); }));
        EXPECT_EQ(run->runNumber(), i);
        EXPECT_FALSE(view.controls);
        sweep(200);
        ASSERT_FALSE(run->runUnderWay());
    }
    ASSERT_TRUE(waitUntil([&] { return run->idle(); }));
    EXPECT_EQ(link.starts, 4);
    EXPECT_EQ(count(dialogs.numbered, 49), 1);
    EXPECT_EQ(count(dialogs.numbered, 47), 1) << "only the single-cycle background run";
    EXPECT_TRUE(run->cyclesDone());
    EXPECT_TRUE(view.controls);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(std::filesystem::exists(protocol::runCurvePath(dir.path(), 2, i)));

    // After a completed series an addition first opens the additions table.
    run->setCycles(1);
    run->startRun(3);
    EXPECT_EQ(view.additionsTables, std::vector<int>{3});
}

TEST_F(MeasurementRunTest, AveragingTheIncludedRunsStoresTheirMean) {
    ASSERT_TRUE(run->enterMeasurementMode());
    for (int i = 0; i < 4; ++i) {
        run->startRun(1);
        sweep(501, 6, 10, float(100 * (i + 1)));
        ASSERT_TRUE(waitUntil([&] { return run->idle(); }));
    }
    ASSERT_EQ(run->runNumber(), 4);
    run->toggleRun(2); // leave out run 2
    EXPECT_EQ(run->runStates()[1], RunState::LeftOut);
    EXPECT_FALSE(view.boxes[1].checked);

    std::array<double, 501> sum{};
    for (int i : {1, 3, 4}) {
        std::array<double, 501> c{}, p{};
        int n = 0;
        ASSERT_TRUE(protocol::readRunCurve(protocol::runCurvePath(dir.path(), 1, i),
                                           protocol::RunFileMode::WithCount, c, p, n)
                        .ok);
        for (int j = 0; j < 501; ++j)
            sum[std::size_t(j)] += c[std::size_t(j)];
    }
    run->averageRuns();
    for (int j : {0, 250, 500})
        EXPECT_NEAR(record.curves[0].current[std::size_t(j)], sum[std::size_t(j)] / 3, 1e-9);
    EXPECT_EQ(run->runNumber(), 0);
    EXPECT_FALSE(view.averaging);
    EXPECT_FALSE(view.boxes[0].enabled);

    // Averaging again with no runs changes nothing in the protocol.
    const auto before = record;
    run->averageRuns();
    EXPECT_EQ(record, before);
}

// A run file that cannot be written is reported; the run is given up and nothing on disk is lost.
TEST_F(MeasurementRunTest, FailedRunFileWriteIsReportedAndTheRunGivenUp) {
    ASSERT_TRUE(run->enterMeasurementMode());
    measure(1);
    const auto protocolBefore = common::readFileBytes(protocolFile);
    ASSERT_TRUE(protocolBefore);
    // A file where the run folder belongs makes every run file unwritable.
    std::filesystem::remove_all(dir.path() / "Base_Pr" / "Bufer");
    ASSERT_TRUE(common::writeFileAtomic(dir.path() / "Base_Pr" / "Bufer", "not a folder"));
    run->startRun(1);
    sweep(300);
    ASSERT_FALSE(run->runUnderWay());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind("Ошибка ввода-вывода: ", 0), 0u);
    EXPECT_EQ(run->runNumber(), 1);
    EXPECT_TRUE(view.controls);
    EXPECT_EQ(common::readFileBytes(protocolFile), protocolBefore);
    EXPECT_EQ(view.ended.back(), std::make_pair(2, false));
}

// A timer's slot that throws (here the view) is reported as a measurement error and the run is
// stopped; nothing crosses into the event loop.
TEST_F(MeasurementRunTest, ATickThatThrowsIsReportedAndStopsTheRun) {
    struct ThrowingView : RecordingView {
        bool armed = false;
        void progressChanged(int) override {
            if (!armed) return;
            armed = false;
            throw std::runtime_error("chart gone");
        }
    } throwingView;
    auto timed = makeRun(throwingView, dialogs);
    timed->setManualTicks(false);
    timed->setTiming({1, 0, 0, 1.0});
    ASSERT_TRUE(timed->enterMeasurementMode());
    timed->startRun(1);
    ASSERT_TRUE(timed->runUnderWay());
    throwingView.armed = true;
    ASSERT_TRUE(waitUntil([&] { return timed->idle(); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0], "Ошибка измерения: chart gone");
    EXPECT_EQ(link.stops, 1);
    EXPECT_EQ(timed->runNumber(), 0);
    EXPECT_EQ(timed->phase(), RunPhase::Idle);
    EXPECT_TRUE(throwingView.controls);
}

// The stages follow the clock the connection runs on, scaled by an accelerated analyser.
TEST_F(MeasurementRunTest, StagesFollowTheGivenClock) {
    ketra::test::ManualClock clock;
    run->setClock(clock);
    run->setTiming({100, 0, 0, 10.0});
    ASSERT_TRUE(run->enterMeasurementMode());
    run->startRun(1);
    ASSERT_EQ(run->phase(), RunPhase::Cleaning);
    clock.advance(std::chrono::milliseconds(3000)); // 30 s of analyser time: Tо not yet passed
    run->tick();
    EXPECT_EQ(run->phase(), RunPhase::Cleaning);
    clock.advance(std::chrono::milliseconds(100));
    run->tick();
    EXPECT_EQ(run->phase(), RunPhase::Accumulating);
    EXPECT_EQ(view.status[StatusField::Time], "0:31");
    run->stopWithStopCommand();
    const std::pair<std::int64_t, const char*> timer[] = {
        {0, "0:00"}, {999, "0:00"}, {9000, "0:09"}, {128000, "2:08"}, {3599000, "59:59"}, {3600000, "0:00"}};
    for (const auto& [ms, text] : timer)
        EXPECT_EQ(runTimerText(ms), text) << ms;
}

} // namespace

// The buffer loader: three of five buffered runs chosen become runs 1..3, "Средняя" averages them,
// and the runs not chosen stay in the buffer behind them.
TEST_F(MeasurementRunTest, ThreeBufferedRunsLoadedAreAveragedAndNoBufferedRunIsLost) {
    std::array<double, 501> c{}, p{};
    for (int i = 0; i < 501; ++i) p[std::size_t(i)] = -0.2 + i / 500.0;
    for (int r = 1; r <= 5; ++r) {
        c.fill(100.0 * r);
        ASSERT_TRUE(protocol::writeRunCurve(dir.path(), 2, r, c, p, 501));
    }
    ASSERT_EQ(ketra::document::loadBufferedRuns(dir.path(), 2, {5, 2, 4}), 3);
    const auto currentOf = [&](int run) {
        std::array<double, 501> cur{}, pot{};
        int n = 0;
        protocol::readRunCurve(protocol::runCurvePath(dir.path(), 2, run), protocol::RunFileMode::WithCount, cur, pot, n);
        return cur[0];
    };
    EXPECT_EQ((std::vector<double>{currentOf(1), currentOf(2), currentOf(3), currentOf(4), currentOf(5)}),
              (std::vector<double>{500, 200, 400, 100, 300}));

    run->setCurrentKind(2);
    run->loadRuns(3);
    EXPECT_EQ(run->runNumber(), 3);
    EXPECT_TRUE(view.averaging);
    EXPECT_EQ(view.status[StatusField::Count], "3");
    EXPECT_EQ(run->runSeries(3).size(), 501u);
    EXPECT_TRUE(view.boxes[2].checked);
    EXPECT_FALSE(view.boxes[3].enabled);

    run->removeLastRun();
    EXPECT_EQ(run->runNumber(), 2);
    run->loadOneMoreRun();
    EXPECT_EQ(run->runNumber(), 3);

    // Results processed before the average replaced the curve: the controller marks them itself,
    // whatever view it drives.
    record.resultSymbols[0] = "Zn";
    record.concByHeight[0] = 0.0125;
    ASSERT_TRUE(protocol::writeProtocolFile(protocolFile, record));
    ASSERT_FALSE(protocol::resultsOutOfDate(protocolFile, record, 1));
    run->averageRuns();
    EXPECT_NEAR(record.curves[1].current[250], (500.0 + 200.0 + 400.0) / 3, 1e-9);
    EXPECT_EQ(record.curveCount, 2);
    EXPECT_EQ(run->runNumber(), 0);
    EXPECT_TRUE(protocol::resultsOutOfDate(protocolFile, record, 1));

    run->loadRuns(2);
    run->removeAllRuns();
    EXPECT_EQ(run->runNumber(), 0);
    EXPECT_FALSE(view.averaging);
}
