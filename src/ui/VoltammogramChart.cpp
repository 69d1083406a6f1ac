/*
 * Wraps a QCustomPlot that shows a protocol record's curves, one graph per curve kind, plus ten
 * run series that stay hidden until setRunVisible shows them. On a "marks" layer each element gets
 * a reference mark (box, label, vertical line) and two range handles with their lines, placed in
 * widget pixels by placeMarks from the record's potentials; a crosshair sits on its own buffered
 * "cross" layer. The widget filters the plot's mouse and wheel events to drag marks (writing into
 * the record directly), toggle runs, zoom by rubber band or wheel, and report coordinates through
 * its signals. Most drawing methods do nothing until m_record is set, and applyDesign stores the
 * look and then redraws the protocol.
 */
#include "ui/VoltammogramChart.h"

#include "ui/ChartLegend.h"
#include "ui/QtText.h"
#include "ui/ScreenNumbers.h"

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QRubberBand>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ketra::ui {

using protocol::ProtocolRecord;

namespace {


// Axis numbers in the picture notation of the settings.
class PictureTicker : public QCPAxisTicker {
public:
    // Keeps its picture so that mouseMove can format the readouts the same way as the ticks.
    explicit PictureTicker(std::string picture) : m_picture(std::move(picture)) {}
    void setPicture(std::string picture) { m_picture = std::move(picture); }
    const std::string& picture() const { return m_picture; }

protected:
    // The locale, format character and precision passed by QCustomPlot are ignored; the picture
    // alone decides the text.
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        return qs(chart::formatPicture(tick, m_picture));
    }

private:
    std::string m_picture;
};

// `which` indexes the parallel fontNames and fontStyles arrays; a size of 0 or less keeps the
// font's default point size, and each style bit switches one attribute.
QFont fontFrom(const settings::GraphDesign& d, settings::ChartFont which, std::int32_t size) {
    const int i = static_cast<int>(which);
    QFont f(QString::fromStdString(d.fontNames[i].utf8()));
    if (size > 0) f.setPointSize(size);
    const std::uint8_t s = d.fontStyles[i];
    f.setBold(s & settings::kFontBold);
    f.setItalic(s & settings::kFontItalic);
    f.setUnderline(s & settings::kFontUnderline);
    f.setStrikeOut(s & settings::kFontStrikeOut);
    return f;
}

// 0 hidden, 1 shown, anything else leaves the element as it is.
template <class Apply>
void visibleFlag(std::uint8_t flag, Apply apply) {
    if (flag == settings::kHidden) apply(false);
    if (flag == settings::kShown) apply(true);
}

// Widths below 1 from the settings are raised to 1.
QPen penFrom(settings::Colour colour, std::uint8_t style, std::int32_t width) {
    return QPen(toQColor(colour), std::max(1, width), toPenStyle(style));
}

// Also the constructor's minimum top margin, which leaves this strip between the title and the
// axis rect.
constexpr double kStripHeight = 26; // the mark strip above the plot, in pixels

} // namespace

// The chart frame, drawn with the raster mode of its pen.
class FrameItem : public QCPItemRect {
public:
    using QCPItemRect::QCPItemRect;
    // The settings' frame raster mode, 2 by default, with mode holding its composition mode from
    // compositionModeFor.
    int rasterMode = 2;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;

protected:
    void draw(QCPPainter* painter) override {
        if (rasterMode == 7) return; // no drawing
        // save/restore keeps the composition mode from reaching the items drawn after the frame.
        painter->save();
        painter->setCompositionMode(mode);
        QCPItemRect::draw(painter);
        painter->restore();
    }
};

QColor toQColor(settings::Colour c) {
    // A system colour is told apart by isSystemColour and picked by its low byte; any other colour
    // is split into red, green and blue by the settings' helpers.
    if (settings::isSystemColour(c)) {
        // System colours: the few the settings use, the rest as the window colour.
        switch (c & 0xFF) {
        case 5: return QColor(Qt::white);      // window
        case 8: return QColor(Qt::black);      // window text
        case 15: return QColor(240, 240, 240); // button face
        case 16: return QColor(160, 160, 160); // button shadow
        default: return QColor(Qt::white);
        }
    }
    return QColor(settings::redOf(c), settings::greenOf(c), settings::blueOf(c));
}

Qt::PenStyle toPenStyle(std::uint8_t style) {
    switch (style) {
    case settings::kPenDash: return Qt::DashLine;
    case settings::kPenDot: return Qt::DotLine;
    case settings::kPenDashDot: return Qt::DashDotLine;
    case settings::kPenDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Values outside 1–11 give nullopt, so applyDesign keeps the frame's previous mode; modes 1 and 2
// draw alike, and mode 1 differs only by the black pen that applyDesign gives it.
std::optional<QPainter::CompositionMode> compositionModeFor(int rasterMode) {
    switch (rasterMode) {
    case 1: return QPainter::CompositionMode_SourceOver; // drawn with a black pen
    case 2: return QPainter::CompositionMode_SourceOver;
    case 3: return QPainter::RasterOp_NotSourceAndDestination;
    case 4: return QPainter::RasterOp_SourceAndNotDestination;
    case 5: return QPainter::RasterOp_SourceOrDestination;
    case 6: return QPainter::RasterOp_SourceOrNotDestination;
    case 7: return QPainter::CompositionMode_Destination; // nothing drawn
    case 8: return QPainter::RasterOp_NotDestination;
    case 9: return QPainter::RasterOp_NotSourceAndNotDestination;
    case 10: return QPainter::RasterOp_NotSourceXorDestination;
    case 11: return QPainter::RasterOp_SourceXorDestination;
    default: return std::nullopt;
    }
}

// Construction order matters: the graphs are added before the extra layers exist, so they stay on
// "main"; items created while "marks" or "cross" is current land on that layer, and "main" is made
// current again at the end.
VoltammogramChart::VoltammogramChart(QWidget* parent) : QWidget(parent), m_plot(new QCustomPlot(this)) {
    useScreenNumbers(m_plot);
    m_plot->setGeometry(rect());
    m_plot->setCursor(Qt::CrossCursor);
    m_plot->setMouseTracking(true);
    m_plot->installEventFilter(this);
    m_plot->setObjectName(QStringLiteral("Chart_VA"));

    // Row 0 is inserted above the axis rect to hold the title element.
    m_plot->plotLayout()->insertRow(0);
    m_title =
        new QCPTextElement(m_plot, QCoreApplication::translate("VoltammogramChart", " Вольтамперограммы"));
    m_plot->plotLayout()->addElement(0, 0, m_title);
    auto* rect = m_plot->axisRect();
    rect->setMinimumMargins(QMargins(0, static_cast<int>(kStripHeight), 0, 0));

    m_plot->xAxis->setLabel(QCoreApplication::translate("VoltammogramChart", "Развертка  [мв]"));
    m_plot->yAxis->setLabel(QCoreApplication::translate("VoltammogramChart", "Амлитуда тока "));
    m_plot->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new PictureTicker("#,##0.#")));
    m_plot->yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new PictureTicker("#,##0")));
    // The top axis shows only a grid, without numbers, and its fixed 0–2000 range decides where
    // those grid lines fall.
    m_plot->xAxis2->setVisible(true);
    m_plot->xAxis2->setTickLabels(false);
    m_plot->xAxis2->grid()->setVisible(true);
    m_plot->xAxis2->setRange(0, 2000);
    m_plot->yAxis2->setVisible(false);

    // One colour per kind, taken by k - 1; applyDesign later replaces these pens with the ones
    // from the settings.
    static const QColor kindColours[6] = {Qt::blue, Qt::cyan, Qt::green, QColor(0xC8, 0xC8, 0), QColor(0xAE, 0x5E, 0x5E),
                                          Qt::red};
    for (int k = 1; k <= protocol::kCurveKinds; ++k) {
        QCPGraph* g = m_plot->addGraph();
        // The legend names each kind in full, as the menus and messages do.
        g->setName(qs(protocol::shownCurveKindName(k)));
        g->setPen(QPen(kindColours[k - 1], 2));
        // m_kinds and m_runs keep the graphs by their 1-based number minus one.
        m_kinds[k - 1] = g;
    }
    // Runs start hidden and out of the legend; setRunVisible brings them in.
    for (int r = 1; r <= 10; ++r) {
        QCPGraph* g = m_plot->addGraph();
        g->setName(QCoreApplication::translate("VoltammogramChart", "Измерение №%1").arg(r));
        g->setPen(QPen(Qt::black, 2));
        g->setVisible(false);
        g->removeFromLegend();
        m_runs[r - 1] = g;
    }

    m_plot->addLayer(QStringLiteral("marks"), m_plot->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    m_plot->addLayer(QStringLiteral("cross"), m_plot->layer(QStringLiteral("marks")), QCustomPlot::limAbove);
    // A buffered layer paints into its own pixmap, so the crosshair can be redrawn by replotting
    // that layer alone, without redrawing the curves.
    m_plot->layer(QStringLiteral("cross"))->setMode(QCPLayer::lmBuffered);

    m_frame = new FrameItem(m_plot);
    m_frame->setLayer(QStringLiteral("marks"));
    // Ratio coordinates from 0,0 to 1,1 make the frame follow the axis rect through any resize or
    // zoom.
    m_frame->topLeft->setType(QCPItemPosition::ptAxisRectRatio);
    m_frame->bottomRight->setType(QCPItemPosition::ptAxisRectRatio);
    m_frame->topLeft->setCoords(0, 0);
    m_frame->bottomRight->setCoords(1, 1);
    m_frame->setClipToAxisRect(false);
    m_frame->setSelectable(false);

    m_plot->setCurrentLayer(QStringLiteral("marks"));
    for (int e = 1; e <= protocol::kElements; ++e) {
        Marks& m = m_marks[e - 1];
        // Mark items are positioned in widget pixels by placeMarks so that they can sit in the
        // strip above the axis rect, hence no clipping to it.
        auto absolute = [](QCPItemPosition* p) { p->setType(QCPItemPosition::ptAbsolute); };
        m.box = new QCPItemRect(m_plot);
        absolute(m.box->topLeft);
        absolute(m.box->bottomRight);
        m.box->setClipToAxisRect(false);
        m.label = new QCPItemText(m_plot);
        absolute(m.label->position);
        m.label->setClipToAxisRect(false);
        m.label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        m.line = new QCPItemLine(m_plot);
        absolute(m.line->start);
        absolute(m.line->end);
        m.line->setClipToAxisRect(false);
        for (int h = 0; h < 2; ++h) {
            m.handles[h] = new QCPItemEllipse(m_plot);
            absolute(m.handles[h]->topLeft);
            absolute(m.handles[h]->bottomRight);
            m.handles[h]->setClipToAxisRect(false);
            m.handles[h]->setBrush(QBrush(Qt::yellow));
            m.rangeLines[h] = new QCPItemLine(m_plot);
            absolute(m.rangeLines[h]->start);
            absolute(m.rangeLines[h]->end);
            m.rangeLines[h]->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
            m.joinLines[h] = new QCPItemLine(m_plot);
            absolute(m.joinLines[h]->start);
            absolute(m.joinLines[h]->end);
            m.joinLines[h]->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
        }
        // Element 1's reference line is red and every other element's is dark blue.
        m.line->setPen(QPen(e == 1 ? Qt::red : Qt::darkBlue, 1));
    }
    m_plot->setCurrentLayer(QStringLiteral("cross"));
    m_crossV = new QCPItemLine(m_plot);
    m_crossH = new QCPItemLine(m_plot);
    for (QCPItemLine* l : {m_crossV, m_crossH}) {
        l->start->setType(QCPItemPosition::ptAbsolute);
        l->end->setType(QCPItemPosition::ptAbsolute);
        l->setVisible(false);
        l->setSelectable(false);
    }
    m_plot->setCurrentLayer(QStringLiteral("main"));
    // Every mark starts hidden until setMarksInUse and placeMarks decide which ones show.
    for (int e = 1; e <= protocol::kElements; ++e) setMarkVisible(e, false, false);

    m_plot->legend->setVisible(true);
    QFont legendFont = m_plot->legend->font();
    legendFont.setPointSize(8);
    m_plot->legend->setFont(legendFont);
    m_plot->legend->setBrush(QColor(255, 255, 255, 200));
    // The legend keeps out of the curves' way; the marks follow when it moves below the plot.
    auto* legend = new ui::LegendKeeper(m_plot, ui::LegendPlace::TopRight);
    // When the legend moves the plot rect, the pixel-placed marks must be placed again.
    connect(legend, &ui::LegendKeeper::plotRectChanged, this, [this] { scheduleMarks(); });
    m_band = new QRubberBand(QRubberBand::Rectangle, m_plot);
    m_band->hide();

    // m_zoomTimer paces the zoom animation frame by frame, and m_markTimer gathers requests into
    // one placeMarks call 10 ms later.
    m_zoomTimer.setSingleShot(true);
    connect(&m_zoomTimer, &QTimer::timeout, this, &VoltammogramChart::showZoomFrame);
    m_markTimer.setSingleShot(true);
    m_markTimer.setInterval(10);
    connect(&m_markTimer, &QTimer::timeout, this, &VoltammogramChart::placeMarks);
    m_plot->setBackground(QBrush(QColor(Qt::white)));
    // ObjectMode coordinates are fractions of the axis rect, so grey is at the bottom (y 1) and
    // the other colour at the top (y 0) until applyDesign sets the design's background.
    QLinearGradient g(0, 1, 0, 0);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, QColor(192, 192, 192));
    g.setColorAt(1, toQColor(15138815));
    rect->setBackground(QBrush(g));
}

VoltammogramChart::~VoltammogramChart() = default;

void VoltammogramChart::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The plot child fills the widget, the background is applied again from m_design, and the
    // pixel-placed marks are rescheduled.
    m_plot->setGeometry(rect());
    applyGradient();
    scheduleMarks();
}

chart::Extent VoltammogramChart::potentialAxis() const { return {m_plot->xAxis->range().lower, m_plot->xAxis->range().upper}; }
chart::Extent VoltammogramChart::currentAxis() const { return {m_plot->yAxis->range().lower, m_plot->yAxis->range().upper}; }

// Without a record nothing changes; an empty left title, which applyDesign clears when the design
// hides it, stays empty.
void VoltammogramChart::setAxisTitles() {
    if (m_record == nullptr) return;
    m_plot->xAxis->setLabel(qs(chart::bottomAxisTitle(*m_record)));
    if (!m_plot->yAxis->label().isEmpty()) m_plot->yAxis->setLabel(currentAxisTitle(m_plot->yAxis->label()));
}

QString VoltammogramChart::currentAxisTitle(const QString& title) const {
    // The title the look gives, then the unit of the protocol's current range.
    QString base = title;
    // Everything from " [" onward is cut, so "Амплитуда тока [old]" becomes "Амплитуда тока
    // [<unit>]" and repeated calls never stack units; without a record the bare title is returned.
    if (const int at = base.indexOf(QStringLiteral(" [")); at >= 0) base.truncate(at);
    if (m_record == nullptr) return base;
    return base.trimmed() + QStringLiteral(" [") + qs(chart::currentUnit(*m_record)) + QStringLiteral("]");
}

double VoltammogramChart::depthStep(const chart::Extent& e) const {
    // m_depth is in thousandths of the extent's span per kind: a depth of 50 on a 0–2000 extent
    // gives 100, and outside 3D the step is 0.
    return m_3d ? m_depth / 1000.0 * (e.max - e.min) : 0.0;
}

void VoltammogramChart::drawProtocol(int shownCount) {
    // The count is kept even without a record, so set3D and applyDesign can redraw with it later.
    m_shownCount = std::clamp(shownCount, 0, protocol::kCurveKinds);
    if (m_record == nullptr) return;
    // A count of 0 keeps the previous scale, and a scale top still at 0 becomes 2000 so that stepY
    // has a range.
    if (m_shownCount > 0) {
        const chart::Extent s = chart::computeScale(*m_record, m_shownCount);
        m_scaleMin = s.min;
        m_scaleMax = s.max;
    }
    if (m_scaleMax == 0) m_scaleMax = 2000;
    // rescale runs first because it sets m_dataPotential and m_dataCurrent, which the depth shifts
    // below use.
    rescale();
    for (int k = 1; k <= protocol::kCurveKinds; ++k) {
        QCPGraph* g = m_kinds[k - 1];
        g->data()->clear();
        if (k > m_shownCount) {
            g->setVisible(false);
            g->removeFromLegend();
            continue;
        }
        // Kinds within the count follow the design's curveVisible setting held in m_kindAllowed,
        // and hidden kinds leave the legend.
        g->setVisible(m_kindAllowed[k - 1]);
        if (m_kindAllowed[k - 1]) g->addToLegend();
        else g->removeFromLegend();
        // Pseudo-depth: each kind stands a little further back in 3D.
        const double dx = depthStep(m_dataPotential) * (k - 1);
        const double dy = depthStep(m_dataCurrent) * (k - 1);
        QVector<double> xs, ys;
        for (const auto& [x, y] : chart::kindPoints(*m_record, k)) {
            xs << x + dx;
            ys << y + dy;
        }
        // true tells QCustomPlot the points already come in ascending potential order, so they are
        // not sorted again.
        g->setData(xs, ys, true);
    }
    // An empty legend is hidden instead of being drawn as an empty box.
    m_plot->legend->setVisible(m_plot->legend->itemCount() > 0);
    m_plot->replot();
    scheduleMarks();
}

void VoltammogramChart::rescale() {
    // Resets the step counters so that stepX and stepY count again from the new scale.
    m_xStep = m_yStep = 0;
    if (m_record == nullptr) return;
    std::vector<std::vector<std::pair<double, double>>> runs;
    // Only visible runs count toward the extents.
    for (QCPGraph* g : m_runs) {
        if (!g->visible()) continue;
        std::vector<std::pair<double, double>> pts;
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) pts.emplace_back(it->key, it->value);
        runs.push_back(std::move(pts));
    }
    const chart::RescaleResult r = chart::rescaleExtents(*m_record, runs);
    m_dataPotential = r.potential;
    m_dataCurrent = r.current;
    chart::Extent x = r.potential, y = r.current;
    if (m_3d) {
        // The kinds standing further back are shifted up and right: the axes take the shift of the
        // last one and a little headroom, so the top curve is not clipped.
        const int back = std::max(0, m_shownCount - 1);
        x.max += depthStep(r.potential) * back;
        y.max += depthStep(r.current) * back + 0.05 * (r.current.max - r.current.min);
    }
    m_plot->xAxis->setRange(x.min, x.max);
    m_plot->yAxis->setRange(y.min, y.max);
    m_plot->replot();
    scheduleMarks();
}

void VoltammogramChart::zoom(double percent) {
    // A zoom pressed during an animation starts from where the animation would have ended.
    const chart::Extent fromX = m_zoomFrames.empty() ? potentialAxis() : m_zoomFrames.back().first;
    const chart::Extent fromY = m_zoomFrames.empty() ? currentAxis() : m_zoomFrames.back().second;
    const chart::Extent x = chart::zoomExtent(fromX, percent);
    const chart::Extent y = chart::zoomFromBottom(fromY, percent);
    m_zoomTimer.stop();
    m_zoomFrames.clear();
    // Without animation a single step jumps straight to the target; the steps run from the axes as
    // they are now to the target.
    const int steps = m_animatedZoom ? kAnimatedZoomSteps : 1;
    const auto xs = chart::zoomSteps(potentialAxis(), x, steps);
    const auto ys = chart::zoomSteps(currentAxis(), y, steps);
    for (std::size_t i = 0; i < xs.size(); ++i)
        m_zoomFrames.emplace_back(xs[i], ys[i]);
    // The first frame shows at once, and the timer shows the rest every kAnimatedZoomStepMs.
    showZoomFrame();
}

void VoltammogramChart::showZoomFrame() {
    // Frames are taken from the front; a timeout after zoom() has cleared the list does nothing.
    if (m_zoomFrames.empty()) return;
    const auto [x, y] = m_zoomFrames.front();
    m_zoomFrames.erase(m_zoomFrames.begin());
    m_plot->xAxis->setRange(x.min, x.max);
    m_plot->yAxis->setRange(y.min, y.max);
    m_plot->replot();
    if (!m_zoomFrames.empty()) {
        m_zoomTimer.start(kAnimatedZoomStepMs);
        return;
    }
    // After the last frame, any pending deferred placement is dropped and the marks are placed at
    // once on the final range.
    m_markTimer.stop();
    placeMarks();
}

QPointF VoltammogramChart::valueAt(const QPointF& pixel) const {
    return {m_plot->xAxis->pixelToCoord(pixel.x()), m_plot->yAxis->pixelToCoord(pixel.y())};
}

void VoltammogramChart::wheelZoom(const QPointF& at, double steps) {
    const QPointF anchor = valueAt(at);
    // angleDelta is 120 per notch, so one notch forward gives steps 1 and factor 0.85, and one
    // back gives 1/0.85, about 1.18; the anchor is the data point under the pointer.
    const double factor = std::pow(0.85, steps);
    const chart::Extent x = chart::zoomAbout(potentialAxis(), anchor.x(), factor);
    const chart::Extent y = chart::zoomAbout(currentAxis(), anchor.y(), factor);
    m_plot->xAxis->setRange(x.min, x.max);
    m_plot->yAxis->setRange(y.min, y.max);
    m_plot->replot();
    // New tick labels may move the plot's edges: shift the view until the anchor is under the
    // pointer again.
    for (int pass = 0; pass < 3; ++pass) {
        const QPointF now = valueAt(at);
        // Exact equality ends early; otherwise there are at most three passes.
        if (now == anchor) break;
        m_plot->xAxis->moveRange(anchor.x() - now.x());
        m_plot->yAxis->moveRange(anchor.y() - now.y());
        m_plot->replot();
    }
    scheduleMarks();
}

void VoltammogramChart::zoomToPixels(const QRectF& pixels) {
    const QRectF r = pixels.normalized();
    // A rectangle under 5 pixels in either direction is ignored.
    if (r.width() < 5 || r.height() < 5) return;
    const QPointF a = valueAt(r.topLeft()), b = valueAt(r.bottomRight());
    // min/max are needed because pixel y grows downward, so the top-left corner maps to the higher
    // current.
    m_plot->xAxis->setRange(std::min(a.x(), b.x()), std::max(a.x(), b.x()));
    m_plot->yAxis->setRange(std::min(a.y(), b.y()), std::max(a.y(), b.y()));
    m_plot->replot();
    scheduleMarks();
}

void VoltammogramChart::stepY(int delta) {
    // m_yStep accumulates from rescale's reset and is measured against the stored scale, not the
    // current view.
    m_yStep += delta;
    const chart::Extent e = chart::yStepExtent(m_scaleMin, m_scaleMax, m_yStep);
    m_plot->yAxis->setRange(e.min, e.max);
    m_plot->replot();
}

void VoltammogramChart::stepX(int delta) {
    if (m_record == nullptr) return;
    m_xStep += delta;
    const chart::Extent e = chart::xStepExtent(*m_record, m_xStep);
    m_plot->xAxis->setRange(e.min, e.max);
    m_plot->replot();
    scheduleMarks();
}

void VoltammogramChart::moveView(Qt::Orientation orientation, double percent) {
    // Both the main axis and its twin move, so the top axis's grid stays in step with the
    // potential axis.
    const auto axes = orientation == Qt::Vertical ? std::array<QCPAxis*, 2>{m_plot->yAxis, m_plot->yAxis2}
                                                  : std::array<QCPAxis*, 2>{m_plot->xAxis, m_plot->xAxis2};
    for (QCPAxis* a : axes) {
        const chart::Extent e = chart::moveExtent({a->range().lower, a->range().upper}, percent);
        a->setRange(e.min, e.max);
    }
    m_plot->replot();
    scheduleMarks();
}

void VoltammogramChart::set3D(bool on) {
    m_3d = on;
    drawProtocol(m_shownCount);
}

void VoltammogramChart::setCrossOff(bool off) {
    m_crossOff = off;
    if (off) eraseCross();
}

void VoltammogramChart::setReperDisplay(int display) {
    // Any value but 2 means display 1, in which setMarkVisible hides the reference and range
    // lines.
    m_reperDisplay = display == 2 ? 2 : 1;
    placeMarks();
}

QString VoltammogramChart::elementText(int e) const {
    if (m_record == nullptr) return {};
    // Spaces are removed from both parts, so a symbol "Pb " and a label " 2" give "Pb-2".
    QString label = qs(m_record->elementLabel(e).utf8()).remove(QLatin1Char(' '));
    return qs(m_record->elementSymbol(e).utf8()).remove(QLatin1Char(' ')) + QStringLiteral("-") + label;
}

void VoltammogramChart::setElementSymbols() {
    if (m_record == nullptr) return;
    for (int e = 1; e <= protocol::kElements; ++e) m_marks[e - 1].label->setText(qs(m_record->elementSymbol(e).utf8()));
}

void VoltammogramChart::setMarksInUse() {
    if (m_record == nullptr) return;
    m_inUse = chart::marksInUse(*m_record);
    placeMarks();
}

void VoltammogramChart::setMarkVisible(int e, bool reference, bool ranges) {
    // e is 1-based; the reference and range lines appear only in display mode 2.
    Marks& m = m_marks[e - 1];
    m.box->setVisible(reference);
    m.label->setVisible(reference);
    m.line->setVisible(reference && m_reperDisplay == 2);
    for (int h = 0; h < 2; ++h) {
        m.handles[h]->setVisible(ranges);
        m.rangeLines[h]->setVisible(ranges && m_reperDisplay == 2);
        m.joinLines[h]->setVisible(ranges && m_reperDisplay == 2);
    }
}

double VoltammogramChart::pixelOfPotential(double mv) const { return m_plot->xAxis->coordToPixel(mv); }
double VoltammogramChart::potentialAt(double px) const { return m_plot->xAxis->pixelToCoord(px); }

QPoint VoltammogramChart::referenceMarkPoint(int e) const {
    const QPointF p = m_marks[e - 1].box->topLeft->pixelPosition();
    // The box is 22 pixels wide with its left edge at the mark's pixel minus 11, so +11 is the
    // mark's own x, and +8 lands inside the 18-pixel-high box.
    return QPoint(static_cast<int>(p.x()) + 11, static_cast<int>(p.y()) + 8);
}

bool VoltammogramChart::referenceMarkVisible(int e) const { return m_marks[e - 1].box->visible(); }
bool VoltammogramChart::rangeMarksVisible(int e) const { return m_marks[e - 1].handles[0]->visible(); }

void VoltammogramChart::placeMarks() {
    // Stops any pending deferred call, since this call places everything now.
    m_markTimer.stop();
    if (m_record == nullptr) return;
    const QRect plot = m_plot->axisRect()->rect();
    const double top = plot.top(), bottom = plot.bottom(), height = plot.height();
    // The strip starts kStripHeight above the axis rect's top, plus 2 pixels, and the box takes 18
    // of its pixels.
    const double stripTop = top - kStripHeight + 2;
    for (int e = 1; e <= protocol::kElements; ++e) {
        Marks& m = m_marks[e - 1];
        if (!m_inUse[e - 1]) {
            setMarkVisible(e, false, false);
            continue;
        }
        // m_dragItem holds the element number while that element's reference mark is dragged and
        // 10 while a range handle is; only a reference drag with m_moveRanges shifts that
        // element's range marks by m_dragShift, in millivolts.
        const double shift = (m_dragItem >= 1 && m_dragItem <= 5 && m_dragElement == e && m_moveRanges) ? m_dragShift : 0;
        // Potentials are kept in volts on a millivolt axis, so −0.45 V is placed at −450.
        const double px = pixelOfPotential(1000.0 * m_record->reductionPotential(e));
        const bool refIn = chart::markInside(px, plot.left(), plot.right());
        // A mark outside the plot's pixel span keeps its old coordinates and is hidden by
        // setMarkVisible below.
        if (refIn) {
            m.box->topLeft->setCoords(px - 11, stripTop);
            m.box->bottomRight->setCoords(px + 11, stripTop + 18);
            m.label->position->setCoords(px - 8, stripTop + 1);
            m.line->start->setCoords(px, stripTop + 18);
            m.line->end->setCoords(px, top + height + 14);
        }
        const double pMin = pixelOfPotential(1000.0 * m_record->rangeMin(e) + shift);
        const double pMax = pixelOfPotential(1000.0 * m_record->rangeMax(e) + shift);
        // The range shows only when both of its ends fit in the plot.
        const bool rangeIn = chart::markInside(pMin, plot.left(), plot.right()) && chart::markInside(pMax, plot.left(), plot.right());
        if (rangeIn) {
            const double ps[2] = {pMin, pMax};
            for (int h = 0; h < 2; ++h) {
                // Handles are 8-pixel circles just above the plot's top.
                m.handles[h]->topLeft->setCoords(ps[h] - 4, top - 10);
                m.handles[h]->bottomRight->setCoords(ps[h] + 4, top - 2);
                m.rangeLines[h]->start->setCoords(ps[h], top + 4);
                m.rangeLines[h]->end->setCoords(ps[h], top + 4 + height - 7);
            }
            m.joinLines[0]->start->setCoords(pMin, top + 7);
            m.joinLines[0]->end->setCoords(pMax, top + 7);
            m.joinLines[1]->start->setCoords(pMin, bottom - 5);
            m.joinLines[1]->end->setCoords(pMax, bottom - 5);
        }
        setMarkVisible(e, refIn, rangeIn);
    }
    m_plot->layer(QStringLiteral("marks"))->replot();
    m_plot->replot();
}

void VoltammogramChart::applyMarkColours(const settings::DisplaySettings& d) {
    for (int e = 1; e <= protocol::kElements; ++e) {
        Marks& m = m_marks[e - 1];
        // Element 1 takes the main mark colours and every other element the accompanying ones; the
        // box border is the fill with its brightness divided by 1.5.
        const QColor fill = toQColor(e == 1 ? d.mainMarkFill : d.accompanyingMarkFill);
        const QColor font = toQColor(e == 1 ? d.mainLabelFont : d.accompanyingLabelFont);
        m.box->setBrush(QBrush(fill));
        m.box->setPen(QPen(fill.darker(150)));
        m.label->setColor(font);
    }
    m_plot->replot();
}

void VoltammogramChart::applyGradient() {
    const auto& d = m_design;
    auto* rect = m_plot->axisRect();
    // When gradientShown is not 1, the back colour is used if backColourUsed is 1, and white
    // otherwise.
    if (d.gradientShown != 1) {
        rect->setBackground(QBrush(d.backColourUsed == 1 ? toQColor(d.backColour) : QColor(Qt::white)));
        return;
    }
    QColor start = toQColor(d.gradientStartProcessing), end = toQColor(d.gradientEndProcessing);
    if (m_measurementView) {
        start = toQColor(d.gradientStartMeasurement);
        end = toQColor(d.gradientEndMeasurement);
    }
    // The last direction byte holding 1 decides (top-bottom, bottom-top, left-right, right-left).
    QPointF from(0, 0), to(0, 1);
    const QPointF dirs[4][2] = {{{0, 0}, {0, 1}}, {{0, 1}, {0, 0}}, {{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}};
    // Later directions override earlier ones; with none set, the top-to-bottom default stays.
    for (int i = 0; i < 4; ++i) {
        if (d.gradientDirections[i] == 1) {
            from = dirs[i][0];
            to = dirs[i][1];
        }
    }
    QLinearGradient g(from, to);
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, start);
    g.setColorAt(1, end);
    rect->setBackground(QBrush(g));
}

void VoltammogramChart::applyDesign(const settings::GraphDesign& d, bool measurementView, int measuredKind) {
    // m_design is kept so that resizeEvent can apply the gradient again, and m_measurementView
    // chooses between the measurement and processing gradient colours.
    m_design = d;
    m_measurementView = measurementView;
    // 1. Frame and axis lines.
    visibleFlag(d.frameVisible, [&](bool v) { m_frame->setVisible(v); });
    m_frame->setPen(penFrom(d.frameColour, d.framePenStyle, d.frameWidth));
    visibleFlag(d.bottomAxisVisible, [&](bool v) { m_plot->xAxis->setVisible(v); });
    m_plot->xAxis->setBasePen(penFrom(d.bottomAxisColour, d.bottomAxisPenStyle, d.bottomAxisWidth));
    visibleFlag(d.leftAxisVisible, [&](bool v) { m_plot->yAxis->setVisible(v); });
    m_plot->yAxis->setBasePen(penFrom(d.leftAxisColour, d.leftAxisPenStyle, d.leftAxisWidth));
    // 2. Curves; the run series take the colour of kind 1, or of the kind being measured.
    for (int k = 1; k <= protocol::kCurveKinds; ++k) {
        QCPGraph* g = m_kinds[k - 1];
        // This only sets m_kindAllowed; the drawProtocol call at the end applies it to the graphs.
        visibleFlag(d.curveVisible[k - 1], [&](bool v) { m_kindAllowed[k - 1] = v; });
        g->setPen(penFrom(d.curveColours[k - 1], d.curvePenStyles[k - 1], d.curveWidths[k - 1]));
    }
    // A kind outside 1–6, or a processing view, falls back to kind 1's colour; only the colour
    // changes, so each run keeps its width of 2.
    const int runKind = measurementView && measuredKind >= 1 && measuredKind <= 6 ? measuredKind : 1;
    for (QCPGraph* g : m_runs) {
        QPen p = g->pen();
        p.setColor(toQColor(d.curveColours[runKind - 1]));
        g->setPen(p);
    }
    // 3. Grid.
    for (QCPAxis* a : {m_plot->xAxis, m_plot->yAxis}) {
        visibleFlag(d.gridVisible, [&](bool v) { a->grid()->setVisible(v); });
        a->grid()->setPen(penFrom(d.gridColour, d.gridPenStyle, d.gridWidth));
    }
    // 4. Panel, back and gradient.
    m_plot->setBackground(QBrush(toQColor(d.panelColour)));
    applyGradient();
    // 5. Frame raster mode.
    if (const auto mode = compositionModeFor(d.frameRasterMode)) {
        m_frame->rasterMode = d.frameRasterMode;
        m_frame->mode = *mode;
        // Mode 1 draws the frame with a black pen of the frame's width and style instead of its
        // colour.
        if (d.frameRasterMode == 1) m_frame->setPen(QPen(Qt::black, std::max(1, d.frameWidth), toPenStyle(d.framePenStyle)));
    }
    // 6. Fonts.
    using F = settings::ChartFont;
    m_plot->xAxis->setTickLabelFont(fontFrom(d, F::BottomNumbers, d.bottomNumbersSize));
    m_plot->xAxis->setTickLabelColor(toQColor(d.bottomNumbersColour));
    m_plot->yAxis->setTickLabelFont(fontFrom(d, F::LeftNumbers, d.leftNumbersSize));
    m_plot->yAxis->setTickLabelColor(toQColor(d.leftNumbersColour));
    m_plot->xAxis->setLabelFont(fontFrom(d, F::BottomTitle, d.bottomTitleSize));
    m_plot->xAxis->setLabelColor(toQColor(d.bottomTitleColour));
    m_plot->yAxis->setLabelFont(fontFrom(d, F::LeftTitle, d.leftTitleSize));
    m_plot->yAxis->setLabelColor(toQColor(d.leftTitleColour));
    m_title->setFont(fontFrom(d, F::ChartTitle, d.chartTitleSize));
    m_title->setTextColor(toQColor(d.chartTitleColour));
    // 7. Minor ticks.
    m_plot->xAxis->ticker()->setTickCount(5);
    m_plot->xAxis->setSubTicks(d.bottomMinorTicks > 0);
    m_plot->yAxis->setSubTicks(d.leftMinorTicks > 0);
    // 8. Walls: drawn as the axis lines' depth edges in 3D; their pens follow the wall borders.
    if (d.view3D == 1) {
        visibleFlag(d.leftWallBorderVisible, [&](bool v) { m_plot->yAxis2->setVisible(v); });
        m_plot->yAxis2->setTickLabels(false);
        m_plot->yAxis2->setBasePen(penFrom(d.leftWallBorder, d.leftWallBorderPenStyle, d.leftWallBorderWidth));
    } else {
        m_plot->yAxis2->setVisible(false);
    }
    // 9. 3D.
    m_3d = d.view3D == 1;
    // A depth outside 1–100 keeps the previous m_depth.
    if (d.depth3D >= 1 && d.depth3D <= 100) m_depth = d.depth3D;
    // 10. Margins in percent of the chart's size.
    const QSize sz = size();
    // Margins use the chart's size at this call, each percentage capped at 100: a width of 800 and
    // marginLeft 5 give 40 pixels.
    m_plot->plotLayout()->setMargins(QMargins(sz.width() * std::min<int>(d.marginLeft, 100) / 100,
                                              sz.height() * std::min<int>(d.marginTop, 100) / 100,
                                              sz.width() * std::min<int>(d.marginRight, 100) / 100,
                                              sz.height() * std::min<int>(d.marginBottom, 100) / 100));
    // 11. Titles and number formats.
    if (d.leftTitleShown == 1)
        m_plot->yAxis->setLabel(
            currentAxisTitle(QCoreApplication::translate("VoltammogramChart", "Амплитуда тока")));
    if (d.leftTitleShown == 0) m_plot->yAxis->setLabel(QString());
    if (d.bottomTitleShown == 1)
        m_plot->xAxis->setLabel(QCoreApplication::translate("VoltammogramChart", "Развертка [мв]"));
    if (d.bottomTitleShown == 0) m_plot->xAxis->setLabel(QString());
    m_title->setVisible(d.chartTitleShown != 0);
    // A format the settings don't know keeps the ticker's picture; the static_cast relies on both
    // tickers being the PictureTickers set in the constructor.
    if (const auto p = settings::numberFormatPattern(d.leftNumberFormat))
        static_cast<PictureTicker*>(m_plot->yAxis->ticker().data())->setPicture(std::string(*p));
    if (const auto p = settings::numberFormatPattern(d.bottomNumberFormat))
        static_cast<PictureTicker*>(m_plot->xAxis->ticker().data())->setPicture(std::string(*p));
    // Redraws so that the new m_kindAllowed, 3D and depth take effect.
    drawProtocol(m_shownCount);
}

QPainter::CompositionMode VoltammogramChart::frameCompositionMode() const { return m_frame->mode; }

void VoltammogramChart::setRunSeries(int run, const std::vector<std::pair<double, double>>& points) {
    // Runs are numbered 1–10, and other numbers are ignored.
    if (run < 1 || run > 10) return;
    QVector<double> xs, ys;
    for (const auto& [x, y] : points) {
        xs << x;
        // Currents above chart::kCurrentClamp are cut down to it; the points must come in
        // ascending potential order, since setData is told they are sorted.
        ys << std::min(y, chart::kCurrentClamp);
    }
    m_runs[run - 1]->setData(xs, ys, true);
    m_plot->replot();
}

void VoltammogramChart::setRunVisible(int run, bool visible) {
    if (run < 1 || run > 10) return;
    m_runs[run - 1]->setVisible(visible);
    if (visible) m_runs[run - 1]->addToLegend();
    else m_runs[run - 1]->removeFromLegend();
    m_plot->legend->setVisible(m_plot->legend->itemCount() > 0);
    m_plot->replot();
}

bool VoltammogramChart::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_plot) {
        switch (event->type()) {
        // Press, move and release are swallowed only while a mark is being dragged, so QCustomPlot
        // still receives them otherwise.
        case QEvent::MouseButtonPress: mousePress(static_cast<QMouseEvent*>(event)); return m_dragItem != 0;
        case QEvent::MouseMove: mouseMove(static_cast<QMouseEvent*>(event)); return m_dragItem != 0;
        case QEvent::MouseButtonRelease: {
            // Read before mouseRelease, which sets m_dragItem back to 0.
            const bool dragging = m_dragItem != 0;
            mouseRelease(static_cast<QMouseEvent*>(event));
            return dragging;
        }
        case QEvent::Leave: eraseCross(); break;
        case QEvent::Wheel: {
            auto* w = static_cast<QWheelEvent*>(event);
            // A horizontal-only wheel turn is swallowed without zooming, and no wheel event
            // reaches QCustomPlot.
            if (w->angleDelta().y() == 0) return true;
            wheelZoom(w->position(), w->angleDelta().y() / 120.0);
            return true;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VoltammogramChart::mousePress(QMouseEvent* e) {
    // Only the left button counts, and only once a record is loaded.
    if (m_record == nullptr || e->button() != Qt::LeftButton) return;
    const QPointF p = e->position();
    const QRect plot = m_plot->axisRect()->rect();
    // Clears a zoom origin left by an earlier press.
    m_zoomOrigin.reset();
    for (int el = 1; el <= protocol::kElements; ++el) {
        if (!m_inUse[el - 1]) continue;
        Marks& m = m_marks[el - 1];
        const double px = pixelOfPotential(1000.0 * m_record->reductionPotential(el));
        // Hit zones in pixels: the reference box ±11 above the plot and its line ±3 inside it, the
        // handles ±5 above and the range lines ±3 inside; elements are tried in order, reference
        // before handles, and the first hit wins.
        const bool onBox = m.box->visible() && std::abs(p.x() - px) <= 11 && p.y() < plot.top();
        const bool onLine = m.line->visible() && std::abs(p.x() - px) <= 3 && p.y() >= plot.top();
        if (onBox || onLine) {
            m_dragItem = el;
            m_dragElement = el;
            m_dragStartX = potentialAt(p.x());
            m_dragShift = 0;
            return;
        }
        for (int h = 0; h < 2; ++h) {
            const double hx = pixelOfPotential(1000.0 * (h == 0 ? m_record->rangeMin(el) : m_record->rangeMax(el)));
            const bool onHandle = m.handles[h]->visible() && std::abs(p.x() - hx) <= 5 && p.y() < plot.top();
            const bool onRange = m.rangeLines[h]->visible() && std::abs(p.x() - hx) <= 3 && p.y() >= plot.top();
            if (onHandle || onRange) {
                // 10 marks a range-handle drag, with m_dragHandle 0 for Dmin and 1 for Dmax.
                m_dragItem = 10;
                m_dragElement = el;
                m_dragHandle = h;
                m_dragStartX = potentialAt(p.x());
                return;
            }
        }
    }
    // A click on a run series toggles whether the run is included.
    for (int r = 1; r <= 10; ++r) {
        QCPGraph* g = m_runs[r - 1];
        // selectTest gives the pixel distance to the curve, negative when there is no hit, so
        // anything under 5 pixels counts as a click on the run.
        if (g->visible() && g->selectTest(p, false) >= 0 && g->selectTest(p, false) < 5) {
            emit runSeriesClicked(r);
            return;
        }
    }
    // Anywhere else in the plot a drag draws the rectangle to zoom to.
    if (plot.contains(p.toPoint())) m_zoomOrigin = p.toPoint();
}

void VoltammogramChart::mouseMove(QMouseEvent* e) {
    const QPointF p = e->position();
    const double x = potentialAt(p.x());
    const double y = m_plot->yAxis->pixelToCoord(p.y());
    auto* xt = static_cast<PictureTicker*>(m_plot->xAxis->ticker().data());
    auto* yt = static_cast<PictureTicker*>(m_plot->yAxis->ticker().data());
    if (m_dragItem != 0 && m_record != nullptr) {
        if (m_dragItem <= 5) {
            // The record is changed while dragging, in volts (mV / 1000), so placeMarks draws the
            // mark at the pointer.
            m_record->reductionPotential(m_dragElement) = x / 1000.0;
            // The shift since the press lets placeMarks carry the range marks along when
            // m_moveRanges is on.
            m_dragShift = x - m_dragStartX;
            emit markNameChanged(
                QCoreApplication::translate("VoltammogramChart", "Потенциал восстановления (Pв) для ") +
                elementText(m_dragElement));
        } else {
            (m_dragHandle == 0 ? m_record->rangeMin(m_dragElement) : m_record->rangeMax(m_dragElement)) = x / 1000.0;
            emit markNameChanged(
                (m_dragHandle == 0
                     ? QCoreApplication::translate("VoltammogramChart", "Нижняя граница (Dmin) для ")
                     : QCoreApplication::translate("VoltammogramChart", "Верхняя граница (Dmax) для ")) +
                elementText(m_dragElement));
        }
        // The readout gives the current first, then the potential, each in its own axis's picture.
        emit coordinatesChanged(qs(chart::formatPicture(y, yt->picture())) + QStringLiteral(" ") +
                                qs(chart::formatPicture(x, xt->picture())));
        placeMarks();
        return;
    }
    if (m_zoomOrigin && (e->buttons() & Qt::LeftButton)) {
        const QRect band = QRect(*m_zoomOrigin, p.toPoint()).normalized().intersected(m_plot->axisRect()->rect());
        // The band appears once either side reaches 5 pixels, and mouseRelease zooms only when it
        // has appeared.
        if (band.width() >= 5 || band.height() >= 5) {
            m_band->setGeometry(band);
            m_band->show();
        }
    }
    drawCross(p.toPoint());
    // The readout is given only inside the plot rect, with the record's current unit when there is
    // a record.
    if (m_plot->axisRect()->rect().contains(p.toPoint()))
        emit coordinatesChanged(qs(chart::crossReadout(x, y, xt->picture(), yt->picture(),
                                                m_record != nullptr ? chart::currentUnit(*m_record) : std::string())));
}

void VoltammogramChart::mouseRelease(QMouseEvent* e) {
    eraseCross();
    if (m_zoomOrigin) {
        const bool shown = m_band->isVisible();
        const QRectF band = QRectF(QPointF(*m_zoomOrigin), e->position()).normalized().intersected(
            QRectF(m_plot->axisRect()->rect()));
        m_band->hide();
        m_zoomOrigin.reset();
        // A click that never showed the band does not zoom.
        if (shown) zoomToPixels(band);
    }
    if (m_dragItem == 0 || m_record == nullptr) return;
    const double x = potentialAt(e->position().x());
    if (m_dragItem <= 5) {
        // A reference drag is settled by chart::finishReperDrag from the release and press
        // potentials and m_moveRanges, while a handle takes the release potential directly.
        chart::finishReperDrag(*m_record, m_dragElement, x, m_dragStartX, m_moveRanges);
    } else {
        (m_dragHandle == 0 ? m_record->rangeMin(m_dragElement) : m_record->rangeMax(m_dragElement)) = x / 1000.0;
    }
    m_dragItem = 0;
    m_dragShift = 0;
    placeMarks();
    // An empty name clears the drag caption, and marksMoved reports that the record's marks
    // changed.
    emit markNameChanged(QString());
    emit marksMoved();
}

void VoltammogramChart::drawCross(const QPoint& pos) {
    const QRect plot = m_plot->axisRect()->rect();
    eraseCross();
    // Erased first, so the old cross disappears even when the pointer has left the plot or the
    // cross is switched off.
    if (!plot.contains(pos) || m_crossOff) return;
    const QPen pen(m_crossColour, 1, Qt::SolidLine);
    m_crossV->setPen(pen);
    m_crossH->setPen(pen);
    m_crossV->start->setCoords(pos.x(), plot.top());
    m_crossV->end->setCoords(pos.x(), plot.bottom());
    m_crossH->start->setCoords(plot.left(), pos.y());
    m_crossH->end->setCoords(plot.right(), pos.y());
    m_crossV->setVisible(true);
    m_crossH->setVisible(true);
    // Only the buffered cross layer is redrawn, not the curves.
    m_plot->layer(QStringLiteral("cross"))->replot();
}

void VoltammogramChart::eraseCross() {
    // With nothing visible there is no layer replot, so repeated Leave events cost nothing.
    if (!m_crossV->visible() && !m_crossH->visible()) return;
    m_crossV->setVisible(false);
    m_crossH->setVisible(false);
    m_plot->layer(QStringLiteral("cross"))->replot();
}

} // namespace ketra::ui
