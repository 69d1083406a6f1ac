#pragma once
// TFrmMDIChild: the document window. It renders the document record through its chart and forwards
// closing and mark drags to the document session.
#include "common/Guarded.h"
#include "document/CurveEditing.h"
#include "ui/VoltammogramChart.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>

namespace ketra::protocol {
struct ProtocolRecord;
}

namespace ketra::document {

class DocumentSession;
class DocumentMeasurement;
class MeasurementStatusBar;
struct MeasurementContext;

// The run buffer of a window outside measurement mode: runs 1..n of the current kind, drawn on the
// window's chart from their processed run files; a click on a drawn run leaves it out.
class ChartRunBuffer : public RunBuffer {
public:
    explicit ChartRunBuffer(ui::VoltammogramChart& chart) : m_chart(chart) {}
    void setProgramDir(std::filesystem::path dir) { m_dir = std::move(dir); }
    void setCurrentKind(int kind) override {
        if (kind >= 0 && kind <= 6) m_kind = kind;
    }
    int currentKind() const override { return m_kind; }
    int runNumber() const override { return m_count; }
    void loadRuns(int count) override;
    void loadOneMoreRun() override;
    void removeLastRun() override;
    void removeAllRuns() override;
    // The run series clicked: an included run is left out (hidden), a left-out one included.
    void toggleRun(int run);
    bool included(int run) const { return run >= 1 && run <= m_count && m_included[std::size_t(run - 1)]; }

private:
    void show();
    ui::VoltammogramChart& m_chart;
    std::filesystem::path m_dir;
    // The background, as a new window starts its measurement.
    int m_kind = 1;
    int m_count = 0;
    std::array<bool, 10> m_included{};
};

class TFrmMDIChild : public QWidget {
    Q_OBJECT
public:
    TFrmMDIChild(DocumentSession& session, int documentId, QWidget* parent = nullptr);
    ~TFrmMDIChild() override;

    int documentId() const { return m_id; }
    ui::VoltammogramChart* chart() const { return m_chart; }
    // Draws the document record as the session's window state says.
    void redraw();
    // Called by the frame before the window closes: true when it may close.
    std::function<bool(int)> closeQuery;

    // Measurement mode: the window measures its protocol file from a copy of `record`. False when
    // another document holds measurement mode.
    bool enterMeasurement(const MeasurementContext& context, const protocol::ProtocolRecord& record,
                          const std::filesystem::path& file);
    void leaveMeasurement();
    DocumentMeasurement* measurement() const { return m_measurement.get(); }
    // Runs shown outside measurement mode (the "Буфер" commands and run clicks use it then).
    ChartRunBuffer& viewRuns() { return m_viewRuns; }
    void setProgramDir(const std::filesystem::path& dir) { m_viewRuns.setProgramDir(dir); }
    MeasurementStatusBar* measurementStatus() const { return m_measureStatus; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    common::ErrorReport reportError();
    DocumentSession& m_session;
    int m_id;
    ui::VoltammogramChart* m_chart;
    MeasurementStatusBar* m_measureStatus;
    std::unique_ptr<DocumentMeasurement> m_measurement;
    ChartRunBuffer m_viewRuns;
};

} // namespace ketra::document
