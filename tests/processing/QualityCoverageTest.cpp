// Whether the 95 % interval of the quality block means what it says: many seeded four-element
// analyses of the same sample on the analyser simulator, each processed as "Все пики" does it, with
// the background subtracted and with it zeroed. The interval must cover the simulator's truth about
// as often as it claims, and a result whose interval misses the truth must seldom be called
// "надёжно".
//
// The curves are made in-process at full speed: the training cell fills the simulated cell for each
// kind, the cell model gives the sweep the analyser would send, and the measurement controller's own
// run processing turns it into the protocol curve. The serial line is left out (its own tests cover
// it); what reaches processing is the same curve. 1000 analyses take a few seconds;
// KETRA_COVERAGE_ANALYSES=N runs N of them, KETRA_COVERAGE_VERBOSE=1 prints every result.
#include "instrument/MeasurementRun.h"
#include "instrument/RunProcessing.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"
#include "processing/ProcessingSession.h"
#include "simulator/AnalyserSimulator.h"
#include "simulator/TrainingCell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace ketra;

const std::map<std::string, double> kSample = {{"Zn", 0.050}, {"Cd", 0.0020}, {"Pb", 0.010}, {"Cu", 0.030}};

std::string symbolOf(const protocol::ProtocolRecord& r, int e) {
    return methods::removeBlanks(r.elementSymbol(e).str());
}

// The shipped method that determines the four elements of the sample.
std::unique_ptr<protocol::ProtocolRecord> fourElementProtocol() {
    const std::filesystem::path base = std::filesystem::path(KETRA_SOURCE_DIR) / "data";
    const auto index = methods::readMethodIndex(base);
    if (!index) return nullptr;
    for (const auto& line : *index) {
        auto r = std::make_unique<protocol::ProtocolRecord>();
        if (!methods::ApplyMethodToProtocol(base, methods::removeBlanks(methods::indexLineNumberText(line)), *r))
            continue;
        int found = 0;
        for (int e = 1; e <= protocol::kElements; ++e)
            found += kSample.count(symbolOf(*r, e)) ? 1 : 0;
        if (found == 4) return r;
    }
    return nullptr;
}

// The parameters the measurement controller sends for the protocol, as the analyser receives them.
simulator::SimMeasurement analyserParameters(const protocol::ProtocolRecord& r) {
    const instrument::MeasurementParameters p = instrument::measurementParametersFor(r);
    const auto list = instrument::instrumentParameterList(p);
    simulator::SimMeasurement m;
    m.endMv = list[0];
    m.startMv = list[1];
    m.rateMvS = list[2];
    m.cleaningMv = list[3];
    m.acAmplitude = list[4];
    m.cleaningS = list[5];
    m.accumulationS = list[6];
    m.restS = list[7];
    m.range = p.range;
    m.gain = p.gain;
    return m;
}

// Background, sample and four additions recorded into `r` with noise seed `seed`.
void measureAll(protocol::ProtocolRecord& r, std::uint32_t seed,
                const std::map<std::string, double>& sample = kSample) {
    const simulator::SimMeasurement m = analyserParameters(r);
    const int np = m.rateMvS < 0 ? -1 : 1;
    std::map<std::string, double> cellSample;
    for (const auto& [sym, c] : sample)
        cellSample[sym] = c / simulator::sampleFactor(r);
    simulator::SimCell cell;
    for (int kind = 1; kind <= protocol::kCurveKinds; ++kind) {
        simulator::setCellForKind(cell, r, cellSample, kind);
        const auto sweep = simulator::simulateSweep(m, cell.concentrations(), seed * 16 + std::uint32_t(kind));
        std::vector<float> raw;
        for (const auto& point : sweep) {
            raw.push_back(float(point[1])); // current
            raw.push_back(float(point[0])); // potential, mV
        }
        const auto curve = instrument::buildRunCurve(raw, int(raw.size()), r.accumulationPotential,
                                                     r.sweepAmplitude, np);
        auto& slot = r.curves[std::size_t(kind - 1)];
        slot = {};
        for (int j = 0; j < curve.count && j < instrument::kCurvePoints; ++j) {
            slot.current[std::size_t(j)] = curve.current[std::size_t(j)];
            slot.potential[std::size_t(j)] = curve.potential[std::size_t(j)];
        }
        r.curveCount = std::uint8_t(kind);
    }
}

struct Tally {
    int results = 0;
    int covered = 0;
    int missedReliable = 0;
    int reliable = 0;
    int blankNamed = 0; // the background's peak named as noise or as at another potential
    std::map<std::string, int> coveredBy, resultsBy, reliableBy;
    double coverage() const { return results ? double(covered) / results : 0.0; }
    double missedReliableShare() const { return results ? double(missedReliable) / results : 0.0; }
    std::string text() const {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "%d results, covered %.1f %%, missed and \"надёжно\" %.1f %%, \"надёжно\" %.1f %%, "
                      "background named %.1f %%",
                      results, 100.0 * coverage(), 100.0 * missedReliableShare(),
                      results ? 100.0 * reliable / results : 0.0, results ? 100.0 * blankNamed / results : 0.0);
        std::string t = buf;
        for (const auto& [sym, n] : resultsBy) {
            std::snprintf(buf, sizeof buf, "; %s %d/%d (надёжно %d)", sym.c_str(), coveredBy.at(sym), n,
                          reliableBy.count(sym) ? reliableBy.at(sym) : 0);
            t += buf;
        }
        return t;
    }
};

void tallyAnalyses(int first, int count, Tally& subtracted, Tally& zeroed) {
    auto base = fourElementProtocol();
    ASSERT_TRUE(base) << "no shipped method determines Zn, Cd, Pb and Cu";
    simulator::planStandardAdditions(*base, kSample);
    std::vector<int> elements;
    for (int e = 1; e <= protocol::kElements; ++e)
        if (kSample.count(symbolOf(*base, e))) elements.push_back(e);
    auto record = std::make_unique<protocol::ProtocolRecord>();
    for (int seed = first; seed < first + count; ++seed) {
        *record = *base;
        measureAll(*record, std::uint32_t(seed));
        for (const bool zero : {false, true}) {
            processing::ProcessingSession session(*record);
            const auto reports = session.runAutomatic(elements, processing::kSignalHeight, zero);
            Tally& t = zero ? zeroed : subtracted;
            for (const auto& rep : reports) {
                const std::string sym = symbolOf(session.record(), rep.element);
                const double truth = kSample.at(sym);
                const auto& q = rep.quality;
                ++t.results;
                ++t.resultsBy[sym];
                t.coveredBy[sym] += 0;
                const bool covered = q.available && q.hasInterval &&
                                     std::fabs(q.sampleConcentration - truth) <= q.sampleHalfWidth;
                const bool reliable = q.verdict == processing::Verdict::Reliable;
                if (covered) {
                    ++t.covered;
                    ++t.coveredBy[sym];
                }
                if (reliable) {
                    ++t.reliable;
                    ++t.reliableBy[sym];
                }
                if (!covered && reliable) ++t.missedReliable;
                if (q.blankIndistinct || q.blankShifted) ++t.blankNamed;
                if (std::getenv("KETRA_COVERAGE_VERBOSE"))
                    std::printf("%s %s seed %d: %+.2f %% ± %.2f %% (line %.2f %%, blank %.2f %%) B %.3f u %.3f "
                                "shift %+.1f %% %s%s%s\n",
                                zero ? "zero" : "subt", sym.c_str(), seed,
                                100 * (q.sampleConcentration - truth) / truth, 100 * q.sampleHalfWidth / truth,
                                100 * q.lineStandardError * q.sampleFactor / truth,
                                100 * q.offsetStandardError * q.sampleFactor / truth, q.blankSignal, q.blankNoise,
                                q.hasWithoutBlank && q.cellWithoutBlank != 0
                                    ? 100 * (q.cellConcentration - q.cellWithoutBlank) / q.cellWithoutBlank
                                    : 0.0,
                                covered ? "" : "MISS ", reliable ? "" : "check: ",
                                reliable ? "" : q.verdictText().c_str());
            }
        }
    }
}

int analysesFromEnvironment(int fallback) {
    if (const char* n = std::getenv("KETRA_COVERAGE_ANALYSES")) return std::max(1, std::atoi(n));
    return fallback;
}

void checkCoverage(int analyses) {
    Tally subtracted, zeroed;
    tallyAnalyses(1, analyses, subtracted, zeroed);
    std::printf("background subtracted: %s\nbackground zeroed:     %s\n", subtracted.text().c_str(),
                zeroed.text().c_str());
    // The simulated electrolyte holds none of the elements: what the search finds on the background
    // is a bump of the noise, and the judgement knows it for nearly every result; zeroed, there is
    // nothing to judge. Such a bump moves these results little, so they stay "надёжно".
    EXPECT_GE(subtracted.blankNamed, subtracted.results * 9 / 10) << subtracted.text();
    EXPECT_EQ(zeroed.blankNamed, 0) << zeroed.text();
    EXPECT_GE(subtracted.reliable, subtracted.results * 9 / 10) << subtracted.text();
    for (const Tally* t : {&subtracted, &zeroed}) {
        EXPECT_EQ(t->results, 4 * analyses);
        EXPECT_GE(t->coverage(), 0.93) << t->text();
        EXPECT_LE(t->coverage(), 0.97) << t->text();
        EXPECT_LE(t->missedReliableShare(), 0.05) << t->text();
    }
}

TEST(QualityCoverage, IntervalCoversTheSimulatedTruth) {
    checkCoverage(analysesFromEnvironment(1000));
}

// Demo-like analyses at several concentrations with the background subtracted, as by default: a
// clean analysis says "надёжно" on every element. A sample so dilute that its peaks hardly rise above
// the noise leans on the noise bump found on the background: "проверьте", with the background named
// on nearly every element (its line may be named instead, it is as noisy).
TEST(QualityCoverage, CleanAnalysesAreReliableAndNoiseLevelOnesAreNot) {
    struct Case {
        const char* name;
        double scale; // of the demo's sample
        bool reliable;
    };
    const Case cases[] = {
        {"half the demo", 0.5, true},
        {"the demo", 1.0, true},
        {"twice the demo", 2.0, true},
        {"a fortieth of the demo", 0.025, false},
    };
    auto base = fourElementProtocol();
    ASSERT_TRUE(base) << "no shipped method determines Zn, Cd, Pb and Cu";
    auto record = std::make_unique<protocol::ProtocolRecord>();
    for (const Case& c : cases) {
        std::map<std::string, double> sample;
        for (const auto& [sym, conc] : kSample)
            sample[sym] = conc * c.scale;
        auto planned = std::make_unique<protocol::ProtocolRecord>(*base);
        simulator::planStandardAdditions(*planned, sample);
        std::vector<int> elements;
        for (int e = 1; e <= protocol::kElements; ++e)
            if (sample.count(symbolOf(*planned, e))) elements.push_back(e);
        int results = 0, backgroundNamed = 0;
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            *record = *planned;
            measureAll(*record, seed, sample);
            processing::ProcessingSession session(*record);
            for (const auto& rep : session.runAutomatic(elements, processing::kSignalHeight, false)) {
                const std::string sym = symbolOf(session.record(), rep.element);
                const std::string verdict = rep.quality.verdictText();
                SCOPED_TRACE(std::string(c.name) + ", " + sym + ", seed " + std::to_string(seed) + ": " + verdict);
                ++results;
                if (verdict.find("фон: пик не отличим от шума") != std::string::npos) ++backgroundNamed;
                EXPECT_EQ(rep.quality.verdict, c.reliable ? processing::Verdict::Reliable : processing::Verdict::Check);
            }
        }
        EXPECT_EQ(results, 3 * 4) << c.name;
        if (c.reliable)
            EXPECT_EQ(backgroundNamed, 0) << c.name;
        else
            EXPECT_GE(backgroundNamed, results * 3 / 4) << c.name;
    }
}

} // namespace
