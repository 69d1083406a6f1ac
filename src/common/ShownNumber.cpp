/*
 * Keeps one process-wide decimal separator and turns doubles into short texts for the screen.
 * formatSignificant works out a decimal count from the value's magnitude, lets formatFixed do the
 * rounding, then trims trailing zeros. The screen functions read the separator on each call.
 * screenNumbersInText edits a copy of a text in place, and only when the separator is a comma.
 */
#include "common/ShownNumber.h"

#include "common/NumberFormat.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

namespace ketra::common {

namespace {

// Relaxed atomic: reading and setting it from any thread is free of data races, but it orders no
// other memory.
std::atomic<char> g_screenSeparator{','};

bool digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

char screenSeparator() {
    return g_screenSeparator.load(std::memory_order_relaxed);
}

void setScreenSeparator(char separator) {
    if (separator == ',' || separator == '.') g_screenSeparator.store(separator, std::memory_order_relaxed);
}

std::string formatSignificant(double value, int significant, char separator) {
    if (!std::isfinite(value)) return {};
    if (value == 0) return "0";
    significant = std::max(significant, 1);
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    // 7.23e-05 at 3 digits: magnitude is -5, so decimals = 3-1+5 = 7, giving "0.0000723".
    // 123456789 at 6 digits: magnitude 8 clamps decimals to 0, so every whole digit stays.
    const int decimals = std::clamp(significant - 1 - magnitude, 0, 15);
    std::string text = formatFixed(value, 0, decimals);
    if (const auto point = text.find('.'); point != std::string::npos) {
        // Zeros are trimmed only after a point, so "100" keeps its zeros.
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
        else text[point] = separator;
    }
    // Rounded to nothing but a sign: "-0" is 0.
    if (text == "-0") text = "0";
    return text;
}

std::string screenSignificant(double value, int significant) {
    return formatSignificant(value, significant, screenSeparator());
}

std::string screenFixed(double value, int decimals) {
    std::string text = formatFixed(value, 0, std::max(decimals, 0));
    if (const auto point = text.find('.'); point != std::string::npos) text[point] = screenSeparator();
    return text;
}

std::string screenNumbersInText(std::string_view text) {
    std::string out(text);
    const char separator = screenSeparator();
    // The files already use a point, so the text comes back unchanged.
    if (separator == '.') return out;
    const std::size_t n = out.size();
    std::size_t i = 0;
    while (i < n) {
        if (!digit(out[i])) {
            ++i;
            continue;
        }
        // A token of digits and points; a letter or an underscore glued to its front makes it part of
        // a name ("El1.dat", "x2.5").
        const bool glued = i > 0 && (std::isalpha(static_cast<unsigned char>(out[i - 1])) ||
                                     out[i - 1] == '_' || out[i - 1] == '.');
        std::size_t end = i;
        int points = 0;
        std::size_t point = 0;
        while (end < n && (digit(out[end]) || out[end] == '.')) {
            if (out[end] == '.') {
                ++points;
                point = end;
            }
            ++end;
        }
        // A point at the end belongs to the sentence ("равно 5."): it is not part of the number.
        std::size_t last = end;
        // end > i here, so end-1 is a digit or point of this token.
        if (out[last - 1] == '.') {
            --last;
            if (point == last) --points;
        }
        const bool gluedBehind =
            end < n && (std::isalpha(static_cast<unsigned char>(out[end])) || out[end] == '_');
        // For "x = 1.5" the point becomes a comma; "4.4.1" has two points and stays.
        if (!glued && !gluedBehind && points == 1 && point > i && point + 1 < last) out[point] = separator;
        i = end;
    }
    return out;
}

} // namespace ketra::common
