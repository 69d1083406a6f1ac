#include "document/ChildMDI.h"

#include "common/Guarded.h"
#include "document/DocumentSession.h"
#include "document/windows/DocumentMeasurement.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace ketra::document {

TFrmMDIChild::TFrmMDIChild(DocumentSession& session, int documentId, QWidget* parent)
    : QWidget(parent), m_session(session), m_id(documentId), m_chart(new VoltammogramChart(this)),
      m_measureStatus(new MeasurementStatusBar(this)) {
    setWindowTitle(QStringLiteral("Протокол измерения (Графики В/А)"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_measureStatus);
    m_measureStatus->hide();
    m_chart->setRecord(&m_session.documentRecord);
    connect(m_chart, &VoltammogramChart::marksMoved, this, [this] {
        common::guarded(reportError(), [this] {
            if (DocumentWindow* w = m_session.find(m_id)) m_session.writeDocument(*w);
        });
    });
}

common::ErrorReport TFrmMDIChild::reportError() {
    return [this](const std::string& text) { m_session.dialogs().errorBox(text); };
}

TFrmMDIChild::~TFrmMDIChild() { m_measurement.reset(); }

bool TFrmMDIChild::enterMeasurement(const MeasurementContext& context, const protocol::ProtocolRecord& record,
                                    const std::filesystem::path& file) {
    if (m_measurement && m_measurement->protocolFile() == file) return m_measurement->enter();
    m_measurement.reset();
    auto m = std::make_unique<DocumentMeasurement>(context, record, file, m_chart, m_measureStatus);
    if (!m->enter()) return false;
    m_measurement = std::move(m);
    return true;
}

void TFrmMDIChild::leaveMeasurement() { m_measurement.reset(); }

void TFrmMDIChild::redraw() {
    DocumentWindow* w = m_session.find(m_id);
    if (w == nullptr || !w->bound) return;
    setWindowTitle(QString::fromStdString(w->caption));
    m_chart->setRecord(&m_session.documentRecord);
    m_chart->setAxisTitles();
    m_chart->drawProtocol(w->shownCount);
}

void TFrmMDIChild::closeEvent(QCloseEvent* event) {
    // A window whose question failed still closes: it must never be stuck open.
    const bool allowed =
        common::guarded(true, reportError(), [this] { return closeQuery ? closeQuery(m_id) : true; });
    if (allowed) event->accept();
    else event->ignore();
}

} // namespace ketra::document
