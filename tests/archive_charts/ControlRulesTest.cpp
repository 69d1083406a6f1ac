// The control-chart limits and run rules on series whose violations sit at known points.
#include "archive/charts/ChartData.h"
#include "archive/charts/ControlRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace ketra::archive::charts;

namespace {

// mean 10, s 1: warning lines 8 and 12, action lines 7 and 13.
const ControlLimits kLimits{10.0, 1.0, 20};

std::map<std::size_t, unsigned> markedOnly(const std::vector<unsigned>& marks) {
    std::map<std::size_t, unsigned> out;
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (marks[i] != 0) out[i] = marks[i];
    return out;
}

} // namespace

TEST(ControlLimits, MeanAndSampleDeviationOfTheReference) {
    const std::vector<double> reference{2, 4, 4, 4, 5, 5, 7, 9};
    std::string why;
    const auto limits = referenceLimits(reference, &why);
    ASSERT_TRUE(limits) << why;
    EXPECT_EQ(limits->n, 8u);
    EXPECT_DOUBLE_EQ(limits->mean, 5.0);
    EXPECT_NEAR(limits->s, std::sqrt(32.0 / 7.0), 1e-12); // n - 1, not n
    EXPECT_NEAR(limits->upperWarning(), 5.0 + 2 * std::sqrt(32.0 / 7.0), 1e-12);
    EXPECT_NEAR(limits->lowerAction(), 5.0 - 3 * std::sqrt(32.0 / 7.0), 1e-12);
}

TEST(ControlLimits, RefusedWithAReasonWhenTheReferenceCannotGiveThem) {
    const struct {
        const char* name;
        std::vector<double> values;
    } cases[] = {
        {"empty", {}},
        {"one point", {3.0}},
        {"no spread", {2.5, 2.5, 2.5}},
        // The same protocol value reached by two computations: a spread of 4e-17, no real one.
        {"rounding noise only", {0.1 + 0.2, 0.3, 0.3, 0.30000000000000004}},
        {"the same to the protocol's digits", {0.0123451, 0.0123454, 0.0123449}},
        {"not a number", {1.0, NAN, 2.0}},
        {"infinite", {1.0, INFINITY}},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(referenceLimits(c.values, &why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
    // The smallest spread a protocol can show is a real one.
    std::string why;
    const auto limits = referenceLimits(std::vector<double>{0.012345, 0.012346, 0.012345}, &why);
    ASSERT_TRUE(limits) << why;
    EXPECT_GT(limits->s, 1e-7);
}

TEST(RunRules, EachRuleMarksTheSeriesAtItsKnownPoints) {
    using M = std::map<std::size_t, unsigned>;
    const struct {
        const char* name;
        std::vector<double> values;
        M expected;
    } cases[] = {
        // Points on a warning or action line are not beyond it; sides alternate, so no run.
        {"in control",
         {10.5, 9.5, 12.0, 8.0, 11.9, 9.1, 13.0, 7.0, 10.2, 9.8, 12.0, 12.0, 9.0},
         {}},
        {"one beyond 3s above and one below",
         {10.3, 9.7, 10.4, 9.6, 13.5, 9.8, 10.2, 9.9, 10.1, 6.4, 10.3},
         {{4, kBeyondAction}, {9, kBeyondAction}}},
        // Index 3 and 5 beyond +2s, with 4 between: those two, not the point inside.
        {"two of three beyond +2s",
         {10.3, 9.7, 10.4, 12.5, 10.2, 12.3, 9.6, 10.1},
         {{3, kTwoOfThreeWarning}, {5, kTwoOfThreeWarning}}},
        {"two of three beyond -2s, back to back",
         {10.3, 9.7, 7.6, 7.9, 10.2, 9.8},
         {{2, kTwoOfThreeWarning}, {3, kTwoOfThreeWarning}}},
        // One beyond each warning line, or two beyond one line but three apart: no rule.
        {"beyond 2s on opposite sides or too far apart",
         {12.5, 7.5, 10.1, 12.5, 9.9, 10.1, 12.4, 9.8},
         {}},
        {"eight in a row above",
         {9.5, 10.5, 10.1, 10.9, 11.5, 10.2, 10.3, 11.0, 10.4, 10.6, 9.2, 10.8},
         {{1, kEightOnOneSide}, {2, kEightOnOneSide}, {3, kEightOnOneSide}, {4, kEightOnOneSide},
          {5, kEightOnOneSide}, {6, kEightOnOneSide}, {7, kEightOnOneSide}, {8, kEightOnOneSide},
          {9, kEightOnOneSide}}},
        {"eight in a row below, at the very start",
         {9.9, 9.5, 9.1, 9.8, 9.7, 9.6, 9.4, 9.3, 10.7},
         {{0, kEightOnOneSide}, {1, kEightOnOneSide}, {2, kEightOnOneSide}, {3, kEightOnOneSide},
          {4, kEightOnOneSide}, {5, kEightOnOneSide}, {6, kEightOnOneSide}, {7, kEightOnOneSide}}},
        // Seven above, a point on the mean, seven above again: the mean ends the run.
        {"seven, the mean, seven",
         {10.1, 10.2, 10.3, 10.4, 10.5, 10.6, 10.7, 10.0, 10.1, 10.2, 10.3, 10.4, 10.5, 10.6, 10.7},
         {}},
        // 13.6 breaks 3s and, with 12.4 next to it, two of three beyond +2s.
        {"one point breaks two rules",
         {9.6, 10.4, 9.7, 13.6, 12.4, 9.5},
         {{3, kBeyondAction | kTwoOfThreeWarning}, {4, kTwoOfThreeWarning}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(markedOnly(checkRunRules(c.values, kLimits)), c.expected) << c.name;
        EXPECT_EQ(checkRunRules(c.values, kLimits).size(), c.values.size()) << c.name;
    }
}

TEST(RunRules, RuleTextsNameEveryBrokenRule) {
    EXPECT_EQ(runRuleText(0), "");
    EXPECT_EQ(runRuleText(kBeyondAction), "выход за 3s");
    EXPECT_EQ(runRuleText(kAllRunRules), "выход за 3s; 2 из 3 за 2s; 8 подряд с одной стороны");
}

namespace {

ChartPoint at(const char* when, double value) {
    ChartPoint p;
    p.when = QDateTime::fromString(QString::fromLatin1(when), Qt::ISODate);
    p.when.setTimeSpec(Qt::UTC);
    p.value = value;
    return p;
}

QDateTime utc(const char* when) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(when), Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

} // namespace

TEST(ControlChartData, LimitsComeFromTheReferencePeriodOnlyAndPointsAreInTimeOrder) {
    // Given out of order; the reference period (March) holds 9, 10, 11: mean 10, s 1. The April
    // value 13.5 is beyond 3s of March, though within 3s of all points together.
    const auto chart = makeControlChart({at("2026-04-02T09:00:00", 13.5), at("2026-03-02T09:00:00", 9.0),
                                         at("2026-02-20T09:00:00", 30.0), at("2026-03-20T09:00:00", 11.0),
                                         at("2026-03-10T09:00:00", 10.0)},
                                        utc("2026-03-01T00:00:00"), utc("2026-03-31T23:59:59"));
    ASSERT_TRUE(chart.limits) << chart.limitsProblem.toStdString();
    EXPECT_DOUBLE_EQ(chart.limits->mean, 10.0);
    EXPECT_DOUBLE_EQ(chart.limits->s, 1.0);
    EXPECT_EQ(chart.referenceFirst, 1u);
    EXPECT_EQ(chart.referenceCount, 3u);
    ASSERT_EQ(chart.points.size(), 5u);
    EXPECT_EQ(chart.points.front().value, 30.0);
    EXPECT_EQ(chart.points.back().value, 13.5);
    EXPECT_EQ(markedOnly(chart.marks),
              (std::map<std::size_t, unsigned>{{0, kBeyondAction}, {4, kBeyondAction}}));
    const auto lines = markedPointLines(chart);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("№5  02.04.2026"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("13,5  выход за 3s"))) << lines[1].toStdString();
}

TEST(ControlChartData, AReferenceWithoutSpreadGivesNoLimitsAndNoMarks) {
    const auto chart = makeControlChart({at("2026-03-02T09:00:00", 5.0), at("2026-03-03T09:00:00", 5.0),
                                         at("2026-04-01T09:00:00", 50.0)},
                                        utc("2026-03-01T00:00:00"), utc("2026-03-31T00:00:00"));
    EXPECT_FALSE(chart.limits);
    EXPECT_FALSE(chart.limitsProblem.isEmpty());
    EXPECT_EQ(chart.marks, (std::vector<unsigned>{0, 0, 0}));
    EXPECT_TRUE(markedPointLines(chart).empty());
}
