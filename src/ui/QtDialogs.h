#pragma once
// The outside dialogs as windows of the program.
#include "dialogs/Dialogs.h"
#include "language/Language.h"
#include "ui/UiExport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QDateTime;
class QWidget;

namespace ketra::ui {

// "caption|pattern|caption|pattern" -> one Qt name filter per pair, each pattern in both letter
// cases so that "*.DOC" also finds "exm.doc".
KETRA_UI_EXPORT QStringList nameFilters(std::string_view filter);

// The Russian interface for the running application, with Qt's own Russian texts (standard
// buttons, file dialogs). False when those are not installed.
KETRA_UI_EXPORT bool installRussianQtTexts();

// For a plug-in: the interface language of the program that loaded it; in an application of the
// plug-in's own, the language chosen for the user (see language/Language.h). False when its texts
// could not be loaded (the interface is then Russian).
KETRA_UI_EXPORT bool installInterfaceTexts();

// The program's own set-up of its application before the first window: the application title
// "Ketra-4.4" (window titles carry it already, so it is not appended to each of them again) and the
// interface language (`fromCommandLine`, else the one chosen for the user) with Qt's own texts in it.
// False when the texts of that language could not be loaded.
KETRA_UI_EXPORT bool prepareProgramApplication(std::optional<language::Language> fromCommandLine = std::nullopt,
                                               std::string* error = nullptr);

// The measurement date and time as the protocols keep them ("13.12.2026", "08:20:43"): the Russian
// forms whatever the machine's locale, and short enough for their 15-character fields.
KETRA_UI_EXPORT std::string measurementDateText(const QDateTime& when);
KETRA_UI_EXPORT std::string measurementTimeText(const QDateTime& when);

class KETRA_UI_EXPORT QtDialogs : public dialogs::Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    // Where notices go instead of a box (the main window's status line); none: a box.
    void setNoticeLine(std::function<void(const QString&)> line) { m_noticeLine = std::move(line); }
    void notice(int number, std::string_view detail = {}) override;

    void showMessage(std::string_view text) override;
    void message(int number, std::string_view text) override;
    int ask(int number, std::string_view text) override;
    void errorBox(std::string_view text) override;
    void startDialog(protocol::ProtocolRecord& record) override;
    std::optional<std::filesystem::path> chooseOpenFile(const dialogs::FileChoice& choice) override;
    std::optional<std::filesystem::path> chooseSaveFile(const dialogs::FileChoice& choice) override;
    void showHelp(const std::filesystem::path& programDir, int topic) override;
    void showMemoryInfo() override;
    void additionsTable(const std::filesystem::path& protocolPath, protocol::ProtocolRecord& record) override;
    void parameterTable(std::string_view fileName, const protocol::ProtocolRecord& record) override;
    void pointTable(std::string_view fileName, const protocol::ProtocolRecord& record) override;
    void comments(protocol::ProtocolRecord& record, std::string_view fileName) override;
    void autoEntry(protocol::ProtocolRecord& record) override;

private:
    // The window a box or dialog is shown over: the one the chemist works in when it is one of the
    // program's (the archive, an import or chart window), else the main window.
    QWidget* owner() const;
    QWidget* m_parent;
    std::function<void(const QString&)> m_noticeLine;
};

// The help page of a topic: <programDir>/Base_Pr/Help/topic<N>.htm (Windows-1251 HTML), or
// nothing when it is missing.
KETRA_UI_EXPORT std::filesystem::path helpPagePath(const std::filesystem::path& programDir, int topic);
KETRA_UI_EXPORT QString helpPageHtml(const std::filesystem::path& programDir, int topic);

// What the memory information shows (from /proc).
KETRA_UI_EXPORT QString memoryReport();

} // namespace ketra::ui
