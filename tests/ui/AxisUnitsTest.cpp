// Axis units of the charts: the unit a current axis is scaled to and the "quantity [unit]" titles.
#include "chart/ChartLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ketra::chart {
namespace {

// Each case checks the unit and factor picked for a largest current. For positive values from
// 1e-12 up to 1000 A the scaled magnitude must read from 1 to below 1000: 7.2e-4 A times 1e6 shows
// 720 мкА.
TEST(CurrentScale, LargestCurrentReadsFromOneToBelowAThousand) {
    struct Case {
        double amperes;
        const char* unit;
        double factor;
    };
    const Case cases[] = {
        {2.5, "А", 1},          {1.0, "А", 1},        {0.999, "мА", 1e3},   {1e-3, "мА", 1e3},
        {7.2e-4, "мкА", 1e6},   {1e-6, "мкА", 1e6},   {3.4e-6, "мкА", 1e6}, {9.99e-7, "нА", 1e9},
        {-4.5e-8, "нА", 1e9},   {1e-9, "нА", 1e9},    {2e-11, "пА", 1e12},  {3e-15, "пА", 1e12},
        {1500.0, "А", 1},
    };
    for (const Case& c : cases) {
        const CurrentScale s = currentScale(c.amperes);
        EXPECT_EQ(s.unit, c.unit) << c.amperes;
        EXPECT_EQ(s.factor, c.factor) << c.amperes;
        const double shown = std::fabs(c.amperes) * s.factor;
        // The range check skips cases outside that window: -4.5e-8 is not above 1e-12, 3e-15 A
        // times 1e12 reads only 0.003 пА, and 1500 A stays in amperes.
        if (c.amperes > 1e-12 && c.amperes < 1000) {
            EXPECT_GE(shown, 1 - 1e-9) << c.amperes;
            EXPECT_LT(shown, 1000) << c.amperes;
        }
    }
}

// Zero, NaN and infinity give no scale to pick, so amperes with factor 1 are kept.
TEST(CurrentScale, NoCurrentKeepsAmperes) {
    for (double none : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const CurrentScale s = currentScale(none);
        EXPECT_EQ(s.unit, "А");
        EXPECT_EQ(s.factor, 1);
    }
}

// Trailing blanks of the quantity are dropped before the bracket, and an empty unit leaves no
// brackets at all.
TEST(AxisTitle, QuantityThenUnitInBracketsWithoutTrailingBlanks) {
    EXPECT_EQ(axisTitle("Высота пика ", "отн. ед."), "Высота пика [отн. ед.]");
    EXPECT_EQ(axisTitle("Ток", "мкА"), "Ток [мкА]");
    EXPECT_EQ(axisTitle("Co  - Концентрации", "мг/дм³"), "Co  - Концентрации [мг/дм³]");
    EXPECT_EQ(axisTitle("Номер", ""), "Номер");
}

TEST(CurrentUnit, NamesTheRangeInMilliamperes) {
    protocol::ProtocolRecord r;
    r.currentRange = 100;
    EXPECT_EQ(currentUnit(r), "отн. ед., Dт = 100 мА");
    // A zero range leaves out the range part of the unit.
    r.currentRange = 0;
    EXPECT_EQ(currentUnit(r), "отн. ед.");
}

} // namespace
} // namespace ketra::chart
