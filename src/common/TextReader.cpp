#include "common/TextReader.h"

#include "common/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace ketra::common {

namespace {

// The exact powers of ten a double holds (10^22 is the last).
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The numbers the files are full of ("-1.397", "2.00000000000000E-0002") in one pass: when the
// digits make a whole number of at most 2^53 and the decimal exponent lies within ±22, both are
// exact doubles and one multiplication or division rounds their product or quotient correctly, so
// the value is the one the full conversion gives. Reads a number at the start of [p, end) and
// returns where it stops; nothing otherwise (the caller converts it fully): a malformed number,
// more digits, a larger exponent.
const char* quickRealAt(const char* p, const char* const end, double& value) {
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    std::uint64_t mantissa = 0;
    int significant = 0; // digits taken into the mantissa after its leading zeros
    int exponent = 0;
    const auto digit = [&](char c) {
        if (mantissa == 0 && c == '0') return;
        mantissa = mantissa * 10 + std::uint64_t(c - '0');
        ++significant;
    };
    const char* const intStart = p;
    while (p < end && *p >= '0' && *p <= '9' && significant < 19) digit(*p++);
    if (p == intStart || (p < end && *p >= '0' && *p <= '9')) return nullptr;
    if (p < end && *p == '.') {
        const char* const fracStart = ++p;
        while (p < end && *p >= '0' && *p <= '9' && significant < 19) {
            digit(*p++);
            --exponent;
        }
        if (p == fracStart || (p < end && *p >= '0' && *p <= '9')) return nullptr;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        const char* const expStart = p;
        int written = 0;
        while (p < end && *p >= '0' && *p <= '9' && written < 1000) written = written * 10 + (*p++ - '0');
        if (p == expStart || (p < end && *p >= '0' && *p <= '9')) return nullptr;
        exponent += negativeExponent ? -written : written;
    }
    if (mantissa > (std::uint64_t(1) << 53) || exponent < -22 || exponent > 22) return nullptr;
    const double m = double(mantissa);
    const double v = exponent < 0 ? m / kExactPowersOfTen[-exponent] : m * kExactPowersOfTen[exponent];
    value = negative ? -v : v;
    return p;
}

// A whole token read the quick way.
std::optional<double> quickReal(std::string_view t) {
    double value = 0;
    const char* const end = t.data() + t.size();
    if (quickRealAt(t.data(), end, value) != end) return std::nullopt;
    return value;
}

// Past the next LF from `pos` (the end when there is none).
std::size_t pastLine(const std::string& data, std::size_t pos) {
    if (pos >= data.size()) return pos;
    const void* lf = std::memchr(data.data() + pos, '\n', data.size() - pos);
    return lf ? std::size_t(static_cast<const char*>(lf) - data.data()) + 1 : data.size();
}

} // namespace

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

void TextReader::skipLine() { m_pos = pastLine(m_data, m_pos); }

std::string_view TextReader::nextToken(std::size_t maxLen) {
    while (m_pos < m_data.size() && static_cast<unsigned char>(m_data[m_pos]) <= 32) ++m_pos;
    const std::size_t start = m_pos;
    while (m_pos < m_data.size() && static_cast<unsigned char>(m_data[m_pos]) > 32 && m_pos - start < maxLen) ++m_pos;
    std::string_view token(m_data.data() + start, m_pos - start);
    m_pos = pastLine(m_data, m_pos);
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
    // The token read as a number where it lies: a number that ends where the token does (at a
    // blank, a line's end or the data's, within the 64 characters a token takes).
    while (m_pos < m_data.size() && static_cast<unsigned char>(m_data[m_pos]) <= 32) ++m_pos;
    const char* const begin = m_data.data() + m_pos;
    const char* const end = m_data.data() + m_data.size();
    double quick = 0;
    if (const char* stop = quickRealAt(begin, begin + std::min<std::size_t>(64, std::size_t(end - begin)), quick);
        stop && (stop == end || static_cast<unsigned char>(*stop) <= 32)) {
        m_pos = pastLine(m_data, std::size_t(stop - m_data.data()));
        return quick;
    }
    const std::string_view token = nextToken(64);
    bool outOfRange = false;
    auto v = parseReal(token, &outOfRange);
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
    if (const auto quick = quickReal(t)) return quick;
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
