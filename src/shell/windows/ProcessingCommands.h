#pragma once
// Processing: the processing window's life (start, end), its commands, the smoothing and ranges
// dialogs of a document, and, while the processing window is active, the view and file commands
// that act on it instead of on a document.
#include "shell/Commands.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace ketra::processing {
class ElementSwitch;
class ProcessingPanel;
class ProtocolDialogs;
class TForm_Obrabotka;
} // namespace ketra::processing

namespace ketra::shell {

class TForm_main;

class ProcessingCommands : public QObject, public CommandHandler {
public:
    ProcessingCommands(TForm_main& main, processing::ProcessingPanel& panel, processing::ElementSwitch& elementSwitch);
    ~ProcessingCommands() override;
    std::vector<Cmd> commands() const override;
    void run(Cmd cmd, int param) override;
    bool takesOver(Cmd cmd) const override;

    // The processing window while processing is on.
    processing::TForm_Obrabotka* window() const { return m_window; }
    // The processing-kind, smoothing and ranges dialogs (tests answer them from a script).
    void setProtocolDialogs(processing::ProtocolDialogs& dialogs) { m_dialogs = &dialogs; }
    // Check marks of the processing menu, from the processing window.
    void showChecks();

private:
    // Commands of the processing window active in place of a document.
    void runOnWindow(Cmd cmd);
    void startOrEnd();
    // "Ввод добавок" and "Комментарии" with the processing window active.
    void protocolDialog(Cmd cmd);
    // "Сглаживание В/А" and "Диапазоны элементов" on the active document.
    void documentDialog(Cmd cmd);
    bool windowActive() const;
    void windowClosed();

    TForm_main& m_main;
    processing::ProcessingPanel& m_panel;
    processing::ElementSwitch& m_elementSwitch;
    std::unique_ptr<processing::ProtocolDialogs> m_ownDialogs;
    processing::ProtocolDialogs* m_dialogs = nullptr;
    QPointer<processing::TForm_Obrabotka> m_window;
};

} // namespace ketra::shell
