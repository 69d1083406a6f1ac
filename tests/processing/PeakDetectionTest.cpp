#include "processing/PeakDetection.h"
#include "ProtocolGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace ketra::processing;
using ketra::protocol::ProtocolRecord;

namespace {

// A window of `count` points (plus the one held beyond the count).
// Potentials 1/1024 V apart are exact in 32 bits, so chords along straight lines are exact too.
PeakWindow makeWindow(int count, const std::function<double(int)>& current, double step = 1.0 / 1024) {
    PeakWindow w;
    for (int i = 1; i <= count + 1; ++i) {
        w.potentials[i] = static_cast<float>(-0.5 + step * i);
        w.currents[i] = static_cast<float>(current(i));
    }
    w.pointCount = count;
    w.firstIndex = 1;
    w.lastIndex = count + 1;
    return w;
}

// A triangular peak of `height` between feet a and b, on the line base(i).
std::function<double(int)> triangleOn(std::function<double(int)> base, int a, int top, int b, double height) {
    return [=](int i) {
        double y = base(i);
        if (i > a && i <= top) y += height * (i - a) / double(top - a);
        if (i > top && i < b) y += height * (b - i) / double(b - top);
        return y;
    };
}

ProtocolRecord rampRecord(int direction) {
    ProtocolRecord r;
    r.accumulationPotential = direction == 1 ? -1.0 : 0.0;
    for (int i = 1; i <= 501; ++i) {
        const double x = direction == 1 ? -1.0 + 0.002 * (i - 1) : 0.0 - 0.002 * (i - 1);
        r.potential(1, i) = x;
        r.current(1, i) = 100 + i;
    }
    return r;
}

} // namespace

TEST(BuildPeakWindow, BoundsAndCountsForBothDirections) {
    struct Case {
        int direction;
        double dmin, dmax;
        int first, last, count, lastAppendedPoint;
    };
    // Rising: -1.0 + 0.002 (i - 1); falling: -0.002 (i - 1). Bounds lie between grid points.
    const Case cases[] = {
        {1, -0.8001, -0.6001, 101, 201, 100, 201},  // the point at Dmax is held beyond the count
        {1, -0.1001, 0.5, 451, 500, 50, 501},       // never reaches Dmax: runs to the end of the curve
        {1, 0.3, 0.5, 0, 0, 0, 0},                  // never starts
        {-1, -0.6001, -0.4001, 302, 202, 100, 301}, // starts at the Dmax side; the Dmin point is not held
        {-1, -1.5, -0.9001, 500, 452, 49, 501},     // never reaches Dmin
        {-1, -2.0, -1.5, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "direction " << c.direction << " range " << c.dmin << ".." << c.dmax);
        const ProtocolRecord r = rampRecord(c.direction);
        PeakWindow w;
        BuildPeakWindow(w, r, 1, c.dmin, c.dmax, c.direction);
        EXPECT_EQ(w.firstIndex, c.first);
        EXPECT_EQ(w.lastIndex, c.last);
        EXPECT_EQ(w.pointCount, c.count);
        if (c.count == 0) continue;
        const int startPoint = c.direction == 1 ? c.first : c.last;
        EXPECT_EQ(w.potentials[1], static_cast<float>(r.potential(1, startPoint)));
        const int held = c.lastAppendedPoint - startPoint + 1;
        EXPECT_EQ(w.currents[held], static_cast<float>(r.current(1, c.lastAppendedPoint)));
        EXPECT_DOUBLE_EQ(w.maxCurrent, static_cast<float>(r.current(1, c.lastAppendedPoint)));
    }
}

TEST(BuildPeakWindow, UnrecordedStartPointsTakeTheAccumulationPotential) {
    ProtocolRecord r = rampRecord(1);
    r.accumulationPotential = -0.9;
    r.potential(1, 3) = 0; // not yet recorded at the start of the sweep
    r.potential(1, 12) = 0;
    PeakWindow w;
    BuildPeakWindow(w, r, 1, -0.95, -0.85, 1); // Pн = -0.9 lies inside the range
    EXPECT_EQ(w.firstIndex, 3);
    EXPECT_EQ(w.potentials[1], -0.9f);
    // Point 12 is past the first ten: its 0 stays and reaches Dmax.
    EXPECT_EQ(w.lastIndex, 12);
    EXPECT_EQ(w.pointCount, 9);
}

TEST(GuardedSlopeAndChord, DegenerateStepsAreGuarded) {
    EXPECT_EQ(GuardedSlope(0.0f, 5.0f), 0.0f);
    EXPECT_EQ(GuardedSlope(1e-31f, -2.0f), -1e30f);
    EXPECT_EQ(GuardedSlope(0.5f, 2.0f), 4.0f);
    EXPECT_EQ(ChordValue(1.0f, 1.0f, 7.0f, 1.0f, 9.0f), 7.0f); // x2 = x1
    EXPECT_EQ(ChordValue(0.0f, 0.0f, 7.0f, 2.0f, 9.0f), 7.0f); // x = x1
    EXPECT_EQ(ChordValue(1.0f, 0.0f, 7.0f, 2.0f, 9.0f), 8.0f);
}

TEST(BaseCost, ChordThatIsNotANumberDoesNotCountAsUnderTheCurve) {
    // A current beyond the 32-bit range becomes -inf in the window; the chord from it is not a
    // number, so the points between are not shown to lie above it and the pair takes the penalty.
    auto hump = [](int i) { return 10.0 - std::abs(i - 10); };
    PeakWindow finite = makeWindow(20, hump);
    const BaseCostValue plain = BaseCost(finite, 20, 10, 5, 15);
    ASSERT_TRUE(plain.valid && plain.hasCost);
    EXPECT_LT(plain.cost, 1e20f);

    PeakWindow broken = finite;
    broken.currents[5] = -std::numeric_limits<float>::infinity();
    const BaseCostValue cut = BaseCost(broken, 20, 10, 5, 15);
    ASSERT_TRUE(cut.valid && cut.hasCost);
    EXPECT_GE(cut.cost, 1e20f);
}

TEST(AutoMarkPeak, AllEqualWindowFindsNothingInAnyStage) {
    PeakWindow w = makeWindow(80, [](int) { return 3.0; });
    PeakMarks m;
    m.markCount = 0;
    EXPECT_EQ(AutoMarkPeak(w, m, 2, 1), PeakStage::None);
    EXPECT_EQ(m.markCount, 0);
    EXPECT_EQ(m.markMode, kMarkAutoFailed);
    EXPECT_EQ(w.pointCount, 78); // stages 2 and 3 each took one point off
}

TEST(AutoMarkPeak, SymmetricPeakWithFlatMinimaIsMarkedByGlobalExtrema) {
    // Flat minima at 0 on 1..20 and 60..81, a plateau top at 40..41.
    PeakWindow w = makeWindow(80, [](int i) {
        if (i <= 20 || i >= 60) return 0.0;
        if (i <= 40) return (i - 20) * 1.0;
        if (i == 41) return 20.0;
        return 20.0 - (i - 41);
    });
    PeakMarks m;
    ketra::common::RecordingDialogs dialogs;
    m.markCount = 2; // marks were placed before: message 15
    EXPECT_EQ(AutoMarkPeak(w, m, 3, 1, &dialogs), PeakStage::GlobalExtrema);
    EXPECT_EQ(dialogs.numbered, std::vector<int>{15});
    EXPECT_EQ(m.markCount, 3);
    EXPECT_EQ(w.pointCount, 80);
    // The last minimum on each side, the last occurrence of the maximum.
    EXPECT_EQ(m.mark(3, 1).potential, double(w.potentials[20]));
    EXPECT_EQ(m.mark(3, 2).potential, double(w.potentials[80]));
    EXPECT_EQ(m.mark(3, 3).potential, double(w.potentials[41]));
    EXPECT_EQ(m.mark(3, 3).current, 20.0);
}

TEST(AutoMarkPeak, PeakOnASlopeGoesToStageTwoWithTheWidestBaseAboveTheChord) {
    // Ramp of 1 per point, triangle of 20 on 20..40: the minima differ by far more than 0.3 of the
    // height, so stage 1 fails; the widest base with every point strictly above the chord is the
    // triangle's feet (a wider chord would run along the ramp and touch it).
    PeakWindow w = makeWindow(99, triangleOn([](int i) { return double(i); }, 20, 30, 40, 20));
    PeakMarks m;
    EXPECT_EQ(AutoMarkPeak(w, m, 2, 1), PeakStage::LocalMaxima);
    EXPECT_EQ(w.pointCount, 98);
    EXPECT_EQ(m.mark(2, 1).potential, double(w.potentials[20]));
    EXPECT_EQ(m.mark(2, 2).potential, double(w.potentials[40]));
    EXPECT_EQ(m.mark(2, 3).potential, double(w.potentials[30]));
}

TEST(FindPeakByExtrema, WiderBaseWinsOverHigherPeakAndPlateauReportsItsFirstPosition) {
    // Falling ramp; peak A (height 40, base 10..20, plateau top 14..16) then peak B (height 20,
    // base 40..70).
    auto base = [](int i) { return 100.0 - i; };
    auto withA = [&](int i) {
        double y = base(i);
        if (i > 10 && i < 14) y += 40.0 * (i - 10) / 4;
        if (i >= 14 && i <= 16) y += 40;
        if (i > 16 && i < 20) y += 40.0 * (20 - i) / 4;
        return y;
    };
    PeakWindow w = makeWindow(100, triangleOn(withA, 40, 55, 70, 20));
    EXPECT_EQ(FindPeakByExtrema(w), (WindowTriple{40, 70, 55}));
    EXPECT_EQ(w.pointCount, 99);

    // Only peak A: its plateau top is reported at its first position.
    PeakWindow a = makeWindow(100, withA);
    EXPECT_EQ(FindPeakByExtrema(a), (WindowTriple{10, 20, 14}));
}

TEST(FindPeakByExtrema, FastBaseSearchGivesTheSameResultAsDirectEvaluation) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(0, 1);
    for (int trial = 0; trial < 60; ++trial) {
        const int count = 40 + int(u(rng) * 120);
        const double slope = (u(rng) - 0.5) * 0.4;
        const double noise = trial % 3 == 0 ? 0 : u(rng) * 0.5;
        const double p1 = count * (0.2 + 0.5 * u(rng)), p2 = count * (0.5 + 0.4 * u(rng));
        std::normal_distribution<double> n(0, noise > 0 ? noise : 1);
        std::vector<double> ys(count + 2);
        for (int i = 1; i <= count + 1; ++i) {
            const double a = (i - p1) / 6, b = (i - p2) / 9;
            ys[i] = 10 + slope * i + 8 / (std::cosh(a) * std::cosh(a)) + 5 * std::exp(-b * b) +
                    (noise > 0 ? n(rng) : 0) + (trial % 5 == 0 ? std::round(u(rng)) : 0);
        }
        PeakWindow fast = makeWindow(count, [&](int i) { return ys[i]; });
        if (trial % 2 == 1) {
            // Potentials as a measured sweep gives them (not exact in 32 bits), and a domed baseline
            // under which many chords stay below the curve, so float costs of different pairs can tie.
            for (int i = 1; i <= count + 1; ++i) {
                fast.potentials[i] = static_cast<float>(-1.2 + 1.4 * (i - 1) / 500.0);
                fast.currents[i] += static_cast<float>(-0.002 * (i - count / 2.0) * (i - count / 2.0));
            }
        }
        PeakWindow direct = fast;
        SCOPED_TRACE(trial);
        EXPECT_EQ(FindPeakByExtrema(fast, false), FindPeakByExtrema(direct, true));
        for (int p = 2; p < count - 2; p += 7)
            EXPECT_EQ(WidestBase(fast, count - 1, p), WidestBaseDirect(fast, count - 1, p)) << "peak " << p;
    }
}

namespace {

// A rising curve with a shoulder (no local maximum) of `amplitude`; stages 1 and 2 cannot mark it.
std::function<double(int)> shoulder(double amplitude) {
    return [=](int i) {
        const double u = (i - 50) / 10.0;
        return 0.4 * i + amplitude / (std::cosh(u) * std::cosh(u));
    };
}

} // namespace

TEST(FindPeakByTangents, ScoreThresholdAppliesToEveryKindButTheBackground) {
    struct Case {
        double amplitude;
        bool onBackground, onSample;
    };
    // A shoulder of 0.5 stays under 0.9 above its tangent chord; one of 3 clears it.
    const Case cases[] = {{0.5, true, false}, {3.0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        for (int kind : {1, 2}) {
            PeakWindow w = makeWindow(100, shoulder(c.amplitude));
            PeakMarks m;
            const PeakStage stage = AutoMarkPeak(w, m, kind, 1);
            const bool expected = kind == 1 ? c.onBackground : c.onSample;
            EXPECT_EQ(stage, expected ? PeakStage::Tangents : PeakStage::None) << "kind " << kind;
            EXPECT_EQ(w.pointCount, 98);
            if (expected) {
                // The top lies on the shoulder, between the two tangent ends.
                const double lo = std::min(m.mark(kind, 1).potential, m.mark(kind, 2).potential);
                const double hi = std::max(m.mark(kind, 1).potential, m.mark(kind, 2).potential);
                EXPECT_GT(m.mark(kind, 3).potential, lo);
                EXPECT_LT(m.mark(kind, 3).potential, hi);
                EXPECT_NEAR(m.mark(kind, 3).potential, w.potentials[50], 0.012);
            }
        }
    }
}

TEST(FindPeakByTangents, FallingSweepMarksTheSamePhysicalPoints) {
    const int count = 100;
    auto y = shoulder(3.0);
    PeakWindow rising = makeWindow(count, y);
    // The same points recorded with falling potential: window position i holds rising point C - i + 1
    // over the C = count - 1 points stage 3 works on when called on its own.
    const int c = count - 1;
    PeakWindow falling = rising;
    for (int i = 1; i <= c; ++i) {
        falling.potentials[i] = rising.potentials[c - i + 1];
        falling.currents[i] = rising.currents[c - i + 1];
    }
    const PeakWindow fallingBefore = falling;
    const WindowTriple up = FindPeakByTangents(rising, 2, 1);
    const WindowTriple down = FindPeakByTangents(falling, 2, -1);
    ASSERT_TRUE(up.found());
    ASSERT_TRUE(down.found());
    EXPECT_EQ(falling.potentials[down.left], rising.potentials[up.left]);
    EXPECT_EQ(falling.potentials[down.right], rising.potentials[up.right]);
    EXPECT_EQ(falling.potentials[down.peak], rising.potentials[up.peak]);
    EXPECT_EQ(falling.currents[down.peak], rising.currents[up.peak]);
    // The window is back in its own order (currents smoothed in place).
    for (int i = 1; i <= c; ++i)
        ASSERT_EQ(falling.potentials[i], fallingBefore.potentials[i]);
    EXPECT_NE(falling.currents[10], fallingBefore.currents[10]);
}

TEST(SnapToCurve, TakesTheFirstPointPastThePotentialInSweepDirection) {
    PeakWindow w = makeWindow(10, [](int i) { return 100.0 + i; }); // potentials -0.499 .. -0.490
    EXPECT_EQ(SnapToCurve(w, -0.4945, 1), float(106));
    EXPECT_EQ(SnapToCurve(w, -0.2, 1), 0.0);
    PeakWindow f = w;
    for (int i = 1; i <= 10; ++i)
        f.potentials[i] = w.potentials[11 - i];
    EXPECT_EQ(SnapToCurve(f, -0.4945, -1), float(106)); // position 6 holds -0.495
}
