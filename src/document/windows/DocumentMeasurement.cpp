/*
 * Implements a document window's measurement mode. MeasurementStatusBar lays out seven sunken text
 * fields, a 0–100 progress bar and a red overload lamp that starts hidden. DocumentMeasurement
 * builds a MeasurementRun over its own copy of the record, the protocol file and the instrument
 * link, with itself as the run's MeasurementView. Each view callback forwards what the controller
 * reports to the chart, the status bar, the panel or one of the context's callbacks. User commands
 * arrive from the chart's pop-up menu and from the panel's signals. enter() must follow
 * construction to take the mode and wire the panel, and the destructor undoes both along with its
 * changes to the chart.
 */
#include "document/windows/DocumentMeasurement.h"

#include "common/Guarded.h"
#include "ui/VoltammogramChart.h"
#include "document/windows/DataDialogs.h"
#include "document/windows/MeasurementPanel.h"
#include "protocol/ResultFreshness.h"
#include "instrument/ZorvComm.h"
#include "ui/QtDialogs.h"
#include "ui/QtGuarded.h"
#include "ui/QtText.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <stdexcept>

namespace ketra::document {
namespace {

using ui::qs;

// Used in the constructor's initializer list, so m_link is never built over a null connection; a
// context without one fails with logic_error instead.
instrument::TZorvComm& connectionOf(const MeasurementContext& context) {
    if (context.connection == nullptr)
        throw std::logic_error("measurement mode without an instrument connection");
    return *context.connection;
}

} // namespace

MeasurementStatusBar::MeasurementStatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("measurementStatus"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(2, 1, 2, 1);
    // field() and setField() index m_fields by the StatusField value, so this order (kind, action,
    // count, time, current, potential, values) must match that enumeration's values 0 to 6.
    const int widths[7] = {110, 110, 40, 60, 110, 110, 80};
    const char* names[7] = {"kind", "action", "count", "time", "current", "potential", "values"};
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromUtf8(names[i]));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(widths[i]);
        m_fields[std::size_t(i)] = l;
        h->addWidget(l);
    }
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // progressChanged clamps every reported percentage into this range.
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setMaximumWidth(160);
    h->addWidget(m_progress);
    // Shown and hidden only through overloadVisible.
    m_overload = new QLabel(QCoreApplication::translate("MeasurementStatusBar", "Перегрузка "), this);
    m_overload->setObjectName(QStringLiteral("overload"));
    m_overload->setStyleSheet(QStringLiteral("QLabel { color: white; background: red; font-weight: bold; }"));
    m_overload->hide();
    h->addWidget(m_overload);
    h->addStretch();
}

QString MeasurementStatusBar::field(instrument::StatusField f) const {
    return m_fields[std::size_t(f)]->text();
}
void MeasurementStatusBar::setField(instrument::StatusField f, const QString& text) {
    m_fields[std::size_t(f)]->setText(text);
}

DocumentMeasurement::DocumentMeasurement(MeasurementContext context, const protocol::ProtocolRecord& record,
                                         std::filesystem::path protocolFile, ui::VoltammogramChart* chart,
                                         MeasurementStatusBar* status, QObject* parent)
    : QObject(parent), m_ctx(std::move(context)), m_record(record), m_file(std::move(protocolFile)),
      m_chart(chart), m_status(status), m_link(connectionOf(m_ctx)) {
    m_record.status = protocol::kStatusNone;
    // Dereferences m_ctx.dialogs and m_ctx.slot, so the context must supply both; the run reports
    // back through `*this`.
    m_run = std::make_unique<instrument::MeasurementRun>(m_ctx.programDir, m_record, m_file, m_link,
                                                         *m_ctx.dialogs, *this, *m_ctx.slot);
    // An extra graph with red crosses and no line marks the controller's current point; the
    // destructor removes it again.
    m_marker = m_chart->plot()->addGraph();
    m_marker->setLineStyle(QCPGraph::lsNone);
    m_marker->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCross, QPen(Qt::red, 2), Qt::NoBrush, 14));
    m_marker->removeFromLegend();
    // Replaces the chart's default context menu with popUp; the destructor restores
    // DefaultContextMenu.
    m_chart->plot()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_chart->plot(), &QWidget::customContextMenuRequested, this, &DocumentMeasurement::popUp);
}

// Both paths are updated together, so curveStoring (which writes m_file) and the controller keep
// writing to the same file.
void DocumentMeasurement::setProtocolFile(const std::filesystem::path& file) {
    m_file = file;
    m_run->setProtocolFile(file);
}

void DocumentMeasurement::popUp(const QPoint& pos) {
    QMenu menu;
    // Taken once when the menu opens, so every item's enabled state reflects the moment of the
    // click.
    const bool idle = m_run->idle();
    auto guardedAction = [&](const QString& caption, bool enabled, std::function<void()> body) {
        QAction* a = menu.addAction(caption);
        a->setEnabled(enabled);
        ui::connectGuarded(a, &QAction::triggered, this, *m_ctx.dialogs, body);
    };
    static const char* const kinds[6] = {QT_TRANSLATE_NOOP("DocumentMeasurement", "В/А \"Фон\""),
                                         QT_TRANSLATE_NOOP("DocumentMeasurement", "В/А \"Проба\""),
                                         QT_TRANSLATE_NOOP("DocumentMeasurement", "В/А \"Добавка 1\""),
                                         QT_TRANSLATE_NOOP("DocumentMeasurement", "В/А \"Добавка 2\""),
                                         QT_TRANSLATE_NOOP("DocumentMeasurement", "В/А \"Добавка 3\""),
                                         QT_TRANSLATE_NOOP("DocumentMeasurement", "В/А \"Добавка 4\"")};
    // k runs 1 to 6 and picks kinds[k - 1]; for example, k = 1 starts "Фон" and k = 3 starts
    // "Добавка 1".
    for (int k = 1; k <= 6; ++k)
        guardedAction(QCoreApplication::translate("DocumentMeasurement", kinds[k - 1]), idle,
                      [this, k] { start(k); });
    menu.addSeparator();
    // This stop resets the port, whereas the panel's stop button sends a stop command instead.
    guardedAction(QCoreApplication::translate("DocumentMeasurement", "Стоп"), !idle,
                  [this] { m_run->stopWithPortReset(); });
    guardedAction(QCoreApplication::translate("DocumentMeasurement", "Принудительная очистка"), idle,
                  [this] { forcedCleaning(); });
    guardedAction(QCoreApplication::translate("DocumentMeasurement", "Усреднение В/А"), idle,
                  [this] { m_run->averageRuns(); });
    guardedAction(QCoreApplication::translate("DocumentMeasurement", "Взять данные прибора"), idle,
                  [this] { m_run->takeInstrumentData(); });
    menu.addSeparator();
    // The data items need both an idle controller and a command callback; they pass 0 or 1 to that
    // callback.
    guardedAction(QCoreApplication::translate("DocumentMeasurement", "Ввод параметров"),
                  idle && bool(m_ctx.command), [this] { m_ctx.command(0); });
    guardedAction(QCoreApplication::translate("DocumentMeasurement", "Таблица добавок"),
                  idle && bool(m_ctx.command), [this] { m_ctx.command(1); });
    menu.exec(m_chart->plot()->mapToGlobal(pos));
}

DocumentMeasurement::~DocumentMeasurement() {
    // The panel connections are dropped first so that no panel signal can reach a half-destroyed
    // object. The mode is left while the run still exists, and the run is destroyed before the
    // chart is restored.
    for (const auto& c : m_panelConnections)
        disconnect(c);
    m_run->leaveMeasurementMode();
    m_run.reset();
    m_chart->plot()->removeGraph(m_marker);
    m_chart->plot()->setContextMenuPolicy(Qt::DefaultContextMenu);
    for (int r = 1; r <= 10; ++r)
        m_chart->setRunVisible(r, false);
    m_status->hide();
}

void DocumentMeasurement::applyTiming() {
    // Without a test override, default timing is used; the connection is non-null here because the
    // constructor checked it.
    instrument::MeasurementTiming timing = m_ctx.timing.value_or(instrument::MeasurementTiming{});
    // An accelerated simulator runs its stages faster; the stage display follows it.
    if (serial::SerialDevice* device = m_ctx.connection->device()) timing.timeScale = device->timeScale();
    m_run->setTiming(timing);
}

bool DocumentMeasurement::enter() {
    // If the mode is refused, nothing is wired and the status bar stays hidden.
    if (!m_run->enterMeasurementMode()) return false;
    applyTiming();
    connectPanel();
    // The controller's cycle count is set to whatever the panel's spin box already shows, so both
    // start out matching.
    if (m_ctx.panel) m_run->setCycles(m_ctx.panel->cyclesBox()->value());
    m_status->show();
    return true;
}

void DocumentMeasurement::connectPanel() {
    MeasurementPanel* p = m_ctx.panel;
    // A non-empty list means an earlier enter() has already wired the panel, so a repeated enter()
    // does not connect every signal twice.
    if (p == nullptr || !m_panelConnections.isEmpty()) return;
    // Nothing a command throws may leave the slot: it goes to the error box.
    dialogs::Dialogs& d = *m_ctx.dialogs;
    m_panelConnections << ui::connectGuarded(p, &MeasurementPanel::startRequested, this, d,
                                             [this](int kind) { start(kind); })
                       << ui::connectGuarded(p, &MeasurementPanel::stopRequested, this, d,
                                             [this] { m_run->stopWithStopCommand(); })
                       << ui::connectGuarded(p, &MeasurementPanel::echoRequested, this, d,
                                             [this] { forcedCleaning(); })
                       << ui::connectGuarded(p, &MeasurementPanel::cyclesChanged, this, d,
                                             [this](int n) { m_run->setCycles(n); })
                       << ui::connectGuarded(p, &MeasurementPanel::parameterClicked, this, d,
                                             [this](instrument::ParameterId id) { editParameter(id); })
                       << ui::connectGuarded(p, &MeasurementPanel::averageRequested, this, d,
                                             [this] { m_run->averageRuns(); })
                       << ui::connectGuarded(p, &MeasurementPanel::runToggled, this, d,
                                             [this](int r) { m_run->toggleRun(r); });
}

void DocumentMeasurement::takeOver(const protocol::ProtocolRecord& record, bool parameters) {
    m_record = record;
    // The copy is reset to no status, as in the constructor. The parameters are prepared again
    // only while idle, so a running measurement is not disturbed.
    m_record.status = protocol::kStatusNone;
    if (parameters && m_run->idle()) m_run->enterMeasurementMode();
}

bool DocumentMeasurement::parametersAllowRun() {
    const auto& p = m_run->parameters();
    // An empty string means the ten values can make a run; otherwise the string names the
    // offending parameter and fills %1 in the error box.
    const std::string problem =
        protocol::runParametersProblem({p.pn, p.ap, p.vp, p.po, p.aac, p.to, p.tn, p.tu, p.range, p.gain});
    if (problem.empty()) return true;
    m_ctx.dialogs->errorBox(QCoreApplication::translate("DocumentMeasurement",
                                                        "Измерение не начато: неверное значение параметра %1")
                                .arg(qs(problem))
                                .toStdString());
    return false;
}

void DocumentMeasurement::start(int kind) {
    // A start asked for while busy, or with bad parameters, is dropped without starting anything.
    if (!m_run->idle()) return;
    if (!parametersAllowRun()) return;
    if (m_ctx.beforeStart) m_ctx.beforeStart(kind, m_record);
    applyTiming();
    m_run->startRun(kind);
    applyTiming();
}

void DocumentMeasurement::forcedCleaning() {
    if (!m_run->idle()) return;
    if (!parametersAllowRun()) return;
    // The hook gets the controller's current kind, or 1 ("Фон") when none is set yet; for example,
    // a current kind of 0 gives 1 and a current kind of 4 gives 4.
    if (m_ctx.beforeStart) m_ctx.beforeStart(m_run->currentKind() == 0 ? 1 : m_run->currentKind(), m_record);
    m_run->forcedCleaning();
}

void DocumentMeasurement::editParameter(instrument::ParameterId id) {
    if (m_ctx.panel == nullptr || !m_run->idle()) return;
    QLabel* label = m_ctx.panel->parameterLabel(id);
    // A false result means the dialog was cancelled or left the label unchanged, so the controller
    // is not touched.
    if (!editMeasurementLabel(MeasurementPanel::parameterCode(id), label, *m_ctx.dialogs,
                              m_ctx.panel->window()))
        return;
    // The value part is cut out of the trimmed label text; if the controller refuses it, the only
    // feedback is a beep.
    if (!m_run->editParameter(id, instrument::labelValueText(label->text().trimmed().toStdString())))
        QApplication::beep();
    // The labels show what the controller holds, also after a refused value.
    parameterLabelsChanged(instrument::parameterLabelTexts(m_run->parameters()));
}

// The kind is not used: the new measurement is noted in m_file with the current date and time. On
// failure the not-written text is shown, followed by the error detail.
void DocumentMeasurement::curveStoring(int, protocol::ProtocolRecord& record) {
    const QDateTime now = QDateTime::currentDateTime();
    std::string error;
    if (!protocol::noteNewMeasurement(m_file, record, ui::measurementDateText(now), ui::measurementTimeText(now), &error))
        m_ctx.dialogs->errorBox(protocol::markNotWrittenText() + error);
}

void DocumentMeasurement::measurementModeEntered() {
    // Every panel-bound callback does nothing when the context has no panel, and each
    // std::function callback is skipped when it is empty.
    if (m_ctx.panel) m_ctx.panel->showPage(0);
    m_status->show();
}

void DocumentMeasurement::portLabelChanged(const std::string& text) {
    if (m_ctx.portLabel) m_ctx.portLabel(qs(text));
}

void DocumentMeasurement::parameterLabelsChanged(
    const std::array<std::string, instrument::kParameterCount>& texts) {
    if (m_ctx.panel) m_ctx.panel->setParameterLabels(texts);
}

void DocumentMeasurement::controlsEnabled(bool enabled) {
    if (m_ctx.panel) m_ctx.panel->setControlsEnabled(enabled);
}

void DocumentMeasurement::runCheckBoxesChanged(const instrument::RunCheckBoxes& boxes) {
    if (m_ctx.panel) m_ctx.panel->setRunCheckBoxes(boxes);
}

void DocumentMeasurement::averagingEnabled(bool enabled) {
    if (m_ctx.panel) m_ctx.panel->setAveragingEnabled(enabled);
}

void DocumentMeasurement::forcedCleaningEnabled(bool enabled) {
    if (m_ctx.panel) m_ctx.panel->setForcedCleaningEnabled(enabled);
}

void DocumentMeasurement::operationsLabelChanged(const std::string& text) {
    if (m_ctx.operations) m_ctx.operations(qs(text));
}

void DocumentMeasurement::overloadVisible(bool visible) {
    m_status->overload()->setVisible(visible);
}

void DocumentMeasurement::curveCountChanged(int count) {
    if (m_ctx.curveCount) m_ctx.curveCount(count);
}

void DocumentMeasurement::statusFieldChanged(instrument::StatusField field, const std::string& text) {
    m_status->setField(field, qs(text));
}

void DocumentMeasurement::progressChanged(int percent) {
    // For example, 130 becomes 100 and -5 becomes 0.
    m_status->progress()->setValue(std::clamp(percent, 0, 100));
}

void DocumentMeasurement::runSeriesChanged(int run, const std::vector<instrument::SeriesPoint>& points) {
    std::vector<std::pair<double, double>> pts;
    pts.reserve(points.size());
    // The potential in millivolts becomes x and the current becomes y.
    for (const auto& p : points)
        pts.emplace_back(p.potentialMv, p.current);
    m_chart->setRunSeries(run, pts);
}

void DocumentMeasurement::runSeriesVisible(int run, bool visible) {
    m_chart->setRunVisible(run, visible);
}

void DocumentMeasurement::runSeriesInLegend(int run, bool inLegend) {
    // Does nothing for a run without a graph, and replots at once rather than queued.
    if (QCPGraph* g = m_chart->runGraph(run)) {
        if (inLegend)
            g->addToLegend();
        else
            g->removeFromLegend();
        m_chart->plot()->replot();
    }
}

void DocumentMeasurement::runSeriesKindColour(int kind) {
    // Only the colour is copied from the kind's curve onto runs 1 to 10; the width and style of
    // each pen stay as they were.
    const QColor c = m_chart->kindGraph(kind)->pen().color();
    for (int r = 1; r <= 10; ++r) {
        QPen pen = m_chart->runGraph(r)->pen();
        pen.setColor(c);
        m_chart->runGraph(r)->setPen(pen);
    }
}

void DocumentMeasurement::markerChanged(std::optional<instrument::SeriesPoint> point) {
    // An empty optional leaves the marker with no point. The queued replot lets several updates in
    // one event-loop pass share a single redraw.
    m_marker->data()->clear();
    if (point) m_marker->addData(point->potentialMv, point->current);
    m_chart->plot()->replot(QCustomPlot::rpQueuedReplot);
}

void DocumentMeasurement::currentAxisChanged(double minimum, double maximum) {
    m_chart->plot()->yAxis->setRange(minimum, maximum);
    m_chart->plot()->replot(QCustomPlot::rpQueuedReplot);
}

void DocumentMeasurement::potentialAxisChanged(double fromMv, double toMv) {
    // The ends are sorted, so a sweep from 500 to -200 mV gives the axis range -200..500.
    m_chart->plot()->xAxis->setRange(std::min(fromMv, toMv), std::max(fromMv, toMv));
    m_chart->plot()->replot(QCustomPlot::rpQueuedReplot);
}

void DocumentMeasurement::potentialAxisTitleChanged(const std::string& title) {
    m_chart->plot()->xAxis->setLabel(qs(title));
    m_chart->plot()->replot(QCustomPlot::rpQueuedReplot);
}

void DocumentMeasurement::chartRescaled() {
    m_chart->rescale();
}

void DocumentMeasurement::kindCurveVisible(int kind, bool visible) {
    m_chart->kindGraph(kind)->setVisible(visible);
    m_chart->plot()->replot(QCustomPlot::rpQueuedReplot);
}

void DocumentMeasurement::curveDisplayRefreshed() {
    if (m_ctx.curveStored) m_ctx.curveStored();
}

// The kind is not passed on; the callback only opens the additions table.
void DocumentMeasurement::additionsTableRequested(int) {
    if (m_ctx.additionsTable) m_ctx.additionsTable();
}

void DocumentMeasurement::runWarning(const std::string& text) {
    // Prefixed with "Операции : " on the same label that operationsLabelChanged writes.
    if (m_ctx.operations)
        m_ctx.operations(QCoreApplication::translate("DocumentMeasurement", "Операции : %1").arg(qs(text)));
}

} // namespace ketra::document
