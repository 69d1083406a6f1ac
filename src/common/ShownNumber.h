#pragma once
// Numbers as a person reads them in a window or a listing: their meaningful digits, never a
// 17-digit tail of the binary value and never an exponent.
#include <string>

namespace ketra::common {

// Plain decimal notation with at most `significant` significant digits, trailing zeros after the
// separator dropped: 7.23e-05 is "0.0000723", 0.020000000000000004 is "0.02", 1234.5678 at 6 digits
// "1234.57"; digits before the separator are never dropped (123456789 stays whole). `separator` is
// the decimal separator ('.' or ','). "" for a value that is not finite.
std::string formatSignificant(double value, int significant, char separator = '.');

} // namespace ketra::common
