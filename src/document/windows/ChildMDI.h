#pragma once
// TFrmMDIChild: the document window. It renders the document record through its chart and forwards
// closing and mark drags to the document session.
#include "common/Guarded.h"
#include "document/VoltammogramChart.h"

#include <QWidget>

#include <functional>

namespace ketra::document {

class DocumentSession;

class TFrmMDIChild : public QWidget {
    Q_OBJECT
public:
    TFrmMDIChild(DocumentSession& session, int documentId, QWidget* parent = nullptr);

    int documentId() const { return m_id; }
    VoltammogramChart* chart() const { return m_chart; }
    // Draws the document record as the session's window state says.
    void redraw();
    // Called by the frame before the window closes: true when it may close.
    std::function<bool(int)> closeQuery;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    common::ErrorReport reportError();
    DocumentSession& m_session;
    int m_id;
    VoltammogramChart* m_chart;
};

} // namespace ketra::document
