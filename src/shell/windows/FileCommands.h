#pragma once
// Files: new, open, recent, duplicate, close, save, the printer set-up and leaving the program.
#include "shell/Commands.h"

namespace ketra::shell {

class TForm_main;

class FileCommands : public CommandHandler {
public:
    explicit FileCommands(TForm_main& main) : m_main(main) {}
    std::vector<Cmd> commands() const override;
    void run(Cmd cmd, int param) override;

private:
    void save(bool as);
    // "Импорт кривых…": the import window; the protocol it creates opens as a document.
    void importCurves();
    // The printer set-up: the printer the program's printing starts on.
    void printerSetup();

    TForm_main& m_main;
};

} // namespace ketra::shell
