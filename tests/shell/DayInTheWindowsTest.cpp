// A chemist's working day in the windows, offscreen with scripted dialogs: processing again after the
// curves changed, new protocols beside the files of earlier days, going on with the protocol worked
// in last, the kind chooser, the shortcuts of every window state and the exported parameter entry.
#include "Fixture.h"

#include "common/CodePage.h"
#include "document/DocumentSession.h"
#include "document/windows/ChildMDI.h"
#include "document/windows/DataDialogs.h"
#include "messages/MessageTexts.h"
#include "AllElementsDialogs.h"
#include "processing/windows/Obrabotka.h"
#include "processing/windows/ProtocolDialogs.h"
#include "shell/windows/MDIKetra.h"
#include "support/FileBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <map>

namespace ketra::shell {

namespace {

using ketra::testing::AllElements;

std::string copyExample(const testing::ProgramDir& dir, const std::string& name) {
    const auto path = dir.base() / name;
    std::filesystem::copy_file(std::string(KETRA_SOURCE_DIR) + "/data/Base_Pr/Base/exm.dat", path);
    return path.string();
}

// The shortcuts that more than one action of the window answers to: Qt runs none of them then.
QStringList ambiguousShortcuts(QWidget* window) {
    std::map<QString, QStringList> owners;
    QList<QAction*> actions = window->findChildren<QAction*>();
    for (QWidget* w : window->findChildren<QWidget*>())
        for (QAction* a : w->actions())
            if (!actions.contains(a)) actions << a;
    for (QAction* a : actions) {
        if (a->shortcutContext() == Qt::WidgetShortcut) continue;
        // A pop-up menu's own items answer only while it is open.
        bool popupOnly = !a->associatedObjects().isEmpty();
        for (QObject* o : a->associatedObjects()) {
            auto* menu = qobject_cast<QMenu*>(o);
            if (menu == nullptr || menu->menuAction()->associatedObjects().size() > 0) popupOnly = false;
        }
        if (popupOnly) continue;
        for (const QKeySequence& k : a->shortcuts())
            if (!k.isEmpty()) owners[k.toString()] << a->text();
    }
    QStringList out;
    for (const auto& [key, texts] : owners)
        if (texts.size() > 1) out << key + QStringLiteral(": ") + texts.join(QStringLiteral(" | "));
    return out;
}

} // namespace

class DayInTheWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // A curve of a processed protocol deleted, the document maximised, F9 again: the processing
    // window comes to the front and works, each time, and ends so that "Выход" works again.
    void processingAgainAfterACurveChangeComesToTheFront() {
        testing::ProgramDir dir;
        const std::string path = copyExample(dir, "proc.doc");
        ui::ScriptedDialogs dialogs;
        std::filesystem::current_path(dir.path());
        // The program's own processing-kind dialog, modal over the main window, answered "Ok".
        TForm_main main(dir.path(), dialogs);
        const auto answerKind = [] {
            testing::whenShown<processing::ProcessingKindDialog>([](processing::ProcessingKindDialog* d) {
                d->setKind(3);
                d->okButton()->click();
            });
        };
        main.resize(1280, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.runStartStep();
        dialogs.openPaths.push_back(path);
        main.runCommand(Cmd::Open);
        QMdiSubWindow* documentSub = main.mdiArea()->activeSubWindow();
        QVERIFY(documentSub != nullptr);

        const auto processingInFront = [&](const char* step) {
            processing::TForm_Obrabotka* p = main.processingWindow();
            QVERIFY2(p != nullptr && p->loaded(), step);
            QMdiSubWindow* active = main.mdiArea()->activeSubWindow();
            QVERIFY2(active != nullptr && active->widget() == p, step);
            const auto stacked = main.mdiArea()->subWindowList(QMdiArea::StackingOrder);
            QVERIFY2(stacked.back() == active && active->isMaximized() && p->isVisible(), step);
            QCOMPARE(main.model().state().mode, 4);
            QVERIFY2(main.toolButton(QStringLiteral("Обработка"))->isEnabled(), step);
            QVERIFY2(main.action(Cmd::ProcessingMode)->isEnabled(), step);
        };
        for (int round = 1; round <= 3; ++round) {
            const std::string step = "round " + std::to_string(round);
            documentSub->showMaximized();
            main.mdiArea()->setActiveSubWindow(documentSub);
            // The change of the curves: the last one goes.
            const int before = testing::readBack(path).curveCount;
            main.runCommand(Cmd::Delete);
            QCOMPARE(int(testing::readBack(path).curveCount), before - 1);
            answerKind();
            main.runCommand(Cmd::ProcessingMode);
            processingInFront(step.c_str());
            // Events the window system delivers afterwards change nothing.
            QTest::qWait(50);
            processingInFront(step.c_str());
            main.runCommand(Cmd::AutoAll);
            QVERIFY2(main.processingWindow() != nullptr, step.c_str());
            // F9 again ends processing; the document is active and "Выход" is possible again.
            main.runCommand(Cmd::ProcessingMode);
            QTRY_VERIFY(main.processingWindow() == nullptr);
            QTRY_COMPARE(main.mdiArea()->subWindowList().size(), qsizetype(1));
            QVERIFY(main.model().exitCommand());
            // The curve back for the next round.
            main.runCommand(Cmd::Restore);
        }
        dialogs.answers = {1};
        main.close();
    }

    // "Создать" and "Дублировать" never take the name of a NoName file on disk, kept from an
    // earlier day or opened now; "Нет" to question 16 says and does what becomes of the file.
    void newProtocolsNeverOverwriteAFileOfAnEarlierDay() {
        testing::ProgramDir dir;
        const auto earlier = testing::sampleRecord(3);
        const std::string first = dir.writeProtocol("NoName1.doc", earlier);
        const std::string third = dir.writeProtocol("noname3.DOC", earlier);
        const auto firstBytes = testing::readAll(first);
        const auto thirdBytes = testing::readAll(third);
        ui::ScriptedDialogs dialogs;
        std::filesystem::current_path(dir.path());
        TForm_main main(dir.path(), dialogs);
        main.runStartStep();
        dialogs.openPaths.push_back(dir.writeProtocol("river.doc", testing::sampleRecord(2)));
        main.runCommand(Cmd::Open);
        std::vector<std::string> made;
        for (int i = 0; i < 2; ++i) {
            main.runCommand(Cmd::Duplicate);
            const auto* w = main.model().session().find(main.activeChild()->documentId());
            QVERIFY(w != nullptr && w->bound);
            made.push_back(document::fileNameOf(w->documentPath));
        }
        QCOMPARE(made, (std::vector<std::string>{"NoName2.doc", "NoName4.doc"}));
        QCOMPARE(testing::readAll(first), firstBytes);
        QCOMPARE(testing::readAll(third), thirdBytes);

        // Closing NoName4.doc: the question names what "Нет" deletes, and "Нет" deletes the new file.
        const auto made4 = dir.base() / "NoName4.doc";
        dialogs.answers = {2};
        main.runCommand(Cmd::Close);
        QCOMPARE(dialogs.questions.back().number, 16);
        const std::string asked = messages::composeQuestion(16, dialogs.questions.back().text);
        QVERIFY2(asked.find("NoName4.doc") != std::string::npos, asked.c_str());
        QVERIFY2(asked.find("удаляется вместе с его кривыми") != std::string::npos, asked.c_str());
        QVERIFY(!std::filesystem::exists(made4));
        // A NoName file of an earlier day, opened and closed with "Нет", stays.
        dialogs.openPaths.push_back(first);
        main.runCommand(Cmd::Open);
        dialogs.answers = {2};
        main.runCommand(Cmd::Close);
        QCOMPARE(dialogs.questions.back().number, 16);
        QCOMPARE(testing::readAll(first), firstBytes);
        dialogs.answers = {1};
        main.close();
    }

    // "Продолжить с текущим протоколом" opens the protocol worked in last, not the one processed
    // last; without such a protocol, current.doc.
    void continuingOpensTheProtocolWorkedInLast() {
        testing::ProgramDir dir;
        const std::string processed = copyExample(dir, "current.doc");
        const std::string worked = dir.writeProtocol("lake.doc", testing::sampleRecord(2));
        std::filesystem::current_path(dir.path());
        struct Case {
            const char* what;
            bool workedKept;
            std::string opened;
        };
        for (const Case& c : {Case{"worked in", true, worked}, Case{"deleted since", false, processed}}) {
            {
                ui::ScriptedDialogs dialogs;
                TForm_main main(dir.path(), dialogs);
                main.runStartStep();
                dialogs.openPaths.push_back(worked);
                main.runCommand(Cmd::Open);
                dialogs.openPaths.push_back(processed);
                main.runCommand(Cmd::Open);
                // Back to the lake protocol, then the program ends.
                main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().front());
                QCOMPARE(main.model().session().find(main.activeChild()->documentId())->documentPath, worked);
                dialogs.answers = {1};
                main.close();
            }
            if (!c.workedKept) std::filesystem::rename(worked, worked + ".old");
            ui::ScriptedDialogs dialogs;
            dialogs.startChoices.push_back(dialogs::kStartContinue);
            TForm_main main(dir.path(), dialogs);
            main.runStartStep();
            QVERIFY2(main.activeChild() != nullptr, c.what);
            const auto* w = main.model().session().find(main.activeChild()->documentId());
            QVERIFY2(w != nullptr && w->bound, c.what);
            QCOMPARE(w->documentPath, c.opened);
            dialogs.answers = {1};
            main.close();
        }
    }

    // The kind chooser of the measurement panel sets the kind the processing window shows.
    void theKindChooserSwitchesTheProcessingKind() {
        testing::ProgramDir dir;
        const std::string path = copyExample(dir, "proc.doc");
        ui::ScriptedDialogs dialogs;
        AllElements kinds;
        std::filesystem::current_path(dir.path());
        TForm_main main(dir.path(), dialogs);
        main.setProtocolDialogs(kinds);
        main.runStartStep();
        dialogs.openPaths.push_back(path);
        main.runCommand(Cmd::Open);
        main.runCommand(Cmd::ProcessingMode);
        processing::TForm_Obrabotka* p = main.processingWindow();
        QVERIFY(p != nullptr && p->loaded());
        for (int kind : {3, 2, 4}) {
            main.kindChooser()->list()->setCurrentIndex(kind - 1);
            main.kindChooser()->confirm();
            QCOMPARE(p->session()->currentKind(), kind);
            QVERIFY(main.action(Cmd::SetPeak, kind)->isChecked());
        }
        // "Отмена" goes back to the confirmed kind.
        main.kindChooser()->list()->setCurrentIndex(0);
        main.kindChooser()->cancel();
        QCOMPARE(p->session()->currentKind(), 4);
        main.runCommand(Cmd::ProcessingMode);
        QTRY_VERIFY(main.processingWindow() == nullptr);
        dialogs.answers = {1};
        main.close();
    }

    // In every state of the main window each shortcut belongs to one action (two owners make it dead).
    void everyShortcutOfAWindowHasOneOwner() {
        testing::ProgramDir dir;
        const std::string path = copyExample(dir, "proc.doc");
        ui::ScriptedDialogs dialogs;
        AllElements kinds;
        std::filesystem::current_path(dir.path());
        TForm_main main(dir.path(), dialogs);
        main.setProtocolDialogs(kinds);
        main.resize(1280, 800);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.runStartStep();
        QStringList found = ambiguousShortcuts(&main);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("no document: ") + found.join(QStringLiteral("; "))));
        dialogs.openPaths.push_back(path);
        main.runCommand(Cmd::Open);
        dialogs.openPaths.push_back(dir.writeProtocol("second.doc", testing::sampleRecord(2)));
        main.runCommand(Cmd::Open);
        found = ambiguousShortcuts(&main);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("documents: ") + found.join(QStringLiteral("; "))));
        main.mdiArea()->setActiveSubWindow(main.mdiArea()->subWindowList().front());
        main.runCommand(Cmd::ProcessingMode);
        QVERIFY(main.processingWindow() != nullptr);
        found = ambiguousShortcuts(&main);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("processing: ") + found.join(QStringLiteral("; "))));
        // Ctrl+W reaches the comments of the protocol in processing.
        dialogs.commentText = "после повторной обработки";
        QTest::keyClick(main.processingWindow(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(dialogs.tables.back(), std::string("comments proc.doc"));
        main.runCommand(Cmd::ProcessingMode);
        QTRY_VERIFY(main.processingWindow() == nullptr);
        dialogs.answers = {1};
        main.close();
    }

    // The exported parameter entry: the caller's record image is overwritten on "Ok" (and the named
    // file written), left as it was on "Отмена".
    void theExportedParameterEntryTakesAndGivesARecordImage() {
        testing::ProgramDir dir;
        std::filesystem::current_path(dir.path());
        protocol::ProtocolRecord start = testing::sampleRecord(1);
        start.sampleKind.assignUtf8("Жидкая");
        start.gain = 4;
        start.sweepRate = 40;
        start.accumulationTime = 30;
        start.totalSampleVolume = 25;
        start.initialAmount = 5;
        start.cellSampleVolume = 10;
        start.currentRange = 100;
        const std::vector<std::uint8_t> image = start.toImage();
        std::array<unsigned char, 256> name{};
        const std::string cp = common::utf8ToCp1251("вода.doc");
        name[0] = static_cast<unsigned char>(cp.size());
        std::copy(cp.begin(), cp.end(), name.begin() + 1);
        ui::ScriptedDialogs dialogs;
        struct Case {
            bool accept;
            double rate;
        };
        for (const Case& c : {Case{false, 40}, Case{true, 55.5}}) {
            std::vector<unsigned char> buffer(image.begin(), image.end());
            QString title;
            testing::whenShown<document::TForm_LVpar>([&](document::TForm_LVpar* entry) {
                title = entry->windowTitle();
                entry->setValue(7, QStringLiteral("55.5"));
                if (c.accept) entry->ok();
                if (entry->isVisible()) entry->reject();
            });
            document::Vvod_PAR_image(buffer.data(), name.data(), dialogs);
            QVERIFY2(title.contains(QStringLiteral("Zn")), qPrintable(title));
            QVERIFY2(dialogs.messages.empty(), dialogs.messages.empty() ? "" : dialogs.messages.back().text.c_str());
            protocol::ProtocolRecord back;
            QVERIFY(back.fromImage(std::span<const std::uint8_t>(buffer.data(), buffer.size())));
            QCOMPARE(back.sweepRate, c.rate);
            QCOMPARE(back.elementSymbol(1).utf8(), std::string("Zn"));
            const auto written = dir.base() / "вода.doc";
            QCOMPARE(std::filesystem::exists(written), c.accept);
            if (c.accept) QCOMPARE(testing::readBack(written.string()).sweepRate, 55.5);
        }
    }
};

} // namespace ketra::shell

QTEST_MAIN(ketra::shell::DayInTheWindowsTest)
#include "DayInTheWindowsTest.moc"
