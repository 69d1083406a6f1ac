/*
 * Reads, checks, writes and queries a method's accuracy indicators: for each element, value ranges
 * that must not overlap, each with δ and r and optionally R. parseAccuracyNorms turns the
 * semicolon-separated text into NormRange entries, checks each with rangeProblem and then with
 * overlappingRange against the lines read before it, and sorts the result. accuracyNormsText
 * writes the same format back with comma decimals. The file is metod<number>.norms under
 * Base_Pr\Metod; a missing file reads as empty norms, and writing empty norms deletes the file.
 * Element names compare without regard to ASCII case, with spaces and tabs ignored.
 */
#include "methods/AccuracyNorms.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"
#include "methods/TextArgs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace ketra::methods {
namespace {

void setError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

// Drops spaces and tabs as well as lowering A–Z, so " Fe" and "fe" name the same element.
std::string lowerAscii(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t') out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return out;
}

// Strips blanks, tabs and carriage returns from both ends; an all-blank text gives an empty
// string.
std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// Always yields at least one field: "a;;b" gives {"a","","b"}, and a trailing ";" gives an empty
// last field, which is how a line without R still has six fields.
std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t next = line.find(';', pos);
        out.push_back(trimmed(line.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos)));
        if (next == std::string_view::npos) break;
        pos = next + 1;
    }
    return out;
}

void sortRanges(std::vector<NormRange>& ranges) {
    // A stable sort on the normalized element name, then on the start, so equal keys keep file
    // order; the names are re-normalized on every comparison.
    std::stable_sort(ranges.begin(), ranges.end(), [](const NormRange& a, const NormRange& b) {
        const std::string ea = lowerAscii(a.element), eb = lowerAscii(b.element);
        return ea != eb ? ea < eb : a.from < b.from;
    });
}

} // namespace

bool sameElement(std::string_view a, std::string_view b) {
    return lowerAscii(a) == lowerAscii(b);
}

std::vector<NormRange> AccuracyNorms::forElement(std::string_view element) const {
    std::vector<NormRange> out;
    for (const NormRange& r : ranges)
        if (sameElement(r.element, element)) out.push_back(r);
    // Sorted by start whatever order the list itself holds.
    std::stable_sort(out.begin(), out.end(), [](const NormRange& a, const NormRange& b) { return a.from < b.from; });
    return out;
}

std::optional<NormRange> AccuracyNorms::rangeFor(std::string_view element, double value) const {
    for (const NormRange& r : forElement(element))
        if (value >= r.from && value <= r.to) return r;
    return std::nullopt;
}

std::optional<std::string> rangeProblem(const NormRange& r) {
    const auto finite = [](double v) { return std::isfinite(v); };
    // The checks run in this order and the first failure is the reason reported; R is checked only
    // when present.
    if (removeBlanks(r.element).empty()) return common::trText("AccuracyNorms", "не указан элемент");
    if (!finite(r.from) || !finite(r.to) || r.from < 0)
        return common::trText("AccuracyNorms", "начало диапазона должно быть числом не меньше 0");
    if (!(r.to > r.from)) return common::trText("AccuracyNorms", "конец диапазона должен быть больше начала");
    if (!finite(r.delta) || r.delta <= 0) return common::trText("AccuracyNorms", "δ должно быть больше 0");
    if (!finite(r.r) || r.r <= 0) return common::trText("AccuracyNorms", "r должно быть больше 0");
    if (r.R && (!finite(*r.R) || *r.R <= 0)) return common::trText("AccuracyNorms", "R должно быть больше 0");
    return std::nullopt;
}

std::optional<NormRange> overlappingRange(const AccuracyNorms& norms, const NormRange& range) {
    for (const NormRange& r : norms.ranges)
        if (sameElement(r.element, range.element) && range.from < r.to && r.from < range.to) return r;
    return std::nullopt;
}

std::string normNumberText(double v) {
    // Room for any finite double written out in full (the largest has 309 digits before the point).
    char buf[512];
    // The fixed format without precision gives the shortest digits that read back as the same
    // double: 0.5 becomes "0,5" after the replacement, and 1e20 becomes "100000000000000000000".
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc()) return "nan"; // never for a finite number; the reader refuses it
    std::string s(buf, res.ptr);
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string accuracyNormsText(const AccuracyNorms& norms) {
    // The header lines start with "#", which the parser skips, and every line ends in CRLF.
    std::string t = "# Показатели точности методики (P = 0,95)\r\n"
                    "# элемент; от; до; δ, %; r, %; R, %\r\n";
    for (const NormRange& r : norms.ranges) {
        t += r.element + "; " + normNumberText(r.from) + "; " + normNumberText(r.to) + "; " +
             normNumberText(r.delta) + "; " + normNumberText(r.r) + ";";
        // A missing R leaves the line ending in ";", so it still splits into six fields with an
        // empty last one. Example: Fe, 0, 1, 10, 5 becomes "Fe; 0; 1; 10; 5;".
        if (r.R) t += " " + normNumberText(*r.R);
        t += "\r\n";
    }
    return t;
}

std::optional<AccuracyNorms> parseAccuracyNorms(std::string_view text, const std::string& fileName,
                                                std::string* error) {
    AccuracyNorms norms;
    const std::vector<std::string> lines = splitLines(text);
    // The first bad line stops the parse with nothing returned. Line numbers in the error are
    // 1-based over all lines, blank and comment lines included.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = trimmed(lines[i]);
        if (line.empty() || line.front() == '#') continue;
        const auto bad = [&](const std::string& why) {
            setError(error, fillArgs(common::trText("AccuracyNorms", "%1, строка %2: %3"),
                                     {fileName, std::to_string(i + 1), why}));
            return std::nullopt;
        };
        const std::vector<std::string> f = splitFields(line);
        if (f.size() != 5 && f.size() != 6)
            return bad(
                common::trText("AccuracyNorms", "нужно 5 или 6 полей через \";\": элемент; от; до; δ; r; R"));
        NormRange r;
        r.element = removeBlanks(f[0]);
        // Index 0 of names and targets is a placeholder, because field 0 is the element, so k
        // names field k directly. A name is translated only when an error is reported.
        static const char* names[5] = {"", KETRA_TRANSLATE_NOOP("AccuracyNorms", "начало диапазона"),
                                       KETRA_TRANSLATE_NOOP("AccuracyNorms", "конец диапазона"), "δ", "r"};
        double* targets[5] = {nullptr, &r.from, &r.to, &r.delta, &r.r};
        for (int k = 1; k <= 4; ++k) {
            const auto v = common::parseTypedNumber(f[std::size_t(k)]);
            if (!v)
                return bad(fillArgs(common::trText("AccuracyNorms", "%1 не число: \"%2\""),
                                    {common::trText("AccuracyNorms", names[k]), f[std::size_t(k)]}));
            *targets[k] = *v;
        }
        // An empty sixth field leaves R unset, just as five fields do.
        if (f.size() == 6 && !f[5].empty()) {
            const auto v = common::parseTypedNumber(f[5]);
            if (!v) return bad(fillArgs(common::trText("AccuracyNorms", "R не число: \"%1\""), {f[5]}));
            r.R = *v;
        }
        if (auto why = rangeProblem(r)) return bad(*why);
        // Only earlier lines are compared, so the error names the range read first of the two that
        // overlap.
        if (auto other = overlappingRange(norms, r))
            return bad(fillArgs(
                common::trText("AccuracyNorms", "диапазон пересекается с диапазоном %1 – %2 элемента %3"),
                {normNumberText(other->from), normNumberText(other->to), other->element}));
        norms.ranges.push_back(r);
    }
    sortRanges(norms.ranges);
    return norms;
}

std::filesystem::path accuracyNormsPath(const std::filesystem::path& programDir, std::string_view number) {
    // Blanks are removed from the number, so " 12 " and "12" name the same metod12.norms.
    return common::resolveUnder(programDir, "\\Base_Pr\\Metod\\metod" + removeBlanks(number) + ".norms");
}

std::filesystem::path accuracyNormsBeside(const std::filesystem::path& parameterFile) {
    std::filesystem::path p = parameterFile;
    p.replace_extension(".norms");
    return p;
}

std::optional<AccuracyNorms> readAccuracyNorms(const std::filesystem::path& programDir, std::string_view number,
                                               std::string* error) {
    const auto path = accuracyNormsPath(programDir, number);
    const common::FileBytes bytes = common::readRegularFile(path, 1 << 20);
    if (!bytes) {
        // A missing file is no error: it means the method has no norms.
        if (bytes.failure == common::ReadFailure::Missing) return AccuracyNorms{};
        setError(error, bytes.reason);
        return std::nullopt;
    }
    return parseAccuracyNorms(*bytes.bytes, path.string(), error);
}

bool writeAccuracyNorms(const std::filesystem::path& programDir, std::string_view number,
                        const AccuracyNorms& norms, std::string* error) {
    const auto path = accuracyNormsPath(programDir, number);
    if (norms.empty()) {
        std::error_code ec;
        // Removing a file that does not exist reports no error, so clearing the norms of a method
        // that never had a file succeeds.
        std::filesystem::remove(path, ec);
        if (ec) {
            setError(error, fillArgs(common::trText("AccuracyNorms", "Не удается удалить %1: %2"),
                                     {path.string(), ec.message()}));
            return false;
        }
        return true;
    }
    return common::writeFileAtomic(path, accuracyNormsText(norms), error);
}

} // namespace ketra::methods
