#pragma once
// Measurement mode of a document window: it owns the measurement controller (the same one the
// command-line tool drives) and renders what the controller reports into the window's chart and
// status fields and into the main window's measurement panel.
#include "instrument/MeasurementRun.h"
#include "dialogs/Dialogs.h"
#include "protocol/ProtocolRecord.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

class QCPGraph;
class QLabel;
class QProgressBar;

namespace ketra::ui {
class VoltammogramChart;
}

namespace ketra::document {

class MeasurementPanel;

// The window's status fields in measurement mode: kind, action, count, time, "Ток:", "Up:", "N:",
// the progress over the stages and the overload lamp.
class MeasurementStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit MeasurementStatusBar(QWidget* parent = nullptr);
    QString field(instrument::StatusField f) const;
    void setField(instrument::StatusField f, const QString& text);
    QProgressBar* progress() const { return m_progress; }
    QLabel* overload() const { return m_overload; }

private:
    std::array<QLabel*, 7> m_fields{};
    QProgressBar* m_progress;
    QLabel* m_overload;
};

// What the main window lends to the document in measurement mode.
struct MeasurementContext {
    // The program's instrument connection, owned by the main window (required).
    instrument::TZorvComm* connection = nullptr;
    std::filesystem::path programDir;
    dialogs::Dialogs* dialogs = nullptr;
    instrument::MeasurementModeSlot* slot = nullptr;
    MeasurementPanel* panel = nullptr;
    std::function<void(const QString&)> portLabel;
    std::function<void(const QString&)> operations;
    std::function<void(int)> curveCount;
    // The additions table before an addition that follows a completed series of cycles.
    std::function<void()> additionsTable;
    // A curve was stored: the protocol file holds it.
    std::function<void()> curveStored;
    // Called before every start the user asks for (the training cell follows the kind).
    std::function<void(int kind, const protocol::ProtocolRecord&)> beforeStart;
    // The pop-up's data items: 0 "Ввод параметров", 1 "Таблица добавок".
    std::function<void(int which)> command;
    // Overrides the timing (tests); the device's time scale (an accelerated simulator) is applied on top.
    std::optional<instrument::MeasurementTiming> timing;
};

class DocumentMeasurement : public QObject, public instrument::MeasurementView {
    Q_OBJECT
public:
    DocumentMeasurement(MeasurementContext context, const protocol::ProtocolRecord& record,
                        std::filesystem::path protocolFile, ui::VoltammogramChart* chart,
                        MeasurementStatusBar* status, QObject* parent = nullptr);
    ~DocumentMeasurement() override;

    instrument::MeasurementRun& run() { return *m_run; }
    protocol::ProtocolRecord& record() { return m_record; }
    const std::filesystem::path& protocolFile() const { return m_file; }

    // The document was saved under another name: the measurement goes on into `file`, the same
    // controller with its runs (whoever holds it keeps a valid one).
    void setProtocolFile(const std::filesystem::path& file);
    // Enters measurement mode (false: another document holds it, message 33).
    bool enter();
    // Takes the document's record over again after a data command changed it; `parameters` also
    // prepares the measurement parameters again.
    void takeOver(const protocol::ProtocolRecord& record, bool parameters);
    // Starts a run of `kind` as the start zones and the menu do.
    void start(int kind);
    void forcedCleaning();
    // A click on a parameter label: TForm_Par, then the controller takes the label's value.
    void editParameter(instrument::ParameterId id);

    // MeasurementView
    void measurementModeEntered() override;
    void portLabelChanged(const std::string& text) override;
    void parameterLabelsChanged(const std::array<std::string, instrument::kParameterCount>& texts) override;
    void controlsEnabled(bool enabled) override;
    void runCheckBoxesChanged(const instrument::RunCheckBoxes& boxes) override;
    void averagingEnabled(bool enabled) override;
    void forcedCleaningEnabled(bool enabled) override;
    void operationsLabelChanged(const std::string& text) override;
    void overloadVisible(bool visible) override;
    void curveCountChanged(int count) override;
    void curveStoring(int kind, protocol::ProtocolRecord& record) override;
    void statusFieldChanged(instrument::StatusField field, const std::string& text) override;
    void progressChanged(int percent) override;
    void runSeriesChanged(int run, const std::vector<instrument::SeriesPoint>& points) override;
    void runSeriesVisible(int run, bool visible) override;
    void runSeriesInLegend(int run, bool inLegend) override;
    void runSeriesKindColour(int kind) override;
    void markerChanged(std::optional<instrument::SeriesPoint> point) override;
    void currentAxisChanged(double minimum, double maximum) override;
    void potentialAxisChanged(double fromMv, double toMv) override;
    void potentialAxisTitleChanged(const std::string& title) override;
    void chartRescaled() override;
    void kindCurveVisible(int kind, bool visible) override;
    void curveDisplayRefreshed() override;
    void additionsTableRequested(int kind) override;
    // Shown on the operations label: the run was stored, the warning stays until the next action.
    void runWarning(const std::string& text) override;

private:
    void connectPanel();
    void popUp(const QPoint& pos);
    void applyTiming();
    // False (and the reason shown) when the parameters cannot make a run.
    bool parametersAllowRun();

    MeasurementContext m_ctx;
    protocol::ProtocolRecord m_record;
    std::filesystem::path m_file;
    ui::VoltammogramChart* m_chart;
    MeasurementStatusBar* m_status;
    instrument::ConnectionLink m_link;
    std::unique_ptr<instrument::MeasurementRun> m_run;
    QCPGraph* m_marker = nullptr;
    QList<QMetaObject::Connection> m_panelConnections;
};

} // namespace ketra::document
