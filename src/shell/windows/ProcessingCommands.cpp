/*
 * Runs the processing commands and keeps at most one processing window, which ProcessingMode opens
 * and closes. The panel and element switch are attached to that window when it opens and detached
 * in windowClosed. Commands that belong only to processing go to the window and are ignored
 * without it. Smoothing and Ranges go to the window when it is the active sub-window and otherwise
 * edit the active document's record through dialogs. takesOver lists the shared commands (save,
 * report, view, zoom, additions, comments) this handler claims while the processing window is
 * active, and showChecks copies the session's state into the menu check marks.
 */
#include "shell/windows/ProcessingCommands.h"

#include "document/windows/ChildMDI.h"
#include "processing/windows/Obrabotka.h"
#include "processing/windows/ProcessingPanel.h"
#include "processing/windows/ProtocolDialogs.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ResultFreshness.h"
#include "shell/windows/MDIKetra.h"
#include "ui/QtGuarded.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace ketra::shell {

using document::DocumentWindow;
using document::TFrmMDIChild;

ProcessingCommands::ProcessingCommands(TForm_main& main, processing::ProcessingPanel& panel,
                                       processing::ElementSwitch& elementSwitch)
    : m_main(main), m_panel(panel), m_elementSwitch(elementSwitch),
      m_ownDialogs(std::make_unique<processing::QtProtocolDialogs>(&main)), m_dialogs(m_ownDialogs.get()) {
    dialogs::Dialogs& dialogs = main.model().dialogs();
    // Closing the window emits its closed signal, which runs windowClosed.
    ui::connectGuarded(&panel, &processing::ProcessingPanel::exitRequested, this, dialogs, [this] {
        if (m_window) m_window->close();
    });
    ui::connectGuarded(&panel, &processing::ProcessingPanel::helpRequested, this, dialogs,
                       [this] { m_main.model().helpCommand(kHelpProcessing); });
}

ProcessingCommands::~ProcessingCommands() = default;

std::vector<Cmd> ProcessingCommands::commands() const {
    return {Cmd::ProcessingMode, Cmd::SetPeak,    Cmd::Manual,     Cmd::AutoOne,     Cmd::AutoAll,
            Cmd::ByHeight,       Cmd::ByArea,     Cmd::ZeroBackground, Cmd::MarkersHS, Cmd::WindowSize,
            Cmd::RestorePeak,    Cmd::Smoothing,  Cmd::Ranges};
}

// Claims a shared command only while the processing window is the active sub-window; any command
// outside that list is never claimed.
bool ProcessingCommands::takesOver(Cmd cmd) const {
    switch (cmd) {
    case Cmd::Report: case Cmd::Save: case Cmd::SaveAs: case Cmd::ViewUp: case Cmd::ViewDown: case Cmd::ViewLeft:
    case Cmd::ViewRight: case Cmd::ZoomIn: case Cmd::ZoomOut: case Cmd::Additions: case Cmd::Comments:
        return windowActive();
    default: return false;
    }
}

// Compares the active frame's widget with the window, so a processing window open behind a
// document does not count as active.
bool ProcessingCommands::windowActive() const {
    QMdiSubWindow* sub = m_main.mdiArea()->activeSubWindow();
    return m_window != nullptr && sub != nullptr && sub->widget() == m_window;
}

void ProcessingCommands::run(Cmd cmd, int param) {
    processing::TForm_Obrabotka* p = m_window;
    switch (cmd) {
    case Cmd::ProcessingMode: startOrEnd(); return;
    case Cmd::SetPeak: if (p) p->selectKind(param); return;
    case Cmd::Manual: if (p) p->fixPeak(); return;
    case Cmd::AutoOne: if (p) p->processCurrentCurve(); return;
    case Cmd::AutoAll: if (p) p->processAllElements(); return;
    case Cmd::ByHeight: if (p) p->signalByHeight(); return;
    case Cmd::ByArea: if (p) p->signalByArea(); return;
    case Cmd::ZeroBackground:
        // Toggles background zeroing; needs a session as well as a window.
        if (p && p->session()) p->setBackgroundZeroing(!p->session()->backgroundZeroed());
        return;
    case Cmd::MarkersHS: if (p) p->showValueMarks(!p->valueMarks()); return;
    case Cmd::WindowSize: if (p) p->toggleConcentrationChart(); return;
    case Cmd::RestorePeak: if (p) p->restorePeak(); return;
    default: break;
    }
    // Smoothing, Ranges and the claimed shared commands reach this point.
    if (windowActive()) runOnWindow(cmd);
    else documentDialog(cmd);
}

void ProcessingCommands::runOnWindow(Cmd cmd) {
    processing::TForm_Obrabotka* p = m_window;
    switch (cmd) {
    case Cmd::Smoothing: p->smoothCurves(); break;
    case Cmd::Report:
        m_main.model().reportCommand(p->processingPath(), p->session() ? p->session()->currentElement() : 0);
        break;
    case Cmd::Save:
    case Cmd::SaveAs: p->saveProtocolAs(); break;
    case Cmd::ViewUp: p->moveChart(Qt::Vertical, -10); break;
    case Cmd::ViewDown: p->moveChart(Qt::Vertical, 10); break;
    // Left passes +10 and Right passes −10, the reverse of the Up and Down signs.
    case Cmd::ViewLeft: p->moveChart(Qt::Horizontal, 10); break;
    case Cmd::ViewRight: p->moveChart(Qt::Horizontal, -10); break;
    // Zooming in passes 115 and zooming out passes 85.
    case Cmd::ZoomIn: p->zoom(115); break;
    case Cmd::ZoomOut: p->zoom(85); break;
    case Cmd::Additions:
    case Cmd::Comments: protocolDialog(cmd); break;
    default: break; // the ranges of the processing window are its own
    }
}

void ProcessingCommands::documentDialog(Cmd cmd) {
    TFrmMDIChild* child = m_main.activeChild();
    auto& session = m_main.model().session();
    DocumentWindow* w = child != nullptr ? session.find(child->documentId()) : nullptr;
    // Needs an active document window bound to a protocol.
    if (w == nullptr || !w->bound) return;
    // The dialogs edit a copy with its status cleared, so the shared record and the file change
    // only when the dialog accepts.
    protocol::ProtocolRecord copy = session.documentRecord;
    copy.status = protocol::kStatusNone;
    const std::string fileName = document::fileNameOf(w->documentPath);
    if (cmd == Cmd::Smoothing) {
        m_dialogs->Sglagivanie(fileName, copy);
        // Smoothing also needs the answer 1 to question 12.
        if (copy.status != protocol::kStatusAccepted || m_main.model().dialogs().ask(12, w->documentPath) != 1) return;
    } else {
        m_dialogs->VDiap(fileName, copy);
        if (copy.status != protocol::kStatusAccepted) return;
    }
    // On acceptance the record is saved, the chart is redrawn and its marks are placed again.
    session.documentRecord = copy;
    session.saveAfterChange(*w);
    child->redraw();
    child->chart()->placeMarks();
    if (cmd == Cmd::Ranges) m_main.mdiArea()->activeSubWindow()->showMaximized();
}

// Edits a copy of the session's record; a write failure shows a message and leaves the session
// record unchanged.
void ProcessingCommands::protocolDialog(Cmd cmd) {
    processing::TForm_Obrabotka& p = *m_window;
    processing::ProcessingSession* ps = p.session();
    if (ps == nullptr) return;
    ShellModel& model = m_main.model();
    // The additions table and the comments work on the protocol being processed, as the document
    // window's commands do on its own: accepted changes are written to the processing file.
    protocol::ProtocolRecord copy = ps->record();
    copy.filePath.assignUtf8(model.programDir().string());
    copy.status = protocol::kStatusNone;
    const std::string& path = p.processingPath();
    if (cmd == Cmd::Additions) model.dialogs().additionsTable(path, copy);
    else model.dialogs().comments(copy, document::fileNameOf(path));
    if (copy.status != protocol::kStatusAccepted) return;
    // New volumes or standards overtake the results processed with the old ones.
    const auto done = protocol::writeEditedProtocol(path, copy);
    if (!done.written) {
        model.dialogs().showMessage(
            QCoreApplication::translate("ProcessingCommands", "Протокол не записан: %1\n%2")
                .arg(QString::fromStdString(path), QString::fromStdString(done.error))
                .toStdString());
        return;
    }
    if (!done.markError.empty())
        model.dialogs().showMessage(protocol::markNotWrittenText() + done.markError);
    ps->record() = copy;
    // New volumes or concentrations change the element's results: it is loaded again from the
    // protocol and processed anew.
    if (cmd == Cmd::Additions) p.selectElement(ps->currentElement());
}

// With a window open, the command either ends processing or is refused for a different document.
// Without one, it opens processing for the active bound document.
void ProcessingCommands::startOrEnd() {
    ShellModel& model = m_main.model();
    const auto& st = model.state();
    TFrmMDIChild* child = m_main.activeChild();
    DocumentWindow* w = child != nullptr ? model.session().find(child->documentId()) : nullptr;
    if (m_window) {
        // The check mark is cleared: processing of the document in processing ends. Another
        // document cannot start processing while one is processed.
        if (w != nullptr && w->documentPath != st.processingDocumentPath) {
            // The button is held on because processing stays on for the other document.
            model.dialogs().message(34, "  ");
            model.holdProcessingButton(true);
            return;
        }
        m_window->close();
        return;
    }
    // Refused without a bound active document or while a run is under way; the button is released.
    if (w == nullptr || !w->bound || model.runUnderWay()) {
        model.holdProcessingButton(false);
        return;
    }
    processing::ProcessingChoice choice;
    // Cancelling the processing-kind dialog also releases the button.
    if (!m_dialogs->Vid_Obrabotki(w->documentPath, model.session().documentRecord, choice)) {
        model.holdProcessingButton(false);
        return;
    }
    model.processingStarted(w->documentPath, choice.selected);
    auto* window = new processing::TForm_Obrabotka(model.programDir(), w->documentPath, choice, model.dialogs(),
                                                   *m_dialogs);
    // The window and its frame both delete themselves on close.
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_window = window;
    dialogs::Dialogs& dialogs = m_main.model().dialogs();
    ui::connectGuarded(window, &processing::TForm_Obrabotka::closed, this, dialogs,
                       [this] { windowClosed(); });
    ui::connectGuarded(window, &processing::TForm_Obrabotka::stateChanged, &m_main, dialogs,
                       [this] { m_main.refresh(); });
    m_panel.attach(window);
    m_elementSwitch.attach(window);
    QMdiSubWindow* sub = m_main.mdiArea()->addSubWindow(window);
    // The frame's menu gives up the main menu's keys before it is shown.
    m_main.yieldMenuKeys(sub);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    m_main.mdiArea()->setActiveSubWindow(sub);
    // The keyboard focus goes into the new window at once. Otherwise the main window, active again
    // once the processing-kind dialog has gone, gives it back to the widget that had it before the
    // dialog, the document's chart, and that document comes to the front over the processing window
    // (in the plain mode, processing left on and hidden).
    window->setFocus(Qt::OtherFocusReason);
    // The main window's activation handling runs at once for the new frame.
    m_main.subWindowActivated(sub);
}

// Runs from the window's closed signal. The frame is removed with deleteLater, so it is deleted
// only after control returns to the event loop.
void ProcessingCommands::windowClosed() {
    // The window is closing itself; its frame goes with it.
    for (QMdiSubWindow* s : m_main.mdiArea()->subWindowList())
        if (s->widget() == m_window) s->deleteLater();
    m_panel.attach(nullptr);
    m_elementSwitch.attach(nullptr);
    // m_window is cleared before the main window is told, so commands run from then on find no
    // processing window.
    m_window = nullptr;
    // Processing has ended; the document window that becomes active next sets its own mode.
    m_main.processingWindowClosed();
}

// Without a session nothing changes. With current kind 4, only SetPeak 4 among params 1 to 6 is
// checked, and the height and area checks follow the session's signal mode.
void ProcessingCommands::showChecks() {
    const processing::ProcessingSession* ps = m_window ? m_window->session() : nullptr;
    if (ps == nullptr) return;
    for (int k = 1; k <= 6; ++k) m_main.action(Cmd::SetPeak, k)->setChecked(ps->currentKind() == k);
    m_main.action(Cmd::ByHeight)->setChecked(ps->signalMode() == processing::kSignalHeight);
    m_main.action(Cmd::ByArea)->setChecked(ps->signalMode() == processing::kSignalArea);
    m_main.action(Cmd::ZeroBackground)->setChecked(ps->backgroundZeroed());
    m_main.action(Cmd::MarkersHS)->setChecked(m_window->valueMarks());
}

} // namespace ketra::shell
