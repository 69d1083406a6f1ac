/*
 * Tests the simulator's model directly, without the serial line: option parsing, a cell whose
 * concentrations follow the volumes put in, and sweeps whose peaks stand at each element's
 * potential. Peak heights are checked to scale with concentration, accumulation time, gain and the
 * inverse of the range, and extreme inputs are checked for clipping and the overload mark. Two
 * local helpers read a sweep: peakPosition takes the highest point near a potential, and
 * peakHeight measures that point above a straight chord.
 */
#include "simulator/AnalyserSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ketra::simulator;

TEST(SimOptions, ParsesAndRejects)
{
    SimOptions o;
    ASSERT_TRUE(parseSimOptions("speed=50,seed=7,pacing=off,present=no,noise=0,ctsdelay=3", o));
    EXPECT_EQ(o.speed, 50);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_FALSE(o.pacing);
    EXPECT_FALSE(o.present);
    EXPECT_EQ(o.noise, 0);
    EXPECT_EQ(o.ctsDelayMs, 3);
    // Each of these is refused with a non-empty reason: a zero or negative speed, a non-numeric
    // seed, an unknown pacing word, an unknown key, and a key without a value.
    for (const char* bad : {"speed=0", "speed=-2", "seed=x", "pacing=maybe", "colour=red", "speed"}) {
        std::string error;
        SimOptions x;
        EXPECT_FALSE(parseSimOptions(bad, x, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(SimCell, DilutionFollowsTheVolumes)
{
    SimCell cell;
    cell.setElectrolyte(10);
    EXPECT_EQ(cell.concentration("Pb"), 0);
    cell.addSample({{"Pb", 0.01}, {"Cd", 0.002}}, 0);
    // The lookup by "pb" finds the lead added as "Pb", so concentration() ignores the case of
    // element names.
    EXPECT_DOUBLE_EQ(cell.concentration("pb"), 0.01);
    // 0.1 cm3 of a 1 mg/dm3 lead standard into 10 cm3.
    cell.addStandard("Pb", 1.0, 0.1);
    // 0.01 × 10 gives 0.1 of lead already in the cell, and the standard adds 0.1, all in 10.1 cm3,
    // which is about 0.0198.
    EXPECT_NEAR(cell.concentration("Pb"), (0.01 * 10 + 0.1) / 10.1, 1e-12);
    // Cadmium gains nothing and is only diluted: 0.02 / 10.1 is about 0.00198.
    EXPECT_NEAR(cell.concentration("Cd"), 0.002 * 10 / 10.1, 1e-12);
    EXPECT_DOUBLE_EQ(cell.volume(), 10.1);
    // A mixed standard dilutes once for all the elements it holds.
    cell.addStandard({{"Pb", 1.0}, {"Cd", 0.5}}, 0.1);
    EXPECT_DOUBLE_EQ(cell.volume(), 10.2);
    // The mixed standard counts its 0.1 cm3 once, giving 10.2 and not 10.3. Cadmium gains 0.5 ×
    // 0.1 = 0.05, and lead now holds two standard additions of 0.1.
    EXPECT_NEAR(cell.concentration("Cd"), (0.002 * 10 + 0.05) / 10.2, 1e-12);
    EXPECT_NEAR(cell.concentration("Pb"), (0.01 * 10 + 0.2) / 10.2, 1e-12);
    cell.setElectrolyte(20);
    // Setting the electrolyte again empties the cell of every element.
    EXPECT_TRUE(cell.concentrations().empty());
}

namespace {

// A 1500 mV anodic sweep at 100 mV/s after 60 s of accumulation, on range 1000 and gain 1. It is
// the reference setting that each SimModel test varies.
SimMeasurement anodic()
{
    SimMeasurement m;
    m.startMv = -1300;
    m.endMv = 200;
    m.rateMvS = 100;
    m.accumulationS = 60;
    m.range = 1000;
    m.gain = 1;
    return m;
}

// Height of the peak near `mv` above the chord between points 150 mV either side.
double peakHeight(const std::vector<std::array<double, 2>>& c, double mv)
{
    // Returns the point whose potential lies nearest to x; min_element keeps the first of any
    // ties.
    auto at = [&](double x) {
        return std::min_element(c.begin(), c.end(), [&](auto& a, auto& b) {
            return std::fabs(a[0] - x) < std::fabs(b[0] - x);
        });
    };
    auto lo = at(mv - 150), hi = at(mv + 150);
    auto top = std::max_element(lo, hi, [](auto& a, auto& b) { return a[1] < b[1]; });
    // Interpolates the chord at the top's potential. For example, lo (-650, 100), hi (-350, 160)
    // and a top at -500 give a base of 130.
    const double base = (*lo)[1] + ((*top)[0] - (*lo)[0]) * ((*hi)[1] - (*lo)[1]) / ((*hi)[0] - (*lo)[0]);
    return (*top)[1] - base;
}

// Returns the potential of the highest point strictly within 150 mV of mv, or 0 when no point lies
// that close.
double peakPosition(const std::vector<std::array<double, 2>>& c, double mv)
{
    double best = -1e9, pos = 0;
    for (auto& p : c)
        if (std::fabs(p[0] - mv) < 150 && p[1] > best) {
            best = p[1];
            pos = p[0];
        }
    return pos;
}

} // namespace

TEST(SimModel, PeaksStandAtTheElementsPotentials)
{
    const std::map<std::string, double> cell{{"Zn", 0.05}, {"Cd", 0.01}, {"Pb", 0.01}, {"Cu", 0.02}};
    const auto c = simulateSweep(anodic(), cell, 1, 0.0);
    ASSERT_GT(c.size(), 500u);
    EXPECT_EQ(c.front()[0], -1300);
    EXPECT_EQ(c.back()[0], 200);
    for (const char* el : {"Zn", "Cd", "Pb", "Cu"}) {
        const ElementLine* line = findElementLine(el);
        ASSERT_NE(line, nullptr);
        // Each peak must lie within 6 mV of its line's potential and stand more than 50 above the
        // chord.
        EXPECT_NEAR(peakPosition(c, line->potentialV * 1000), line->potentialV * 1000, 6) << el;
        EXPECT_GT(peakHeight(c, line->potentialV * 1000), 50) << el;
    }
    for (const ElementLine& line : elementLines()) {
        EXPECT_GE(line.halfWidthMv, 45) << line.symbol;
        EXPECT_LE(line.halfWidthMv, 100) << line.symbol;
    }
    // Half-width of the lead peak as drawn.
    const auto pb = simulateSweep(anodic(), {{"Pb", 0.02}}, 1, 0.0);
    // Subtracting a sweep with the same settings and seed, point by point, leaves only the lead
    // peak. This relies on both sweeps having equal length.
    const auto bare = simulateSweep(anodic(), {}, 1, 0.0);
    double top = 0;
    for (std::size_t i = 0; i < pb.size(); ++i)
        top = std::max(top, pb[i][1] - bare[i][1]);
    int wide = 0;
    for (std::size_t i = 0; i < pb.size(); ++i)
        wide += pb[i][1] - bare[i][1] >= top / 2;
    // The step is the span divided by the number of intervals; for example, 751 points give a step
    // of 2 mV.
    const double stepMv = 1500.0 / (pb.size() - 1);
    // The tolerance allows a miscount of up to two points at the edges, plus 2 mV.
    EXPECT_NEAR(wide * stepMv, findElementLine("Pb")->halfWidthMv, 2 * stepMv + 2);
}

TEST(SimModel, HeightFollowsConcentrationTimeRangeAndGain)
{
    struct Case {
        double conc, seconds;
        int range, gain;
        double factor; // expected height relative to the reference
    };
    const double ref = peakHeight(simulateSweep(anodic(), {{"Pb", 0.01}}, 1, 0.0), -500);
    ASSERT_GT(ref, 100);
    // The factors follow conc × time × gain / range against the reference. For example, 0.03 × 30
    // against 0.01 × 60 gives 1.5, and 0.002 on range 100 at gain 2 gives 0.2 × 10 × 2 = 4.0.
    const Case cases[] = {{0.02, 60, 1000, 1, 2.0}, {0.01, 120, 1000, 1, 2.0}, {0.03, 30, 1000, 1, 1.5},
                          {0.01, 60, 5000, 1, 0.2}, {0.01, 60, 1000, 4, 4.0}, {0.002, 60, 100, 2, 4.0}};
    for (const Case& c : cases) {
        SimMeasurement m = anodic();
        m.accumulationS = c.seconds;
        m.range = c.range;
        m.gain = c.gain;
        const double h = peakHeight(simulateSweep(m, {{"Pb", c.conc}}, 1, 0.0), -500);
        // The tolerance is 3 % of the expected factor.
        EXPECT_NEAR(h / ref, c.factor, 0.03 * c.factor) << c.conc << " " << c.seconds << " " << c.range;
    }
}

TEST(SimModel, SaturationOverloadAndDeposition)
{
    SimMeasurement m = anodic();
    m.range = 10;
    m.gain = 4;
    const auto over = simulateSweep(m, {{"Pb", 1.0}}, 1, 0.0);
    const double top = std::max_element(over.begin(), over.end(), [](auto& a, auto& b) { return a[1] < b[1]; })->at(1);
    // 9999 is the overload mark. Every other point stays on the 0 to 4095 scale.
    EXPECT_EQ(top, 9999); // far beyond the range: overload
    for (auto& p : over)
        EXPECT_TRUE(p[1] <= 4095 || p[1] == 9999);

    m.range = 1000;
    m.gain = 1;
    const auto sat = simulateSweep(m, {{"Pb", 0.15}}, 1, 0.0);
    const double satTop = std::max_element(sat.begin(), sat.end(), [](auto& a, auto& b) { return a[1] < b[1]; })->at(1);
    // A strong peak on a normal range is clipped at 4095 rather than marked as an overload.
    EXPECT_GT(satTop, 2048);
    EXPECT_LE(satTop, 4095);

    // Accumulating above the lead potential deposits no lead.
    m = anodic();
    m.startMv = -300;
    // Equality compares every point exactly, which holds because both calls use seed 1 and the
    // same last argument.
    EXPECT_EQ(simulateSweep(m, {{"Pb", 0.05}}, 1, 0.0), simulateSweep(m, {}, 1, 0.0));
    m.startMv = -800;
    EXPECT_NE(simulateSweep(m, {{"Pb", 0.05}}, 1, 0.0), simulateSweep(m, {}, 1, 0.0));

    // The noise is reproducible from the seed.
    EXPECT_EQ(simulateSweep(anodic(), {{"Pb", 0.01}}, 9), simulateSweep(anodic(), {{"Pb", 0.01}}, 9));
    // Only the seed differs here, and the sweeps come out different.
    EXPECT_NE(simulateSweep(anodic(), {{"Pb", 0.01}}, 9), simulateSweep(anodic(), {{"Pb", 0.01}}, 10));
}
