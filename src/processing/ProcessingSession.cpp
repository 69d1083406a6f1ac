#include "processing/ProcessingSession.h"

#include "common/BasePath.h"
#include "common/CodePage.h"
#include "protocol/ProtocolFile.h"

#include <algorithm>

namespace ketra::processing {

ProcessingSession::ProcessingSession(protocol::ProtocolRecord record, common::OutsideDialogs* dialogs)
    : m_record(std::move(record)), m_dialogs(dialogs) {
    m_direction = directionFromText(m_record.sweepDirection.view());
    loadElement(1);
}

void ProcessingSession::start(int processingKind, const std::array<bool, 5>& selected) {
    m_processingKind = processingKind;
    m_selected = selected;
    if (m_programDir) {
        std::string why;
        if (!ClearElementFiles(*m_programDir, &why)) m_writeError = why;
    }
    m_backgroundZeroed = false;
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
    for (int e = protocol::kElements; e >= 1; --e)
        if (m_selected[e - 1]) lowest = e;
    loadElement(lowest != 0 ? lowest : 1);
    rebuildWindow();
}

void ProcessingSession::loadElement(int element) {
    m_currentElement = element;
    m_context = elementContext(m_record, element);
}

void ProcessingSession::setSignalMode(int mode) {
    m_signalMode = mode == kSignalArea ? kSignalArea : kSignalHeight;
    m_record.processingMode = static_cast<std::uint8_t>(m_signalMode);
    selectKind(1);
}

void ProcessingSession::setBackgroundZeroed(bool on) {
    m_backgroundZeroed = on;
    if (on) m_currentKind = 2;
    selectKind(1);
}

void ProcessingSession::selectElement(int element) {
    if (element < 1 || element > protocol::kElements) return;
    if (m_programDir) m_shownFile = ReadElementFile(*m_programDir, element);
    m_backgroundZeroed = false;
    m_record.processingMode = kSignalHeight;
    m_marks.markCount = 0;
    // Everything computed for the previous element goes, not only heights and areas: a computation
    // stopped by a zero guard must not leave that element's concentrations to be stored as this one's.
    m_results.clear();
    m_chart.reset();
    m_currentKind = 1;
    m_markingState = kMarkingByHand;
    loadElement(element);
    undo();
}

void ProcessingSession::selectKind(int kind) {
    if (kind < 1 || kind > protocol::kCurveKinds) return;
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
    if (m_currentKind == 1 && m_backgroundZeroed) {
        zeroBackground();
        return true;
    }
    if (m_marks.markCount >= 3) return false;
    const int n = ++m_marks.markCount;
    m_marks.mark(m_currentKind, n) = {potential, SnapToCurve(m_window, potential, m_direction)};
    if (m_peakMessages && m_dialogs) {
        if (n == 1) m_dialogs->numberedMessage(17);
        if (n == 2) m_dialogs->numberedMessage(18);
    }
    if (n == 3) {
        PeakHeightFromMarks(m_marks, m_currentKind, m_results);
        evaluationChain();
    }
    return true;
}

void ProcessingSession::applyMarks() {
    if (m_marks.markMode == kMarkAutoRunning)
        AutoMarkPeak(m_window, m_marks, m_currentKind, m_direction, m_dialogs);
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
    if (m_marks.markCount < 3) applyMarks();
}

std::vector<ElementRunReport> ProcessingSession::autoAll(const std::function<void()>& beforeSummary) {
    std::vector<int> elements;
    if (m_processingKind == kOneElement) {
        elements.push_back(m_currentElement);
    } else {
        for (int e = 1; e <= protocol::kElements; ++e)
            if (m_selected[e - 1]) elements.push_back(e);
    }
    auto reports = runAutomatic(elements, m_signalMode, m_backgroundZeroed);
    m_lastElement = 0;
    if (m_processingKind >= kSelectedElements && m_dialogs) {
        std::string text;
        for (int e : elements) {
            std::string name = m_record.elementLabel(e).str();
            std::erase(name, ' ');
            text += m_record.elementSymbol(e).str() + "-" + name + " ";
        }
        if (beforeSummary) beforeSummary();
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
    m_marks.markMode = kMarkByHand;
}

void ProcessingSession::evaluationChain() {
    const int k = m_currentKind;
    m_results.clipped[k] = peakTopClipped(m_marks.mark(k, 3));
    m_results.marked[k] = true;
    if (m_signalMode == kSignalArea) PeakAreaFromMarks(m_window, m_marks, k, m_results);
    m_indicator = peakIndicatorText(m_signalMode == kSignalArea ? m_results.area[k] : m_results.height[k]);
    m_lastOutcome = ConcentrationOutcome{};
    if (k > 1 && m_marks.markCount == 3) {
        m_lastOutcome = ComputeConcentration(
            {m_record, m_context, k, m_signalMode, m_backgroundZeroed, m_unit}, m_results);
        m_unit = m_lastOutcome.unit;
        if (m_lastOutcome.stop == ConcentrationStop::Complete) {
            m_chart = m_lastOutcome.chart;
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
    if (k != m_record.curveCount || k < 3 || k > protocol::kCurveKinds) return false;
    m_storeReached = true;
    const int e = m_currentElement;
    const int i = e - 1;
    const int mode = m_signalMode;
    // The concentration chain may stop before its own zeroing (no sample factor): a zeroed
    // background is stored as zero all the same.
    if (m_backgroundZeroed) zeroBackground();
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
    for (int j = 2; j <= protocol::kCurveKinds; ++j)
        m_record.deltaConcentration(e, j) = m_results.addedConcentration[j];
    for (int j = 1; j <= protocol::kCurveKinds; ++j) {
        if (mode == kSignalArea)
            m_record.peakArea(e, j) = m_results.area[j];
        else
            m_record.peakHeight(e, j) = m_results.height[j];
    }
    m_record.fittedSignal[i] = m_results.fittedSignal;
    m_record.processingMode = static_cast<std::uint8_t>(mode);
    m_record.currentElement = static_cast<std::uint8_t>(e);
    const bool written = writeProtocol();
    if (m_storeNotice && m_dialogs) m_dialogs->numberedMessage(13);
    if (!m_headlessRun && m_processingKind >= kSelectedElements && m_markingState >= kMarkingAutomatic)
        SelectNextElement();
    return written;
}

int ProcessingSession::SelectNextElement() {
    auto selected = [&](int e) { return e >= 1 && e <= protocol::kElements && m_selected[e - 1]; };
    if (m_lastElement != 0) m_currentElement = m_lastElement;
    int e = m_currentElement + 1;
    while (e < protocol::kElements && !selected(e))
        ++e;
    if (selected(e)) m_lastElement = e;
    if (m_lastElement != 0 && selected(m_lastElement)) {
        selectElement(m_lastElement);
        return m_lastElement;
    }
    return 0;
}

std::vector<ElementRunReport> ProcessingSession::runAutomatic(const std::vector<int>& elements, int mode,
                                                              bool zeroBackground) {
    std::vector<int> order;
    for (int e : elements)
        if (e >= 1 && e <= protocol::kElements) order.push_back(e);
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());

    m_headlessRun = true;
    m_signalMode = mode == kSignalArea ? kSignalArea : kSignalHeight;
    m_backgroundZeroed = zeroBackground;
    m_markingState = kMarkingAutomatic;
    const int curves = std::min<int>(m_record.curveCount, protocol::kCurveKinds);

    std::vector<ElementRunReport> reports;
    for (int e : order) {
        ElementRunReport rep;
        rep.element = e;
        rep.mode = m_signalMode;
        rep.lastKind = curves;
        m_results.clear();
        m_marks = PeakMarks{};
        m_chart.reset();
        loadElement(e);
        rep.symbol = m_context.name;
        for (int k = 1; k <= curves; ++k) {
            KindRunReport& kr = rep.kinds[k];
            m_currentKind = k;
            m_marks.markCount = 0;
            rebuildWindow();
            m_marks.markMode = kMarkAutoRunning;
            kr.processed = true;
            kr.stage = AutoMarkPeak(m_window, m_marks, k, m_direction, m_dialogs);
            if (kr.stage != PeakStage::None) {
                kr.marks = m_marks.marks[k - 1];
                PeakHeightFromMarks(m_marks, k, m_results);
                m_writeFailed = false;
                m_storeReached = false;
                evaluationChain();
                kr.concentration = m_lastOutcome.stop;
                kr.clipped = m_results.clipped[k];
                if (k == curves && k >= 3) {
                    // Stored only when the store really wrote: it refuses a curve count that is
                    // not the number of curves processed.
                    rep.stored = m_storeReached && !m_writeFailed;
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
    m_headlessRun = false;
    return reports;
}

} // namespace ketra::processing
