// The program's windows in English: the main window with a protocol open, the processing window,
// the archive window and the import window, built as the program builds them, with not one
// Cyrillic letter left in their titles, menus, buttons, labels, tool tips, tabs and headers. The same
// scan of the Russian windows finds their texts, so the scan itself is seen to work. Run offscreen by
// CTest, and on an X server by the smoke run.
#include "Fixture.h"

#include "AllElementsDialogs.h"
#include "archive/windows/ArchiveWindow.h"
#include "common/ShownNumber.h"
#include "importer/ImportController.h"
#include "importer/windows/ImportWindow.h"
#include "language/Language.h"
#include "processing/windows/Obrabotka.h"
#include "shell/windows/MDIKetra.h"
#include "simulator/SimulatorBackend.h"
#include "support/ScriptedDialogs.h"
#include "support/VisibleTexts.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>

#include <filesystem>

using namespace ketra;

namespace {

// The shipped example protocol: what a chemist opens first.
std::string copyExample(const testing::ProgramDir& dir) {
    const auto path = dir.base() / "river.doc";
    std::filesystem::copy_file(std::string(KETRA_SOURCE_DIR) + "/data/Base_Pr/Base/exm.dat", path);
    return path.string();
}

bool setLanguage(language::Language l) {
    std::string error;
    const bool ok = language::applyLanguage(l, &error);
    if (!ok) qWarning("%s", error.c_str());
    return ok;
}

} // namespace

class EnglishWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        simulator::registerSimulatorBackend();
        QVERIFY(setLanguage(language::Language::English));
    }
    void cleanupTestCase() { setLanguage(language::Language::Russian); }

    void mainAndProcessingWindowsSpeakEnglish() {
        testing::ProgramDir dir;
        const std::string path = copyExample(dir);
        ui::ScriptedDialogs dialogs;
        testing::AllElements kinds;
        std::filesystem::current_path(dir.path());
        shell::TForm_main main(dir.path(), dialogs);
        main.setProtocolDialogs(kinds);
        main.resize(1280, 800);
        main.show();
        main.runStartStep();
        dialogs.openPaths.push_back(path);
        main.runCommand(shell::Cmd::Open);
        QVERIFY(main.mdiArea()->activeSubWindow() != nullptr);
        QVERIFY(ketra::test::expectNoCyrillicTexts(&main));
        // The numbers on screen take the point in English.
        QCOMPARE(common::screenSeparator(), '.');

        main.runCommand(shell::Cmd::ProcessingMode);
        processing::TForm_Obrabotka* w = main.processingWindow();
        QVERIFY(w != nullptr && w->loaded());
        QVERIFY(ketra::test::expectNoCyrillicTexts(w));
        QVERIFY(ketra::test::expectNoCyrillicTexts(&main));
        dialogs.answers = {1, 1, 1};
        main.close();
    }

    void archiveWindowSpeaksEnglish() {
        testing::ProgramDir dir;
        ui::ScriptedDialogs dialogs;
        const std::string url = "sqlite:" + (dir.path() / "archive.sqlite").string();
        archive::windows::ArchiveWindow window(url, dialogs);
        window.show();
        QVERIFY(ketra::test::expectNoCyrillicTexts(&window));
    }

    void importWindowSpeaksEnglish() {
        testing::ProgramDir dir;
        ui::ScriptedDialogs dialogs;
        importer::ImportController controller(dir.path());
        importer::ImportWindow window(controller, dialogs, dir.path());
        window.show();
        QVERIFY(ketra::test::expectNoCyrillicTexts(&window));
    }

    // The other side: in Russian the scan finds the main window's texts, menu by menu.
    void theScanFindsRussianTexts() {
        QVERIFY(setLanguage(language::Language::Russian));
        testing::ProgramDir dir;
        ui::ScriptedDialogs dialogs;
        std::filesystem::current_path(dir.path());
        {
            shell::TForm_main main(dir.path(), dialogs);
            const QStringList left = ketra::test::cyrillicTexts(&main);
            QVERIFY2(left.size() > 20, qPrintable(left.join(QLatin1Char('\n'))));
            QVERIFY(std::any_of(left.begin(), left.end(), [](const QString& t) { return t.contains(QStringLiteral("Файл")); }));
            QCOMPARE(common::screenSeparator(), ',');
            dialogs.answers = {1, 1, 1};
            main.close();
        }
        QVERIFY(setLanguage(language::Language::English));
    }
};

QTEST_MAIN(EnglishWindowsTest)
#include "EnglishWindowsTest.moc"
