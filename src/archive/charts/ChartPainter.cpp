/*
 * Paints trend and control charts with QPainter into a rectangle of logical units, and puts the
 * chart page onto a printer, a PDF or a picture. A trend chart places points by time, with tick
 * steps and padding derived from the span. A control chart places them evenly by index, shades the
 * reference band and draws the limit lines from ControlLimits. It also lists the marked points
 * from markedPointLines. On pixel devices, pointsOfLine thins the series line and markers are
 * stamped from a prepared image, while vector devices get every point. The export functions render
 * whole into memory before writeFileAtomic writes the file.
 */
#include "archive/charts/ChartPainter.h"

#include "archive/charts/ChartLook.h"
#include "common/AtomicFile.h"
#include "common/ShownNumber.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ketra::archive::charts {
namespace {

const QColor& kAxis = kChartAxis;
const QColor& kGrid = kChartGrid;
const QColor& kSeries = kChartSeries;
const QColor& kMean = kChartCentre;
const QColor& kWarning = kChartWarning;
const QColor& kAction = kChartAction;
const QColor kReference(235, 242, 255);

QFont font(double pixels, bool bold = false) {
    return chartFont(pixels, bold);
}

// The separator of the windows.
QString number(double v, int digits = 4) {
    // Snapping values below 1e-12 to zero keeps a tick reached by repeated addition, such as 0.1
    // added to -0.1, from printing as a tiny nonzero number.
    if (std::abs(v) < 1e-12) v = 0;
    // The digits that mean something, never an exponent ("0,0000723", not "7,23e-05").
    return QString::fromStdString(common::screenSignificant(v, digits));
}

// Picks a step of 1, 2, 2.5, 5 or 10 times a power of ten, at least range/ticks. Example: range
// 0.37, 6 ticks gives raw 0.0617 and magnitude 0.01; 5 × 0.01 is still below raw, so the step is
// 0.1. A zero, negative or non-finite range gives 1.
double niceStep(double range, int ticks) {
    if (!(range > 0) || !std::isfinite(range)) return 1;
    const double raw = range / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * magnitude) return m * magnitude;
    return 10 * magnitude;
}

// Starts inverted (lo = +inf, hi = -inf) so the first finite value sets both ends, and empty()
// holds until then; non-finite values are ignored.
struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void add(double v) {
        if (!std::isfinite(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    bool empty() const { return lo > hi; }
    // Widened a little and never flat, so every point lies inside the frame.
    void settle() {
        // With no values the range becomes [0, 1], then is padded like any other: [-0.06, 1.06].
        if (empty()) {
            lo = 0;
            hi = 1;
        }
        // A flat range (all values 5) is widened by 10 % of the value to [4.5, 5.5], or by 1
        // around zero; otherwise 6 % of the span is added on each side, e.g. [0, 10] becomes
        // [-0.6, 10.6]. After settle, hi > lo, so yOf never divides by zero.
        if (hi - lo < 1e-12 * std::max(1.0, std::abs(hi))) {
            const double pad = std::abs(hi) > 0 ? std::abs(hi) * 0.1 : 1;
            lo -= pad;
            hi += pad;
        } else {
            const double pad = (hi - lo) * 0.06;
            lo -= pad;
            hi += pad;
        }
    }
};

struct Frame {
    QRectF plot;
    Range y;
    // y.lo maps to the bottom of the plot and y.hi to its top, since screen y grows downward.
    double yOf(double v) const { return plot.bottom() - (v - y.lo) / (y.hi - y.lo) * plot.height(); }
};

// Title, subtitle; returns the top of what is left.
double drawHeading(QPainter& p, const QRectF& area, const QString& title, const QString& subtitle) {
    // Title box is 28 units high, 6 below the area's top; the subtitle takes 20 more only when
    // present, and 8 units of gap follow.
    p.setPen(kAxis);
    p.setFont(font(20, true));
    const QRectF titleBox(area.left(), area.top() + 6, area.width(), 28);
    p.drawText(titleBox, Qt::AlignHCenter | Qt::AlignVCenter, title);
    double top = titleBox.bottom();
    if (!subtitle.isEmpty()) {
        p.setFont(font(13));
        const QRectF sub(area.left(), top, area.width(), 20);
        p.drawText(sub, Qt::AlignHCenter | Qt::AlignVCenter, subtitle);
        top = sub.bottom();
    }
    return top + 8;
}

void drawYAxis(QPainter& p, const Frame& f, const QString& label) {
    const double step = niceStep(f.y.hi - f.y.lo, 6);
    p.setFont(font(12));
    const QFontMetricsF fm(p.font());
    // Starts at the first multiple of the step at or above lo; the tiny allowance past hi keeps a
    // tick at the top that accumulated rounding would push just over it.
    for (double v = std::ceil(f.y.lo / step) * step; v <= f.y.hi + step * 1e-9; v += step) {
        const double y = f.yOf(v);
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
        p.setPen(kAxis);
        const QString text = number(v);
        // Labels sit in a 64-unit box right-aligned to 6 units left of the frame, inside the
        // 100-unit left margin that the chart layouts leave.
        p.drawText(QRectF(f.plot.left() - 70, y - 9, 64, 18), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    if (!label.isEmpty()) {
        p.save();
        // The axis name is drawn rotated a quarter turn anticlockwise, centred on the plot's
        // height, 78 units left of the frame.
        p.translate(f.plot.left() - 78, f.plot.center().y());
        p.rotate(-90);
        p.setFont(font(13));
        p.setPen(kAxis);
        p.drawText(QRectF(-f.plot.height() / 2, -18, f.plot.height(), 18), Qt::AlignCenter, label);
        p.restore();
    }
}

void drawFrame(QPainter& p, const QRectF& plot) {
    p.setPen(QPen(kAxis, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
}

void drawEmpty(QPainter& p, const QRectF& plot, const QString& text) {
    drawFrame(p, plot);
    p.setFont(font(16));
    p.setPen(kAxis);
    p.drawText(plot, Qt::AlignCenter, text);
}

void drawMarker(QPainter& p, QPointF at, bool marked) {
    if (marked) {
        p.setPen(QPen(kAction, 1.5));
        p.setBrush(kAction);
        p.drawEllipse(at, 5.5, 5.5);
    } else {
        p.setPen(QPen(kSeries, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(at, 4, 4);
    }
}

bool drawsOnPixels(const QPainter& p) {
    // A painter with no device yields type 0 and counts as not drawing on pixels.
    const int type = p.device() ? p.device()->devType() : 0;
    return type == QInternal::Image || type == QInternal::Pixmap || type == QInternal::Widget;
}

// The line through the points, segment by segment in one call: a path or polyline through
// thousands of points costs the painter's stroker seconds (the whole outline filled at once), the
// same segments drawn apart a few milliseconds, and they look the same. On pixels, the points of a
// column of pixels are those that draw it (pointsOfLine); a PDF or a printer gets every point.
void drawSeriesLine(QPainter& p, const std::vector<QPointF>& all) {
    // Thinning is used only when the transform is a pure translation or scale, because
    // pointsOfLine groups points by their mapped x column, which a rotation or shear would make
    // meaningless.
    const bool thinned = drawsOnPixels(p) && p.worldTransform().type() <= QTransform::TxScale;
    const std::vector<QPointF> thin = thinned ? pointsOfLine(all, p.worldTransform()) : std::vector<QPointF>{};
    const std::vector<QPointF>& points = thinned ? thin : all;
    std::vector<QLineF> segments;
    segments.reserve(points.size());
    for (std::size_t i = 1; i < points.size(); ++i)
        segments.emplace_back(points[i - 1], points[i]);
    if (!segments.empty()) p.drawLines(segments.data(), static_cast<int>(segments.size()));
}

// The markers of the points (`marked`: which break a rule). Many markers on a device of pixels (a
// picture, the window) are one marker drawn at the painter's scale and stamped at each point's
// pixel, ten times faster than an ellipse each and the same to the eye; a few, or a PDF or a
// printer, get their ellipses.
void drawMarkers(QPainter& p, const std::vector<QPointF>& points, const std::vector<bool>& marked) {
    // Below 500 points, or on a vector device, or under rotation or shear, each marker is drawn as
    // its own ellipse; `marked` must have as many entries as `points`.
    constexpr std::size_t kStampFrom = 500;
    const QTransform world = p.worldTransform();
    const bool pixels = drawsOnPixels(p);
    if (!pixels || points.size() < kStampFrom || world.type() > QTransform::TxScale) {
        for (std::size_t i = 0; i < points.size(); ++i)
            drawMarker(p, points[i], marked[i]);
        return;
    }
    const double sx = std::abs(world.m11());
    const double sy = std::abs(world.m22());
    // The stamp is 16 logical units scaled to pixels and rounded down to an even size, so size / 2
    // is a whole pixel. Scale 1.3 gives ceil(20.8) = 21, then 20. A marked marker reaches 5.5 +
    // 0.75 pen units from its centre, inside the stamp's 8.
    const int size = static_cast<int>(std::ceil(16 * std::max(sx, sy))) & ~1;
    const auto stamp = [&](bool isMarked) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter mp(&image);
        mp.setRenderHint(QPainter::Antialiasing, true);
        mp.translate(size / 2.0, size / 2.0);
        mp.scale(sx, sy);
        drawMarker(mp, QPointF(0, 0), isMarked);
        return image;
    };
    const QImage plain = stamp(false);
    const QImage red = stamp(true);
    p.save();
    // With the transform reset, drawImage works in device pixels; each point is mapped with the
    // saved transform and rounded, so the stamp lands on whole pixels.
    p.resetTransform();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF at = world.map(points[i]);
        p.drawImage(QPointF(std::round(at.x()) - size / 2, std::round(at.y()) - size / 2),
                    marked[i] ? red : plain);
    }
    p.restore();
}

void drawErrorBar(QPainter& p, const Frame& f, double x, const ChartPoint& pt) {
    // A missing, non-finite, zero or negative half-width draws no bar.
    if (!pt.halfWidth || !std::isfinite(*pt.halfWidth) || *pt.halfWidth <= 0) return;
    const double top = f.yOf(pt.value + *pt.halfWidth);
    const double bottom = f.yOf(pt.value - *pt.halfWidth);
    p.setPen(QPen(kSeries.lighter(150), 1));
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    p.drawLine(QPointF(x - 3, top), QPointF(x + 3, top));
    p.drawLine(QPointF(x - 3, bottom), QPointF(x + 3, bottom));
}

// Time ticks: the smallest of these steps that gives at most eight ticks.
struct TimeStep {
    qint64 seconds;
    const char* format;
};
// The first step whose span holds at most eight steps is chosen. Example: a span of three days is
// 259200 s; hourly steps give 72 and 12-hour steps give 6, so 43200 s with "dd.MM hh:mm" wins. A
// longer span than eight years uses yearly steps.
constexpr std::array<TimeStep, 17> kTimeSteps{{{60, "hh:mm"},
                                               {5 * 60, "hh:mm"},
                                               {10 * 60, "hh:mm"},
                                               {15 * 60, "hh:mm"},
                                               {30 * 60, "hh:mm"},
                                               {3600, "dd.MM hh:mm"},
                                               {3 * 3600, "dd.MM hh:mm"},
                                               {6 * 3600, "dd.MM hh:mm"},
                                               {12 * 3600, "dd.MM hh:mm"},
                                               {86400, "dd.MM.yyyy"},
                                               {2 * 86400, "dd.MM.yyyy"},
                                               {7 * 86400, "dd.MM.yyyy"},
                                               {14 * 86400, "dd.MM.yyyy"},
                                               {30 * 86400, "dd.MM.yyyy"},
                                               {91 * 86400, "dd.MM.yyyy"},
                                               {182 * 86400, "dd.MM.yyyy"},
                                               {365 * 86400, "dd.MM.yyyy"}}};

} // namespace

std::vector<QPointF> pointsOfLine(const std::vector<QPointF>& points, const QTransform& world) {
    std::vector<QPointF> out;
    out.reserve(std::min<std::size_t>(points.size(), 4096));
    std::size_t i = 0;
    while (i < points.size()) {
        // Columns are the floor of the device x, so points sharing a pixel column form one run;
        // only consecutive points are grouped, and a column revisited later starts a new run.
        const double column = std::floor(world.map(points[i]).x());
        std::size_t end = i + 1;
        std::size_t low = i;
        std::size_t high = i;
        while (end < points.size() && std::floor(world.map(points[end]).x()) == column) {
            // Lowest and highest are compared by the logical y, which a scale-only transform maps
            // monotonically, so they are still the extremes on the device.
            if (points[end].y() < points[low].y()) low = end;
            if (points[end].y() > points[high].y()) high = end;
            ++end;
        }
        // Ordering the two extremes by index keeps the line's path in time order, and equal
        // neighbours are dropped. A run of one point gives {i, i, i, i} and keeps it once; a run
        // of ten gives at most four points.
        std::array<std::size_t, 4> kept{i, std::min(low, high), std::max(low, high), end - 1};
        for (std::size_t k = 0; k < kept.size(); ++k)
            if (k == 0 || kept[k] != kept[k - 1]) out.push_back(points[kept[k]]);
        i = end;
    }
    return out;
}

void drawTrendChart(QPainter& p, const QRectF& area, const TrendChart& chart) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(area, Qt::white);
    const double top = drawHeading(p, area, chart.title, chart.subtitle);
    Frame f;
    // The margins leave 100 units left for tick numbers and the axis name, 40 right, and 80 below
    // for time labels and the caption.
    f.plot = QRectF(area.left() + 100, top + 10, area.width() - 140, area.bottom() - top - 80);
    if (chart.points.empty()) {
        drawEmpty(p, f.plot, QCoreApplication::translate("ChartPainter", "Нет результатов для графика"));
        p.restore();
        return;
    }
    for (const ChartPoint& pt : chart.points) {
        f.y.add(pt.value);
        if (pt.halfWidth && std::isfinite(*pt.halfWidth)) {
            f.y.add(pt.value - *pt.halfWidth);
            f.y.add(pt.value + *pt.halfWidth);
        }
    }
    f.y.settle();
    qint64 t0 = chart.points.front().when.toSecsSinceEpoch();
    qint64 t1 = t0;
    for (const ChartPoint& pt : chart.points) {
        t0 = std::min(t0, pt.when.toSecsSinceEpoch());
        t1 = std::max(t1, pt.when.toSecsSinceEpoch());
    }
    // A span under ten minutes, including a single point where t1 equals t0, is widened by 300 s
    // each side so xOf never divides by zero. Longer spans get a thirtieth of the span each side,
    // e.g. 3000 s gets 100 s.
    if (t1 - t0 < 600) {
        t0 -= 300;
        t1 += 300;
    } else {
        const qint64 pad = (t1 - t0) / 30;
        t0 -= pad;
        t1 += pad;
    }
    auto xOf = [&](qint64 t) {
        return f.plot.left() + static_cast<double>(t - t0) / static_cast<double>(t1 - t0) * f.plot.width();
    };

    drawYAxis(p, f, chart.valueAxis);
    TimeStep step = kTimeSteps.back();
    for (const TimeStep& s : kTimeSteps) {
        if ((t1 - t0) / s.seconds <= 8) {
            step = s;
            break;
        }
    }
    p.setFont(font(12));
    // Ticks fall on multiples of the step in local time. With offset 3 h and a daily step, the
    // first tick is the next local midnight after t0. The offset is taken once, at t0.
    const qint64 offset = QDateTime::fromSecsSinceEpoch(t0).toLocalTime().offsetFromUtc();
    for (qint64 t = ((t0 + offset) / step.seconds + 1) * step.seconds - offset; t <= t1; t += step.seconds) {
        const double x = xOf(t);
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(x, f.plot.top()), QPointF(x, f.plot.bottom()));
        p.setPen(kAxis);
        p.drawText(QRectF(x - 60, f.plot.bottom() + 4, 120, 18), Qt::AlignHCenter | Qt::AlignTop,
                   QDateTime::fromSecsSinceEpoch(t).toLocalTime().toString(QString::fromLatin1(step.format)));
    }
    drawFrame(p, f.plot);

    p.save();
    // The clip reaches 6 units past the frame so markers on its edge show whole, while anything
    // further out is cut.
    p.setClipRect(f.plot.adjusted(-6, -6, 6, 6));
    std::vector<QPointF> line;
    line.reserve(chart.points.size());
    for (const ChartPoint& pt : chart.points)
        line.emplace_back(xOf(pt.when.toSecsSinceEpoch()), f.yOf(pt.value));
    p.setPen(QPen(kSeries, 1.5));
    p.setBrush(Qt::NoBrush);
    drawSeriesLine(p, line);
    for (const ChartPoint& pt : chart.points)
        drawErrorBar(p, f, xOf(pt.when.toSecsSinceEpoch()), pt);
    // Drawn after the line and the bars so the markers sit on top; no trend point is marked.
    drawMarkers(p, line, std::vector<bool>(line.size(), false));
    p.restore();

    p.setFont(font(12));
    p.setPen(kAxis);
    p.drawText(QRectF(f.plot.left(), f.plot.bottom() + 24, f.plot.width(), 20), Qt::AlignHCenter,
               QCoreApplication::translate("ChartPainter", "Дата измерения; результатов: %1")
                   .arg(chart.points.size()));
    p.restore();
}

namespace {
constexpr std::size_t kListedMarks = 6;
} // namespace

std::size_t markedListLines(std::size_t marked) {
    // Six lines at most plus one "and more" line: 9 marked gives 7, 6 gives 6, 0 gives 0.
    return std::min(marked, kListedMarks) + (marked > kListedMarks ? 1 : 0);
}

void drawMarkedList(QPainter& p, const QRectF& area, double y, const std::vector<QString>& marked,
                    const QString& none, const QString& more) {
    // The lambda captures y by reference and moves it down 17 units for each line drawn.
    const auto line = [&](const QString& text) {
        p.drawText(QRectF(area.left() + 20, y, area.width() - 40, 17), Qt::AlignLeft, text);
        y += 17;
    };
    if (marked.empty()) {
        // The `none` line is drawn before the pen is changed, so it keeps the caller's colour
        // rather than the action colour.
        if (!none.isEmpty()) line(none);
        return;
    }
    p.save();
    p.setPen(kAction);
    for (std::size_t i = 0; i < marked.size() && i < kListedMarks; ++i)
        line(marked[i]);
    if (marked.size() > kListedMarks) line(more.arg(marked.size() - kListedMarks));
    p.restore();
}

void drawControlChart(QPainter& p, const QRectF& area, const ControlChart& chart) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(area, Qt::white);
    const double top = drawHeading(p, area, chart.title, chart.subtitle);
    const std::vector<QString> marked = markedPointLines(chart);
    const std::size_t listLines = markedListLines(marked.size());
    // At least one line is reserved even with no marked points, for the "no violations" line or
    // the reason for no limits. Nine marked points give 24 + 17 × 7 = 143 units.
    const double listHeight = 24 + 17.0 * static_cast<double>(std::max<std::size_t>(listLines, 1));
    Frame f;
    // The plot is 140 units narrower on the right than the trend chart's, to hold the limit labels
    // (134 units wide) beside it.
    f.plot = QRectF(area.left() + 100, top + 10, area.width() - 240, area.bottom() - top - 70 - listHeight);
    if (chart.points.empty()) {
        drawEmpty(p, f.plot,
                  QCoreApplication::translate("ChartPainter", "Нет результатов для контрольной карты"));
        p.restore();
        return;
    }
    for (const ChartPoint& pt : chart.points)
        f.y.add(pt.value);
    // The action limits join the range so all five limit lines fall inside the frame, even when
    // every point is between them.
    if (chart.limits) {
        f.y.add(chart.limits->upperAction());
        f.y.add(chart.limits->lowerAction());
    }
    f.y.settle();
    const std::size_t n = chart.points.size();
    // Points in the order measured, evenly spaced.
    auto xOf = [&](double i) { return f.plot.left() + (i + 0.5) / static_cast<double>(n) * f.plot.width(); };

    if (chart.referenceCount > 0) {
        // Slot i spans xOf(i - 0.5) to xOf(i + 0.5). With n = 10, first 2 and count 3, the band
        // covers slots 2 to 4, from 20 % to 50 % of the width.
        const double x0 = xOf(static_cast<double>(chart.referenceFirst) - 0.5);
        const double x1 = xOf(static_cast<double>(chart.referenceFirst + chart.referenceCount) - 0.5);
        p.fillRect(QRectF(x0, f.plot.top(), x1 - x0, f.plot.height()), kReference);
        p.setFont(font(11));
        p.setPen(kSeries);
        // The label box is at least 130 units wide so the caption stays whole over a narrow band.
        p.drawText(QRectF(x0 + 3, f.plot.top() + 2, std::max(x1 - x0 - 6, 130.0), 16),
                   Qt::AlignLeft | Qt::AlignTop,
                   QCoreApplication::translate("ChartPainter", "опорный период"));
    }
    drawYAxis(p, f, chart.valueAxis);

    // Number ticks along the bottom, with the date under a few of them.
    p.setFont(font(12));
    // The tick interval is a nice step for about ten ticks: n = 37 gives every 5th number (1, 5,
    // 10, …). For n = 5 the step is 0.5, which truncates to 0, so max makes it 1 and every point
    // gets a tick.
    const std::size_t every =
        std::max<std::size_t>(1, static_cast<std::size_t>(niceStep(static_cast<double>(n), 10)));
    for (std::size_t i = 0; i < n; ++i) {
        // The first point always gets a tick, even when 1 is not a multiple of the interval.
        if ((i + 1) % every != 0 && i != 0) continue;
        const double x = xOf(static_cast<double>(i));
        p.setPen(kAxis);
        p.drawLine(QPointF(x, f.plot.bottom()), QPointF(x, f.plot.bottom() + 4));
        p.drawText(QRectF(x - 40, f.plot.bottom() + 4, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(i + 1));
    }
    p.setFont(font(11));
    // The first and last dates sit on the same line as the centred caption, one left-aligned and
    // one right-aligned, under the number ticks.
    p.drawText(QRectF(f.plot.left(), f.plot.bottom() + 20, f.plot.width() / 2, 16), Qt::AlignLeft,
               chart.points.front().when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")));
    p.drawText(QRectF(f.plot.center().x(), f.plot.bottom() + 20, f.plot.width() / 2, 16), Qt::AlignRight,
               chart.points.back().when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")));
    p.setFont(font(12));
    p.drawText(QRectF(f.plot.left(), f.plot.bottom() + 20, f.plot.width(), 18), Qt::AlignHCenter,
               QCoreApplication::translate("ChartPainter", "Номер результата по порядку измерения"));

    if (chart.limits) {
        const ControlLimits& l = *chart.limits;
        struct Line {
            double value;
            QColor colour;
            Qt::PenStyle style;
            QString name;
        };
        // Drawn from top to bottom: the action and warning limits around the mean. Each line's
        // label with its value goes in the right margin, in the line's colour.
        const std::array<Line, 5> lines{
            {{l.upperAction(), kAction, Qt::SolidLine, QStringLiteral("+3s")},
             {l.upperWarning(), kWarning, Qt::DashLine, QStringLiteral("+2s")},
             {l.mean, kMean, Qt::SolidLine, QCoreApplication::translate("ChartPainter", "среднее")},
             {l.lowerWarning(), kWarning, Qt::DashLine, QStringLiteral("−2s")},
             {l.lowerAction(), kAction, Qt::SolidLine, QStringLiteral("−3s")}}};
        p.setFont(font(12));
        for (const Line& line : lines) {
            const double y = f.yOf(line.value);
            p.setPen(QPen(line.colour, 1.5, line.style));
            p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.right(), y));
            p.setPen(line.colour);
            p.drawText(QRectF(f.plot.right() + 6, y - 9, 134, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       line.name + QStringLiteral(" ") + number(line.value));
        }
    }
    drawFrame(p, f.plot);

    p.save();
    // The clip is 7 units past the frame, enough for the larger red marker of 5.5 units plus its
    // pen.
    p.setClipRect(f.plot.adjusted(-7, -7, 7, 7));
    std::vector<QPointF> line;
    line.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        line.emplace_back(xOf(static_cast<double>(i)), f.yOf(chart.points[i].value));
    p.setPen(QPen(kSeries, 1.2));
    p.setBrush(Qt::NoBrush);
    drawSeriesLine(p, line);
    std::vector<bool> breaks(n);
    for (std::size_t i = 0; i < n; ++i)
        breaks[i] = i < chart.marks.size() && chart.marks[i] != 0;
    drawMarkers(p, line, breaks);
    p.restore();

    // Below: the limits and the marked points.
    double y = f.plot.bottom() + 44;
    p.setPen(kAxis);
    p.setFont(font(12, true));
    QString summary;
    if (chart.limits) {
        summary =
            QCoreApplication::translate("ChartPainter", "Опорный период: %1 результатов, среднее %2, s %3")
                .arg(chart.limits->n)
                .arg(number(chart.limits->mean, 5))
                .arg(number(chart.limits->s, 4));
    } else {
        summary = QCoreApplication::translate("ChartPainter", "Границ нет: %1").arg(chart.limitsProblem);
    }
    // The summary starts 44 units below the frame, under the tick numbers and the caption row, and
    // the marked list follows 20 units lower.
    p.drawText(QRectF(area.left() + 20, y, area.width() - 40, 18), Qt::AlignLeft, summary);
    y += 20;
    p.setFont(font(12));
    drawMarkedList(p, area, y, marked,
                   chart.limits ? QCoreApplication::translate("ChartPainter", "Нарушений правил нет")
                                : QString(),
                   QCoreApplication::translate("ChartPainter", "и ещё %1 с нарушениями"));
    p.restore();
}

ChartDrawing trendDrawing(TrendChart chart) {
    // The lambda owns the moved chart, so the drawing can be repeated for the window, printing and
    // export after the caller's chart is gone.
    return [c = std::move(chart)](QPainter& p, const QRectF& area) { drawTrendChart(p, area, c); };
}

ChartDrawing controlDrawing(ControlChart chart) {
    return [c = std::move(chart)](QPainter& p, const QRectF& area) { drawControlChart(p, area, c); };
}

bool renderChartPage(const ChartDrawing& drawing, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // One scale fits the whole page and keeps its shape, and the leftover space is split evenly. A
    // 3300 × 2300 device gives s = min(3, 3.29) = 3, a 3300 × 2100 page and a 100-unit top offset.
    const double s = std::min(static_cast<double>(device.width()) / kChartPageWidth,
                              static_cast<double>(device.height()) / kChartPageHeight);
    painter.translate((device.width() - s * kChartPageWidth) / 2,
                      (device.height() - s * kChartPageHeight) / 2);
    painter.scale(s, s);
    drawing(painter, QRectF(0, 0, kChartPageWidth, kChartPageHeight));
    return painter.end();
}

// Scale 1.5 gives a 1650 × 1050 picture; RGB32 has no alpha, so the white fill is the background.
QImage renderChartImage(const ChartDrawing& drawing, double scale) {
    QImage image(static_cast<int>(kChartPageWidth * scale), static_cast<int>(kChartPageHeight * scale),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    drawing(painter, QRectF(0, 0, kChartPageWidth, kChartPageHeight));
    painter.end();
    return image;
}

namespace {

bool writeWhole(const QByteArray& bytes, const std::filesystem::path& out, std::string* error) {
    std::string why;
    // The file is written only after the bytes are complete. On failure the message names the path
    // and the reason from writeFileAtomic.
    if (common::writeFileAtomic(
            out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &why))
        return true;
    if (error != nullptr)
        *error = QCoreApplication::translate("ChartPainter", "не удается записать %1: %2")
                     .arg(QString::fromStdString(out.string()), QString::fromStdString(why))
                     .toStdString();
    return false;
}

} // namespace

bool writeChartPdf(const ChartDrawing& drawing, const QString& title, const std::filesystem::path& out,
                   std::string* error) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Ketra"));
        // 300 dots per inch on A4 landscape with 10 mm margins; renderChartPage scales the 1100 ×
        // 700 page evenly into that printable area.
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        // The writer finishes the document (its cross-reference table and end mark) when painting ends.
        if (!renderChartPage(drawing, pdf) || !bytes.trimmed().endsWith("%%EOF")) {
            if (error != nullptr)
                *error = QCoreApplication::translate("ChartPainter", "не удается построить PDF для %1")
                             .arg(QString::fromStdString(out.string()))
                             .toStdString();
            return false;
        }
    }
    return writeWhole(bytes, out, error);
}

bool writeChartPng(const ChartDrawing& drawing, const std::filesystem::path& out, std::string* error,
                   double scale) {
    const QImage image = renderChartImage(drawing, scale);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        if (error != nullptr)
            *error = QCoreApplication::translate("ChartPainter", "не удается построить рисунок для %1")
                         .arg(QString::fromStdString(out.string()))
                         .toStdString();
        return false;
    }
    // The buffer is closed before its bytes are handed to the file writer.
    buffer.close();
    return writeWhole(bytes, out, error);
}

} // namespace ketra::archive::charts
