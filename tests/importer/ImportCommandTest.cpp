// "Импорт кривых…" from the main window's Файл menu: the import window, and the protocol it creates
// opened as a document, ready for processing.
#include "shell/Fixture.h"

#include "document/windows/ChildMDI.h"
#include "importer/windows/ImportWindow.h"
#include "shell/windows/MDIKetra.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace ketra::shell {

// Drives the main window's curve import end to end. The test registers a handler with whenShown
// that operates the import window, then triggers the Файл menu item. The open and save dialogs are
// answered from ScriptedDialogs lists, and the additions table from its callback. Afterwards it
// checks that the protocol was written, that it opened as the one bound child document at that
// path, and that its curves and element read back from the file.
class ImportCommandTest : public QObject {
    Q_OBJECT
private slots:
    void theImportedProtocolOpensAsADocument() {
        testing::ProgramDir dir;
        ui::ScriptedDialogs dialogs;
        std::filesystem::current_path(dir.path());
        TForm_main main(dir.path(), dialogs);
        main.runStartStep();

        // The item is in the Файл menu under its caption.
        QAction* item = nullptr;
        // Every top-level menu is scanned and the last matching item is kept; if none matches,
        // item stays null and the next check fails.
        for (QAction* top : main.menuBar()->actions())
            if (top->menu() != nullptr && top->text() == QStringLiteral("&Файл"))
                for (QAction* a : top->menu()->actions())
                    if (a->text() == QStringLiteral("Импорт кривых…")) item = a;
        QVERIFY(item != nullptr);
        QVERIFY(item->isEnabled());

        const auto out = dir.base() / "imported.DOC";
        dialogs.openPaths = {std::filesystem::path(KETRA_IMPORT_FILES) / "cd_additions_uA.csv"};
        dialogs.savePaths = {out};
        // Fills element 1's standard concentration with 1.0 and its four addition volumes with
        // 0.05, the same data the command line gives with --standard Cd=1 --volumes
        // 0.05,0.05,0.05,0.05.
        dialogs.additions = [](protocol::ProtocolRecord& r) {
            r.additionConcentration(1) = 1.0;
            for (int j = 1; j <= 4; ++j) r.additionVolume(1, j) = 0.05;
        };
        bool shown = false;
        // The handler is registered before trigger() because the window appears while trigger()
        // runs; the shown flag proves it actually ran.
        testing::whenShown<importer::ImportWindow>([&](importer::ImportWindow* w) {
            shown = true;
            w->addFile();
            for (int n = 1; n <= 7; ++n) {
                w->selectCurve(n, false);
                // Curves 1–3 get kind 2 as sample replicates, and curves 4–7 get kinds 3–6; for
                // example, curve 5 gets 5 − 1 = 4.
                w->giveKind(n <= 3 ? 2 : n - 1);
            }
            w->findChild<QLineEdit*>(QStringLiteral("elements"))->setText(QStringLiteral("Cd:-0,75:-0,5"));
            w->findChild<QLineEdit*>(QStringLiteral("cellVolume"))->setText(QStringLiteral("10"));
            w->editAdditions();
            // A refused create rejects the window, so trigger() returns and the existence check
            // below fails.
            if (w->createProtocol()) w->accept();
            else w->reject();
        });
        item->trigger();
        QVERIFY(shown);
        QVERIFY(std::filesystem::exists(out));
        QCOMPARE(main.children().size(), 1);
        const auto* doc = main.model().session().find(main.children().front()->documentId());
        QVERIFY(doc != nullptr && doc->bound);
        QCOMPARE(std::filesystem::path(doc->documentPath), out);
        const auto record = testing::readBack(out.string());
        QCOMPARE(int(record.curveCount), 6);
        QCOMPARE(record.elementSymbol(1).view(), std::string_view("Cd"));
        dialogs.answers = {2, 2, 2};
        main.close();
    }
};

} // namespace ketra::shell

QTEST_MAIN(ketra::shell::ImportCommandTest)
#include "ImportCommandTest.moc"
