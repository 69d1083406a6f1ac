/*
 * Runs the tool and help commands of the main window. Each command goes to the shell model reached
 * through the main window, except the calculator, which is started here as an outside program.
 * When no calculator program can be found and started, the user gets a message instead.
 */
#include "shell/windows/ToolCommands.h"

#include "shell/windows/MDIKetra.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

namespace ketra::shell {

std::vector<Cmd> ToolCommands::commands() const {
    return {Cmd::Calculator, Cmd::Memory,    Cmd::Editor,          Cmd::Report,
            Cmd::HelpAbout,  Cmd::HelpGuide, Cmd::HelpMeasurement, Cmd::HelpArchive};
}

// The int parameter is unused, and a command not in the list above falls to the default and does
// nothing.
void ToolCommands::run(Cmd cmd, int) {
    ShellModel& model = m_main.model();
    switch (cmd) {
    case Cmd::Calculator: calculator(); break;
    case Cmd::Memory: model.dialogs().showMemoryInfo(); break;
    case Cmd::Editor: model.editorCommand(); break;
    case Cmd::Report: model.reportCommand(); break;
    case Cmd::HelpAbout: model.helpCommand(dialogs::kHelpAbout); break;
    case Cmd::HelpGuide: model.helpCommand(dialogs::kHelpGuide); break;
    case Cmd::HelpMeasurement: model.helpCommand(dialogs::kHelpMeasurement); break;
    case Cmd::HelpArchive:
        model.helpCommand(kHelpArchive);
        break;
    default: break;
    }
}

void ToolCommands::calculator() {
    // The list order sets the preference. A name not found on the search path, or found but not
    // started, moves on to the next. A started program is neither waited for nor tracked.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString exe = QStandardPaths::findExecutable(QString::fromUtf8(name));
        if (!exe.isEmpty() && QProcess::startDetached(exe, {})) return;
    }
    m_main.model().dialogs().showMessage(
        QCoreApplication::translate(
            "ToolCommands", "Калькулятор не найден в системе. Его дают пакеты gnome-calculator, kcalc, "
                            "galculator, mate-calc, qalculate-gtk или x11-apps (xcalc): установите один из "
                            "них, например: sudo apt-get install galculator")
            .toStdString());
}

} // namespace ketra::shell
