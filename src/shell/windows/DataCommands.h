#pragma once
// The data dialogs of the active document (parameters, additions, tables, comments, its method) and
// the method look-ups (element and method choice, method list, method development).
#include "shell/Commands.h"

namespace ketra::shell {

class TForm_main;

class DataCommands : public CommandHandler {
public:
    explicit DataCommands(TForm_main& main) : m_main(main) {}
    std::vector<Cmd> commands() const override;
    void run(Cmd cmd, int param) override;

private:
    // The dialogs on the active document's protocol.
    void documentDialog(Cmd cmd);

    TForm_main& m_main;
};

} // namespace ketra::shell
