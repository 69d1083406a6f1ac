#pragma once
// What a trend or a control chart shows: points in time with their values, and for a control chart
// the reference period, its limits and the rules each point breaks. Built from the archive's rows by
// ArchiveCharts, drawn by ChartPainter.
#include "archive/charts/ControlRules.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace ketra::archive::charts {

struct ChartPoint {
    QDateTime when; // UTC
    double value = 0;
    std::optional<double> halfWidth; // 95 % half-width, drawn as an error bar
    QString label;                   // the sample and its protocol, for the list of marked points
};

struct TrendChart {
    QString title;    // "Pb: результаты по времени"
    QString subtitle; // what was chosen: sample or method, period
    QString valueAxis;
    std::vector<ChartPoint> points; // in time order
};

struct ControlChart {
    QString title;
    QString subtitle;
    QString valueAxis;
    std::vector<ChartPoint> points; // in time order
    // The reference period (inclusive) and the points that fell into it.
    QDateTime referenceFrom;
    QDateTime referenceTo;
    std::size_t referenceFirst = 0; // index of its first point
    std::size_t referenceCount = 0;
    std::optional<ControlLimits> limits;
    QString limitsProblem; // why there are no limits
    std::vector<unsigned> marks; // one per point: the RunRule bits it breaks
};

// Sorts the points by time, takes the limits from those inside [from, to] (both inclusive; an
// invalid bound leaves that side open) and checks every point against the run rules.
ControlChart makeControlChart(std::vector<ChartPoint> points, const QDateTime& referenceFrom,
                              const QDateTime& referenceTo);

// The points that break a rule, one line each: "№12 14.03.2026 10:20  0,125  выход за 3s".
std::vector<QString> markedPointLines(const ControlChart& chart);

} // namespace ketra::archive::charts
