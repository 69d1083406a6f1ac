#pragma once
// Trend and control charts of the results archive: the archive's trend points made into the charts
// that ChartPainter draws. The archive window and `ketra-cli db trend|control` build their charts
// here, so both show the same.
#include "archive/Archive.h"
#include "archive/ArchiveTypes.h"
#include "archive/charts/ChartData.h"

#include <optional>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

namespace ketra::archive::charts {

// Points a control chart takes for its reference period when none is chosen: the first twenty.
inline constexpr std::size_t kDefaultReferencePoints = 20;

// When a trend point was measured (the protocol's date and time, local), else when it was recorded.
// Invalid when neither reads.
QDateTime pointTime(const TrendPoint& point);

// pointTime() for the many points of one chart: the local clock's offset is looked up once a day
// (at the day's start and the next day's start), not once a point. A day whose two offsets differ
// (the clock moved that day) and a day whose midnight does not exist go through pointTime().
class PointTimes {
public:
    QDateTime of(const TrendPoint& point);

private:
    std::unordered_map<qint64, std::optional<int>> m_dayOffsets; // Julian day → seconds east of UTC
};

// A date typed or given on the command line: "2026-10-01", "2026-10-01T08:00:00" or "01.10.2026"
// (local time). `endOfDay` makes a bare date its last second (for the end of a period). Invalid when
// the text does not read.
QDateTime parseChartDate(std::string_view text, bool endOfDay = false);

// What was asked, for the chart's second line: "проба «КО-1», методика 12, с 01.10.2026 по 31.12.2026".
QString requestText(const TrendRequest& request);
// The value axis of the request's value.
QString valueAxisText(TrendValue value);
// The same with the unit of the points' values: "Концентрация в пробе [мг/дм³]"; units that differ
// between points are all named, unknown ones left out.
QString valueAxisText(TrendValue value, const std::vector<TrendPoint>& points);
// A unit as results store it (" мг/Дм3", " мг/КГ") the way the charts write units: "мг/дм³", "мг/кг".
QString shownUnit(std::string_view storedUnit);

TrendChart makeTrendChart(const TrendRequest& request, const std::vector<TrendPoint>& points);
// With invalid bounds the reference period is that of the first kDefaultReferencePoints points.
ControlChart makeControlChart(const TrendRequest& request, const std::vector<TrendPoint>& points,
                              QDateTime referenceFrom, QDateTime referenceTo);

// Read through the archive; nullopt with the archive's error when the query fails.
std::optional<TrendChart> readTrendChart(Archive& archive, const TrendRequest& request, std::string* error = nullptr);
std::optional<ControlChart> readControlChart(Archive& archive, const TrendRequest& request,
                                             const QDateTime& referenceFrom, const QDateTime& referenceTo,
                                             std::string* error = nullptr);

} // namespace ketra::archive::charts
