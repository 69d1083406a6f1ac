#pragma once
// TFrmMDIChild: the document window. It renders the document record through its chart and forwards
// closing and mark drags to the document session.
#include "common/Guarded.h"
#include "document/VoltammogramChart.h"

#include <QWidget>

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

class TFrmMDIChild : public QWidget {
    Q_OBJECT
public:
    TFrmMDIChild(DocumentSession& session, int documentId, QWidget* parent = nullptr);
    ~TFrmMDIChild() override;

    int documentId() const { return m_id; }
    VoltammogramChart* chart() const { return m_chart; }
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
    MeasurementStatusBar* measurementStatus() const { return m_measureStatus; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    common::ErrorReport reportError();
    DocumentSession& m_session;
    int m_id;
    VoltammogramChart* m_chart;
    MeasurementStatusBar* m_measureStatus;
    std::unique_ptr<DocumentMeasurement> m_measurement;
};

} // namespace ketra::document
