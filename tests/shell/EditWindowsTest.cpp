// The editing windows offscreen: the buffer loader (what it lists and previews, loading the ticked
// runs) and the "Правка" commands of the main window.
#include "Fixture.h"

#include "document/windows/ChildMDI.h"
#include "ui/VoltammogramChart.h"
#include "document/windows/LoadBufer.h"
#include "support/ScriptedDialogs.h"
#include "protocol/WorkingFiles.h"
#include "shell/windows/MDIKetra.h"

#include <QLabel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPrinterInfo>
#include <QTableWidget>
#include <QtTest>

#include <qcustomplot.h>

namespace ketra::document {

class EditWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void listsPreviewsAndLoadsTheTickedRuns() {
        testing::ProgramDir dir;
        std::array<double, 400> c{}, p{};
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = -0.5 + double(i) / 400.0;
        for (int r : {1, 3, 4}) {
            c.fill(50.0 * r);
            QVERIFY(protocol::writeRunCurve(dir.path(), 3, r, c, p, int(c.size())));
        }
        ui::ScriptedDialogs dialogs;
        TForm_LoadBufer dialog(dir.path(), 3, dialogs);
        QCOMPARE(dialog.listedRuns(), (std::vector<int>{1, 3, 4}));
        QCOMPARE(dialog.table()->item(1, 2)->text(), QStringLiteral("400"));
        QVERIFY(!dialog.table()->item(1, 1)->text().isEmpty());

        dialog.table()->setCurrentCell(2, 0);
        QCOMPARE(dialog.chart()->runGraph(1)->dataCount(), 400);
        QCOMPARE(dialog.chart()->runGraph(1)->data()->at(0)->value, 200.0);
        QVERIFY(dialog.chart()->runGraph(1)->visible());

        dialog.setKind(1);
        QVERIFY(dialog.listedRuns().empty());
        dialog.setKind(3);
        dialog.setTicked(4, true);
        dialog.setTicked(3, true);
        dialog.load();
        QCOMPARE(dialog.loaded(), 2);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The ticked runs 3 and 4 become runs 1 and 2 in the list's order; run 1 follows them.
        for (const auto& [place, current] : {std::pair{1, 150.0}, {2, 200.0}, {3, 50.0}}) {
            int n = 0;
            protocol::readRunCurve(protocol::runCurvePath(dir.path(), 3, place),
                                   protocol::RunFileMode::WithCount, c, p, n);
            QCOMPARE(c[0], current);
            QCOMPARE(n, 400);
        }
    }

    // "Удалить" and "Восстановить" from the main window reach the protocol file through the controller.
    void editMenuForwardsToTheController() {
        testing::ProgramDir dir;
        ui::ScriptedDialogs dialogs;
        std::filesystem::current_path(dir.path());
        shell::TForm_main window(dir.path(), dialogs);
        window.runStartStep();
        const std::string path = dir.writeProtocol("three.doc", testing::sampleRecord(3));
        dialogs.openPaths.push_back(path);
        window.runCommand(shell::Cmd::Open);
        QCOMPARE(window.children().size(), 1);
        QVERIFY(window.action(shell::Cmd::Delete)->isEnabled());
        QCOMPARE(window.children().front()->contextMenuPolicy(), Qt::CustomContextMenu);

        dialogs.answers = {1};
        window.runCommand(shell::Cmd::Delete);
        QCOMPARE(dialogs.questions.back().number, 30);
        QCOMPARE(int(testing::readBack(path).curveCount), 2);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("curveCount"))->text(), QStringLiteral("2"));
        window.runCommand(shell::Cmd::Restore);
        QCOMPARE(int(testing::readBack(path).curveCount), 3);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("curveCount"))->text(), QStringLiteral("3"));
    }

    // Outside measurement mode the "Буфер" items draw the runs of the current kind on the document's
    // chart, and a click on a drawn run leaves it out.
    void bufferItemsAndRunClicksWorkInPlainDocumentMode() {
        testing::ProgramDir dir;
        ui::ScriptedDialogs dialogs;
        std::filesystem::current_path(dir.path());
        shell::TForm_main window(dir.path(), dialogs);
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.runStartStep();
        const std::string path = dir.writeProtocol("two.doc", testing::sampleRecord(2));
        // Runs 1..3 of the sample (kind 2), each at its own level.
        std::array<double, 300> c{}, p{};
        for (std::size_t i = 0; i < p.size(); ++i)
            p[i] = -0.9 + double(i) / 500.0;
        for (int r = 1; r <= 3; ++r) {
            c.fill(100.0 * r);
            QVERIFY(protocol::writeRunCurve(dir.path(), 2, r, c, p, int(c.size())));
        }
        dialogs.openPaths.push_back(path);
        window.runCommand(shell::Cmd::Open);
        TFrmMDIChild* child = window.children().front();
        ui::VoltammogramChart* chart = child->chart();
        QCOMPARE(window.model().state().mode, 2);
        for (shell::Cmd c : {shell::Cmd::BufferLoadAll, shell::Cmd::BufferLoad, shell::Cmd::BufferDelete,
                             shell::Cmd::BufferDeleteAll})
            QVERIFY(window.action(c)->isEnabled());
        // Deleting and restoring makes the shown kind, the sample, the runs' kind.
        dialogs.answers = {1};
        window.runCommand(shell::Cmd::Delete);
        window.runCommand(shell::Cmd::Restore);
        QCOMPARE(child->viewRuns().currentKind(), 2);
        const auto messages = dialogs.boxes.size() + dialogs.messages.size();
        window.runCommand(shell::Cmd::BufferLoad);
        window.runCommand(shell::Cmd::BufferLoad);
        QCOMPARE(dialogs.boxes.size() + dialogs.messages.size(), messages);
        QCOMPARE(child->viewRuns().runNumber(), 2);
        for (int r = 1; r <= 2; ++r) {
            QVERIFY(chart->runGraph(r)->visible());
            QCOMPARE(chart->runGraph(r)->dataCount(), 300);
            QCOMPARE(chart->runGraph(r)->data()->at(0)->value, 100.0 * r);
        }
        QVERIFY(!chart->runGraph(3)->visible());
        // A click on run 2's curve leaves it out.
        chart->plot()->replot();
        const QPointF on(chart->plot()->xAxis->coordToPixel(p[150] * 1000.0),
                         chart->plot()->yAxis->coordToPixel(200.0));
        QTest::mouseClick(chart->plot(), Qt::LeftButton, {}, on.toPoint());
        QVERIFY(!child->viewRuns().included(2));
        QVERIFY(!chart->runGraph(2)->visible());
        QVERIFY(chart->runGraph(1)->visible());
        window.runCommand(shell::Cmd::BufferDelete);
        QCOMPARE(child->viewRuns().runNumber(), 1);
        window.runCommand(shell::Cmd::BufferDeleteAll);
        QCOMPARE(child->viewRuns().runNumber(), 0);
        QVERIFY(!chart->runGraph(1)->visible());
        // The protocol itself is untouched by the runs.
        QCOMPARE(int(testing::readBack(path).curveCount), 2);
        dialogs.answers = {1};
        window.close();
    }

    // The document window's own pop-up menu holds its data and file items and the "Правка" menu.
    void popUpMenuOfThePlainDocumentMode() {
        testing::ProgramDir dir;
        ui::ScriptedDialogs dialogs;
        std::filesystem::current_path(dir.path());
        shell::TForm_main window(dir.path(), dialogs);
        window.runStartStep();
        const std::string path = dir.writeProtocol("one.doc", testing::sampleRecord(1));
        dialogs.openPaths.push_back(path);
        window.runCommand(shell::Cmd::Open);
        TFrmMDIChild* child = window.children().front();
        // A right click on the chart: its context menu event reaches the window.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(50, 50), child->chart()->plot()->mapToGlobal(QPoint(50, 50)));
        QApplication::sendEvent(child->chart()->plot(), &click);
        auto* menu = child->findChild<QMenu*>(QStringLiteral("documentPopup"));
        QVERIFY(menu != nullptr);
        QStringList captions;
        for (QAction* a : menu->actions())
            captions << (a->menu() != nullptr ? a->menu()->title() : a->text());
        for (const char* c : {"Ввод параметров", "Таблица добавок", "Создать *.DOC", "Загрузить *.DOC",
                              "Настройка принтера", "Правка"})
            QVERIFY2(captions.contains(QString::fromUtf8(c)), c);
        // "Таблица добавок" is "&Ввод добавок": an accepted table is written to the protocol file.
        dialogs.additions = [](protocol::ProtocolRecord& r) { r.additionVolume(1, 1) = 0.25; };
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Таблица добавок")) a->trigger();
        QCOMPARE(dialogs.tables.size(), std::size_t(1));
        QCOMPARE(testing::readBack(path).additionVolume(1, 1), 0.25);
        menu->close();
        // The printer set-up with no printer installed says so (a machine with printers would open
        // the system's dialog here).
        if (!QPrinterInfo::availablePrinters().isEmpty()) QSKIP("printers are installed");
        window.runCommand(shell::Cmd::PrinterSetup);
        QCOMPARE(dialogs.errors.back(),
                 std::string("Программа не нашла ни одного установленного на вашем компьютере принтера!"));
    }
};

} // namespace ketra::document

QTEST_MAIN(ketra::document::EditWindowsTest)
#include "EditWindowsTest.moc"
