// Where the legend of a chart goes: decided from the curves and the axis ranges alone.
#include "ui/ChartLegend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ketra::ui {
namespace {

using Points = std::vector<std::pair<double, double>>;

// A voltammogram over -1400..100 mV: a flat base at 30 and Gaussian peaks (centre mV, height).
Points voltammogram(std::vector<std::pair<double, double>> peaks, double base = 30) {
    Points pts;
    for (int i = 0; i <= 500; ++i) {
        const double x = -1400 + 3.0 * i;
        double y = base;
        for (const auto& [centre, height] : peaks)
            y += height * std::exp(-std::pow((x - centre) / 40, 2));
        pts.emplace_back(x, y);
    }
    return pts;
}

struct Case {
    const char* what;
    std::vector<LegendCurve> curves;
    ViewRange x, y;
    double width, height;
    LegendPlace preferred;
    LegendPlace expected;
};

TEST(ChartLegend, TakesTheFirstCornerTheCurvesLeaveFree) {
    const ViewRange volts{-1400, 100}, currents{30, 600};
    const LegendCurve peakRight{voltammogram({{-975, 300}, {-70, 560}})};
    const LegendCurve peakLeft{voltammogram({{-1350, 560}, {-500, 200}})};
    const LegendCurve middle{voltammogram({{-650, 560}})};
    // Peaks at both ends on a raised base: only the bottom is free.
    const LegendCurve bothEnds{voltammogram({{-1390, 560}, {90, 560}}, 300)};
    // Two points outside the top right corner whose joining line runs through it.
    const Points aside = {{-350, 570}, {25, 360}};
    // A curve filled down to the zero line covers everything below it.
    const Points high = {{-1400, 500}, {100, 500}};
    const std::vector<Case> cases = {
        {"nothing drawn", {}, volts, currents, 0.2, 0.3, LegendPlace::TopRight, LegendPlace::TopRight},
        {"tallest peak on the right",
         {peakRight},
         volts,
         currents,
         0.2,
         0.3,
         LegendPlace::TopRight,
         LegendPlace::TopLeft},
        {"tallest peak on the left",
         {peakLeft},
         volts,
         currents,
         0.2,
         0.3,
         LegendPlace::TopRight,
         LegendPlace::TopRight},
        {"a free preferred corner is kept",
         {peakRight},
         volts,
         currents,
         0.2,
         0.3,
         LegendPlace::TopLeft,
         LegendPlace::TopLeft},
        {"a covered preferred corner gives way",
         {peakLeft},
         volts,
         currents,
         0.2,
         0.3,
         LegendPlace::TopLeft,
         LegendPlace::TopRight},
        {"peaks at both ends",
         {bothEnds},
         volts,
         {0, 900},
         0.2,
         0.3,
         LegendPlace::TopRight,
         LegendPlace::BottomRight},
        {"every corner covered by one curve or another",
         {peakRight, peakLeft},
         volts,
         {0, 600},
         0.2,
         0.3,
         LegendPlace::TopRight,
         LegendPlace::Below},
        {"a narrow legend beside a middle peak",
         {middle},
         volts,
         currents,
         0.2,
         0.3,
         LegendPlace::TopRight,
         LegendPlace::TopRight},
        {"a legend wider than half the plot over a middle peak",
         {middle},
         volts,
         currents,
         0.6,
         0.3,
         LegendPlace::TopRight,
         LegendPlace::Below},
        {"separate points",
         {{aside, false}},
         volts,
         {0, 600},
         0.2,
         0.3,
         LegendPlace::TopRight,
         LegendPlace::TopRight},
        {"the same points joined",
         {{aside, true}},
         volts,
         {0, 600},
         0.2,
         0.3,
         LegendPlace::TopRight,
         LegendPlace::TopLeft},
        {"a filled curve covers the bottom corners",
         {{high, true, true}},
         volts,
         {0, 600},
         0.2,
         0.1,
         LegendPlace::BottomRight,
         LegendPlace::TopRight},
        {"the same curve unfilled leaves them free",
         {{high, true, false}},
         volts,
         {0, 600},
         0.2,
         0.1,
         LegendPlace::BottomRight,
         LegendPlace::BottomRight},
        {"a legend taller than the plot",
         {},
         volts,
         currents,
         0.2,
         1.2,
         LegendPlace::TopRight,
         LegendPlace::Below},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeLegend(c.curves, c.x, c.y, c.width, c.height, c.preferred), c.expected) << c.what;
}

// Zooming changes what is in view: the same curve gives another corner.
TEST(ChartLegend, FollowsTheViewWhenZoomed) {
    const std::vector<LegendCurve> curves{{{{-1400, 30}, {-700, 30}, {-600, 590}, {-500, 30}, {100, 30}}}};
    EXPECT_EQ(placeLegend(curves, {-1400, 100}, {0, 600}, 0.2, 0.3), LegendPlace::TopRight);
    // The top of the peak near the right edge.
    EXPECT_EQ(placeLegend(curves, {-700, -580}, {0, 600}, 0.2, 0.3), LegendPlace::TopLeft);
    // Magnified about the top: both flanks run through the upper corners.
    EXPECT_EQ(placeLegend(curves, {-640, -560}, {0, 600}, 0.2, 0.3), LegendPlace::BottomRight);
}

} // namespace
} // namespace ketra::ui
