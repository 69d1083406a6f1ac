/*
 * Builds a chart of individual results: it copies every point, takes the centre and σ from the
 * first `baseline` points unless they are assigned, then sets warning limits at ±2σ and action
 * limits at ±3σ. Each point is then checked against four run rules through its distance from the
 * centre in σ. When there are too few points or σ is not positive, the chart is returned
 * unavailable with a reason and no point carries a rule. `inControl` reads the finished chart.
 */
#include "archive/ControlChart.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ketra::archive {

bool ControlChart::inControl() const {
    // An unavailable chart is never in control, even though none of its points carry a rule.
    return available && std::all_of(points.begin(), points.end(), [](const ControlPoint& p) { return p.rules.empty(); });
}

ControlChart controlChart(const std::vector<TrendPoint>& points, const ControlOptions& options) {
    ControlChart chart;
    for (const TrendPoint& p : points) chart.points.push_back({p, {}});
    // A baseline larger than the series is cut to it: baseline 5 over 3 points gives n = 3, and
    // baseline 0 uses all 3.
    const std::size_t n = options.baseline > 0 ? std::min(options.baseline, points.size()) : points.size();
    chart.baselinePoints = n;
    // With both centre and σ assigned, an empty baseline still gives a chart; the mean then stays
    // 0 but is never used.
    if (n == 0 && !(options.centre && options.sigma)) {
        chart.reason = "no points";
        return chart;
    }
    double mean = 0;
    for (std::size_t i = 0; i < n; ++i) mean += points[i].value;
    if (n > 0) mean /= double(n);
    chart.centre = options.centre.value_or(mean);
    if (options.sigma) {
        chart.sigma = *options.sigma;
    } else if (n < 2) {
        chart.reason = "fewer than two points to estimate σ";
        return chart;
    } else if (options.sigmaFromMovingRange) {
        double sum = 0;
        for (std::size_t i = 1; i < n; ++i) sum += std::fabs(points[i].value - points[i - 1].value);
        chart.sigma = sum / double(n - 1) / 1.128;
    } else {
        double ss = 0;
        for (std::size_t i = 0; i < n; ++i) ss += (points[i].value - mean) * (points[i].value - mean);
        chart.sigma = std::sqrt(ss / double(n - 1));
    }
    // The negated comparison also catches a NaN σ, and an assigned σ of zero or below ends here
    // too.
    if (!(chart.sigma > 0) || !std::isfinite(chart.sigma)) {
        chart.reason = "σ is zero: every point has the same value";
        return chart;
    }
    chart.available = true;
    const double c = chart.centre, s = chart.sigma;
    chart.lowerWarning = c - 2 * s;
    chart.upperWarning = c + 2 * s;
    chart.lowerAction = c - 3 * s;
    chart.upperAction = c + 3 * s;
    const auto add = [](ControlPoint& p, const char* rule) {
        if (std::find(p.rules.begin(), p.rules.end(), rule) == p.rules.end()) p.rules.emplace_back(rule);
    };
    int sameSide = 0, lastSide = 0;
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        ControlPoint& p = chart.points[i];
        // z is the distance in σ: centre 10, σ 2 and value 17 give z = 3.5, which breaks 1-3s.
        const double z = (p.point.value - c) / s;
        if (std::fabs(z) > 3) add(p, "1-3s");
        if (i > 0) {
            const double zPrev = (chart.points[i - 1].point.value - c) / s;
            if ((z > 2 && zPrev > 2) || (z < -2 && zPrev < -2)) {
                add(p, "2-2s");
                add(chart.points[i - 1], "2-2s");
            }
            if (std::fabs(z - zPrev) > 4) {
                add(p, "R-4s");
                add(chart.points[i - 1], "R-4s");
            }
        }
        const int side = z > 0 ? 1 : (z < 0 ? -1 : 0);
        // Counts the run of points on one nonzero side; a point on the centre line (z = 0) resets
        // it to 0, so +,+,0,+ leaves a run of 1.
        sameSide = side != 0 && side == lastSide ? sameSide + 1 : (side != 0 ? 1 : 0);
        lastSide = side;
        // From the seventh point of a run on, the last seven are marked again at each step; `add`
        // keeps each rule once per point.
        if (sameSide >= 7)
            for (std::size_t j = i + 1 - 7; j <= i; ++j) add(chart.points[j], "7-x");
    }
    return chart;
}

} // namespace ketra::archive
