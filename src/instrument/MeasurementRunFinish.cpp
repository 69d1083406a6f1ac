// Finished runs: the run files, the 501-point curve, storing it in the protocol, cycles, averaging
// and the run check boxes.
#include "protocol/ArchiveEvents.h"
#include "instrument/MeasurementRun.h"

#include "common/NumberFormat.h"
#include "common/Translate.h"
#include "protocol/TopOfScale.h"
#include "protocol/WorkingFiles.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace ketra::instrument {

namespace {

std::vector<SeriesPoint> seriesFrom(std::span<const float> potentialsV, std::vector<float> currents) {
    holdSaturation(currents);
    std::vector<SeriesPoint> pts;
    pts.reserve(currents.size());
    for (std::size_t j = 0; j < currents.size() && j < potentialsV.size(); ++j)
        pts.push_back({potentialsV[j] * 1000.0, currents[j]});
    return pts;
}

} // namespace

// The order of steps matters: the raw values go to disk first, and if that write fails nothing
// else happens and the run ends as a stopped one does. Only after that does the phase move to
// Storing. Then the working curve is built, written as a run file, drawn and stored in the
// protocol. After storePauseMs, afterStore decides between ending and starting the next cycle.
void MeasurementRun::finishRun() {
    stopTimer();
    // Percentage of the run's planned time, e.g. elapsed 45 against t4 60 gives 75; the test keeps
    // a zero t4 from dividing.
    if (m_bounds.t4 > 0) m_view.progressChanged(int(m_elapsed * 100 / m_bounds.t4));
    // Run, kind and received point count are taken now because m_valueCount is overwritten with
    // the working curve's size further down.
    const int run = m_runNumber;
    const int kind = m_kind;
    // Values arrive as pairs, so 2004 values are 1002 points.
    const int receivedPoints = m_valueCount / 2;
    warnAboutRun();

    std::string err;
    const std::vector<double> raw(m_raw.begin(), m_raw.begin() + m_valueCount);
    if (!protocol::writeRawRun(m_programDir, run, raw, m_valueCount, &err)) {
        // Nothing of the run was kept: it is given up as a stopped run is.
        reportIoError(err);
        commonStop(RunPhase::Idle);
        return;
    }
    moveTo(RunPhase::Storing);

    m_view.statusFieldChanged(StatusField::Action, common::trText("MeasurementRun", "Очистка"));
    m_view.averagingEnabled(true);
    m_view.forcedCleaningEnabled(true);
    // A run number outside the slots is still stored in the protocol but gets no check-box state.
    if (run >= 1 && run <= kRunSlots) m_states[std::size_t(run - 1)] = RunState::Included;
    updateRunCheckBoxes();
    m_view.markerChanged(std::nullopt);
    m_elapsed = 0;

    const CurrentRange range = runCurrentRange(m_raw, m_valueCount);
    m_axisMax = range.maximum;
    // When no value brought the minimum at or below the maximum, the current axis starts at 0
    // instead.
    m_axisMin = range.minimum <= range.maximum ? range.minimum : 0.0;

    // The working curve holds at most kCurvePoints points, so a long run is thinned and every run
    // is smoothed before it is written or drawn.
    m_working = buildRunCurve(m_raw, m_valueCount, m_params.pn, m_params.ap, m_params.np);
    // From here m_valueCount describes the working curve, e.g. 501 points make 1002.
    m_valueCount = 2 * m_working.count;
    const int n = m_working.count;

    // Zero-filled, so entries past n stay 0 in what storeCurve receives.
    std::array<double, kCurvePoints> cur{};
    std::array<double, kCurvePoints> pot{};
    for (int j = 0; j < n && j < kCurvePoints; ++j) {
        cur[std::size_t(j)] = m_working.current[std::size_t(j)];
        pot[std::size_t(j)] = m_working.potential[std::size_t(j)];
    }
    // Only the first n points go to the run file, together with their count.
    if (!protocol::writeRunCurve(m_programDir, kind, run, std::span<const double>(cur.data(), std::size_t(n)),
                                 std::span<const double>(pot.data(), std::size_t(n)), n, &err)) {
        reportIoError(err);
        commonStop(RunPhase::Idle);
        return;
    }

    drawWorkingCurve(run);
    // False only when a file or the protocol could not be written, and the run is then given up
    // like a failed write above. A kind out of range still returns true, so the run finishes
    // normally.
    if (!storeCurve(cur, pot)) {
        commonStop(RunPhase::Idle);
        return;
    }
    m_view.runEnded(kind, run, true, receivedPoints);
    // The display refresh and the decision about cycles wait for the pause, and both run from the
    // scheduled callback.
    schedule(m_timing.storePauseMs, [this] {
        m_view.curveDisplayRefreshed();
        afterStore();
    });
}

// Does nothing for a run outside the slots. Otherwise it replaces that slot's series with the
// working curve and shows it. The current axis is capped at kCurrentCeiling.
void MeasurementRun::drawWorkingCurve(int run) {
    if (run < 1 || run > kRunSlots) return;
    auto& series = m_series[std::size_t(run - 1)];
    series = seriesFrom(m_working.potential, m_working.current);
    m_view.runSeriesChanged(run, series);
    m_view.runSeriesVisible(run, true);
    m_view.currentAxisChanged(m_axisMin, std::min<double>(m_axisMax, kCurrentCeiling));
    updatePotentialAxis();
}

// Writes the kind's curve file, then copies the curve into the record's slot, raises curveCount if
// needed, writes the protocol and tells the archive. Returns false only when a write fails; an
// unknown kind shows message 55 and counts as success.
bool MeasurementRun::storeCurve(const std::array<double, kCurvePoints>& current,
                                const std::array<double, kCurvePoints>& potential, bool averaged) {
    if (m_kind < 1 || m_kind > protocol::kCurveKinds) {
        m_dialogs.numberedMessage(55);
        return true;
    }
    std::string err;
    if (!protocol::writeKindCurve(m_programDir, m_kind, current, potential, &err)) {
        reportIoError(err);
        return false;
    }
    auto& slot = m_record.curves[std::size_t(m_kind - 1)];
    // The audit trail hears of a curve measured, or of one an average really changed: averaging the
    // one run the protocol's curve was taken from changes nothing. The run files keep three
    // decimals, so a value read back may differ from the stored one by half of the last of them.
    const auto same = [](const auto& a, const auto& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::abs(double(a[i]) - double(b[i])) > 0.0006) return false;
        return true;
    };
    // curveCount is the highest kind stored so far, so any kind up to it already has a curve in
    // its slot.
    const bool stored = m_kind <= int(m_record.curveCount);
    const bool unchanged = averaged && stored && same(slot.current, current) && same(slot.potential, potential);
    if (unchanged) return true;
    slot.current = current;
    slot.potential = potential;
    // curveCount only grows: storing kind 3 while it is 1 sets it to 3, and storing kind 2 after
    // that leaves it at 3.
    if (m_kind > int(m_record.curveCount)) {
        m_record.curveCount = std::uint8_t(m_kind);
        m_view.curveCountChanged(m_kind);
    }
    m_view.curveStoring(m_kind, m_record);
    if (!writeProtocol()) return false;
    protocol::ArchiveEvent event;
    // An average into an empty slot is reported as a stored curve, not an edited one.
    event.kind = averaged && stored ? protocol::ArchiveEventKind::CurveEdited : protocol::ArchiveEventKind::CurveStored;
    event.protocolPath = m_protocolFile;
    event.curveKind = m_kind;
    if (averaged) event.detail = "среднее измерений";
    protocol::notifyArchive(event);
    return true;
}

// Returns to Idle with the controls unlocked, the status fields cleared and progress at 0.
void MeasurementRun::endOfRunControls() {
    moveTo(RunPhase::Idle);
    m_view.controlsEnabled(true);
    clearStatusFields();
    m_view.progressChanged(0);
}

void MeasurementRun::endOfRunMessage(int number) {
    // A curve cut at the top of the scale is a run gone wrong: a box says so and which range to take.
    // A run that went as planned only tells the status line.
    if (protocol::curveReachesTopOfScale(m_record, m_kind))
        m_dialogs.numberedMessageWith(number, protocol::topOfScaleAdvice(m_kind, m_params.range));
    else
        m_dialogs.notice(number);
}

// A single-cycle run ends here with message 47. Otherwise the controller waits in CyclePause for
// cyclePauseMs and then counts the finished run.
void MeasurementRun::afterStore() {
    if (m_cycles == 1) {
        endOfRunMessage(47);
        m_view.chartRescaled();
        endOfRunControls();
        return;
    }
    moveTo(RunPhase::CyclePause);
    schedule(m_timing.cyclePauseMs, [this] { nextCycleStep(); });
}

// The counter counts finished runs of the series, starting from the 0 that the end of a series
// leaves. With m_cycles 3, the first and second finished runs each start another run, and the
// third ends the series with message 49.
void MeasurementRun::nextCycleStep() {
    ++m_cycleCounter;
    m_cyclesDone = false;
    if (m_cycleCounter < m_cycles) {
        startRunOfKind(m_kind, StartPurpose::NextCycle);
        return;
    }
    endOfRunMessage(49);
    m_cyclesDone = true;
    m_cycleCounter = 0;
    endOfRunControls();
    m_view.chartRescaled();
    // The runs stay in view rather than the protocol's curve of the kind.
    if (m_kind >= 1) m_view.kindCurveVisible(m_kind, false);
}

// Ignored while a run is under way; a kind below 1 is taken as kind 1. The included run files are
// averaged into the working curve and stored as an average. After that the run list is emptied and
// averaging is switched off. If no file could be read, only the chart is rescaled.
void MeasurementRun::averageRuns() {
    if (running()) return;
    if (m_kind < 1) m_kind = 1;
    for (int i = 1; i <= std::min(m_runNumber, kRunSlots); ++i)
        m_view.runSeriesVisible(i, false);
    const RunAverage avg = averageRunFiles(m_programDir, m_kind, m_runNumber, m_states);
    if (avg.runsRead > 0) {
        m_working.count = kCurvePoints;
        m_working.current.assign(avg.current.begin(), avg.current.end());
        m_working.potential.assign(avg.potential.begin(), avg.potential.end());
        if (storeCurve(avg.current, avg.potential, true))
            QTimer::singleShot(m_timing.storePauseMs, this, [this] { m_view.curveDisplayRefreshed(); });
        m_runNumber = 0;
        for (int i = 1; i <= kRunSlots; ++i)
            m_view.runSeriesVisible(i, false);
        updateRunCheckBoxes();
        m_view.averagingEnabled(false);
    }
    m_view.chartRescaled();
}

// Ignored for a run that is not listed or while running. Including a run redraws it from its file;
// leaving it out only hides it.
void MeasurementRun::toggleRun(int run) {
    if (run < 1 || run > kRunSlots || run > m_runNumber || running()) return;
    RunState& state = m_states[std::size_t(run - 1)];
    if (state != RunState::Included) {
        state = RunState::Included;
        drawRunFromFile(run);
    } else {
        state = RunState::LeftOut;
        m_view.runSeriesVisible(run, false);
    }
    updateRunCheckBoxes();
}

void MeasurementRun::drawRunFromFile(int run) {
    std::array<double, kCurvePoints> cur{};
    std::array<double, kCurvePoints> pot{};
    int count = 0;
    auto& series = m_series[std::size_t(run - 1)];
    series.clear();
    if (m_kind >= 1) {
        protocol::readRunCurve(protocol::runCurvePath(m_programDir, m_kind, run), protocol::RunFileMode::WithCount,
                               cur, pot, count);
        count = std::clamp(count, 0, kCurvePoints);
        std::vector<float> c(cur.begin(), cur.begin() + count);
        std::vector<float> p(pot.begin(), pot.begin() + count);
        series = seriesFrom(p, c);
    }
    m_view.runSeriesChanged(run, series);
    m_view.runSeriesVisible(run, true);
}

// Rebuilds the whole view from m_runNumber and the states: everything is hidden, then each
// included run is drawn from its file. Averaging is offered only when at least one run is listed.
void MeasurementRun::showLoadedRuns() {
    for (int i = 1; i <= kRunSlots; ++i)
        m_view.runSeriesVisible(i, false);
    if (m_kind >= 1) m_view.runSeriesKindColour(m_kind);
    for (int i = 1; i <= m_runNumber; ++i)
        if (m_states[std::size_t(i - 1)] == RunState::Included) drawRunFromFile(i);
    updateRunCheckBoxes();
    m_view.statusFieldChanged(StatusField::Count, common::formatInt(m_runNumber));
    m_view.averagingEnabled(m_runNumber > 0);
    m_view.chartRescaled();
}

// The count is bounded to the slots, so asking for more than kRunSlots lists kRunSlots runs, every
// one of them included.
void MeasurementRun::loadRuns(int count) {
    if (running()) return;
    m_runNumber = std::clamp(count, 0, kRunSlots);
    for (int i = 1; i <= m_runNumber; ++i)
        m_states[std::size_t(i - 1)] = RunState::Included;
    showLoadedRuns();
}

// The new last run is always included and is read from its file.
void MeasurementRun::loadOneMoreRun() {
    if (running() || m_runNumber >= kRunSlots) return;
    ++m_runNumber;
    m_states[std::size_t(m_runNumber - 1)] = RunState::Included;
    showLoadedRuns();
}

// Only the count shrinks; the dropped run's state stays in m_states until it is listed again.
void MeasurementRun::removeLastRun() {
    if (running() || m_runNumber == 0) return;
    --m_runNumber;
    showLoadedRuns();
}

void MeasurementRun::removeAllRuns() {
    if (running()) return;
    m_runNumber = 0;
    showLoadedRuns();
}

} // namespace ketra::instrument
