#include "instrument/RunProcessing.h"
#include "support/TempDir.h"
#include "protocol/WorkingFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace ketra::instrument;
namespace protocol = ketra::protocol;

namespace {

// Raw values (current, potential, ...) whose currents count the points: 0, 1, 2, ...
std::vector<float> countingRun(int points) {
    std::vector<float> raw;
    for (int j = 0; j < points; ++j) {
        raw.push_back(float(j));
        raw.push_back(-999.0f); // the instrument's potentials are never used
    }
    return raw;
}

} // namespace

// Thinning keeps exactly 501 currents that still run from the start to the end of the sweep, with no
// stretch of the sweep left out.
TEST(Thinning, KeepsExactly501SpreadOverTheWholeSweep) {
    for (int n : {502, 503, 600, 750, 1000, 1001, 2048, 5000, 9999, 10000}) {
        SCOPED_TRACE(n);
        std::vector<float> c(static_cast<std::size_t>(n));
        std::iota(c.begin(), c.end(), 0.0f);
        thinTo501(c);
        ASSERT_EQ(c.size(), 501u);
        EXPECT_EQ(c.front(), 0.0f);
        const double meanGap = double(n - 1) / 500.0;
        double largestGap = 0;
        for (std::size_t j = 1; j < c.size(); ++j) {
            ASSERT_GT(c[j], c[j - 1]) << "order kept";
            largestGap = std::max(largestGap, double(c[j] - c[j - 1]));
        }
        EXPECT_GE(c.back(), float(n - 1) - 2 * meanGap) << "the end of the sweep is kept";
        // The strides thin unevenly (a gap may reach about three times the mean), but never leave a hole.
        EXPECT_LE(largestGap, 4 * meanGap) << "no stretch of the sweep is dropped";
    }
    std::vector<float> short501(501, 1.0f);
    thinTo501(short501);
    EXPECT_EQ(short501.size(), 501u);
}

TEST(RunCurve, PointCountsAndPotentialRamp) {
    struct Case {
        int values;
        int expectedPoints;
        bool thinned;
    };
    const double pn = -0.2, ap = 1.0;
    for (const Case& k :
         {Case{800, 400, false}, Case{801, 400, false}, Case{1002, 501, false}, Case{2000, 501, true}}) {
        for (int np : {1, -1}) {
            SCOPED_TRACE(testing::Message() << k.values << " values, np " << np);
            std::vector<float> raw = countingRun(k.values / 2 + 1);
            const WorkingCurve w = buildRunCurve(raw, k.values, pn, ap, np);
            ASSERT_EQ(w.count, k.expectedPoints);
            ASSERT_EQ(w.current.size(), std::size_t(w.count));
            const double step = np * ap / k.expectedPoints;
            EXPECT_FLOAT_EQ(w.potential.front(), float(pn));
            EXPECT_FLOAT_EQ(w.potential[1], float(pn + step));
            EXPECT_FLOAT_EQ(w.potential.back(), float(pn + (k.expectedPoints - 1) * step));
            // The currents count the points, so the smoothed current of the last point tells where
            // in the run it came from.
            const double lastSource = k.values / 2 - 1;
            EXPECT_NEAR(w.current.back(), lastSource, k.thinned ? 6.0 : 1.5);
        }
    }
    // An odd count drops its last value: 3 values give one point, not two.
    std::vector<float> raw{5, -200, 7};
    EXPECT_EQ(buildRunCurve(raw, 3, 0, 1, 1).count, 1);
    EXPECT_EQ(buildRunCurve(raw, 0, 0, 1, 1).count, 0);
}

TEST(Smoothing, ForwardThenBackwardOverTheForwardResult) {
    const double d = std::exp(-1.0);
    std::vector<float> x{1, 0, 0};
    smoothTwice(x);
    // Forward: 1, d, d^2. Backward over that: d^2, d*d^2 + (1-d)*d, d*(...) + (1-d)*1.
    const double f1 = d, f2 = d * d;
    const double b1 = d * f2 + (1 - d) * f1;
    const double b0 = d * b1 + (1 - d) * 1.0;
    EXPECT_NEAR(x[2], f2, 1e-6);
    EXPECT_NEAR(x[1], b1, 1e-6);
    EXPECT_NEAR(x[0], b0, 1e-6);

    std::vector<float> flat(50, 123.5f);
    smoothTwice(flat);
    for (float v : flat)
        EXPECT_NEAR(v, 123.5f, 1e-3);
    std::vector<float> empty;
    smoothTwice(empty);
}

TEST(Saturation, ClippedStretchesHoldThePreviousCurrent) {
    std::vector<float> c{3000, 100, 2048, 2100, 50, 2048};
    holdSaturation(c);
    EXPECT_EQ(c, (std::vector<float>{2048, 100, 100, 100, 50, 50}));
    // The bottom of the scale is held alike.
    std::vector<float> low{-99999, -100, -2048, -2100, -50, -2048, 7};
    holdSaturation(low);
    EXPECT_EQ(low, (std::vector<float>{-2048, -100, -100, -100, -50, -50, 7}));
}

TEST(RunCurrentRange, LargestCappedAndSmallestPositive) {
    std::vector<float> raw{-5, 0, 30, 0, 9000, 0, 12, 0, 40};
    const CurrentRange r = runCurrentRange(raw, 9); // the odd last value is no point
    EXPECT_EQ(r.maximum, 2048);
    EXPECT_EQ(r.minimum, 12);
}

TEST(RunStates, UpdateLeavesOutWhatIsNotIncludedOrBeyondTheRunNumber) {
    RunStates s{};
    s[0] = RunState::Included;
    s[1] = RunState::Included;
    s[2] = RunState::None;
    s[3] = RunState::Included; // run 4 above the run number 3
    const RunCheckBoxes b = updateRunStates(s, 3);
    EXPECT_TRUE(b[0].checked && b[0].enabled);
    EXPECT_TRUE(b[1].checked && b[1].enabled);
    EXPECT_TRUE(!b[2].checked && b[2].enabled);
    EXPECT_TRUE(!b[3].checked && !b[3].enabled);
    EXPECT_EQ(s[2], RunState::LeftOut);
    EXPECT_EQ(s[3], RunState::LeftOut);
    for (int i = 4; i < kRunSlots; ++i)
        EXPECT_EQ(s[std::size_t(i)], RunState::LeftOut);
}

class Averaging : public ::testing::Test {
protected:
    void writeRun(int kind, int run, double current, int points = 501) {
        const auto size = static_cast<std::size_t>(points);
        std::vector<double> c(size, current), p(size);
        for (int j = 0; j < points; ++j)
            p[std::size_t(j)] = -0.2 - j * 0.002;
        p[0] = -0.2 + run; // tells which file the potentials came from
        ASSERT_TRUE(protocol::writeRunCurve(dir.path(), kind, run, c, p, points));
    }
    ketra::testing::TempProgramDir dir;
};

TEST_F(Averaging, IncludedRunsOnlyAndUnreadableFilesLeftOutOfSumAndDivisor) {
    for (int run = 1; run <= 4; ++run)
        writeRun(2, run, run * 10.0);
    RunStates s{};
    s.fill(RunState::Included);
    s[3] = RunState::LeftOut; // run 4 (current 40) left out
    RunAverage a = averageRunFiles(dir.path(), 2, 4, s);
    EXPECT_EQ(a.runsRead, 3);
    EXPECT_DOUBLE_EQ(a.current[0], 20.0);
    EXPECT_DOUBLE_EQ(a.current[500], 20.0);
    EXPECT_DOUBLE_EQ(a.potential[0], -0.2 + 3) << "potentials of the last file read";

    std::filesystem::remove(protocol::runCurvePath(dir.path(), 2, 2)); // run 2 (20) unreadable
    a = averageRunFiles(dir.path(), 2, 4, s);
    EXPECT_EQ(a.runsRead, 2);
    EXPECT_DOUBLE_EQ(a.current[100], 20.0); // (10 + 30) / 2

    // A short run averages with zeros beyond its points; the kind picks the folder.
    writeRun(3, 1, 8.0, 400);
    a = averageRunFiles(dir.path(), 3, 1, s);
    EXPECT_EQ(a.runsRead, 1);
    EXPECT_DOUBLE_EQ(a.current[399], 8.0);
    EXPECT_DOUBLE_EQ(a.current[400], 0.0);

    s.fill(RunState::LeftOut);
    EXPECT_EQ(averageRunFiles(dir.path(), 2, 4, s).runsRead, 0);
}
