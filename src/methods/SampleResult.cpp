/*
 * Works out the result a laboratory issues for one element from its parallel determinations and
 * the method's accuracy norms. evaluateElement checks its inputs in a fixed order: norms for the
 * element, then two or four values, then the repeatability check, then where the result falls
 * among the ranges, and finally Δ. Each failed step sets a status and returns early, so the fields
 * after that step keep their defaults. The check and result texts are written through TextPair,
 * which fills the stored Russian string and the shown translated string together. roundDelta and
 * decimalText write an issued X ± Δ to a shared decimal place.
 */
#include "methods/SampleResult.h"

#include "common/NumberFormat.h"
#include "methods/TextArgs.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ketra::methods {

// Example: 0,96 gives e = −1 and first digit 9, so one decimal and 1,0. That lies in decade 0, so
// the place is taken again as 1 − 0 = 1, giving Δ = 1,0 with one decimal. Another example: 0,0027
// gives e = −3 and first digit 2, so four decimals and 0,0027.
std::optional<RoundedDelta> roundDelta(double delta) {
    // Written as !(delta > 0) so that NaN is refused as well as zero and negatives.
    if (!(delta > 0) || !std::isfinite(delta)) return std::nullopt;
    // The decade of the first significant digit, made exact where log10 rounds just below a power.
    int e = int(std::floor(std::log10(delta)));
    while (delta / std::pow(10.0, e) >= 10) ++e;
    while (delta / std::pow(10.0, e) < 1) --e;
    // The small addend stops a quotient that lands a hair below a whole digit, such as
    // 2,9999999999, from being cut to the digit below.
    const int first = int(delta / std::pow(10.0, e) + 1e-9);
    // A first digit of 1 or 2 keeps two significant digits and any other keeps one. For example,
    // with e = −2, a first digit of 2 gives 3 decimals and a first digit of 5 gives 2.
    int decimals = first <= 2 ? 1 - e : -e;
    // A negative `decimals` rounds to tens or hundreds. For example, 150 has e = 2 and first digit
    // 1, so decimals = −1: 150·0,1 = 15, round(15) = 15, and 15/0,1 = 150.
    double rounded = std::round(delta * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    // 0,0296 → 0,030 and 0,96 → 1: the rounding carried into the next decade; its first digit is
    // then 1 and the rule wants two significant digits of the new value.
    const int eRounded = int(std::floor(std::log10(rounded) + 1e-12));
    // Only a first digit of 3 to 9 can carry into the next decade. With 1 or 2 the two-digit
    // rounding stays below the next power, so 2,96 becomes 3,0 and not 10.
    if (eRounded > e && first > 2) {
        decimals = 1 - eRounded;
        rounded = std::round(delta * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    }
    return RoundedDelta{rounded, decimals};
}

// formatFixed's text has its decimal point turned into a comma, so the result reads like "0,0412".
std::string decimalText(double v, int decimals) {
    std::string s;
    if (decimals >= 0) {
        s = common::formatFixed(v, 0, decimals);
    } else {
        // For negative `decimals`, v is rounded to a whole unit first. Example with decimals −1:
        // unit 10, so 147 → round(14,7)·10 = 150, written with no decimals.
        const double unit = std::pow(10.0, -decimals);
        s = common::formatFixed(std::round(v / unit) * unit, 0, 0);
    }
    std::replace(s.begin(), s.end(), '.', ',');
    // A value that rounds to zero from below would read like "-0,000". When the text holds nothing
    // but minus signs, zeros and commas, the minus is dropped.
    if (s.starts_with("-") && s.find_first_not_of("-0,") == std::string::npos) s.erase(0, 1);
    return s;
}

namespace {

// Check figures are written with three significant digits: enough to see which side of the limit.
std::string figure(double v) {
    // Zero is handled here because log10(0) is not finite.
    if (v == 0) return "0";
    // e is the decade of the leading digit: 0,0412 gives e = −2 and 4 decimals ("0,0412"), and
    // 12,3 gives 1 decimal. From 100 up no decimals are written, so 1234 keeps all four digits.
    const int e = int(std::floor(std::log10(std::fabs(v))));
    return decimalText(v, std::max(0, 2 - e));
}

// A text of the result kept twice: as the archive stores it (the source, Russian) and as a person reads
// it (in the interface's language). Both are made from the same template with the same values.
struct TextPair {
    // Both members refer to strings of an ElementResult, so a TextPair must not outlive the result
    // it writes into.
    std::string& stored;
    std::string& shown;
    void set(const char* source, std::initializer_list<std::string_view> args = {}) {
        stored = fillArgs(source, args);
        shown = fillArgs(common::trText("SampleResult", source), args);
    }
    void add(const char* source, std::initializer_list<std::string_view> args = {}) {
        stored += fillArgs(source, args);
        shown += fillArgs(common::trText("SampleResult", source), args);
    }
    // For texts made of formulas and numbers, which have nothing to translate: the same text goes
    // into both strings.
    void setPlain(const std::string& text) { stored = shown = text; }
};

// Takes the vector by value so that sorting leaves the caller's order untouched. It is called here
// only in the four-value branch, so it never reads an empty vector.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

ElementResult evaluateElement(const std::string& element, const std::vector<double>& values,
                              const AccuracyNorms& norms) {
    ElementResult res;
    res.element = element;
    res.values = values;
    const std::size_t n = values.size();
    // With no values the mean is 0, which avoids a division by zero. Such a call still stops at
    // the checks below.
    res.mean = n ? std::accumulate(values.begin(), values.end(), 0.0) / double(n) : 0.0;
    res.value = res.mean;
    TextPair check{res.checkText, res.shownCheckText};
    TextPair result{res.resultText, res.shownResultText};

    // The code below treats the first range as the lowest and the last as the highest.
    const std::vector<NormRange> ranges = norms.forElement(element);
    if (ranges.empty()) {
        res.status = ResultStatus::NoNorms;
        check.set(KETRA_TRANSLATE_NOOP("SampleResult", "показатели точности для элемента не заданы"));
        result.set(KETRA_TRANSLATE_NOOP("SampleResult", "показатели точности не заданы"));
        return res;
    }
    // Counts of 0, 1, 3 and 5 or more all stop here, before any spread is computed.
    if (n != 2 && n != 4) {
        res.status = ResultStatus::NeedTwoOrFour;
        check.set(KETRA_TRANSLATE_NOOP("SampleResult", "параллельных определений %1: нужно два (или четыре)"),
                  {std::to_string(n)});
        result.set(
            KETRA_TRANSLATE_NOOP("SampleResult", "нет результата: нужно два параллельных определения"));
        return res;
    }

    const NormRange& lowest = ranges.front();
    const NormRange& highest = ranges.back();
    // The repeatability check takes r of the range the mean falls in (the nearest end one outside).
    const NormRange checkRange = res.mean < lowest.from  ? lowest
                                 : res.mean > highest.to ? highest
                                                         : norms.rangeFor(element, res.mean).value_or(lowest);
    const auto [mn, mx] = std::minmax_element(values.begin(), values.end());
    res.spread = *mx - *mn;
    // Example: r = 10 % and X̄ = 0,04 give limit 0,004. A spread of 0,003 is accepted, while 0,005
    // asks for two more determinations.
    if (n == 2) {
        res.limit = checkRange.r * res.mean / 100;
        res.check = res.spread <= res.limit ? ParallelCheck::WithinR : ParallelCheck::BeyondR;
        check.setPlain("|X1 − X2| = " + figure(res.spread) +
                       (res.check == ParallelCheck::WithinR ? " ≤ " : " > ") + "r = " + figure(res.limit) +
                       " (r = " + normNumberText(checkRange.r) + " %)");
        // The range whose r failed is kept in `norm`, so the caller can show which r was used.
        if (res.check == ParallelCheck::BeyondR) {
            res.status = ResultStatus::NeedTwoMore;
            res.norm = checkRange;
            check.add(KETRA_TRANSLATE_NOOP("SampleResult", ": нужны ещё два параллельных определения"));
            result.set(KETRA_TRANSLATE_NOOP("SampleResult",
                                            "нет результата: нужны ещё два параллельных определения"));
            return res;
        }
        check.add(KETRA_TRANSLATE_NOOP("SampleResult", ": принято"));
    } else {
        // Example: r = 10 gives σr = 10/2,77 ≈ 3,61. With X̄ = 0,04 the limit is 3,6·3,61·0,04/100
        // ≈ 0,0052.
        const double sigma = checkRange.r / kSigmaFromR;
        res.limit = kCR4Factor * sigma * res.mean / 100;
        const bool within = res.spread <= res.limit;
        res.check = within ? ParallelCheck::WithinCR4 : ParallelCheck::BeyondCR4;
        check.setPlain("Xmax − Xmin = " + figure(res.spread) + (within ? " ≤ " : " > ") +
                       "CR0,95(4) = " + figure(res.limit));
        if (within) {
            check.add(KETRA_TRANSLATE_NOOP("SampleResult", ": результат — среднее четырёх"));
        } else {
            // Beyond CR0,95(4) the result becomes the median, while `mean` and the range chosen
            // for the check stay based on X̄.
            res.value = median(values);
            check.add(KETRA_TRANSLATE_NOOP("SampleResult", ": результат — медиана"));
        }
    }

    // The ends are compared against the result, which may be the median rather than the mean.
    if (res.value < lowest.from) {
        res.status = ResultStatus::BelowRange;
        res.norm = lowest;
        result.set(KETRA_TRANSLATE_NOOP("SampleResult", "менее %1"), {normNumberText(lowest.from)});
        return res;
    }
    if (res.value > highest.to) {
        res.status = ResultStatus::AboveRange;
        res.norm = highest;
        result.set(KETRA_TRANSLATE_NOOP("SampleResult", "более %1: разбавьте пробу"),
                   {normNumberText(highest.to)});
        return res;
    }
    // A value inside the outer ends that no range covers falls in a gap between ranges.
    const auto range = norms.rangeFor(element, res.value);
    if (!range) {
        res.status = ResultStatus::OutsideNorms;
        result.set(KETRA_TRANSLATE_NOOP("SampleResult",
                                        "нет результата: значение вне диапазонов показателей точности"));
        return res;
    }
    res.norm = *range;
    // Example: δ = 6,5 % and X = 0,0412 give 0,002678. Its first digit is 2 at e = −3, so Δ =
    // 0,0027 with 4 decimals, and X is written 0,0412.
    const auto d = roundDelta(range->delta * res.value / 100);
    if (!d) {
        res.status = ResultStatus::OutsideNorms;
        result.set(KETRA_TRANSLATE_NOOP("SampleResult", "нет результата: Δ не определена при X = 0"));
        return res;
    }
    res.status = ResultStatus::Issued;
    res.delta = d->delta;
    res.decimals = d->decimals;
    // X and Δ are written to the same decimal place, the one that Δ's rounding fixed.
    res.valueText = decimalText(res.value, d->decimals);
    res.deltaText = decimalText(d->delta, d->decimals);
    result.setPlain(res.valueText + " ± " + res.deltaText);
    return res;
}

} // namespace ketra::methods
