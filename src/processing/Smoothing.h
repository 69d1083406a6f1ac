#pragma once
// Smoothing of the recorded curves of a protocol: a moving average or a Savitzky-Golay filter over
// each chosen curve's currents. Potentials and the number of points never change.
#include "protocol/ProtocolRecord.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace ketra::processing {

enum class SmoothingMethod { MovingAverage = 1, SavitzkyGolay = 2 };

inline constexpr int kSmoothingWindowMin = 3;
inline constexpr int kSmoothingWindowMax = 51;
inline constexpr int kSmoothingOrderMax = 6;

struct SmoothingOptions {
    SmoothingMethod method = SmoothingMethod::MovingAverage;
    int window = 5;                                  // points, odd
    int order = 2;                                   // polynomial order, Savitzky-Golay only
    std::array<bool, protocol::kCurveKinds> kinds{}; // by kind 1..6 at [kind - 1]
};

// Why the options cannot be applied (UTF-8), empty when they can.
std::string smoothingProblem(const SmoothingOptions& options);

// The smoothed series. Near the ends the window is kept inside the series: the moving average
// narrows symmetrically, Savitzky-Golay fits its polynomial to the first or last `window` points.
// A series shorter than the window comes back unchanged.
std::vector<double> smoothSeries(std::span<const double> y, SmoothingMethod method, int window, int order);

// The recorded points of a curve: from the first to the last point that is not (0, 0). Points not
// yet recorded at the ends read as zeros and are left out of the smoothing.
struct PointSpan {
    int first = 0; // 1-based, 0 when the curve holds nothing
    int last = 0;
    int size() const { return first == 0 ? 0 : last - first + 1; }
};
PointSpan recordedPoints(const protocol::ProtocolRecord& record, int kind);

// The currents of one curve after smoothing (all 501, unrecorded points as they were).
std::array<double, protocol::kPoints> smoothedCurrents(const protocol::ProtocolRecord& record, int kind,
                                                       const SmoothingOptions& options);

// Smooths the chosen kinds the protocol holds (kinds up to its curve count); returns how many
// curves changed. Nothing is done when smoothingProblem() names a problem.
int applySmoothing(protocol::ProtocolRecord& record, const SmoothingOptions& options);

} // namespace ketra::processing
