#pragma once
// Trend and control charts drawn onto any QPainter: the window, the printer, a PDF and a picture all
// show the same drawing. A chart is drawn into a rectangle of the painter's logical units; the page
// functions scale the chart page (kChartPageWidth by kChartPageHeight units, landscape) to the device.
#include "archive/charts/ChartData.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace ketra::archive::charts {

inline constexpr int kChartPageWidth = 1100;
inline constexpr int kChartPageHeight = 700;

void drawTrendChart(QPainter& painter, const QRectF& area, const TrendChart& chart);
void drawControlChart(QPainter& painter, const QRectF& area, const ControlChart& chart);

// One chart drawing, whichever kind.
// The lines naming a chart's marked points, drawn under it from `y` in the colour of the action
// limit: at most six, then `more` with the number left (its %1); `none` when no point is marked
// (nothing when `none` is empty). markedListLines says how many lines that takes.
std::size_t markedListLines(std::size_t marked);
void drawMarkedList(QPainter& painter, const QRectF& area, double y, const std::vector<QString>& marked,
                    const QString& none, const QString& more);

// The points a line through `points` needs on a device of pixels (`world`: the painter's transform
// to them): where consecutive points fall in one column of pixels (a dozen and more when thousands
// of points share a chart's width), the line between them is a stroke up and down inside that
// column, and the first point, the lowest, the highest and the last (in their order) draw the same
// column. Elsewhere every point stays. A PDF or a printer gets every point.
std::vector<QPointF> pointsOfLine(const std::vector<QPointF>& points, const QTransform& world);

using ChartDrawing = std::function<void(QPainter&, const QRectF&)>;
ChartDrawing trendDrawing(TrendChart chart);
ChartDrawing controlDrawing(ControlChart chart);

// Draws the chart page onto a paged device (a printer or a PDF writer), scaled evenly to its page.
// False when the painting could not begin or end.
bool renderChartPage(const ChartDrawing& drawing, QPagedPaintDevice& device);
// The chart page as a picture `scale` times the page units.
QImage renderChartImage(const ChartDrawing& drawing, double scale = 1.0);
// A PDF (A4, landscape) and a PNG, each made whole in memory and then written atomically: a failed
// write leaves an earlier file as it was and says why in `error`.
bool writeChartPdf(const ChartDrawing& drawing, const QString& title, const std::filesystem::path& out,
                   std::string* error = nullptr);
bool writeChartPng(const ChartDrawing& drawing, const std::filesystem::path& out,
                   std::string* error = nullptr, double scale = 1.5);

} // namespace ketra::archive::charts
