/*
 * Keeps the main window's logic without its widgets: start-up reads the recent list, the protocols
 * and the display settings, and the start dialog then opens a first document window. The file
 * commands create document windows through the document session and stop when the window limit is
 * reached or a measurement document is open. The measurement and processing modes are tracked in
 * the shared `MainState`, whose mode number and document paths set the `Stage` that the enabling
 * rules read. Plug-ins for settings, reports and the method editor are called by name, and their
 * failures are shown in an error box.
 */
#include "shell/ShellModel.h"

#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/Translate.h"
#include "plugins/PluginLoader.h"
#include "protocol/ArchiveEvents.h"
#include "protocol/ProtocolFile.h"
#include "protocol/WorkingFiles.h"
#include "report_lib/ReportRequest.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace ketra::shell {
namespace {

using document::DocumentWindow;

// A length-prefixed Windows-1251 string as plug-ins take it.
std::array<unsigned char, 256> shortString(const std::string& utf8) {
    // Byte 0 holds the length and bytes 1..255 the text, so a Windows-1251 text longer than 255
    // bytes is cut to its first 255; the zeroed array leaves the unused tail as zeros.
    std::array<unsigned char, 256> s{};
    const std::string cp = common::utf8ToCp1251(utf8);
    const std::size_t n = cp.size() < 255 ? cp.size() : 255;
    s[0] = static_cast<unsigned char>(n);
    for (std::size_t i = 0; i < n; ++i) s[1 + i] = static_cast<unsigned char>(cp[i]);
    return s;
}

using TunvikkaFn = void(const unsigned char* programDir, unsigned char* result);
using OtchetFn = void();

} // namespace

// Each of the five flags becomes 1 or 0 in the element selection that `reportCommand` later copies
// into the report request.
void ShellModel::processingStarted(const std::string& path, const std::array<bool, 5>& selected) {
    m_state.processingDocumentPath = path;
    for (std::size_t e = 0; e < selected.size(); ++e) m_elementSelection[e] = selected[e] ? 1 : 0;
    m_state.processingWindowOpen = true;
    m_state.processingButtonDown = true;
}

// Reads only the fifth character, and only when the text starts with a lower-case 'c': "com 2"
// gives 2; "COM 2", "com", "" and "com x" give 0. Only one digit is read.
int portFromBox(const std::string& text) {
    if (text.empty() || text[0] != 'c') return 0;
    if (text.size() < 5) return 0;
    const char c = text[4];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

ShellModel::ShellModel(std::filesystem::path programDir, dialogs::Dialogs& dialogs)
    : m_dialogs(dialogs), m_recent(programDir), m_session(m_state, dialogs, m_recent),
      m_editing(m_session, m_state, dialogs) {
    m_state.programDir = std::move(programDir);
}

// The numbered comments follow the start-up steps; the prepared protocol is read before the
// current one, and mode 1 is set last, with no document window open yet.
void ShellModel::create() {
    // 2., 3.
    m_closeAllowed = true;
    m_state.measurementDocumentPath.clear();
    m_state.processingDocumentPath.clear();
    // 4.
    m_recent.load();
    // 5.
    protocol::readPreparedProtocol(m_state.programDir, m_mainRecord);
    // 6.
    const auto settingsFile = settings::displaySettingsPath(m_state.programDir);
    std::error_code ec;
    // A failed existence check counts as a missing file, so the error box is shown and the default
    // settings stay in place.
    if (std::filesystem::exists(settingsFile, ec)) {
        rereadSettings();
    } else {
        m_dialogs.errorBox(common::fillText(common::trText("ShellModel", "Файла: \"\"%1\"\" Нет в данном каталоге. "
                                                               "Возможно Вы его уничтожели!"),
                                  {settingsFile.string()}));
    }
    // 7.
    protocol::readCurrentProtocol(m_state.programDir, m_mainRecord, m_dialogs);
    setMode(1);
}

void ShellModel::rereadSettings() {
    // Only a WrongSize result is reported; any other result of either read passes without a
    // message.
    const auto shown = settings::readDisplaySettings(m_state.programDir, m_display);
    if (shown == settings::ReadResult::WrongSize)
        m_dialogs.showMessage(
            common::trText("ShellModel", "Файл SetKetra.nst повреждён: прежние установки сохранены."));
    const auto design = settings::readGraphDesign(settings::graphDesignPath(m_state.programDir), m_design);
    if (design == settings::ReadResult::WrongSize)
        m_dialogs.showMessage(
            common::trText("ShellModel", "Файл Diz_GRF.nas повреждён: прежний вид графиков сохранён."));
}

DocumentWindow* ShellModel::startStep() {
    // Runs only once: later timer ticks return nullptr without showing the start dialog again.
    if (m_started) return nullptr;
    m_started = true;
    m_mainRecord.filePath.assignUtf8(m_state.programDir.string());
    // The status is cleared first, so a dialog that leaves it unchanged falls through to the
    // default case and creates no window.
    m_mainRecord.status = 0;
    m_dialogs.startDialog(m_mainRecord);
    switch (m_mainRecord.status) {
    case dialogs::kStartNew: {
        if (!hooks.chooseMethod || !hooks.enterParameters) {
            unavailable(common::trText("ShellModel", "Новое измерение (список методик и ввод параметров)"));
            return nullptr;
        }
        if (!hooks.chooseMethod(m_mainRecord) || m_mainRecord.status != 1) return nullptr;
        // The gain is set to 4 between the two hooks, so the parameter entry starts from that
        // value whatever the chosen method held.
        m_mainRecord.gain = 4;
        if (!hooks.enterParameters(m_mainRecord) || m_mainRecord.status != 1) return nullptr;
        protocol::writePreparedProtocol(m_state.programDir, m_mainRecord);
        return createNewProtocolWindow();
    }
    case dialogs::kStartContinue: {
        // The protocol worked in last, where it still is; current.doc (the protocol processed last)
        // when none is noted.
        std::error_code ec;
        // The noted protocol is used only if it is still a regular file; if the check fails, the
        // start falls back to current.doc.
        if (const auto worked = document::readWorkingProtocolNote(m_state.programDir);
            worked && std::filesystem::is_regular_file(*worked, ec))
            return openPath(*worked, document::kOpenCurrentPath);
        m_state.currentPath = common::resolveUnder(m_state.programDir, "\\Base_Pr\\Base\\current.doc").string();
        return createWindow(document::kOpenCurrentPath);
    }
    case dialogs::kStartOpenFile:
        return openPath(m_mainRecord.filePath.utf8(), document::kOpenCurrentPath);
    default:
        return nullptr;
    }
}

int ShellModel::childCount() const {
    // The processing window counts as one child alongside the document windows, so an open
    // processing window uses up one place under the window limit.
    return static_cast<int>(m_session.windows().size()) + (m_state.processingWindowOpen ? 1 : 0);
}

bool ShellModel::refuseNewWindow() {
    // A document in measurement mode blocks any new window (message 58); the window limit is
    // checked only after that (message 36).
    if (!m_state.measurementDocumentPath.empty()) {
        m_dialogs.message(58, {});
        return true;
    }
    if (childCount() >= document::kMaxChildWindows) {
        m_dialogs.message(36, {});
        return true;
    }
    return false;
}

DocumentWindow* ShellModel::createWindow(int openMode) {
    m_state.openMode = openMode;
    // The active id is set to the new window even if it did not bind to a file; `openPath` relies
    // on that to undo the change.
    DocumentWindow& w = m_session.create();
    m_activeId = w.id;
    return &w;
}

void ShellModel::unavailable(std::string_view what) {
    // The operations line and the message box get different wording for the same unavailable
    // command.
    m_operationText =
        common::fillText(common::trText("ShellModel", "Операции : %1 — недоступно без окон программы"), {what});
    m_dialogs.showMessage(
        common::fillText(common::trText("ShellModel", "%1: команда недоступна без окон программы."), {what}));
}

DocumentWindow* ShellModel::newProtocol() {
    if (refuseNewWindow()) return nullptr;
    m_recent.load();
    if (!hooks.chooseMethod || !hooks.enterParameters) {
        unavailable(common::trText("ShellModel", "Создание протокола (список методик и ввод параметров)"));
        return nullptr;
    }
    // The status is cleared before each hook, so a hook that returns true without setting status 1
    // still stops the command.
    m_mainRecord.status = 0;
    if (!hooks.chooseMethod(m_mainRecord) || m_mainRecord.status != 1) return nullptr;
    m_mainRecord.gain = 4;
    m_mainRecord.status = 0;
    if (!hooks.enterParameters(m_mainRecord) || m_mainRecord.status != 1) return nullptr;
    protocol::writePreparedProtocol(m_state.programDir, m_mainRecord);
    return createNewProtocolWindow();
}

DocumentWindow* ShellModel::createNewProtocolWindow() {
    DocumentWindow* w = createWindow(document::kOpenNew);
    // The new file holds the method chosen from the list (or the periodic table): the archive's
    // audit trail hears of it as it does from ketra-cli new.
    if (w->bound) protocol::notifyMethodApplied(w->documentPath, m_session.documentRecord.methodNumber.utf8());
    return w;
}

DocumentWindow* ShellModel::findOpen(const std::string& path) {
    for (const auto& w : m_session.windows()) {
        if (!w->bound) continue;
        std::error_code ec;
        // The plain string comparison also matches files that no longer exist; `equivalent`
        // reports errors through `ec` and then gives false, so a missing path never throws here.
        if (w->documentPath == path || std::filesystem::equivalent(w->documentPath, path, ec)) return w.get();
    }
    return nullptr;
}

DocumentWindow* ShellModel::openPath(const std::string& path, int openMode) {
    // A second window on the same file would overwrite the first one's changes on disk: the open
    // window is activated instead.
    if (DocumentWindow* open = findOpen(path)) {
        // The path still moves to the top of the recent list even though no new window is made.
        m_session.addRecent(path);
        activate(open->id);
        return open;
    }
    const int before = m_activeId;
    m_state.currentPath = path;
    DocumentWindow* w = createWindow(openMode);
    if (w->bound) return w;
    // The file could not be read (its message has been shown): no empty window stays behind.
    m_session.remove(w->id);
    // The previous active window is restored only if it still exists; otherwise no window is
    // active (0).
    m_activeId = m_session.find(before) != nullptr ? before : 0;
    return nullptr;
}

DocumentWindow* ShellModel::openProtocol() {
    if (refuseNewWindow()) return nullptr;
    // A protocol may carry another extension (the shipped example is exm.dat).
    dialogs::FileChoice choice{
        common::trText("ShellModel", "Загрузка файлов с протоколами измерения(Файлы типа :*.DOC)"),
        common::resolveUnder(m_state.programDir, "\\Base_Pr\\Base"),
        common::trText("ShellModel", "Протокол измерения (*.DOC)|*.DOC|(*DCC)|*.DCC|"
                                     "Файл копирования В/А(*CVA)|*.CVA|Все файлы (*.*)|*"),
        "DOC"};
    const auto chosen = m_dialogs.chooseOpenFile(choice);
    if (!chosen) return nullptr;
    return openPath(chosen->string(), document::kOpenCurrentPath);
}

DocumentWindow* ShellModel::openFile(const std::filesystem::path& path) {
    if (refuseNewWindow()) return nullptr;
    return openPath(path.string(), document::kOpenCurrentPath);
}

DocumentWindow* ShellModel::openRecent(int n) {
    const auto path = m_recent.pathForItem(n);
    if (!path) return nullptr;
    // Checks only the window limit, not the measurement-document rule that `refuseNewWindow` adds;
    // the recent list stores paths in Windows-1251 and they are converted before opening.
    if (childCount() >= document::kMaxChildWindows) {
        m_dialogs.message(36, {});
        return nullptr;
    }
    return openPath(common::cp1251ToUtf8(*path), document::kOpenRecent);
}

DocumentWindow* ShellModel::duplicate() {
    // The copy starts from the active document, or from the main window's prepared record.
    if (DocumentWindow* w = activeDocument(); w != nullptr && w->bound)
        protocol::writePreparedProtocol(m_state.programDir, m_session.documentRecord);
    else
        protocol::writePreparedProtocol(m_state.programDir, m_mainRecord);
    // Counts only the document windows, without the processing window that `childCount` adds.
    if (m_session.windows().size() >= static_cast<std::size_t>(document::kMaxChildWindows)) {
        m_dialogs.message(36, {});
        return nullptr;
    }
    return createWindow(document::kOpenDuplicate);
}

bool ShellModel::activate(int documentId) {
    DocumentWindow* w = m_session.find(documentId);
    if (w == nullptr) return false;
    m_activeId = documentId;
    return m_session.activate(*w);
}

bool ShellModel::closeDocument(int documentId) {
    DocumentWindow* w = m_session.find(documentId);
    // An unknown id counts as closable, because there is nothing left to keep open.
    if (w == nullptr) return true;
    const bool closed = m_session.closeRequest(*w);
    // The active id is cleared only when the window really closed and was the active one.
    if (closed && m_activeId == documentId) m_activeId = 0;
    return closed;
}

void ShellModel::documentClosed(int documentId) {
    // Can be called for a window that is already removed; both steps then do nothing.
    if (m_session.find(documentId) != nullptr) m_session.remove(documentId);
    if (m_activeId == documentId) m_activeId = 0;
}

void ShellModel::toggleMeasurementMode() {
    // During a run the button is held down, so measurement mode cannot be left until the run ends.
    if (m_runUnderWay) {
        m_state.measurementButtonDown = true;
        return;
    }
    DocumentWindow* w = activeDocument();
    if (w == nullptr || !w->bound) {
        // With no bound active document, the button simply shows the current state again.
        m_state.measurementButtonDown = m_state.measurementOn;
        return;
    }
    if (!m_state.measurementOn) {
        // Only one document can be in measurement mode: turning it on for another document is
        // refused with message 33, which names that document's file.
        if (!m_state.measurementDocumentPath.empty() && m_state.measurementDocumentPath != w->documentPath) {
            m_dialogs.message(33, document::fileNameOf(w->documentPath));
            m_state.measurementButtonDown = false;
            return;
        }
        // With no link hook, measurement mode is still entered, and the operations line says there
        // is no analyser link.
        if (hooks.measurementLink && !hooks.measurementLink(*w, true)) {
            m_state.measurementButtonDown = false;
            return;
        }
        m_state.measurementOn = true;
        m_state.measurementDocumentPath = w->documentPath;
        setMode(3);
        m_state.measurementEnabled = true;
        m_state.measurementRunItemsEnabled = true;
        if (!hooks.measurementLink)
            m_operationText =
                common::trText("ShellModel", "Операции : режим измерения (без связи с анализатором)");
    } else {
        // The result of leaving the link is ignored, so leaving measurement mode always succeeds
        // here.
        if (hooks.measurementLink) hooks.measurementLink(*w, false);
        m_state.measurementOn = false;
        m_state.measurementDocumentPath.clear();
        m_state.measurementRunItemsEnabled = false;
        setMode(2);
    }
}

void ShellModel::settingsCommand(const std::string& portBoxBefore, const std::function<std::string()>& portBoxAfter) {
    // Example: the box shows "com 1" before and "com 2" after, so before is 1 and after is 2, and
    // the port is closed and counted; if the box showed no port before, nothing is closed.
    const int before = portFromBox(portBoxBefore);
    DocumentWindow* w = activeDocument();
    if (w == nullptr) return;
    try {
        // The returned `work` value is never read; the settings take effect through the files that
        // `rereadSettings` reads afterwards.
        plugins::withPlugin(m_state.programDir, "Tunvik", [&](plugins::PluginLibrary& lib) {
            auto* fn = lib.exportOf<TunvikkaFn>("Tunvikka");
            const auto dir = shortString(m_state.programDir.string());
            std::uint16_t work = 0;
            fn(dir.data(), reinterpret_cast<unsigned char*>(&work));
            return 0;
        });
    } catch (const plugins::PluginError& e) {
        m_dialogs.errorBox(e.boxText());
        return;
    }
    rereadSettings();
    if (m_session.hooks.redraw) m_session.hooks.redraw(*w);
    // With no callback, `after` equals `before` and the port stays open.
    const int after = portBoxAfter ? portFromBox(portBoxAfter()) : before;
    if (before != 0 && after != before) {
        ++m_portClosings;
        if (hooks.closePort) hooks.closePort();
    }
}

void ShellModel::reportCommand(const std::string& protocolPath, int element) {
    DocumentWindow* w = activeDocument();
    if (protocolPath.empty() && (w == nullptr || !w->bound)) return;
    report::ReportRequest request;
    // An explicit protocol path wins over the active document; either way the path is sent in
    // Windows-1251.
    request.protocolPath = common::utf8ToCp1251(protocolPath.empty() ? w->documentPath : protocolPath);
    request.flags = m_elementSelection;
    request.element = element;
    if (hooks.archiveAnchor) request.archiveAnchor = hooks.archiveAnchor(request.protocolFile());
    std::string error;
    // If the request file cannot be written, the plug-in is not called, so it never reads a stale
    // request.
    if (!report::writeReportRequest(m_state.programDir, request, &error)) {
        m_dialogs.showMessage(common::fillText(common::trText("ShellModel", "Файл NDoc.txt не записан: %1"), {error}));
        return;
    }
    try {
        plugins::withPlugin(m_state.programDir, "Repvant", [&](plugins::PluginLibrary& lib) {
            auto* otchet = lib.exportOf<OtchetFn>("Otchet");
            lib.findSymbol("InitPlugin");
            lib.findSymbol("DonePlugin");
            otchet();
            return 0;
        });
    } catch (const plugins::PluginError& e) {
        m_dialogs.errorBox(e.boxText());
    }
}

void ShellModel::editorCommand() {
    DocumentWindow* w = activeDocument();
    // Uses the active bound document's method; otherwise the main record's method, for example
    // when only the processing window is open.
    const std::string number =
        w != nullptr && w->bound ? m_session.documentRecord.methodNumber.utf8() : m_mainRecord.methodNumber.utf8();
    try {
        plugins::callMethodEditor(m_state.programDir, number);
    } catch (const plugins::PluginError& e) {
        m_dialogs.errorBox(e.boxText());
    }
}

void ShellModel::helpCommand(int topic) { m_dialogs.showHelp(m_state.programDir, topic); }

void ShellModel::helpButton() {
    // The processing topic is chosen only when the processing window is open and mode 4 is set;
    // otherwise an active document picks measurement or document help by mode.
    if (m_state.processingWindowOpen && m_state.mode == 4) {
        helpCommand(kHelpProcessing);
    } else if (activeDocument() != nullptr) {
        helpCommand(m_state.mode == 3 ? dialogs::kHelpMeasurement : dialogs::kHelpDocument);
    } else {
        helpCommand(dialogs::kHelpGuide);
    }
}

bool ShellModel::closeQuery() {
    m_closeAllowed = true;
    // A run under way is named in the question, with what leaving does to it.
    if (m_state.processingDocumentPath.empty()) {
        const std::string running = common::trText("ShellModel", kRunUnderWayOnExit.data());
        m_closeAllowed =
            m_dialogs.ask(3, m_runUnderWay ? std::string_view(running) : std::string_view{}) == 1;
    }
    // The port closes with the program only: a refused exit leaves the measurement mode as it was,
    // its port open for the next run.
    if (!m_closeAllowed) return false;
    // The run is stopped before the port closes, and each close adds to the count.
    if (m_runUnderWay && hooks.stopRun) hooks.stopRun();
    ++m_portClosings;
    if (hooks.closePort) hooks.closePort();
    return true;
}

void ShellModel::processingEnded() {
    m_state.processingDocumentPath.clear();
    m_state.processingWindowOpen = false;
    // Until a document window becomes active and sets its own mode.
    setMode(m_session.windows().empty() ? 1 : 5);
}

// Returns false while processing is under way, so "Выход" does nothing until the processing window
// is closed.
bool ShellModel::exitCommand() {
    // The closing question is asked once, by closeQuery, on every way out.
    return m_state.processingDocumentPath.empty();
}

Stage ShellModel::stage() const {
    // The order matters: a measurement document in mode 3 gives S2 even when a processing document
    // is also open.
    if (childCount() == 0) return Stage::S0;
    if (!m_state.measurementDocumentPath.empty() && m_state.mode == 3) return Stage::S2;
    if (!m_state.processingDocumentPath.empty()) return Stage::S3;
    return Stage::S1;
}

bool ShellModel::enabled(Cmd cmd) const {
    // Looks up the command under key 0 first, then under keys 1 through 10, and the first match is
    // used; a command found under none is disabled.
    const CommandInfo* info = findCommand(cmd, 0);
    if (info == nullptr) {
        for (int k = 1; k <= 10 && info == nullptr; ++k) info = findCommand(cmd, k);
    }
    if (info == nullptr) return false;
    const Stage s = stage();
    const int mode = m_state.mode;
    switch (info->rule) {
    case Rule::Always:
        return true;
    case Rule::DocumentStage:
        return s != Stage::S0;
    case Rule::ModeGroup:
        // Mode 1 is the mode set at start-up and when no documents remain, and every mode-based
        // rule below disables its command in it.
        return mode != 1;
    case Rule::Settings:
        return mode != 1 && mode != 4;
    case Rule::MeasurementMode:
        return mode != 1 && m_state.measurementEnabled;
    case Rule::ProcessingMode:
        return mode != 1 && mode != 5 && m_state.processingEnabled;
    case Rule::MeasurementRun:
        return s == Stage::S2;
    case Rule::Processing:
        return s == Stage::S3;
    case Rule::ProcessingEnded:
        return s == Stage::S3 && mode != 5;
    case Rule::Smoothing:
        return s == Stage::S2 || s == Stage::S3;
    case Rule::RunBuffer:
        return mode == 2 || mode == 3 || mode == 5;
    }
    return false;
}

bool ShellModel::checked(Cmd cmd) const {
    switch (cmd) {
    case Cmd::MeasurementMode:
        return m_state.measurementOn;
    case Cmd::ProcessingMode:
        return m_state.processingButtonDown;
    case Cmd::Repers:
        return m_repersShown;
    case Cmd::MoveRepers:
        return m_moveRangesWithReper;
    case Cmd::AnimatedZoom:
        return m_animatedZoom;
    case Cmd::ToggleAllKinds:
        // Ticked while the active document shows all of its curves.
        for (const auto& w : m_session.windows())
            if (w->id == m_activeId && w->bound)
                return m_session.documentRecord.curveCount > 0 && m_session.allKindsShown(*w);
        return false;
    default:
        return false;
    }
}

bool ShellModel::toolButtonEnabled(std::string_view button) const {
    const int mode = m_state.mode;
    // These checks repeat the MeasurementMode, ProcessingMode and ModeGroup rules of `enabled`;
    // any other button name is always enabled.
    if (button == "Измерение") return mode != 1 && m_state.measurementEnabled;
    if (button == "Обработка") return mode != 1 && mode != 5 && m_state.processingEnabled;
    if (button == "Сохранить" || button == "Отчет") return mode != 1;
    return true;
}

} // namespace ketra::shell
