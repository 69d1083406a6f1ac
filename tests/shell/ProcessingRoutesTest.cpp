// What the main window routes to the protocol in processing while the processing window is active:
// the additions table, the comments and the help, offscreen with scripted dialogs.
#include "Fixture.h"

#include "common/CodePage.h"
#include "AllElementsDialogs.h"
#include "processing/windows/Obrabotka.h"
#include "processing/windows/ProcessingPanel.h"
#include "processing/windows/ProtocolDialogs.h"
#include "shell/windows/MDIKetra.h"
#include "support/ScriptedDialogs.h"

#include <QMdiArea>

#include <algorithm>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace ketra::shell {

namespace {

using ketra::testing::AllElements;

} // namespace

class ProcessingRoutesTest : public QObject {
    Q_OBJECT
private slots:
    // The main window fills the handler column: every command of the table has its one owner, which
    // lists it (a second owner of a command would have stopped the window's construction).
    void everyCommandOfTheTableHasItsHandler() {
        testing::ProgramDir dir;
        ui::ScriptedDialogs dialogs;
        std::filesystem::current_path(dir.path());
        TForm_main main(dir.path(), dialogs);
        QVERIFY(main.handlers().withoutOwner().empty());
        for (const CommandInfo& c : commandTable()) {
            CommandHandler* owner = main.handlers().owner(c.cmd);
            QVERIFY2(owner != nullptr, qPrintable(QString::fromUtf8(c.caption.data(), c.caption.size())));
            const auto listed = owner->commands();
            QCOMPARE(std::count(listed.begin(), listed.end(), c.cmd), 1);
        }
        dialogs.answers = {1};
        main.close();
    }

    void additionsCommentsAndHelpReachTheProtocolInProcessing() {
        testing::ProgramDir dir;
        const auto path = dir.base() / "proc.doc";
        std::filesystem::copy_file(std::string(KETRA_SOURCE_DIR) + "/data/Base_Pr/Base/exm.dat", path);
        ui::ScriptedDialogs dialogs;
        AllElements kinds;
        std::filesystem::current_path(dir.path());
        TForm_main main(dir.path(), dialogs);
        main.setProtocolDialogs(kinds);
        main.runStartStep();
        dialogs.openPaths.push_back(path);
        main.runCommand(Cmd::Open);
        main.runCommand(Cmd::ProcessingMode);
        processing::TForm_Obrabotka* w = main.processingWindow();
        QVERIFY(w != nullptr && w->loaded());
        QCOMPARE(main.model().state().mode, 4);
        const double volume = w->session()->record().additionVolume(1, 1);

        // Ctrl+D: a corrected volume is written to the protocol and the processing takes it.
        dialogs.additions = [&](protocol::ProtocolRecord& r) { r.additionVolume(1, 1) = volume + 0.5; };
        main.runCommand(Cmd::Additions);
        QCOMPARE(dialogs.tables.back(), "additions " + path.string());
        QCOMPARE(testing::readBack(path.string()).additionVolume(1, 1), volume + 0.5);
        QCOMPARE(w->session()->record().additionVolume(1, 1), volume + 0.5);
        QCOMPARE(main.model().state().mode, 4);
        // A table left without accepting changes nothing.
        dialogs.additions = nullptr;
        main.runCommand(Cmd::Additions);
        QCOMPARE(testing::readBack(path.string()).additionVolume(1, 1), volume + 0.5);

        // Ctrl+W: the comments.
        dialogs.commentText = "Проба воды, повтор";
        main.runCommand(Cmd::Comments);
        QCOMPARE(dialogs.tables.back(), std::string("comments proc.doc"));
        QCOMPARE(testing::readBack(path.string()).commentLines[0].utf8(), std::string("Проба воды, повтор"));
        QCOMPARE(w->session()->record().commentLines[0].utf8(), std::string("Проба воды, повтор"));

        // The processing panel's help button and the tool bar's "Справка" open the processing topic.
        QToolButton* help = main.processingPanel()->button(QStringLiteral("Справка"));
        QVERIFY(help != nullptr && help->isEnabled());
        help->click();
        main.toolButton(QStringLiteral("Справка"))->click();
        QCOMPARE(dialogs.helpTopics, (std::vector<int>{kHelpProcessing, kHelpProcessing}));
        // The page exists in the shipped help.
        QVERIFY(std::filesystem::exists(std::string(KETRA_SOURCE_DIR) + "/data/Base_Pr/Help/topic25.htm"));
        QVERIFY(std::filesystem::exists(std::string(KETRA_SOURCE_DIR) + "/data/Base_Pr/Help/topic4.htm"));

        main.runCommand(Cmd::ProcessingMode);
        QTRY_VERIFY(main.processingWindow() == nullptr);
        dialogs.answers = {1};
        main.close();
    }
};

} // namespace ketra::shell

QTEST_MAIN(ketra::shell::ProcessingRoutesTest)
#include "ProcessingRoutesTest.moc"
