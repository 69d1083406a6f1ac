#include "ui/ChartLegend.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace ketra::ui {

namespace {

// A legend corner as a box of the plot in fractions, y upwards.
struct Box {
    double x0, x1, y0, y1;
    bool holds(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

Box boxAt(LegendPlace place, double w, double h) {
    const bool right = place == LegendPlace::TopRight || place == LegendPlace::BottomRight;
    const bool top = place == LegendPlace::TopRight || place == LegendPlace::TopLeft;
    return {right ? 1 - w : 0, right ? 1 : w, top ? 1 - h : 0, top ? 1 : h};
}

// Whether the segment a-b runs through the inside of the box (clipped against its four sides).
bool segmentCrosses(double ax, double ay, double bx, double by, const Box& b) {
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - b.x0, b.x1 - ax, ay - b.y0, b.y1 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 >= t1) return false;
    }
    return true;
}

// Whether the painted area between the curve and the zero line reaches into the box, tried on
// columns across the box's width.
bool fillCovers(const std::vector<std::pair<double, double>>& pts, double base, const Box& b) {
    constexpr int kColumns = 32;
    for (int c = 0; c < kColumns; ++c) {
        const double x = b.x0 + (b.x1 - b.x0) * (c + 0.5) / kColumns;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            const auto [ax, ay] = pts[i - 1];
            const auto [bx, by] = pts[i];
            if (x < std::min(ax, bx) || x > std::max(ax, bx)) continue;
            const double y = ax == bx ? std::max(ay, by) : ay + (by - ay) * (x - ax) / (bx - ax);
            const double lo = std::clamp(std::min(y, base), 0.0, 1.0);
            const double hi = std::clamp(std::max(y, base), 0.0, 1.0);
            if (hi > b.y0 && lo < b.y1) return true;
        }
    }
    return false;
}

bool covers(const LegendCurve& curve, const std::vector<std::pair<double, double>>& pts, double base,
            const Box& b) {
    if (pts.size() == 1 || !curve.joined) {
        for (const auto& [x, y] : pts)
            if (b.holds(x, y)) return true;
    } else {
        for (std::size_t i = 1; i < pts.size(); ++i)
            if (segmentCrosses(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, b))
                return true;
    }
    return curve.filled && fillCovers(pts, base, b);
}

} // namespace

LegendPlace placeLegend(const std::vector<LegendCurve>& curves, ViewRange x, ViewRange y, double width,
                        double height, LegendPlace preferred) {
    if (preferred == LegendPlace::Below) preferred = LegendPlace::TopRight;
    const double xSpan = x.max - x.min, ySpan = y.max - y.min;
    if (!(xSpan > 0) || !(ySpan > 0)) return preferred;
    // Everything in fractions of the view, so a box is the same whatever the axes hold.
    std::vector<std::vector<std::pair<double, double>>> scaled;
    scaled.reserve(curves.size());
    for (const LegendCurve& c : curves) {
        auto& s = scaled.emplace_back();
        s.reserve(c.points.size());
        for (const auto& [px, py] : c.points)
            if (std::isfinite(px) && std::isfinite(py))
                s.emplace_back((px - x.min) / xSpan, (py - y.min) / ySpan);
    }
    const double base = std::clamp((0 - y.min) / ySpan, 0.0, 1.0);
    std::vector<LegendPlace> order = {preferred};
    for (LegendPlace p :
         {LegendPlace::TopRight, LegendPlace::TopLeft, LegendPlace::BottomRight, LegendPlace::BottomLeft})
        if (p != preferred) order.push_back(p);
    for (LegendPlace place : order) {
        const Box b = boxAt(place, width, height);
        bool free = width < 1 && height < 1;
        for (std::size_t i = 0; free && i < curves.size(); ++i)
            free = !covers(curves[i], scaled[i], base, b);
        if (free) return place;
    }
    return LegendPlace::Below;
}

namespace {

Qt::Alignment alignmentOf(LegendPlace place) {
    switch (place) {
    case LegendPlace::TopLeft:
        return Qt::AlignTop | Qt::AlignLeft;
    case LegendPlace::BottomRight:
        return Qt::AlignBottom | Qt::AlignRight;
    case LegendPlace::BottomLeft:
        return Qt::AlignBottom | Qt::AlignLeft;
    default:
        return Qt::AlignTop | Qt::AlignRight;
    }
}

// The entries' widths and heights. A legend wrapped into rows counts its empty cells as items too:
// those are passed over.
std::vector<QSize> entrySizes(const QCPLegend& legend) {
    std::vector<QSize> sizes;
    for (int i = 0; i < legend.itemCount(); ++i)
        if (const QCPAbstractLegendItem* item = legend.item(i)) sizes.push_back(item->minimumOuterSizeHint());
    return sizes;
}

// The legend's size as one column of entries, however it is arranged at the moment.
QSize columnSize(const QCPLegend& legend) {
    int w = 0, h = 0;
    const std::vector<QSize> sizes = entrySizes(legend);
    for (const QSize& item : sizes) {
        w = std::max(w, item.width());
        h += item.height();
    }
    const QMargins m = legend.margins();
    const int n = static_cast<int>(sizes.size());
    return {w + m.left() + m.right(), h + std::max(0, n - 1) * legend.rowSpacing() + m.top() + m.bottom()};
}

// How many entries side by side fit `available` pixels (at least one).
int entriesPerRow(const QCPLegend& legend, int available) {
    std::vector<int> widths;
    for (const QSize& item : entrySizes(legend))
        widths.push_back(item.width());
    const int n = static_cast<int>(widths.size());
    const QMargins m = legend.margins();
    for (int perRow = n; perRow > 1; --perRow) {
        int w = m.left() + m.right() + (perRow - 1) * legend.columnSpacing();
        for (int column = 0; column < perRow; ++column) {
            int widest = 0;
            for (int i = column; i < n; i += perRow)
                widest = std::max(widest, widths[std::size_t(i)]);
            w += widest;
        }
        if (w <= available) return perRow;
    }
    return 1;
}

std::vector<LegendCurve> curvesOf(const QCustomPlot& plot) {
    std::vector<LegendCurve> curves;
    for (int g = 0; g < plot.graphCount(); ++g) {
        QCPGraph* graph = plot.graph(g);
        if (!graph->realVisibility() || graph->data()->isEmpty()) continue;
        LegendCurve& c = curves.emplace_back();
        c.joined = graph->lineStyle() != QCPGraph::lsNone;
        c.filled = graph->brush().style() != Qt::NoBrush && graph->channelFillGraph() == nullptr;
        c.points.reserve(std::size_t(graph->data()->size()));
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
            c.points.emplace_back(it->key, it->value);
    }
    return curves;
}

} // namespace

LegendKeeper::LegendKeeper(QCustomPlot* plot, LegendPlace preferred)
    : QObject(plot), m_plot(plot), m_preferred(preferred), m_place(preferred) {
    // After the layout and before drawing: the plot rectangle and the legend's size are known.
    connect(plot, &QCustomPlot::afterLayout, this, &LegendKeeper::arrange);
}

void LegendKeeper::relayout() {
    m_arranging = true;
    m_plot->plotLayout()->update(QCPLayoutElement::upPreparation);
    m_plot->plotLayout()->update(QCPLayoutElement::upMargins);
    m_plot->plotLayout()->update(QCPLayoutElement::upLayout);
    m_arranging = false;
    emit plotRectChanged();
}

void LegendKeeper::arrange() {
    if (m_arranging) return;
    QCPLegend* legend = m_plot->legend;
    QCPAxisRect* rect = m_plot->axisRect();
    if (legend == nullptr || rect == nullptr) return;
    QCPLayoutInset* inset = rect->insetLayout();
    const bool below = m_band != nullptr;
    if (!below && legend->layout() != inset) return; // placed by someone else

    // The decision is taken on the plot as it would be with the legend inside, so that moving the
    // legend below cannot change it.
    const QRect plot = rect->rect();
    const double width = plot.width();
    const double height = plot.height() + (below ? m_band->outerRect().height() : 0);
    LegendPlace place = m_preferred;
    if (legend->visible() && width >= 10 && height >= 10) {
        // The inset keeps the legend a few pixels off the plot's edges: that strip is covered too.
        const QMargins gap = inset->margins();
        const QSize covered =
            columnSize(*legend) + QSize(std::max(gap.left(), gap.right()), std::max(gap.top(), gap.bottom()));
        const QCPRange xr = m_plot->xAxis->range(), yr = m_plot->yAxis->range();
        place = placeLegend(curvesOf(*m_plot), {xr.lower, xr.upper}, {yr.lower, yr.upper},
                            covered.width() / width, covered.height() / height, m_preferred);
    }
    m_place = place;

    if (place == LegendPlace::Below) {
        // A band under the plot, entries side by side, as many in a row as the width takes.
        if (!below) {
            QCPLayoutGrid* layout = m_plot->plotLayout();
            const int row = layout->rowCount();
            layout->insertRow(row);
            m_band = new QCPLayoutGrid;
            layout->addElement(row, 0, m_band);
            layout->setRowStretchFactor(row, 0.001);
            m_band->addElement(0, 0, new QCPLayoutElement(m_plot));
            m_band->addElement(0, 1, legend);
            m_band->addElement(0, 2, new QCPLayoutElement(m_plot));
            m_band->setColumnStretchFactors({1, 0.001, 1});
            m_band->setMargins(QMargins(0, 0, 0, 2));
        }
        const int perRow = entriesPerRow(*legend, m_plot->viewport().width() - 8);
        if (below && legend->wrap() == perRow && legend->fillOrder() == QCPLayoutGrid::foColumnsFirst) return;
        legend->setWrap(perRow);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
        relayout();
        return;
    }
    if (below) {
        inset->addElement(legend, alignmentOf(place));
        m_plot->plotLayout()->remove(m_band); // with its two spacers
        m_plot->plotLayout()->simplify();
        m_band = nullptr;
        legend->setWrap(0);
        legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);
        relayout();
        return;
    }
    for (int i = 0; i < inset->elementCount(); ++i)
        if (inset->elementAt(i) == legend) inset->setInsetAlignment(i, alignmentOf(place));
    inset->update(QCPLayoutElement::upLayout);
}

} // namespace ketra::ui
