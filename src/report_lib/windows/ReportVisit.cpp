/*
 * Carries out the report window's actions without any widget. openVisit decides from a fresh read
 * whether a window opens at all. ReportVisit then keeps the tab count, the current tab, a working
 * copy of the requisites edited in the panel, and the picture and spreadsheet exports. The
 * document and the dialogs are held by reference and must outlive the visit. The opener and the
 * spreadsheet call are replaceable functions: until they are set, the opener refuses every path
 * and the spreadsheet call goes to callTavrin.
 */
#include "report_lib/windows/ReportVisit.h"

#include "common/BasePath.h"
#include "common/CodePage.h"
#include "plugins/PluginLoader.h"
#include "report_lib/ExchangeFiles.h"
#include "report_lib/pages/ReportExport.h"
#include "report_lib/pages/Spreadsheet.h"

namespace ketra::report {

std::string shownText(std::string_view source) {
    // Translates under the ReportVisit context, so the source must be a text marked with
    // QT_TRANSLATE_NOOP in that same context; with no translation, Qt hands the source back as it
    // is.
    return QCoreApplication::translate("ReportVisit", std::string(source).c_str()).toStdString();
}

bool openVisit(ReportDocument& doc, dialogs::Dialogs& dialogs) {
    const ReadOutcome outcome = doc.readFresh();
    // A Stopped read only shows its message and then goes on to the curve check below, which
    // decides whether the window opens.
    if (outcome == ReadOutcome::Stopped)
        dialogs.showMessage(QCoreApplication::translate("ReportVisit", "невозможно прочитать %1")
                                .arg(QString::fromStdString(common::cp1251ToUtf8(doc.request().protocolPath)))
                                .toStdString());
    // A truncated or wrongly coded file is not reported on: its pages would show what is not there.
    if (outcome == ReadOutcome::Incomplete) {
        dialogs.showMessage(QCoreApplication::translate("ReportVisit", "Отчёт не построен. %1")
                                .arg(QString::fromStdString(doc.readProblem()))
                                .toStdString());
        return false;
    }
    // A record without curves has nothing to draw on any tab, so no window opens.
    if (doc.record().curveCount == 0) {
        dialogs.showMessage(shownText(kNoCurvesText));
        return false;
    }
    return true;
}

ReportVisit::ReportVisit(ReportDocument& doc, dialogs::Dialogs& dialogs)
    : m_doc(doc), m_dialogs(dialogs), m_opener([](const std::filesystem::path&) { return false; }),
      m_spreadsheet(callTavrin) {}

void ReportVisit::selectTab(int tab) {
    // Out-of-range requests are ignored, so m_current stays within 1..m_tabs; e.g. with two tabs
    // left, selectTab(3) keeps the current tab.
    if (tab >= 1 && tab <= m_tabs) m_current = tab;
}

void ReportVisit::activate() {
    // The third tab is dropped once and never comes back: after m_tabs becomes 2 this test fails,
    // and nothing here sets it to 3 again. A current tab of 3 falls back to 1. The settings reset
    // below still runs on every call.
    if (m_doc.flagSum() <= 1 && m_tabs == 3) {
        m_tabs = 2;
        if (m_current > 2) m_current = 1;
    }
    restoreDefaults(m_doc.settings());
}

QImage ReportVisit::currentPage(double scale) {
    return renderPage(m_doc, PageSpec(m_current), scale);
}

void ReportVisit::showPanel(bool shown) {
    // The copy is taken only on the hidden-to-shown change, so showing an already shown panel
    // keeps the edits in its fields.
    if (shown && !m_panelShown) m_panel = m_doc.requisites();
    m_panelShown = shown;
}

void ReportVisit::enterRequisites() {
    // Each field is cut by cutRequisite before it becomes the document's requisites. A failure to
    // keep them for later reports only shows a message; the document keeps the new values.
    for (auto& f : m_panel.fields)
        f = cutRequisite(f);
    m_doc.requisites() = m_panel;
    m_panelShown = false;
    // Kept for the next reports: the sample and the analyst seldom change between them.
    std::string error;
    if (!keepRequisites(m_doc.programDir(), m_doc.requisites(), &error))
        m_dialogs.showMessage(
            QCoreApplication::translate("ReportVisit", "Реквизиты не сохранены для следующих отчетов: %1")
                .arg(QString::fromStdString(error))
                .toStdString());
}

void ReportVisit::deleteRequisites() {
    // assign(1, ' '), not = " ": GCC 12 reports a false overlap (-Wrestrict) for the literal here.
    for (auto& f : m_panel.fields)
        f.assign(1, ' ');
}

void ReportVisit::undoRequisites() {
    m_panel = m_doc.requisites();
}

std::filesystem::path ReportVisit::exportPicture(const char* format) {
    std::string name = protocolFileName(m_doc.record());
    // Cut at the first dot, e.g. "P12.prt" gives "P12", then "P12.png"; a name without a dot is
    // kept whole, since find returns npos.
    name = name.substr(0, name.find('.'));
    const auto folder = common::resolveUnder(m_doc.programDir(), "\\Base_Pr\\Base\\Bmp");
    const auto file = folder / (name + "." + format);
    std::error_code ec;
    // The folder error is not checked here; only writeImage's result decides whether the export
    // succeeded.
    std::filesystem::create_directories(folder, ec);
    const QImage page = currentPage();
    std::string error;
    if (!writeImage(page, file, format, &error)) {
        m_dialogs.errorBox(error);
        return {};
    }
    // The opener's result is not checked: the file is returned even when no program took it.
    m_opener(file);
    return file;
}

void ReportVisit::exportSpreadsheet() {
    const int mode = exchangeMode(m_tabs);
    // Mode 0 writes no exchange files and shows no workbook message, but svTab is still called
    // with it below.
    if (mode != 0) {
        // A separate document, read anew from the same program directory and request, supplies the
        // exchange data, so m_doc and its current settings stay as they are.
        ReportDocument fresh(m_doc.programDir(), m_doc.request());
        fresh.readFresh();
        const ResultNotes notes = resultNotes(fresh.recordAsRead());
        for (const auto& error : writeExchangeFiles(
                 m_doc.programDir(), mode, exchangeFiles(fresh.record(), m_doc.request().flags, mode, &notes)))
            m_dialogs.showMessage(error);
    }
    const auto folder = exchangeFolder(m_doc.programDir(), mode);
    const auto book = spreadsheetPath(folder, common::utf8ToCp1251(protocolFileName(m_doc.record())));
    std::error_code ec;
    // The workbook's time before the call tells a new write from an old file; existed is false
    // when the workbook was missing.
    const auto before = std::filesystem::last_write_time(book, ec);
    const bool existed = !ec;
    try {
        m_spreadsheet(mode, m_doc.programDir());
    } catch (const plugins::PluginError& e) {
        m_dialogs.errorBox(e.what());
        return;
    }
    if (mode == 0) return;
    // Only a workbook this call wrote is shown; an earlier one may be stale.
    const auto after = std::filesystem::last_write_time(book, ec);
    // Nothing is shown when the workbook is still missing or its time has not changed; e.g. an old
    // workbook with the same time after svTab was not written by this call.
    if (ec || (existed && after == before)) return;
    m_dialogs.showMessage(QCoreApplication::translate("ReportVisit", "Таблица записана в файл %1")
                              .arg(QString::fromStdString(book.string()))
                              .toStdString());
    m_opener(book);
}

std::string ReportVisit::printStatusText() const {
    return QCoreApplication::translate("ReportVisit", "Печать Протокола измерений (отчет №%1)")
        .arg(m_current)
        .toStdString();
}

void callTavrin(int mode, const std::filesystem::path& programDir) {
    using SvTabFn = void(std::int32_t, const unsigned char*);
    plugins::withPlugin(programDir, "Tavrin", [&](plugins::PluginLibrary& lib) {
        auto* svTab = lib.exportOf<SvTabFn>("svTab");
        // svTab gets a length-prefixed string: one byte with the length, then the directory in
        // code page 1251, cut to 255 bytes so that the length fits in the byte. E.g. a 12-byte
        // directory gives 13 bytes, the first holding 12.
        std::string dir = common::utf8ToCp1251(programDir.string()).substr(0, 255);
        std::string arg(1, static_cast<char>(dir.size()));
        arg += dir;
        svTab(mode, reinterpret_cast<const unsigned char*>(arg.data()));
        return 0;
    });
}

} // namespace ketra::report
