#pragma once
// The data dialogs of the active document (parameters, additions, tables, comments, its method) and
// the method look-ups (element and method choice, method list, method development), and the results
// archive.
#include "shell/Commands.h"

#include <QPointer>

namespace ketra::archive::windows {
class ArchiveWindow;
}

namespace ketra::shell {

class TForm_main;

class DataCommands : public CommandHandler {
public:
    // Also gives the model the method list and the parameter entry a new protocol starts with.
    explicit DataCommands(TForm_main& main);
    std::vector<Cmd> commands() const override;
    void run(Cmd cmd, int param) override;

private:
    // The dialogs on the active document's protocol.
    void documentDialog(Cmd cmd);
    // "Архив результатов": one window, brought to the front when it is open.
    void showArchive();

    TForm_main& m_main;
    QPointer<archive::windows::ArchiveWindow> m_archive;
};

} // namespace ketra::shell
