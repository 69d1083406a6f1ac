#include "instrument/MeasurementRun.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/Guarded.h"
#include "common/NumberFormat.h"
#include "common/ShownNumber.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"
#include "common/Translate.h"
#include "instrument/ZorvComm.h"
#include "instrument/serial/TermiosDevice.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ResultFreshness.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

namespace ketra::instrument {

namespace {

constexpr int kDefaultPort = 2;
constexpr double kRestTime = 16.0;

const char* const kOpForced = KETRA_TRANSLATE_NOOP("MeasurementRun", "Операции : Принудительная очистка");
const char* const kOpAborted = KETRA_TRANSLATE_NOOP("MeasurementRun", "Операции : Прервать измерение");

int directionOf(const protocol::ProtocolRecord& r) {
    return r.sweepDirection.str().find('-') != std::string::npos ? -1 : 1;
}

// A label's value as the panel shows it (the screen's separator) or as a person types it.
std::optional<double> parseNumber(std::string_view t) {
    if (t.empty()) return std::nullopt;
    if (t.front() == '+') t.remove_prefix(1);
    return common::parseTypedNumber(t);
}

std::string kindFieldText(int kind) {
    if (kind < 1 || kind > 6) return common::trText("MeasurementRun", "Очистка");
    return "\"" + protocol::shownCurveKindName(kind) + "\"";
}

} // namespace

// ---- The analyser connection ----

bool ConnectionLink::open(int portNumber) {
    return m_connection.OpenPort(portNumber);
}
void ConnectionLink::close() {
    m_connection.ClosePort();
}
bool ConnectionLink::start(const serial::InstrumentParams& params, const serial::RangeGainBlock& block) {
    return m_connection.StartMeasurement(params, block);
}
bool ConnectionLink::startFailed() const {
    return m_connection.startFailed();
}
int ConnectionLink::takePoints(float* dest, int startIndex, int capacity) {
    // Values arrive current (X), potential (Y) per point: the order the run keeps.
    return m_connection.TakePoints(dest, startIndex, capacity);
}
int ConnectionLink::takeConfig(float* dest) {
    return m_connection.TakeConfig(dest);
}
void ConnectionLink::stopMeasurement() {
    m_connection.StopMeasurement();
}
LineFault ConnectionLink::lineFault() const {
    return m_connection.lineFault();
}
std::string ConnectionLink::lineFaultText() const {
    return m_connection.lineFaultText();
}
bool ConnectionLink::analyserStopped() const {
    return m_connection.stopSeen();
}
int ConnectionLink::damagedRecords() const {
    return m_connection.damagedRecords();
}

// ---- Parameters ----

serial::InstrumentParams instrumentParameterList(const MeasurementParameters& p) {
    serial::InstrumentParams l{};
    l[0] = float((p.np * p.ap + p.pn) * 1000.0);
    l[1] = float(p.pn * 1000.0);
    l[2] = float(p.np * p.vp);
    l[3] = float(p.po * 1000.0);
    l[4] = float(p.aac);
    l[5] = float(p.to);
    l[6] = float(p.tn);
    l[7] = float(p.tu);
    return l;
}

StageBounds stageBounds(const MeasurementParameters& p) {
    // A zero or negative sweep rate would make the sweep time infinite; it counts as no sweep.
    const double sweep = p.vp > 0 ? 1000.0 * p.ap / p.vp : 0.0;
    auto ms = [](double s) {
        const double v = std::trunc(s * 1000.0);
        return int(std::clamp(v, -2.0e9, 2.0e9));
    };
    return {ms(p.to), ms(p.to + p.tn), ms(p.to + p.tn + p.tu), ms(p.to + p.tn + p.tu + sweep)};
}

namespace {

using Params = MeasurementParameters;

// One row per parameter label: how its value is read from the entry, how the label shows it, which
// entries of the instrument list and of the range-gain block follow it, and where the protocol keeps
// it (no such field: kept only in measurement mode).
struct ParameterRow {
    ParameterId id;
    const char* prefix;
    bool (*read)(Params&, std::string_view text); // false: not a value of this parameter
    std::string (*label)(const Params&);
    std::uint8_t listEntries; // bit i: entry i of the instrument list
    void (*toBlock)(serial::RangeGainBlock&, const Params&);
    void (*toRecord)(protocol::ProtocolRecord&, const Params&);
};

constexpr std::uint8_t entries(std::initializer_list<int> indices) {
    std::uint8_t bits = 0;
    for (int i : indices)
        bits = std::uint8_t(bits | (1u << unsigned(i)));
    return bits;
}

template <double Params::*Field> bool readNumber(Params& p, std::string_view text) {
    const auto v = parseNumber(text);
    if (!v) return false;
    p.*Field = *v;
    return true;
}

// A whole value (taken by truncation) that must be one of `Allowed`.
template <int Params::*Field, int... Allowed> bool readChoice(Params& p, std::string_view text) {
    const auto v = parseNumber(text);
    if (!v) return false;
    const double whole = std::trunc(*v);
    if (((whole != Allowed) && ...)) return false;
    p.*Field = int(whole);
    return true;
}

bool readDirection(Params& p, std::string_view text) {
    if (text == "[+]" || text == "+" || text == "+1" || text == "1")
        p.np = 1;
    else if (text == "[-]" || text == "-" || text == "-1")
        p.np = -1;
    else
        return false;
    return true;
}

template <double Params::*Field, int Width> std::string fixedLabel(const Params& p) {
    std::string text = common::formatFixed(p.*Field, Width, 3);
    if (const auto point = text.find('.'); point != std::string::npos)
        text[point] = common::screenSeparator();
    return text;
}

std::string directionText(int np) {
    return np < 0 ? "[-]" : "[+]";
}

constexpr ParameterRow kParameterRows[kParameterCount] = {
    {ParameterId::Pn, KETRA_TRANSLATE_NOOP("MeasurementRun", "Pн = "), readNumber<&Params::pn>, fixedLabel<&Params::pn, 5>, entries({0, 1}), nullptr,
     [](protocol::ProtocolRecord& r, const Params& p) { r.accumulationPotential = p.pn; }},
    {ParameterId::Ap, KETRA_TRANSLATE_NOOP("MeasurementRun", "Ap = "), readNumber<&Params::ap>, fixedLabel<&Params::ap, 5>, entries({0}), nullptr,
     [](protocol::ProtocolRecord& r, const Params& p) { r.sweepAmplitude = p.ap; }},
    {ParameterId::Vp, KETRA_TRANSLATE_NOOP("MeasurementRun", "Vp = "), readNumber<&Params::vp>, fixedLabel<&Params::vp, 5>, entries({2}), nullptr,
     [](protocol::ProtocolRecord& r, const Params& p) { r.sweepRate = p.vp; }},
    {ParameterId::Po, KETRA_TRANSLATE_NOOP("MeasurementRun", "Po = "), readNumber<&Params::po>, fixedLabel<&Params::po, 5>, entries({3}), nullptr,
     [](protocol::ProtocolRecord& r, const Params& p) { r.cleaningPotential = p.po; }},
    {ParameterId::Aac, KETRA_TRANSLATE_NOOP("MeasurementRun", "Aп = "), readNumber<&Params::aac>, fixedLabel<&Params::aac, 5>, entries({4}), nullptr,
     [](protocol::ProtocolRecord& r, const Params& p) { r.acAmplitude = p.aac; }},
    {ParameterId::To, KETRA_TRANSLATE_NOOP("MeasurementRun", "Tо = "), readNumber<&Params::to>, fixedLabel<&Params::to, 7>, entries({5}), nullptr,
     nullptr},
    {ParameterId::Tn, KETRA_TRANSLATE_NOOP("MeasurementRun", "Tн = "), readNumber<&Params::tn>, fixedLabel<&Params::tn, 5>, entries({6}), nullptr,
     [](protocol::ProtocolRecord& r, const Params& p) { r.accumulationTime = p.tn; }},
    {ParameterId::Tu, KETRA_TRANSLATE_NOOP("MeasurementRun", "Tу = "), readNumber<&Params::tu>, fixedLabel<&Params::tu, 5>, entries({7}), nullptr,
     nullptr},
    // The end potential depends on the direction as well: without it the analyser would be sent a
    // sweep toward the old side.
    {ParameterId::Np, KETRA_TRANSLATE_NOOP("MeasurementRun", "Нр = "), readDirection, [](const Params& p) { return directionText(p.np); },
     entries({0, 2}), nullptr,
     [](protocol::ProtocolRecord& r, const Params& p) { r.sweepDirection = directionText(p.np); }},
    {ParameterId::Range, KETRA_TRANSLATE_NOOP("MeasurementRun", "Дт = "), readChoice<&Params::range, 10, 100, 1000, 5000>,
     [](const Params& p) { return common::formatInt(p.range); }, 0,
     [](serial::RangeGainBlock& b, const Params& p) { serial::setRangeCode(b, p.range); },
     [](protocol::ProtocolRecord& r, const Params& p) { r.currentRange = p.range; }},
    {ParameterId::Gain, KETRA_TRANSLATE_NOOP("MeasurementRun", "Ку = "), readChoice<&Params::gain, 1, 2, 4>,
     [](const Params& p) { return common::formatInt(p.gain); }, 0,
     [](serial::RangeGainBlock& b, const Params& p) { serial::setGainCode(b, p.gain); },
     [](protocol::ProtocolRecord& r, const Params& p) { r.gain = p.gain; }},
};

constexpr bool rowsInLabelOrder() {
    for (int i = 0; i < kParameterCount; ++i)
        if (kParameterRows[i].id != ParameterId(i)) return false;
    return true;
}
static_assert(rowsInLabelOrder(), "one row per parameter, in the order of ParameterId");

const ParameterRow& rowOf(ParameterId id) {
    return kParameterRows[std::size_t(id)];
}

void storeInRecord(protocol::ProtocolRecord& record, const Params& p) {
    for (const ParameterRow& row : kParameterRows)
        if (row.toRecord) row.toRecord(record, p);
}

} // namespace

std::array<std::string, kParameterCount> parameterLabelTexts(const MeasurementParameters& p) {
    std::array<std::string, kParameterCount> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = common::trText("MeasurementRun", kParameterRows[i].prefix) + kParameterRows[i].label(p);
    return texts;
}

std::string labelValueText(std::string_view label) {
    // Skip the name up to its "= " (in any language; a label without one: its first five
    // characters, UTF-8 sequences counting as one), then drop every blank.
    std::size_t pos = 0;
    const auto eq = label.find("= ");
    if (eq != std::string_view::npos) pos = eq + 2;
    for (int chars = 0; eq == std::string_view::npos && chars < 5 && pos < label.size(); ++chars) {
        ++pos;
        while (pos < label.size() && (static_cast<unsigned char>(label[pos]) & 0xC0) == 0x80)
            ++pos;
    }
    std::string out;
    for (char c : label.substr(pos))
        if (c != ' ') out.push_back(c);
    return out;
}

std::string provFileText(const serial::InstrumentParams& list, int np) {
    common::TextWriter w;
    for (int i = 0; i < 8; ++i)
        w.fixed(list[std::size_t(i)], 7, 4);
    w.integer(np, 7);
    return w.take();
}

// ---- Controller ----

MeasurementRun::MeasurementRun(std::filesystem::path programDir, protocol::ProtocolRecord& record,
                               std::filesystem::path protocolFile, InstrumentLink& link,
                               common::OutsideDialogs& dialogs, MeasurementView& view,
                               MeasurementModeSlot& slot, QObject* parent)
    : QObject(parent), m_programDir(std::move(programDir)), m_record(record),
      m_protocolFile(std::move(protocolFile)), m_link(link), m_dialogs(dialogs), m_view(view), m_slot(slot),
      m_raw(std::size_t(kRunValueCapacity), 0.0f) {
    m_timer = new QTimer(this);
    m_timer->setInterval(m_timing.tickMs);
    connect(m_timer, &QTimer::timeout, this, [this] { common::guarded(runFailed(), [this] { tick(); }); });
    m_pauseTimer = new QTimer(this);
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer, &QTimer::timeout, this, [this] {
        auto next = std::move(m_continuation);
        m_continuation = nullptr;
        if (next) common::guarded(runFailed(), next);
    });
    auto steady = std::make_shared<QElapsedTimer>();
    steady->start();
    m_clock = [steady] { return std::int64_t(steady->elapsed()); };
}

MeasurementRun::~MeasurementRun() {
    if (m_slot.holder == this) m_slot.holder = nullptr;
}

common::ErrorReport MeasurementRun::runFailed() {
    return [this](const std::string& text) {
        m_dialogs.showMessage(
            common::fillText(common::trText("MeasurementRun", "Ошибка измерения: %1"), {text}));
        // What was under way is given up as a stopped run is.
        if (!idle()) common::guarded(common::reportToStderr, [this] { stopWithStopCommand(); });
    };
}

void MeasurementRun::setTiming(const MeasurementTiming& timing) {
    m_timing = timing;
    if (m_timing.timeScale <= 0) m_timing.timeScale = 1.0;
    m_timer->setInterval(m_timing.tickMs);
}

void MeasurementRun::setClock(std::function<std::int64_t()> clock) {
    m_clock = std::move(clock);
}

void MeasurementRun::setManualTicks(bool manual) {
    m_manualTicks = manual;
}

void MeasurementRun::moveTo(RunPhase phase) {
    if (phase == m_phase) return;
    // A move the table does not list is a fault of this class; it is still made, so that the
    // controller never sticks in a phase it cannot leave.
    assert(runTransitionAllowed(m_phase, phase));
    m_phase = phase;
    m_view.phaseChanged(phase);
}

int MeasurementRun::stage() const {
    switch (m_phase) {
    case RunPhase::Cleaning:
    case RunPhase::ForcedCleaning:
        return 1;
    case RunPhase::Accumulating:
        return 2;
    case RunPhase::Resting:
        return 3;
    default:
        return 0;
    }
}

void MeasurementRun::reportIoError(const std::string& what) {
    m_dialogs.showMessage(
        common::fillText(common::trText("MeasurementRun", "Ошибка ввода-вывода: %1"), {what}));
}

bool MeasurementRun::writeProtocol() {
    // A stored curve (measured, or averaged from runs loaded out of the buffer) is another curve than
    // the results of the protocol were processed on.
    const auto done = protocol::writeEditedProtocol(m_protocolFile, m_record, protocol::kCurvesMeasured);
    if (!done.written) {
        reportIoError(done.error);
        return false;
    }
    if (!done.markError.empty()) reportIoError(protocol::markNotWrittenText() + done.markError);
    return true;
}

bool MeasurementRun::readPortFile() {
    if (m_fixedPort > 0) {
        m_port = m_fixedPort;
        return true;
    }
    const auto path = common::resolveUnder(m_programDir, "\\Base_Pr\\Port.dat");
    auto reader = common::TextReader::open(path);
    if (reader) {
        const int port = reader->readInt();
        // An unreadable number is no port at all; it is replaced as a missing file is.
        if (!reader->failed() && port > 0) {
            m_port = port;
            return true;
        }
    }
    m_dialogs.numberedMessage(45);
    common::TextWriter w;
    w.integer(m_port);
    std::string err;
    common::ensureParentDir(path);
    if (!w.save(path, &err)) reportIoError(err);
    return false;
}

bool MeasurementRun::enterMeasurementMode() {
    if (m_slot.holder != nullptr && m_slot.holder != this) {
        m_dialogs.numberedMessageWith(33, m_protocolFile.filename().string());
        return false;
    }
    m_view.measurementModeEntered();
    m_states.fill(RunState::None);
    updateRunCheckBoxes();
    m_port = kDefaultPort;
    readPortFile();
    if (connected()) {
        prepareParameters();
    } else if (m_link.open(m_port)) {
        m_dialogs.notice(39, common::formatInt(m_port));
        moveTo(RunPhase::Idle);
        prepareParameters();
    } else {
        reportPortNotOpened();
    }
    m_view.portLabelChanged("com " + common::formatInt(m_port));
    m_slot.holder = this;
    return true;
}

void MeasurementRun::leaveMeasurementMode() {
    if (!idle()) stopWithStopCommand();
    if (m_slot.holder == this) m_slot.holder = nullptr;
}

MeasurementParameters measurementParametersFor(const protocol::ProtocolRecord& r) {
    MeasurementParameters p;
    p.pn = r.accumulationPotential;
    p.ap = r.sweepAmplitude;
    p.vp = r.sweepRate;
    p.po = r.cleaningPotential;
    p.aac = r.acAmplitude;
    p.tn = r.accumulationTime;
    p.to = p.tn; // the cleaning starts as long as the accumulation
    p.tu = kRestTime;
    p.np = directionOf(r);
    p.range = int(std::trunc(r.currentRange));
    p.gain = int(std::trunc(r.gain));
    return p;
}

void MeasurementRun::prepareParameters() {
    m_runNumber = 0;
    m_params = measurementParametersFor(m_record);
    m_list = instrumentParameterList(m_params);
    m_block = serial::RangeGainBlock{};
    serial::setRangeCode(m_block, m_params.range);
    serial::setGainCode(m_block, m_params.gain);
    m_block[0] = 0;
    m_bounds = stageBounds(m_params);
    m_prepared = true;
    writeProv();
    refreshLabels();
    updatePotentialAxis();
}

bool MeasurementRun::writeProv() {
    const auto path = common::resolveUnder(m_programDir, "\\Base_Pr\\Prov.dat");
    common::ensureParentDir(path);
    std::string err;
    if (common::writeFileAtomic(path, provFileText(m_list, m_params.np), &err)) return true;
    reportIoError(err);
    return false;
}

void MeasurementRun::refreshLabels() {
    m_view.parameterLabelsChanged(parameterLabelTexts(m_params));
}

void MeasurementRun::updatePotentialAxis() {
    m_view.potentialAxisChanged(m_params.pn * 1000.0, (m_params.np * m_params.ap + m_params.pn) * 1000.0);
}

bool MeasurementRun::editParameter(ParameterId id, std::string_view valueText) {
    if (running()) return false;
    std::string text;
    for (char c : valueText)
        if (c != ' ') text.push_back(c);
    const ParameterRow& row = rowOf(id);
    MeasurementParameters p = m_params;
    if (!row.read(p, text)) return false;

    // Only the entries that follow this parameter are sent anew.
    const serial::InstrumentParams full = instrumentParameterList(p);
    for (std::size_t i = 0; i < full.size(); ++i)
        if (row.listEntries >> i & 1u) m_list[i] = full[i];
    if (row.toBlock) row.toBlock(m_block, p);
    if (row.toRecord) row.toRecord(m_record, p);
    if (id == ParameterId::Np)
        m_view.potentialAxisTitleChanged(
            p.np < 0
                ? common::trText("MeasurementRun",
                                 "U - Развертка - значения развертки  [мв] - \"Катодная развертка\" [-]")
                : common::trText("MeasurementRun",
                                 "U - Развертка - значения развертки  [мв] - \"Анодная развертка\" [+]"));
    m_params = p;
    m_bounds = stageBounds(m_params);
    updatePotentialAxis();
    refreshLabels();
    writeProtocol();
    return true;
}

void MeasurementRun::setCycles(int cycles) {
    if (running()) return;
    m_cycles = std::clamp(cycles, 1, 10);
}

// ---- Run check boxes and series ----

void MeasurementRun::updateRunCheckBoxes() {
    m_view.runCheckBoxesChanged(updateRunStates(m_states, m_runNumber));
}

void MeasurementRun::disableRunCheckBoxes() {
    RunCheckBoxes boxes = updateRunStates(m_states, m_runNumber);
    for (auto& b : boxes)
        b.enabled = false;
    m_view.runCheckBoxesChanged(boxes);
}

bool MeasurementRun::anyRunSeriesHoldsCurve() const {
    for (int i = 1; i <= std::min(m_runNumber, kRunSlots); ++i)
        if (!m_series[std::size_t(i - 1)].empty()) return true;
    return false;
}

void MeasurementRun::forgetRuns() {
    // Runs of one kind never enter the average of another: their processed files are named by kind.
    for (int i = 1; i <= kRunSlots; ++i)
        m_view.runSeriesVisible(i, false);
    m_runNumber = 0;
    updateRunCheckBoxes();
}

bool MeasurementRun::askAboutOtherRuns(bool kindChanges) {
    const int previous = m_kind;
    switch (m_dialogs.question(31)) {
    case 1:
        averageRuns();
        break;
    case 2:
        if (previous >= 1) m_view.kindCurveVisible(previous, true);
        if (kindChanges) {
            // One run is the curve stored for its kind already: only several runs lose an average.
            int runsHeld = 0;
            for (int i = 1; i <= std::min(m_runNumber, kRunSlots); ++i)
                if (!m_series[std::size_t(i - 1)].empty()) ++runsHeld;
            forgetRuns();
            if (previous >= 1 && runsHeld > 1)
                m_view.runWarning(common::fillText(
                    common::trText("MeasurementRun",
                                   "измерения вида %1 не усреднены; они остались в буфере (Правка → Буфер)"),
                    {kindFieldText(previous)}));
        }
        break;
    default:
        return false;
    }
    return true;
}

// ---- Starting ----

void MeasurementRun::startRun(int kind) {
    if (running()) return;
    if (kind < 1 || kind > 6) return;
    cancelContinuation();
    m_cycleCounter = 0;
    const int previousKind = m_kind;
    if (kind != m_kind) {
        // Runs of the previous kind not yet averaged are never dropped without asking, whichever kind
        // comes next (the background too).
        if (anyRunSeriesHoldsCurve()) {
            if (!askAboutOtherRuns(true)) return;
        } else if (m_runNumber > 0) {
            forgetRuns();
        }
        m_kind = kind;
    }
    // A start that did not begin (no port, question 27 declined) leaves the window's kind as it was.
    if (!startRunOfKind(kind, StartPurpose::FirstRun)) m_kind = previousKind;
}

bool MeasurementRun::startRunOfKind(int kind, StartPurpose purpose) {
    if (!connected()) {
        readPortFile();
        if (!m_link.open(m_port)) {
            reportPortNotOpened();
            return false;
        }
        moveTo(RunPhase::Idle);
        if (!m_prepared) prepareParameters();
    }
    moveTo(RunPhase::Starting);
    m_view.controlsEnabled(false);
    disableRunCheckBoxes();

    if (purpose == StartPurpose::FirstRun && m_cyclesDone && kind >= 3) m_view.additionsTableRequested(kind);

    if (kind > int(m_record.curveCount) + 1) {
        const int answer = m_dialogs.question(27);
        if (answer != 1) {
            moveTo(RunPhase::Idle);
            m_view.controlsEnabled(true);
            updateRunCheckBoxes();
            return false;
        }
    }

    m_endThreshold = m_params.np * 0.9 * m_params.ap + m_params.pn;
    m_view.averagingEnabled(false);
    m_view.forcedCleaningEnabled(false);
    ++m_runNumber;
    if (m_runNumber > kRunSlots) {
        m_runNumber = kRunSlots;
        m_dialogs.numberedMessage(46);
    }
    m_view.statusFieldChanged(StatusField::Kind, kindFieldText(kind));
    m_view.statusFieldChanged(StatusField::Action, common::trText("MeasurementRun", "Очистка"));
    m_view.statusFieldChanged(StatusField::Count, common::formatInt(m_runNumber));
    if (m_cycles == 1) writeProv();

    // From here a run is under way: a failed start is undone by the stop that follows.
    m_lastFault = LineFault::None;
    m_lastFaultText.clear();
    m_outOfScale = 0;
    moveTo(purpose == StartPurpose::ForcedCleaning ? RunPhase::ForcedCleaning : RunPhase::Cleaning);
    m_series[std::size_t(m_runNumber - 1)].clear();
    m_states[std::size_t(m_runNumber - 1)] = RunState::None;
    if (!m_link.start(m_list, m_block)) {
        m_dialogs.numberedMessage(42);
        stopWithPortReset();
        return true;
    }
    refreshLabels();
    // A forced cleaning with no kind chosen keeps the runs' colour.
    if (kind >= 1) m_view.runSeriesKindColour(kind);
    m_view.runSeriesChanged(m_runNumber, {});
    m_view.runSeriesVisible(m_runNumber, true);
    m_view.runSeriesInLegend(m_runNumber, true);
    m_startMs = m_clock();
    m_elapsed = 0;
    m_valueCount = 0;
    m_newCount = 0;
    m_endCounter = 0;
    m_drawCounter = 0;
    m_lastDrawnPotential = m_params.pn;
    m_view.currentAxisChanged(m_axisMin, m_axisMax);
    updatePotentialAxis();
    m_view.overloadVisible(false);
    startTimer();
    m_view.runStarted(kind, m_runNumber);
    return true;
}

void MeasurementRun::startTimer() {
    if (!m_manualTicks) m_timer->start(m_timing.tickMs);
}

void MeasurementRun::stopTimer() {
    m_timer->stop();
}

std::int64_t MeasurementRun::elapsedNow() const {
    const double scaled = double(m_clock() - m_startMs) * m_timing.timeScale;
    return std::int64_t(scaled / 1000.0) * 1000; // whole seconds
}

// ---- The tick ----

void MeasurementRun::tick() {
    if (!runUnderWay()) return;
    // 1. Points, never past the end of the raw buffer.
    m_newCount = std::max(0, m_link.takePoints(m_raw.data(), m_valueCount, kRunValueCapacity));
    m_newCount = std::min(m_newCount, kRunValueCapacity - m_valueCount);
    const int held = m_valueCount + m_newCount;
    for (int i = m_valueCount; i < held; i += 2)
        if (std::fabs(m_raw[std::size_t(i)]) > kCurrentCeiling) ++m_outOfScale;

    // A fault of the line is named at once and ends the run.
    if (const LineFault fault = m_link.lineFault(); fault != LineFault::None) {
        giveUp(fault, m_link.lineFaultText());
        return;
    }

    // A run whose start never reached the analyser would wait for values for ever.
    if (held == 0 && m_link.startFailed()) {
        m_dialogs.numberedMessage(42);
        stopWithPortReset();
        return;
    }

    // 2. Overload lamp, on the last complete point before this tick's values.
    const int lastIndex = 2 * (m_valueCount / 2) - 2;
    const float lastCurrent = lastIndex >= 0 ? m_raw[std::size_t(lastIndex)] : 0.0f;
    // Beyond the scale at either end alike.
    const bool overload = lastIndex >= 0 && std::fabs(lastCurrent) > kOverloadCurrent;
    m_view.overloadVisible(overload);

    // 3. Sustained overload stops the run; the saturated currents are held flat.
    if (overload) {
        for (int i = 0; i < held; i += 2) {
            float& c = m_raw[std::size_t(i)];
            if (c > kCurrentCeiling) c = i == 0 ? kCurrentCeiling : m_raw[std::size_t(i - 2)];
            else if (c < -kCurrentCeiling) c = i == 0 ? -kCurrentCeiling : m_raw[std::size_t(i - 2)];
        }
        if (m_valueCount > 100) {
            stopWithPortReset();
            return;
        }
    }

    // 4. Current axis.
    if (lastIndex >= 0 && lastCurrent > m_axisMax) {
        m_axisMax = std::min<double>(lastCurrent, kCurrentCeiling);
        m_view.currentAxisChanged(m_axisMin, m_axisMax);
    }

    // A forced cleaning is over once its stage has passed; values mean the sweep has begun.
    if (m_phase == RunPhase::ForcedCleaning && m_newCount > 0) {
        endForcedCleaning();
        return;
    }

    // 5. End of the sweep.
    if (m_newCount > 0) moveTo(RunPhase::Sweeping);
    if (m_phase == RunPhase::Sweeping && m_newCount == 0) {
        // Values that arrived since the last redraw count for the end as well: at a fast sweep the
        // last redraw may lie well before the end of the sweep.
        if (m_drawCounter > 0) {
            drawLive();
            m_drawCounter = 0;
        }
        // The analyser's STOP ends the sweep, also one that stopped short of the end potential.
        if (m_link.analyserStopped()) {
            finishRun();
            return;
        }
        const bool beyond =
            m_params.np >= 0 ? m_lastDrawnPotential > m_endThreshold : m_lastDrawnPotential < m_endThreshold;
        if (beyond) ++m_endCounter;
        if (m_endCounter > 3) {
            finishRun();
            return;
        }
    }

    // 6. Elapsed time and progress.
    m_elapsed = elapsedNow();
    m_view.statusFieldChanged(StatusField::Time, runTimerText(m_elapsed));
    if (m_bounds.t4 > 0) m_view.progressChanged(int(m_elapsed * 100 / m_bounds.t4));

    // 7. Stages. A boundary counts once passed, so a stage of no length or one passed within a
    // tick is not missed.
    switch (m_phase) {
    case RunPhase::ForcedCleaning:
        if (m_elapsed > m_bounds.t1) {
            endForcedCleaning();
            return;
        }
        break;
    case RunPhase::Cleaning:
        if (m_elapsed > m_bounds.t1) {
            m_view.statusFieldChanged(StatusField::Action, common::trText("MeasurementRun", "Накопление"));
            moveTo(RunPhase::Accumulating);
        }
        break;
    case RunPhase::Accumulating:
        if (m_elapsed > m_bounds.t2) {
            m_view.statusFieldChanged(StatusField::Action, common::trText("MeasurementRun", "Успокоение"));
            moveTo(RunPhase::Resting);
        }
        break;
    case RunPhase::Resting:
        if (m_elapsed > m_bounds.t3 && m_elapsed < m_bounds.t4)
            m_view.statusFieldChanged(StatusField::Action, common::trText("MeasurementRun", "Развертка"));
        break;
    default:
        break;
    }

    // 8. Count and draw.
    if (m_newCount > 0) {
        if (m_valueCount < 100)
            m_view.statusFieldChanged(StatusField::Action, common::trText("MeasurementRun", "Развертка"));
        m_valueCount += m_newCount;
        ++m_drawCounter;
        if (m_drawCounter > 2) {
            drawLive();
            m_drawCounter = 0;
        }
    }
}

void MeasurementRun::drawLive() {
    const int n = m_valueCount / 2;
    if (n <= 0 || m_runNumber < 1) return;
    if (m_valueCount > 50) {
        // The potentials become an even ramp from the start potential.
        const double first = m_raw[1];
        const double last = m_raw[std::size_t(2 * n - 1)];
        const double s = (first - last) / n;
        for (int j = 0; j < n; ++j)
            m_raw[std::size_t(2 * j + 1)] = float(m_params.pn * 1000.0 - j * s);
    }
    auto& series = m_series[std::size_t(m_runNumber - 1)];
    series.clear();
    series.reserve(std::size_t(n));
    for (int j = 0; j < n; ++j) {
        float& c = m_raw[std::size_t(2 * j)];
        // Beyond the scale at either end: held at the scale, and a held stretch draws flat.
        c = std::clamp(c, -kCurrentCeiling, kCurrentCeiling);
        if (j > 0 && std::fabs(c) == kCurrentCeiling) c = m_raw[std::size_t(2 * j - 2)];
        series.push_back({m_raw[std::size_t(2 * j + 1)], c});
    }
    m_lastDrawnPotential = m_raw[std::size_t(2 * n - 1)] / 1000.0;
    m_view.runSeriesChanged(m_runNumber, series);
    const SeriesPoint lastPoint = series.back();
    m_view.markerChanged(lastPoint);
    m_view.statusFieldChanged(StatusField::Current,
                              common::fillText(common::trText("MeasurementRun", "Ток: %1"),
                                               {common::screenFixed(lastPoint.current, 1)}));
    m_view.statusFieldChanged(StatusField::Potential,
                              common::fillText(common::trText("MeasurementRun", "U: %1 мВ"),
                                               {common::screenFixed(lastPoint.potentialMv, 1)}));
    m_view.statusFieldChanged(
        StatusField::Values,
        common::fillText(common::trText("MeasurementRun", "Точек: %1"), {common::formatInt(m_valueCount)}));
}

// ---- Stops ----

void MeasurementRun::stopWithPortReset() {
    stopTimer();
    m_link.close();
    if (m_link.open(m_port)) {
        commonStop(settledPhase());
        return;
    }
    reportPortNotOpened();
    commonStop(RunPhase::Offline);
}

void MeasurementRun::reportPortNotOpened() {
    m_dialogs.numberedMessageWith(40, common::formatInt(m_port));
    // A device the user may not open: say what to do about it.
    const std::string advice = serial::deviceAccessAdvice(serial::resolvePortDevice(m_port, m_programDir));
    if (!advice.empty()) m_dialogs.showMessage(advice);
}

void MeasurementRun::stopWithStopCommand() {
    m_link.stopMeasurement();
    commonStop(settledPhase());
}

void MeasurementRun::clearStatusFields() {
    for (StatusField f : {StatusField::Kind, StatusField::Action, StatusField::Count, StatusField::Time,
                          StatusField::Current, StatusField::Potential, StatusField::Values})
        m_view.statusFieldChanged(f, {});
}

void MeasurementRun::commonStop(RunPhase settled) {
    cancelContinuation();
    stopTimer();
    m_cycleCounter = 0;
    if (runUnderWay()) {
        if (m_runNumber >= 1) m_view.runSeriesInLegend(m_runNumber, false);
        m_runNumber = std::max(0, m_runNumber - 1);
        m_view.runEnded(m_kind, m_runNumber + 1, false, m_valueCount / 2);
    }
    moveTo(settled);
    m_view.averagingEnabled(true);
    m_view.forcedCleaningEnabled(true);
    m_view.operationsLabelChanged(common::trText("MeasurementRun", kOpAborted));
    m_startMs = m_clock();
    m_elapsed = 0;
    clearStatusFields();
    m_view.overloadVisible(false);
    m_view.progressChanged(0);
    m_view.markerChanged(std::nullopt);
    m_view.controlsEnabled(true);
    updateRunCheckBoxes();
    m_view.chartRescaled();
}

void MeasurementRun::forcedCleaning() {
    if (running()) return;
    cancelContinuation();
    m_view.operationsLabelChanged(common::trText("MeasurementRun", kOpForced));
    if (anyRunSeriesHoldsCurve() && !askAboutOtherRuns(false)) return;
    startRunOfKind(m_kind, StartPurpose::ForcedCleaning);
}

void MeasurementRun::giveUp(LineFault fault, const std::string& text) {
    m_lastFault = fault;
    m_lastFaultText = text;
    // No further tick may come while the message is shown.
    stopTimer();
    m_dialogs.showMessage(text);
    switch (fault) {
    case LineFault::DeviceGone:
        // Nothing can be sent to a device that is gone; the next start opens the port afresh.
        m_link.close();
        commonStop(RunPhase::Offline);
        break;
    case LineFault::NoCts:
    case LineFault::NoModemLines:
        m_dialogs.numberedMessage(42);
        stopWithPortReset();
        break;
    default:
        // The analyser may still be sweeping: it is told to stop.
        stopWithStopCommand();
        break;
    }
}

std::string runTimerText(std::int64_t elapsedMs) {
    const std::int64_t secs = std::max<std::int64_t>(elapsedMs, 0) / 1000;
    const std::int64_t seconds = secs % 60;
    return common::formatInt((secs / 60) % 60) + (seconds < 10 ? ":0" : ":") + common::formatInt(seconds);
}

void MeasurementRun::warnAboutRun() {
    const std::string kind = m_kind >= 1 && m_kind <= 6 ? protocol::shownCurveKindName(m_kind) + ": " : "";
    if (const int damaged = m_link.damagedRecords(); damaged > 0)
        m_view.runWarning(
            kind +
            common::fillText(common::trText("MeasurementRun", "повреждённых на линии записей пропущено: %1"),
                             {common::formatInt(damaged)}));
    if (m_outOfScale > 0)
        m_view.runWarning(
            kind + common::fillText(
                       common::trText("MeasurementRun",
                                      "значений тока за пределами шкалы ±2048: %1, они ограничены шкалой"),
                       {common::formatInt(m_outOfScale)}));
}

void MeasurementRun::endForcedCleaning() {
    // The cleaning run gives its number back once; the stop steps below must not take another.
    const int cleaningRun = m_runNumber;
    m_runNumber = std::max(0, m_runNumber - 1);
    moveTo(RunPhase::Idle);
    if (cleaningRun >= 1) {
        m_view.runSeriesInLegend(cleaningRun, false);
        m_view.runSeriesVisible(cleaningRun, false);
        m_series[std::size_t(cleaningRun - 1)].clear();
    }
    stopTimer();
    m_link.stopMeasurement();
    commonStop(RunPhase::Idle);
    if (m_cyclesDone) m_dialogs.numberedMessage(53);
    m_view.statusFieldChanged(StatusField::Action, common::formatInt(m_runNumber));
    m_view.overloadVisible(false);
}

// ---- Instrument data ----

void MeasurementRun::takeInstrumentData() {
    std::array<float, 16> cfg{};
    const int n = std::clamp(m_link.takeConfig(cfg.data()), 0, int(m_list.size()));
    for (int i = 0; i < n; ++i)
        m_list[std::size_t(i)] = cfg[std::size_t(i)];
    if (n != 1) {
        m_dialogs.numberedMessage(44);
        return;
    }
    m_view.measurementModeEntered();
    m_dialogs.notice(43);
    MeasurementParameters& p = m_params;
    p.np = m_list[2] >= 0 ? 1 : -1;
    p.pn = m_list[1] / 1000.0;
    p.ap = std::fabs(m_list[0] - m_list[1]) / 1000.0;
    p.vp = std::fabs(m_list[2]);
    p.po = m_list[3] / 1000.0;
    p.aac = m_list[4];
    p.to = m_list[5];
    p.tn = m_list[6];
    p.tu = m_list[7];
    if (const int r = serial::rangeFromCode(m_block[1])) p.range = r;
    if (const int g = serial::gainFromCode(m_block[2])) p.gain = g;
    storeInRecord(m_record, p);
    m_bounds = stageBounds(p);
    updatePotentialAxis();
    writeProtocol();
    refreshLabels();
}

// ---- Pauses ----

void MeasurementRun::schedule(int ms, std::function<void()> continuation) {
    m_continuation = std::move(continuation);
    m_pauseTimer->start(std::max(0, ms));
}

void MeasurementRun::cancelContinuation() {
    m_pauseTimer->stop();
    m_continuation = nullptr;
}

} // namespace ketra::instrument
