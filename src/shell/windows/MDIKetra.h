#pragma once
// TForm_main: the multiple-document frame. It renders the shell model (modes, enabling, labels),
// builds the menus from the command table and forwards commands to the model, the active document
// window and its chart.
#include "common/Guarded.h"
#include "instrument/MeasurementRun.h"
#include "shell/ShellModel.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <memory>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace ketra::document {
class TFrmMDIChild;
class MeasurementPanel;
class TForm_ViborVidaVA;
} // namespace ketra::document

namespace ketra::instrument {
class TZorvComm;
}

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

class TForm_main : public QMainWindow {
    Q_OBJECT
public:
    TForm_main(std::filesystem::path programDir, ui::Dialogs& dialogs, QWidget* parent = nullptr);
    ~TForm_main() override;

    // Smallest size "Каскад" leaves a document window.
    static constexpr int kMinChildWidth = 300;
    static constexpr int kMinChildHeight = 200;

    ShellModel& model() { return m_model; }
    QMdiArea* mdiArea() const { return m_mdi; }
    document::TFrmMDIChild* activeChild() const;
    QList<document::TFrmMDIChild*> children() const;
    QAction* action(Cmd cmd, int param = 0) const { return m_actions.value(key(cmd, param)); }
    QToolButton* toolButton(const QString& caption) const { return m_buttons.value(caption); }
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
    void setProtocolDialogs(processing::ProtocolDialogs& dialogs) { m_protocolDialogs = &dialogs; }

    document::MeasurementPanel* measurementPanel() const { return m_measurementPanel; }
    document::TForm_ViborVidaVA* kindChooser() const { return m_kindChooser; }
    simulator::TrainingCellDock* trainingCell() const { return m_cellDock; }
    QString portBoxText() const;
    // The document window in measurement mode, if any.
    document::TFrmMDIChild* measuringChild() const;
    // Timing of the measurement controller (tests shorten the pauses).
    void setMeasurementTiming(const instrument::MeasurementTiming& timing) { m_timing = timing; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Every slot runs guarded: what it throws is shown in an error box.
    common::ErrorReport reportError();
    static int key(Cmd cmd, int param) { return static_cast<int>(cmd) * 100 + param; }
    void buildMenus();
    void buildPanels();
    void addChildWindow(document::DocumentWindow* w);
    void onSubWindowActivated(QMdiSubWindow* sub);
    void redrawDocument(document::DocumentWindow& w);
    // After the settings: every open chart takes the reread look.
    void applyLookToAllCharts();
    void documentCommand(Cmd cmd, int param);
    void dataCommand(Cmd cmd);
    bool measurementLink(document::DocumentWindow& w, bool on);
    void closePort();
    void curveStored();
    void additionsOfMeasurement();
    // The "Правка" commands, forwarded to the curve-editing controller.
    void editCommand(document::DocumentWindow& w, Cmd cmd, int param);
    void refreshRecentMenu();
    QToolButton* makeButton(QWidget* parent, const QString& caption, bool toggle = false);
    void paintPanels();
    void cascade();
    void arrangeIcons();
    // Commands of the "&Обработка" menu and the data dialogs on a protocol; false when `cmd` is none.
    bool processingCommand(Cmd cmd, int param);
    void startProcessing();
    // "Ввод добавок" and "Комментарии" with the processing window active.
    void processingProtocolDialog(processing::TForm_Obrabotka& p, Cmd cmd);
    // The printer set-up: the printer the program's printing starts on.
    void printerSetup();
    // The document window's pop-up menu (deleted when it closes).
    QMenu* documentPopupMenu(document::TFrmMDIChild* child);
    void processingClosed();

    ShellModel m_model;
    QMdiArea* m_mdi;
    QMap<int, QAction*> m_actions;
    QMap<QString, QToolButton*> m_buttons;
    QWidget* m_toolPanel = nullptr;
    QStackedWidget* m_rightPages = nullptr;
    QLabel* m_portBox = nullptr;
    QLabel* m_curveCount = nullptr;
    QLabel* m_coordinates = nullptr;
    QLabel* m_reperName = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_operations = nullptr;
    document::MeasurementPanel* m_measurementPanel = nullptr;
    document::TForm_ViborVidaVA* m_kindChooser = nullptr;
    simulator::TrainingCellDock* m_cellDock = nullptr;
    std::unique_ptr<instrument::TZorvComm> m_connection;
    instrument::MeasurementModeSlot m_slot;
    std::optional<instrument::MeasurementTiming> m_timing;
    QWidget* m_processingPanel = nullptr;
    QMdiSubWindow* m_lastActivated = nullptr;
    bool m_closing = false;
    bool m_toolPanelHidden = false;
    std::unique_ptr<processing::ProtocolDialogs> m_ownProtocolDialogs;
    processing::ProtocolDialogs* m_protocolDialogs = nullptr;
    processing::ProcessingPanel* m_processingButtons = nullptr;
    processing::ElementSwitch* m_elementSwitch = nullptr;
    QPointer<processing::TForm_Obrabotka> m_processing;
};

} // namespace ketra::shell
