// The program: the main window over the program directory, which is the current directory, or for
// an installed program the user's own workspace.
#include "common/Installation.h"
#include "common/Version.h"
#include "ui/QtDialogs.h"
#include "shell/windows/MDIKetra.h"
#include "simulator/SimulatorBackend.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstring>
#include <filesystem>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("ketra %s (commit %s)\n", ketra::common::kProgramVersion, ketra::common::kProgramCommit);
            return 0;
        }
    }
    ketra::simulator::registerSimulatorBackend();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ketra-4.4"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ketra-4.4"));
    ketra::ui::installRussianQtTexts();
    std::string error;
    if (const auto workspace = ketra::common::installedWorkspace(&error)) {
        std::error_code ec;
        if (!workspace->empty()) std::filesystem::current_path(*workspace, ec);
        if (workspace->empty() || ec) {
            if (ec) error = ec.message();
            QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                                  QStringLiteral("Не удалось подготовить рабочую папку программы:\n") +
                                      QString::fromStdString(error));
            return 1;
        }
    }
    ketra::ui::QtDialogs dialogs;
    ketra::shell::TForm_main window(std::filesystem::current_path(), dialogs);
    dialogs.setParent(&window);
    window.showMaximized();
    return app.exec();
}
