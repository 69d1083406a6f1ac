// The report window's logic (ReportVisit, the settings editor) and the windows themselves, offscreen
// with scripted dialogs; the plug-ins as the program loads them.
#include "report_lib/windows/ReportWindow.h"
#include "ReportFixture.h"
#include "plugins/PluginLoader.h"
#include "support/ScriptedDialogs.h"
#include "report_lib/ExchangeFiles.h"
#include "report_lib/ReportSettingsEditor.h"
#include "report_lib/windows/ReportSettingsWindow.h"
#include "report_lib/windows/ReportVisit.h"
#include "support/EventLoop.h"
#include "support/VisibleTexts.h"
#include "language/Language.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>

namespace kt = ketra::testing;
namespace fs = std::filesystem;
using namespace ketra::report;
using ketra::ui::ScriptedDialogs;

namespace {

struct Visit {
    // Members are built in declaration order, and the initializer list depends on it: `dir` must
    // exist before `file` is taken from it, and `doc` needs both. The five flags go to
    // `kt::requestFor`, and in the tests below they set how many report tabs appear: {1,0,0,0,0}
    // gives 2, while {1,1,0,0,0} and {1,0,1,0,0} give 3.
    explicit Visit(const std::string& name, std::array<std::uint8_t, 5> flags, bool processed = true)
        : dir(name), file(dir.protocol(processed)), doc(dir.path(), kt::requestFor(file, flags)) {
        // A failed open is recorded as a test failure, but the object is still constructed, so the
        // calling test goes on with a document that may not be open.
        EXPECT_TRUE(openVisit(doc, dialogs));
    }
    kt::ReportDir dir;
    fs::path file;
    ReportDocument doc;
    // Collects what the code under test raises (`boxes`, `errors`, `helpTopics`, `fileChoices`)
    // and supplies the paths queued in `savePaths` and `openPaths` to file dialogs. One instance
    // serves all calls of a visit, so its lists accumulate.
    ScriptedDialogs dialogs;
};

// Copies a built shared library from the build tree into `Base_Pr/DLLKTR` under the given program
// directory. The spreadsheet test shows the export fails before this copy and succeeds after it.
// `copy_file` with default options throws if the target already exists, so each name can be
// installed only once per directory.
void installPlugin(const fs::path& programDir, const char* name) {
    fs::create_directories(programDir / "Base_Pr" / "DLLKTR");
    fs::copy_file(fs::path(KETRA_BINARY_DIR) / "src" / "report_lib" / (std::string(name) + ".so"),
                  programDir / "Base_Pr" / "DLLKTR" / (std::string(name) + ".so"));
}

} // namespace

// Without a request file, `readReportRequest` falls back to `current.doc` with flags {1,0,0,0,0}.
// A protocol with no curves and a missing protocol must both refuse to open, each with a message
// box.
TEST(ReportVisitTest, StartFollowsTheRequestFile) {
    kt::ReportDir dir("start");
    ScriptedDialogs dialogs;
    // No NDoc.txt: the current protocol of the program directory, main element only.
    const auto current = dir.protocol(false, "current.doc");
    ReportDocument byDefault(dir.path(), readReportRequest(dir.path()));
    EXPECT_EQ(byDefault.request().flags, (std::array<std::uint8_t, 5>{1, 0, 0, 0, 0}));
    EXPECT_TRUE(openVisit(byDefault, dialogs));
    // The example protocol holds 6 curves. The next steps rewrite the same file with 0 curves to
    // reach the refusal.
    EXPECT_EQ(byDefault.record().curveCount, 6);

    ketra::protocol::ProtocolRecord r = byDefault.record();
    r.curveCount = 0;
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(current, r));
    ReportDocument empty(dir.path(), readReportRequest(dir.path()));
    EXPECT_FALSE(openVisit(empty, dialogs));
    // The refusal for zero curves raises exactly one box, with `kNoCurvesText`.
    EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{std::string(kNoCurvesText)}));

    ReportDocument missing(dir.path(), kt::requestFor(dir.path() / "none.doc", {1, 0, 0, 0, 0}));
    EXPECT_FALSE(openVisit(missing, dialogs));
    // `dialogs` is shared, so its box count grows: 1 from the zero-curve refusal plus 1 for the
    // missing file gives 2. The wording of the second box is not checked.
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

// `activate` puts the visit into a known state. Whatever tab was selected before, tab 1 is current
// afterwards, and settings changed beforehand return to their defaults (here `axisWidth` goes from
// 7 to 1).
TEST(ReportVisitTest, TabsRequisitesAndSettingsReset) {
    Visit one("tabs1", {1, 0, 0, 0, 0});
    ReportVisit v(one.doc, one.dialogs);
    v.selectTab(3);
    one.doc.settings().axisWidth = 7;
    v.activate();
    EXPECT_EQ(v.tabCount(), 2);
    EXPECT_EQ(v.currentTab(), 1);
    EXPECT_EQ(one.doc.settings().axisWidth, 1);

    Visit two("tabs2", {1, 0, 1, 0, 0});
    ReportVisit w(two.doc, two.dialogs);
    w.activate();
    EXPECT_EQ(w.tabCount(), 3);

    // The requisites panel must be shown before it is edited. Entering the values hides it and
    // copies them into the document.
    w.showPanel(true);
    w.panelFields().fields[Requisites::Sample] = std::string(300, 'x');
    w.panelFields().fields[Requisites::Phone] = "123";
    w.enterRequisites();
    EXPECT_FALSE(w.panelShown());
    // The 300-character Sample field is stored cut to 255 characters.
    EXPECT_EQ(two.doc.requisites().fields[Requisites::Sample].size(), 255u);
    w.showPanel(true);
    // Deleting blanks the panel fields to a single space, not to empty; undo brings back the
    // values entered before, here "123".
    w.deleteRequisites();
    EXPECT_EQ(w.panelFields().fields[Requisites::Phone], " ");
    w.undoRequisites();
    EXPECT_EQ(w.panelFields().fields[Requisites::Phone], "123");
    w.selectTab(2);
    // Tab numbers are 1-based here, and the print status names the report by that number: tab 2
    // gives "отчет №2".
    EXPECT_EQ(w.printStatusText(), "Печать Протокола измерений (отчет №2)");

    // The next report of the workstation starts with the requisites entered, but its own file.
    ReportDocument next(two.dir.path(), kt::requestFor(two.file, {1, 0, 0, 0, 0}));
    // The carried-over Sample is the truncated 255-character value, not the 300 characters typed
    // into the panel.
    EXPECT_EQ(next.requisites().fields[Requisites::Sample], std::string(255, 'x'));
    EXPECT_EQ(next.requisites().fields[Requisites::Phone], "123");
    EXPECT_EQ(next.requisites().fields[Requisites::File], "");
    // Another workstation's folder has none.
    EXPECT_EQ(ReportDocument(one.dir.path(), kt::requestFor(one.file, {1, 0, 0, 0, 0})).requisites().fields[Requisites::Phone], "");
}

// The opener passed to `setOpener` only records paths and reports success, so the export path can
// be checked without any program being launched.
TEST(ReportVisitTest, PictureExportGoesToTheBitmapFolderAndOpens) {
    Visit visit("picture", {1, 0, 0, 0, 0});
    ReportVisit v(visit.doc, visit.dialogs);
    std::vector<fs::path> opened;
    v.setOpener([&](const fs::path& p) {
        opened.push_back(p);
        return true;
    });
    const auto file = v.exportPicture();
    // The default format is PNG, named `exm.png` and placed in a folder named `Bmp`. The page
    // picture is saved at the page's size, `kPageWidth` × `kPageHeight`.
    EXPECT_EQ(file.filename(), "exm.png");
    EXPECT_EQ(file.parent_path().filename(), "Bmp");
    EXPECT_EQ(opened, std::vector<fs::path>{file});
    const QImage picture(QString::fromStdString(file.string()));
    EXPECT_EQ(picture.size(), QSize(kPageWidth, kPageHeight));
    // Passing "bmp" changes only the format and extension of the exported file.
    EXPECT_EQ(v.exportPicture("bmp").extension(), ".bmp");
}

// The spreadsheet export goes through the `Tavrin` plug-in. Its input files are written into
// `exchangeFolder(dir, 2)` before the plug-in is loaded, so they are there even when loading
// fails.
TEST(ReportVisitTest, SpreadsheetThroughTheBuilderPlugin) {
    Visit visit("excel", {1, 1, 0, 0, 0});
    ReportVisit v(visit.doc, visit.dialogs);
    std::vector<fs::path> opened;
    v.setOpener([&](const fs::path& p) {
        opened.push_back(p);
        return true;
    });
    v.activate();
    // No builder installed: the loader's error, the exchange files are written all the same.
    v.exportSpreadsheet();
    ASSERT_EQ(visit.dialogs.errors.size(), 1u);
    // `rfind(prefix, 0)` can only match at position 0, so this is a starts-with test. The full
    // message is printed if it fails.
    EXPECT_EQ(visit.dialogs.errors[0].rfind("DLL не загрузилась !!!", 0), 0u) << visit.dialogs.errors[0];
    EXPECT_TRUE(fs::is_regular_file(exchangeFolder(visit.dir.path(), 2) / "sv_Tvlg_res.dat"));
    EXPECT_TRUE(opened.empty());

    // Installing the library between two exports is enough for the second to succeed, so the
    // plug-in is looked for again on each export. The workbook lands next to the exchange files
    // and is handed to the opener.
    installPlugin(visit.dir.path(), "Tavrin");
    v.exportSpreadsheet();
    const auto book = exchangeFolder(visit.dir.path(), 2) / "exm.xlsx";
    EXPECT_TRUE(fs::is_regular_file(book));
    EXPECT_EQ(opened, std::vector<fs::path>{book});
    EXPECT_EQ(visit.dialogs.boxes.back(), "Таблица записана в файл " + book.string());
}

// Line kinds are numbered from 1 and the per-curve arrays from 0: kind 3 writes `curveWidth[2]`
// and `curveColour[2]`. Ticking the fill box sets colouring mode 5.
TEST(ReportSettingsEditorTest, FillBoxAndLoadingFollowTheColouringMode) {
    ReportSettings s;
    restoreDefaults(s);
    ReportSettingsEditor e(s);
    e.open();
    e.setLineKind(3);
    e.setLineWidth(5);
    e.setLineColour(rgbColour(255, 0, 0));
    EXPECT_EQ(s.curveWidth[2], 5);
    EXPECT_EQ(s.curveColour[2], rgbColour(255, 0, 0));
    e.setFillEnabled(true);
    EXPECT_EQ(s.colouringMode(), 5);

    kt::ReportDir dir("editor");
    const auto file = dir.path() / "hatched.cfr";
    ReportSettings hatched = s;
    hatched.setColouringMode(6);
    ASSERT_TRUE(writeCfrFile(file, hatched));
    e.setFillEnabled(false);
    // `load` returns an empty optional on success and an error text on failure. Traced here: a
    // file with mode 6 loaded while the box is cleared keeps mode 6.
    EXPECT_FALSE(e.load(file)); // box cleared and stays so: the curves are drawn hatched
    EXPECT_EQ(s.colouringMode(), 6);
    e.setFillEnabled(true);
    EXPECT_FALSE(e.load(file)); // box ticked before: cleared now, and its rule makes lines
    // The same mode-6 file loaded while the box is ticked gives mode 0 and leaves the box cleared.
    EXPECT_EQ(s.colouringMode(), 0);
    hatched.setColouringMode(4);
    ASSERT_TRUE(writeCfrFile(file, hatched));
    EXPECT_FALSE(e.load(file));
    // A file with mode 4 gives mode 5 and ticks the box, so the loaded mode and the box state
    // together decide the result.
    EXPECT_EQ(s.colouringMode(), 5);
    EXPECT_TRUE(e.fillEnabled());

    // Both error texts end with the path of the file that failed.
    EXPECT_EQ(*e.load(dir.path() / "none.cfr"),
              "Не удается прочитать настройки из файла: " + (dir.path() / "none.cfr").string());
    EXPECT_EQ(*e.save("/nonexistent/dir/a.cfr"),
              "Не удается записать настройки в файл: /nonexistent/dir/a.cfr");
    // `restore` resets the line widths to their defaults (`curveWidth[2]` back to 0).
    e.restore();
    EXPECT_EQ(s.curveWidth[2], 0);
    EXPECT_EQ(s.curveColour[2], rgbColour(255, 0, 0)); // colours are not part of the defaults
}

// The window's actions are looked up by their Russian names. "Ввод" is enabled only while the
// requisites panel is open, and "Удалить" is disabled again once the values are entered.
TEST(ReportWindowTest, ToolbarTabsAndRequisitesPanel) {
    Visit visit("window1", {1, 0, 0, 0, 0});
    ReportWindow window(visit.doc, visit.dialogs);
    EXPECT_EQ(window.windowTitle(), "Отчеты по протоколу измерений");
    EXPECT_EQ(window.tabs()->count(), 2);
    QAction* exit = window.action("Выход");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->toolTip(), "Выход из окон отчета");
    EXPECT_EQ(exit->statusTip(), "Выход из \"Отчета по протоколу измерений\"");
    EXPECT_EQ(window.action("Настройка")->toolTip(), "Вызов настройек отчета");
    EXPECT_FALSE(window.action("Ввод")->isEnabled());
    EXPECT_EQ(window.pageView()->page().size(), QSize(kPageWidth, kPageHeight));

    window.action("Реквизиты")->trigger();
    EXPECT_TRUE(window.action("Ввод")->isEnabled());
    window.requisiteField(Requisites::Sample)->setText("Проба воды");
    window.action("Ввод")->trigger();
    EXPECT_EQ(visit.doc.requisites().fields[Requisites::Sample], "Проба воды");
    EXPECT_FALSE(window.action("Удалить")->isEnabled());

    window.setZoom(2.0);
    // Zoom scales the rendered page: a factor of 2.0 doubles `kPageWidth`.
    EXPECT_EQ(window.pageView()->page().width(), 2 * kPageWidth);
    window.tabs()->setCurrentIndex(1);
    // The tab widget counts from 0 and the visit from 1, so index 1 is report tab 2.
    EXPECT_EQ(window.visit().currentTab(), 2);

    window.action("Справка")->trigger();
    // Help opens topic 27, recorded by the dialogs rather than shown.
    EXPECT_EQ(visit.dialogs.helpTopics, std::vector<int>{27});
}

// Every toolbar button is on screen as the window opens, the picture export among them, and it
// writes the page picture.
TEST(ReportWindowTest, PictureExportIsOnTheVisibleToolbar) {
    Visit visit("window_bar", {1, 1, 0, 0, 0});
    ReportWindow window(visit.doc, visit.dialogs);
    std::vector<fs::path> opened;
    window.visit().setOpener([&](const fs::path& p) {
        opened.push_back(p);
        return true;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* bar = window.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    // Every non-separator action must have its own visible widget lying inside the bar's
    // rectangle. An action pushed into the toolbar's overflow would fail one of these checks.
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        QWidget* button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->text().toStdString();
        EXPECT_TRUE(button->isVisible()) << a->text().toStdString() << " is hidden in the toolbar's overflow";
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << a->text().toStdString();
    }
    // The picture export is the action named "Редактор".
    QAction* picture = window.action("Редактор");
    ASSERT_NE(picture, nullptr);
    // The hint says what the button does: a PNG picture, opened by the system's picture program.
    EXPECT_TRUE(picture->toolTip().contains("PNG")) << picture->toolTip().toStdString();
    EXPECT_FALSE(picture->toolTip().contains("Paint"));
    EXPECT_TRUE(picture->statusTip().contains("Base_Pr\\Base\\Bmp")) << picture->statusTip().toStdString();
    // The click below is sent to this widget, so it must be a real tool button.
    ASSERT_EQ(bar->widgetForAction(picture)->metaObject()->className(), std::string("QToolButton"));
    QTest::mouseClick(bar->widgetForAction(picture), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    // The picture goes under the program directory at `Base_Pr/Base/Bmp/exm.png`.
    EXPECT_EQ(opened[0], visit.dir.path() / "Base_Pr" / "Base" / "Bmp" / "exm.png");
    QImage saved(QString::fromStdString(opened[0].string()));
    EXPECT_EQ(saved.size(), QSize(kPageWidth, kPageHeight));
}

TEST(ReportWindowTest, PrintsTheCurrentReportAsOneDocument) {
    Visit visit("print", {1, 1, 0, 0, 0});
    ReportWindow window(visit.doc, visit.dialogs);
    EXPECT_EQ(window.tabs()->count(), 3);
    // The no-printer error is only checked on a machine without printers. Elsewhere triggering
    // print would reach a real printer dialog, so this step is skipped there.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        window.action("Печать")->trigger();
        EXPECT_EQ(visit.dialogs.errors, std::vector<std::string>{std::string(kNoPrinterText)});
    }
    // `printOnce` prints only the current tab. Index 2 is report №3, and the PDF text is checked
    // for that number.
    window.tabs()->setCurrentIndex(2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const auto pdf = visit.dir.path() / "printed.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    window.printOnce(printer);
    const std::string text = kt::pdfText(pdf);
    EXPECT_TRUE(kt::contains(text, "( Отчет №3 )")) << text;
    EXPECT_TRUE(kt::contains(text, "Таблица результатов"));
}

TEST(ReportWindowTest, SettingsWindowEditsLiveAndCancelRestoresDefaults) {
    Visit visit("settings", {1, 0, 0, 0, 0});
    ReportWindow window(visit.doc, visit.dialogs);
    ReportSettingsWindow* s = window.settingsWindow();
    // Pictures of both pages, to compare the window's look across changes.
    if (const QByteArray shot = qgetenv("KETRA_REPORT_SETTINGS_SCREENSHOT"); !shot.isEmpty()) {
        s->resize(440, 660);
        s->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
        auto* pages = s->findChild<QTabWidget*>();
        ASSERT_NE(pages, nullptr);
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            ASSERT_TRUE(s->grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("-%1.png").arg(page)));
        }
        pages->setCurrentIndex(0);
        s->hide();
    }
    int previews = 0;
    // Counts preview calls, to prove that edits reach the document at once.
    s->setPreview([&] { ++previews; });
    s->findChild<QCheckBox*>("fillBox")->setChecked(true);
    EXPECT_EQ(visit.doc.settings().colouringMode(), 5);
    EXPECT_GT(previews, 0);

    const auto file = visit.dir.path() / "look.cfr";
    // The save dialog takes the next queued path, so it must be pushed before "Запись" is
    // triggered.
    visit.dialogs.savePaths.push_back(file);
    s->findChild<QAction*>("Запись")->trigger();
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(visit.dialogs.fileChoices.back().title, "Запись настроек в файл");

    s->findChild<QAction*>("Отмена")->trigger();
    // Cancel goes back to the defaults, not to the state before editing: mode 0 and the fill box
    // cleared.
    EXPECT_EQ(visit.doc.settings().colouringMode(), 0);
    EXPECT_FALSE(s->findChild<QCheckBox*>("fillBox")->isChecked());

    visit.dialogs.openPaths.push_back(file);
    s->findChild<QAction*>("Загрузка")->trigger();
    // Loading the file saved while the fill box was ticked brings back mode 5 and re-ticks the
    // box.
    EXPECT_EQ(visit.doc.settings().colouringMode(), 5);
    EXPECT_TRUE(s->findChild<QCheckBox*>("fillBox")->isChecked());
}

TEST(ReportPlugins, ExportTheirEntryPoints) {
    kt::ReportDir dir("plugins");
    installPlugin(dir.path(), "Repvant");
    installPlugin(dir.path(), "Tavrin");
    ketra::plugins::PluginLibrary repvant(dir.path(), "Repvant");
    for (const char* name : {"Otchet", "InitPlugin", "DonePlugin"})
        EXPECT_NE(repvant.findSymbol(name), nullptr) << name;
    ketra::plugins::PluginLibrary tavrin(dir.path(), "Tavrin");
    EXPECT_NE(tavrin.findSymbol("svTab"), nullptr);
}

// The program's way: NDoc.txt written, the current directory set, Otchet called; the report window
// it opens is closed from the event loop.
TEST(ReportPlugins, OtchetShowsTheReportWindowForTheRequestedProtocol) {
    kt::ReportDir dir("otchet");
    installPlugin(dir.path(), "Repvant");
    // The request goes into the program directory, and the working directory is switched there,
    // because `Otchet` takes no arguments.
    const auto file = dir.protocol(true);
    ASSERT_TRUE(writeReportRequest(dir.path(), kt::requestFor(file, {1, 1, 0, 0, 0})));
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    std::vector<QString> seen;
    QTimer closer;
    // `Otchet` returns only after its window closes. The timer polls every 20 ms and closes the
    // active modal widget, recording its title and tab-bar count first; with flags {1,1,0,0,0}
    // that count is 3.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            seen.push_back(w->windowTitle());
            if (auto* tabs = w->findChild<QTabBar*>()) seen.push_back(QString::number(tabs->count()));
            w->close();
        }
    });
    closer.start(20);
    {
        // The library is released at the closing brace, before the timer stops and the results are
        // checked.
        ketra::plugins::PluginLibrary repvant(dir.path(), "Repvant");
        auto* otchet = repvant.exportOf<void()>("Otchet");
        otchet();
        otchet(); // a second call starts afresh
    }
    closer.stop();
    // Restores the working directory so later tests are not run inside this test's folder.
    fs::current_path(before);
    // Two calls give two identical pairs, so the second call builds the window again rather than
    // reusing the first.
    EXPECT_EQ(seen, (std::vector<QString>{"Отчеты по протоколу измерений", "3",
                                          "Отчеты по протоколу измерений", "3"}));
}

// In English neither the report window nor its settings window shows a Cyrillic letter, tab bar
// included; the buttons keep their Russian object names, so they are found in either language. The
// same scan in Russian finds the Russian texts.
TEST(ReportWindowTest, WindowsFollowTheLanguage) {
    using ketra::language::Language;
    Visit visit("english", {1, 1, 0, 0, 0});
    std::string error;
    // The language is process-wide, so the English window lives in the inner block and Russian is
    // applied again before the rest of the test.
    ASSERT_TRUE(ketra::language::applyLanguage(Language::English, &error)) << error;
    {
        ReportWindow window(visit.doc, visit.dialogs);
        // The action is still found by its Russian object name while the interface is in English.
        window.action("Реквизиты")->trigger(); // the requisites panel with its labels
        EXPECT_TRUE(ketra::test::expectNoCyrillicTexts(&window));
        ASSERT_EQ(window.tabs()->count(), 3);
        for (int i = 0; i < window.tabs()->count(); ++i)
            EXPECT_EQ(window.tabs()->tabText(i), QStringLiteral("Report No. %1").arg(i + 1));
        EXPECT_EQ(window.windowTitle(), "Measurement Protocol Reports");
        EXPECT_EQ(window.action("Печать")->text(), "Print");
        EXPECT_EQ(window.settingsWindow()->windowTitle(), "Report Appearance Settings");
        // `shownText` translates a stored Russian text for display in the current language; under
        // Russian it returns the text unchanged.
        EXPECT_EQ(shownText(kNoCurvesText), "Not enough voltammograms for the report");
        EXPECT_EQ(window.visit().printStatusText(), "Printing the Measurement Protocol (report No. 1)");
    }
    ASSERT_TRUE(ketra::language::applyLanguage(Language::Russian, &error)) << error;
    ReportWindow window(visit.doc, visit.dialogs);
    EXPECT_FALSE(ketra::test::cyrillicTexts(&window).isEmpty());
    EXPECT_EQ(window.tabs()->tabText(0), "Отчет №1");
    EXPECT_EQ(window.action("Печать")->text(), "Печать");
    EXPECT_EQ(shownText(kNoCurvesText), kNoCurvesText);
}

// Creates a `QApplication` before the tests run, which the widget tests need.
int main(int argc, char** argv) { return ketra::test::runTestsWithApplication<QApplication>(argc, argv); }
