#pragma once
// Control-chart statistics and the run rules, on plain numbers in the order they were measured.
// The mean and the standard deviation come from a reference period chosen by the chemist; the
// warning lines lie at ±2s, the action lines at ±3s. Every point of the series is then checked
// against three rules and marked with those it breaks:
//   - one point beyond an action line;
//   - two of three consecutive points beyond the same warning line;
//   - eight consecutive points on one side of the mean.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ketra::archive::charts {

struct ControlLimits {
    double mean = 0;
    double s = 0;      // sample standard deviation of the reference period (n - 1)
    std::size_t n = 0; // points in the reference period

    double upperWarning() const { return mean + 2 * s; }
    double lowerWarning() const { return mean - 2 * s; }
    double upperAction() const { return mean + 3 * s; }
    double lowerAction() const { return mean - 3 * s; }
};

// Decimals of a concentration that a protocol file keeps.
inline constexpr int kKeptDecimals = 6;

// The limits of a reference period. None, with the reason in Russian, when it holds fewer than two
// points, a value that is not finite, or no real spread (every value the same to kKeptDecimals).
std::optional<ControlLimits> referenceLimits(std::span<const double> reference, std::string* why = nullptr);

// The rules as bits; a point carries the sum of the rules it breaks.
enum RunRule : unsigned {
    kBeyondAction = 1u << 0,     // beyond ±3s
    kTwoOfThreeWarning = 1u << 1, // two of three consecutive beyond the same 2s line
    kEightOnOneSide = 1u << 2,   // eight in a row on one side of the mean
};
inline constexpr unsigned kAllRunRules = kBeyondAction | kTwoOfThreeWarning | kEightOnOneSide;
inline constexpr std::size_t kRunLength = 8;

// One mark per value. A window of three that holds two points beyond one warning line marks those
// points (not the third); a run of eight or more on one side marks every point of the run. A value
// equal to the mean is on neither side and ends a run.
std::vector<unsigned> checkRunRules(std::span<const double> values, const ControlLimits& limits);

// "выход за 3s", "2 из 3 за 2s", "8 подряд с одной стороны"; several joined by "; ".
std::string runRuleText(unsigned marks);

} // namespace ketra::archive::charts
