/*
 * Formats numbers and text into fixed-width fields and parses lines back through Reader. fixed()
 * and scientific() round from the exact decimal expansion that snprintf prints with 1100 digits,
 * so rounding follows the true binary value, with ties going away from zero. Reader walks a
 * string_view by position, and each value consumes the rest of its line. Overflowing numbers set
 * the failed flag and read as 0. Malformed ones read as 0 without setting it.
 */
#include "OracleText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace oracle {
namespace {

// Left-pads with blanks to width; a longer string is returned as is.
std::string pad(std::string s, int width) {
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

// Adds one unit in the last place of a string of decimal digits; true when it overflowed.
bool incrementDigits(std::string& digits) {
    // Example: "1299" becomes "1300"; "999" becomes "1000" and returns true.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// Used only for non-finite values, so anything that is not NaN is an infinity.
std::string special(double v) {
    if (std::isnan(v)) return "NAN";
    return std::signbit(v) ? "-INF" : "INF";
}

} // namespace

std::string fixed(double v, int width, int decimals) {
    if (!std::isfinite(v)) return pad(special(v), width);
    // Magnitudes of 1e36 and more switch to the scientific form and ignore width.
    if (std::fabs(v) >= 1e36) return scientific(v);
    // glibc prints the exact binary value when asked for enough digits; a double has at most 1074.
    std::vector<char> buf(1500);
    std::snprintf(buf.data(), buf.size(), "%.1100f", std::fabs(v));
    const std::string all(buf.data());
    const std::size_t dot = all.find('.');
    std::string intPart = all.substr(0, dot);
    std::string frac = all.substr(dot + 1);
    // Only the first dropped digit is checked, which is enough because the expansion is exact.
    // 0.125 at two decimals rounds up to 0.13. 2.675 is stored as 2.67499..., so it gives 2.67.
    const bool up = frac[static_cast<std::size_t>(decimals)] >= '5'; // half away from zero
    std::string kept = intPart + frac.substr(0, static_cast<std::size_t>(decimals));
    if (up) incrementDigits(kept);
    const std::size_t intLen = kept.size() - static_cast<std::size_t>(decimals);
    // The sign comes from the sign bit, so -0.0001 at three decimals prints as "-0.000".
    std::string out = std::signbit(v) ? "-" : "";
    out += kept.substr(0, intLen);
    if (decimals > 0) out += "." + kept.substr(intLen);
    return pad(out, width);
}

std::string scientific(double v) {
    if (!std::isfinite(v)) return special(v);
    // Zero prints as fifteen zero digits with exponent E+0000, and a leading '-' for negative
    // zero.
    std::string mant = "000000000000000";
    int exp10 = 0;
    if (v != 0) {
        std::vector<char> buf(1500);
        std::snprintf(buf.data(), buf.size(), "%.1100e", std::fabs(v));
        const std::string all(buf.data());
        const std::size_t e = all.find('e');
        exp10 = std::atoi(all.c_str() + e + 1);
        // The leading digit joined with the digits after the point, dropping the point.
        std::string digits = all.substr(0, 1) + all.substr(2, e - 2);
        mant = digits.substr(0, 15);
        // A carry out of all fifteen digits, e.g. from 9.99...95, gives "1" followed by fifteen
        // zeros; the last zero is dropped and the exponent goes up by one.
        if (digits[15] >= '5' && incrementDigits(mant)) {
            mant.pop_back();
            ++exp10;
        }
    }
    char expBuf[16];
    // Signed exponent padded to four digits, e.g. E-0005 or E+0036.
    std::snprintf(expBuf, sizeof expBuf, "E%c%04d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    // Non-negative values start with a blank in place of the sign.
    std::string out(1, std::signbit(v) ? '-' : ' ');
    out += mant.substr(0, 1) + "." + mant.substr(1) + expBuf;
    return out;
}

std::string intWidth(long long v, int width) {
    return pad(std::to_string(v), width);
}

std::string textWidth(std::string_view s, int width) {
    return pad(std::string(s), width);
}

std::string Reader::text(std::size_t maxLen) {
    value();
    std::string s;
    // Stops before CR or LF; characters past maxLen are read over but not kept.
    while (m_p < m_d.size() && m_d[m_p] != '\r' && m_d[m_p] != '\n') {
        if (s.size() < maxLen) s += m_d[m_p];
        ++m_p;
    }
    pastLineEnd();
    return s;
}

void Reader::skipLine() {
    ++m_line;
    pastLineEnd();
}

// Moves just past the next LF, or to the end of the data; a CR alone does not end a line here.
void Reader::pastLineEnd() {
    while (m_p < m_d.size() && m_d[m_p] != '\n')
        ++m_p;
    if (m_p < m_d.size()) ++m_p;
}

std::string_view Reader::token(std::size_t maxLen) {
    // Bytes up to 32 are skipped, line breaks included, so blank lines before a number are passed
    // over.
    while (m_p < m_d.size() && static_cast<unsigned char>(m_d[m_p]) <= 32)
        ++m_p;
    const std::size_t start = m_p;
    while (m_p < m_d.size() && static_cast<unsigned char>(m_d[m_p]) > 32 && m_p - start < maxLen)
        ++m_p;
    const std::string_view t = m_d.substr(start, m_p - start);
    pastLineEnd();
    return t;
}

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the digit run starting at i.
std::size_t digitsAt(std::string_view t, std::size_t i) {
    std::size_t n = 0;
    while (i + n < t.size() && isDigit(t[i + n]))
        ++n;
    return n;
}
} // namespace

std::int32_t Reader::integer() {
    value();
    const std::string_view t = token(32);
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    const std::size_t n = digitsAt(t, i);
    // A token that is not all digits after an optional sign, e.g. "12a" or "", reads as 0 without
    // setting the failed flag.
    if (n == 0 || i + n != t.size()) return 0;
    long long mag = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        mag = mag * 10 + (t[k] - '0');
        // 2147483648 is allowed through so that -2147483648 parses; the positive limit is checked
        // below.
        if (mag > 2147483648LL) {
            m_failed = true;
            return 0;
        }
    }
    const long long v = t[0] == '-' ? -mag : mag;
    if (v > 2147483647LL) {
        m_failed = true;
        return 0;
    }
    return static_cast<std::int32_t>(v);
}

double Reader::real() {
    value();
    const std::string_view t = token(64);
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    std::size_t n = digitsAt(t, i);
    // A missing integer part, e.g. ".5", or missing fraction digits, e.g. "5.", read as 0 without
    // failing.
    if (n == 0) return 0;
    i += n;
    if (i < t.size() && t[i] == '.') {
        n = digitsAt(t, i + 1);
        if (n == 0) return 0;
        i += 1 + n;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        n = digitsAt(t, i);
        if (n == 0) return 0;
        i += n;
    }
    // Anything after the exponent, such as "1.5x", makes the token read as 0.
    if (i != t.size()) return 0;
    const std::string s(t);
    errno = 0;
    const double v = std::strtod(s.c_str(), nullptr);
    // Only overflow to infinity counts as a failure; tiny values keep whatever strtod returns,
    // down to zero.
    if (std::isinf(v)) {
        m_failed = true;
        return 0;
    }
    return v;
}

} // namespace oracle
