// The program: the main window over the program directory, which is the current directory.
#include "outside/QtDialogs.h"
#include "shell/MDIKetra.h"
#include "simulator/SimulatorBackend.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char** argv) {
    ketra::simulator::registerSimulatorBackend();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ketra-4.4"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ketra-4.4"));
    ketra::ui::installRussianQtTexts();
    ketra::ui::QtDialogs dialogs;
    ketra::shell::TForm_main window(std::filesystem::current_path(), dialogs);
    dialogs.setParent(&window);
    window.showMaximized();
    return app.exec();
}
