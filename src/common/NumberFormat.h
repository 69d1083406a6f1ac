#pragma once
// The number and text formats of the text files: locale-independent, digit for digit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::common {

// Decimal integer, no blanks added.
std::string formatInt(std::int64_t v);
// Integer right-aligned with blanks to at least `width` characters; wider values are written whole.
std::string formatIntWidth(std::int64_t v, int width);
// Text right-aligned with blanks to at least `width` characters; a longer text is written whole.
std::string formatTextWidth(std::string_view text, int width);

// Fixed-point with `decimals` decimals, right-aligned to at least `width` characters.
// Rounds half away from zero on the exact binary value; the minus sign is kept whenever the sign bit
// is set (-0.0004 at 6.3 is "-0.000"); magnitudes from 1e36 on are written in the scientific form;
// NaN and infinities are written "NAN", "INF", "-INF" (right-aligned).
std::string formatFixed(double v, int width, int decimals);
void appendFixed(std::string& out, double v, int width, int decimals);

// The 23-character scientific form: sign or blank, d.dddddddddddddd, "E", exponent sign, 4 digits.
std::string formatScientific(double v);
void appendScientific(std::string& out, double v);

// A number as a person types it in a field or a command-line option: the decimal separator may be a
// point or a comma ("0,03" and "0.03" are the same value), blanks anywhere (also the non-breaking ones
// of digit grouping) are dropped, and a missing leading zero is allowed (",5" is 0.5). No value for
// anything else: an empty text, two separators, letters, a value beyond the range of a double.
std::optional<double> parseTypedNumber(std::string_view text);

} // namespace ketra::common
