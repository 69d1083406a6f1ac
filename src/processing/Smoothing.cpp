/*
 * Checks smoothing options and smooths the currents of a protocol's chosen curves in place.
 * applySmoothing refuses any options that smoothingProblem objects to, then rebuilds each chosen
 * curve through smoothedCurrents. smoothedCurrents uses recordedPoints to trim the zero-padded
 * ends and passes only the recorded stretch to smoothSeries. smoothSeries works on its own copy,
 * either averaging a window around each point or evaluating a local least-squares polynomial from
 * polynomialValue.
 */
#include "processing/Smoothing.h"

#include "common/Translate.h"

#include <algorithm>
#include <cmath>

namespace ketra::processing {

std::string smoothingProblem(const SmoothingOptions& o) {
    if (o.window < kSmoothingWindowMin || o.window > kSmoothingWindowMax || o.window % 2 == 0)
        return common::fillText(
            common::trText("Smoothing",
                           "Ширина окна сглаживания должна быть нечётным числом от %1 до %2 точек."),
            {std::to_string(kSmoothingWindowMin), std::to_string(kSmoothingWindowMax)});
    if (o.method == SmoothingMethod::SavitzkyGolay && (o.order < 0 || o.order > kSmoothingOrderMax))
        return common::fillText(common::trText("Smoothing", "Порядок полинома должен быть от 0 до %1."),
                          {std::to_string(kSmoothingOrderMax)});
    // An order at or above the window would give at least as many coefficients as points, so with
    // window 5 the order may be at most 4.
    if (o.method == SmoothingMethod::SavitzkyGolay && o.order >= o.window)
        return common::trText("Smoothing", "Порядок полинома должен быть меньше ширины окна.");
    if (std::none_of(o.kinds.begin(), o.kinds.end(), [](bool b) { return b; }))
        return common::trText("Smoothing", "Не выбрано ни одной кривой для сглаживания.");
    return {};
}

namespace {

// Value at offset `at` of the least-squares polynomial of `order` through (j - centre, y[j]) for j in
// [from, from + n). Offsets are small integers, so the normal equations stay well conditioned.
double polynomialValue(std::span<const double> y, std::size_t from, int n, int centre, int order, int at) {
    const int m = order + 1;
    // The normal equations form an m × (m + 1) augmented matrix, with the last column as the
    // right-hand side. Cell (r, c) sums x^(r+c) and the last column sums x^r·v; pr carries x^r and
    // pc carries x^(r+c), so no pow call is needed.
    std::vector<double> a(static_cast<std::size_t>(m * (m + 1)), 0.0);
    auto A = [&](int r, int c) -> double& { return a[static_cast<std::size_t>(r * (m + 1) + c)]; };
    for (int j = 0; j < n; ++j) {
        const double x = static_cast<double>(j - centre);
        const double v = y[from + static_cast<std::size_t>(j)];
        double pr = 1;
        for (int r = 0; r < m; ++r) {
            double pc = pr;
            for (int c = 0; c < m; ++c) {
                A(r, c) += pc;
                pc *= x;
            }
            A(r, m) += pr * v;
            pr *= x;
        }
    }
    // This is Gauss-Jordan elimination with partial pivoting, which leaves the system diagonal.
    for (int c = 0; c < m; ++c) {
        int pivot = c;
        for (int r = c + 1; r < m; ++r)
            if (std::abs(A(r, c)) > std::abs(A(pivot, c))) pivot = r;
        // A zero pivot means the fit is singular, so the raw point at the evaluation offset is
        // returned instead.
        if (A(pivot, c) == 0) return y[from + static_cast<std::size_t>(centre + at)];
        if (pivot != c)
            for (int k = 0; k <= m; ++k)
                std::swap(A(c, k), A(pivot, k));
        for (int r = 0; r < m; ++r) {
            if (r == c) continue;
            const double f = A(r, c) / A(c, c);
            for (int k = c; k <= m; ++k)
                A(r, k) -= f * A(c, k);
        }
    }
    // Because the matrix is now diagonal, coefficient c is A(c, m) / A(c, c), and p holds at^c.
    double value = 0, p = 1;
    for (int c = 0; c < m; ++c) {
        value += A(c, m) / A(c, c) * p;
        p *= at;
    }
    return value;
}

} // namespace

std::vector<double> smoothSeries(std::span<const double> y, SmoothingMethod method, int window, int order) {
    std::vector<double> out(y.begin(), y.end());
    const int n = static_cast<int>(y.size());
    if (window < 1 || window % 2 == 0 || n < window) return out;
    const int half = window / 2;
    for (int i = 0; i < n; ++i) {
        if (method == SmoothingMethod::MovingAverage) {
            // Near the ends the window narrows to the distance from the nearer end. With window 5
            // and n = 10, point 1 gets h = 1 and averages y[0..2], while point 0 gets h = 0 and
            // keeps its value.
            const int h = std::min({half, i, n - 1 - i});
            double sum = 0;
            for (int j = i - h; j <= i + h; ++j)
                sum += y[static_cast<std::size_t>(j)];
            out[static_cast<std::size_t>(i)] = sum / (2 * h + 1);
        } else {
            // At the ends the fitting window stays put and the evaluation offset moves instead.
            // With window 5 and n = 10, point 0 uses from = 0 at offset −2, and point 9 uses from
            // = 5 at offset +2.
            const int from = std::clamp(i - half, 0, n - window);
            out[static_cast<std::size_t>(i)] =
                polynomialValue(y, static_cast<std::size_t>(from), window, half, order, i - from - half);
        }
    }
    return out;
}

PointSpan recordedPoints(const protocol::ProtocolRecord& r, int kind) {
    // A point is unrecorded only when both its potential and its current are exactly zero.
    auto empty = [&](int i) { return r.potential(kind, i) == 0 && r.current(kind, i) == 0; };
    PointSpan s;
    int i = 1;
    while (i <= protocol::kPoints && empty(i))
        ++i;
    if (i > protocol::kPoints) return s;
    s.first = i;
    int j = protocol::kPoints;
    // The backward scan needs no bound, because point `first` is known to be non-empty.
    while (empty(j))
        --j;
    s.last = j;
    return s;
}

std::array<double, protocol::kPoints> smoothedCurrents(const protocol::ProtocolRecord& r, int kind,
                                                       const SmoothingOptions& o) {
    std::array<double, protocol::kPoints> out = r.curves[kind - 1].current;
    const PointSpan s = recordedPoints(r, kind);
    if (s.size() == 0) return out;
    // The 1-based span becomes a 0-based subspan: first = 3 and last = 10 cover indices 2..9.
    const auto part = std::span<const double>(out).subspan(static_cast<std::size_t>(s.first - 1),
                                                           static_cast<std::size_t>(s.size()));
    const auto smooth = smoothSeries(part, o.method, o.window, o.order);
    std::copy(smooth.begin(), smooth.end(), out.begin() + (s.first - 1));
    return out;
}

int applySmoothing(protocol::ProtocolRecord& r, const SmoothingOptions& o) {
    if (!smoothingProblem(o).empty()) return 0;
    int changed = 0;
    // Chosen kinds beyond the record's curve count are skipped, and kinds[] is never read past
    // kCurveKinds.
    const int curves = std::min<int>(r.curveCount, protocol::kCurveKinds);
    for (int k = 1; k <= curves; ++k) {
        if (!o.kinds[k - 1]) continue;
        const auto smooth = smoothedCurrents(r, k, o);
        // A curve counts as changed only if some current differs, though the assignment runs
        // either way.
        if (smooth != r.curves[k - 1].current) ++changed;
        r.curves[k - 1].current = smooth;
    }
    return changed;
}

} // namespace ketra::processing
