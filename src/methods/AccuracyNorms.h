#pragma once
// The accuracy norms of a method: for each of its elements, concentration ranges with the relative
// error bound δ, % (P = 0,95), the repeatability limit r, % of two parallel determinations and, when
// the procedure gives it, the reproducibility limit R, %.
//
// They live in a small text file of their own beside the method's parameter file,
// "Base_Pr\Metod\metod<n>.norms" (UTF-8), so the parameter file keeps its format. One range a line,
// fields separated by ";": element; from; to; δ; r; R (R may be empty). Blank lines and lines that
// start with "#" are comments. Numbers may be written with a decimal point or a decimal comma. A
// method without the file has no norms and works as before.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::methods {

struct NormRange {
    std::string element; // symbol as the method names it (UTF-8, blanks removed), e.g. "Zn"
    double from = 0;     // concentration range in the sample, from ≤ X ≤ to
    double to = 0;
    double delta = 0; // δ, %, P = 0,95
    double r = 0;     // repeatability limit, %, two determinations
    std::optional<double> R; // reproducibility limit, %
    friend bool operator==(const NormRange&, const NormRange&) = default;
};

struct AccuracyNorms {
    std::vector<NormRange> ranges; // kept sorted by element, then by `from`

    bool empty() const { return ranges.empty(); }
    // The ranges of one element (symbol compared without blanks and case), lowest first.
    std::vector<NormRange> forElement(std::string_view element) const;
    // The range holding `value` (from ≤ value ≤ to; on a shared boundary the lower range), if any.
    std::optional<NormRange> rangeFor(std::string_view element, double value) const;
};

// Symbols compared as the method library compares them: blanks removed, Latin letters in any case.
bool sameElement(std::string_view a, std::string_view b);

// What is wrong with a range on its own (a reversed range, a δ or r not above 0 ...), or nothing.
std::optional<std::string> rangeProblem(const NormRange& range);
// The range of `norms` that `range` overlaps (same element, a common stretch wider than a point).
std::optional<NormRange> overlappingRange(const AccuracyNorms& norms, const NormRange& range);

// The file text (comment header, one line a range).
std::string accuracyNormsText(const AccuracyNorms& norms);
// Reads a file text. A malformed or overlapping line refuses the whole file: no value, and `error`
// names `fileName` and the line.
std::optional<AccuracyNorms> parseAccuracyNorms(std::string_view text, const std::string& fileName,
                                                std::string* error = nullptr);

std::filesystem::path accuracyNormsPath(const std::filesystem::path& programDir, std::string_view number);
// The norms file beside a parameter file taken from elsewhere ("x/metod7.met" → "x/metod7.norms").
std::filesystem::path accuracyNormsBeside(const std::filesystem::path& parameterFile);

// The method's norms; empty norms when it has no file. No value (and `error`) for a file that
// cannot be read or is malformed.
std::optional<AccuracyNorms> readAccuracyNorms(const std::filesystem::path& programDir, std::string_view number,
                                               std::string* error = nullptr);
// Replaces the file atomically; empty norms remove it.
bool writeAccuracyNorms(const std::filesystem::path& programDir, std::string_view number,
                        const AccuracyNorms& norms, std::string* error = nullptr);

// Adds one range to a method of the library through AccuracyNormsEditor: the method must exist and
// name the element, the range must be sound and overlap none of the element's ranges. Nothing is
// written when it is refused.
bool addNormRange(const std::filesystem::path& programDir, std::string_view number, const NormRange& range,
                  std::string* error = nullptr);
// Removes the ranges of one element, or every range when `element` is empty; the number removed,
// no value when the file could not be read or written.
std::optional<int> clearNormRanges(const std::filesystem::path& programDir, std::string_view number,
                                   std::string_view element, std::string* error = nullptr);

// A number as the norms file and the lists write it: shortest form, decimal comma ("0,005").
std::string normNumberText(double v);

} // namespace ketra::methods
