// The dilution-corrected concentration, its interval and the checks with their verdict.
#include "processing/ResultQuality.h"

#include "ProtocolGenerator.h"
#include "common/MessageSink.h"
#include "common/Translate.h"
#include "oracle/Oracle.h"
#include "processing/ProcessingSession.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ResultFreshness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>

using namespace ketra::processing;
using ketra::protocol::ProtocolRecord;
namespace kt = ketra::testing;

namespace {

// Standard-addition measurements of a cell holding `c0`, read by a sensor of `sensitivity` per unit
// of concentration: the signals the cell really gives after each addition, diluted by its volume.
struct Experiment {
    double cellVolume = 10;
    double cadd = 1;
    std::vector<double> volumes; // each addition
    double c0 = 0.01;
    double sensitivity = 1000;

    double signal(int additions) const {
        double v = 0;
        for (int j = 0; j < additions; ++j)
            v += volumes[std::size_t(j)];
        return sensitivity * (c0 * cellVolume + cadd * v) / (cellVolume + v);
    }
    QualityInput input(const std::vector<double>& signals) const {
        QualityInput in;
        in.lastKind = 2 + int(volumes.size());
        for (int k = 2; k <= in.lastKind; ++k) {
            in.netSignal[std::size_t(k)] = signals[std::size_t(k - 2)];
            in.processed[std::size_t(k)] = true;
        }
        in.cellVolume = cellVolume;
        in.additionConcentration = cadd;
        for (std::size_t j = 0; j < volumes.size(); ++j)
            in.volumes[j] = volumes[j];
        in.hasSampleFactor = true;
        in.sampleFactor = 2;
        return in;
    }
    std::vector<double> exactSignals() const {
        std::vector<double> s;
        for (int j = 0; j <= int(volumes.size()); ++j)
            s.push_back(signal(j));
        return s;
    }
    // The cell concentration of the classic chain, through its own functions.
    double classicValue(const std::vector<double>& signals) const {
        ProtocolRecord rec;
        rec.cellSampleVolume = cellVolume;
        rec.totalSampleVolume = 2;
        rec.initialAmount = 1;
        ElementContext ctx;
        ctx.additionConcentration = cadd;
        for (std::size_t j = 0; j < volumes.size(); ++j)
            ctx.volumes[j] = volumes[j];
        ProcessingResults r;
        const int last = 2 + int(volumes.size());
        for (int k = 2; k <= last; ++k) {
            r.height[std::size_t(k)] = signals[std::size_t(k - 2)];
            ComputeConcentration({rec, ctx, k, kSignalHeight, false, ""}, r);
        }
        return r.cellByHeight[std::size_t(last)];
    }
};

// Normal deviates from the generator the standard fixes bit for bit, so the trials are the same on
// every library.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_rng(seed) {}
    double gauss() {
        const double u1 = (double(m_rng()) + 0.5) / 4294967296.0;
        const double u2 = (double(m_rng()) + 0.5) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }

private:
    std::mt19937 m_rng;
};

} // namespace

TEST(ResultQuality, WorkedCaseOfOneAddition) {
    Experiment ex;
    ex.volumes = {0.1};
    const auto n = ex.exactSignals();
    EXPECT_DOUBLE_EQ(n[0], 10.0);
    EXPECT_NEAR(n[1], 19.802, 5e-4);
    EXPECT_NEAR(ex.classicValue(n), 0.010101, 5e-7);

    const ResultQuality q = assessResult(ex.input(n));
    ASSERT_TRUE(q.available);
    EXPECT_NEAR(q.cellConcentration, 0.0100000, 1e-12);
    EXPECT_NEAR(q.sampleConcentration, 0.02, 1e-12);
    EXPECT_EQ(q.points, 2);
    // Two points: no interval and no check of the line, and the verdict says so.
    EXPECT_FALSE(q.hasInterval);
    EXPECT_FALSE(q.hasRSquared);
    EXPECT_EQ(q.verdict, Verdict::Check);
    EXPECT_EQ(q.verdictText(), "проверьте: одна добавка: линейность и интервал не оценить");
    EXPECT_EQ(qualitySummaryText(q, " мг/Дм3"),
              "С учётом разбавления: 0.02000 мг/Дм3 (интервал не определён: "
              "меньше трёх точек); проверьте: одна добавка: линейность и "
              "интервал не оценить");
}

TEST(ResultQuality, FourAdditionsOnAnExactLineGiveTheTruth) {
    Experiment ex;
    ex.volumes = {0.2, 0.3, 0.25, 0.5};
    ex.c0 = 0.037;
    const auto n = ex.exactSignals();
    const ResultQuality q = assessResult(ex.input(n));
    ASSERT_TRUE(q.available);
    EXPECT_NEAR(q.cellConcentration, ex.c0, 1e-12);
    EXPECT_GT(std::fabs(ex.classicValue(n) - ex.c0), 1e-3 * ex.c0)
        << "the classic chain ignores the dilution";
    EXPECT_EQ(q.points, 5);
    EXPECT_NEAR(q.rSquared, 1.0, 1e-12);
    EXPECT_TRUE(q.hasInterval);
    EXPECT_NEAR(q.cellHalfWidth, 0.0, 1e-9);
    EXPECT_EQ(q.verdict, Verdict::Reliable);
    EXPECT_EQ(q.verdictText(), "надёжно");
    ASSERT_EQ(q.additions.size(), 4u);
    for (const AdditionCheck& c : q.additions) {
        SCOPED_TRACE(c.kind);
        EXPECT_NEAR(c.singleEstimate, ex.c0, 1e-12);
        EXPECT_NEAR(c.stepRatio, 1.0, 1e-9);
        EXPECT_NEAR(c.residual, 0.0, 1e-9);
    }
}

// 1,000 noisy experiments of a fixed seed: the 95 % interval must cover the truth in about 95 % of
// them. The seed makes the count fixed; the bounds lie three binomial deviations (0.7 % each) from
// 95 %, so no honest seed falls outside them either.
TEST(ResultQuality, IntervalCoversTheTruthInAbout95PercentOfTrials) {
    Experiment ex;
    ex.volumes = {0.1, 0.1, 0.1, 0.1};
    ex.c0 = 0.01;
    Noise noise(20261213);
    const int trials = 1000;
    int covered = 0;
    double width = 0;
    for (int t = 0; t < trials; ++t) {
        auto n = ex.exactSignals();
        for (double& v : n)
            v += 0.4 * noise.gauss();
        const ResultQuality q = assessResult(ex.input(n));
        ASSERT_TRUE(q.available && q.hasInterval) << t;
        width += q.cellHalfWidth / trials;
        if (std::fabs(q.cellConcentration - ex.c0) <= q.cellHalfWidth) ++covered;
    }
    RecordProperty("covered", covered);
    EXPECT_GE(covered, 929);
    EXPECT_LE(covered, 971);
    // The noise is large enough for the interval to matter.
    EXPECT_GT(width, 0.05 * ex.c0);
}

TEST(ResultQuality, OneAdditionOffTheLineTurnsTheVerdict) {
    Experiment ex;
    ex.volumes = {0.1, 0.1, 0.1, 0.1};
    auto n = ex.exactSignals();
    // A little noise keeps the line honest but reliable.
    const double wiggle[] = {0.02, -0.03, 0.01, 0.03, -0.02};
    for (std::size_t i = 0; i < n.size(); ++i)
        n[i] += wiggle[i];
    EXPECT_EQ(assessResult(ex.input(n)).verdict, Verdict::Reliable)
        << assessResult(ex.input(n)).verdictText();
    n[3] *= 1.15; // addition 3 given twice over
    const ResultQuality q = assessResult(ex.input(n));
    EXPECT_EQ(q.verdict, Verdict::Check);
    ASSERT_FALSE(q.reasons.empty());
    EXPECT_NE(q.verdictText().find("добавка 3 вне линии"), std::string::npos) << q.verdictText();
    ASSERT_EQ(q.additions.size(), 4u);
    EXPECT_TRUE(q.additions[2].offLine);
    EXPECT_FALSE(q.additions[0].offLine);
    EXPECT_FALSE(q.additions[1].offLine);
}

TEST(ResultQuality, ClippedPeaksMissingPeaksAndNoLine) {
    Experiment ex;
    ex.volumes = {0.1, 0.1, 0.1};
    QualityInput in = ex.input(ex.exactSignals());
    in.clipped[4] = true;
    ResultQuality q = assessResult(in);
    EXPECT_TRUE(q.clipped);
    // A clipped peak makes the result wrong, not doubtful.
    EXPECT_EQ(q.verdictText(), "результат недействителен: пик обрезан");

    in = ex.input(ex.exactSignals());
    in.processed[4] = false;
    q = assessResult(in);
    EXPECT_EQ(q.points, 3);
    EXPECT_NEAR(q.cellConcentration, ex.c0, 1e-12) << "the other additions still give the line";
    EXPECT_EQ(q.verdictText(), "проверьте: добавка 2 без пика");

    in = ex.input(ex.exactSignals());
    in.processed[2] = false;
    q = assessResult(in);
    EXPECT_FALSE(q.available);
    EXPECT_EQ(q.verdict, Verdict::None);
    EXPECT_EQ(q.verdictText(), "нет результата: нет пика пробы");

    in = ex.input(ex.exactSignals());
    in.additionConcentration = 0;
    EXPECT_FALSE(assessResult(in).available);
}

TEST(ResultQuality, StudentTAndFormatting) {
    EXPECT_DOUBLE_EQ(studentT95(1), 12.7062);
    EXPECT_DOUBLE_EQ(studentT95(3), 3.1824);
    EXPECT_NEAR(studentT95(40), 2.0211, 2e-4);
    EXPECT_NEAR(studentT95(1000), 1.9623, 2e-4);
    EXPECT_EQ(formatWithInterval(0.020034, true, 0.00043), "0.02003 ± 0.00043");
    EXPECT_EQ(formatWithInterval(12.34, true, 1.2), "12.3 ± 1.2");
    EXPECT_EQ(formatWithInterval(0.0020761, false, 0), "0.002076");
}

// Processing reports the same assessment that a reader of the written protocol file computes, and
// the file itself is exactly what the processing without this assessment writes.
TEST(ResultQuality, SessionAndStoredFileAgreeAndTheFileIsUnchanged) {
    std::vector<kt::GeneratedElement> els = {{"Cd", -0.65, 0.02, 600}, {"Pb", -0.45, 0.03, 500}};
    for (auto& e : els)
        e.blank = e.cellConcentration * 0.1;
    kt::GeneratorOptions o;
    o.noise = 0.05;
    const ProtocolRecord input = kt::generateProtocol(els, o);
    for (int mode : {kSignalHeight, kSignalArea}) {
        SCOPED_TRACE(mode);
        ProcessingSession s(input);
        const auto reports = s.runAutomatic({1, 2}, mode, false);
        const auto plain = ketra::oracle::runAutomatic(input, {{1, 2}, mode, false});
        EXPECT_EQ(ketra::protocol::protocolFileText(s.record()),
                  ketra::protocol::protocolFileText(plain.fileRecord));
        for (const auto& r : reports) {
            SCOPED_TRACE(r.element);
            ASSERT_TRUE(r.quality.available);
            EXPECT_NEAR(r.quality.cellConcentration, els[std::size_t(r.element - 1)].cellConcentration,
                        0.05 * els[std::size_t(r.element - 1)].cellConcentration);
            const ResultQuality stored = assessStoredResult(s.record(), r.element);
            EXPECT_EQ(stored.cellConcentration, r.quality.cellConcentration);
            EXPECT_EQ(stored.cellHalfWidth, r.quality.cellHalfWidth);
            EXPECT_EQ(stored.verdictText(), r.quality.verdictText());
        }
        // The window's view of the last element at its last kind is the same assessment.
        EXPECT_EQ(s.quality().cellConcentration, reports.back().quality.cellConcentration);
    }
}

// A curve measured again after processing: the stored results say they are out of date, in the window
// and the reports alike, until the protocol is processed again.
TEST(ResultQuality, StoredResultsOfARemeasuredCurveAreOutOfDateUntilProcessedAgain) {
    std::vector<kt::GeneratedElement> els = {{"Cd", -0.65, 0.02, 600}, {"Pb", -0.45, 0.03, 500}};
    const ProtocolRecord input = kt::generateProtocol(els, {});
    ProcessingSession first(input);
    first.runAutomatic({1, 2}, kSignalHeight, false);
    ketra::testing::TempDir dir;
    const auto file = dir / "water.doc";
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, first.record()));
    ketra::common::RecordingDialogs sink;
    ProtocolRecord stored;
    ketra::protocol::readProtocolFile(file, stored, sink);
    const ResultQuality current = assessStoredResult(stored, 1);
    ASSERT_TRUE(current.available);
    for (const auto& reason : current.reasons)
        EXPECT_NE(reason, ketra::protocol::kResultsOutOfDate);

    // The sample is measured again: new currents, the old results still in the file.
    for (int i = 1; i <= ketra::protocol::kPoints; ++i)
        stored.current(2, i) *= 1.2;
    ASSERT_TRUE(ketra::protocol::markResultsOutOfDate(file, stored));
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, stored));
    ketra::protocol::readProtocolFile(file, stored, sink);
    for (int e : {1, 2}) {
        SCOPED_TRACE(e);
        const ResultQuality old = assessStoredResult(stored, e);
        ASSERT_FALSE(old.reasons.empty());
        EXPECT_EQ(old.reasons.front(), ketra::protocol::kResultsOutOfDate);
        EXPECT_EQ(old.verdict, Verdict::Check);
        EXPECT_NE(qualitySummaryText(old, " мг/Дм3").find("результат устарел"), std::string::npos);
    }

    // Processing the first element again makes its results current; the second's stay out of date.
    ProcessingSession again(stored);
    again.runAutomatic({1}, kSignalHeight, false);
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, again.record()));
    ketra::protocol::readProtocolFile(file, stored, sink);
    EXPECT_NE(assessStoredResult(stored, 1).reasons.empty() ? std::string()
                                                            : assessStoredResult(stored, 1).reasons.front(),
              ketra::protocol::kResultsOutOfDate);
    EXPECT_EQ(assessStoredResult(stored, 2).reasons.front(), ketra::protocol::kResultsOutOfDate);
}

// A reader of the protocol file finds the same clipped kinds the processing marked.
TEST(ResultQuality, StoredResultOfAClippedElementAsksForACheck) {
    ProtocolRecord rec = kt::generateProtocol(kt::elementsWithClippedPb(), {});
    kt::holdAtTopOfScale(rec);
    ProcessingSession s(rec);
    const auto reports = s.runAutomatic({1, 2, 3}, kSignalHeight, false);
    ASSERT_EQ(reports.size(), 3u);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(curveClippedInRange(s.record(), 2, k), k >= 4) << k;
        EXPECT_FALSE(curveClippedInRange(s.record(), 1, k)) << k;
    }
    const ResultQuality pb = assessStoredResult(s.record(), 2);
    EXPECT_TRUE(pb.clipped);
    EXPECT_EQ(pb.verdict, Verdict::Check);
    EXPECT_EQ(pb.reasons.front(), "пик обрезан");
    EXPECT_EQ(pb.verdictText(), reports[1].quality.verdictText());
    EXPECT_FALSE(assessStoredResult(s.record(), 1).clipped);
    EXPECT_FALSE(assessStoredResult(s.record(), 4).available);
}

// The subtracted background: a peak within its noise, a peak at another potential, and what the
// result would be without it. Exact signals of a cell (the sample's is 10), the background taken off
// them. A peak within the noise is named only when taking it off moves the result by more than a
// fifth: a clean background always shows such a bump.
TEST(ResultQuality, TheSubtractedBackgroundIsJudged) {
    Experiment ex;
    ex.volumes = {0.1, 0.1, 0.1, 0.1};
    struct Case {
        double blank, noise;
        bool potentials;
        double blankPotential;
        bool indistinct, shifted, named;
    } cases[] = {
        {0.5, 0.4, false, 0, true, false, false},   // below four standard deviations, 5 % of the result
        {-0.5, 0.4, false, 0, true, false, false},  // a dip of the noise alike
        {3.0, 1.0, false, 0, true, false, true},    // within its noise, yet 30 % of the result
        {-3.0, 1.0, false, 0, true, false, true},
        {1.8, 0.6, false, 0, true, false, false},   // 18 %: still below the share
        {2.3, 0.6, false, 0, true, false, true},    // 23 %
        {5.0, 0.4, false, 0, false, false, false},  // a real background peak
        {5.0, 0.4, true, -0.702, false, false, false}, // at the sample's potential
        {5.0, 0.4, true, -0.600, false, true, false},  // 0.1 V off a peak of half base 0.05 V
        {0.5, 0.4, true, -0.600, true, true, false},  // a bump of the noise lies anywhere
        {3.0, 1.0, true, -0.600, true, true, true},
        {3.0, 0.0, false, 0, false, false, false}, // noise unknown: nothing to judge it by
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blank << " " << c.noise << " " << c.blankPotential);
        auto n = ex.exactSignals();
        for (double& v : n)
            v -= c.blank; // as measured: the true signals carry no background, the blank was taken off
        QualityInput in = ex.input(n);
        in.blankSubtracted = true;
        in.blankSignal = c.blank;
        in.signalNoise = c.noise;
        in.hasPeakPotentials = c.potentials;
        in.blankPotential = c.blankPotential;
        in.samplePotential = -0.700;
        in.sampleHalfBase = 0.05;
        const ResultQuality q = assessResult(in);
        ASSERT_TRUE(q.available);
        EXPECT_TRUE(q.blankSubtracted);
        EXPECT_EQ(q.blankIndistinct, c.indistinct);
        EXPECT_EQ(q.blankShifted, c.shifted);
        // Without the subtraction the exact signals give the truth back.
        ASSERT_TRUE(q.hasWithoutBlank);
        EXPECT_NEAR(q.cellWithoutBlank, ex.c0, 1e-12);
        EXPECT_NEAR(q.sampleWithoutBlank, 2 * ex.c0, 1e-12);
        const bool otherPeak = c.shifted && !c.indistinct;
        EXPECT_EQ(q.verdict, c.named || otherPeak ? Verdict::Check : Verdict::Reliable) << q.verdictText();
        const std::string text = q.verdictText();
        EXPECT_EQ(text.find("фон: пик не отличим от шума (вычтено ") != std::string::npos, c.named) << text;
        EXPECT_EQ(text.find("фон: пик при другом потенциале (-0.600 В, у пробы -0.700 В)") != std::string::npos,
                  otherPeak)
            << text;
    }
    // The reason names the subtracted height and the result without it.
    auto n = ex.exactSignals();
    for (double& v : n)
        v -= 3.0;
    QualityInput in = ex.input(n);
    in.blankSubtracted = true;
    in.blankSignal = 3.0;
    in.signalNoise = 1.0;
    EXPECT_EQ(assessResult(in).verdictText(), "проверьте: фон: пик не отличим от шума (вычтено 3.00, без "
                                              "вычитания 0.02000)");
}

// The interval holds the uncertainty of the subtracted background: its noise, and the spread of
// replicate backgrounds. With neither it is the line's alone.
TEST(ResultQuality, TheIntervalCarriesTheBackgroundsUncertainty) {
    Experiment ex;
    ex.volumes = {0.1, 0.1, 0.1, 0.1};
    Noise noise(7);
    auto n = ex.exactSignals();
    for (double& v : n)
        v += 0.3 * noise.gauss() - 4.0;
    QualityInput bare = ex.input(n);
    const ResultQuality lineOnly = assessResult(bare);
    EXPECT_EQ(lineOnly.offsetStandardError, 0.0);
    EXPECT_DOUBLE_EQ(lineOnly.standardError, lineOnly.lineStandardError);
    EXPECT_DOUBLE_EQ(lineOnly.cellHalfWidth, studentT95(3) * lineOnly.lineStandardError);

    QualityInput withBlank = bare;
    withBlank.blankSubtracted = true;
    withBlank.blankSignal = 4.0;
    withBlank.signalNoise = 0.3;
    const ResultQuality blank = assessResult(withBlank);
    EXPECT_FALSE(blank.blankIndistinct);
    EXPECT_EQ(blank.cellConcentration, lineOnly.cellConcentration); // the value itself stays
    EXPECT_GT(blank.offsetStandardError, 0.0);
    EXPECT_NEAR(blank.standardError,
                std::hypot(blank.lineStandardError, blank.offsetStandardError), 1e-15);
    EXPECT_GT(blank.cellHalfWidth, lineOnly.cellHalfWidth);
    // The effect of the background is that of a shift of every net signal: 1 / slope per unit
    // before the dilution, so about noise / slope here.
    EXPECT_NEAR(blank.offsetStandardError, 0.3 / lineOnly.slope, 0.2 * 0.3 / lineOnly.slope);

    withBlank.blankReplicates = {3.0, 4.0, 5.0};
    const ResultQuality replicates = assessResult(withBlank);
    EXPECT_GT(replicates.offsetStandardError, blank.offsetStandardError);
    EXPECT_NEAR(replicates.blankNoise, std::sqrt(0.09 + 1.0 / 3.0), 1e-12);
}

// Trials of a cell whose background holds 3 units of signal, read each time with noise: the interval
// that carries the background covers the truth about 95 % of the time; the line's alone does not.
TEST(ResultQuality, WithANoisyBackgroundTheIntervalStillCovers) {
    Experiment ex;
    ex.volumes = {0.1, 0.1, 0.1, 0.1};
    Noise noise(20261214);
    const int trials = 1000;
    const double sigma = 0.4;
    int covered = 0, lineCovered = 0;
    for (int t = 0; t < trials; ++t) {
        const double blankRead = 3.0 + sigma * noise.gauss();
        auto n = ex.exactSignals();
        for (double& v : n)
            v += 3.0 + sigma * noise.gauss() - blankRead;
        QualityInput in = ex.input(n);
        in.blankSubtracted = true;
        in.blankSignal = blankRead;
        in.signalNoise = sigma;
        const ResultQuality q = assessResult(in);
        ASSERT_TRUE(q.available && q.hasInterval);
        if (std::fabs(q.cellConcentration - ex.c0) <= q.cellHalfWidth) ++covered;
        const double lineHalf = studentT95(3) * q.lineStandardError;
        if (std::fabs(q.cellConcentration - ex.c0) <= lineHalf) ++lineCovered;
    }
    RecordProperty("covered", covered);
    RecordProperty("lineCovered", lineCovered);
    EXPECT_GE(covered, 929);
    EXPECT_LE(covered, 985);
    // The line's scatter alone misses the shared error of the background far more often.
    EXPECT_GT(1000 - lineCovered, 3 * (1000 - covered) / 2) << covered << " " << lineCovered;
}

// The noise of a window: the scatter about its smooth course, a peak in it hardly counted.
TEST(ResultQuality, WindowNoiseFindsTheScatterAboutTheCurve) {
    for (double sigma : {0.0, 0.3, 1.0, 3.0}) {
        SCOPED_TRACE(sigma);
        // The mean over windows of independent noise (one estimate is good to some 7 %).
        double mean = 0;
        const int windows = 20;
        for (int seed = 1; seed <= windows; ++seed) {
            Noise noise{std::uint32_t(seed)};
            PeakWindow w;
            w.pointCount = 300;
            for (int i = 1; i <= w.pointCount + 1; ++i) {
                const double e = -0.9 + 0.003 * i;
                const double s = 1 / std::cosh((e - (-0.45)) / 0.02);
                w.potentials[std::size_t(i)] = float(e);
                w.currents[std::size_t(i)] = float(20 + 5 * e + 10 * s * s + sigma * noise.gauss());
            }
            mean += WindowNoise(w) / windows;
        }
        if (sigma == 0)
            EXPECT_LT(mean, 0.05);
        else
            EXPECT_NEAR(mean, sigma, 0.12 * sigma); // the peak, 33 times the smallest noise, adds a little
    }
    PeakWindow few;
    few.pointCount = 8;
    EXPECT_EQ(WindowNoise(few), 0.0);
}

// For a page: the value on the first line, the verdict with its first reason on the next, then a
// reason a line; the last allowed line takes the rest. Together they say what the one-line text says.
TEST(ResultQuality, SummaryLinesForAPage) {
    Experiment ex;
    ex.volumes = {0.1, 0.1, 0.1, 0.1};
    auto n = ex.exactSignals();
    for (double& v : n)
        v -= 3.0;
    QualityInput in = ex.input(n);
    in.blankSubtracted = true;
    in.blankSignal = 3.0;
    in.signalNoise = 1.0;
    in.hasPeakPotentials = true;
    in.blankPotential = -0.6;
    in.samplePotential = -0.7;
    in.sampleHalfBase = 0.05;
    in.clipped[4] = true;
    in.processed[5] = false; // addition 3 without its peak
    const ResultQuality q = assessResult(in);
    ASSERT_EQ(q.reasons.size(), 3u) << q.verdictText();
    const std::string whole = qualitySummaryText(q, " мг/Дм3");
    const auto three = qualitySummaryLines(q, " мг/Дм3", 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_TRUE(three[0].starts_with("С учётом разбавления: ")) << three[0];
    EXPECT_TRUE(three[0].ends_with(" (P = 95 %, n = 4)")) << three[0];
    EXPECT_EQ(three[1], "результат недействителен: пик обрезан");
    EXPECT_EQ(three[2], q.reasons[1] + "; " + q.reasons[2]);
    EXPECT_EQ(three[0] + "; " + three[1] + "; " + three[2], whole);
    const auto four = qualitySummaryLines(q, " мг/Дм3", 4);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[3], q.reasons[2]);
    EXPECT_EQ(qualitySummaryLines(q, " мг/Дм3", 1), std::vector<std::string>{whole});
    // A reliable result: the value, then the verdict alone; no result: one line.
    const ResultQuality reliable = assessResult(ex.input(ex.exactSignals()));
    ASSERT_EQ(reliable.verdict, Verdict::Reliable);
    const auto two = qualitySummaryLines(reliable, " мг/Дм3", 3);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0] + "; " + two[1], qualitySummaryText(reliable, " мг/Дм3"));
    EXPECT_EQ(two[1], "надёжно");
    const ResultQuality none = assessResult(QualityInput{});
    EXPECT_EQ(qualitySummaryLines(none, " мг/Дм3", 3), std::vector<std::string>{qualitySummaryText(none, " мг/Дм3")});
}

namespace {

// An interface in another language, as the program installs one: a few of the texts in English.
std::string fakeEnglish(const char* context, const char* source) {
    static const std::map<std::pair<std::string, std::string>, std::string> words = {
        {{"ResultQuality", "проверьте"}, "check"},
        {{"ResultQuality", "добавка %1 вне линии"}, "addition %1 off the line"},
        {{"ResultQuality", "добавка %1: шаг сигнала %2 от ожидаемого"},
         "addition %1: signal step %2 of the expected"},
        {{"ResultQuality", "фон: пик при другом потенциале (%1 В, у пробы %2 В)"},
         "background: sample at %2 V, peak at %1 V"},
        {{"ResultQuality", "С учётом разбавления: %1 (P = 95 %, n = %2)"},
         "Corrected for dilution: %1 (P = 95 %, n = %2)"},
        {{"StandardAdditions", " мг/Дм3"}, " mg/dm3"},
        {{"StandardAdditions", "Концентрация %1 в пробе: = %2%3"},
         "Concentration of %1 in the sample: = %2%3"},
    };
    const auto it = words.find({context, source});
    return it != words.end() ? it->second : source;
}

struct EnglishInterface {
    EnglishInterface() { ketra::common::setTextTranslator(fakeEnglish); }
    ~EnglishInterface() { ketra::common::setTextTranslator(nullptr); }
};

} // namespace

// What the archive stores stays Russian in any language; what a window or a report shows follows the
// interface, values in the places the translation puts them.
TEST(ResultQuality, ShownWordsFollowTheInterfaceStoredWordsStayRussian) {
    Experiment ex;
    ex.volumes = {0.1, 0.1, 0.1, 0.1};
    auto n = ex.exactSignals();
    n[3] *= 1.15; // addition 3 off the line
    for (double& v : n)
        v -= 3.0;
    QualityInput in = ex.input(n);
    in.blankSubtracted = true;
    in.blankSignal = 3.0;
    in.signalNoise = 0.1; // a real background peak
    in.hasPeakPotentials = true;
    in.blankPotential = -0.6;
    in.samplePotential = -0.7;
    in.sampleHalfBase = 0.05;

    const ResultQuality russian = assessResult(in);
    ResultQuality english;
    {
        EnglishInterface interface;
        english = assessResult(in);
        const std::vector<std::string> stored = {
            "фон: пик при другом потенциале (-0.600 В, у пробы -0.700 В)", "R² 0.978", "добавка 3 вне линии",
            "добавка 4: шаг сигнала 0.38 от ожидаемого"};
        EXPECT_EQ(english.reasons, stored);
        EXPECT_EQ(english.shownReasons,
                  (std::vector<std::string>{"background: sample at -0.700 V, peak at -0.600 V", "R² 0.978",
                                            "addition 3 off the line",
                                            "addition 4: signal step 0.38 of the expected"}));
        EXPECT_EQ(english.verdictText(),
                  "check: background: sample at -0.700 V, peak at -0.600 V; R² 0.978; "
                  "addition 3 off the line; addition 4: signal step 0.38 of the expected");
        const std::string summary = qualitySummaryText(english, " мг/Дм3");
        EXPECT_TRUE(summary.starts_with("Corrected for dilution: ")) << summary;
        EXPECT_NE(summary.find(" mg/dm3 (P = 95 %, n = 5); check: "), std::string::npos) << summary;
        const auto lines = qualitySummaryLines(english, " мг/Дм3", 3);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], "check: background: sample at -0.700 V, peak at -0.600 V");
        EXPECT_EQ(lines[2],
                  "R² 0.978; addition 3 off the line; addition 4: signal step 0.38 of the expected");
        ProcessingResults results;
        results.cellByHeight[3] = 0.5;
        const ResultTexts texts = ShowResultText(results, 3, kSignalHeight, 2.0, "Zn", " мг/Дм3");
        EXPECT_TRUE(texts.concentration.starts_with("Concentration of Zn in the sample: = "))
            << texts.concentration;
        EXPECT_TRUE(texts.concentration.ends_with(" mg/dm3")) << texts.concentration;
    }
    // The Russian interface again: the same words as before it was switched.
    EXPECT_EQ(english.reasons, russian.reasons);
    EXPECT_EQ(russian.shownReasons, russian.reasons);
    ASSERT_EQ(russian.reasons.size(), 4u);
    EXPECT_EQ(assessResult(in).verdictText(), "проверьте: " + russian.reasons[0] + "; " + russian.reasons[1] +
                                                  "; " + russian.reasons[2] + "; " + russian.reasons[3]);
    // Reasons put in without their shown copies are shown as they are.
    ResultQuality byHand;
    byHand.verdict = Verdict::Check;
    byHand.reasons = {"R² 0.962"};
    EXPECT_EQ(byHand.verdictText(), "проверьте: R² 0.962");
}
