#pragma once
// The measurement mode of a document window, without the window: connecting, the instrument
// parameters, runs of a curve kind followed by a 100 ms tick, the end of the sweep, turning finished
// runs into protocol curves, cycles, averaging and the run check boxes. Everything a window shows is
// reported through MeasurementView; numbered messages and questions through OutsideDialogs.
#include "common/Clock.h"
#include "common/Guarded.h"
#include "common/MessageSink.h"
#include "instrument/LineFault.h"
#include "instrument/RunPhase.h"
#include "instrument/RunProcessing.h"
#include "instrument/serial/WireEncoding.h"
#include "protocol/ProtocolRecord.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace ketra::instrument {

class TZorvComm;

// What a run needs of the instrument connection (the module functions of the connection).
class InstrumentLink {
public:
    virtual ~InstrumentLink() = default;
    virtual bool open(int portNumber) = 0;
    virtual void close() = 0;
    // True when the start was begun; the analyser takes it after its handshake.
    virtual bool start(const serial::InstrumentParams& params, const serial::RangeGainBlock& block) = 0;
    // The last start never reached the analyser (its handshake timed out).
    virtual bool startFailed() const = 0;
    // Copies waiting values to dest[startIndex..] as pairs of current and potential (mV); never past
    // dest[capacity - 1].
    virtual int takePoints(float* dest, int startIndex, int capacity) = 0;
    virtual int takeConfig(float* dest) = 0;
    virtual void stopMeasurement() = 0;
    // A fault the connection saw on the line since the start, and its text for the operator.
    virtual LineFault lineFault() const { return LineFault::None; }
    virtual std::string lineFaultText() const { return {}; }
    // The analyser ended the current run (STOP).
    virtual bool analyserStopped() const { return false; }
    // Point records of the current run damaged on the line and dropped.
    virtual int damagedRecords() const { return 0; }
};

// The analyser connection as a run sees it.
class ConnectionLink : public InstrumentLink {
public:
    // The connection is the caller's (the main window's, ketra-cli's) and outlives the link.
    explicit ConnectionLink(TZorvComm& connection) : m_connection(connection) {}

    bool open(int portNumber) override;
    void close() override;
    bool start(const serial::InstrumentParams& params, const serial::RangeGainBlock& block) override;
    bool startFailed() const override;
    int takePoints(float* dest, int startIndex, int capacity) override;
    int takeConfig(float* dest) override;
    void stopMeasurement() override;
    LineFault lineFault() const override;
    std::string lineFaultText() const override;
    bool analyserStopped() const override;
    int damagedRecords() const override;

    TZorvComm& connection() const { return m_connection; }

private:
    TZorvComm& m_connection;
};

// The parameter labels, in the order of the measurement panel.
enum class ParameterId { Pn, Ap, Vp, Po, Aac, To, Tn, Tu, Np, Range, Gain };
inline constexpr int kParameterCount = 11;

enum class StatusField { Kind, Action, Count, Time, Current, Potential, Values };

// The run timer of the status bar: minutes within the hour, then the seconds in two digits ("2:08").
std::string runTimerText(std::int64_t elapsedMs);

struct SeriesPoint {
    double potentialMv = 0;
    double current = 0;
    friend bool operator==(const SeriesPoint&, const SeriesPoint&) = default;
};

// What the window shows. Every call has an empty default so that a view overrides what it renders.
class MeasurementView {
public:
    virtual ~MeasurementView() = default;
    // The measurement buttons page is shown, "Измерение" pressed, the window's own strip hidden.
    virtual void measurementModeEntered() {}
    virtual void portLabelChanged(const std::string& /*text*/) {}
    virtual void parameterLabelsChanged(const std::array<std::string, kParameterCount>& /*texts*/) {}
    // Parameter labels and the cycles box.
    virtual void controlsEnabled(bool /*enabled*/) {}
    virtual void runCheckBoxesChanged(const RunCheckBoxes& /*boxes*/) {}
    virtual void averagingEnabled(bool /*enabled*/) {}
    virtual void forcedCleaningEnabled(bool /*enabled*/) {}
    virtual void operationsLabelChanged(const std::string& /*text*/) {}
    virtual void overloadVisible(bool /*visible*/) {}
    virtual void curveCountChanged(int /*count*/) {}
    virtual void statusFieldChanged(StatusField /*field*/, const std::string& /*text*/) {}
    virtual void progressChanged(int /*percent*/) {}
    // Run series "№1" .. "№10" (run 1..10).
    virtual void runSeriesChanged(int /*run*/, const std::vector<SeriesPoint>& /*points*/) {}
    virtual void runSeriesVisible(int /*run*/, bool /*visible*/) {}
    virtual void runSeriesInLegend(int /*run*/, bool /*inLegend*/) {}
    // All run series take the colour of this kind from the display settings.
    virtual void runSeriesKindColour(int /*kind*/) {}
    // The cross marker on the last point; empty clears it.
    virtual void markerChanged(std::optional<SeriesPoint> /*point*/) {}
    virtual void currentAxisChanged(double /*minimum*/, double /*maximum*/) {}
    virtual void potentialAxisChanged(double /*fromMv*/, double /*toMv*/) {}
    virtual void potentialAxisTitleChanged(const std::string& /*title*/) {}
    virtual void chartRescaled() {}
    // The protocol's curve of a kind shown or hidden on the chart.
    virtual void kindCurveVisible(int /*kind*/, bool /*visible*/) {}
    // A measured curve of `kind` is in the record and about to be written with it: the last moment to
    // stamp the record (date and time of the measurement) or to mark what the new curve overtakes.
    virtual void curveStoring(int /*kind*/, protocol::ProtocolRecord& /*record*/) {}
    // The window's curve display is redrawn from the protocol (after a curve was stored).
    virtual void curveDisplayRefreshed() {}
    // The additions table dialog is opened before an addition after a completed series of cycles.
    virtual void additionsTableRequested(int /*kind*/) {}
    // A run began: the analyser accepted the start.
    virtual void runStarted(int /*kind*/, int /*run*/) {}
    // A run ended: finished (stored) or not, with the number of points the analyser sent.
    virtual void runEnded(int /*kind*/, int /*run*/, bool /*finished*/, int /*points*/) {}
    // The controller moved to another phase.
    virtual void phaseChanged(RunPhase /*phase*/) {}
    // Something about a finished run the operator should know (records lost on the line, currents
    // beyond the scale); the run was stored.
    virtual void runWarning(const std::string& /*text*/) {}
};

// Only one document window is in measurement mode at a time; the main window holds this.
struct MeasurementModeSlot {
    const void* holder = nullptr;
};

struct MeasurementTiming {
    int tickMs = 100;
    int storePauseMs = 200;
    int cyclePauseMs = 1000;
    // Instrument seconds per real second: an accelerated simulator runs its stages faster, and the
    // stage display and the forced cleaning follow it.
    double timeScale = 1.0;
};

// The measurement parameters as the panel labels show them.
struct MeasurementParameters {
    double pn = 0;  // accumulation (start) potential, V
    double ap = 0;  // sweep amplitude, V
    double vp = 0;  // sweep rate, mV/s
    double po = 0;  // cleaning potential, V
    double aac = 0; // amplitude of the alternating voltage
    double to = 0;  // cleaning time, s
    double tn = 0;  // accumulation time, s
    double tu = 0;  // rest time, s
    int np = 1;     // sweep direction: +1 anodic, -1 cathodic
    int range = 10;
    int gain = 1;
};

// Stage boundaries in ms from the start of a run.
struct StageBounds {
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0;
};

serial::InstrumentParams instrumentParameterList(const MeasurementParameters& p);
// The parameters a measurement of the protocol starts with (before any one-value entry).
MeasurementParameters measurementParametersFor(const protocol::ProtocolRecord& r);
StageBounds stageBounds(const MeasurementParameters& p);
std::array<std::string, kParameterCount> parameterLabelTexts(const MeasurementParameters& p);
// The value part of a label as the one-parameter entry leaves it: from the sixth character on,
// every blank removed.
std::string labelValueText(std::string_view labelText);
// The text of \Base_Pr\Prov.dat.
std::string provFileText(const serial::InstrumentParams& list, int np);

class MeasurementRun : public QObject {
    Q_OBJECT
public:
    // `record` is the window's documentRecord and `protocolFile` its protocol file; both outlive the
    // controller, as do the link, the dialogs, the view and the slot.
    MeasurementRun(std::filesystem::path programDir, protocol::ProtocolRecord& record,
                   std::filesystem::path protocolFile, InstrumentLink& link, common::OutsideDialogs& dialogs,
                   MeasurementView& view, MeasurementModeSlot& slot, QObject* parent = nullptr);
    ~MeasurementRun() override;

    void setTiming(const MeasurementTiming& timing);
    // A monotonic clock in ms (tests pass their own).
    void setClock(std::function<std::int64_t()> clock);
    // The stage times from the clock the connection runs on.
    void setClock(const common::Clock& clock) {
        setClock([&clock] { return std::int64_t(clock.millis()); });
    }
    // With manual ticks no timer runs: the caller calls tick() (tests).
    void setManualTicks(bool manual);
    // A port number given by the caller (the command-line tool) instead of Port.dat; 0 reads the file.
    void setPortNumber(int port) { m_fixedPort = port; }

    // Returns false when another window holds measurement mode (message 33).
    bool enterMeasurementMode();
    // Stops a run under way and gives measurement mode up.
    void leaveMeasurementMode();

    // The one-parameter entry confirmed `valueText` (see labelValueText). False, and nothing
    // changed, for a value that is not one of the parameter's (the window beeps).
    bool editParameter(ParameterId id, std::string_view valueText);
    void setCycles(int cycles);

    void startRun(int kind);
    void tick();
    void stopWithPortReset();
    // Message 40, and the advice when the user lacks the rights to the port's device.
    void reportPortNotOpened();
    void stopWithStopCommand();
    void forcedCleaning();
    void takeInstrumentData();

    void averageRuns();
    void toggleRun(int run);
    // The run buffer of the "Правка" menu, while nothing is under way. Loading makes runs 1..count
    // of the current kind the runs, all included, drawn from their processed run files.
    void loadRuns(int count);
    void loadOneMoreRun();
    void removeLastRun();
    void removeAllRuns();
    // The curve kind chooser and the curve editing commands set the current kind (averaging and
    // forced cleaning use it); 0 is no kind, as at the start of measurement mode and after all
    // curves were deleted.
    void setCurrentKind(int kind) {
        if (kind >= 0 && kind <= 6 && idle()) m_kind = kind;
    }

    // State, for the window and for tests.
    RunPhase phase() const { return m_phase; }
    bool inMeasurementMode() const { return m_slot.holder == this; }
    bool connected() const { return m_phase != RunPhase::Offline; }
    // The controls are locked: from a start until the run (or the series of cycles) is over.
    bool running() const { return !settledIn(m_phase); }
    // A run started and not yet finished or stopped (the measurement timer's time).
    bool runUnderWay() const { return runUnderWayIn(m_phase); }
    // Nothing under way and nothing waiting to continue.
    bool idle() const { return settledIn(m_phase); }
    bool forcedCleaningActive() const { return m_phase == RunPhase::ForcedCleaning; }
    int portNumber() const { return m_port; }
    int currentKind() const { return m_kind; }
    int runNumber() const { return m_runNumber; }
    // 1 cleaning, 2 accumulation, 3 rest, 0 sweep (and when no run is under way).
    int stage() const;
    int cycles() const { return m_cycles; }
    bool cyclesDone() const { return m_cyclesDone; }
    int valueCount() const { return m_valueCount; }
    int endCounter() const { return m_endCounter; }
    double endThreshold() const { return m_endThreshold; }
    double lastDrawnPotential() const { return m_lastDrawnPotential; }
    const MeasurementParameters& parameters() const { return m_params; }
    const serial::InstrumentParams& instrumentParameters() const { return m_list; }
    const serial::RangeGainBlock& rangeGainBlock() const { return m_block; }
    const StageBounds& bounds() const { return m_bounds; }
    const RunStates& runStates() const { return m_states; }
    const std::vector<float>& rawValues() const { return m_raw; }
    const WorkingCurve& workingCurve() const { return m_working; }
    // The line fault that ended the last run (None when it ended otherwise), with its text.
    LineFault lastFault() const { return m_lastFault; }
    const std::string& lastFaultText() const { return m_lastFaultText; }
    // Currents of the current (or last) run beyond the analyser's scale at either end.
    int outOfScaleValues() const { return m_outOfScale; }
    const std::vector<SeriesPoint>& runSeries(int run) const { return m_series[std::size_t(run - 1)]; }

private:
    enum class StartPurpose { FirstRun, NextCycle, ForcedCleaning };

    // Every change of phase goes through here; the transition table says which are legal.
    void moveTo(RunPhase phase);
    // Idle or Offline, whichever the connection allows, once nothing is under way.
    RunPhase settledPhase() const { return connected() ? RunPhase::Idle : RunPhase::Offline; }
    // A timer's slot that threw: reported, and the run stopped.
    common::ErrorReport runFailed();
    bool readPortFile();
    void prepareParameters();
    bool writeProv();
    bool writeProtocol();
    void reportIoError(const std::string& what);
    void refreshLabels();
    void updatePotentialAxis();
    void updateRunCheckBoxes();
    void disableRunCheckBoxes();
    bool anyRunSeriesHoldsCurve() const;
    // Question 31: false when the start is cancelled. When the kind changes, runs of the earlier
    // kind that were not averaged are let go.
    bool askAboutOtherRuns(bool kindChanges);
    void forgetRuns();
    // False when the start did not begin at all (no port, question 27 declined).
    bool startRunOfKind(int kind, StartPurpose purpose);
    void startTimer();
    void stopTimer();
    std::int64_t elapsedNow() const;
    void drawLive();
    void endForcedCleaning();
    // A line fault ends the run under way: named to the operator, the analyser stopped.
    void giveUp(LineFault fault, const std::string& text);
    // Warnings about a finished run: damaged records, currents beyond the scale.
    void warnAboutRun();
    // The common stop steps; the controller settles in `settled`.
    void commonStop(RunPhase settled);
    void clearStatusFields();
    void schedule(int ms, std::function<void()> continuation);
    void cancelContinuation();

    // Finishing (run processing).
    void finishRun();
    bool storeCurve(const std::array<double, kCurvePoints>& current,
                    const std::array<double, kCurvePoints>& potential);
    void endOfRunMessage(int number);
    void afterStore();
    void nextCycleStep();
    void endOfRunControls();
    void drawWorkingCurve(int run);
    // The run's series from its processed run file of the current kind.
    void drawRunFromFile(int run);
    // After the run number changed by hand: series, check boxes, "Кол.В/А:" and averaging.
    void showLoadedRuns();

    std::filesystem::path m_programDir;
    protocol::ProtocolRecord& m_record;
    std::filesystem::path m_protocolFile;
    InstrumentLink& m_link;
    common::OutsideDialogs& m_dialogs;
    MeasurementView& m_view;
    MeasurementModeSlot& m_slot;

    MeasurementTiming m_timing;
    std::function<std::int64_t()> m_clock;
    bool m_manualTicks = false;
    QTimer* m_timer = nullptr;
    QTimer* m_pauseTimer = nullptr;
    std::function<void()> m_continuation;

    MeasurementParameters m_params;
    serial::InstrumentParams m_list{};
    serial::RangeGainBlock m_block{};
    StageBounds m_bounds;
    // The parameters were taken from the protocol once; later connections keep the edited ones.
    bool m_prepared = false;
    double m_endThreshold = 0;

    RunPhase m_phase = RunPhase::Offline;
    int m_port = 2;
    int m_fixedPort = 0;
    int m_kind = 0;
    int m_runNumber = 0;
    RunStates m_states{};
    std::array<std::vector<SeriesPoint>, kRunSlots> m_series;
    std::vector<float> m_raw;
    int m_valueCount = 0;
    int m_newCount = 0;
    int m_endCounter = 0;
    int m_drawCounter = 0;
    int m_cycles = 1;
    int m_cycleCounter = 0;
    // The last series of cycles was completed (an addition then opens the additions table first).
    bool m_cyclesDone = false;
    std::int64_t m_startMs = 0;
    std::int64_t m_elapsed = 0;
    double m_lastDrawnPotential = 0;
    double m_axisMin = 0;
    double m_axisMax = kCurrentCeiling;
    WorkingCurve m_working;
    LineFault m_lastFault = LineFault::None;
    std::string m_lastFaultText;
    int m_outOfScale = 0;
};

} // namespace ketra::instrument
