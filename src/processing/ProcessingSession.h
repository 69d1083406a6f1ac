#pragma once
// The processing of one protocol: its state and every operation of the processing window, without
// the window. The window renders what this reports (window, marks, indicator, concentration chart)
// and forwards clicks; the command-line tool drives the automatic run.
#include "common/MessageSink.h"
#include "processing/ClippedPeaks.h"
#include "processing/ElementResultFile.h"
#include "processing/PeakDetection.h"
#include "processing/ResultQuality.h"
#include "processing/StandardAdditions.h"
#include "protocol/ProtocolRecord.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ketra::processing {

enum : int { kOneElement = 1, kSelectedElements = 2, kAllElements = 3 };
enum : int { kMarkingByHand = 1, kMarkingAutomatic = 2, kMarkingSaving = 3 };

// Why an element of an automatic run has no stored result.
// CurveCountMismatch: the protocol's curve count is not the number of curves it holds (a damaged
// header), so the results cannot be stored against it.
enum class NotStoredReason { None, TooFewCurves, NoPeakOnLastCurve, WriteFailed, CurveCountMismatch };

struct KindRunReport {
    bool processed = false; // the kind exists in the protocol and was searched
    PeakStage stage = PeakStage::None;
    std::array<Mark, 3> marks{};
    ConcentrationStop concentration = ConcentrationStop::NotAddition;
    bool clipped = false; // the peak's top lies on the part cut at the top of the scale
};

struct ElementRunReport {
    int element = 0;
    std::string symbol; // Windows-1251, blanks removed
    bool stored = false;
    NotStoredReason reason = NotStoredReason::None;
    std::string writeError;
    int lastKind = 0; // the protocol's curve count
    int mode = kSignalHeight;
    std::array<KindRunReport, 7> kinds{}; // by kind 1..6
    ProcessingResults results;
    bool hasSampleFactor = false;
    double sampleFactor = 0;
    std::string unit; // UTF-8, as the result text shows it
    bool backgroundZeroed = false;
    // The dilution-corrected concentration, its interval and the verdict (never stored).
    ResultQuality quality;
    // A peak the stored result rests on is clipped (see KindRunReport::clipped): not valid.
    bool clipped() const { return results.resultClipped(lastKind, backgroundZeroed); }
};

class ProcessingSession {
public:
    explicit ProcessingSession(protocol::ProtocolRecord record, common::OutsideDialogs* dialogs = nullptr);

    // Storing writes the protocol to this file (when set) and, with a program directory, first to
    // \Base_Pr\Base\Current.DOC; the element result files live there too.
    // The protocol file the results go to; "\"Фон\" = 0" chosen for it before is taken up again.
    void setProtocolPath(std::filesystem::path path);
    void setProgramDir(std::filesystem::path dir) { m_programDir = std::move(dir); }

    // The reset of opening the window for `kind` (1 one element, 2 selected, 3 all) and the selected
    // elements; the lowest selected element becomes current.
    void start(int processingKind, const std::array<bool, 5>& selected);

    // Window operations.
    void setSignalMode(int mode);
    void setBackgroundZeroed(bool on);
    void setPeakMessages(bool on) { m_peakMessages = on; }
    void setStoreNotice(bool on) { m_storeNotice = on; }
    void selectElement(int element); // the element switch
    void selectKind(int kind);       // curve kind selection: marks dropped, window rebuilt
    void undo();                     // back to the raw peak: MarkCount 0, window rebuilt
    void rebuildWindow();
    // A click on the raw-peak chart at `potential`; false when it changed nothing.
    bool handClick(double potential);
    void applyMarks();
    // The panel's fixing button: marks by hand again; with fewer than three marks only the reminders.
    void setMarkingByHand();
    // Saving the protocol under a chosen name: hand marks wait until "Ручная" is pressed again.
    void startSaving() { m_markingState = kMarkingSaving; }
    void autoMarkCurrent(); // "Один пик"
    // "Все пики": every curve of the current element (one-element processing) or of each selected
    // element, as runAutomatic does it, so the window stores what the command-line tool stores.
    // `computed` runs when the results are known, before the protocol is written (a window draws
    // them there); with more than one element to do, message 54 lists them at the end.
    std::vector<ElementRunReport> autoAll(const std::function<void()>& computed = {});
    int SelectNextElement();
    // Runs only for the last curve of a protocol with at least three; false when it did not store or
    // a file could not be written (see lastWriteError).
    bool StoreElementResults();

    // Automatic processing of every curve of each listed element slot, in slot order. Elements whose
    // last curve gives no peak are reported and the run goes on with the next one. The protocol is
    // written once, at the end; when that fails, no element is reported stored.
    std::vector<ElementRunReport> runAutomatic(const std::vector<int>& elements, int mode,
                                               bool zeroBackground);

    const protocol::ProtocolRecord& record() const { return m_record; }
    protocol::ProtocolRecord& record() { return m_record; }
    const PeakWindow& window() const { return m_window; }
    const PeakMarks& marks() const { return m_marks; }
    const ProcessingResults& results() const { return m_results; }
    // The peak of `kind` of the current element has its top on a part of the curve cut at the top of
    // the scale (the window shows a red note beside the result).
    bool peakClipped(int kind) const { return kind >= 1 && kind <= 6 && m_results.clipped[kind]; }
    // The result shown for the current kind rests on a clipped peak.
    bool resultClipped() const { return m_results.resultClipped(m_currentKind, m_backgroundZeroed); }
    // The dilution-corrected concentration of the current element over the sample and the additions
    // processed up to the current kind, its interval and the verdict: the panel beside the result
    // texts (red when the verdict is Verdict::Check). Computed on demand; nothing is stored.
    ResultQuality quality() const;
    const ElementContext& context() const { return m_context; }
    int processingKind() const { return m_processingKind; }
    const std::array<bool, 5>& selected() const { return m_selected; }
    int currentKind() const { return m_currentKind; }
    int currentElement() const { return m_currentElement; }
    int signalMode() const { return m_signalMode; }
    bool backgroundZeroed() const { return m_backgroundZeroed; }
    int markingState() const { return m_markingState; }
    int direction() const { return m_direction; }
    const std::string& indicatorText() const { return m_indicator; }
    const std::optional<ConcentrationChart>& concentrationChart() const { return m_chart; }
    // The stored result the element switch (and the opening) shows: the element's result file of
    // this processing, else the result an earlier processing stored in the protocol. The window opens
    // on its last kind with the marks it rests on; see shownMarks().
    const std::optional<ElementFileData>& shownElementFile() const { return m_shownFile; }
    // The shown stored result comes with its marks (always from a result file; from the protocol,
    // which keeps none, only when automatic marking of its kind gives back the stored signal).
    bool shownMarks() const { return m_shownMarks; }
    const std::string& lastWriteError() const { return m_writeError; }

private:
    void loadElement(int element);
    // runAutomatic in two steps: the processing in memory, then the one write of what it stored.
    std::vector<ElementRunReport> computeRun(const std::vector<int>& elements, int mode, bool zeroBackground);
    // `operation` names what stored them for the archive ("Все пики").
    void storeRun(std::vector<ElementRunReport>& reports, std::string_view operation);
    // Shows the stored result of the current element (see shownElementFile), when there is one.
    void showStoredResult();
    void zeroBackground();
    // Height is taken before; area, indicator, concentration and storing follow.
    void evaluationChain();
    bool writeProtocol();

    protocol::ProtocolRecord m_record;
    common::OutsideDialogs* m_dialogs = nullptr;
    std::filesystem::path m_protocolPath;
    bool m_zeroRemembered = false; // "\"Фон\" = 0" chosen for this protocol: each element starts so
    std::optional<std::filesystem::path> m_programDir;

    int m_processingKind = kOneElement;
    std::array<bool, 5> m_selected{};
    int m_currentKind = 1;
    int m_currentElement = 1;
    int m_lastElement = 0;
    int m_signalMode = kSignalHeight;
    bool m_backgroundZeroed = false;
    int m_markingState = kMarkingByHand;
    bool m_peakMessages = false;
    bool m_storeNotice = false;
    int m_direction = 1;
    bool m_headlessRun = false;
    bool m_storePending = false; // an automatic run stored a result; the protocol is written at its end

    PeakWindow m_window;
    PeakMarks m_marks;
    ProcessingResults m_results;
    ElementContext m_context;
    std::string m_unit;
    std::string m_indicator;
    std::optional<ConcentrationChart> m_chart;
    ConcentrationOutcome m_lastOutcome;
    std::optional<ElementFileData> m_shownFile;
    bool m_shownMarks = false;
    // The processing mode of the results the protocol stores: as read, then as last stored (the
    // record's own field follows the window's mode while it is open).
    int m_storedMode = kSignalHeight;
    std::string m_writeError;
    bool m_writeFailed = false;
    bool m_storeReached = false; // StoreElementResults got past its checks (and tried to write)
};

} // namespace ketra::processing
