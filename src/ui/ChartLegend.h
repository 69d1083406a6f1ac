#pragma once
// Where a chart's legend goes so that it hides none of the curves: the first plot corner the curves
// in view leave free, else in a band below the plot. The choice is made again on every redraw, so it
// follows zooming, moving the view and curves that grow during a measurement.
#include "ui/UiExport.h"

#include <QObject>

#include <utility>
#include <vector>

class QCustomPlot;
class QCPLayoutGrid;

namespace ketra::ui {

enum class LegendPlace { TopRight, TopLeft, BottomRight, BottomLeft, Below };

struct LegendCurve {
    std::vector<std::pair<double, double>> points; // (key, value) in drawing order
    bool joined = true;                            // drawn as a line; otherwise as separate points
    bool filled = false;                           // the area between the curve and the zero line is painted
};

struct ViewRange {
    double min = 0;
    double max = 1;
};

// `width` and `height` are the legend's size as fractions of the plot rectangle. The corners are
// tried with `preferred` first, then top right, top left, bottom right, bottom left.
KETRA_UI_EXPORT LegendPlace placeLegend(const std::vector<LegendCurve>& curves, ViewRange x, ViewRange y,
                                        double width, double height,
                                        LegendPlace preferred = LegendPlace::TopRight);

// Keeps the legend of `plot` (its default axes, the legend in the axis rectangle's inset) where
// placeLegend says, on every redraw. Below the plot, the plot gives up the band's height.
class KETRA_UI_EXPORT LegendKeeper : public QObject {
    Q_OBJECT
public:
    LegendKeeper(QCustomPlot* plot, LegendPlace preferred);
    LegendPlace place() const { return m_place; }

signals:
    // The plot rectangle changed because the legend went below it or came back.
    void plotRectChanged();

private:
    void arrange();
    void relayout();

    QCustomPlot* m_plot;
    LegendPlace m_preferred;
    LegendPlace m_place;
    QCPLayoutGrid* m_band = nullptr; // the row below the plot while the legend is there
    bool m_arranging = false;
};

} // namespace ketra::ui
