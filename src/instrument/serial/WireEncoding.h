#pragma once
// Byte formats on the line between the program and the analyser: the instrument real, the
// range-gain block and the numbers in the analyser's records.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ketra::serial {

// The measurement parameter list kept for the analyser; the first 8 are sent, the ninth is not.
using InstrumentParams = std::array<float, 9>;
// The 8 bytes of current-range and gain codes sent after the parameter block.
using RangeGainBlock = std::array<std::uint8_t, 8>;
// One instrument real as it goes on the wire, exponent byte first.
using InstrumentReal = std::array<std::uint8_t, 4>;

// The value times 4 in single precision, re-packed into the analyser's binary real (exponent byte
// first). 1.0 -> 81 00 00 00, 0.0 -> 00 00 00 00.
InstrumentReal encodeInstrumentReal(float value);
// The inverse of encodeInstrumentReal (used by the simulator to read what the program sent).
float decodeInstrumentReal(const std::uint8_t* bytes);

// The 32-byte parameter block: the first 8 values of the list, each as an instrument real.
std::array<std::uint8_t, 32> encodeParameterBlock(const InstrumentParams& params);

// Range 10/100/1000/5000 sets bytes 1 and 3..6; gain 1/2/4 sets bytes 2 and 7. Any other value
// leaves its bytes as they were; the result says whether the value was known.
bool setRangeCode(RangeGainBlock& block, int range);
bool setGainCode(RangeGainBlock& block, int gain);
// Both at once on a zeroed block.
RangeGainBlock makeRangeGainBlock(int range, int gain);
// Back from the code bytes: 0x10/0x20/0x40/0x80 -> 10/100/1000/5000, 0x00/0x80/0x81 -> 1/2/4; 0 unknown.
int rangeFromCode(std::uint8_t code);
int gainFromCode(std::uint8_t code);

// Analyser record texts.
inline constexpr char kStartRecord[] = "START  "; // 7 bytes
inline constexpr char kStopRecord[] = "STOP   ";  // 7 bytes
inline constexpr std::size_t kPointRecordSize = 21;
inline constexpr std::size_t kConfigLineSize = 7;

// A number in a record: the byte at `bytes[0]` is the sign ("+" positive, anything else negative),
// the decimal digits among the next six bytes form the magnitude (other bytes are skipped).
// No digit at all decodes as 0.
float decodeRecordNumber(const std::uint8_t* bytes);

// Whether bytes[0..size) can be the beginning of one of the analyser's records: "START  ",
// "STOP   " or a point record as the analyser sends it (sign "+" or "-", six bytes of digits,
// blanks or a point, the same for Y, "XY", then any five bytes). The connection finds its records
// again with it after a byte was lost or garbled on the line.
bool recordPrefixPlausible(const std::uint8_t* bytes, std::size_t size);

// A point record (21 bytes) as the analyser sends it: sign, the magnitude right-aligned in five
// characters, a blank; the same for Y; "XY"; the running number high byte first; three blanks.
// Magnitudes are rounded to whole numbers and limited to 99999.
std::array<std::uint8_t, kPointRecordSize> encodePointRecord(double x, double y, std::uint16_t number);
// A configuration line (7 bytes): sign, the magnitude right-aligned in five characters, line feed.
std::array<std::uint8_t, kConfigLineSize> encodeConfigLine(double value);

// Shortest general decimal form of a single real, as the connection's log shows it ("1250", "-37",
// "0.5").
std::string formatLogReal(float value);

} // namespace ketra::serial
