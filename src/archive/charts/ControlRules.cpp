/*
 * Computes control-chart limits from a reference period and marks each measured point with the run
 * rules it breaks. referenceLimits must succeed first. Its ControlLimits feed checkRunRules, which
 * returns one bit mask per point, and runRuleText turns a mask into text. Refusal reasons and rule
 * names pass through QCoreApplication::translate under the "ControlRules" context.
 */
#include "archive/charts/ControlRules.h"

#include <QCoreApplication>

#include <cmath>

namespace ketra::archive::charts {

std::optional<ControlLimits> referenceLimits(std::span<const double> reference, std::string* why) {
    // Every refusal goes through this lambda: it fills why only when the caller passed one, and it
    // returns an empty optional.
    auto refuse = [&](const char* text) -> std::optional<ControlLimits> {
        if (why != nullptr) *why = QCoreApplication::translate("ControlRules", text).toStdString();
        return std::nullopt;
    };
    // With fewer than two points the n − 1 divisor below would be zero.
    if (reference.size() < 2)
        return refuse(QT_TRANSLATE_NOOP("ControlRules", "в опорном периоде меньше двух результатов"));
    double sum = 0;
    for (const double v : reference) {
        // A non-finite value would poison the sum and every line drawn from it, so the whole
        // period is refused rather than the value skipped.
        if (!std::isfinite(v))
            return refuse(QT_TRANSLATE_NOOP("ControlRules", "в опорном периоде есть нечисловой результат"));
        sum += v;
    }
    ControlLimits limits;
    limits.n = reference.size();
    limits.mean = sum / static_cast<double>(limits.n);
    double squares = 0;
    for (const double v : reference) squares += (v - limits.mean) * (v - limits.mean);
    // Sample deviation with divisor n − 1: for 10 and 12 the mean is 11, squares sum to 2, and s =
    // √(2/1) ≈ 1.414.
    limits.s = std::sqrt(squares / static_cast<double>(limits.n - 1));
    // The negated comparison also catches a NaN s. An s of zero would put every line on the mean.
    if (!(limits.s > 0) || !std::isfinite(limits.s))
        return refuse(QT_TRANSLATE_NOOP("ControlRules",
                                        "в опорном периоде все результаты одинаковы: разброс равен нулю"));
    // Values that differ only beyond the digits a protocol keeps are the same result: their
    // "spread" is rounding noise (s of 1e-19), and limits drawn from it would flag every point.
    const double unit = std::pow(10.0, -kKeptDecimals);
    // Each value becomes a count of 1e-6 units: 0.1234561 and 0.1234564 both round to 123456, so
    // they count as one result.
    const double first = std::round(reference.front() / unit);
    bool differ = false;
    // differ becomes true, and stays true, once any value rounds to a count other than the first
    // value's.
    for (const double v : reference) differ = differ || std::round(v / unit) != first;
    if (!differ)
        return refuse(QT_TRANSLATE_NOOP(
            "ControlRules", "в опорном периоде все результаты одинаковы в пределах знаков протокола: "
                            "разброса нет"));
    return limits;
}

std::vector<unsigned> checkRunRules(std::span<const double> values, const ControlLimits& limits) {
    const std::size_t n = values.size();
    // Non-finite values keep side 0, warn 0 and mark 0, so they break a run exactly as a value on
    // the mean does.
    std::vector<unsigned> marks(n, 0);
    // Side of each point: +1 above the mean, -1 below, 0 on it.
    std::vector<int> side(n, 0);
    // Side of each point beyond a warning line: +1 above the upper, -1 below the lower, 0 inside.
    std::vector<int> warn(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const double v = values[i];
        if (!std::isfinite(v)) continue;
        side[i] = v > limits.mean ? 1 : (v < limits.mean ? -1 : 0);
        if (v > limits.upperWarning()) warn[i] = 1;
        if (v < limits.lowerWarning()) warn[i] = -1;
        // This is the only rule judged on a single point. A point beyond an action line is also
        // beyond the warning line on that side.
        if (v > limits.upperAction() || v < limits.lowerAction()) marks[i] |= kBeyondAction;
    }
    // Every window end−2..end is tried, and each side is checked separately, so two points above
    // plus one below do not count. With fewer than three values this loop does not run.
    for (std::size_t end = 2; end < n; ++end) {
        for (const int s : {1, -1}) {
            int count = 0;
            for (std::size_t i = end - 2; i <= end; ++i) count += warn[i] == s ? 1 : 0;
            // For warn values 1, 0, 1 the count for +1 is 2, so the first and third points are
            // marked and the middle one is not. Overlapping windows only set the same bit again.
            if (count < 2) continue;
            for (std::size_t i = end - 2; i <= end; ++i)
                if (warn[i] == s) marks[i] |= kTwoOfThreeWarning;
        }
    }
    std::size_t start = 0;
    while (start < n) {
        std::size_t stop = start;
        while (stop < n && side[start] != 0 && side[stop] == side[start]) ++stop;
        if (stop - start >= kRunLength)
            for (std::size_t i = start; i < stop; ++i) marks[i] |= kEightOnOneSide;
        // The scan jumps to the first point of the next run, or moves one step past a zero-side
        // point. Eight +1 sides followed by a −1 mark indices 0–7, and the scan resumes at 8.
        start = stop > start ? stop : start + 1;
    }
    return marks;
}

// Rules appear in a fixed order, and a mask of 0 gives an empty string.
std::string runRuleText(unsigned marks) {
    std::string out;
    auto add = [&](const char* text) {
        if (!out.empty()) out += "; ";
        out += QCoreApplication::translate("ControlRules", text).toStdString();
    };
    if ((marks & kBeyondAction) != 0) add(QT_TRANSLATE_NOOP("ControlRules", "выход за 3s"));
    if ((marks & kTwoOfThreeWarning) != 0) add(QT_TRANSLATE_NOOP("ControlRules", "2 из 3 за 2s"));
    if ((marks & kEightOnOneSide) != 0) add(QT_TRANSLATE_NOOP("ControlRules", "8 подряд с одной стороны"));
    return out;
}

} // namespace ketra::archive::charts
