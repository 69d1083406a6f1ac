#pragma once
// Turning a finished run into a protocol curve, averaging runs and the run check-box states.
// Plain functions over plain data: the measurement controller calls them, tests drive them directly.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace ketra::instrument {

inline constexpr int kRunValueCapacity = 20000; // raw values of one run: current, potential, ...
inline constexpr int kCurvePoints = 501;
inline constexpr int kRunSlots = 10;
inline constexpr float kCurrentCeiling = 2048.0f; // the instrument's saturation current
inline constexpr float kOverloadCurrent = 8000.0f;

// The curve being built from one run: potentials in volts, currents in instrument units, single
// precision as the instrument delivers them.
struct WorkingCurve {
    std::vector<float> potential;
    std::vector<float> current;
    int count = 0; // points (pairs)
};

// Builds the working curve from the raw values (current, potential, current, ...): an odd count loses
// its last value; the potentials are an even ramp from `pn` over `ap` in the direction `np`
// (the instrument's own potentials are not used). More than 501 points are thinned to exactly 501
// currents spanning the whole sweep, with potentials pn + j * np * ap / 501. Both smoothing passes
// are applied. `valueCount` is clamped to the raw span.
WorkingCurve buildRunCurve(std::span<const float> raw, int valueCount, double pn, double ap, int np);

// Removes currents by the Fibonacci strides 2, 3, 5, 8, ... until exactly 501 remain. Every pass
// removes evenly spread points, never the first, so the result still runs from the start to the end
// of the sweep. Fewer than 502 currents are left as they are.
void thinTo501(std::vector<float>& currents);

// Exponential smoothing with d = e^-1: a forward pass, then a backward pass over its result.
void smoothTwice(std::span<float> currents);

// Saturation hold for display: a current beyond the scale at either end becomes +2048 or -2048,
// and a current at either end of the scale after the first point takes the value of the point
// before it (so a clipped stretch draws flat). In place.
void holdSaturation(std::span<float> currents);

// The current axis after a run: the largest current (from 0, at most 2048) and the smallest positive
// current (from 20000).
struct CurrentRange {
    double minimum = 20000;
    double maximum = 0;
};
CurrentRange runCurrentRange(std::span<const float> raw, int valueCount);

// Run states of the run check boxes "1" .. "10".
enum class RunState : std::uint8_t { None = 0, LeftOut = 1, Included = 2 };
using RunStates = std::array<RunState, kRunSlots>; // index 0 is run 1

struct RunCheckBox {
    bool checked = false;
    bool enabled = false;
};
using RunCheckBoxes = std::array<RunCheckBox, kRunSlots>;

// After each run and each stop: every run not included, or above the run number, is left out and
// unchecked; boxes above the run number are disabled.
RunCheckBoxes updateRunStates(RunStates& states, int runNumber);

// The average of the processed run files of `kind` for runs 1..runNumber that are not left out.
// A file that cannot be read is left out of both the sum and the divisor. Potentials are those of
// the last file read.
struct RunAverage {
    int runsRead = 0;
    std::array<double, kCurvePoints> current{};
    std::array<double, kCurvePoints> potential{};
};
RunAverage averageRunFiles(const std::filesystem::path& programDir, int kind, int runNumber,
                           const RunStates& states);

} // namespace ketra::instrument
