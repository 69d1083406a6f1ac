/*
 * Parses and normalizes what curve files and tables hold. Numbers are kept as their decimal text
 * in DecimalValue and checked by parseDecimal. They become doubles only through scaled, which adds
 * a unit's power of ten to the exponent before one conversion. Text is cut into lines by textLines
 * and then into cells by splitCells; column titles are matched by findColumn and give units
 * through the title helpers. The remaining helpers turn header dates, times, instrument flags and
 * measurement parameters into uniform texts, either in the Russian source form or in the
 * interface's language.
 */
#include "importer/CurveData.h"

#include "importer/ShownText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <charconv>
#include <cmath>
#include <limits>

namespace ketra::importer {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Removes blanks from both ends; a string of nothing but blanks becomes empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

} // namespace

// Adds shift to the stored exponent and lets from_chars round the rebuilt text once, so no
// multiplication by a power of ten adds a second rounding. Example: mantissa "-1.2345", exponent
// -6 and shift -3 give the text "-1.2345e-9". The sum is taken in long long so that no exponent
// plus shift can overflow int.
double DecimalValue::scaled(int shift) const {
    const long long e = static_cast<long long>(exponent) + shift;
    std::string text = mantissa;
    text += 'e';
    text += std::to_string(e);
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // A text too large or too small for a double comes back out of range: a negative total
    // exponent gives 0, any other gives infinity, which parseDecimal refuses.
    if (res.ec == std::errc::result_out_of_range) return e < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    return v;
}

std::optional<DecimalValue> parseDecimal(std::string_view cell) {
    cell = trim(cell);
    // Cells over 64 bytes are refused at once, which also bounds the mantissa text built below.
    if (cell.empty() || cell.size() > 64) return std::nullopt;
    DecimalValue out;
    std::size_t i = 0;
    // A plus sign is dropped and a minus is kept in the mantissa, so from_chars reads the sign
    // from the text.
    if (cell[i] == '+' || cell[i] == '-') {
        if (cell[i] == '-') out.mantissa += '-';
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (; i < cell.size(); ++i) {
        const char c = cell[i];
        if (c >= '0' && c <= '9') {
            out.mantissa += c;
            ++digits;
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
            out.mantissa += '.';
        } else {
            break;
        }
    }
    // A sign or mark without any digit, such as "-" or ".", is not a number.
    if (digits == 0) return std::nullopt;
    if (i < cell.size()) {
        // Only an exponent may follow the digits, so "12 mV" or "1.5x" give no value.
        if (cell[i] != 'e' && cell[i] != 'E') return std::nullopt;
        ++i;
        bool negative = false;
        if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
        // An "e" or exponent sign with nothing after it, as in "1e" or "1e-", is refused.
        if (i == cell.size()) return std::nullopt;
        int e = 0;
        for (; i < cell.size(); ++i) {
            if (cell[i] < '0' || cell[i] > '9') return std::nullopt;
            // Checking before the next digit keeps e at most 100009, so int cannot overflow; an
            // exponent that large is refused anyway.
            if (e > 10000) return std::nullopt;
            e = e * 10 + (cell[i] - '0');
        }
        out.exponent = negative ? -e : e;
    }
    // The value is converted once to be sure it fits a double: "1e400" becomes infinity and is
    // refused, while "1e-400" becomes 0 and is kept. Example: " 1,5e-3 " gives mantissa "1.5" and
    // exponent -3.
    const double v = out.scaled(0);
    if (!std::isfinite(v)) return std::nullopt;
    return out;
}

// Returns the Russian source literal; KETRA_TRANSLATE_NOOP marks each literal for translation so
// that shownFormatName can look it up.
std::string_view formatName(Format format) {
    switch (format) {
    case Format::Delimited:
        return KETRA_TRANSLATE_NOOP("CurveData", "таблица с разделителями");
    case Format::ChiText:
        return KETRA_TRANSLATE_NOOP("CurveData", "текстовый экспорт CH Instruments");
    case Format::GamryDta:
        return KETRA_TRANSLATE_NOOP("CurveData", "таблица DTA Gamry");
    case Format::PsSession:
        return KETRA_TRANSLATE_NOOP("CurveData", "сеанс PalmSens (.pssession)");
    case Format::EcLabText:
        return KETRA_TRANSLATE_NOOP("CurveData", "текстовый файл EC-Lab (.mpt)");
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::string shownFormatName(Format format) {
    // formatName gives literals: each ends in its NUL.
    return common::trText("CurveData", formatName(format).data());
}

std::optional<Unit> potentialUnit(std::string_view text) {
    text = trim(text);
    // Latin and Cyrillic spellings are both accepted, but the Latin name is stored; the exponent
    // is the power of ten of one volt.
    if (text == "V" || text == "v" || text == "В") return Unit{"V", 0};
    if (text == "mV" || text == "mv" || text == "мВ") return Unit{"mV", -3};
    return std::nullopt;
}

std::optional<Unit> currentUnit(std::string_view text) {
    text = trim(text);
    if (text == "A" || text == "А") return Unit{"A", 0};
    if (text == "mA" || text == "мА") return Unit{"mA", -3};
    // The micro sign and the Greek mu look alike but differ in bytes, so both are listed; all four
    // spellings store the micro sign.
    if (text == "uA" || text == "µA" || text == "μA" || text == "мкА") return Unit{"µA", -6};
    if (text == "nA" || text == "нА") return Unit{"nA", -9};
    return std::nullopt;
}

namespace {

// The words of a title: runs of letters (ASCII, or any multibyte UTF-8 letter such as µ) and digits.
std::vector<std::string_view> titleWords(std::string_view title) {
    std::vector<std::string_view> words;
    std::size_t start = std::string_view::npos;
    // The loop runs to i == size so that a word reaching the end of the title is pushed too.
    // Example: "Current [µA]" gives "Current" and "µA", and "I, nA" gives "I" and "nA".
    for (std::size_t i = 0; i <= title.size(); ++i) {
        const bool word = i < title.size() && (std::isalnum(static_cast<unsigned char>(title[i])) ||
                                               static_cast<unsigned char>(title[i]) >= 0x80);
        if (word && start == std::string_view::npos) start = i;
        if (!word && start != std::string_view::npos) {
            words.push_back(title.substr(start, i - start));
            start = std::string_view::npos;
        }
    }
    return words;
}

template <class F>
std::optional<Unit> lastUnitWord(std::string_view title, F unitOf) {
    const auto words = titleWords(title);
    // Words are tried from the last, so the unit written after the quantity wins, as mV does in "E
    // (mV)".
    for (auto it = words.rbegin(); it != words.rend(); ++it)
        if (auto u = unitOf(*it)) return u;
    return std::nullopt;
}

} // namespace

std::optional<Unit> potentialUnitInTitle(std::string_view title) { return lastUnitWord(title, potentialUnit); }
std::optional<Unit> currentUnitInTitle(std::string_view title) { return lastUnitWord(title, currentUnit); }

// Picks one of four templates by which positions are known; a line or column of 0 is left out of
// the text.
std::string ReadError::text(std::string_view fileName) const {
    const std::string l = std::to_string(line), c = std::to_string(column);
    if (line > 0 && column > 0)
        return fillArgs(common::trText("CurveData", "Файл %1, строка %2, столбец %3: %4"),
                        {fileName, l, c, message});
    if (line > 0)
        return fillArgs(common::trText("CurveData", "Файл %1, строка %2: %3"), {fileName, l, message});
    if (column > 0)
        return fillArgs(common::trText("CurveData", "Файл %1, столбец %2: %3"), {fileName, c, message});
    return fillArgs(common::trText("CurveData", "Файл %1: %2"), {fileName, message});
}

std::vector<std::string_view> textLines(std::string_view text) {
    // The mark is dropped here at the start of the text, and on lines of its own by add below.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.starts_with(bom)) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    auto add = [&](std::string_view line) {
        // A line of nothing but a byte-order mark (and blanks) carries nothing: it reads as blank.
        std::string_view rest = trim(line);
        while (rest.starts_with(bom)) rest = trim(rest.substr(3));
        // A line of only blanks and marks becomes an empty view at the line's own start, so
        // callers can test it with empty() and it still points into the text.
        lines.push_back(rest.empty() ? line.substr(0, 0) : line);
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR LF counts as one line end, so "a\r\nb" gives two lines, while "a\n\nb" keeps its
        // empty middle line.
        if (text[i] == '\n' || text[i] == '\r') {
            add(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // The last line is added only when it has bytes, so a text ending in a line end gives no empty
    // line after it.
    if (start < text.size()) add(text.substr(start));
    return lines;
}

std::vector<std::string_view> splitCells(std::string_view line, char separator, std::vector<int>* columns) {
    std::vector<std::string_view> cells;
    // Cleared first so that columns and cells always have the same length.
    if (columns) columns->clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(separator, start);
        // With no separator left the cell runs to the end of the line; a line without a separator,
        // or an empty line, gives one cell.
        std::string_view cell = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::size_t lead = 0;
        while (lead < cell.size() && isBlank(cell[lead])) ++lead;
        cell = trim(cell);
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
            cell = trim(cell.substr(1, cell.size() - 2));
            // Moves the column past the opening quote. Example: in 1; "2" with separator ';' the
            // second cell is 2 and its column is 5.
            ++lead;
        }
        cells.push_back(cell);
        if (columns) columns->push_back(int(start + lead) + 1);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return cells;
}

FlagCounts flagCounts(const Curve& curve) {
    FlagCounts n;
    // None and any other value are counted nowhere; a curve without flags gives all zeros.
    for (const ReadingFlag f : curve.flags) {
        if (f == ReadingFlag::Overload) ++n.overload;
        else if (f == ReadingFlag::Underload) ++n.underload;
        else if (f == ReadingFlag::OverloadWarning) ++n.overloadWarning;
    }
    return n;
}

namespace {

std::string flagText(const FlagCounts& counts, bool shown) {
    std::string out;
    // Kinds with a count of 0 are skipped; shown chooses the interface's language or the Russian
    // source for each kind's word.
    auto add = [&](int n, const char* what) {
        if (n == 0) return;
        if (!out.empty()) out += ", ";
        out += shownOrSource(shown, "CurveData", what);
        out += ' ';
        out += std::to_string(n);
    };
    add(counts.overload, KETRA_TRANSLATE_NOOP("CurveData", "перегрузка"));
    add(counts.underload, KETRA_TRANSLATE_NOOP("CurveData", "недогрузка"));
    add(counts.overloadWarning, KETRA_TRANSLATE_NOOP("CurveData", "близко к перегрузке"));
    return out;
}

} // namespace

std::string flagSummary(const FlagCounts& counts) {
    return flagText(counts, false);
}
std::string shownFlagSummary(const FlagCounts& counts) {
    return flagText(counts, true);
}

namespace {

std::string number(double v, char separator) {
    char buf[32];
    // %.6g keeps six significant digits and may give an exponent form such as 1e-07. Only the
    // point is then replaced, so 0.05 with ',' becomes "0,05".
    std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = separator;
    return s;
}

} // namespace

bool MeasurementInfo::empty() const {
    // True only when all ten fields are empty or absent.
    return date.empty() && time.empty() && technique.empty() && !sweepRate && !step && !pulseAmplitude &&
           !frequency && !quietTime && !accumulationTime && !accumulationPotential;
}

namespace {

std::string describe(const MeasurementInfo& m, bool shown, char separator) {
    // Binding every member by name makes this fail to compile if the struct gains or loses a
    // field, so a new parameter cannot be left out of the text unnoticed.
    const auto& [date, time, technique, sweepRate, step, pulseAmplitude, frequency, quietTime,
                 accumulationTime, accumulationPotential] = m;
    auto pick = [shown](const char* source) { return shownOrSource(shown, "CurveData", source); };
    auto n = [separator](double v) { return number(v, separator); };
    std::vector<std::string> parts;
    if (!technique.empty()) parts.push_back(technique);
    // Date and time share one part and are joined by a space only when both are there.
    if (!date.empty() || !time.empty())
        parts.push_back(fillArgs(pick(KETRA_TRANSLATE_NOOP("CurveData", "снята %1")),
                                 {date + (date.empty() || time.empty() ? "" : " ") + time}));
    if (sweepRate)
        parts.push_back(
            fillArgs(pick(KETRA_TRANSLATE_NOOP("CurveData", "скорость развертки %1 мВ/с")), {n(*sweepRate)}));
    if (step) parts.push_back(fillArgs(pick(KETRA_TRANSLATE_NOOP("CurveData", "шаг %1 мВ")), {n(*step)}));
    if (pulseAmplitude)
        parts.push_back(fillArgs(pick(KETRA_TRANSLATE_NOOP("CurveData", "амплитуда импульса %1 мВ")),
                                 {n(*pulseAmplitude)}));
    if (frequency)
        parts.push_back(fillArgs(pick(KETRA_TRANSLATE_NOOP("CurveData", "частота %1 Гц")), {n(*frequency)}));
    if (quietTime)
        parts.push_back(
            fillArgs(pick(KETRA_TRANSLATE_NOOP("CurveData", "успокоение %1 с")), {n(*quietTime)}));
    if (accumulationTime)
        parts.push_back(
            fillArgs(pick(KETRA_TRANSLATE_NOOP("CurveData", "накопление %1 с")), {n(*accumulationTime)}));
    if (accumulationPotential)
        parts.push_back(
            fillArgs(pick(KETRA_TRANSLATE_NOOP("CurveData", "при %1 В")), {n(*accumulationPotential)}));
    std::string out;
    // Parts keep the order above and are joined by ", "; with none the text is empty.
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

} // namespace

std::string MeasurementInfo::text() const {
    // The protocol's comment always uses a decimal comma, whatever the interface's language.
    return describe(*this, false, ',');
}

std::string MeasurementInfo::shownText(char separator) const {
    return describe(*this, true, separator);
}

namespace {

std::string squeezeLower(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (!isBlank(c)) out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::optional<std::size_t> findColumn(const std::vector<std::string_view>& titles, std::string_view wanted) {
    const std::string key = squeezeLower(wanted);
    // An empty or all-blank wanted names no column.
    if (key.empty()) return std::nullopt;
    // Titles are tried before numbers, so a column titled "2" wins over the second column.
    for (std::size_t c = 0; c < titles.size(); ++c)
        if (squeezeLower(titles[c]) == key) return c;
    // At most four digits keeps stoi in range. The number is 1-based: with titles E/V and I/A the
    // text "2" gives index 1, while "0" or "3" give none.
    if (key.size() <= 4 && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const std::size_t n = std::size_t(std::stoi(key));
        if (n >= 1 && n <= titles.size()) return n - 1;
    }
    return std::nullopt;
}

std::string titleList(const std::vector<std::string_view>& titles) {
    std::string out;
    // At most 12 titles, each cut to its first 30 bytes, keep the message short; "…" marks that
    // more follow.
    for (std::size_t c = 0; c < titles.size() && c < 12; ++c) {
        if (!out.empty()) out += ", ";
        out += "«" + std::string(titles[c].substr(0, 30)) + "»";
    }
    if (titles.size() > 12) out += ", …";
    return out;
}

namespace {

// The runs of digits of a text, and the first word of letters.
std::vector<int> digitRuns(std::string_view s, std::vector<std::size_t>* lengths = nullptr) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] >= '0' && s[i] <= '9') {
            std::size_t j = i;
            long v = 0;
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') {
                // Digits after the value reaches 100000 are skipped to keep it within int:
                // "1234567" gives 123456, while the length 7 is still recorded.
                if (v < 100000) v = v * 10 + (s[j] - '0');
                ++j;
            }
            out.push_back(int(v));
            if (lengths) lengths->push_back(j - i);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    // Pads a single digit with a zero: 9 gives "09".
    return s.size() < 2 ? "0" + s : s;
}

std::string dateText(int day, int month, int year) {
    // A two-digit year is read as 20xx, so 17 becomes 2017. Only the range of each part is
    // checked.
    if (year < 100) year += 2000;
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1900 || year > 2999) return {};
    return twoDigits(day) + "." + twoDigits(month) + "." + std::to_string(year);
}

} // namespace

std::string normalDate(std::string_view text, bool monthFirst) {
    text = trim(text);
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    // The first three bytes are compared in lowercase with the month abbreviations. "Nov. 3, 2026"
    // gives "nov" and the digit runs 3 and 2026, hence "03.11.2026".
    const std::string lower = squeezeLower(text.substr(0, 3));
    for (int m = 0; m < 12; ++m)
        if (lower == kMonths[m]) {
            const auto d = digitRuns(text);
            // With a month name, the first digit run is the day and the second is the year.
            return d.size() >= 2 ? dateText(d[0], m + 1, d[1]) : std::string();
        }
    std::vector<std::size_t> lengths;
    const auto d = digitRuns(text, &lengths);
    // Fewer than three digit runs cannot be a numeric date.
    if (d.size() < 3) return {};
    if (lengths[0] == 4) return dateText(d[2], d[1], d[0]); // 2017-02-13
    const bool slashes = text.find('/') != std::string_view::npos;
    // Slashes with monthFirst put the month before the day: "2/13/2017" gives 13.02.2017. Without
    // monthFirst, "04/05/2022" gives 04.05.2022.
    if (slashes && monthFirst) return dateText(d[1], d[0], d[2]);
    // Any other form reads the day first, as in "13.02.2017".
    return dateText(d[0], d[1], d[2]);
}

std::string normalTime(std::string_view text) {
    const auto d = digitRuns(trim(text));
    // Allows hours 0–23 and minutes and seconds 0–59. A fraction is a fourth run and is ignored:
    // "09:23:57.813" gives "09:23:57", and "9:23" gives "09:23:00".
    if (d.size() < 2 || d[0] > 23 || d[1] > 59 || (d.size() > 2 && d[2] > 59)) return {};
    return twoDigits(d[0]) + ":" + twoDigits(d[1]) + ":" + twoDigits(d.size() > 2 ? d[2] : 0);
}

} // namespace ketra::importer
