#pragma once
// Window arrangement: the tiles, the cascade, the minimised windows' row and the tool panel.
#include "shell/Commands.h"

class QMdiArea;
class QWidget;

namespace ketra::shell {

class TForm_main;

class WindowCommands : public CommandHandler {
public:
    WindowCommands(TForm_main& main, QWidget& toolPanel);
    std::vector<Cmd> commands() const override;
    void run(Cmd cmd, int param) override;
    // With no document the tool panel's command is disabled: a hidden panel comes back then.
    void restoreToolPanel();

private:
    void tile(bool alongY);
    void cascade();
    void arrangeIcons();

    TForm_main& m_main;
    QWidget& m_toolPanel;
    bool m_toolPanelHidden = false;
};

} // namespace ketra::shell
