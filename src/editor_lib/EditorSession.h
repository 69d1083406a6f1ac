#pragma once
// What the method text editor does with its files, without its window: the method text of the
// number it was called with, New, Open, Save, Save As, the question about unsaved changes, the
// closing check and dropped files. The window renders the document and forwards commands here;
// questions, file choice and errors go through the outside dialogs.
#include "dialogs/Dialogs.h"

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <string>
#include <vector>

class QTextDocument;

namespace ketra::editor {

inline constexpr const char* kNoName = "NoName";
inline constexpr int kSaveQuestion = 1;
inline constexpr int kEditorHelpTopic = 7;

// The file dialogs' filters (their captions are translated where a dialog is asked for).
inline constexpr const char* kOpenFilter =
    QT_TRANSLATE_NOOP("EditorSession", "Текстовые Файлы (*.TXT)|*.TXT|Файлы данных  (*.DAT)|*.DAT|"
                                       "Файлы ВА (*.IZM)|*.IZM|Файлы справочника (*.HLP)|*.HLP|"
                                       "Все файлы (*.*)|*.*");
inline constexpr const char* kSaveFilter =
    QT_TRANSLATE_NOOP("EditorSession", "Текстовые файлы (*.TXT)|*.TXT|Все файлы (*.*)|*.*");

class EditorSession {
public:
    // How the question about unsaved changes ended.
    enum class Outcome { Proceed, Cancelled, Failed };

    EditorSession(QTextDocument& doc, dialogs::Dialogs& dialogs);

    // The call's arguments (UTF-8): fixes the method text path and clears `leaveWithoutSaving`.
    void start(const std::string& methodNumber, const std::filesystem::path& programDirectory);
    // When the window is shown: the method text, or an empty text under "NoName". Unchanged after.
    void loadMethodText();

    const std::filesystem::path& programDirectory() const { return m_programDirectory; }
    const std::filesystem::path& methodTextPath() const { return m_methodTextPath; }
    const QString& methodNumber() const { return m_methodNumber; }
    // The full path of the file shown, or "NoName".
    const QString& documentName() const { return m_documentName; }
    bool unnamed() const { return m_documentName == QLatin1String(kNoName); }
    // "Редактор ..." followed by the document's file name.
    QString caption() const;
    // The title strip: 55 blanks, then the method text path.
    QString titleStrip() const;

    void newDocument();
    // Open: asks about unsaved changes, then lets the user choose a file.
    bool open();
    // Loads one file in place of the text; on failure the error is shown and nothing changes.
    bool openFile(const std::filesystem::path& file);
    bool save();
    bool saveAs();
    Outcome askToSaveChanges();
    // Only the first file is taken.
    bool dropFiles(const std::vector<std::filesystem::path>& files);

    // "Выход": the window closes without any question.
    void leaveWithoutSaving() { m_leaveWithoutSaving = true; }
    bool leavingWithoutSaving() const { return m_leaveWithoutSaving; }
    // Whether the window may close now.
    bool closeQuery();

    void showHelp();
    void showAbout();

private:
    bool writeTo(const std::filesystem::path& file);
    // Save inside the question about changes: whether it wrote, was cancelled, or failed.
    Outcome saveForQuestion();
    dialogs::FileChoice fileChoice(bool forSaving) const;

    QTextDocument& m_doc;
    dialogs::Dialogs& m_dialogs;
    std::filesystem::path m_programDirectory;
    std::filesystem::path m_methodTextPath;
    QString m_methodNumber;
    QString m_documentName = QLatin1String(kNoName);
    bool m_leaveWithoutSaving = false;
};

// Alignment from the three alignment buttons: left unless one of them is pressed.
Qt::Alignment alignmentFromButtons(bool left, bool centre, bool right);

} // namespace ketra::editor
