#pragma once
// What the report window does, without the window: the tabs it keeps, the requisites panel, the
// settings reset, the picture export, the spreadsheet export and the printing steps. The window
// renders this and forwards its buttons; tests drive it directly.
#include "dialogs/Dialogs.h"
#include "report_lib/pages/ReportDocument.h"

#include <QCoreApplication>
#include <QImage>

#include <filesystem>
#include <functional>
#include <string>

namespace ketra::report {

// Russian sources, shown in the interface's language (shownText).
inline constexpr std::string_view kNoCurvesText =
    QT_TRANSLATE_NOOP("ReportVisit", "Недостаточное количество В/А для Отчета");
inline constexpr std::string_view kNoPrinterText = QT_TRANSLATE_NOOP(
    "ReportVisit", "Программа не нашла ни одного установленного на вашем компьютере принтера!");

// One of the texts above in the interface's language, UTF-8.
std::string shownText(std::string_view source);

// The start of a visit (Otchet): the program directory is the current directory, the request comes
// from NDoc.txt (or its defaults) and the protocol is read fresh. False when no window is to open
// (the messages have been shown).
bool openVisit(ReportDocument& doc, dialogs::Dialogs& dialogs);

class ReportVisit {
public:
    // Opens `path` with the system's default application; false when none took it.
    using Opener = std::function<bool(const std::filesystem::path& path)>;
    // Calls the spreadsheet builder (svTab) of the plug-in folder; throws plugins::PluginError.
    using SpreadsheetCall = std::function<void(int mode, const std::filesystem::path& programDir)>;

    ReportVisit(ReportDocument& doc, dialogs::Dialogs& dialogs);

    ReportDocument& document() { return m_doc; }
    int tabCount() const { return m_tabs; }
    int currentTab() const { return m_current; } // 1..tabCount
    void selectTab(int tab);

    // Each activation and resize: the third tab goes for good when at most one element is
    // selected, and the look settings return to their defaults.
    void activate();

    // The page of the current tab, drawn afresh (`scale` pixels per page unit).
    QImage currentPage(double scale = 1.0);

    // Requisites panel.
    bool panelShown() const { return m_panelShown; }
    void showPanel(bool shown);
    // What the panel's fields hold; filled from the stored requisites when the panel is shown.
    Requisites& panelFields() { return m_panel; }
    void enterRequisites();  // "Ввод": store, hide the panel
    void deleteRequisites(); // "Удалить": every field a single blank
    void undoRequisites();   // "Отмена": the stored requisites back into the fields

    // "Редактор": the page picture as <protocol name up to its first dot>.<format> in
    // \Base_Pr\Base\Bmp; then the opener. Returns the file, empty when saving failed.
    std::filesystem::path exportPicture(const char* format = "png");

    // "В Excel": both exchange files for the window's mode, then svTab, then the workbook is
    // opened and its path told.
    void exportSpreadsheet();

    void setOpener(Opener opener) { m_opener = std::move(opener); }
    void setSpreadsheetCall(SpreadsheetCall call) { m_spreadsheet = std::move(call); }

    // "Печать Протокола измерений (отчет №N)" for the current tab.
    std::string printStatusText() const;

private:
    ReportDocument& m_doc;
    dialogs::Dialogs& m_dialogs;
    int m_tabs = 3;
    int m_current = 1;
    bool m_panelShown = false;
    Requisites m_panel;
    Opener m_opener;
    SpreadsheetCall m_spreadsheet;
};

// The builder in the plug-in folder: Base_Pr/DLLKTR/Tavrin.so, export svTab.
void callTavrin(int mode, const std::filesystem::path& programDir);

} // namespace ketra::report
