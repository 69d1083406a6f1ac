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
        // Outside measurement mode the buffer items say so instead of doing nothing silently.
        const auto boxes = dialogs.boxes.size();
        window.runCommand(shell::Cmd::BufferLoad);
        QCOMPARE(dialogs.boxes.size(), boxes + 1);
    }
};

} // namespace ketra::document

QTEST_MAIN(ketra::document::EditWindowsTest)
#include "EditWindowsTest.moc"
