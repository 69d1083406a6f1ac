// Automatic processing checked against the plain second implementation in oracle/ on generated
// protocols: both must leave the protocol file identical, line for line.
//
// KETRA_DIFF_CASES raises the number of protocols (default 300), KETRA_DIFF_SEED moves the seeds,
// KETRA_DIFF_CASE runs the single protocol of that number (its mismatches are printed in full).
#include "oracle/Oracle.h"

#include "common/AtomicFile.h"
#include "processing/ProcessingSession.h"
#include "protocol/ProtocolFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using ketra::protocol::ProtocolRecord;
namespace fs = std::filesystem;

// One generated protocol, the options for its automatic run, and the line that names it in a
// failure message.
struct Case {
    ProtocolRecord record;
    ketra::oracle::RunOptions options;
    std::string summary;
};

// Every random choice for a case comes from one seeded generator, so a seed reproduces its case
// only while makeCase makes the same draws in the same order. Adding or moving a draw changes
// every later value for that seed.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : m_rng(seed) {}
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    int integer(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // real(0, 1) lies in [0, 1), so a chance of 0 never fires and a chance of 1 always does.
    bool chance(double p) { return real(0, 1) < p; }
    double gauss() { return std::normal_distribution<double>(0, 1)(m_rng); }
    // Needs a non-empty vector; the index is drawn uniformly over all its elements.
    template <class T> const T& pick(const std::vector<T>& v) { return v[integer(0, int(v.size()) - 1)]; }

private:
    std::mt19937_64 m_rng;
};

struct PeakSpec {
    double center, halfWidth, amplitude, skew;
    int shape; // 0 gaussian, 1 sech², 2 skewed gaussian
};

// u is the distance in half-widths. Shapes 0 and 1 reach 1 at the center, and shape 0 falls to
// e^-1 one half-width away. Any other shape leaves the left side Gaussian and widens the right
// side by skew: with skew 2, x = center + halfWidth gives u = 0.5 and exp(-0.25), about 0.78.
double peakShape(const PeakSpec& p, double x) {
    double u = (x - p.center) / p.halfWidth;
    switch (p.shape) {
    case 0:
        return std::exp(-u * u);
    case 1:
        return 1.0 / (std::cosh(u) * std::cosh(u));
    default:
        u /= (u < 0 ? 1.0 : p.skew);
        return std::exp(-u * u);
    }
}

// A protocol of 1..5 elements with the variety the search has to cope with: sloping and curved
// baselines, both sweep directions, noise from none to heavy, neighbouring and overlapping peaks,
// coarse potential and current steps (equal neighbours, plateaus), unrecorded points, missing curves,
// ranges running off the sweep, degenerate volumes.
Case makeCase(std::uint64_t seed) {
    Dice d(seed);
    Case c;
    ProtocolRecord& r = c.record;
    std::ostringstream sum;

    // direction decides the data; the label written below may disagree with it in a few cases.
    const int direction = d.chance(0.5) ? 1 : -1;
    const double low = d.real(-1.6, -0.6);
    const double high = low + d.real(0.6, 1.6);
    if (d.chance(0.03))
        r.sweepDirection = d.chance(0.5) ? "" : "[*]"; // counts as rising
    else
        r.sweepDirection = direction == 1 ? "[+]" : "[-]";
    // dir comes from the stored label, so "" and "[*]" both read as 1. It is used only in the
    // summary.
    const int dir = r.sweepDirection.view() == "[-]" ? -1 : 1;
    const double start = direction == 1 ? low : high;
    const double end = direction == 1 ? high : low;
    // Most protocols accumulate at the sweep's start; the rest pick any potential inside the
    // sweep.
    r.accumulationPotential = d.chance(0.8) ? start : d.real(low, high);

    // 5% of protocols get one or two curves and the rest three to six; 1% are then forced to 0 or
    // 7.
    int curveCount = d.chance(0.05) ? d.integer(1, 2) : d.integer(3, 6);
    if (d.chance(0.01)) curveCount = d.chance(0.5) ? 0 : 7; // a count no curve kind matches
    r.curveCount = static_cast<std::uint8_t>(curveCount);
    // A zero cell volume goes into the record as it is; the currents below use 10 in its place.
    r.cellSampleVolume = d.chance(0.03) ? 0.0 : d.real(5, 20);
    r.totalSampleVolume = d.real(5, 50);
    r.initialAmount = d.chance(0.04) ? 0.0 : d.real(0.5, 20);
    r.sampleKind = d.chance(0.5) ? "\xC6\xE8\xE4\xEA\xE0\xFF" : "\xD1\xF3\xF5\xE0\xFF";

    // Potentials: evenly spaced, sometimes on a coarse grid that repeats values.
    const double grid = d.chance(0.1) ? d.pick(std::vector<double>{0.001, 0.004, 0.005, 0.01}) : 0.0;
    // Index 0 is unused, so that xs[i] lines up with potential(kind, i) for i from 1 to 501.
    std::vector<double> xs(502);
    for (int i = 1; i <= 501; ++i) {
        // i = 1 gives start and i = 501 gives end, in steps of (end - start) / 500. For a sweep
        // from -1.0 to 0.0, i = 251 gives -0.5.
        double x = start + (end - start) * (i - 1) / 500.0;
        // Steps run from 0.0012 to 0.0032, so a grid of 0.005 or 0.01 makes several neighbouring
        // points equal.
        if (grid > 0) x = std::round(x / grid) * grid;
        xs[i] = x;
    }
    // The jitter is added after the grid, so jittered points may leave it.
    if (d.chance(0.05)) { // jittery potential readings, not always monotonic
        const double jitter = d.real(1e-5, 3e-3);
        for (int i = 1; i <= 501; ++i)
            xs[i] += jitter * d.gauss();
    }

    // Baseline and its drift from curve to curve.
    const double b0 = d.real(-2, 10);
    const double slope = d.real(-12, 12);
    const double curve2 = d.chance(0.5) ? d.real(-25, 25) : 0.0;
    const double rise = d.chance(0.3) ? d.real(0.5, 20) : 0.0; // steep wall at the high end
    const double mid = (low + high) / 2;
    auto baseline = [&](double x) {
        // The rise term adds its full value at high and rise/e at 0.08 below it, in either sweep
        // direction.
        return b0 + slope * (x - low) + curve2 * (x - mid) * (x - mid) + rise * std::exp((x - high) / 0.08);
    };

    // Symbols include blank-padded forms, and pick may give two elements the same symbol.
    const std::vector<std::string> symbols{"Cd", "Pb", "Cu", "Zn", "Hg", "As", "Bi", "Sb",
                                           "Se", "Ni", "Co", "Tl", "I ", " I", "In", "Sn"};
    const int elements = d.integer(1, 5);
    std::vector<PeakSpec> peaks;      // one per element, amplitude per unit concentration
    std::vector<double> conc0, blank; // concentration in the cell, blank on the background
    for (int e = 1; e <= elements; ++e) {
        r.elementSymbol(e) = d.pick(symbols);
        PeakSpec p{};
        if (e > 1 && d.chance(0.3)) {
            // Picks an earlier peak by 0-based index, so element e can overlap any of elements 1
            // to e-1.
            const int near = d.integer(0, e - 2); // overlapping
            p.center = peaks[near].center + d.real(-0.06, 0.06);
        } else
            p.center = d.real(low + 0.1, high - 0.1);
        p.halfWidth = d.real(0.008, 0.06);
        p.amplitude = d.real(0.2, 30);
        p.skew = d.real(1, 3);
        p.shape = d.integer(0, 2);
        peaks.push_back(p);
        conc0.push_back(d.real(0.01, 2));
        blank.push_back(d.chance(0.4) ? d.real(0, 0.3) : 0.0);

        // Each later override replaces the range chosen before it; the swap at the end reverses
        // whatever range resulted.
        double left = p.center - d.real(0.03, 0.2), right = p.center + d.real(0.03, 0.2);
        if (d.chance(0.04))
            left = p.center - d.real(0, 0.02), right = p.center + d.real(0, 0.02); // few points
        // This spans all 501 points of the sweep.
        if (d.chance(0.04)) left = low - 0.01, right = high + 0.01; // the whole sweep, over 255 points
        if (d.chance(0.02)) left = right = xs[d.integer(1, 501)];
        if (d.chance(0.08)) right = high + d.real(0.01, 0.3); // range runs off the sweep
        if (d.chance(0.08)) left = low - d.real(0.01, 0.3);
        if (d.chance(0.02)) left = high + 0.05, right = high + 0.2; // nothing inside
        if (d.chance(0.02)) std::swap(left, right);                 // range given upside down
        r.rangeMin(e) = left;
        r.rangeMax(e) = right;
        r.additionConcentration(e) = d.chance(0.03) ? 0.0 : d.real(0.5, 10);
        // Most additions reuse the same volume v, and any single addition may be zero.
        const double v = d.real(0.02, 0.5);
        for (int j = 1; j <= 4; ++j)
            r.additionVolume(e, j) = d.chance(0.03) ? 0.0 : (d.chance(0.7) ? v : d.real(0.02, 0.5));
    }
    // Interfering peaks of no element, the same on every curve.
    std::vector<PeakSpec> extra;
    // In 30% of protocols, one to three peaks are placed anywhere in the sweep; the brace order is
    // center, half-width, amplitude, skew, shape.
    for (int n = d.chance(0.3) ? d.integer(1, 3) : 0; n > 0; --n)
        extra.push_back(
            {d.real(low, high), d.real(0.005, 0.05), d.real(0.5, 20), d.real(1, 2), d.integer(0, 2)});

    // Zero appears twice, so a quarter of protocols have no noise.
    const double noiseScale = d.pick(std::vector<double>{0, 0, 0.001, 0.01, 0.05, 0.2, 0.6, 1.5});
    const double currentGrid = d.chance(0.15) ? d.pick(std::vector<double>{0.01, 0.05, 0.1}) : 0.0;
    // A flat protocol gives every written current 3.0 before the current grid and the out-of-range
    // values; scale and offset are not applied.
    const bool flat = d.chance(0.02);
    // Values beyond the window's 32-bit range (read from a damaged file) on a few points.
    const double wild = d.chance(0.01) ? d.real(0.001, 0.02) : 0.0;
    // Currents from microamperes to thousands, sometimes all below zero.
    const double scale = d.chance(0.2) ? std::pow(10.0, d.real(-3, 3.5)) : 1.0;
    // The offset is negative and scaled with the currents; an offset of -50 at scale 1 can push a
    // whole curve below zero.
    const double offset = d.chance(0.1) ? -d.real(0, 50) * scale : 0.0;
    const double spikes = d.chance(0.1) ? d.real(0.002, 0.03) : 0.0;

    // Kind 1 carries only the blank. Kind 2 adds the sample's concentration, and kinds 3 to 6 add
    // one to four additions on top.
    for (int kind = 1; kind <= 6; ++kind) {
        // When a kind is past the curve count it is still written 30% of the time.
        if (kind > curveCount && d.chance(0.7)) continue; // slots past the count are usually empty
        if (d.chance(0.04)) continue;                     // missing curve
        const double drift = d.real(-0.3, 0.3);
        // Points cut from the head or tail are left unwritten on that curve.
        const int emptyHead = d.chance(0.12) ? d.integer(1, 12) : 0;
        const int emptyTail = d.chance(0.04) ? d.integer(1, 80) : 0;
        for (int i = 1; i <= 501; ++i) {
            if (i <= emptyHead || i > 501 - emptyTail) continue;
            const double x = xs[i];
            // drift shifts one whole curve up or down against the others.
            double y = flat ? 3.0 : baseline(x) + drift;
            if (!flat) {
                for (std::size_t n = 0; n < peaks.size(); ++n) {
                    const double vsum = [&] {
                        double s = 0;
                        for (int j = 1; j <= kind - 2; ++j)
                            s += r.additionVolume(int(n) + 1, j);
                        return s;
                    }();
                    const double vcell = r.cellSampleVolume > 0 ? r.cellSampleVolume : 10.0;
                    // The concentration added after dilution; for example, vsum 0.2 in a cell of
                    // 10 with addition concentration 5 adds 0.2 / 10.2 × 5, about 0.098.
                    const double added = vsum / (vcell + vsum) * r.additionConcentration(int(n) + 1);
                    const double conc = blank[n] + (kind >= 2 ? conc0[n] + added : 0.0);
                    y += peaks[n].amplitude * conc * peakShape(peaks[n], x);
                }
                for (const auto& p : extra)
                    y += p.amplitude * peakShape(p, x);
                // Noise and spikes are added in the unscaled units, then scaled together with the
                // signal.
                y += noiseScale * d.gauss();
                if (spikes > 0 && d.chance(spikes)) y += d.real(-3, 3);
                y = y * scale + offset;
            }
            // The step is currentGrid × scale, so rounding keeps the same relative coarseness at
            // every scale.
            if (currentGrid > 0) y = std::round(y / (currentGrid * scale)) * currentGrid * scale;
            // 1e39 and 1e300 exceed the float range, and 1e-50 is below the smallest float.
            if (wild > 0 && d.chance(wild)) y = d.pick(std::vector<double>{1e39, -1e39, 1e300, 1e-50});
            r.potential(kind, i) = x;
            r.current(kind, i) = y;
        }
    }

    // Elements within the protocol's count are chosen 85% of the time and those beyond it 5%.
    for (int e = 1; e <= 5; ++e)
        if (e <= elements ? d.chance(0.85) : d.chance(0.05)) c.options.elements.push_back(e);
    // The list is never empty; element 1 stands in for an empty choice.
    if (c.options.elements.empty()) c.options.elements.push_back(1);
    c.options.mode = d.chance(0.5) ? 1 : 2;
    c.options.zeroBackground = d.chance(0.3);

    // The summary shows the labelled direction, not the data's.
    sum << "seed " << seed << ": dir " << dir << " curves " << curveCount << " elements " << elements
        << " mode " << c.options.mode << (c.options.zeroBackground ? " zeroed" : "") << " noise "
        << noiseScale << (grid > 0 ? " potential grid" : "") << (currentGrid > 0 ? " current grid" : "")
        << (flat ? " flat" : "") << " extra peaks " << extra.size() << " scale " << scale << " offset "
        << offset << (spikes > 0 ? " spikes" : "") << (wild > 0 ? " out of range" : "");
    c.summary = sum.str();
    return c;
}

// Splits on CRLF only, so a bare LF stays inside a line and a final CRLF adds no empty line.
// "a\r\n\r\nb" gives "a", "", "b", and empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t at = text.find("\r\n", from);
        if (at == std::string::npos) at = text.size();
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    // Unset or empty gives the fallback. Text that is not a number parses as 0, so
    // KETRA_DIFF_CASE=abc runs case 0 alone.
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Uses shared memory when it is there to keep file traffic off disk; the process id keeps
// concurrent runs apart.
fs::path scratchDir() {
    const fs::path shm = "/dev/shm";
    fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    fs::path dir = base / ("ketra-diff-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

struct Tally {
    int stored = 0; // protocols with at least one element stored
    // These sum the oracle's counts over all cases, one curve at a time.
    int stage1 = 0, stage2 = 0, stage3 = 0, none = 0;
};

// Equal, or both not a number.
bool sameValue(double a, double b) {
    // NaN never compares equal to itself, so two NaNs are matched here explicitly; +0 and -0
    // compare equal.
    return a == b || (std::isnan(a) && std::isnan(b));
}
template <std::size_t N> bool sameValues(const std::array<double, N>& a, const std::array<double, N>& b) {
    for (std::size_t i = 0; i < N; ++i)
        if (!sameValue(a[i], b[i])) return false;
    return true;
}

// Runs one case through both implementations; returns the differing lines (empty when identical).
std::vector<std::string> compareCase(const Case& c, const fs::path& file, int maxLines, Tally& tally) {
    std::vector<std::string> diffs;
    std::string error;
    if (!ketra::protocol::writeProtocolFile(file, c.record, &error))
        return {"cannot write fixture: " + error};

    ketra::processing::ProcessingSession session(c.record);
    session.setProtocolPath(file);
    const auto reports = session.runAutomatic(c.options.elements, c.options.mode, c.options.zeroBackground);
    const auto product = ketra::common::readFileBytes(file);
    if (!product) return {"product file unreadable"};

    const auto expected = ketra::oracle::runAutomatic(c.record, c.options);
    tally.stored += expected.storedElements.empty() ? 0 : 1;
    tally.stage1 += expected.byGlobalExtrema;
    tally.stage2 += expected.byLocalMaxima;
    tally.stage3 += expected.byTangents;
    tally.none += expected.noPeak;
    const auto a = splitLines(*product);
    const auto b = splitLines(ketra::protocol::protocolFileText(expected.fileRecord));
    // Unequal line counts are recorded, and the shared lines are still compared.
    if (a.size() != b.size())
        diffs.push_back("line counts " + std::to_string(a.size()) + " / " + std::to_string(b.size()));
    // Reporting stops at maxLines; the line-count entry counts toward that limit.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()) && int(diffs.size()) < maxLines; ++i)
        if (a[i] != b[i])
            diffs.push_back("line " + std::to_string(i + 1) + ": product '" + a[i] + "' oracle '" + b[i] +
                            "'");
    // The file shows few decimals; the stored values and the marks must also agree to the last bit.
    const ProtocolRecord& got = session.record();
    const ProtocolRecord& want = expected.fileRecord;
    // Only elements the oracle stored are compared; the arrays are 0-based.
    for (int e : expected.storedElements) {
        const int i = e - 1;
        const bool same = sameValue(got.concByHeight[i], want.concByHeight[i]) &&
                          sameValue(got.concByArea[i], want.concByArea[i]) &&
                          sameValue(got.addedConcentration[i], want.addedConcentration[i]) &&
                          sameValue(got.netSignal[i], want.netSignal[i]) &&
                          sameValue(got.errorByHeight[i], want.errorByHeight[i]) &&
                          sameValue(got.errorByArea[i], want.errorByArea[i]) &&
                          sameValues(got.peakHeights[i], want.peakHeights[i]) &&
                          sameValues(got.peakAreas[i], want.peakAreas[i]) &&
                          sameValues(got.deltaConcentrations[i], want.deltaConcentrations[i]) &&
                          sameValue(got.fittedSignal[i], want.fittedSignal[i]) &&
                          got.windowCount[i] == want.windowCount[i];
        if (!same && int(diffs.size()) < maxLines)
            diffs.push_back("element " + std::to_string(e) +
                            ": stored values differ below the file's precision");
    }
    for (const auto& t : expected.traces) {
        const auto it = std::find_if(reports.begin(), reports.end(),
                                     [&](const auto& rep) { return rep.element == t.element; });
        for (int k = 1; k <= 6; ++k) {
            // A product report for the element is needed; without one, none of its kinds are
            // compared.
            if (it == reports.end()) break;
            const auto& pk = it->kinds[k];
            // Marks are compared only where the oracle found a stage; each of the three marks must
            // agree in potential and current.
            bool same = int(pk.stage) == t.stage[k];
            for (int m = 0; m < 3 && same && t.stage[k] != 0; ++m)
                same = sameValue(pk.marks[m].potential, t.marks[k][m][0]) &&
                       sameValue(pk.marks[m].current, t.marks[k][m][1]);
            if (!same && int(diffs.size()) < maxLines)
                diffs.push_back("element " + std::to_string(t.element) + " kind " + std::to_string(k) +
                                ": marks differ");
        }
    }
    // maxLines is above 100 only for a single requested case.
    if (!diffs.empty() && maxLines > 100) {
        // A single case asked for: show where the marks of the two parted.
        char buf[200];
        for (const auto& t : expected.traces) {
            const auto it = std::find_if(reports.begin(), reports.end(),
                                         [&](const auto& rep) { return rep.element == t.element; });
            for (int k = 1; k <= 6 && it != reports.end(); ++k) {
                const auto& pk = it->kinds[k];
                // Kinds that neither side processed are left out of the printout.
                if (!pk.processed && t.stage[k] == 0) continue;
                std::snprintf(buf, sizeof buf, "element %d kind %d: product stage %d oracle stage %d",
                              t.element, k, int(pk.stage), t.stage[k]);
                diffs.push_back(buf);
                for (int m = 0; m < 3; ++m) {
                    std::snprintf(buf, sizeof buf, "   mark %d product (%.9g, %.9g) oracle (%.9g, %.9g)",
                                  m + 1, pk.marks[m].potential, pk.marks[m].current, t.marks[k][m][0],
                                  t.marks[k][m][1]);
                    diffs.push_back(buf);
                }
            }
        }
    }
    return diffs;
}

TEST(DifferentialProcessing, ProductAndOracleWriteIdenticalProtocolFiles) {
    const long count = envNumber("KETRA_DIFF_CASES", 300);
    const std::uint64_t base = static_cast<std::uint64_t>(envNumber("KETRA_DIFF_SEED", 20240601));
    const long only = envNumber("KETRA_DIFF_CASE", -1);
    const fs::path dir = scratchDir();
    const fs::path file = dir / "diff.doc";

    Tally tally;
    int mismatched = 0, checked = 0;
    // A single case runs from only to only + 1; otherwise cases 0 to count - 1 run. Case n uses
    // seed base + n, so KETRA_DIFF_CASE with the same KETRA_DIFF_SEED reproduces any reported
    // case.
    for (long n = (only >= 0 ? only : 0); n < (only >= 0 ? only + 1 : count); ++n) {
        const Case c = makeCase(base + std::uint64_t(n));
        // A full run keeps six difference lines per case; a single case keeps up to 1000.
        const auto diffs = compareCase(c, file, only >= 0 ? 1000 : 6, tally);
        ++checked;
        if (!diffs.empty()) {
            ++mismatched;
            // In a full run only the first ten mismatching cases are printed, but every mismatch
            // is counted.
            if (mismatched <= 10 || only >= 0) {
                std::string text = "case " + std::to_string(n) + " (" + c.summary + ")";
                for (const auto& l : diffs)
                    text += "\n  " + l;
                ADD_FAILURE() << text;
            }
        }
    }
    // The scratch directory is removed before the results are checked, so a failing run leaves
    // nothing behind.
    fs::remove_all(dir);
    EXPECT_EQ(mismatched, 0) << "of " << checked << " protocols";
    std::printf("%d protocols, %d with stored results; curves marked by global extrema %d, local maxima "
                "%d, tangents %d, no peak %d\n",
                checked, tally.stored, tally.stage1, tally.stage2, tally.stage3, tally.none);
    // The generated protocols must keep reaching every stage and storing results, or the comparison
    // would silently stop covering them.
    if (only < 0) {
        // With the default 300 protocols, at least 151 must store results, and each stage must
        // mark at least one curve.
        EXPECT_GT(tally.stored, checked / 2);
        EXPECT_GT(tally.stage1, 0);
        EXPECT_GT(tally.stage2, 0);
        EXPECT_GT(tally.stage3, 0);
        EXPECT_GT(tally.none, 0);
    }
}

} // namespace
