/*
 * Hosts one document's chart window and the run buffer drawn on it outside measurement mode.
 * ChartRunBuffer records which of runs 1..10 of one kind are loaded and included, and every change
 * ends in show, which redraws the runs from their files. TFrmMDIChild owns the chart, a hidden
 * measurement status bar and at most one DocumentMeasurement. Run clicks go to the measurement
 * while one exists and to the view buffer otherwise, mark drags are written back through the
 * session, and closing asks closeQuery.
 */
#include "document/windows/ChildMDI.h"

#include "common/Guarded.h"
#include "document/DocumentSession.h"
#include "document/windows/DocumentMeasurement.h"
#include "protocol/WorkingFiles.h"
#include "ui/QtGuarded.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QPen>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>

namespace ketra::document {

void ChartRunBuffer::show() {
    // All ten run series are hidden first, so runs removed or left out do not stay on the chart.
    for (int r = 1; r <= 10; ++r)
        m_chart.setRunVisible(r, false);
    // Kind 0 draws no runs, though the chart is still rescaled.
    if (m_kind >= 1) {
        // The runs take the colour of their kind's curve.
        const QColor colour = m_chart.kindGraph(m_kind)->pen().color();
        for (int r = 1; r <= m_count; ++r) {
            if (!m_included[std::size_t(r - 1)]) continue;
            // Each run file is read into buffers of the largest size a run may hold.
            std::vector<double> current(protocol::kMaxRunValues), potential(protocol::kMaxRunValues);
            int count = 0;
            protocol::readRunCurve(protocol::runCurvePath(m_dir, m_kind, r), protocol::RunFileMode::WithCount,
                                   current, potential, count);
            std::vector<std::pair<double, double>> points;
            // The count read from the file is clamped, so a negative or oversized count never
            // indexes past the buffers; potential is multiplied by 1000 for the x axis, current is
            // kept as read.
            for (int i = 0; i < std::clamp(count, 0, protocol::kMaxRunValues); ++i)
                points.emplace_back(potential[std::size_t(i)] * 1000.0, current[std::size_t(i)]);
            QPen pen = m_chart.runGraph(r)->pen();
            pen.setColor(colour);
            m_chart.runGraph(r)->setPen(pen);
            m_chart.setRunSeries(r, points);
            m_chart.setRunVisible(r, true);
        }
    }
    m_chart.rescale();
}

void ChartRunBuffer::loadRuns(int count) {
    // Runs 1..count are loaded and included: loadRuns(12) loads 10, loadRuns(-1) none.
    m_count = std::clamp(count, 0, 10);
    m_included.fill(false);
    for (int r = 0; r < m_count; ++r)
        m_included[std::size_t(r)] = true;
    show();
}

void ChartRunBuffer::loadOneMoreRun() {
    if (m_count >= 10) return;
    // The next slot is included again even if it had been left out before it was removed.
    m_included[std::size_t(m_count++)] = true;
    show();
}

void ChartRunBuffer::removeLastRun() {
    if (m_count == 0) return;
    // The dropped run keeps its included flag; only the count hides it.
    --m_count;
    show();
}

void ChartRunBuffer::removeAllRuns() {
    m_count = 0;
    show();
}

void ChartRunBuffer::toggleRun(int run) {
    // Runs beyond the loaded count cannot be toggled.
    if (run < 1 || run > m_count) return;
    m_included[std::size_t(run - 1)] = !m_included[std::size_t(run - 1)];
    show();
}

// m_viewRuns binds to *m_chart, so it must stay declared after m_chart for the chart to exist when
// the buffer is built.
TFrmMDIChild::TFrmMDIChild(DocumentSession& session, int documentId, QWidget* parent)
    : QWidget(parent), m_session(session), m_id(documentId), m_chart(new ui::VoltammogramChart(this)),
      m_measureStatus(new MeasurementStatusBar(this)), m_viewRuns(*m_chart) {
    setWindowTitle(QCoreApplication::translate("TFrmMDIChild", "Протокол измерения (Графики В/А)"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_measureStatus);
    m_measureStatus->hide();
    m_chart->setRecord(&m_session.documentRecord);
    ui::connectGuarded(m_chart, &ui::VoltammogramChart::marksMoved, this, reportError(), [this] {
        // The write happens only while the session still knows this document.
        if (DocumentWindow* w = m_session.find(m_id)) m_session.writeDocument(*w);
    });
    // The chart keeps its context menu event to itself: the window's pop-up is opened from here.
    m_chart->plot()->installEventFilter(this);
    // A click on a run curve includes or leaves out that run: the measurement's runs in measurement
    // mode, the runs loaded from the buffer otherwise.
    ui::connectGuarded(m_chart, &ui::VoltammogramChart::runSeriesClicked, this, reportError(), [this](int run) {
        if (m_measurement) m_measurement->run().toggleRun(run);
        else m_viewRuns.toggleRun(run);
    });
}

common::ErrorReport TFrmMDIChild::reportError() {
    // Errors from guarded handlers are shown in the session's error box.
    return [this](const std::string& text) { m_session.dialogs().errorBox(text); };
}

// Releasing the measurement in the body ends it while the chart, status bar and run buffer still
// exist; by member order it would otherwise go after the run buffer.
TFrmMDIChild::~TFrmMDIChild() { m_measurement.reset(); }

bool TFrmMDIChild::enterMeasurement(const MeasurementContext& context, const protocol::ProtocolRecord& record,
                                    const std::filesystem::path& file) {
    // Entering again for the same protocol file reuses the running measurement instead of building
    // a new one.
    if (m_measurement && m_measurement->protocolFile() == file) return m_measurement->enter();
    // The old measurement is dropped before the new one is tried, so a failed enter leaves the
    // window with none.
    m_measurement.reset();
    // Runs loaded outside measurement mode give way to the measurement's own.
    m_viewRuns.removeAllRuns();
    auto m = std::make_unique<DocumentMeasurement>(context, record, file, m_chart, m_measureStatus);
    if (!m->enter()) return false;
    m_measurement = std::move(m);
    return true;
}

void TFrmMDIChild::leaveMeasurement() { m_measurement.reset(); }

void TFrmMDIChild::redraw() {
    DocumentWindow* w = m_session.find(m_id);
    // Windows the session does not know or that are not bound are not drawn.
    if (w == nullptr || !w->bound) return;
    setWindowTitle(QString::fromStdString(w->caption));
    m_chart->setRecord(&m_session.documentRecord);
    m_chart->setAxisTitles();
    m_chart->drawProtocol(w->shownCount);
}

bool TFrmMDIChild::eventFilter(QObject* watched, QEvent* event) {
    // In measurement mode the chart has the measurement's own pop-up.
    if (watched == m_chart->plot() && event->type() == QEvent::ContextMenu && !m_measurement &&
        contextMenuPolicy() == Qt::CustomContextMenu) {
        const auto* e = static_cast<QContextMenuEvent*>(event);
        // The position is remapped into this widget's coordinates, as customContextMenuRequested
        // expects; returning true keeps the chart from handling the event too.
        emit customContextMenuRequested(mapFromGlobal(e->globalPos()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmMDIChild::closeEvent(QCloseEvent* event) {
    // A window whose question failed still closes: it must never be stuck open.
    const bool allowed =
        common::guarded(true, reportError(), [this] { return closeQuery ? closeQuery(m_id) : true; });
    // guarded yields its default true when the query throws, so the window then closes.
    if (allowed) event->accept();
    else event->ignore();
}

} // namespace ketra::document
