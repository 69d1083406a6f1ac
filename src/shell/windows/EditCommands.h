#pragma once
// The "Правка" commands on the active document, carried out by the curve-editing controller.
#include "shell/Commands.h"

namespace ketra::shell {

class TForm_main;

class EditCommands : public CommandHandler {
public:
    explicit EditCommands(TForm_main& main) : m_main(main) {}
    std::vector<Cmd> commands() const override;
    void run(Cmd cmd, int param) override;

private:
    TForm_main& m_main;
};

} // namespace ketra::shell
