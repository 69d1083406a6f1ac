/*
 * Tests three groups of processing helpers, all on one synthetic two-element sweep record: series
 * smoothing, checks on element potential ranges, and the choice of which elements to process.
 * sweepRecord is copied at the start of each test, and the untouched copy is used to show which
 * fields a call changed. Options that are rejected must return zero and leave the curves as they
 * were. The range test also expects that a bad range for one element stops every element from
 * being stored.
 */
#include "processing/ElementRanges.h"
#include "processing/ProcessingChoice.h"
#include "processing/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ketra::processing;
using ketra::protocol::ProtocolRecord;

namespace {

// Two recorded curves (kinds 1 and 2), elements in slots 1 and 2, and an upward sweep. The
// accumulation potential of -1.4 plus the amplitude of 1.5 gives the 0.1 V end that the range
// cases test against.
ProtocolRecord sweepRecord() {
    ProtocolRecord r;
    r.sweepDirection = "[+]";
    r.accumulationPotential = -1.4;
    r.sweepAmplitude = 1.5;
    r.elementSymbol(1) = "Zn";
    r.elementSymbol(2) = "Cd";
    r.curveCount = 2;
    for (int k = 1; k <= 2; ++k)
        for (int i = 1; i <= ketra::protocol::kPoints; ++i) {
            r.potential(k, i) = -1.4 + 0.003 * (i - 1);
            r.current(k, i) = 50 + 0.01 * i * i + ((i % 2) ? 3 : -3); // a parabola with alternating noise
        }
    return r;
}

} // namespace

// Exactness checks: a moving average over 7 points must keep a line, and Savitzky-Golay of order 3
// over 9 points must keep a cubic, both to rounding error.
TEST(Smoothing, FiltersKeepWhatTheyShouldAndLeaveEndsInside) {
    std::vector<double> line, cubic;
    for (int i = 0; i < 40; ++i) {
        line.push_back(2.0 + 0.5 * i);
        cubic.push_back(1.0 - 0.3 * i + 0.02 * i * i - 0.001 * i * i * i);
    }
    // A moving average keeps a straight line, also where the window narrows at the ends.
    const auto avg = smoothSeries(line, SmoothingMethod::MovingAverage, 7, 0);
    // Every index is checked, including the first and last three, where the 7-point window can't
    // be centred.
    for (std::size_t i = 0; i < line.size(); ++i)
        EXPECT_NEAR(avg[i], line[i], 1e-12) << i;
    // Savitzky-Golay of order 3 keeps a cubic everywhere, the ends included.
    const auto sg = smoothSeries(cubic, SmoothingMethod::SavitzkyGolay, 9, 3);
    for (std::size_t i = 0; i < cubic.size(); ++i)
        EXPECT_NEAR(sg[i], cubic[i], 1e-9) << i;
    // Alternating noise is removed by a three-point average in the interior.
    const std::vector<double> noisy = {1, -1, 1, -1, 1, -1};
    // At index 2 the window covers -1, 1, -1, so the mean is -1/3.
    const auto flat = smoothSeries(noisy, SmoothingMethod::MovingAverage, 3, 0);
    EXPECT_NEAR(flat[2], -1.0 / 3, 1e-12);
    // An exact 1.0, rather than the 0 that the one-sided pair {1, -1} would average to, means the
    // end point keeps its own value.
    EXPECT_EQ(flat[0], 1.0); // an end point has no neighbours on one side
    // A series shorter than the window comes back unchanged.
    EXPECT_EQ(smoothSeries(std::vector<double>{1, 5, 2}, SmoothingMethod::SavitzkyGolay, 5, 2),
              (std::vector<double>{1, 5, 2}));
}

TEST(Smoothing, ChangesOnlyTheCurrentsOfChosenRecordedCurves) {
    ProtocolRecord r = sweepRecord();
    // The first three points of kind 2 were never recorded.
    for (int i = 1; i <= 3; ++i)
        r.potential(2, i) = r.current(2, i) = 0;
    // A full copy, so that unchosen curves, potentials and curveCount can be compared after
    // smoothing.
    const ProtocolRecord before = r;
    SmoothingOptions o;
    o.method = SmoothingMethod::SavitzkyGolay;
    o.window = 11;
    o.order = 2;
    // Index 0 is kind 1, so kinds 2 and 3 are chosen. With curveCount 2, only kind 2 can be
    // smoothed.
    o.kinds = {false, true, true, false, false, false}; // kind 3 is not in the protocol
    // The recorded run of kind 2 must start after the three zeroed points, and kind 3 must have no
    // recorded points.
    EXPECT_EQ(recordedPoints(r, 2).first, 4);
    EXPECT_EQ(recordedPoints(r, 3).size(), 0);
    // The return value counts the curves that were actually smoothed: only kind 2 is both chosen
    // and recorded.
    EXPECT_EQ(applySmoothing(r, o), 1);
    EXPECT_EQ(r.curves[0], before.curves[0]);
    EXPECT_EQ(r.curves[1].potential, before.curves[1].potential);
    EXPECT_EQ(r.curveCount, before.curveCount);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(r.current(2, i), 0.0);
    // The noise goes, the parabola stays.
    for (int i = 10; i <= 490; i += 40)
        EXPECT_NEAR(r.current(2, i), 50 + 0.01 * i * i, 0.5) << i;

    struct Bad {
        SmoothingOptions o;
        const char* why;
    };
    // Each rejected option set is paired with a fragment of its expected message. The cases are
    // windows 4 and 53, order 5 in a window of 5, order 7 in a window of 9, and an empty kinds
    // list.
    const Bad bad[] = {{{SmoothingMethod::MovingAverage, 4, 0, {true}}, "нечётным"},
                       {{SmoothingMethod::MovingAverage, 53, 0, {true}}, "нечётным"},
                       {{SmoothingMethod::SavitzkyGolay, 5, 5, {true}}, "меньше"},
                       {{SmoothingMethod::SavitzkyGolay, 9, 7, {true}}, "от 0 до"},
                       {{SmoothingMethod::MovingAverage, 5, 0, {}}, "ни одной"}};
    for (const Bad& b : bad) {
        EXPECT_NE(smoothingProblem(b.o).find(b.why), std::string::npos) << b.why;
        ProtocolRecord copy = before;
        // Rejected options smooth nothing: the count is 0 and the curves equal the saved ones.
        EXPECT_EQ(applySmoothing(copy, b.o), 0);
        EXPECT_EQ(copy.curves, before.curves);
    }
}

TEST(ElementRanges, CheckedAgainstEachOtherAndTheSweep) {
    const ProtocolRecord r = sweepRecord(); // sweep -1.4 .. 0.1 V
    struct Case {
        ElementRange range;
        bool ok;
    };
    // The valid cases are an inner range and the exact sweep ends. The invalid cases are min above
    // max, min equal to max, min below -1.4, max above 0.1, a third value outside min..max, and a
    // NaN min.
    const Case cases[] = {{{-1.15, -0.82, -0.96}, true},  {{-1.4, 0.1, 0}, true},
                          {{-0.82, -1.15, -0.96}, false}, {{-0.9, -0.9, -0.9}, false},
                          {{-1.5, -0.8, -0.9}, false},    {{-0.5, 0.2, 0}, false},
                          {{-0.5, -0.2, 0.3}, false},     {{NAN, -0.2, -0.3}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(rangeProblem(r, 1, c.range).empty(), c.ok) << c.range.dmin << " " << c.range.dmax;
    ProtocolRecord down = r;
    down.sweepDirection = "[-]";
    // A falling sweep from 0.1 to -1.4 covers the same interval, so the same range is accepted
    // whatever the direction.
    down.accumulationPotential = 0.1; // falls to -1.4
    EXPECT_TRUE(rangeProblem(down, 1, {-1.15, -0.82, -0.96}).empty());

    // One bad element stores nothing; element slots without a symbol are left alone.
    ProtocolRecord edit = r;
    // Slots are indexed from 0 for element 1. The record has symbols only in slots 1 and 2.
    std::array<ElementRange, 5> ranges{};
    ranges[0] = {-1.1, -0.8, -0.95};
    ranges[1] = {-0.6, -0.7, -0.65};
    // Clearly invalid, but slot 3 has no symbol, so it is not checked: the second applyRanges call
    // still succeeds with it.
    ranges[2] = {5, -5, 9};
    EXPECT_NE(applyRanges(edit, ranges).find("Cd: "), std::string::npos);
    // The Cd range has min above max, so nothing is stored, not even the valid Zn range.
    EXPECT_EQ(edit.elementRanges, r.elementRanges);
    ranges[1] = {-0.7, -0.6, -0.65};
    EXPECT_EQ(applyRanges(edit, ranges), "");
    EXPECT_EQ(edit.rangeMin(1), -1.1);
    EXPECT_EQ(edit.rangeMax(2), -0.6);
    // The unnamed slot keeps its zero.
    EXPECT_EQ(edit.rangeMin(3), 0.0);
}

// Kind 3 selects every element that has a symbol. Kind 1 allows one element only, and
// normalizedChoice reduces it to the first selected. Kind 2 needs at least one selected element
// that has a symbol.
TEST(ProcessingChoice, KindDecidesTheSelection) {
    const ProtocolRecord r = sweepRecord(); // Zn and Cd
    const ProcessingChoice all = defaultChoice(r);
    EXPECT_EQ(all.kind, 3);
    EXPECT_EQ(all.selected, (std::array<bool, 5>{true, true, false, false, false}));
    EXPECT_EQ(choiceProblem(r, all), "");
    ProcessingChoice one{1, {true, true, true, false, false}};
    one = normalizedChoice(r, one);
    EXPECT_EQ(one.selected, (std::array<bool, 5>{true, false, false, false, false}));
    EXPECT_EQ(choiceProblem(r, one), "");
    EXPECT_NE(choiceProblem(r, {1, {true, true, false, false, false}}), "");
    EXPECT_NE(choiceProblem(r, {2, {false, false, false, false, false}}), "");
    EXPECT_NE(choiceProblem(r, {2, {false, false, true, false, false}}), ""); // no element in slot 3
    // Kind 3 with an empty selection is normalized to every named element.
    EXPECT_EQ(normalizedChoice(r, {3, {}}).selected, all.selected);
}
