#include "importer/CurveData.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace ketra::importer {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

} // namespace

double DecimalValue::scaled(int shift) const {
    const long long e = static_cast<long long>(exponent) + shift;
    std::string text = mantissa;
    text += 'e';
    text += std::to_string(e);
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) return e < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    return v;
}

std::optional<DecimalValue> parseDecimal(std::string_view cell) {
    cell = trim(cell);
    if (cell.empty() || cell.size() > 64) return std::nullopt;
    DecimalValue out;
    std::size_t i = 0;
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
    if (digits == 0) return std::nullopt;
    if (i < cell.size()) {
        if (cell[i] != 'e' && cell[i] != 'E') return std::nullopt;
        ++i;
        bool negative = false;
        if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
        if (i == cell.size()) return std::nullopt;
        int e = 0;
        for (; i < cell.size(); ++i) {
            if (cell[i] < '0' || cell[i] > '9') return std::nullopt;
            if (e > 10000) return std::nullopt;
            e = e * 10 + (cell[i] - '0');
        }
        out.exponent = negative ? -e : e;
    }
    const double v = out.scaled(0);
    if (!std::isfinite(v)) return std::nullopt;
    return out;
}

std::string_view formatName(Format format) {
    switch (format) {
    case Format::Delimited:
        return "таблица с разделителями";
    case Format::ChiText:
        return "текстовый экспорт CH Instruments";
    case Format::GamryDta:
        return "таблица DTA Gamry";
    case Format::PsSession:
        return "сеанс PalmSens (.pssession)";
    }
    return "";
}

std::optional<Unit> potentialUnit(std::string_view text) {
    text = trim(text);
    if (text == "V" || text == "v" || text == "В") return Unit{"V", 0};
    if (text == "mV" || text == "mv" || text == "мВ") return Unit{"mV", -3};
    return std::nullopt;
}

std::optional<Unit> currentUnit(std::string_view text) {
    text = trim(text);
    if (text == "A" || text == "А") return Unit{"A", 0};
    if (text == "mA" || text == "мА") return Unit{"mA", -3};
    if (text == "uA" || text == "µA" || text == "μA" || text == "мкА") return Unit{"µA", -6};
    if (text == "nA" || text == "нА") return Unit{"nA", -9};
    return std::nullopt;
}

namespace {

// The words of a title: runs of letters (ASCII, or any multibyte UTF-8 letter such as µ) and digits.
std::vector<std::string_view> titleWords(std::string_view title) {
    std::vector<std::string_view> words;
    std::size_t start = std::string_view::npos;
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
    for (auto it = words.rbegin(); it != words.rend(); ++it)
        if (auto u = unitOf(*it)) return u;
    return std::nullopt;
}

} // namespace

std::optional<Unit> potentialUnitInTitle(std::string_view title) { return lastUnitWord(title, potentialUnit); }
std::optional<Unit> currentUnitInTitle(std::string_view title) { return lastUnitWord(title, currentUnit); }

std::string ReadError::text(std::string_view fileName) const {
    std::string out = "Файл ";
    out += fileName;
    if (line > 0) out += ", строка " + std::to_string(line);
    if (column > 0) out += ", столбец " + std::to_string(column);
    out += ": ";
    out += message;
    return out;
}

std::vector<std::string_view> textLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string_view> splitCells(std::string_view line, char separator, std::vector<int>* columns) {
    std::vector<std::string_view> cells;
    if (columns) columns->clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(separator, start);
        std::string_view cell = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::size_t lead = 0;
        while (lead < cell.size() && isBlank(cell[lead])) ++lead;
        cell = trim(cell);
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
            cell = trim(cell.substr(1, cell.size() - 2));
            ++lead;
        }
        cells.push_back(cell);
        if (columns) columns->push_back(int(start + lead) + 1);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return cells;
}

} // namespace ketra::importer
