// A sample's result from its parallel determinations, with worked numbers.
#include "methods/SampleResult.h"

#include <gtest/gtest.h>

namespace ketra::methods {
namespace {

// The cases show the rule. Δ keeps two significant digits when its leading digit is 1 or 2, and
// one otherwise. decimals counts places after the comma and goes negative left of the point.
// 0.0296 rounds to 0.030 with three decimals, keeping the trailing zero. 0.96 becomes 1.0, whose
// leading 1 keeps two digits. 340 keeps one digit, giving 300 with decimals −2.
TEST(SampleResultRounding, DeltaKeepsTwoDigitsAfterOneOrTwoAndOneOtherwise) {
    struct Case {
        double delta;
        double rounded;
        int decimals;
        const char* text;
    } cases[] = {
        {0.00274, 0.0027, 4, "0,0027"}, {0.00362, 0.004, 3, "0,004"}, {0.01234, 0.012, 3, "0,012"},
        {0.0296, 0.030, 3, "0,030"},    {0.96, 1.0, 1, "1,0"},       {3.4, 3, 0, "3"},
        {27.6, 28, 0, "28"},            {340, 300, -2, "300"},       {0.001, 0.0010, 4, "0,0010"},
    };
    for (const Case& c : cases) {
        const auto d = roundDelta(c.delta);
        ASSERT_TRUE(d) << c.delta;
        EXPECT_NEAR(d->delta, c.rounded, 1e-12) << c.delta;
        EXPECT_EQ(d->decimals, c.decimals) << c.delta;
        EXPECT_EQ(decimalText(d->delta, d->decimals), c.text) << c.delta;
    }
    // Zero or negative Δ yields no rounding at all.
    EXPECT_FALSE(roundDelta(0));
    EXPECT_FALSE(roundDelta(-0.1));
    // Negative decimals round to whole tens, hundreds and so on: 1234.5 at −2 gives 1200.
    EXPECT_EQ(decimalText(1234.5, -2), "1200");
    EXPECT_EQ(decimalText(0.04126, 4), "0,0413");
}

// Zinc has two ranges, 0.0005–0.01 with δ 30 % and r 25 %, and 0.01–1 with δ 20 % and r 18 %. Lead
// has 0.001–0.2 with δ 10 % and r 20 %. The sixth field is set only on zinc's upper range. Cadmium
// has no norms.
AccuracyNorms worked() {
    AccuracyNorms n;
    n.ranges = {{"Zn", 0.0005, 0.01, 30, 25, {}},
                {"Zn", 0.01, 1, 20, 18, 25.0},
                {"Pb", 0.001, 0.2, 10, 20, {}}};
    return n;
}

// Two determinations are checked against r·X̄/100 and four against CR0,95(4) = 3.6·σr·X̄/100 with
// σr = r/2.77. Out-of-range means still get a limit from the nearest range's r. For 0.0003 that is
// 0.0003·25/100 = 0.000075. For 1.51 it is 1.51·18/100 = 0.2718. Cadmium and three determinations
// get no check and limit 0.
TEST(SampleResult, WorkedCases) {
    struct Case {
        const char* what;
        const char* element;
        std::vector<double> values;
        ResultStatus status;
        ParallelCheck check;
        const char* result;
        double limit; // r·X̄/100 or CR0,95(4); 0: not checked
    } cases[] = {
        // X̄ 0,0428, r 18 %: limit 0,007704 ≥ 0,0036; Δ = 0,00856 → 0,009, X̄ to 0,001.
        {"two inside r", "Zn", {0.0410, 0.0446}, ResultStatus::Issued, ParallelCheck::WithinR, "0,043 ± 0,009",
         0.007704},
        // X̄ 0,045: limit 0,0081 < 0,010.
        {"two outside r", "Zn", {0.040, 0.050}, ResultStatus::NeedTwoMore, ParallelCheck::BeyondR,
         "нет результата: нужны ещё два параллельных определения", 0.0081},
        // X̄ 0,045, σr = 18/2,77: CR = 3,6·6,498·0,045/100 = 0,010527 ≥ 0,010: the mean.
        {"four within CR(4)", "Zn", {0.040, 0.050, 0.046, 0.044}, ResultStatus::Issued, ParallelCheck::WithinCR4,
         "0,045 ± 0,009", 3.6 * 18 / 2.77 * 0.045 / 100},
        // X̄ 0,0475: CR = 0,011112 < 0,020: the median (0,044 + 0,046)/2 = 0,045, not the mean.
        {"four beyond CR(4)", "Zn", {0.040, 0.060, 0.046, 0.044}, ResultStatus::Issued, ParallelCheck::BeyondCR4,
         "0,045 ± 0,009", 3.6 * 18 / 2.77 * 0.0475 / 100},
        // Δ = 10 % of 0,0274 = 0,00274 → 0,0027.
        {"Δ 0,00274", "Pb", {0.0272, 0.0276}, ResultStatus::Issued, ParallelCheck::WithinR, "0,0274 ± 0,0027",
         0.00548},
        // Δ 0,00362 → 0,004: X̄ 0,0362 to Δ's place.
        {"X̄ to Δ's place", "Pb", {0.0361, 0.0363}, ResultStatus::Issued, ParallelCheck::WithinR, "0,036 ± 0,004",
         0.00724},
        // Δ 0,01234 → 0,012.
        {"Δ 0,01234", "Pb", {0.1230, 0.1238}, ResultStatus::Issued, ParallelCheck::WithinR, "0,123 ± 0,012",
         0.02468},
        {"below the range", "Zn", {0.0003, 0.0003}, ResultStatus::BelowRange, ParallelCheck::WithinR,
         "менее 0,0005", 0.000075},
        {"above the range", "Zn", {1.50, 1.52}, ResultStatus::AboveRange, ParallelCheck::WithinR,
         "более 1: разбавьте пробу", 0.2718},
        {"no norms for the element", "Cd", {0.04, 0.05}, ResultStatus::NoNorms, ParallelCheck::None,
         "показатели точности не заданы", 0},
        {"three determinations", "Zn", {0.04, 0.041, 0.042}, ResultStatus::NeedTwoOrFour, ParallelCheck::None,
         "нет результата: нужно два параллельных определения", 0},
    };
    for (const Case& c : cases) {
        const ElementResult r = evaluateElement(c.element, c.values, worked());
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.check, c.check) << c.what;
        EXPECT_EQ(r.resultText, c.result) << c.what;
        EXPECT_NEAR(r.limit, c.limit, 1e-9) << c.what;
        // issued() must be true for Issued alone and false for every other status.
        EXPECT_EQ(r.issued(), c.status == ResultStatus::Issued) << c.what;
    }
}

// The texts print differences and limits to three significant digits. For example 0.0036 is shown
// as 0,00360 and 0.007704 as 0,00770.
TEST(SampleResult, CheckTextsSayWhatWasDone) {
    const AccuracyNorms n = worked();
    EXPECT_EQ(evaluateElement("Zn", {0.0410, 0.0446}, n).checkText,
              "|X1 − X2| = 0,00360 ≤ r = 0,00770 (r = 18 %): принято");
    EXPECT_EQ(evaluateElement("Zn", {0.040, 0.050}, n).checkText,
              "|X1 − X2| = 0,0100 > r = 0,00810 (r = 18 %): нужны ещё два параллельных определения");
    EXPECT_EQ(evaluateElement("Zn", {0.040, 0.060, 0.046, 0.044}, n).checkText,
              "Xmax − Xmin = 0,0200 > CR0,95(4) = 0,0111: результат — медиана");
    // The four values here lie within CR, so the value is their mean, 0.045, and the text ends by
    // naming the mean of four.
    const ElementResult four = evaluateElement("Zn", {0.040, 0.050, 0.046, 0.044}, n);
    EXPECT_NEAR(four.value, 0.045, 1e-12);
    EXPECT_EQ(four.checkText.substr(four.checkText.size() - std::string("среднее четырёх").size()),
              "среднее четырёх");
    // The median case reports the median as its value, the mean stays what it was.
    const ElementResult median = evaluateElement("Zn", {0.040, 0.060, 0.046, 0.044}, n);
    EXPECT_NEAR(median.mean, 0.0475, 1e-12);
    EXPECT_NEAR(median.value, 0.045, 1e-12);
    // The range whose δ gave Δ is the one the result fell in.
    EXPECT_EQ(evaluateElement("Zn", {0.0080, 0.0082}, n).norm->delta, 30);
    EXPECT_EQ(evaluateElement("Zn", {0.0410, 0.0446}, n).norm->delta, 20);
}

} // namespace
} // namespace ketra::methods
