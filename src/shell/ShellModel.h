#pragma once
// The main window without its widgets: start-up, the start step, the modes, the commands that do
// not need a window of their own, the enabling rules and closing. The main window renders `state()`
// and the document windows after each call.
#include "common/Translate.h"
#include "dialogs/Dialogs.h"
#include "document/CurveEditing.h"
#include "document/DocumentSession.h"
#include "document/RecentList.h"
#include "protocol/ProtocolRecord.h"
#include "settings_lib/SettingsFiles.h"
#include "shell/Commands.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <string>
#include <utility>

namespace ketra::shell {

// Help topics of the processing window, of method development and of the results archive.
inline constexpr int kHelpProcessing = 25;
inline constexpr int kHelpMethodDevelopment = 4;
inline constexpr int kHelpArchive = 30;

// Added to the closing question while a run is under way (translated where it is asked).
inline constexpr std::string_view kRunUnderWayOnExit = KETRA_TRANSLATE_NOOP(
    "ShellModel",
    "Идёт измерение В/А. При выходе оно будет остановлено командой \"стоп\", порт анализатора "
    "закрыт, а снимаемая кривая не будет записана в протокол (записанные ранее кривые сохранены).");

// Which documents there are, as the menus see them when they open.
enum class Stage { S0, S1, S2, S3 };

class ShellModel {
public:
    // The steps the windows carry out. Without windows (a hook left empty) the command says it
    // cannot be done here.
    struct Hooks {
        // The method list: fills the record from the chosen method; false when none was chosen.
        std::function<bool(protocol::ProtocolRecord&)> chooseMethod;
        // The parameter entry: false when not confirmed.
        std::function<bool(protocol::ProtocolRecord&)> enterParameters;
        // Closes the instrument connection's port.
        std::function<void()> closePort;
        // Stops the run under way with the analyser's stop command (before the port closes).
        std::function<void()> stopRun;
        // Enters or leaves the measurement link of a document (false: refused, nothing changed).
        std::function<bool(document::DocumentWindow&, bool on)> measurementLink;
        // Where a protocol file's results stand in the results archive, for report 2 (the text
        // "Архив: запись № … · …"); "" when the archive cannot say. Empty: the reports name none.
        std::function<std::string(const std::filesystem::path& protocolFile)> archiveAnchor;
    };

    ShellModel(std::filesystem::path programDir, dialogs::Dialogs& dialogs);

    // Window creation, steps 2..7.
    void create();
    // The start step (first tick of the start timer). Returns the window created, if any.
    document::DocumentWindow* startStep();

    // File commands. Each returns the window it created, or the open window it activated, if any.
    document::DocumentWindow* newProtocol();
    document::DocumentWindow* openProtocol();
    document::DocumentWindow* openRecent(int n);
    // Opens a file another window names or has just written (the results archive's protocols, an
    // import), as "Открыть" does once the file is chosen.
    document::DocumentWindow* openFile(const std::filesystem::path& path);
    document::DocumentWindow* duplicate();
    // The window bound to `path` (the same file however it is spelled), if one is open.
    document::DocumentWindow* findOpen(const std::string& path);

    // The active child: a document window (its id) or none; the processing window counts as a child.
    void setActive(int documentId) { m_activeId = documentId; }
    int activeId() const { return m_activeId; }
    document::DocumentWindow* activeDocument() { return m_session.find(m_activeId); }
    // Activation of a document window by the view.
    bool activate(int documentId);
    // The window closing from its frame; true when it may close (it is then gone from the session).
    bool closeDocument(int documentId);
    void documentClosed(int documentId);

    // "&Режим измерения" / "Измерение".
    void toggleMeasurementMode();
    // A run of the document in measurement mode is under way (the window tells after each command).
    bool runUnderWay() const { return m_runUnderWay; }
    void setRunUnderWay(bool on) { m_runUnderWay = on; }

    // Settings ("Настройка"): `portBoxText` is what the port box shows before and `portBoxAfter`
    // gives it afterwards. The plug-in call is made through `callSettings` so tests can stand in.
    void settingsCommand(const std::string& portBoxBefore, const std::function<std::string()>& portBoxAfter);
    // Report of the active document, or of `protocolPath` when given (the protocol in processing),
    // through the report plug-in, with the element selection of the last processing-kind choice.
    // `element`: the element selected in the processing window, which reports 1 and 2 describe (0:
    // the protocol's current element).
    void reportCommand(const std::string& protocolPath = {}, int element = 0);
    // Method text editor plug-in.
    void editorCommand();
    void helpCommand(int topic);
    // "Справка" tool button.
    void helpButton();

    // Closing the main window: true when it may close; the port is closed then (a run under way
    // stopped first). A refused close changes nothing.
    bool closeQuery();
    // The processing window closed: processing has ended (mode 5, or 1 without documents).
    void processingEnded();
    // "&Выход": true when the window is to be closed; closeQuery then asks the closing question.
    bool exitCommand();

    // Enabling.
    Stage stage() const;
    bool enabled(Cmd cmd) const;
    bool checked(Cmd cmd) const;
    bool chartButtonsEnabled() const { return m_state.mode == 2 || m_state.mode == 3 || m_state.mode == 5; }
    // "Измерение", "Обработка", "Сохранить", "Отчет" tool buttons.
    bool toolButtonEnabled(std::string_view button) const;

    void setMode(int mode) { document::applyMode(m_state, mode); }

    // Recent menu captions, items 1..10 (UTF-8).
    std::string recentCaption(int n) const { return m_recent.menuCaption(n); }
    void reloadRecent() { m_recent.load(); }

    document::MainState& state() { return m_state; }
    const document::MainState& state() const { return m_state; }
    document::DocumentSession& session() { return m_session; }
    document::CurveEditing& editing() { return m_editing; }
    protocol::ProtocolRecord& mainRecord() { return m_mainRecord; }
    settings::DisplaySettings& displaySettings() { return m_display; }
    settings::GraphDesign& graphDesign() { return m_design; }
    const std::filesystem::path& programDir() const { return m_state.programDir; }
    dialogs::Dialogs& dialogs() { return m_dialogs; }
    void rereadSettings();

    // Elements chosen when processing last started (1 = selected); the report request carries them.
    const std::array<std::uint8_t, 5>& elementSelection() const { return m_elementSelection; }
    // The processing window has opened on `path` with the elements `selected`.
    void processingStarted(const std::string& path, const std::array<bool, 5>& selected);
    // The "Обработка" button stays down (the processing window is active or was not left).
    void holdProcessingButton(bool down) { m_state.processingButtonDown = down; }
    // The number of curves the curve counter shows.
    void setCurveCount(int n) { m_state.curveCounter = n; }
    // The chart toggles every document window follows; each toggle returns the new setting.
    bool repersShown() const { return m_repersShown; } // reperDisplay 2
    bool toggleRepers() { return m_repersShown = !m_repersShown; }
    void hideRepers() { m_repersShown = false; }
    bool moveRangesWithReper() const { return m_moveRangesWithReper; }
    bool toggleMoveRangesWithReper() { return m_moveRangesWithReper = !m_moveRangesWithReper; }
    bool animatedZoom() const { return m_animatedZoom; }
    bool toggleAnimatedZoom() { return m_animatedZoom = !m_animatedZoom; }
    // How often the model has closed the instrument port.
    int portClosings() const { return m_portClosings; }
    // The text for the operations line left by the last command, handed over once (empty: none).
    std::string takeOperationText() { return std::exchange(m_operationText, {}); }
    Hooks hooks;

private:
    document::DocumentWindow* createWindow(int openMode);
    // A window on a new protocol made with the method of the main record.
    document::DocumentWindow* createNewProtocolWindow();
    // Opens an existing file: activates the window already on it, or creates one; none when the
    // file cannot be read.
    document::DocumentWindow* openPath(const std::string& path, int openMode);
    bool refuseNewWindow();
    int childCount() const;
    void unavailable(std::string_view what);

    dialogs::Dialogs& m_dialogs;
    document::MainState m_state;
    document::RecentList m_recent;
    document::DocumentSession m_session;
    document::CurveEditing m_editing;
    protocol::ProtocolRecord m_mainRecord;
    settings::DisplaySettings m_display = settings::defaultDisplaySettings();
    settings::GraphDesign m_design = settings::defaultGraphDesign();
    bool m_closeAllowed = true;
    bool m_started = false;
    int m_activeId = 0;
    bool m_runUnderWay = false;
    std::array<std::uint8_t, 5> m_elementSelection{1, 0, 0, 0, 0};
    bool m_repersShown = false;
    bool m_moveRangesWithReper = false;
    bool m_animatedZoom = false;
    int m_portClosings = 0;
    std::string m_operationText;
};

// The port number shown in the port box ("com 2" -> 2), 0 when it shows none.
int portFromBox(const std::string& text);

} // namespace ketra::shell
