// The chart and the windows, offscreen, with scripted outside dialogs.
#include "Fixture.h"

#include "archive/Archive.h"
#include "archive/windows/ArchiveWindow.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "document/DocumentSession.h"
#include "document/windows/ChildMDI.h"
#include "document/windows/MeasurementPanel.h"
#include "language/Language.h"
#include "methods/windows/PeriodicTableWindow.h"
#include "processing/windows/ProcessingPanel.h"
#include "shell/windows/MDIKetra.h"
#include "shell/windows/ToolPanel.h"
#include "simulator/SimulatorBackend.h"
#include "simulator/windows/TrainingCellDock.h"
#include "support/EnglishInterface.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/VisibleTexts.h"
#include "support/WhenShown.h"
#include "ui/QtDialogs.h"
#include "ui/VoltammogramChart.h"
#include <QStatusBar>

#include <qcustomplot.h>

#include <functional>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QWheelEvent>

using namespace ketra;
using testing::ProgramDir;
using testing::readBack;
using testing::sampleRecord;

class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    // As the program does at start: the workspace maps its port to the simulator.
    void initTestCase() { simulator::registerSimulatorBackend(); }
    void drawingClampsAndLeavesGaps();
    void rescaleTakesEmptyPotentialsAndYStepsShrinkTheAxis();
    void cathodicXStepGrowsTowardsLowerPotentials();
    void rangeOutsideThePlotHidesItsMarks();
    void designFieldsReachTheChart();
    void draggingTheMainReperMovesItsRangeAndWritesOnRelease();
    void mainWindowStartsOpensAndFollowsModes();
    void everyHelpTopicHasAShippedPage();
    void helpPagesFollowTheLanguageAndFallBackToRussian();
    void theMainTopicsHaveEnglishPages();
    void theHelpWindowShowsThePageOfTheInterfaceLanguage();
    void firstWalkThroughFaultsStayFixed();
    void aChemistCanReadTheChart();
    void theRunNumbersOfThePanelAreWhole();
    void theMainWindowSpeaksRussian();
    void theMainWindowsOwnPartsSpeakEnglish();
    void theLegendLeavesTheCurvesInView();
    void theMainWindowWithTheTrainingCellFitsA1280Screen();
    void theArchiveOpensFromTheDataMenuAndItsRawDataAsADocument();
};

void WindowsTest::theArchiveOpensFromTheDataMenuAndItsRawDataAsADocument() {
    ProgramDir dir;
    ui::ScriptedDialogs dialogs;
    std::filesystem::current_path(dir.path());
    ::unsetenv("KETRA_DB");
    // One result of a protocol in the workspace's own archive; the file itself is gone since.
    const std::string file = dir.writeProtocol("river.doc", sampleRecord(2));
    {
        std::string error;
        auto a = archive::Archive::open("sqlite:" + archive::defaultDatabasePath(dir.path()).string(), &error);
        QVERIFY2(a != nullptr, error.c_str());
        archive::Recording r;
        r.eventId = "river-1";
        r.protocolPath = file;
        const auto bytes = common::readFileBytes(file);
        QVERIFY(bytes.has_value());
        r.protocolBytes.assign(bytes->begin(), bytes->end());
        r.recordedAt = "2026-03-01T10:00:00.000Z";
        protocol::StoredElementResult zn;
        zn.slot = 1;
        zn.symbol = "Zn";
        zn.sampleConcentration = 0.25;
        r.results.push_back(zn);
        QVERIFY2(a->record(r) == archive::RecordOutcome::Stored, a->lastError().c_str());
    }
    std::filesystem::remove(file);

    shell::TForm_main main(dir.path(), dialogs);
    main.runStartStep();
    main.show();
    QMenu* data = nullptr;
    for (QAction* a : main.menuBar()->actions())
        if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Данные")) data = a->menu();
    QVERIFY(data != nullptr);
    QAction* item = nullptr;
    for (QAction* a : data->actions())
        if (a->text() == QStringLiteral("Архив результатов")) item = a;
    QVERIFY(item != nullptr);
    QVERIFY(item->isEnabled());
    item->trigger();
    auto* archiveWindow = main.findChild<archive::windows::ArchiveWindow*>();
    QVERIFY(archiveWindow != nullptr);
    QVERIFY(archiveWindow->isVisible());
    QCOMPARE(archiveWindow->windowTitle(), QStringLiteral("Архив результатов"));
    QTRY_VERIFY_WITH_TIMEOUT(archiveWindow->model().rowAt(0) != nullptr, 30000);
    QCOMPARE(archiveWindow->model().total(), 1);
    QCOMPARE(archiveWindow->model().rowAt(0)->sampleName, std::string("river"));
    // The command again: the same window, not a second one.
    item->trigger();
    QCOMPARE(main.findChildren<archive::windows::ArchiveWindow*>().size(), 1);

    // A double click opens the stored raw data as a document of the main window.
    archiveWindow->openStoredData(0);
    QTRY_COMPARE_WITH_TIMEOUT(main.mdiArea()->subWindowList().size(), 1, 30000);
    const QString title = main.mdiArea()->subWindowList().front()->windowTitle();
    QVERIFY2(title.contains(QStringLiteral("river (архив ")), qPrintable(title));
    dialogs.answers = {1};
    main.close();
}

void WindowsTest::theMainWindowWithTheTrainingCellFitsA1280Screen() {
    ProgramDir dir;
    ui::ScriptedDialogs dialogs;
    std::filesystem::current_path(dir.path());
    shell::TForm_main main(dir.path(), dialogs);
    main.runStartStep();
    dialogs.openPaths.push_back(dir.writeProtocol("a.doc", sampleRecord(2)));
    main.runCommand(shell::Cmd::Open);
    // Measurement mode with the training cell, as on the simulator.
    main.model().setMode(3);
    main.refresh();
    main.trainingCell()->show();
    main.measurementPanel()->show();
    main.resize(1280, 860);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The tool panel, the training cell and the measurement panel side by side in 1280 pixels.
    QVERIFY(main.trainingCell()->isVisible() && main.measurementPanel()->isVisible());
    QVERIFY2(main.minimumSizeHint().width() <= 1280, qPrintable(QString::number(main.minimumSizeHint().width())));
    QVERIFY(main.width() <= 1280);
    // The sample's composition reads whole in its field.
    auto* sample = main.trainingCell()->findChild<QLineEdit*>(QStringLiteral("sample"));
    QVERIFY(sample != nullptr);
    const int needed = sample->fontMetrics().horizontalAdvance(sample->text()) + 12;
    QVERIFY2(sample->width() >= needed, qPrintable(QStringLiteral("%1 of %2 px").arg(sample->width()).arg(needed)));
    dialogs.answers = {1};
    main.close();
}

void WindowsTest::everyHelpTopicHasAShippedPage() {
    const std::filesystem::path shipped = std::filesystem::path(KETRA_SOURCE_DIR) / "data";
    // Every topic the program and its plug-ins ask for: the main window's, the element table's 3, the
    // method list's 5 and view's 6, the parameter entry's 9, the settings' 22, the editor's 7, method
    // development's 4 and processing's 25.
    for (int topic : std::initializer_list<int>{
             dialogs::kHelpAbout, dialogs::kHelpGuide, dialogs::kHelpMeasurement, dialogs::kHelpDocument,
             dialogs::kHelpReport, 3, 5, 6, 9, 22, 7, shell::kHelpMethodDevelopment, shell::kHelpProcessing,
             shell::kHelpArchive}) {
        const QString html = ui::helpPageHtml(shipped, topic);
        QVERIFY2(html.contains(QStringLiteral("<h2>")), qPrintable(QString::number(topic)));
        QVERIFY(!html.contains(QChar::ReplacementCharacter));
    }
    QVERIFY(ui::helpPageHtml(shipped, 20).contains(QStringLiteral("Режим измерения")));
    // The document window's page tells how to read the chart and get the tool panel back.
    const QString document = ui::helpPageHtml(shipped, dialogs::kHelpDocument);
    for (const QString& s : {QStringLiteral("Колесо мыши"), QStringLiteral("E = … мВ"), QStringLiteral("Ctrl+R")})
        QVERIFY2(document.contains(s), qPrintable(s));
}

void WindowsTest::drawingClampsAndLeavesGaps() {
    protocol::ProtocolRecord r = sampleRecord(1);
    r.current(1, 10) = 3000;
    r.current(1, 20) = 0;
    ui::VoltammogramChart chart;
    chart.setRecord(&r);
    chart.drawProtocol(1);
    QCPGraph* g = chart.kindGraph(1);
    QCOMPARE(g->dataCount(), protocol::kPoints - 1);
    double top = 0;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) top = std::max(top, it->value);
    QCOMPARE(top, 2048.0);
    QVERIFY(!chart.kindGraph(2)->visible());
}

void WindowsTest::rescaleTakesEmptyPotentialsAndYStepsShrinkTheAxis() {
    protocol::ProtocolRecord r = sampleRecord(2);
    // Kind 2 has only 300 points: the unused potentials are 0 V and the axis reaches 0 mV.
    for (int i = 301; i <= protocol::kPoints; ++i) {
        r.potential(2, i) = 0;
        r.current(2, i) = 0;
    }
    for (int i = 1; i <= protocol::kPoints; ++i) r.potential(1, i) = -1.0 + (i - 1) / 1000.0;
    ui::VoltammogramChart chart;
    chart.setRecord(&r);
    chart.drawProtocol(2);
    QCOMPARE(chart.potentialAxis().min, -1000.0);
    QCOMPARE(chart.potentialAxis().max, 0.0);
    QCOMPARE(chart.currentAxis().max, 100.0 + 501); // kind 2 stops at 200 + 300
    const double scaleMax = chart.scaleMax();
    for (int i = 0; i < 3; ++i) chart.stepY(-1);
    QCOMPARE(chart.currentAxis().max, 0.7 * scaleMax);
    QCOMPARE(chart.currentAxis().min, chart.scaleMin());
    chart.rescale();
    QCOMPARE(chart.yStep(), 0);
    QCOMPARE(chart.currentAxis().max, 100.0 + 501);
}

void WindowsTest::cathodicXStepGrowsTowardsLowerPotentials() {
    protocol::ProtocolRecord r = sampleRecord(1);
    r.sweepDirection = "[-]";
    r.accumulationPotential = 0.2;
    r.sweepAmplitude = 1.0;
    ui::VoltammogramChart chart;
    chart.setRecord(&r);
    chart.drawProtocol(1);
    chart.stepX(1);
    QCOMPARE(chart.potentialAxis().max, 200.0);
    QVERIFY(qAbs(chart.potentialAxis().min - (200.0 - 1100.0)) < 1e-9);
    chart.setAxisTitles();
    QCOMPARE(chart.plot()->xAxis->label(),
             QStringLiteral("U - Развертка - значения развертки  [мв] -\"Катодная развертка\" [-]"));
}

void WindowsTest::rangeOutsideThePlotHidesItsMarks() {
    protocol::ProtocolRecord r = sampleRecord(1);
    ui::VoltammogramChart chart;
    chart.resize(800, 500);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.setRecord(&r);
    chart.drawProtocol(1);
    chart.setMarksInUse();
    QVERIFY(chart.referenceMarkVisible(1));
    QVERIFY(chart.rangeMarksVisible(1));
    QVERIFY(!chart.referenceMarkVisible(3)); // the same symbol as the main element
    r.rangeMax(1) = 0.5; // beyond the potential axis
    chart.placeMarks();
    QVERIFY(!chart.rangeMarksVisible(1));
    QVERIFY(chart.referenceMarkVisible(1));
}

void WindowsTest::designFieldsReachTheChart() {
    protocol::ProtocolRecord r = sampleRecord(2);
    ui::VoltammogramChart chart;
    chart.setRecord(&r);
    chart.drawProtocol(2);
    auto d = settings::defaultGraphDesign();
    d.curveColours[1] = settings::rgb(10, 20, 30);
    d.curveWidths[1] = 4;
    d.curvePenStyles[1] = settings::kPenDot;
    d.curveVisible[0] = 0;
    d.curveVisible[1] = settings::kUnchanged;
    d.frameRasterMode = 11;
    d.leftTitleShown = 1;
    d.bottomTitleShown = 0;
    d.leftNumberFormat = 9; // "#,##0.00"
    chart.applyDesign(d, false);
    QCOMPARE(chart.kindGraph(2)->pen().color(), QColor(10, 20, 30));
    QCOMPARE(chart.kindGraph(2)->pen().width(), 4);
    QCOMPARE(chart.kindGraph(2)->pen().style(), Qt::DotLine);
    QVERIFY(!chart.kindGraph(1)->visible());
    QVERIFY(chart.kindGraph(2)->visible()); // 255 leaves it as it was
    QCOMPARE(chart.frameCompositionMode(), QPainter::RasterOp_SourceXorDestination);
    QCOMPARE(chart.plot()->yAxis->label(), QStringLiteral("Амплитуда тока [отн. ед.]"));
    QVERIFY(chart.plot()->xAxis->label().isEmpty());
    QVector<double> ticks;
    QVector<QString> labels;
    chart.plot()->yAxis->ticker()->generate(QCPRange(1000, 3000), QLocale(), QLatin1Char('f'), 0, ticks, nullptr,
                                            &labels);
    QVERIFY(labels.contains(QStringLiteral("2 000,00")));
}

void WindowsTest::draggingTheMainReperMovesItsRangeAndWritesOnRelease() {
    ProgramDir dir;
    const auto path = dir.writeProtocol("drag.doc", sampleRecord(1));
    document::MainState main;
    main.programDir = dir.path();
    main.currentPath = path;
    main.openMode = document::kOpenCurrentPath;
    ui::ScriptedDialogs dialogs;
    document::RecentList recent(dir.path());
    document::DocumentSession session(main, dialogs, recent);
    document::DocumentWindow& w = session.create();
    QVERIFY(w.bound);
    document::TFrmMDIChild child(session, w.id);
    child.resize(900, 500);
    child.show();
    QVERIFY(QTest::qWaitForWindowExposed(&child));
    session.activate(w);
    child.redraw();
    auto* chart = child.chart();
    chart->setMarksInUse();
    chart->setMoveRangesWithReper(true);
    chart->placeMarks();
    QSignalSpy moved(chart, &ui::VoltammogramChart::marksMoved);

    QWidget* plot = chart->plot();
    const QPoint start = chart->referenceMarkPoint(1);
    const int dx = static_cast<int>(std::lround(chart->pixelOfPotential(-450) - chart->pixelOfPotential(-500)));
    QTest::mousePress(plot, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)), plot->mapToGlobal(QPointF(start + QPoint(dx, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(plot, &move);
    QCOMPARE(readBack(path).reductionPotential(1), -0.5); // nothing written while dragging
    QTest::mouseRelease(plot, Qt::LeftButton, {}, start + QPoint(dx, 0));
    QCOMPARE(moved.count(), 1);

    const auto stored = readBack(path);
    const double tol = 2.0 * 1000.0 / plot->width() / 1000.0; // two pixels in volts
    QVERIFY2(qAbs(stored.reductionPotential(1) - -0.45) < tol, qPrintable(QString::number(stored.reductionPotential(1))));
    const double shiftMin = stored.rangeMin(1) - -0.6, shiftMax = stored.rangeMax(1) - -0.4;
    QVERIFY(qAbs(shiftMin - 0.05) < tol);
    QVERIFY(qAbs(shiftMin - shiftMax) < 1e-6);
}

void WindowsTest::mainWindowStartsOpensAndFollowsModes() {
    ProgramDir dir;
    const auto a = dir.writeProtocol("exm.doc", sampleRecord(6));
    ui::ScriptedDialogs dialogs;
    dialogs.startChoices.push_back(dialogs::kStartOpenFile);
    dialogs.startPaths.push_back(common::utf8ToCp1251(a));
    std::filesystem::current_path(dir.path());
    // Measurement mode opens port 2: a switched-off simulated analyser, never a real device.
    ::setenv("KETRA_COM2", "sim:present=no", 1);
    shell::TForm_main window(dir.path(), dialogs);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.children().size(), 1);
    QCOMPARE(window.toolTitleText(), QStringLiteral("Документ: exm.doc"));
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("curveCount"))->text(), QStringLiteral("6"));
    QVERIFY(window.action(shell::Cmd::Save)->isEnabled());
    QCOMPARE(window.action(shell::Cmd::Save)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    QVERIFY(!window.action(shell::Cmd::Stop)->isEnabled());

    // Measurement mode through the tool button: panel shown, run commands enabled.
    window.toolButton(QStringLiteral("Измерение"))->click();
    QVERIFY(window.toolButton(QStringLiteral("Измерение"))->isChecked());
    QVERIFY(window.findChild<QWidget*>(QStringLiteral("measurementPanel"))->isVisible());
    QVERIFY(window.action(shell::Cmd::Stop)->isEnabled());
    // The port of Port.dat (missing: 2, message 45) is opened and shown; leaving closes it.
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("portBox"))->text(), QStringLiteral("com 2"));
    QVERIFY(!dialogs.messages.empty() && dialogs.messages.back().number == 39);
    window.toolButton(QStringLiteral("Измерение"))->click();
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("measurementPanel"))->isVisible());
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("portBox"))->text(), QStringLiteral("нет"));

    // Purpose text of a tool button.
    QTest::mousePress(window.toolButton(QStringLiteral("Открыть")), Qt::LeftButton);
    QCOMPARE(window.operationsText(), QStringLiteral("Назначение, операции: Загрузить протокол (файл *.DOC)"));
    QTest::mouseRelease(window.toolButton(QStringLiteral("Открыть")), Qt::LeftButton);
    // Cancelled open dialog: nothing more.
    QCOMPARE(window.children().size(), 1);

    // "&Выбор элемента и методики" from the menu opens the periodic table to look methods up.
    bool tableShown = false;
    ketra::testing::whenShown<methods::TForm_Tab_Mendel>([&](methods::TForm_Tab_Mendel* table) {
        tableShown = true;
        QVERIFY(!table->button(QStringLiteral("Ok"))->isEnabled());
        table->button(QStringLiteral("Выход"))->click();
    });
    window.action(shell::Cmd::ChooseElement)->trigger();
    QVERIFY(tableShown);

    if (const QByteArray shot = qgetenv("KETRA_SCREENSHOT"); !shot.isEmpty()) {
        // The picture for the README: the shipped example protocol with its marks.
        dialogs.openPaths.push_back(std::filesystem::path(KETRA_SOURCE_DIR) / "data/Base_Pr/Base/exm.dat");
        window.runCommand(shell::Cmd::Open);
        window.runCommand(shell::Cmd::Repers);
        window.mdiArea()->activeSubWindow()->showMaximized();
        window.resize(1280, 800);
        QTest::qWait(50);
        QVERIFY(window.grab().save(QString::fromLocal8Bit(shot)));
    }
    dialogs.answers = {1};
    window.close();
}

// Faults a new user met in the first hour: split captions, a shrinking cascade, a stale count, a
// double question on exit, a tool panel gone without a hint, English standard buttons.
void WindowsTest::helpPagesFollowTheLanguageAndFallBackToRussian() {
    testing::TempProgramDir dir;
    const std::filesystem::path help = dir.path() / "Base_Pr" / "Help";
    std::filesystem::create_directories(help / "en");
    // Russian pages in Windows-1251 (topic 20 and 5), an English one in UTF-8 (topic 20 only).
    QVERIFY(common::writeFileAtomic(help / "topic20.htm",
                                    common::utf8ToCp1251("<html><body><h2>Измерения</h2></body></html>")));
    QVERIFY(common::writeFileAtomic(
        help / "topic5.htm",
        common::utf8ToCp1251("<html><head></head><body><h2>Список методик</h2></body></html>")));
    QVERIFY(
        common::writeFileAtomic(help / "en" / "topic20.htm",
                                "<html><head><meta charset=\"utf-8\"></head><body><h2>Measurements 5 \xc2\xb5"
                                "A</h2></body></html>"));
    const struct {
        int topic;
        const char* language;
        std::filesystem::path page;
        bool translated;
    } cases[] = {
        {20, "en", help / "en" / "topic20.htm", true},
        {20, "", help / "topic20.htm", true},
        {20, "ru", help / "topic20.htm", true},
        {5, "en", help / "topic5.htm", false},
        {5, "", help / "topic5.htm", true},
        {99, "en", help / "topic99.htm", false},
    };
    for (const auto& c : cases) {
        const ui::HelpPage page = ui::helpPageFor(dir.path(), c.topic, c.language);
        const QString at =
            QStringLiteral("topic %1, language '%2'").arg(c.topic).arg(QString::fromUtf8(c.language));
        QVERIFY2(page.path == c.page,
                 qPrintable(at + QStringLiteral(": ") + QString::fromStdString(page.path.string())));
        QVERIFY2(page.translated == c.translated, qPrintable(at));
    }
    const QString note =
        QString::fromUtf8(ui::kHelpNotTranslated.data(), qsizetype(ui::kHelpNotTranslated.size()));
    // English: the English page, read as UTF-8, without the note.
    const QString english = ui::helpPageHtml(dir.path(), 20, "en");
    QVERIFY2(english.contains(QStringLiteral("Measurements 5 µA")), qPrintable(english));
    QVERIFY(!english.contains(note));
    // No English page: the Russian one, read as Windows-1251, the note first in its body.
    const QString fallBack = ui::helpPageHtml(dir.path(), 5, "en");
    QVERIFY2(fallBack.contains(QStringLiteral("<body><p><i>") + note +
                               QStringLiteral("</i></p><h2>Список методик</h2>")),
             qPrintable(fallBack));
    // Russian: the page as it is; a topic without any page: nothing (the window says it is missing).
    QCOMPARE(ui::helpPageHtml(dir.path(), 5, ""),
             QStringLiteral("<html><head></head><body><h2>Список методик</h2></body></html>"));
    QCOMPARE(ui::helpPageHtml(dir.path(), 20, ""), ui::helpPageHtml(dir.path(), 20));
    QVERIFY(ui::helpPageHtml(dir.path(), 99, "en").isEmpty());
}

void WindowsTest::theMainTopicsHaveEnglishPages() {
    const std::filesystem::path shipped = std::filesystem::path(KETRA_SOURCE_DIR) / "data";
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    // Getting started, the guide, measuring, the document window, processing and the archive.
    for (int topic : {int(dialogs::kHelpAbout), int(dialogs::kHelpGuide), int(dialogs::kHelpMeasurement),
                      int(dialogs::kHelpDocument), shell::kHelpProcessing, shell::kHelpArchive}) {
        const ui::HelpPage page = ui::helpPageFor(shipped, topic, "en");
        QVERIFY2(page.translated, qPrintable(QString::number(topic)));
        const QString html = ui::helpPageHtml(shipped, topic, "en");
        QVERIFY2(html.contains(QStringLiteral("<h2>")), qPrintable(QString::number(topic)));
        QVERIFY2(!html.contains(cyrillic), qPrintable(QString::number(topic)));
        // Each has its Russian page too: the language only chooses between them.
        QVERIFY2(ui::helpPageHtml(shipped, topic).contains(cyrillic), qPrintable(QString::number(topic)));
    }
    // A topic not translated yet (the settings' 22) falls back and says so.
    QVERIFY(!ui::helpPageFor(shipped, 22, "en").translated);
    QVERIFY(ui::helpPageHtml(shipped, 22, "en").contains(QString::fromUtf8(ui::kHelpNotTranslated.data())));
}

void WindowsTest::theHelpWindowShowsThePageOfTheInterfaceLanguage() {
    const std::filesystem::path shipped = std::filesystem::path(KETRA_SOURCE_DIR) / "data";
    ui::QtDialogs dialogs;
    const auto shown = [&](int topic) {
        QString text;
        ketra::testing::whenShown<QDialog>([&text](QDialog* d) {
            if (auto* browser = d->findChild<QTextBrowser*>(QStringLiteral("help_browser")))
                text = browser->toPlainText();
            d->reject();
        });
        dialogs.showHelp(shipped, topic);
        return text;
    };
    const QString note = QString::fromUtf8(ui::kHelpNotTranslated.data());
    QVERIFY(language::applyLanguage(language::Language::English));
    const QString processing = shown(shell::kHelpProcessing);
    const QString settings = shown(22);
    QVERIFY(language::applyLanguage(language::Language::Russian));
    QVERIFY2(processing.contains(QStringLiteral("Processing: peaks and the standard additions result")),
             qPrintable(processing));
    QVERIFY(!processing.contains(note));
    QVERIFY2(settings.startsWith(note) && settings.contains(QStringLiteral("Настройка")),
             qPrintable(settings));
    // Russian again: the Russian page, no note.
    const QString russian = shown(shell::kHelpProcessing);
    QVERIFY2(russian.contains(QStringLiteral("Режим обработки находит пики")), qPrintable(russian));
    QVERIFY(!russian.contains(note));
}

void WindowsTest::firstWalkThroughFaultsStayFixed() {
    ProgramDir dir;
    ui::ScriptedDialogs dialogs;
    std::filesystem::current_path(dir.path());
    shell::TForm_main window(dir.path(), dialogs);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.runStartStep();

    // Submenus whose captions hold "/" stay whole, each with its six kinds.
    QMenu* edit = nullptr;
    for (QAction* a : window.menuBar()->actions())
        if (a->text() == QStringLiteral("Правка")) edit = a->menu();
    QVERIFY(edit != nullptr);
    for (const QString& caption : {QStringLiteral("Копировать В/А"), QStringLiteral("Вставить В/А")}) {
        QMenu* sub = nullptr;
        for (QAction* a : edit->actions())
            if (a->menu() != nullptr && a->text() == caption) sub = a->menu();
        QVERIFY2(sub != nullptr, qPrintable(caption));
        QCOMPARE(sub->actions().size(), 6);
        for (QAction* a : sub->actions())
            QVERIFY(a->menu() == nullptr);
    }
    QCOMPARE(window.action(shell::Cmd::CopyKind, 3)->text(), QStringLiteral("\"Добавка 1\""));
    QCOMPARE(window.action(shell::Cmd::PasteKind, 1)->text(), QStringLiteral("Вставить В/А \"Фон\""));

    // "Каскад" leaves every window usable.
    for (int i = 1; i <= 4; ++i) {
        dialogs.openPaths.push_back(dir.writeProtocol("p" + std::to_string(i) + ".doc", sampleRecord(i)));
        window.runCommand(shell::Cmd::Open);
    }
    QCOMPARE(window.children().size(), 4);
    window.runCommand(shell::Cmd::Cascade);
    for (QMdiSubWindow* s : window.mdiArea()->subWindowList()) {
        QVERIFY2(s->width() >= shell::TForm_main::kMinChildWidth, qPrintable(QString::number(s->width())));
        QVERIFY2(s->height() >= shell::TForm_main::kMinChildHeight, qPrintable(QString::number(s->height())));
    }
    // "Упорядочить иконки" moves only minimised windows.
    QMdiSubWindow* first = window.mdiArea()->subWindowList().front();
    QMdiSubWindow* last = window.mdiArea()->subWindowList().back();
    const QRect lastBefore = last->geometry();
    first->showMinimized();
    window.runCommand(shell::Cmd::ArrangeIcons);
    QCOMPARE(last->geometry(), lastBefore);
    QCOMPARE(first->geometry().bottom(), window.mdiArea()->viewport()->rect().bottom());

    // Ctrl+R says how to get the tool panel back.
    window.runCommand(shell::Cmd::ToolPanel);
    QVERIFY(!window.toolButton(QStringLiteral("Создать"))->isVisible());
    QVERIFY(window.operationsText().contains(QStringLiteral("Ctrl+R")));
    window.runCommand(shell::Cmd::ToolPanel);
    QVERIFY(window.toolButton(QStringLiteral("Создать"))->isVisible());

    // The count label follows the protocols and empties with the last one.
    auto* count = window.findChild<QLabel*>(QStringLiteral("curveCount"));
    QCOMPARE(count->text(), QString::number(window.model().session().documentRecord.curveCount));
    QVERIFY(!count->text().isEmpty());
    while (!window.children().isEmpty()) {
        window.runCommand(shell::Cmd::Close);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QTRY_VERIFY(window.mdiArea()->subWindowList().isEmpty());
    QCOMPARE(count->text(), QString());

    // "&Выход" asks once; refused, the window stays; accepted, it closes.
    const auto asked = dialogs.questions.size();
    dialogs.answers = {2};
    window.runCommand(shell::Cmd::Exit);
    QCOMPARE(dialogs.questions.size(), asked + 1);
    QVERIFY(window.isVisible());
    dialogs.answers = {1};
    window.runCommand(shell::Cmd::Exit);
    QCOMPARE(dialogs.questions.size(), asked + 2);
    QVERIFY(!window.isVisible());

    // Qt's own texts in Russian.
    QVERIFY(ui::installRussianQtTexts());
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
}

// The shipped example at the size of a document window: its tallest peaks stand at both ends, and
// the legend goes where no curve runs, below the plot when every corner is taken.
void WindowsTest::theLegendLeavesTheCurvesInView() {
    protocol::ProtocolRecord r =
        readBack((std::filesystem::path(KETRA_SOURCE_DIR) / "data/Base_Pr/Base/exm.dat").string());
    QCOMPARE(int(r.curveCount), 6);
    ui::VoltammogramChart chart;
    chart.resize(850, 380);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.setRecord(&r);
    chart.setElementSymbols();
    chart.setMarksInUse();
    chart.drawProtocol(6);
    QCustomPlot* plot = chart.plot();
    QCPLegend* legend = plot->legend;
    // No drawn point of any kind lies under the legend.
    const auto pointsUnderLegend = [&] {
        plot->replot();
        const QRect box = legend->outerRect();
        int under = 0;
        for (int k = 1; k <= protocol::kCurveKinds; ++k) {
            QCPGraph* g = chart.kindGraph(k);
            for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) {
                const QPointF px(plot->xAxis->coordToPixel(it->key), plot->yAxis->coordToPixel(it->value));
                if (plot->axisRect()->rect().contains(px.toPoint()) && box.contains(px.toPoint())) ++under;
            }
        }
        return under;
    };
    QCOMPARE(pointsUnderLegend(), 0);
    QVERIFY(plot->axisRect()->rect().contains(legend->outerRect()));

    // From the zinc peak to the copper peak: both tops at the edges, the base along the bottom.
    plot->xAxis->setRange(-1000, -50);
    plot->replot();
    QCOMPARE(pointsUnderLegend(), 0);
    QVERIFY(!plot->axisRect()->rect().intersects(legend->outerRect()));
    QVERIFY(legend->outerRect().top() > plot->axisRect()->rect().bottom());
    // The plot got shorter: the marks follow it.
    const int zinc = int(plot->xAxis->coordToPixel(1000.0 * r.reductionPotential(1)));
    QTRY_VERIFY(std::abs(chart.referenceMarkPoint(1).x() - zinc) <= 1);

    // Back to the whole curves: the legend returns into a free corner.
    chart.rescale();
    QCOMPARE(pointsUnderLegend(), 0);
    QVERIFY(plot->axisRect()->rect().contains(legend->outerRect()));
}

// Legend, units, read-out, zoom by wheel and rectangle, and the 3-D view and magnifier keeping the
// curves in view.
void WindowsTest::aChemistCanReadTheChart() {
    protocol::ProtocolRecord r = sampleRecord(6);
    r.currentRange = 100;
    ui::VoltammogramChart chart;
    chart.resize(800, 500);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.setRecord(&r);
    chart.setAxisTitles();
    chart.drawProtocol(3);
    QCPLegend* legend = chart.plot()->legend;
    QVERIFY(legend->visible());
    QStringList names;
    for (int i = 0; i < legend->itemCount(); ++i)
        names << static_cast<QCPPlottableLegendItem*>(legend->item(i))->plottable()->name();
    QCOMPARE(names, (QStringList{QStringLiteral("Фон"), QStringLiteral("Проба"), QStringLiteral("Добавка №1")}));
    chart.setRunSeries(2, {{-500.0, 10.0}, {-400.0, 20.0}});
    chart.setRunVisible(2, true);
    QCOMPARE(legend->itemCount(), 4);
    chart.setRunVisible(2, false);
    QCOMPARE(legend->itemCount(), 3);
    QCOMPARE(chart.plot()->yAxis->label(), QStringLiteral("Амлитуда тока [отн. ед., Dт = 100 мА]"));

    // The read-out names both quantities with their units.
    QSignalSpy coords(&chart, &ui::VoltammogramChart::coordinatesChanged);
    const QRect plot = chart.plot()->axisRect()->rect();
    const QPoint centre = plot.center();
    QTest::mouseMove(chart.plot(), centre);
    QTRY_VERIFY(!coords.isEmpty());
    const QPointF v = chart.valueAt(centre);
    QCOMPARE(coords.last().at(0).toString(),
             QString::fromStdString(chart::crossReadout(v.x(), v.y(), "#,##0.#", "#,##0", "отн. ед., Dт = 100 мА")));
    QVERIFY(coords.last().at(0).toString().startsWith(QStringLiteral("E = ")));
    QVERIFY(coords.last().at(0).toString().contains(QStringLiteral(" мВ   I = ")));

    // The wheel magnifies about the pointer: the value under it stays there.
    const QPointF at(plot.left() + plot.width() * 0.3, plot.top() + plot.height() * 0.6);
    const QPointF before = chart.valueAt(at);
    const double spanBefore = chart.potentialAxis().max - chart.potentialAxis().min;
    QWheelEvent wheel(at, chart.plot()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart.plot(), &wheel);
    const QPointF after = chart.valueAt(at);
    QVERIFY2(qAbs(after.x() - before.x()) < 1e-6 * spanBefore, qPrintable(QStringLiteral("%1 %2 %3 %4").arg(before.x()).arg(after.x()).arg(spanBefore).arg(chart.potentialAxis().max - chart.potentialAxis().min)));
    QVERIFY(qAbs(after.y() - before.y()) < 1e-6 * (chart.currentAxis().max - chart.currentAxis().min) + 1e-9);
    QVERIFY(chart.potentialAxis().max - chart.potentialAxis().min < spanBefore);

    // A dragged rectangle becomes the view; "Масштаб 1:1" goes back.
    chart.rescale();
    const QPoint from(plot.left() + 100, plot.top() + 50), to(plot.left() + 300, plot.top() + 200);
    const QPointF a = chart.valueAt(from), b = chart.valueAt(to);
    QTest::mousePress(chart.plot(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), chart.plot()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart.plot(), &move);
    QTest::mouseRelease(chart.plot(), Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(qAbs(chart.potentialAxis().min - a.x()) < 1e-6 * qAbs(a.x() - b.x()));
    QVERIFY(qAbs(chart.potentialAxis().max - b.x()) < 1e-6 * qAbs(a.x() - b.x()));
    QVERIFY(qAbs(chart.currentAxis().max - a.y()) < 1e-6 * qAbs(a.y() - b.y()));
    QVERIFY(qAbs(chart.currentAxis().min - b.y()) < 1e-6 * qAbs(a.y() - b.y()));
    chart.rescale();
    QCOMPARE(chart.currentAxis().max, chart::rescaleExtents(r).current.max);

    // "Анимационная Лупа": the magnifier reaches the same view, in steps a moment apart.
    chart.rescale();
    chart.zoom(115);
    const chart::Extent still = chart.potentialAxis();
    chart.rescale();
    const chart::Extent whole = chart.potentialAxis();
    chart.setAnimatedZoom(true);
    chart.zoom(115);
    const chart::Extent firstStep = chart.potentialAxis();
    QVERIFY(firstStep.max - firstStep.min < whole.max - whole.min);
    QVERIFY(firstStep.max - firstStep.min > still.max - still.min);
    QTRY_VERIFY(chart.potentialAxis() == still);
    chart.setAnimatedZoom(false);

    // The magnifier keeps the baseline; the 3-D view keeps the top curve and the last kind inside.
    const double baseline = chart.currentAxis().min;
    chart.zoom(115);
    QCOMPARE(chart.currentAxis().min, baseline);
    chart.drawProtocol(6);
    chart.set3D(true);
    double top = 0, right = -1e9;
    for (int k = 1; k <= 6; ++k)
        for (auto it = chart.kindGraph(k)->data()->constBegin(); it != chart.kindGraph(k)->data()->constEnd(); ++it) {
            top = std::max(top, it->value);
            right = std::max(right, it->key);
        }
    QVERIFY2(chart.currentAxis().max > top, qPrintable(QString::number(top)));
    QVERIFY(chart.potentialAxis().max >= right);
}

QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"

// The ten run boxes of the measurement panel show their numbers whole in the panel's fixed width.
void WindowsTest::theRunNumbersOfThePanelAreWhole() {
    document::MeasurementPanel panel;
    panel.showPage(1);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    for (int r = 1; r <= 10; ++r) {
        QCheckBox* box = panel.runBox(r);
        QCOMPARE(box->text(), QString::number(r));
        QVERIFY2(box->width() >= box->sizeHint().width(),
                 qPrintable(QStringLiteral("run %1: %2 of %3 px").arg(r).arg(box->width()).arg(box->sizeHint().width())));
        QVERIFY(panel.rect().contains(box->geometry().translated(box->parentWidget()->mapTo(&panel, QPoint(0, 0)))));
    }
}

// The words of another language the first walks found in the menus and panels are gone: every menu
// item, its shortcut as shown, and every label and button of the main window.
// The main window's own parts under English (the document and measurement panels are their own
// folders' and checked there): menus, tool panel, information line, processing panel, status line.
void WindowsTest::theMainWindowsOwnPartsSpeakEnglish() {
    const ketra::test::EnglishInterface english;
    QVERIFY2(english.ok, english.error.c_str());
    ProgramDir dir;
    ui::ScriptedDialogs dialogs;
    std::filesystem::current_path(dir.path());
    shell::TForm_main window(dir.path(), dialogs);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.runStartStep();
    QVERIFY2(!ketra::test::hasCyrillic(window.windowTitle()), qPrintable(window.windowTitle()));
    // The recent files' captions are the recent list's (document library), checked with it.
    QVERIFY(ketra::test::expectNoCyrillicTexts(window.menuBar(), {QStringLiteral(".Файл: Нет")}));
    QVERIFY(ketra::test::expectNoCyrillicTexts(window.statusBar()));
    const auto part = [&window](auto* type) -> QWidget* {
        for (QWidget* c : window.findChildren<QWidget*>())
            if (dynamic_cast<decltype(type)>(c) != nullptr) return c;
        return nullptr;
    };
    for (QWidget* w :
         {part(static_cast<shell::ToolPanel*>(nullptr)), part(static_cast<shell::InfoLine*>(nullptr)),
          part(static_cast<processing::ProcessingPanel*>(nullptr))}) {
        QVERIFY(w != nullptr);
        QVERIFY(ketra::test::expectNoCyrillicTexts(w));
    }
    QCOMPARE(window.toolButton(QStringLiteral("Обработка"))->text(), QStringLiteral("Process"));
    // Within each menu a key letter leads to one item only.
    std::function<void(QMenu*)> distinctKeys = [&](QMenu* menu) {
        QStringList keys;
        for (QAction* a : menu->actions()) {
            const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < a->text().size()) {
                const QString key = a->text().mid(amp + 1, 1).toLower();
                QVERIFY2(!keys.contains(key), qPrintable(menu->title() + QStringLiteral(": ") + a->text()));
                keys << key;
            }
            if (a->menu() != nullptr) distinctKeys(a->menu());
        }
    };
    QStringList tops;
    for (QAction* a : window.menuBar()->actions()) {
        tops << a->text();
        if (a->menu() != nullptr) distinctKeys(a->menu());
    }
    QCOMPARE(tops.first(), QStringLiteral("&File"));
    dialogs.answers = {1, 1, 1};
    window.close();
}

void WindowsTest::theMainWindowSpeaksRussian() {
    QVERIFY(ui::prepareProgramApplication());
    ProgramDir dir;
    ui::ScriptedDialogs dialogs;
    std::filesystem::current_path(dir.path());
    shell::TForm_main window(dir.path(), dialogs);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.runStartStep();

    QStringList texts;
    std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            texts << a->text() << a->shortcut().toString(QKeySequence::NativeText);
            if (a->menu() != nullptr) collect(a->menu());
        }
    };
    for (QAction* a : window.menuBar()->actions())
        if (a->menu() != nullptr) collect(a->menu());
    QVERIFY(texts.size() > 50);
    for (QLabel* l : window.findChildren<QLabel*>()) texts << l->text();
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) texts << b->text();
    static const QRegularExpression foreign(
        QStringLiteral("N/A|Diagram|Mode\\b|\\bpm[A-Z]|[HН]\\\\S|^Up$|^Down$|^Left$|^Right$|\\bUp:"));
    QStringList found;
    for (const QString& t : texts)
        if (t.contains(foreign)) found << t;
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(" | "))));
    QVERIFY(texts.contains(QStringLiteral("Графики 2D/3D")));
}
