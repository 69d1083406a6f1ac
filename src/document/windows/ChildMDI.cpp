#include "document/ChildMDI.h"

#include "common/Guarded.h"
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
        common::guarded(reportError(), [this] {
            if (DocumentWindow* w = m_session.find(m_id)) m_session.writeDocument(*w);
        });
    });
}

common::ErrorReport TFrmMDIChild::reportError() {
    return [this](const std::string& text) { m_session.dialogs().errorBox(text); };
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
    // A window whose question failed still closes: it must never be stuck open.
    const bool allowed =
        common::guarded(true, reportError(), [this] { return closeQuery ? closeQuery(m_id) : true; });
    if (allowed) event->accept();
    else event->ignore();
}

} // namespace ketra::document
