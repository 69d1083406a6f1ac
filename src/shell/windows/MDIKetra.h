#pragma once
// TForm_main: the multiple-document frame. It renders the shell model (modes, enabling, labels),
// builds the menus from the command table and the panels, and routes every command to the handler
// that owns it (files, window arrangement, chart view, data, editing, measurement, processing,
// tools: one class each in this folder).
#include "common/Guarded.h"
#include "instrument/MeasurementRun.h"
#include "shell/ShellModel.h"

#include <QMainWindow>
#include <QMap>

#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QToolButton;
class QWidget;

namespace ketra::document {
class TFrmMDIChild;
class MeasurementPanel;
class TForm_ViborVidaVA;
} // namespace ketra::document

namespace ketra::simulator {
class TrainingCellDock;
}
namespace ketra::processing {
class ElementSwitch;
class ProcessingPanel;
class ProtocolDialogs;
class TForm_Obrabotka;
} // namespace ketra::processing

namespace ketra::shell {

class ChartViewCommands;
class DataCommands;
class EditCommands;
class FileCommands;
class InfoLine;
class MeasurementCommands;
class ProcessingCommands;
class ToolCommands;
class ToolPanel;
class WindowCommands;

class TForm_main : public QMainWindow {
    Q_OBJECT
public:
    TForm_main(std::filesystem::path programDir, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm_main() override;

    // Smallest size "Каскад" leaves a document window.
    static constexpr int kMinChildWidth = 300;
    static constexpr int kMinChildHeight = 200;

    ShellModel& model() { return m_model; }
    QMdiArea* mdiArea() const { return m_mdi; }
    document::TFrmMDIChild* activeChild() const;
    QList<document::TFrmMDIChild*> children() const;
    QAction* action(Cmd cmd, int param = 0) const { return m_actions.value(key(cmd, param)); }
    // A tool button by its caption, as a person finds it (tests); the window holds them by command.
    QToolButton* toolButton(const QString& caption) const;
    QString coordinatesText() const;
    QString operationsText() const;
    QString toolTitleText() const;
    // Runs the start step now (the start timer does it 4 ms after the window appears).
    void runStartStep();
    // Runs a command as the menus do.
    void runCommand(Cmd cmd, int param = 0);
    // Renders the model's state.
    void refresh();
    // The processing window while processing is on.
    processing::TForm_Obrabotka* processingWindow() const;
    processing::ProcessingPanel* processingPanel() const { return m_processingButtons; }
    processing::ElementSwitch* elementSwitch() const { return m_elementSwitch; }
    // The processing-kind, smoothing and ranges dialogs (tests answer them from a script).
    void setProtocolDialogs(processing::ProtocolDialogs& dialogs);

    document::MeasurementPanel* measurementPanel() const { return m_measurementPanel; }
    document::TForm_ViborVidaVA* kindChooser() const { return m_kindChooser; }
    simulator::TrainingCellDock* trainingCell() const;
    // The instrument connection the main window owns and lends to the measuring document.
    instrument::TZorvComm& analyserConnection() const;
    QString portBoxText() const;
    // The document window in measurement mode, if any.
    document::TFrmMDIChild* measuringChild() const;
    // Timing of the measurement controller (tests shorten the pauses).
    void setMeasurementTiming(const instrument::MeasurementTiming& timing);
    // The handler column of the command table, as this window filled it.
    const CommandHandlers& handlers() const { return m_handlers; }

    // What the command handlers change of the window.
    void addChildWindow(document::DocumentWindow* w);
    // A new sub-window's own menu gives up the keys of the main menu (Ctrl+W is "Комментарии"):
    // a key with two owners in one window runs neither.
    void yieldMenuKeys(QMdiSubWindow* sub) const;
    void subWindowActivated(QMdiSubWindow* sub) { onSubWindowActivated(sub); }
    void setOperationsText(const QString& text);
    void setPortBoxText(const QString& text);
    void showCurveCount(int n);
    // The "Кросс" tool button: the cross on every chart.
    void setCrossOn(bool on);
    // After the settings: every open chart takes the reread look.
    void applyLookToAllCharts();
    // The processing window has closed: processing has ended.
    void processingWindowClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every slot runs guarded: what it throws is shown in an error box.
    common::ErrorReport reportError();
    static int key(Cmd cmd, int param) { return static_cast<int>(cmd) * 100 + param; }
    void buildMenus();
    void buildPanels();
    void registerHandlers();
    void onSubWindowActivated(QMdiSubWindow* sub);
    void redrawDocument(document::DocumentWindow& w);
    void refreshRecentMenu();
    // The document window's pop-up menu (deleted when it closes).
    QMenu* documentPopupMenu(document::TFrmMDIChild* child);

    ShellModel m_model;
    QMdiArea* m_mdi;
    QMap<int, QAction*> m_actions;
    ToolPanel* m_toolPanel = nullptr;
    InfoLine* m_infoLine = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_operations = nullptr;
    document::MeasurementPanel* m_measurementPanel = nullptr;
    document::TForm_ViborVidaVA* m_kindChooser = nullptr;
    QWidget* m_processingPanel = nullptr;
    QMdiSubWindow* m_lastActivated = nullptr;
    bool m_closing = false;
    processing::ProcessingPanel* m_processingButtons = nullptr;
    processing::ElementSwitch* m_elementSwitch = nullptr;
    // The command handlers (after the widgets they act on: they go first).
    std::unique_ptr<MeasurementCommands> m_measurement;
    std::unique_ptr<ProcessingCommands> m_processing;
    std::unique_ptr<WindowCommands> m_windows;
    std::unique_ptr<FileCommands> m_files;
    std::unique_ptr<ChartViewCommands> m_chartView;
    std::unique_ptr<DataCommands> m_data;
    std::unique_ptr<EditCommands> m_editing;
    std::unique_ptr<ToolCommands> m_tools;
    CommandHandlers m_handlers;
};

} // namespace ketra::shell
