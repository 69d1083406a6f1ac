#include "common/NumberFormat.h"

#include "common/TextReader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ketra::common {
namespace {

void appendSpecial(std::string& out, double v, int width) {
    const char* text = std::isnan(v) ? "NAN" : (v < 0 ? "-INF" : "INF");
    const int len = int(std::strlen(text));
    if (width > len) out.append(std::size_t(width - len), ' ');
    out.append(text);
}

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// True when x (>= 0) lies exactly halfway between two multiples of 10^-decimals.
bool isExactTie(double x, int decimals, double& halfUnits) {
    if (decimals > 15) return false;
    const double s = 2.0 * kPow10[decimals];
    const double p = x * s;
    if (p >= 9007199254740992.0) return false; // x has no fractional part left to tie on
    if (std::fma(x, s, -p) != 0.0) return false;
    if (std::floor(p) != p) return false;
    if (std::fmod(p, 2.0) != 1.0) return false;
    halfUnits = p;
    return true;
}

} // namespace

std::string formatInt(std::int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string formatIntWidth(std::int64_t v, int width) { return formatTextWidth(formatInt(v), width); }

std::string formatTextWidth(std::string_view text, int width) {
    std::string out;
    if (width > int(text.size())) out.append(std::size_t(width) - text.size(), ' ');
    out.append(text);
    return out;
}

void appendFixed(std::string& out, double v, int width, int decimals) {
    if (!std::isfinite(v)) {
        appendSpecial(out, v, width);
        return;
    }
    const bool negative = std::signbit(v);
    const double x = std::fabs(v);
    if (x >= 1e36) {
        appendScientific(out, v);
        return;
    }
    char buf[128];
    char* p = buf;
    if (negative) *p++ = '-';
    // The tie is sought in the fraction alone: a large value still ties on its last binary places
    // (1000000000000000.125 at two decimals), where scaling the whole value would lose them.
    const double whole = std::floor(x);
    double halfUnits = 0;
    if (isExactTie(x - whole, decimals, halfUnits)) {
        // Round away from zero: (halfUnits + 1) / 2 units of 10^-decimals on top of the whole part.
        auto fracUnits = static_cast<std::uint64_t>((halfUnits + 1.0) / 2.0);
        double intPart = whole;
        if (fracUnits == static_cast<std::uint64_t>(kPow10[decimals])) {
            intPart += 1.0;
            fracUnits = 0;
        }
        p = std::to_chars(p, buf + sizeof buf, intPart, std::chars_format::fixed, 0).ptr;
        if (decimals > 0) {
            *p++ = '.';
            char digits[24];
            const auto r = std::to_chars(digits, digits + sizeof digits, fracUnits);
            const int n = int(r.ptr - digits);
            for (int i = n; i < decimals; ++i) *p++ = '0';
            std::memcpy(p, digits, std::size_t(n));
            p += n;
        }
    } else {
        auto r = std::to_chars(p, buf + sizeof buf, x, std::chars_format::fixed, decimals);
        p = r.ptr;
    }
    const int len = int(p - buf);
    if (width > len) out.append(std::size_t(width - len), ' ');
    out.append(buf, std::size_t(len));
}

std::string formatFixed(double v, int width, int decimals) {
    std::string out;
    appendFixed(out, v, width, decimals);
    return out;
}

void appendScientific(std::string& out, double v) {
    if (!std::isfinite(v)) {
        appendSpecial(out, v, 0);
        return;
    }
    out.push_back(std::signbit(v) ? '-' : ' ');
    const double x = std::fabs(v);
    // 41 correctly rounded significant digits decide the rounding at 15 exactly: a double that is
    // not itself a tie cannot lie within 1e-40 (relative) of one.
    char buf[80];
    std::snprintf(buf, sizeof buf, "%.40e", x);
    char digits[41];
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 40);
    int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    char mant[15];
    std::memcpy(mant, digits, 15);
    if (x != 0.0 && digits[15] >= '5') {
        int i = 14;
        while (i >= 0) {
            if (mant[i] == '9') {
                mant[i] = '0';
                --i;
            } else {
                ++mant[i];
                break;
            }
        }
        if (i < 0) {
            mant[0] = '1';
            ++exponent;
        }
    }
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%c.%.14sE%c%04d", mant[0], mant + 1, exponent < 0 ? '-' : '+',
                                exponent < 0 ? -exponent : exponent);
    out.append(text, std::size_t(n));
}

std::string formatScientific(double v) {
    std::string out;
    appendScientific(out, v);
    return out;
}

std::optional<double> parseTypedNumber(std::string_view text) {
    std::string t;
    t.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') continue;
        // U+00A0 and U+202F, the blanks a Russian text puts between digit groups.
        if (text.substr(i, 2) == "\xC2\xA0") {
            ++i;
            continue;
        }
        if (text.substr(i, 3) == "\xE2\x80\xAF") {
            i += 2;
            continue;
        }
        t.push_back(c == ',' ? '.' : c);
    }
    const std::size_t body = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (body < t.size() && t[body] == '.') t.insert(body, 1, '0');
    const auto v = parseReal(t);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

} // namespace ketra::common
