#pragma once
// The tools and plug-ins without a window of the main window's own: the calculator, the memory
// information, the method editor, the report and the help topics.
#include "shell/Commands.h"

namespace ketra::shell {

class TForm_main;

class ToolCommands : public CommandHandler {
public:
    explicit ToolCommands(TForm_main& main) : m_main(main) {}
    std::vector<Cmd> commands() const override;
    void run(Cmd cmd, int param) override;

private:
    void calculator();

    TForm_main& m_main;
};

} // namespace ketra::shell
