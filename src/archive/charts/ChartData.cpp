/*
 * Turns a list of time-stamped results into a control chart and describes its flagged points as
 * text. makeControlChart sorts the points by time and splits off the values that fall in the
 * reference period. It hands those values to referenceLimits, then checks the whole series against
 * the resulting limits with checkRunRules. markedPointLines reads the resulting marks back as one
 * text line per flagged point for the painter's list.
 */
#include "archive/charts/ChartData.h"

#include "common/ShownNumber.h"

#include <algorithm>

namespace ketra::archive::charts {

ControlChart makeControlChart(std::vector<ChartPoint> points, const QDateTime& referenceFrom,
                              const QDateTime& referenceTo) {
    ControlChart chart;
    // A stable sort keeps points with equal times in the order given, so the 1-based numbers shown
    // on the chart and in the list stay the same from one build to the next.
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.when < b.when; });
    chart.points = std::move(points);
    chart.referenceFrom = referenceFrom;
    chart.referenceTo = referenceTo;
    std::vector<double> values;
    values.reserve(chart.points.size());
    std::vector<double> reference;
    bool first = true;
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const ChartPoint& p = chart.points[i];
        values.push_back(p.value);
        const bool afterFrom = !referenceFrom.isValid() || p.when >= referenceFrom;
        const bool beforeTo = !referenceTo.isValid() || p.when <= referenceTo;
        if (afterFrom && beforeTo) {
            // Since the points are sorted by time and the period is one interval, the reference
            // points form one contiguous run; referenceFirst and referenceCount describe it, and
            // the painter draws it as one band.
            if (first) chart.referenceFirst = i;
            first = false;
            reference.push_back(p.value);
        }
    }
    chart.referenceCount = reference.size();
    std::string why;
    chart.limits = referenceLimits(reference, &why);
    // Without limits every mark is zero, so no point is listed or drawn red, and limitsProblem
    // carries the reason shown under the chart.
    if (chart.limits) {
        chart.marks = checkRunRules(values, *chart.limits);
    } else {
        chart.limitsProblem = QString::fromStdString(why);
        chart.marks.assign(values.size(), 0);
    }
    return chart;
}

std::vector<QString> markedPointLines(const ControlChart& chart) {
    std::vector<QString> lines;
    for (std::size_t i = 0; i < chart.points.size() && i < chart.marks.size(); ++i) {
        if (chart.marks[i] == 0) continue;
        const ChartPoint& p = chart.points[i];
        // The number is i + 1, the same 1-based number as the ticks under the control chart.
        lines.push_back(QStringLiteral("№%1  %2  %3  %4")
                            .arg(i + 1)
                            .arg(p.when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")))
                            .arg(QString::fromStdString(common::screenSignificant(p.value, 6)))
                            .arg(QString::fromStdString(runRuleText(chart.marks[i]))));
    }
    return lines;
}

} // namespace ketra::archive::charts
