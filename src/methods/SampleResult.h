#pragma once
// The result a laboratory issues for one element of a sample from its parallel determinations and
// the method's accuracy norms:
//  - two determinations are accepted when |X1 − X2| ≤ r·X̄/100; otherwise two more are needed;
//  - with four, the range Xmax − Xmin is held against CR0,95(4) = 3,6·σr·X̄/100, σr = r/2,77; within
//    it the mean is the result, beyond it the median (the mean of the two middle values);
//  - the result is written X ± Δ, Δ = δ·X/100 rounded to two significant digits when its first digit
//    is 1 or 2 and to one otherwise, X to Δ's decimal place;
//  - a result below the method's lowest range is "менее Cmin", above its highest "более Cmax:
//    разбавьте пробу"; a method without norms for the element gives no X ± Δ.
#include "methods/AccuracyNorms.h"

#include <optional>
#include <string>
#include <vector>

namespace ketra::methods {

// Δ rounded as a result's error is written, and the decimal place it fixes (negative: tens,
// hundreds ...). A Δ that is not above 0 or not finite gives no value.
struct RoundedDelta {
    double delta = 0;
    int decimals = 0;
};
std::optional<RoundedDelta> roundDelta(double delta);
// `v` rounded to `decimals` (half away from zero) and written with a decimal comma; a negative
// `decimals` rounds to tens, hundreds ... and writes no decimals.
std::string decimalText(double v, int decimals);

enum class ResultStatus {
    Issued,       // X ± Δ
    NeedTwoMore,  // two determinations disagree beyond r
    NeedTwoOrFour, // neither two nor four determinations
    BelowRange,   // "менее Cmin"
    AboveRange,   // "более Cmax: разбавьте пробу"
    NoNorms,      // the method sets no norms for the element
    OutsideNorms, // the result falls between two of the element's ranges
};

enum class ParallelCheck {
    None,         // not made (no norms, or not two or four values)
    WithinR,      // two, |X1 − X2| ≤ r·X̄/100
    BeyondR,      // two, beyond it
    WithinCR4,    // four, range ≤ CR0,95(4)
    BeyondCR4,    // four, range beyond it: the median is taken
};

struct ElementResult {
    std::string element;         // symbol, UTF-8
    std::vector<double> values;  // the parallel determinations, in the order given
    double mean = 0;             // X̄ of the values
    double value = 0;            // the result: the mean, or the median after the CR(4) rule
    ResultStatus status = ResultStatus::NoNorms;
    ParallelCheck check = ParallelCheck::None;
    std::optional<NormRange> norm; // the range whose δ and r were used
    double spread = 0;             // |X1 − X2| or Xmax − Xmin
    double limit = 0;              // r·X̄/100 or CR0,95(4), absolute
    double delta = 0;              // Δ, rounded
    int decimals = 0;              // Δ's decimal place
    std::string valueText;         // X to Δ's place, "0,0412"
    std::string deltaText;         // "0,0027"
    // The check and the result in Russian, as the results archive stores them ...
    std::string checkText;  // "|X1 − X2| = ... : принято"
    std::string resultText; // "0,0412 ± 0,0027", "менее 0,0005", ...
    // ... and the same in the interface's language, for windows and reports.
    std::string shownCheckText;
    std::string shownResultText;

    bool issued() const { return status == ResultStatus::Issued; }
    // What a window or a report shows: the shown text, or the Russian one where none was made.
    const std::string& checkShown() const { return shownCheckText.empty() ? checkText : shownCheckText; }
    const std::string& resultShown() const { return shownResultText.empty() ? resultText : shownResultText; }
};

// The result of one element from its determinations (concentrations in the sample, in the units the
// norms' ranges are given in).
ElementResult evaluateElement(const std::string& element, const std::vector<double>& values,
                              const AccuracyNorms& norms);

inline constexpr double kCR4Factor = 3.6;   // f(4) at P = 0,95
inline constexpr double kSigmaFromR = 2.77; // r = 2,77·σr

} // namespace ketra::methods
