#include "document/ChildMDI.h"

#include "document/DocumentSession.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace ketra::document {

TFrmMDIChild::TFrmMDIChild(DocumentSession& session, int documentId, QWidget* parent)
    : QWidget(parent), m_session(session), m_id(documentId), m_chart(new VoltammogramChart(this)) {
    setWindowTitle(QStringLiteral("Протокол измерения (Графики В/А)"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart);
    m_chart->setRecord(&m_session.documentRecord);
    connect(m_chart, &VoltammogramChart::marksMoved, this, [this] {
        if (DocumentWindow* w = m_session.find(m_id)) m_session.writeDocument(*w);
    });
}

void TFrmMDIChild::redraw() {
    DocumentWindow* w = m_session.find(m_id);
    if (w == nullptr || !w->bound) return;
    setWindowTitle(QString::fromStdString(w->caption));
    m_chart->setRecord(&m_session.documentRecord);
    m_chart->setAxisTitles();
    m_chart->drawProtocol(w->shownCount);
}

void TFrmMDIChild::closeEvent(QCloseEvent* event) {
    bool allowed = true;
    try {
        allowed = closeQuery ? closeQuery(m_id) : true;
    } catch (...) {
        allowed = true;
    }
    if (allowed) event->accept();
    else event->ignore();
}

} // namespace ketra::document
