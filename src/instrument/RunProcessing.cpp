/*
 * Turns the raw value pairs of a finished run into the working curve, and also supplies the
 * current range, the check-box states and the average of stored run files. The currents from the
 * even positions are thinned to kCurvePoints and smoothed. The potentials step evenly from pn
 * across ap, in the direction given by np's sign. Saturated currents are replaced by their
 * neighbour before a curve is drawn.
 */
#include "instrument/RunProcessing.h"

#include "protocol/WorkingFiles.h"

#include <algorithm>
#include <cmath>

namespace ketra::instrument {

namespace {

// Removes the 1-based positions stride, 2*stride, ... and closes up; returns how many went.
int removeEvery(std::vector<float>& v, std::size_t stride) {
    // E.g. ten values with stride 3 lose indices 2, 5 and 8, leaving seven, and the function
    // returns 3.
    std::size_t out = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if ((i + 1) % stride != 0) v[out++] = v[i];
    }
    const int removed = int(v.size() - out);
    v.resize(out);
    return removed;
}

// Removes `excess` points spread evenly over the interior, keeping the first and the last.
void removeEvenly(std::vector<float>& v, std::size_t excess) {
    const std::size_t n = v.size();
    if (excess == 0 || n < 3) return;
    // At most n-2 points can go, so the first and the last always stay.
    excess = std::min(excess, n - 2);
    std::vector<bool> drop(n, false);
    for (std::size_t i = 0; i < excess; ++i) {
        // Centres of `excess` equal slices of the interior 1..n-2.
        const std::size_t pos = 1 + (2 * i + 1) * (n - 2) / (2 * excess);
        drop[std::min(pos, n - 2)] = true;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!drop[i]) v[out++] = v[i];
    }
    v.resize(out);
}

} // namespace

// Strides grow as 2, 3, 5, 8, 13, each the sum of the two before. A stride is reused while one
// pass still leaves at least 501 points, and is raised otherwise. E.g. 1200 points: stride 2
// leaves 600; stride 2 would then leave 300, too few, and so would 3 and 5, so stride 8 leaves
// 525; and so on. The loop also stops when the stride exceeds the size.
void thinTo501(std::vector<float>& currents) {
    const std::size_t target = kCurvePoints;
    std::size_t prev = 1;
    std::size_t stride = 2;
    while (currents.size() > target) {
        const std::size_t n = currents.size();
        const std::size_t e = n / stride;
        if (e == 0) break;
        if (n - e >= target) {
            // The stride stays while a pass still leaves at least 501; a pass that lands on 501
            // exactly is the last one.
            removeEvery(currents, stride);
        } else {
            const std::size_t next = prev + stride;
            prev = stride;
            stride = next;
        }
    }
    // A stride has always been found that lands on 501 for the sizes a run can have; this only
    // guards against a size the strides skip over.
    if (currents.size() > target) removeEvenly(currents, currents.size() - target);
}

// Exponential smoothing forward and then backward, weighting the neighbour by e^-1, about 0.368.
// The backward pass undoes the shift the forward pass gives the curve.
void smoothTwice(std::span<float> x) {
    if (x.empty()) return;
    const double d = std::exp(-1.0);
    for (std::size_t j = 1; j < x.size(); ++j)
        x[j] = float(d * x[j - 1] + (1.0 - d) * x[j]);
    for (std::size_t j = x.size() - 1; j-- > 0;)
        x[j] = float(d * x[j + 1] + (1.0 - d) * x[j]);
}

// Each current is clamped to ±kCurrentCeiling. A current at the ceiling then repeats the already
// processed value before it, so [1, 2·ceiling, 3] becomes [1, 1, 3]. The first point is only
// clamped.
void holdSaturation(std::span<float> c) {
    for (std::size_t j = 0; j < c.size(); ++j) {
        c[j] = std::clamp(c[j], -kCurrentCeiling, kCurrentCeiling);
        if (j > 0 && std::fabs(c[j]) == kCurrentCeiling) c[j] = c[j - 1];
    }
}

// Only the even positions are read as currents. The potential ends one step short of pn+dir·ap: pn
// 0.1, ap 1.0 and a negative np over 501 points step by about -0.001996 and end near -0.898.
WorkingCurve buildRunCurve(std::span<const float> raw, int valueCount, double pn, double ap, int np) {
    WorkingCurve w;
    valueCount = std::clamp(valueCount, 0, int(raw.size()));
    const int n = valueCount / 2; // an odd count drops its last value
    w.current.reserve(std::size_t(n));
    for (int j = 0; j < n; ++j)
        w.current.push_back(raw[std::size_t(2 * j)]);
    const double dir = np < 0 ? -1.0 : 1.0;
    int points = n;
    if (n > kCurvePoints) {
        thinTo501(w.current);
        points = kCurvePoints;
    }
    w.current.resize(std::size_t(points));
    w.potential.resize(std::size_t(points));
    if (points > 0) {
        const double step = dir * ap / points;
        for (int j = 0; j < points; ++j)
            w.potential[std::size_t(j)] = float(pn + j * step);
    }
    w.count = points;
    smoothTwice(w.current);
    return w;
}

// Only even positions count. The maximum is capped at kCurrentCeiling, and only positive currents
// can lower the minimum from its starting value.
CurrentRange runCurrentRange(std::span<const float> raw, int valueCount) {
    CurrentRange r;
    valueCount = std::clamp(valueCount, 0, int(raw.size()));
    for (int i = 0; i + 1 < valueCount; i += 2) {
        const double c = raw[std::size_t(i)];
        if (c > r.maximum) r.maximum = std::min<double>(c, kCurrentCeiling);
        if (c > 0 && c < r.minimum) r.minimum = c;
    }
    return r;
}

// Runs past runNumber are forced to LeftOut. Each box is a pair: whether the run is included, and
// whether it lies within runNumber.
RunCheckBoxes updateRunStates(RunStates& states, int runNumber) {
    RunCheckBoxes boxes{};
    for (int i = 1; i <= kRunSlots; ++i) {
        RunState& s = states[std::size_t(i - 1)];
        if (s != RunState::Included || i > runNumber) s = RunState::LeftOut;
        boxes[std::size_t(i - 1)] = {s == RunState::Included, i <= runNumber};
    }
    return boxes;
}

// Left-out runs and files that fail to read are skipped. The potentials come from the last file
// read. Each current point is the plain mean over the files read, e.g. 2.0 and 4.0 give 3.0.
RunAverage averageRunFiles(const std::filesystem::path& programDir, int kind, int runNumber,
                           const RunStates& states) {
    RunAverage avg;
    std::array<double, kCurvePoints> sum{};
    runNumber = std::min(runNumber, kRunSlots);
    for (int i = 1; i <= runNumber; ++i) {
        if (states[std::size_t(i - 1)] == RunState::LeftOut) continue;
        std::array<double, kCurvePoints> cur{};
        std::array<double, kCurvePoints> pot{};
        int count = 0;
        const auto r = protocol::readRunCurve(protocol::runCurvePath(programDir, kind, i),
                                              protocol::RunFileMode::WithCount, cur, pot, count);
        if (!r.ok) continue;
        for (int j = 0; j < kCurvePoints; ++j)
            sum[std::size_t(j)] += cur[std::size_t(j)];
        avg.potential = pot;
        ++avg.runsRead;
    }
    if (avg.runsRead > 0) {
        for (int j = 0; j < kCurvePoints; ++j)
            avg.current[std::size_t(j)] = sum[std::size_t(j)] / avg.runsRead;
    }
    return avg;
}

} // namespace ketra::instrument
