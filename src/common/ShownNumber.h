#pragma once
// Numbers as a person reads them in a window or a listing: their meaningful digits, never a
// 17-digit tail of the binary value and never an exponent; in a window with the decimal separator of
// the interface. Files, the wire and the exchange formats never go through here: they keep the point
// of common/NumberFormat.
#include <string>
#include <string_view>

namespace ketra::common {

// The decimal separator of every number a window shows: one switch for the whole process, a comma
// unless set otherwise. A program without windows (the command-line tool) sets the point once at
// its start, before any text is made.
char screenSeparator();
// ',' or '.'; anything else is ignored.
void setScreenSeparator(char separator);

// Plain decimal notation with at most `significant` significant digits, trailing zeros after the
// separator dropped: 7.23e-05 is "0.0000723", 0.020000000000000004 is "0.02", 1234.5678 at 6 digits
// "1234.57"; digits before the separator are never dropped (123456789 stays whole). `separator` is
// the decimal separator ('.' or ','). "" for a value that is not finite.
std::string formatSignificant(double value, int significant, char separator = '.');

// On screen: formatSignificant with the screen's separator.
std::string screenSignificant(double value, int significant);

// On screen: fixed-point with exactly `decimals` decimals and no blanks, the screen's separator
// (0.15 at 3 decimals is "0,150"; the minus sign, rounding and the forms of huge values and of NaN
// are those of formatFixed).
std::string screenFixed(double value, int decimals);

// A text that quotes numbers in the point notation of the files (a verdict's reasons, a message
// about a stored value), for the screen: the point of every plain decimal number becomes the
// screen's separator. Only a point with digits on both sides inside a run of digits and one point is
// taken: dates ("14.12.2026"), versions ("4.4.1"), addresses and names ("buf_1.dat", "Доб.№1") stay.
std::string screenNumbersInText(std::string_view text);

} // namespace ketra::common
