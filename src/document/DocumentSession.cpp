/*
 * Manages the document windows and the one protocol record they share. documentRecord holds the
 * protocol of whichever window was last created, activated or refreshed, and is read back from
 * that window's file each time. create makes a window for a new, duplicated or opened protocol.
 * activate rereads the window's file and sets the main window's mode and its measurement and
 * processing switches, and the curve and save commands write documentRecord back through
 * writeDocument. Closing decides what happens to the NoName files this session made and frees the
 * measured document. Windows are owned here and stay valid until remove.
 */
#include "document/DocumentSession.h"

#include "protocol/ArchiveEvents.h"

#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"
#include "common/Translate.h"
#include "protocol/ProcessingMemo.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ResultFreshness.h"
#include "protocol/WorkingFiles.h"
#include "report_lib/ReportRequest.h"

#include <algorithm>
#include <system_error>

namespace ketra::document {

using protocol::ProtocolRecord;

// An empty path means no document is measured or processed. Mode 3 comes only when this document
// is the measured one; otherwise the mode is 2. For example, measured here and processed elsewhere
// gives mode 3 with measurement enabled and processing disabled, while neither path set resets the
// measurement.
ActivationDecision activationDecision(const std::string& doc, const std::string& meas, const std::string& proc) {
    using M = ActivationDecision::Measurement;
    using P = ActivationDecision::Processing;
    const bool hasMeas = !meas.empty();
    const bool hasProc = !proc.empty();
    if (!hasMeas && !hasProc) return {2, M::Reset, P::Keep};
    if (!hasMeas) return {2, M::Keep, proc == doc ? P::Enable : P::Disable};
    if (!hasProc) return meas == doc ? ActivationDecision{3, M::Enable, P::Keep} : ActivationDecision{2, M::Disable, P::Keep};
    if (meas == doc) return {3, M::Enable, proc == doc ? P::Enable : P::Disable};
    if (proc == doc) return {2, M::Keep, P::Enable};
    return {2, M::Disable, P::Disable};
}

std::filesystem::path workingProtocolNotePath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Base\\WorkDoc.txt");
}

// The note is a single line holding the document's path, which is exactly the first line
// readWorkingProtocolNote takes back.
bool writeWorkingProtocolNote(const std::filesystem::path& programDir, const std::string& path, std::string* error) {
    common::TextWriter w;
    w.line(path);
    const auto file = workingProtocolNotePath(programDir);
    common::ensureParentDir(file);
    return w.save(file, error);
}

std::optional<std::string> readWorkingProtocolNote(const std::filesystem::path& programDir) {
    auto in = common::TextReader::open(workingProtocolNotePath(programDir));
    if (!in) return std::nullopt;
    std::string line = in->readLine();
    // A missing file and an empty first line both mean there is no note.
    if (line.empty()) return std::nullopt;
    return line;
}

// Modes 1 and 2 release both buttons, mode 3 holds the measurement button down, and modes 4 and 5
// hold the processing one. Any other number only sets main.mode.
void applyMode(MainState& main, int mode) {
    main.mode = mode;
    switch (mode) {
    case 1:
    case 2:
        main.measurementButtonDown = false;
        main.processingButtonDown = false;
        break;
    case 3:
        main.measurementButtonDown = true;
        main.processingButtonDown = false;
        break;
    case 4:
    case 5:
        main.measurementButtonDown = false;
        main.processingButtonDown = true;
        break;
    default:
        break;
    }
}

// Each element's symbol adds one space plus the symbol, and the whole run follows the method
// number in the translated template.
std::string captionSuffixOf(const ProtocolRecord& record) {
    std::string symbols;
    for (int e = 1; e <= protocol::kElements; ++e)
        symbols += " " + record.elementSymbol(e).utf8();
    return common::fillText(common::trText("DocumentSession", " - Протокол измерения (Методика №%1%2)"),
                            {record.methodNumber.utf8(), symbols});
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// rfind at position 0 tests only a prefix: "NoName12.doc" counts, "MyNoName.doc" does not.
bool isNoName(const std::string& path) { return fileNameOf(path).rfind("NoName", 0) == 0; }

// Only plain spaces are removed; tabs and other blanks stay.
std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Clears the result symbols and every result array, so results computed on other curves do not
// carry over. Curves and parameters stay.
void clearResults(ProtocolRecord& r) {
    for (auto& s : r.resultSymbols)
        s.assign("");
    r.concByHeight = {};
    r.concByArea = {};
    r.addedConcentration = {};
    r.netSignal = {};
    r.errorByHeight = {};
    r.errorByArea = {};
    r.peakHeights = {};
    r.peakAreas = {};
    r.windowFirst = {};
    r.windowLast = {};
    r.windowCount = {};
    r.deltaConcentrations = {};
    r.fittedSignal = {};
}

DocumentSession::DocumentSession(MainState& main, dialogs::Dialogs& dialogs, RecentList& recent)
    : m_main(main), m_dialogs(dialogs), m_recent(recent) {}

// A linear search by id; it returns nullptr when no window has that id.
DocumentWindow* DocumentSession::find(int id) {
    for (auto& w : m_windows)
        if (w->id == id) return w.get();
    return nullptr;
}

// Destroys the window, so any DocumentWindow reference to it is invalid afterwards.
void DocumentSession::remove(int id) {
    std::erase_if(m_windows, [id](const auto& w) { return w->id == id; });
}

void DocumentSession::addRecent(const std::string& path) {
    std::string error;
    // The recent list is kept in CP1251, so the UTF-8 path is converted. recentChanged fires even
    // when writing the list failed.
    if (!m_recent.addRecent(common::utf8ToCp1251(path), &error))
        m_dialogs.showMessage(common::fillText(
            common::trText("DocumentSession", "Список предыдущих измерений не записан: %1"), {error}));
    if (hooks.recentChanged) hooks.recentChanged();
}

void DocumentSession::discardNoName(const std::string& path) {
    // Only a file this session made: a NoName file opened from disk belongs to whoever kept it.
    const auto made = std::find(m_madeNoNames.begin(), m_madeNoNames.end(), path);
    if (made == m_madeNoNames.end()) return;
    // Another window still showing the file keeps it.
    if (std::count_if(m_windows.begin(), m_windows.end(),
                      [&](const auto& w) { return w->bound && w->documentPath == path; }) > 1)
        return;
    // This is reached only when no other bound window shows the file. The closing window is still
    // in m_windows here, so a count of 1 is that window itself.
    m_madeNoNames.erase(made);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec)
        m_dialogs.showMessage(common::fillText(common::trText("DocumentSession", "Файл не удален: %1\n%2"),
                                               {path, ec.message()}));
    // The out-of-date mark and the background memo go with the protocol, and errors removing them
    // are not reported.
    std::filesystem::remove(protocol::staleMarkPath(path), ec);
    std::filesystem::remove(protocol::backgroundZeroMemoPath(path), ec);
    std::string error;
    if (!m_recent.removeRecent(common::utf8ToCp1251(path), &error))
        m_dialogs.showMessage(common::fillText(
            common::trText("DocumentSession", "Список предыдущих измерений не записан: %1"), {error}));
    if (hooks.recentChanged) hooks.recentChanged();
}

bool DocumentSession::writeDocument(const DocumentWindow& window) {
    if (!window.bound) return false;
    // Every write of the window's protocol goes here, so whatever changed its curves (the curve
    // commands, smoothing, restoring) marks the results processed on the old curves.
    const auto done = protocol::writeEditedProtocol(window.documentPath, documentRecord);
    if (!done.written) {
        m_dialogs.showMessage(
            common::fillText(common::trText("DocumentSession", "Протокол не записан: %1\n%2"),
                             {window.documentPath, done.error}));
        return false;
    }
    if (!done.markError.empty()) m_dialogs.showMessage(protocol::markNotWrittenText() + done.markError);
    return true;
}

DocumentWindow& DocumentSession::create() {
    auto owned = std::make_unique<DocumentWindow>();
    DocumentWindow& w = *owned;
    // The window is registered before anything is read, so it is returned, still unbound, even
    // when reading or writing fails.
    w.id = m_nextId++;
    m_windows.push_back(std::move(owned));
    const int mode = m_main.openMode;
    const bool fresh = mode == kOpenNew || mode == kOpenDuplicate;

    // 1. An existing protocol becomes the start of the next new one.
    if (!fresh) {
        // The opened protocol is read into the shared record, and a failed read returns the window
        // unbound.
        readProtocolFile(m_main.currentPath, documentRecord, m_dialogs);
        if (documentRecord.status == protocol::kStatusReadFailed) return w;
        // Only after a successful read is the opened protocol stored as the prepared one that
        // later new protocols start from.
        protocol::writePreparedProtocol(m_main.programDir, documentRecord);
    }
    // 2.
    closeArmed = true;
    keepShown = false;
    w.captionSuffix = captionSuffixOf(documentRecord);

    // 3. A new or duplicated protocol gets the next NoName file.
    if (fresh) {
        // A name already on disk (kept from an earlier start of the program, or opened here) is never
        // taken: the counter moves on to the first free one.
        std::string name;
        std::filesystem::path path;
        // For example, with noNameCounter at 2 and NoName3.doc already on disk, the loop skips 3
        // and takes NoName4.doc.
        for (;;) {
            ++noNameCounter;
            name = "NoName" + std::to_string(noNameCounter);
            path = common::resolveUnder(m_main.programDir, "\\Base_pr\\Base\\" + name + ".doc");
            std::error_code ec;
            const bool taken = std::filesystem::exists(path, ec) ||
                               std::any_of(m_windows.begin(), m_windows.end(), [&](const auto& other) {
                                   return other->bound && other->documentPath == path.string();
                               });
            if (!taken) break;
        }
        // Both new and duplicated protocols start from the prepared protocol, which step 1 writes
        // whenever an existing protocol is opened.
        protocol::readPreparedProtocol(m_main.programDir, documentRecord);
        const std::string source = m_main.currentPath;
        common::ensureParentDir(path);
        if (mode == kOpenNew) {
            // A new protocol takes the prepared parameters, not the last protocol's measurement notes.
            documentRecord.curveCount = 0;
            for (auto& line : documentRecord.commentLines)
                line.assign("");
            // Nor its results: they belong to curves the new protocol does not have.
            clearResults(documentRecord);
            std::error_code ec;
            // An out-of-date mark left under this name by an earlier file must not attach to the
            // new protocol.
            std::filesystem::remove(protocol::staleMarkPath(path), ec);
        }
        // A copy of an open document keeps its out-of-date mark (a copy of the main window's record
        // has none), carried before the protocol is written.
        const bool ofOpenDocument = std::any_of(m_windows.begin(), m_windows.end(), [&](const auto& other) {
            return other->bound && other->documentPath == source;
        });
        std::string error, markError;
        // Only a duplicate of a document open in some window copies its mark, through
        // writeProtocolCopy; otherwise the plain write is used.
        const bool written = mode == kOpenDuplicate && ofOpenDocument
                                 ? protocol::writeProtocolCopy(source, path, documentRecord, &error, &markError)
                                 : protocol::writeProtocolFile(path, documentRecord, &error);
        if (!written) {
            m_dialogs.showMessage(common::fillText(
                common::trText("DocumentSession", "Протокол не записан: %1\n%2"), {path.string(), error}));
            return w;
        }
        if (!markError.empty()) m_dialogs.showMessage(protocol::markNotWrittenText() + markError);
        // The file is reread so that documentRecord and the caption match exactly what is on disk.
        readProtocolFile(path, documentRecord, m_dialogs);
        if (documentRecord.status == protocol::kStatusReadFailed) return w;
        w.captionSuffix = captionSuffixOf(documentRecord);
        w.caption = name + ".doc" + w.captionSuffix;
        m_main.currentPath = path.string();
        // The path is recorded so that discardNoName deletes this file if the user later declines
        // to save it.
        m_madeNoNames.push_back(m_main.currentPath);
        addRecent(m_main.currentPath);
    } else {
        // Opened files are named after the file and go to the head of the recent list.
        w.caption = fileNameOf(m_main.currentPath) + w.captionSuffix;
        addRecent(m_main.currentPath);
    }
    // 4..9
    w.bound = true;
    // The window starts by showing every stored kind.
    w.shownCount = documentRecord.curveCount;
    w.documentPath = m_main.currentPath;
    m_main.toolTitle =
        common::fillText(common::trText("DocumentSession", "Документ: %1"), {fileNameOf(w.documentPath)});
    // A currentElement outside 1..5 falls back to element 1. The name is the element's symbol and
    // label with spaces removed, joined by "-".
    const int e = documentRecord.currentElement >= 1 && documentRecord.currentElement <= 5 ? documentRecord.currentElement : 1;
    w.elementName = withoutBlanks(documentRecord.elementSymbol(e).utf8()) + "-" +
                    withoutBlanks(documentRecord.elementLabel(e).utf8());
    m_main.curveCounter = documentRecord.curveCount;
    return w;
}

void DocumentSession::updateShownButtons(const DocumentWindow& window) {
    // Hiding needs at least one shown kind, and showing more needs fewer kinds shown than stored.
    m_main.removeShownEnabled = window.shownCount > 0;
    m_main.addShownEnabled = window.shownCount < documentRecord.curveCount;
}

bool DocumentSession::activate(DocumentWindow& w) {
    // 1. (the view hides the processing panel)
    closeArmed = true;
    if (!w.bound) {
        // A window without a protocol has nothing to read; the main window shows no document.
        startMode();
        return false;
    }
    m_main.toolTitle =
        common::fillText(common::trText("DocumentSession", "Документ: %1"), {fileNameOf(w.documentPath)});
    // 2.
    std::string error;
    // Both notes name the activated protocol, the first in CP1251 for the report library. A
    // failure is shown and activation goes on.
    if (!report::writeReportPath(m_main.programDir, common::utf8ToCp1251(w.documentPath), &error))
        m_dialogs.showMessage(
            common::fillText(common::trText("DocumentSession", "Файл NDoc.txt не записан: %1"), {error}));
    if (!writeWorkingProtocolNote(m_main.programDir, w.documentPath, &error))
        m_dialogs.showMessage(
            common::fillText(common::trText("DocumentSession", "Файл WorkDoc.txt не записан: %1"), {error}));
    // 3.
    readProtocolFile(w.documentPath, documentRecord, m_dialogs);
    // On a failed read nothing below runs, so the mode, the switches and the shown count stay as
    // they were.
    if (documentRecord.status == protocol::kStatusReadFailed) return false;
    // 4.
    const auto d = activationDecision(w.documentPath, m_main.measurementDocumentPath, m_main.processingDocumentPath);
    applyMode(m_main, d.mode);
    using M = ActivationDecision::Measurement;
    using P = ActivationDecision::Processing;
    // Reset switches the measurement off but leaves its command available; Keep changes nothing.
    switch (d.measurement) {
    case M::Reset:
        m_main.measurementOn = false;
        m_main.measurementEnabled = true;
        m_main.measurementRunItemsEnabled = false;
        break;
    case M::Enable:
        m_main.measurementEnabled = true;
        m_main.measurementRunItemsEnabled = true;
        break;
    case M::Disable:
        m_main.measurementEnabled = false;
        m_main.measurementRunItemsEnabled = false;
        break;
    case M::Keep:
        break;
    }
    if (d.processing == P::Enable) m_main.processingEnabled = true;
    if (d.processing == P::Disable) m_main.processingEnabled = false;
    // 5.
    if (!keepShown) w.shownCount = documentRecord.curveCount;
    updateShownButtons(w);
    // 6.
    if (documentRecord.status == protocol::kStatusChangedSaved) {
        // A record saved after a change is read again and shows every stored kind. Status 0 is set
        // only in memory.
        refreshFromFile(w);
        documentRecord.status = 0;
    }
    // 7. happens in the view on the first activation; remembered here.
    w.activatedOnce = true;
    // 8.
    keepShown = false;
    // The curve counter follows the stored count, not the shown one.
    m_main.curveCounter = documentRecord.curveCount;
    if (hooks.redraw) hooks.redraw(w);
    return true;
}

void DocumentSession::refreshFromFile(DocumentWindow& w) {
    // Unlike activate, this rereads without touching the mode or the switches, and resets the
    // shown count to all stored kinds.
    if (!w.bound) return;
    readProtocolFile(w.documentPath, documentRecord, m_dialogs);
    if (documentRecord.status == protocol::kStatusReadFailed) return;
    w.shownCount = documentRecord.curveCount;
    if (hooks.redraw) hooks.redraw(w);
}

bool DocumentSession::saveAfterChange(DocumentWindow& w) {
    // The status is set before writing. activate then rereads the file, and when the read record
    // carries this status the window is refreshed to show every stored kind. Activation runs even
    // when the write failed.
    documentRecord.status = protocol::kStatusChangedSaved;
    const bool written = writeDocument(w);
    activate(w);
    return written;
}

void DocumentSession::save(DocumentWindow& w) {
    if (!w.bound) return;
    // A NoName file has no name chosen by the user yet, so saving it asks for one.
    if (isNoName(w.documentPath)) {
        saveAs(w);
        return;
    }
    writeDocument(w);
}

void DocumentSession::rebind(DocumentWindow& w, const std::string& path) {
    const std::string old = w.documentPath;
    m_main.currentPath = path;
    w.caption = fileNameOf(path) + w.captionSuffix;
    addRecent(path);
    w.documentPath = path;
    m_main.toolTitle = common::fillText(common::trText("DocumentSession", "Документ: %1"), {path});
    // The main window's measured and processed documents follow the file to its new path.
    if (m_main.measurementDocumentPath == old) m_main.measurementDocumentPath = path;
    if (m_main.processingDocumentPath == old) m_main.processingDocumentPath = path;
}

bool DocumentSession::saveAs(DocumentWindow& w) {
    if (!w.bound) return false;
    dialogs::FileChoice choice{
        common::trText("DocumentSession", " Запись протокола измерений в *.DOC файл"),
        common::resolveUnder(m_main.programDir, "\\Base_PR\\Base") / "*.DOC",
        common::trText("DocumentSession",
                       "Протокол измерения (*.DOC)|*.DOC|(*DCC)|*.DCC|Файл копирования В/А(*CVA)|*.CVA"),
        "DOC"};
    const auto chosen = m_dialogs.chooseSaveFile(choice);
    if (!chosen) return false;
    const std::string path = chosen->string();
    std::error_code ec;
    // Saving onto an existing file only copies the protocol there, after question 1. Saving to a
    // new name moves the window to that name.
    if (std::filesystem::exists(*chosen, ec)) {
        // A copy onto an existing file; the window stays bound to its own file.
        if (m_dialogs.ask(1, fileNameOf(path)) != 1) return false;
        std::string error, markError;
        if (protocol::writeProtocolCopy(w.documentPath, *chosen, documentRecord, &error, &markError)) {
            if (!markError.empty()) m_dialogs.showMessage(protocol::markNotWrittenText() + markError);
            // The archive hears of the copy as a save-as from the window's own file.
            tellSavedAs(w.documentPath, path);
            return true;
        }
        m_dialogs.showMessage(common::fillText(
            common::trText("DocumentSession", "Протокол не записан: %1\n%2"), {path, error}));
        return false;
    }
    const std::string old = w.documentPath;
    // The mark before the protocol, as writeProtocolCopy does it.
    carryMark(old, path);
    rebind(w, path);
    if (!writeDocument(w)) {
        std::error_code ec;
        if (old != path) std::filesystem::remove(protocol::staleMarkPath(path), ec);
        return false;
    }
    tellSavedAs(old, path);
    return true;
}

void DocumentSession::tellSavedAs(const std::string& from, const std::string& to) {
    protocol::ArchiveEvent event;
    event.kind = protocol::ArchiveEventKind::SavedAs;
    event.protocolPath = to;
    event.previousPath = from;
    protocol::notifyArchive(event);
}

void DocumentSession::carryMark(const std::string& from, const std::string& to) {
    std::string error;
    if (!protocol::carryResultMark(from, to, &error))
        m_dialogs.showMessage(protocol::markNotWrittenText() + error);
}

void DocumentSession::startMode() {
    applyMode(m_main, 1);
}

bool DocumentSession::closeRequest(DocumentWindow& w) {
    // Once a close has run, closeArmed stays false until the next create, activate or
    // closeCommand, and a further close request only drops the window.
    if (!closeArmed) {
        remove(w.id);
        return true;
    }
    // The measurement of the window stops only once the window really closes: a close that is
    // refused (message 56) or cancelled (question 16) leaves it measuring, its port open.
    if (w.bound && !m_main.processingDocumentPath.empty() && m_main.processingDocumentPath == w.documentPath) {
        m_dialogs.message(56, withoutBlanks(fileNameOf(w.documentPath)));
        return false;
    }
    if (w.bound && isNoName(w.documentPath)) {
        // Answer 1 saves under a new name, answer 2 deletes the NoName file if this session made
        // it, and answer 3 cancels the close.
        saveAnswer = m_dialogs.ask(16, fileNameOf(w.documentPath));
        if (saveAnswer == 3) return false;
        // No run may write the file while it is saved or deleted.
        if (hooks.stopMeasurement) hooks.stopMeasurement(w);
        if (saveAnswer == 1) saveAs(w);
        if (saveAnswer == 2) discardNoName(w.documentPath);
        m_main.measurementButtonDown = false;
    } else if (hooks.stopMeasurement) {
        hooks.stopMeasurement(w);
    }
    // After any close, the main window returns to mode 1 with both buttons up.
    startMode();
    closeArmed = false;
    // Closing the measured document frees the measurement for another window.
    if (w.bound && !m_main.measurementDocumentPath.empty() && m_main.measurementDocumentPath == w.documentPath) {
        m_main.measurementDocumentPath.clear();
        m_main.measurementOn = false;
        m_main.measurementRunItemsEnabled = false;
    }
    remove(w.id);
    return true;
}

bool DocumentSession::closeCommand(DocumentWindow& w) {
    // The same checks as closing from the frame: closing the processed or measured document by
    // this command must not leave the main window pointing at a window that is gone.
    closeArmed = true;
    return closeRequest(w);
}

void DocumentSession::hideLastKind(DocumentWindow& w) {
    if (w.shownCount > 0) --w.shownCount;
    // keepShown keeps this choice through the next activation.
    keepShown = true;
    updateShownButtons(w);
    if (hooks.redraw) hooks.redraw(w);
}

void DocumentSession::showNextKind(DocumentWindow& w) {
    if (w.shownCount < documentRecord.curveCount) ++w.shownCount;
    keepShown = true;
    updateShownButtons(w);
    if (hooks.redraw) hooks.redraw(w);
}

bool DocumentSession::allKindsShown(const DocumentWindow& w) const {
    return w.shownCount >= documentRecord.curveCount;
}

void DocumentSession::toggleAllKinds(DocumentWindow& w) {
    // For example, with 3 kinds stored: 3 shown gives 0, while 0 or 1 shown gives 3.
    w.shownCount = (w.shownCount > 0 && allKindsShown(w)) ? 0 : documentRecord.curveCount;
    keepShown = true;
    updateShownButtons(w);
    if (hooks.redraw) hooks.redraw(w);
}

} // namespace ketra::document
