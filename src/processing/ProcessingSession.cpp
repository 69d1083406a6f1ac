/*
 * Holds one protocol record and the processing state of its window: the current element and kind,
 * the peak window, the marks, the results and the chart. Hand clicks (handClick) and automatic
 * marking (applyMarks, autoMarkCurrent) place three marks, and PeakHeightFromMarks then
 * evaluationChain compute from them. evaluationChain computes area, indicator and concentration,
 * writes the element file, and calls StoreElementResults. StoreElementResults copies the results
 * into the record, writes Current.DOC and the protocol, and notifies the archive. Automatic runs
 * go through computeRun with m_headlessRun set, so storing only marks the write as pending, and
 * storeRun then writes once. Every change of element, kind or context must be followed by
 * rebuildWindow, because marks and signals are read from m_window.
 */
#include "processing/ProcessingSession.h"
#include "protocol/ProcessingMemo.h"

#include "common/BasePath.h"
#include "common/CodePage.h"
#include "protocol/ArchiveEvents.h"
#include "protocol/ProtocolFile.h"

#include <algorithm>
#include <cmath>

namespace ketra::processing {
namespace {

// What the archive keeps of one element's stored result.
protocol::StoredElementResult storedResult(const ElementRunReport& r) {
    protocol::StoredElementResult e;
    e.slot = r.element;
    // The report keeps the symbol in Windows-1251. The archive gets it converted to UTF-8 with
    // every blank removed.
    std::string symbol = common::cp1251ToUtf8(r.symbol);
    std::erase(symbol, ' ');
    e.symbol = symbol;
    e.signalMode = r.mode;
    const int k = r.lastKind;
    e.cellConcentration = r.results.cellConcentration(k, r.mode);
    if (r.hasSampleFactor) e.sampleConcentration = e.cellConcentration * r.sampleFactor;
    // An error value exists only from the fourth kind on. This matches StoreElementResults, which
    // writes errorByHeight and errorByArea only for k >= 4.
    if (k >= 4) e.pi = r.results.error(k, r.mode);
    const ResultQuality& q = r.quality;
    if (q.available) {
        // The sample-based figure is used when the quality has a sample factor, else the cell
        // figure. The half-width follows the same choice.
        e.correctedConcentration = q.hasSampleFactor ? q.sampleConcentration : q.cellConcentration;
        if (q.hasInterval) e.halfWidth95 = q.hasSampleFactor ? q.sampleHalfWidth : q.cellHalfWidth;
        if (q.hasRSquared) e.rSquared = q.rSquared;
    }
    // Any verdict other than Reliable or Check leaves the archive's verdict field empty.
    if (q.verdict == Verdict::Reliable) e.verdict = std::string(kVerdictReliable);
    if (q.verdict == Verdict::Check) e.verdict = std::string(kVerdictCheck);
    e.reasons = q.reasons;
    e.clipped = r.clipped();
    e.unit = r.unit;
    return e;
}

void tellArchive(const std::filesystem::path& path, std::string_view operation,
                 const std::vector<protocol::StoredElementResult>& results) {
    // Sends nothing when there is no protocol path, no result, or no registered observer. So a run
    // that stored nothing leaves no archive event.
    if (path.empty() || results.empty() || protocol::archiveObserver() == nullptr) return;
    protocol::ArchiveEvent event;
    event.kind = protocol::ArchiveEventKind::ResultsStored;
    event.protocolPath = path;
    event.detail = std::string(operation);
    event.results = results;
    protocol::notifyArchive(event);
}

} // namespace

ProcessingSession::ProcessingSession(protocol::ProtocolRecord record, common::OutsideDialogs* dialogs)
    : m_record(std::move(record)), m_dialogs(dialogs) {
    m_direction = directionFromText(m_record.sweepDirection.view());
    // Any stored mode other than area is taken as height.
    m_storedMode = m_record.processingMode == kSignalArea ? kSignalArea : kSignalHeight;
    // Element 1 is loaded so that a context exists before start picks the lowest selected element.
    loadElement(1);
}

void ProcessingSession::setProtocolPath(std::filesystem::path path) {
    m_protocolPath = std::move(path);
    // The remembered choice becomes both the default for each new element and the current state.
    m_zeroRemembered = protocol::backgroundZeroRemembered(m_protocolPath);
    m_backgroundZeroed = m_zeroRemembered;
}

void ProcessingSession::start(int processingKind, const std::array<bool, 5>& selected) {
    m_processingKind = processingKind;
    m_selected = selected;
    if (m_programDir) {
        std::string why;
        // A failure to clear the element files is only kept in m_writeError, and the start goes
        // on.
        if (!ClearElementFiles(*m_programDir, &why)) m_writeError = why;
    }
    m_backgroundZeroed = m_zeroRemembered;
    m_peakMessages = false;
    m_lastElement = 0;
    m_signalMode = kSignalHeight;
    m_record.processingMode = kSignalHeight;
    m_marks.markCount = 0;
    m_results.clear();
    m_direction = directionFromText(m_record.sweepDirection.view());
    m_currentKind = 1;
    m_markingState = kMarkingByHand;
    int lowest = 0;
    // Counting down leaves `lowest` at the smallest selected slot. With slots 2 and 4 selected it
    // ends at 2. With none selected it stays 0, and element 1 is loaded.
    for (int e = protocol::kElements; e >= 1; --e)
        if (m_selected[e - 1]) lowest = e;
    loadElement(lowest != 0 ? lowest : 1);
    // The window depends on the new element's dmin and dmax and on kind 1, so it is built after
    // loadElement.
    rebuildWindow();
    m_indicator.clear();
    m_chart.reset();
    m_shownFile.reset();
    // Runs after the reset, so the stored result it finds is not overwritten by the clearing
    // above.
    showStoredResult();
}

void ProcessingSession::loadElement(int element) {
    m_currentElement = element;
    m_context = elementContext(m_record, element);
}

void ProcessingSession::setSignalMode(int mode) {
    m_signalMode = mode == kSignalArea ? kSignalArea : kSignalHeight;
    // The record follows the window's mode while it is open. selectKind(1) then drops the marks
    // and returns to the first curve.
    m_record.processingMode = static_cast<std::uint8_t>(m_signalMode);
    selectKind(1);
}

void ProcessingSession::setBackgroundZeroed(bool on) {
    m_backgroundZeroed = on;
    // Chosen once, it holds for the protocol: the next element and the next processing start so.
    if (on != m_zeroRemembered) {
        m_zeroRemembered = on;
        std::string why;
        // The protocol is written only when the choice changes. A failed write is recorded, but
        // the new choice still holds in memory.
        if (!protocol::rememberBackgroundZero(m_protocolPath, on, &why)) m_writeError = why;
    }
    if (on) m_currentKind = 2;
    selectKind(1);
}

void ProcessingSession::selectElement(int element) {
    // Slots outside 1..kElements are ignored, and the state is left unchanged.
    if (element < 1 || element > protocol::kElements) return;
    m_shownFile.reset();
    // A result file of this processing is preferred. showStoredResult falls back to the protocol's
    // stored result only when no file is read.
    if (m_programDir) m_shownFile = ReadElementFile(*m_programDir, element);
    m_backgroundZeroed = m_zeroRemembered;
    m_record.processingMode = kSignalHeight;
    m_marks.markCount = 0;
    // Everything computed for the previous element goes, not only heights and areas: a computation
    // stopped by a zero guard must not leave that element's concentrations to be stored as this one's.
    m_results.clear();
    m_chart.reset();
    m_currentKind = 1;
    m_markingState = kMarkingByHand;
    m_indicator.clear();
    loadElement(element);
    // undo clears the marks and rebuilds the window for the new element's context on kind 1.
    undo();
    showStoredResult();
}

void ProcessingSession::showStoredResult() {
    m_shownMarks = false;
    if (!m_shownFile) m_shownFile = storedElementResult(m_record, m_currentElement, m_storedMode);
    if (!m_shownFile) return;
    const ElementFileData& d = *m_shownFile;
    // Only kinds within the protocol's curves, capped at kCurveKinds, are restored. Otherwise the
    // session stays on kind 1 with nothing shown.
    const int curves = std::min<int>(m_record.curveCount, protocol::kCurveKinds);
    const int kind = d.kind;
    if (kind < 1 || kind > curves) return;
    const auto signalOf = [&](const ProcessingResults& r) {
        return d.signalMode == kSignalArea ? r.area[kind] : r.height[kind];
    };
    // The result is shown on the curve it was computed for, the last one processed.
    m_currentKind = kind;
    rebuildWindow();
    m_indicator = peakIndicatorText(signalOf(d.results), d.signalMode == kSignalArea);
    // A result file keeps all three marks, and they come back as hand marks.
    if (d.marks.markCount == 3) {
        m_marks = d.marks;
        m_marks.markMode = kMarkByHand;
        m_shownMarks = true;
    } else {
        // The protocol keeps the signal but not the marks: they are shown when automatic marking
        // of the same curve measures the same signal again, as it does for an automatic result.
        PeakMarks found;
        found.markMode = kMarkAutoRunning;
        if (AutoMarkPeak(m_window, found, kind, m_direction) != PeakStage::None && found.markCount == 3) {
            ProcessingResults check;
            PeakHeightFromMarks(found, kind, check);
            if (d.signalMode == kSignalArea) PeakAreaFromMarks(m_window, found, kind, check);
            // The protocol keeps signals to three decimals.
            const double want = signalOf(d.results);
            // The tolerance is half a unit of the third decimal plus a tiny relative term. A
            // stored 1.234 accepts a remeasured 1.2344 (difference 0.0004) but not 1.2346
            // (difference 0.0006).
            if (std::fabs(signalOf(check) - want) <= 0.0005 + 1e-9 * std::fabs(want)) {
                // Only this kind's mark triple is copied. The other kinds keep what m_marks held.
                m_marks.marks[std::size_t(kind - 1)] = found.marks[std::size_t(kind - 1)];
                m_marks.markCount = 3;
                m_marks.markMode = kMarkByHand;
                m_shownMarks = true;
            }
        }
    }
    // Going on from the shown kind (new marks on it) computes with the stored signals of the kinds
    // before it, as when the element was processed; in another signal mode it starts afresh.
    if (d.signalMode == m_signalMode) {
        m_results = d.results;
        for (int k = 1; k <= kind; ++k)
            m_results.marked[std::size_t(k)] =
                (d.signalMode == kSignalArea ? d.results.area : d.results.height)[std::size_t(k)] != 0;
    }
}

void ProcessingSession::selectKind(int kind) {
    // Kinds outside 1..kCurveKinds are ignored.
    if (kind < 1 || kind > protocol::kCurveKinds) return;
    // The chart belonged to the previous kind's computation.
    m_chart.reset();
    undo();
    m_currentKind = kind;
    rebuildWindow();
}

void ProcessingSession::undo() {
    m_marks.markCount = 0;
    rebuildWindow();
}

void ProcessingSession::rebuildWindow() {
    BuildPeakWindow(m_window, m_record, m_currentKind, m_context.dmin, m_context.dmax, m_direction);
}

void ProcessingSession::zeroBackground() {
    (m_signalMode == kSignalArea ? m_results.area : m_results.height)[1] = 0;
}

bool ProcessingSession::handClick(double potential) {
    if (m_markingState != kMarkingByHand) return false;
    // With the background zeroed, any click on kind 1 zeroes its signal and places no mark.
    if (m_currentKind == 1 && m_backgroundZeroed) {
        zeroBackground();
        return true;
    }
    // Further clicks are refused until undo or a kind change resets markCount.
    if (m_marks.markCount >= 3) return false;
    const int n = ++m_marks.markCount;
    // Marks are numbered 1..3 in click order. Each keeps the clicked potential together with
    // SnapToCurve's value for that potential.
    m_marks.mark(m_currentKind, n) = {potential, SnapToCurve(m_window, potential, m_direction)};
    if (m_peakMessages && m_dialogs) {
        // Reminders 17 and 18 follow the first and second mark, and only when peak messages are on
        // and dialogs exist.
        if (n == 1) m_dialogs->numberedMessage(17);
        if (n == 2) m_dialogs->numberedMessage(18);
    }
    // The third mark completes the peak: the height is taken from the marks, then the evaluation
    // chain runs.
    if (n == 3) {
        PeakHeightFromMarks(m_marks, m_currentKind, m_results);
        evaluationChain();
    }
    return true;
}

void ProcessingSession::applyMarks() {
    // The search runs only while markMode is kMarkAutoRunning.
    if (m_marks.markMode == kMarkAutoRunning)
        AutoMarkPeak(m_window, m_marks, m_currentKind, m_direction, m_dialogs);
    // Height and evaluation follow for any mode not above kMarkAutoRunning, once all three marks
    // are set.
    if (m_marks.markMode <= kMarkAutoRunning && m_marks.markCount == 3) {
        PeakHeightFromMarks(m_marks, m_currentKind, m_results);
        evaluationChain();
    }
    if (m_markingState == kMarkingByHand && m_peakMessages && m_dialogs) {
        if (m_marks.markCount == 1) m_dialogs->numberedMessage(17);
        if (m_marks.markCount == 2) m_dialogs->numberedMessage(18);
    }
}

void ProcessingSession::setMarkingByHand() {
    m_markingState = kMarkingByHand;
    // With three marks already placed, nothing is recomputed.
    if (m_marks.markCount < 3) applyMarks();
}

std::vector<ElementRunReport> ProcessingSession::autoAll(const std::function<void()>& computed) {
    std::vector<int> elements;
    // One-element processing works on the current element only, whatever m_selected holds.
    if (m_processingKind == kOneElement) {
        elements.push_back(m_currentElement);
    } else {
        for (int e = 1; e <= protocol::kElements; ++e)
            if (m_selected[e - 1]) elements.push_back(e);
    }
    auto reports = computeRun(elements, m_signalMode, m_backgroundZeroed);
    // The result is shown before the wait for the disk; what the write comes to is told after it.
    if (computed) computed();
    // storeRun does the single protocol write that the headless stores in computeRun left pending.
    storeRun(reports, "Все пики");
    // Cleared so that a later SelectNextElement counts from the current element.
    m_lastElement = 0;
    if (m_processingKind >= kSelectedElements && m_dialogs) {
        std::string text;
        for (int e : elements) {
            std::string name = m_record.elementLabel(e).str();
            std::erase(name, ' ');
            // Each element adds "symbol-label " with the label's blanks removed, and the whole
            // text is converted to UTF-8 for message 54.
            text += m_record.elementSymbol(e).str() + "-" + name + " ";
        }
        m_dialogs->numberedMessageWith(54, common::cp1251ToUtf8(text));
    }
    return reports;
}

void ProcessingSession::autoMarkCurrent() {
    m_markingState = kMarkingAutomatic;
    m_marks.markMode = kMarkAutoRunning;
    if (m_currentKind == 1 && m_backgroundZeroed) {
        zeroBackground();
        return;
    }
    applyMarks();
    // Back to hand mode, so a later applyMarks does not search again.
    m_marks.markMode = kMarkByHand;
}

void ProcessingSession::evaluationChain() {
    const int k = m_currentKind;
    m_results.clipped[k] = peakTopClipped(m_marks.mark(k, 3));
    m_results.marked[k] = true;
    m_results.peakPotential[k] = m_marks.mark(k, 3).potential;
    // The half base is half the distance between marks 1 and 2. Marks at -0.50 and -0.30 give
    // 0.10. Mark 3 gives the peak potential.
    m_results.peakHalfBase[k] = std::fabs(m_marks.mark(k, 2).potential - m_marks.mark(k, 1).potential) / 2;
    // The height was set by the caller. Area is added only in area mode.
    if (m_signalMode == kSignalArea) PeakAreaFromMarks(m_window, m_marks, k, m_results);
    m_indicator = peakIndicatorText(m_signalMode == kSignalArea ? m_results.area[k] : m_results.height[k],
                                    m_signalMode == kSignalArea);
    m_lastOutcome = ConcentrationOutcome{};
    // Concentration is computed from the second kind on and only with three marks. On kind 1
    // m_lastOutcome stays default-constructed.
    if (k > 1 && m_marks.markCount == 3) {
        m_lastOutcome = ComputeConcentration(
            {m_record, m_context, k, m_signalMode, m_backgroundZeroed, m_unit}, m_results);
        // The unit is passed into the next kind's computation.
        m_unit = m_lastOutcome.unit;
        if (m_lastOutcome.stop == ConcentrationStop::Complete) {
            m_chart = m_lastOutcome.chart;
            // An element file is written only for a complete chart and a set program directory. A
            // failure is only recorded.
            if (m_chart->complete && m_programDir) {
                ElementFileData d;
                d.fittedSignal = m_results.fittedSignal;
                d.signalMode = m_signalMode;
                d.kind = k;
                d.currentAdded = m_results.currentAdded;
                d.sampleFactor = m_lastOutcome.sampleFactor;
                d.marks = m_marks;
                d.results = m_results;
                d.elementName = m_context.name;
                std::string why;
                if (!writeElementFile(*m_programDir, m_currentElement, d, &why)) m_writeError = why;
            }
        }
    }
    // Called after every evaluation. It returns at once unless this is the protocol's last curve.
    StoreElementResults();
}

ResultQuality ProcessingSession::quality() const {
    return assessResult(
        qualityInput(m_results, m_context, m_record, m_currentKind, m_signalMode, m_backgroundZeroed));
}

bool ProcessingSession::writeProtocol() {
    m_writeFailed = false;
    std::string why;
    if (m_programDir) {
        // Current.DOC is written first. A failure there does not stop the write to the protocol
        // path. When both writes fail, m_writeError keeps the second message.
        const auto current = common::resolveUnder(*m_programDir, "\\Base_Pr\\Base\\Current.DOC");
        common::ensureParentDir(current);
        if (!protocol::writeProtocolFile(current, m_record, &why)) {
            m_writeFailed = true;
            m_writeError = current.string() + ": " + why;
        }
    }
    if (!m_protocolPath.empty() && !protocol::writeProtocolFile(m_protocolPath, m_record, &why)) {
        m_writeFailed = true;
        m_writeError = m_protocolPath.string() + ": " + why;
    }
    return !m_writeFailed;
}

bool ProcessingSession::StoreElementResults() {
    const int k = m_currentKind;
    // Storing needs the current kind to equal the record's curve count, to be at least 3, and to
    // be no more than kCurveKinds. With 4 curves it stores when kind 4 is evaluated; with 2 curves
    // it never stores.
    if (k != m_record.curveCount || k < 3 || k > protocol::kCurveKinds) return false;
    // Lets computeRun tell a refused store apart from one that tried to write.
    m_storeReached = true;
    const int e = m_currentElement;
    const int i = e - 1;
    const int mode = m_signalMode;
    // The concentration chain may stop before its own zeroing (no sample factor): a zeroed
    // background is stored as zero all the same.
    if (m_backgroundZeroed) zeroBackground();
    // Every per-element field goes to slot e-1 of the record.
    m_record.windowFirst[i] = m_window.firstIndex;
    m_record.windowLast[i] = m_window.lastIndex;
    m_record.windowCount[i] = m_window.pointCount;
    m_record.resultSymbols[i] = m_context.name;
    m_record.concByHeight[i] = m_results.cellByHeight[k];
    m_record.concByArea[i] = m_results.cellByArea[k];
    m_record.addedConcentration[i] = m_results.currentAdded;
    m_record.netSignal[i] = m_results.netSignal(k, mode);
    if (k >= 4) {
        m_record.errorByHeight[i] = m_results.errorByHeight[k];
        m_record.errorByArea[i] = m_results.errorByArea[k];
    }
    // Added concentrations start at kind 2, and kind 1's entry is left untouched.
    for (int j = 2; j <= protocol::kCurveKinds; ++j)
        m_record.deltaConcentration(e, j) = m_results.addedConcentration[j];
    // Only the active mode's signal array is written. The record's other array keeps its earlier
    // values.
    for (int j = 1; j <= protocol::kCurveKinds; ++j) {
        if (mode == kSignalArea)
            m_record.peakArea(e, j) = m_results.area[j];
        else
            m_record.peakHeight(e, j) = m_results.height[j];
    }
    m_record.fittedSignal[i] = m_results.fittedSignal;
    m_record.processingMode = static_cast<std::uint8_t>(mode);
    m_storedMode = mode;
    m_record.currentElement = static_cast<std::uint8_t>(e);
    if (m_headlessRun) {
        // The automatic run writes the protocol once, after its last element (see runAutomatic).
        m_storePending = true;
        return true;
    }
    // Archive notification needs a successful write. The store notice and the advance below happen
    // even after a failed write.
    const bool written = writeProtocol();
    if (written) {
        ElementRunReport rep;
        rep.element = e;
        rep.symbol = m_context.name;
        rep.stored = true;
        rep.lastKind = k;
        rep.mode = mode;
        rep.results = m_results;
        rep.backgroundZeroed = m_backgroundZeroed;
        rep.quality = quality();
        rep.hasSampleFactor = sampleFactor(m_record, rep.sampleFactor);
        rep.unit = sampleUnit(m_record.sampleKind.view(), m_unit);
        // The archive label depends on whether the marks came from automatic marking or by hand.
        tellArchive(m_protocolPath, m_markingState >= kMarkingAutomatic ? "Один пик" : "ручная разметка",
                    {storedResult(rep)});
    }
    if (m_storeNotice && m_dialogs) m_dialogs->numberedMessage(13);
    if (!m_headlessRun && m_processingKind >= kSelectedElements && m_markingState >= kMarkingAutomatic)
        SelectNextElement();
    return written;
}

int ProcessingSession::SelectNextElement() {
    auto selected = [&](int e) { return e >= 1 && e <= protocol::kElements && m_selected[e - 1]; };
    // Counting starts after m_lastElement when it is set, else after the current element.
    if (m_lastElement != 0) m_currentElement = m_lastElement;
    int e = m_currentElement + 1;
    // The loop stops at kElements, and selected(e) rechecks that last slot. With slots 2 and 5
    // selected and element 2 current, e runs 3, 4, 5, and 5 is selected.
    while (e < protocol::kElements && !selected(e))
        ++e;
    if (selected(e)) m_lastElement = e;
    if (m_lastElement != 0 && selected(m_lastElement)) {
        selectElement(m_lastElement);
        return m_lastElement;
    }
    // 0 is returned when no later selected slot is found and m_lastElement was never set.
    return 0;
}

std::vector<ElementRunReport> ProcessingSession::runAutomatic(const std::vector<int>& elements, int mode,
                                                              bool zeroBackground) {
    auto reports = computeRun(elements, mode, zeroBackground);
    storeRun(reports, "автоматическая обработка");
    return reports;
}

std::vector<ElementRunReport> ProcessingSession::computeRun(const std::vector<int>& elements, int mode,
                                                            bool zeroBackground) {
    std::vector<int> order;
    for (int e : elements)
        if (e >= 1 && e <= protocol::kElements) order.push_back(e);
    std::sort(order.begin(), order.end());
    // Out-of-range slots are dropped, and the rest are sorted and deduplicated: {3,1,3,9} becomes
    // {1,3}.
    order.erase(std::unique(order.begin(), order.end()), order.end());

    // While this is set, StoreElementResults only records a pending write and returns, so nothing
    // is written per element.
    m_headlessRun = true;
    m_signalMode = mode == kSignalArea ? kSignalArea : kSignalHeight;
    m_backgroundZeroed = zeroBackground;
    m_markingState = kMarkingAutomatic;
    // The curve count is capped at kCurveKinds, and this capped count is the kind on which storing
    // can happen.
    const int curves = std::min<int>(m_record.curveCount, protocol::kCurveKinds);

    std::vector<ElementRunReport> reports;
    for (int e : order) {
        ElementRunReport rep;
        rep.element = e;
        rep.mode = m_signalMode;
        rep.lastKind = curves;
        // Results, marks and chart are cleared for each element, so no value from the previous
        // element can be stored as this one's.
        m_results.clear();
        m_marks = PeakMarks{};
        m_chart.reset();
        loadElement(e);
        rep.symbol = m_context.name;
        for (int k = 1; k <= curves; ++k) {
            KindRunReport& kr = rep.kinds[k];
            m_currentKind = k;
            // Each kind starts with no marks, a window built for that kind, and automatic marking
            // armed.
            m_marks.markCount = 0;
            rebuildWindow();
            m_marks.markMode = kMarkAutoRunning;
            kr.processed = true;
            kr.stage = AutoMarkPeak(m_window, m_marks, k, m_direction, m_dialogs);
            // A kind without a peak keeps its cleared results, and later kinds are still searched.
            if (kr.stage != PeakStage::None) {
                kr.marks = m_marks.marks[k - 1];
                PeakHeightFromMarks(m_marks, k, m_results);
                // Both flags are reset so the last kind's store outcome is read fresh from this
                // evaluation.
                m_writeFailed = false;
                m_storeReached = false;
                evaluationChain();
                kr.concentration = m_lastOutcome.stop;
                kr.clipped = m_results.clipped[k];
                if (k == curves && k >= 3) {
                    // Stored only when the store really wrote: it refuses a curve count that is
                    // not the number of curves processed.
                    rep.stored = m_storeReached && !m_writeFailed;
                    // If the store was never reached, its checks refused the curve count.
                    if (!m_storeReached) {
                        rep.reason = NotStoredReason::CurveCountMismatch;
                    } else if (m_writeFailed) {
                        rep.reason = NotStoredReason::WriteFailed;
                        rep.writeError = m_writeError;
                    }
                }
            }
            m_marks.markMode = kMarkByHand;
        }
        // An element with no reason yet either has fewer than three curves or found no peak on its
        // last curve.
        if (!rep.stored && rep.reason == NotStoredReason::None)
            rep.reason = curves < 3 ? NotStoredReason::TooFewCurves : NotStoredReason::NoPeakOnLastCurve;
        rep.results = m_results;
        rep.backgroundZeroed = m_backgroundZeroed;
        rep.quality = assessResult(
            qualityInput(m_results, m_context, m_record, curves, m_signalMode, m_backgroundZeroed));
        rep.hasSampleFactor = sampleFactor(m_record, rep.sampleFactor);
        rep.unit = sampleUnit(m_record.sampleKind.view(), m_unit);
        reports.push_back(std::move(rep));
        if (reports.back().reason == NotStoredReason::WriteFailed) break;
    }
    // Later window operations store and write normally again.
    m_headlessRun = false;
    return reports;
}

void ProcessingSession::storeRun(std::vector<ElementRunReport>& reports, std::string_view operation) {
    // One write of the protocol (and of Current.DOC) for the whole run: the file ends as writing it
    // after each element would leave it, without waiting for the disk once per element.
    if (m_storePending) {
        // One write decides every report. On failure each stored report becomes WriteFailed with
        // the error. On success message 13 is shown once per stored report, and the archive gets
        // them all in one event.
        m_storePending = false;
        m_writeFailed = false;
        const bool written = writeProtocol();
        for (ElementRunReport& rep : reports) {
            if (!rep.stored) continue;
            if (!written) {
                rep.stored = false;
                rep.reason = NotStoredReason::WriteFailed;
                rep.writeError = m_writeError;
            } else if (m_storeNotice && m_dialogs) {
                m_dialogs->numberedMessage(13);
            }
        }
        if (written) {
            std::vector<protocol::StoredElementResult> stored;
            for (const ElementRunReport& rep : reports)
                if (rep.stored) stored.push_back(storedResult(rep));
            tellArchive(m_protocolPath, operation, stored);
        }
    }
}

} // namespace ketra::processing
