#include "common/TextReader.h"

#include "common/AtomicFile.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace ketra::common {

std::optional<TextReader> TextReader::open(const std::filesystem::path& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    return TextReader(std::move(*bytes));
}

std::string TextReader::readLine() {
    if (atEnd()) m_ranOut = true;
    const std::size_t start = m_pos;
    std::size_t end = start;
    while (end < m_data.size() && m_data[end] != '\r' && m_data[end] != '\n') ++end;
    std::string line = m_data.substr(start, end - start);
    m_pos = end;
    skipLine();
    return line;
}

std::string TextReader::readText(std::size_t maxLen) {
    std::string line = readLine();
    if (line.size() > maxLen) line.resize(maxLen);
    return line;
}

void TextReader::skipLine() {
    while (m_pos < m_data.size() && m_data[m_pos] != '\n') ++m_pos;
    if (m_pos < m_data.size()) ++m_pos;
}

std::string_view TextReader::nextToken(std::size_t maxLen) {
    while (m_pos < m_data.size() && static_cast<unsigned char>(m_data[m_pos]) <= 32) ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < m_data.size() && static_cast<unsigned char>(m_data[m_pos]) > 32 && m_pos - start < maxLen) ++m_pos;
    std::string_view token(m_data.data() + start, m_pos - start);
    skipLine();
    return token;
}

std::int32_t TextReader::readInt() {
    if (atEnd()) {
        m_ranOut = true;
        return 0;
    }
    bool outOfRange = false;
    auto v = parseInt(nextToken(32), &outOfRange);
    if (outOfRange) m_failed = true;
    return v.value_or(0);
}

double TextReader::readReal() {
    if (atEnd()) {
        m_ranOut = true;
        return 0;
    }
    bool outOfRange = false;
    auto v = parseReal(nextToken(64), &outOfRange);
    if (outOfRange) m_failed = true;
    return v.value_or(0.0);
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

std::optional<std::int32_t> parseInt(std::string_view t, bool* outOfRange) {
    if (outOfRange) *outOfRange = false;
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return std::nullopt;
    for (std::size_t k = i; k < t.size(); ++k)
        if (!isDigit(t[k])) return std::nullopt;
    std::int64_t v = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        v = v * 10 + (t[k] - '0');
        if (v > 2147483648LL) {
            if (outOfRange) *outOfRange = true;
            return std::nullopt;
        }
    }
    if (negative) v = -v;
    if (v > 2147483647LL) {
        if (outOfRange) *outOfRange = true;
        return std::nullopt;
    }
    return static_cast<std::int32_t>(v);
}

std::optional<double> parseReal(std::string_view t, bool* outOfRange) {
    if (outOfRange) *outOfRange = false;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t intStart = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == intStart) return std::nullopt;
    bool nonZeroMantissa = false;
    for (std::size_t k = intStart; k < i; ++k) nonZeroMantissa |= t[k] != '0';
    if (i < t.size() && t[i] == '.') {
        ++i;
        const std::size_t fracStart = i;
        while (i < t.size() && isDigit(t[i])) ++i;
        if (i == fracStart) return std::nullopt;
        for (std::size_t k = fracStart; k < i; ++k) nonZeroMantissa |= t[k] != '0';
    }
    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativeExponent = t[i++] == '-';
        const std::size_t expStart = i;
        while (i < t.size() && isDigit(t[i])) {
            if (exponent < 100000) exponent = exponent * 10 + (t[i] - '0');
            ++i;
        }
        if (i == expStart) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != t.size()) return std::nullopt;
    // from_chars takes no leading "+".
    std::string_view body = t;
    const bool negative = !t.empty() && t[0] == '-';
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) body.remove_prefix(1);
    double v = 0;
    auto r = std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        if (!nonZeroMantissa) return negative ? -0.0 : 0.0;
        // Decimal magnitude of the first significant digit tells overflow from underflow.
        long long magnitude = 0;
        std::size_t k = 0;
        while (k < body.size() && body[k] == '0') ++k;
        if (k < body.size() && isDigit(body[k])) {
            std::size_t intDigits = 0;
            while (k + intDigits < body.size() && isDigit(body[k + intDigits])) ++intDigits;
            magnitude = static_cast<long long>(intDigits) - 1;
        } else {
            ++k; // the point
            long long zeros = 0;
            while (k < body.size() && body[k] == '0') ++k, ++zeros;
            magnitude = -(zeros + 1);
        }
        if (magnitude + exponent > 0) {
            if (outOfRange) *outOfRange = true;
            return std::nullopt;
        }
        // Below the normal range: the C locale's strtod gives the subnormal value (or zero).
        static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
        const std::string copy(body);
        const double tiny = cLocale ? ::strtod_l(copy.c_str(), nullptr, cLocale) : 0.0;
        return negative ? -tiny : tiny;
    }
    if (r.ec != std::errc() || r.ptr != body.data() + body.size()) return std::nullopt;
    if (std::isinf(v)) {
        if (outOfRange) *outOfRange = true;
        return std::nullopt;
    }
    return negative ? -v : v;
}

} // namespace ketra::common
