#pragma once
// The "Правка" commands on the protocol of a document window, without the window: the curve
// clipboard, the all-curves files, the undo copy, deleting curves and the run buffer. The main window
// and the pop-up menu only forward to it; the window redraws through the session's hooks.
//
// Nothing measured is lost by a slip of the hand: every command that replaces or drops curves first
// keeps the protocol's curves as the undo copy, and writes the protocol file only after that copy
// was written (or the user chose to go on without it).
#include "protocol/ArchiveEvents.h"
#include "document/DocumentSession.h"
#include "dialogs/Dialogs.h"

#include <functional>
#include <string>

namespace ketra::document {

// Question asked when the undo copy could not be written: answer 1 goes on without it.
inline constexpr int kQuestionNoUndo = 60;

// The kind names of question 30 ("Фон", "Проба", "Добавка №1" ...), UTF-8, in the interface's
// language; empty outside 1..6.
std::string kindName(int kind);

// What the run buffer commands need of the window's measurement; absent outside measurement mode.
class RunBuffer {
public:
    virtual ~RunBuffer() = default;
    // The kind the runs and the averaging work on (0: none).
    virtual void setCurrentKind(int kind) = 0;
    virtual int currentKind() const = 0;
    virtual int runNumber() const = 0;
    // Runs 1..count of the current kind become the runs, all included, and are drawn.
    virtual void loadRuns(int count) = 0;
    virtual void loadOneMoreRun() = 0;
    virtual void removeLastRun() = 0;
    virtual void removeAllRuns() = 0;
};

class CurveEditing {
public:
    struct Hooks {
        // Switches the chart's cross-hair off.
        std::function<void()> crossOff;
        // The buffer loader: runs of a kind chosen by the user become runs 1..n of that kind on
        // disk; returns n, or -1 when the loader was closed without loading; may
        // change `kind`.
        std::function<int(int& kind)> loadBuffer;
    };

    CurveEditing(DocumentSession& session, MainState& main, dialogs::Dialogs& dialogs);

    // The window's measurement while it is in measurement mode.
    void setRunBuffer(RunBuffer* buffer) { m_buffer = buffer; }
    RunBuffer* runBuffer() const { return m_buffer; }
    Hooks hooks;

    void copyKind(DocumentWindow& window, int kind);
    void cut(DocumentWindow& window);
    void pasteKind(DocumentWindow& window, int kind);
    void restore(DocumentWindow& window);
    void copyAll(DocumentWindow& window);
    void pasteAll(DocumentWindow& window);
    void deleteLast(DocumentWindow& window);
    void deleteAll(DocumentWindow& window);
    void writeToFile(DocumentWindow& window);
    void readFromFile(DocumentWindow& window);

    // "Буфер" items. Without a measurement they say that runs belong to measurement mode.
    void loadAllRuns(DocumentWindow& window);
    void loadOneMoreRun(DocumentWindow& window);
    void removeLastRun(DocumentWindow& window);
    void removeAllRuns(DocumentWindow& window);

    // After the commands that change which kinds are stored: the measurement follows shownCount.
    void followShownKind(const DocumentWindow& window);

private:
    // Keeps the undo copy; false when it failed and the user chose not to go on.
    bool keepUndo();
    void deleteFrom(DocumentWindow& window);
    // False when the protocol could not be written.
    bool afterPaste(DocumentWindow& window);
    // Tells the results archive of a change of the window's curves that was written.
    void tellArchive(const DocumentWindow& window, protocol::ArchiveEventKind kind, int curveKind,
                     const std::string& detail);
    // The window shows `shown` kinds after its stored curves changed: the show/hide commands, the
    // curve counter, the measurement's kind and the picture follow.
    void showKinds(DocumentWindow& window, int shown);
    bool needsBuffer();

    DocumentSession& m_session;
    MainState& m_main;
    dialogs::Dialogs& m_dialogs;
    RunBuffer* m_buffer = nullptr;
};

} // namespace ketra::document
