/*
 * Runs the measurement commands of the main window and owns the program's one instrument
 * connection and the training cell dock, both made in the constructor. The constructor wires the
 * measurement panel's and kind chooser's signals back into the main window. A document enters
 * measurement only through link(true), which fills a MeasurementContext with callbacks into the
 * main window. Leaving always goes through leaveMeasurement followed by closePort, which also
 * hides the cell dock and resets the port box. curveStored and additionsOfMeasurement copy the
 * measuring window's record into the session's shared record only while that window is the active
 * one.
 */
#include "shell/windows/MeasurementCommands.h"

#include "document/windows/ChildMDI.h"
#include "document/windows/DataDialogs.h"
#include "document/windows/DocumentMeasurement.h"
#include "document/windows/MeasurementPanel.h"
#include "instrument/ZorvComm.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ResultFreshness.h"
#include "shell/windows/MDIKetra.h"
#include "simulator/windows/TrainingCellDock.h"
#include "ui/QtGuarded.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace ketra::shell {

using document::DocumentWindow;
using document::TFrmMDIChild;

// The dock is made once and starts hidden; only link() shows it, and only when the connected
// device offers a training cell.
MeasurementCommands::MeasurementCommands(TForm_main& main) : m_main(main) {
    m_connection = std::make_unique<instrument::TZorvComm>();
    m_connection->setProgramDir(main.model().programDir());
    m_cellDock = new simulator::TrainingCellDock(main.model().dialogs(), &main);
    main.addDockWidget(Qt::LeftDockWidgetArea, m_cellDock);
    m_cellDock->hide();
    document::MeasurementPanel* panel = main.measurementPanel();
    dialogs::Dialogs& dialogs = main.model().dialogs();
    // The lambdas capture this; the main window owns this handler, so the handler outlives the
    // connections made on the main window's behalf.
    ui::connectGuarded(panel, &document::MeasurementPanel::additionsRequested, &main, dialogs,
                       [this] { m_main.runCommand(Cmd::Additions); });
    ui::connectGuarded(panel, &document::MeasurementPanel::chooseKindRequested, &main, dialogs, [this] {
        m_main.kindChooser()->show();
        m_main.kindChooser()->raise();
    });
    ui::connectGuarded(panel, &document::MeasurementPanel::purposeText, &main, dialogs,
                       [this](const QString& t) { m_main.setOperationsText(t); });
    // The start zones, "стоп" and "эхо" act on the window in measurement mode; refresh the menus after.
    for (auto signal : {&document::MeasurementPanel::stopRequested, &document::MeasurementPanel::echoRequested,
                        &document::MeasurementPanel::averageRequested})
        ui::connectGuarded(panel, signal, &main, dialogs,
                           [this] { QTimer::singleShot(0, &m_main, &TForm_main::refresh); });
    // The refresh is queued with a zero timeout, so the menus are redrawn only after the panel's
    // own handling of the click has returned to the event loop.
    ui::connectGuarded(panel, &document::MeasurementPanel::startRequested, &main, dialogs,
                       [this] { QTimer::singleShot(0, &m_main, &TForm_main::refresh); });
    // The chosen kind is the current kind of the measurement and of the processing alike.
    ui::connectGuarded(main.kindChooser(), &document::TForm_ViborVidaVA::kindChosen, &main, dialogs, [this](int kind) {
        // One choice drives both sides: choosing kind 3 sets kind 3 on the measuring run, if any,
        // and while processing is on also runs SetPeak with 3, which selects kind 3 in the
        // processing window.
        if (TFrmMDIChild* c = m_main.measuringChild()) c->measurement()->run().setCurrentKind(kind);
        if (m_main.processingWindow() != nullptr) m_main.runCommand(Cmd::SetPeak, kind);
    });
}

MeasurementCommands::~MeasurementCommands() = default;

std::vector<Cmd> MeasurementCommands::commands() const {
    return {Cmd::MeasurementMode, Cmd::MeasureKind, Cmd::Stop, Cmd::ForcedCleaning, Cmd::Averaging, Cmd::Settings};
}

// MeasurementMode and Settings need no document; the other commands act on the active child's
// measurement and are silently ignored when the active child is not measuring.
void MeasurementCommands::run(Cmd cmd, int param) {
    if (cmd == Cmd::MeasurementMode) return toggleMode();
    if (cmd == Cmd::Settings) return settings();
    TFrmMDIChild* child = m_main.activeChild();
    document::DocumentMeasurement* m = child != nullptr ? child->measurement() : nullptr;
    if (m == nullptr) return;
    switch (cmd) {
    // For MeasureKind, param is the kind handed to start.
    case Cmd::MeasureKind: m->start(param); break;
    // The Stop command resets the port, whereas stopRun() stops with the stop command instead.
    case Cmd::Stop: m->run().stopWithPortReset(); break;
    case Cmd::ForcedCleaning: m->forcedCleaning(); break;
    case Cmd::Averaging: m->run().averageRuns(); break;
    default: break;
    }
}

void MeasurementCommands::toggleMode() {
    ShellModel& model = m_main.model();
    const bool before = model.state().measurementOn;
    model.toggleMeasurementMode();
    // The model may refuse the toggle; when the flag is unchanged, nothing in the window is
    // touched.
    if (before == model.state().measurementOn) return;
    if (QMdiSubWindow* sub = m_main.mdiArea()->activeSubWindow()) {
        if (model.state().measurementOn) sub->showMaximized();
        else sub->showNormal();
    }
    TFrmMDIChild* child = m_main.activeChild();
    // The design is reapplied only when the active child's document is still in the session, using
    // the new mode flag.
    if (child != nullptr && model.session().find(child->documentId()) != nullptr)
        child->chart()->applyDesign(model.graphDesign(), model.state().measurementOn);
    // The box names a port only once one has been opened; the settings' number is not that port.
    if (!model.state().measurementOn) m_main.setPortBoxText(QCoreApplication::translate("ToolPanel", "нет"));
}

// Counting port closings before and after the settings command tells whether the settings closed
// the port; only then is the box reset.
void MeasurementCommands::settings() {
    ShellModel& model = m_main.model();
    const int closings = model.portClosings();
    model.settingsCommand(m_main.portBoxText().toStdString(), [this, &model] {
        // An open port is compared with the one the next run opens: the number port.dat holds now.
        const std::string shown = m_main.portBoxText().toStdString();
        // Without a port in the box, the box text itself is compared. With one open, the
        // comparison uses "com N", N being port.dat's number: box "com 3" with port.dat holding 5
        // yields "com 5", and 0 is used when the number cannot be read.
        if (portFromBox(shown) == 0) return shown;
        return "com " + std::to_string(settings::readPortNumber(model.programDir()).value_or(0));
    });
    if (model.portClosings() != closings)
        m_main.setPortBoxText(QCoreApplication::translate("ToolPanel", "нет"));
    m_main.applyLookToAllCharts();
}

// Hides the dock and resets the box even when no port was open.
void MeasurementCommands::closePort() {
    m_connection->ClosePort();
    m_cellDock->hide();
    m_main.setPortBoxText(QCoreApplication::translate("ToolPanel", "нет"));
}

void MeasurementCommands::shutDown() {
    for (TFrmMDIChild* c : m_main.children()) c->leaveMeasurement();
    closePort();
}

// Every window of the document that is measuring leaves measurement, and each one found also
// closes the port.
void MeasurementCommands::stopMeasurement(const DocumentWindow& w) {
    for (TFrmMDIChild* c : m_main.children())
        if (c->documentId() == w.id && c->measurement()) {
            c->leaveMeasurement();
            closePort();
        }
}

void MeasurementCommands::stopRun() {
    if (TFrmMDIChild* c = m_main.measuringChild()) c->measurement()->run().stopWithStopCommand();
}

// With several windows of one document, the last one listed is linked. Turning off always
// succeeds; turning on fails, with the dock left as it was, when enterMeasurement refuses.
bool MeasurementCommands::link(DocumentWindow& w, bool on) {
    TFrmMDIChild* child = nullptr;
    for (TFrmMDIChild* c : m_main.children())
        if (c->documentId() == w.id) child = c;
    if (child == nullptr) return false;
    if (!on) {
        child->leaveMeasurement();
        closePort();
        return true;
    }
    ShellModel& model = m_main.model();
    document::MeasurementContext ctx;
    ctx.connection = m_connection.get();
    ctx.programDir = model.programDir();
    ctx.dialogs = &model.dialogs();
    ctx.slot = &m_slot;
    ctx.panel = m_main.measurementPanel();
    ctx.portLabel = [this](const QString& t) { m_main.setPortBoxText(t); };
    ctx.operations = [this](const QString& t) { m_main.setOperationsText(t); };
    ctx.curveCount = [this](int n) { m_main.showCurveCount(n); };
    ctx.additionsTable = [this] { additionsOfMeasurement(); };
    ctx.curveStored = [this] { curveStored(); };
    // The training cell is prepared for the kind and record just before a run, and only when the
    // dock already holds a cell.
    ctx.beforeStart = [this](int kind, const protocol::ProtocolRecord& r) {
        if (m_cellDock->cell() != nullptr) m_cellDock->prepareForKind(kind, r);
    };
    // m_timing stays empty unless setTiming was called, so the run keeps its own pauses.
    ctx.timing = m_timing;
    // The document asks for 0 to get Parameters; any other value gets Additions.
    ctx.command = [this](int which) { m_main.runCommand(which == 0 ? Cmd::Parameters : Cmd::Additions); };
    if (!child->enterMeasurement(ctx, model.session().documentRecord, w.documentPath)) return false;
    // A device with a cell the program can fill (the simulator) gets the training cell panel.
    serial::TrainingCell* cell = nullptr;
    // With no device, or a device without a training cell, cell stays null and the dock is hidden.
    if (serial::SerialDevice* device = m_connection->device()) cell = device->trainingCell();
    m_cellDock->setCell(cell);
    m_cellDock->setVisible(cell != nullptr);
    return true;
}

// Does nothing when no window is measuring or its document is not in the session.
void MeasurementCommands::curveStored() {
    TFrmMDIChild* c = m_main.measuringChild();
    if (c == nullptr) return;
    ShellModel& model = m_main.model();
    DocumentWindow* w = model.session().find(c->documentId());
    if (w == nullptr) return;
    // The measured protocol is on disk; the shared record follows it while its window is active.
    if (m_main.activeChild() == c) {
        model.session().documentRecord = c->measurement()->record();
        w->shownCount = c->measurement()->record().curveCount;
        c->redraw();
    }
}

void MeasurementCommands::additionsOfMeasurement() {
    TFrmMDIChild* c = m_main.measuringChild();
    if (c == nullptr) return;
    ShellModel& model = m_main.model();
    DocumentWindow* w = model.session().find(c->documentId());
    if (w == nullptr) return;
    protocol::ProtocolRecord& r = c->measurement()->record();
    // The record's file path is set to the program directory, and its status is cleared so that
    // only the dialog's acceptance counts.
    r.filePath.assignUtf8(model.programDir().string());
    r.status = protocol::kStatusNone;
    model.dialogs().additionsTable(w->documentPath, r);
    if (r.status != protocol::kStatusAccepted) return;
    // New volumes or standards overtake the results processed with the old ones.
    const auto done = protocol::writeEditedProtocol(w->documentPath, r);
    if (!done.written)
        model.dialogs().showMessage(
            QCoreApplication::translate("MeasurementCommands", "Протокол не записан: %1\n%2")
                .arg(QString::fromStdString(w->documentPath), QString::fromStdString(done.error))
                .toStdString());
    else if (!done.markError.empty())
        model.dialogs().showMessage(protocol::markNotWrittenText() + done.markError);
    // The shared record follows the edited record only while the measuring window is active.
    if (m_main.activeChild() == c) model.session().documentRecord = r;
}

} // namespace ketra::shell
