#pragma once
// The document windows without their widgets: one shared document record, the file each window is
// bound to, and the rules for creating, activating, saving and closing them. The main window keeps
// MainState; the document windows read and change it, and the windows render it afterwards.
#include "document/RecentList.h"
#include "dialogs/Dialogs.h"
#include "protocol/ProtocolRecord.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ketra::document {

inline constexpr int kMaxChildWindows = 10;

// Ways a window is created (openMode).
enum : int { kOpenNew = 1, kOpenCurrentPath = 2, kOpenRecent = 3, kOpenDuplicate = 4 };

// What the main window keeps and shows. Paths are UTF-8 file-system paths.
struct MainState {
    std::filesystem::path programDir;
    std::string currentPath;
    std::string measurementDocumentPath;
    std::string processingDocumentPath;
    int openMode = 0;

    int mode = 1; // window mode 1..5
    bool measurementOn = false;            // "&Режим измерения" ticked
    bool measurementButtonDown = false;    // "Измерение" pressed
    bool processingButtonDown = false;     // "Обработка" pressed
    bool measurementEnabled = true;        // "Измерение" and "&Режим измерения"
    bool measurementRunItemsEnabled = false; // "Измерение В/А", "Стоп", "Принудительная очистка", "Усреднение В/А"
    bool processingEnabled = true;         // "Обработка" and "Режим обработки"
    bool removeShownEnabled = false;       // "Удалить В/А с экрана"
    bool addShownEnabled = false;          // "Показать В/А на экране"
    bool processingWindowOpen = false;
    std::string toolTitle;                 // "Документ: ..." line
    int curveCounter = 0;
};

// Decision of the activation table: which mode the main window takes and what happens to the
// measurement and processing controls.
struct ActivationDecision {
    enum class Measurement { Reset, Enable, Disable, Keep };
    enum class Processing { Enable, Disable, Keep };
    int mode = 2;
    Measurement measurement = Measurement::Keep;
    Processing processing = Processing::Keep;
    friend bool operator==(const ActivationDecision&, const ActivationDecision&) = default;
};
ActivationDecision activationDecision(const std::string& documentPath, const std::string& measurementPath,
                                      const std::string& processingPath);

struct DocumentWindow {
    int id = 0;
    bool bound = false; // false when creation could not read the file: the window shows no protocol
    std::string documentPath;
    std::string caption;
    std::string captionSuffix;
    int shownCount = 0;
    bool activatedOnce = false;
    std::string elementName; // current element "symbol-label", blanks removed
};

// Caption suffix " - Протокол измерения (Методика №N Zn Cd ...)" of a record (UTF-8).
std::string captionSuffixOf(const protocol::ProtocolRecord& record);
// The file name of a path (UTF-8), without its folder.
std::string fileNameOf(const std::string& path);
bool isNoName(const std::string& path);
std::string withoutBlanks(std::string text);
// Empties the element results processing stored (symbols, concentrations, signals, windows).
void clearResults(protocol::ProtocolRecord& record);

class DocumentSession {
public:
    // Hooks the main window fills in: the view of each window is told what to show.
    struct Hooks {
        std::function<void(DocumentWindow&)> redraw;             // draw the document record again
        std::function<void(DocumentWindow&)> stopMeasurement;   // stop a running measurement timer
        std::function<void()> recentChanged;                     // the recent list was written
    };

    DocumentSession(MainState& main, dialogs::Dialogs& dialogs, RecentList& recent);

    protocol::ProtocolRecord documentRecord;
    int noNameCounter = 0;
    bool closeArmed = false;
    bool keepShown = false;
    int saveAnswer = 0;
    Hooks hooks;

    // Creates a window from main.openMode and main.currentPath. A window is always made; when its
    // file cannot be read it stays unbound (shows nothing, rereads nothing).
    DocumentWindow& create();
    // The window became active. False when its file could not be read.
    bool activate(DocumentWindow& window);
    void refreshFromFile(DocumentWindow& window);
    // After a command changed the document record: write it, activate again.
    bool saveAfterChange(DocumentWindow& window); // false when the protocol was not written
    // Writes the document record to the bound file. Failures are reported through the dialogs.
    bool writeDocument(const DocumentWindow& window);

    void save(DocumentWindow& window);
    // True when the document record was written somewhere.
    bool saveAs(DocumentWindow& window);
    // Tells the results archive that the protocol `from` was written as `to`.
    static void tellSavedAs(const std::string& from, const std::string& to);
    // The close question: true when the window may close (it is then removed).
    bool closeRequest(DocumentWindow& window);
    // " &Закрыть": same rules as closing from the window's frame; true when it closed.
    bool closeCommand(DocumentWindow& window);

    // "Удалить В/А с экрана", "Показать В/А на экране", "Убрать\Показать все В/А".
    void hideLastKind(DocumentWindow& window);
    void showNextKind(DocumentWindow& window);
    void toggleAllKinds(DocumentWindow& window);
    bool allKindsShown(const DocumentWindow& window) const;

    const std::vector<std::unique_ptr<DocumentWindow>>& windows() const { return m_windows; }
    DocumentWindow* find(int id);
    // Where the windows of the session report what went wrong.
    dialogs::Dialogs& dialogs() { return m_dialogs; }
    void remove(int id);
    void addRecent(const std::string& path);
    // A NoName file this session made for a new or duplicated protocol, declined at closing: the file,
    // its entry in the recent list and any mark beside it go.
    void discardNoName(const std::string& path);
    // "Удалить В/А с экрана" and "Показать В/А на экране" follow shownCount and curveCount.
    void updateShownButtons(const DocumentWindow& window);

private:
    void rebind(DocumentWindow& window, const std::string& path);
    void startMode();
    // The out-of-date mark of `from`'s results goes with a copy written to `to`.
    void carryMark(const std::string& from, const std::string& to);

    MainState& m_main;
    dialogs::Dialogs& m_dialogs;
    RecentList& m_recent;
    std::vector<std::unique_ptr<DocumentWindow>> m_windows;
    int m_nextId = 1;
    std::vector<std::string> m_madeNoNames; // NoName files created by this session
};

// The protocol the user worked in last: each document window that becomes active notes its file
// in \Base_Pr\Base\WorkDoc.txt (one line, the UTF-8 path), and "Продолжить с текущим протоколом"
// opens it at the next start. None when no note was written or it cannot be read.
std::filesystem::path workingProtocolNotePath(const std::filesystem::path& programDir);
bool writeWorkingProtocolNote(const std::filesystem::path& programDir, const std::string& path, std::string* error);
std::optional<std::string> readWorkingProtocolNote(const std::filesystem::path& programDir);

// Applies the window mode table (1..5) to the main state's flags that the mode decides.
void applyMode(MainState& main, int mode);

} // namespace ketra::document
