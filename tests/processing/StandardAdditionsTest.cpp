/*
 * Tests the standard-addition concentration calculation, its chart and result texts, and peak
 * height and area from marks. Fixture holds a record, an element context and one ProcessingResults
 * shared across calls. run places the signals of kind 1 (background), kind 2 (sample) and later
 * kinds (additions), then calls ComputeConcentration for kinds 2 upward in order. The order
 * matters: an addition reads results that the earlier kinds left in ProcessingResults, and the
 * case where the sample has not been processed shows the result staying at zero. The guard tests
 * expect a stopped calculation to leave later result slots at zero.
 */
#include "processing/StandardAdditions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ketra::processing;
using ketra::protocol::ProtocolRecord;

namespace {

const char* const kLiquid = "\xC6\xE8\xE4\xEA\xE0\xFF"; // "Жидкая" in Windows-1251
const char* const kDry = " \xD1\xF3\xF5\xE0\xFF";       // " Сухая"

// Defaults: 9.9 in the cell and additions of 0.1 at concentration 1. A total volume of 20 is noted
// below as SampleFactor 2, so total 10 against an initial amount of 10 gives a factor of 1.
struct Fixture {
    ProtocolRecord record;
    ElementContext ctx;
    ProcessingResults r;
    Fixture() {
        record.cellSampleVolume = 9.9;
        record.totalSampleVolume = 10;
        record.initialAmount = 10;
        record.sampleKind = kLiquid;
        ctx.name = "Cd";
        ctx.additionConcentration = 1;
        ctx.volumes = {0.1, 0.1, 0.1, 0.1};
    }
    // Heights by kind 1..n; runs ComputeConcentration for kinds 2..n in order.
    ConcentrationOutcome run(std::initializer_list<double> heights, bool zeroBackground = false,
                             int mode = 1) {
        int k = 1;
        for (double h : heights)
            (mode == kSignalArea ? r.area : r.height)[k++] = h;
        ConcentrationOutcome last;
        // Kind 1 is the background and is never passed. Each call replaces last, so only the
        // outcome of the final kind is returned.
        for (int kind = 2; kind < k; ++kind)
            last = ComputeConcentration({record, ctx, kind, mode, zeroBackground, ""}, r);
        return last;
    }
};

} // namespace

// Worked numbers: the added concentration is 1 × 0.1 / (9.9 + 0.1) = 0.01. The estimate is 0.01 ×
// 10 / (20 - 10) = 0.01. With a sample factor of 1, the cell and sample values are both 0.01.
TEST(ComputeConcentration, SingleAdditionExample) {
    Fixture f;
    const ConcentrationOutcome out = f.run({0, 10, 20});
    EXPECT_EQ(out.stop, ConcentrationStop::Complete);
    EXPECT_NEAR(f.r.addedConcentration[3], 0.01, 1e-15);
    EXPECT_NEAR(f.r.singleEstimate[3], 0.01, 1e-15);
    EXPECT_NEAR(f.r.cellByHeight[3], 0.01, 1e-15);
    // Height mode fills only the height results.
    EXPECT_EQ(f.r.cellByArea[3], 0.0);
    EXPECT_EQ(out.chart.texts.concentration, "Концентрация Cd в пробе: = 0,0100 мг/Дм3");
    EXPECT_FALSE(out.chart.texts.errorVisible);
}

// Here v is the cumulative added volume, so ΔC = v/(9.9+v). Subtracting the background of 5 gives
// net signals exactly on a line, so every estimate agrees and the error is zero.
TEST(ComputeConcentration, AdditionsOnAnExactLineGiveZeroError) {
    // Net signal = 1000 × (0.02 + ΔC): every single estimate is 0.02.
    Fixture f;
    f.record.totalSampleVolume = 20; // SampleFactor 2
    double h[7] = {0, 5};
    for (int k = 2; k <= 6; ++k) {
        const double v = 0.1 * (k - 2);
        h[k] = 5 + 1000 * (0.02 + v / (9.9 + v));
    }
    const ConcentrationOutcome out = f.run({h[1], h[2], h[3], h[4], h[5], h[6]});
    ASSERT_EQ(out.stop, ConcentrationStop::Complete);
    for (int k = 3; k <= 6; ++k) {
        EXPECT_NEAR(f.r.singleEstimate[k], 0.02, 1e-12) << k;
        EXPECT_NEAR(f.r.cellByHeight[k], 0.02, 1e-9) << k;
    }
    // The error starts at kind 4, the first point with two estimates to compare.
    for (int k = 4; k <= 6; ++k)
        EXPECT_NEAR(f.r.errorByHeight[k], 0.0, 1e-6) << k;
    // The cell value of 0.02 times the sample factor of 2 gives the 0.0400 shown.
    EXPECT_EQ(out.chart.texts.concentration, "Концентрация Cd в пробе: = 0,0400 мг/Дм3");
    EXPECT_TRUE(out.chart.texts.errorVisible);
    EXPECT_EQ(out.chart.texts.error, "Погрешность измерения Пи: = 0,000 %");
    // The fitted line at the last addition and the chart built on it.
    EXPECT_NEAR(f.r.fittedSignal, h[6] - 5, 1e-6);
    // b is the horizontal extent from the x-intercept at -c to the current added concentration.
    const double c = f.r.cellByHeight[6], added = f.r.currentAdded, b = c + added;
    EXPECT_EQ(out.chart.xMin, -b);
    EXPECT_EQ(out.chart.yMax, 1.5 * f.r.fittedSignal);
    EXPECT_EQ(out.chart.cellLine[1], (ChartPoint{0, c * f.r.fittedSignal / b}));
    // Six points: the x-intercept (-c, 0), then one point for each of kinds 2 to 6.
    ASSERT_EQ(out.chart.points.size(), 6u);
    EXPECT_EQ(out.chart.points[0], (ChartPoint{-c, 0}));
    EXPECT_EQ(out.chart.points[5], (ChartPoint{f.r.addedConcentration[6], h[6] - 5}));
    EXPECT_TRUE(out.chart.complete);
}

TEST(ComputeConcentration, ErrorIsTheRelativeDeviationOfTheSingleEstimates) {
    Fixture f;
    f.run({0, 10, 20, 29});
    const double c3 = f.r.singleEstimate[3], c4 = f.r.singleEstimate[4];
    const double mean = (c3 + c4) / 2;
    // Dividing by 1, which is n - 1 for two estimates, gives the sample standard deviation. The
    // last addition rises by 9 instead of 10, so the two estimates differ.
    const double sd = std::sqrt(((c3 - mean) * (c3 - mean) + (c4 - mean) * (c4 - mean)) / 1);
    EXPECT_NE(c3, c4);
    EXPECT_DOUBLE_EQ(f.r.errorByHeight[4], 100 * sd / mean);
    EXPECT_EQ(f.r.errorByArea[4], 0.0);
}

TEST(ComputeConcentration, BackgroundZeroingIgnoresTheBackgroundSignal) {
    Fixture with, without;
    // A background of 4 with zeroing must match a background of 0 without zeroing. Keeping the 4
    // changes the result.
    with.run({4, 10, 20}, true);
    without.run({0, 10, 20}, false);
    EXPECT_EQ(with.r.height[1], 0.0);
    EXPECT_EQ(with.r.cellByHeight[3], without.r.cellByHeight[3]);
    Fixture kept;
    kept.run({4, 10, 20}, false);
    EXPECT_NE(kept.r.cellByHeight[3], without.r.cellByHeight[3]);
    // In area mode only the area of the background is zeroed.
    Fixture area;
    // Preset so the test can show that area mode zeroes only area[1].
    area.r.height[1] = 7;
    area.run({4, 10, 20}, true, kSignalArea);
    EXPECT_EQ(area.r.area[1], 0.0);
    EXPECT_EQ(area.r.height[1], 7.0);
    EXPECT_EQ(area.r.cellByArea[3], without.r.cellByHeight[3]);
}

TEST(ComputeConcentration, ZeroGuardsStopWithoutTouchingLaterResults) {
    {
        Fixture f;
        f.record.initialAmount = 0;
        // An initial amount of 0 stops the run before the added concentration is stored.
        EXPECT_EQ(f.run({0, 10, 20}).stop, ConcentrationStop::NoSampleFactor);
        EXPECT_EQ(f.r.addedConcentration[3], 0.0);
    }
    {
        Fixture f;
        // Equal signals for the sample and the addition would make the signal difference zero.
        EXPECT_EQ(f.run({0, 10, 10}).stop, ConcentrationStop::EqualSignals);
        EXPECT_EQ(f.r.singleEstimate[3], 0.0);
        EXPECT_EQ(f.r.addedConcentration[3], 0.0);
    }
    {
        Fixture f;
        f.record.cellSampleVolume = -0.1; // with V1 = 0.1 the total volume is 0
        EXPECT_EQ(f.run({0, 10, 20}).stop, ConcentrationStop::ZeroVolume);
        EXPECT_EQ(f.r.cellByHeight[3], 0.0);
    }
    {
        // An addition processed before the sample: the sample's signal is still 0, so is everything.
        Fixture f;
        f.r.height[3] = 20;
        // Kind 2 was never run, so the sample's signal is still 0. The call completes, but every
        // value it gives is zero.
        const auto out = ComputeConcentration({f.record, f.ctx, 3, 1, false, ""}, f.r);
        EXPECT_EQ(out.stop, ConcentrationStop::Complete);
        EXPECT_EQ(f.r.singleEstimate[3], 0.0);
        EXPECT_NEAR(f.r.cellByHeight[3], 0.0, 1e-15);
        EXPECT_TRUE(out.chart.complete);
    }
}

TEST(ConcentrationChart, ZeroExtentStopsAfterTheCellSeries) {
    ProcessingResults r;
    r.cellByHeight[3] = 0.01;
    // Chosen to cancel the cell value of 0.01, so c + added is 0 and the chart has zero extent.
    r.currentAdded = -0.01;
    r.fittedSignal = 3;
    const ConcentrationChart c = DrawConcentrationChart(r, 3, 1, 1, "Cd", "");
    EXPECT_FALSE(c.complete);
    EXPECT_EQ(c.cellLine.size(), 1u);
    EXPECT_TRUE(c.points.empty());
    EXPECT_TRUE(c.texts.concentration.empty());
}

TEST(ResultTexts, UnitFollowsTheSampleKindAndIndicatorIsCompact) {
    EXPECT_EQ(sampleUnit(kLiquid, "x"), " мг/Дм3");
    // The leading blank in kDry must not hide the first character.
    EXPECT_EQ(sampleUnit(kDry, "x"), " мг/КГ"); // blanks removed before the first character is taken
    // An unrecognized kind returns the second argument, and an empty kind with an empty fallback
    // gives an empty string.
    EXPECT_EQ(sampleUnit("Other", " мг/КГ"), " мг/КГ");
    EXPECT_EQ(sampleUnit("", ""), "");
    // Rounded to two decimals with a decimal comma. true selects the area label.
    EXPECT_EQ(peakIndicatorText(3.14159), "Высота пика:= 3,14");
    EXPECT_EQ(peakIndicatorText(-123.456, true), "Площадь пика:= -123,46");
}

TEST(PeakHeightAndArea, FromMarksAndWindow) {
    PeakMarks m;
    // Marks 1 and 2 are the base points and mark 3 is the peak. The chord at 1.5 is 1 + 2 × 0.75 =
    // 2.5, so the height is 10 - 2.5.
    m.mark(2, 1) = {0.0, 1.0};
    m.mark(2, 2) = {2.0, 3.0};
    m.mark(2, 3) = {1.5, 10.0};
    ProcessingResults r;
    PeakHeightFromMarks(m, 2, r);
    EXPECT_DOUBLE_EQ(r.height[2], 10.0 - 2.5);
    m.mark(2, 2).potential = 0.0; // base points at one potential: the height stays
    PeakHeightFromMarks(m, 2, r);
    EXPECT_DOUBLE_EQ(r.height[2], 7.5);

    // Equal neighbours inside the area: the later one is raised by 0.001 and the next trapezoid sees
    // the raised value. Chord y = x from (0,0) to (2,2), currents 5, 5, 5 at x = 0, 1, 2.
    PeakWindow w;
    // Windows are indexed from 1, and only the first three points count. Slot 4 is filled so it
    // can be seen to be ignored.
    w.pointCount = 3;
    for (int i = 1; i <= 4; ++i) {
        w.potentials[i] = float(i - 1);
        w.currents[i] = 5;
    }
    w.potentials[4] = 3; // beyond the base marks: not part of the area
    PeakMarks am;
    am.mark(3, 1) = {0.0, 0.0};
    am.mark(3, 2) = {2.0, 2.0};
    PeakAreaFromMarks(w, am, 3, r);
    // Passed through float because the window stores currents as floats.
    const double raised = double(float(5.0 + 0.001));
    // The first trapezoid averages 5 - 0 and raised - 1, and the second averages raised - 1 and 5
    // - 2. Together that is raised + 3 ≈ 8.001.
    EXPECT_NEAR(r.area[3], (raised - (raised - 5) / 2 - 0.5) + (raised - (raised - 5) / 2 - 1.5), 1e-12);
    EXPECT_NEAR(r.area[3], 8.001, 1e-6);
    // The raise happens on a copy of the currents, not in the window.
    EXPECT_EQ(w.currents[2], 5.0f); // the window itself is not changed
}
