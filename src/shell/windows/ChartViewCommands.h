#pragma once
// The chart view: moving, zooming and rescaling the active document's chart, the shown kinds, the
// 2D/3D look, the cross colour, and the reper toggles every document window follows.
#include "shell/Commands.h"

namespace ketra::shell {

class TForm_main;

class ChartViewCommands : public CommandHandler {
public:
    explicit ChartViewCommands(TForm_main& main) : m_main(main) {}
    std::vector<Cmd> commands() const override;
    void run(Cmd cmd, int param) override;

private:
    TForm_main& m_main;
};

} // namespace ketra::shell
