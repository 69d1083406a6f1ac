/*
 * Packs and unpacks the byte layouts sent over the line: four-byte reals with the exponent moved
 * to the front, blocks of eight such reals, a range and gain block, and fixed-width ASCII point
 * records and configuration lines. Decoders read raw pointers and assume enough bytes.
 */
#include "instrument/serial/WireEncoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ketra::serial {

InstrumentReal encodeInstrumentReal(float value)
{
    // The value is scaled by 4 and its IEEE single-precision bits are reordered: the exponent
    // becomes the first byte and the sign moves to the top of the second. Example: 1.0f scales to
    // 4.0f = 0x40800000, which gives {0x81, 0x00, 0x00, 0x00}.
    const float scaled = value * 4.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &scaled, sizeof bits);
    const auto b0 = static_cast<std::uint8_t>(bits);
    const auto b1 = static_cast<std::uint8_t>(bits >> 8);
    const auto b2 = static_cast<std::uint8_t>(bits >> 16);
    const auto b3 = static_cast<std::uint8_t>(bits >> 24);
    const auto e = static_cast<std::uint8_t>((b3 << 1) | (b2 >> 7));
    const auto s = static_cast<std::uint8_t>((b2 & 0x7F) | (b3 & 0x80));
    return {e, s, b1, b0};
}

float decodeInstrumentReal(const std::uint8_t* bytes)
{
    const std::uint8_t e = bytes[0];
    const std::uint8_t s = bytes[1];
    // A zero exponent byte, as 0 and -0 produce, decodes to 0 whatever the other bytes hold.
    if (e == 0)
        return 0.0f;
    const auto b3 = static_cast<std::uint8_t>((e >> 1) | (s & 0x80));
    const auto b2 = static_cast<std::uint8_t>((s & 0x7F) | ((e & 1) << 7));
    const std::uint32_t bits = (std::uint32_t(b3) << 24) | (std::uint32_t(b2) << 16) |
                               (std::uint32_t(bytes[2]) << 8) | bytes[3];
    float scaled = 0;
    std::memcpy(&scaled, &bits, sizeof scaled);
    return scaled / 4.0f;
}

std::array<std::uint8_t, 32> encodeParameterBlock(const InstrumentParams& params)
{
    std::array<std::uint8_t, 32> out{};
    for (int i = 0; i < 8; ++i) {
        const InstrumentReal r = encodeInstrumentReal(params[i]);
        std::copy(r.begin(), r.end(), out.begin() + 4 * i);
    }
    return out;
}

bool setRangeCode(RangeGainBlock& block, int range)
{
    std::uint8_t code = 0;
    const char* text = nullptr;
    switch (range) {
    case 10: code = 0x10; text = "  10"; break;
    case 100: code = 0x20; text = " 100"; break;
    case 1000: code = 0x40; text = "1000"; break;
    case 5000: code = 0x80; text = "5000"; break;
    default: return false;
    }
    // Byte 1 takes the range code and bytes 3 to 6 the right-aligned range text. An unknown range
    // returns false and leaves the block untouched.
    block[1] = code;
    for (int i = 0; i < 4; ++i)
        block[3 + i] = static_cast<std::uint8_t>(text[i]);
    return true;
}

bool setGainCode(RangeGainBlock& block, int gain)
{
    switch (gain) {
    case 1: block[2] = 0x00; break;
    case 2: block[2] = 0x80; break;
    case 4: block[2] = 0x81; break;
    default: return false;
    }
    // Byte 2 takes the gain code and byte 7 the gain digit, e.g. '4'.
    block[7] = static_cast<std::uint8_t>('0' + gain);
    return true;
}

RangeGainBlock makeRangeGainBlock(int range, int gain)
{
    RangeGainBlock block{};
    // The results are ignored: an unknown range or gain leaves its bytes zero.
    setRangeCode(block, range);
    setGainCode(block, gain);
    return block;
}

int rangeFromCode(std::uint8_t code)
{
    switch (code) {
    case 0x10: return 10;
    case 0x20: return 100;
    case 0x40: return 1000;
    case 0x80: return 5000;
    default: return 0;
    }
}

int gainFromCode(std::uint8_t code)
{
    switch (code) {
    case 0x00: return 1;
    case 0x80: return 2;
    case 0x81: return 4;
    default: return 0;
    }
}

float decodeRecordNumber(const std::uint8_t* bytes)
{
    // Any first byte other than '+' counts as negative. Digits among bytes 1 to 6 accumulate and
    // other bytes are skipped, so "+   13" reads 13; with no digit the result is 0.
    const float sign = bytes[0] == '+' ? 1.0f : -1.0f;
    double magnitude = 0;
    bool any = false;
    for (int i = 1; i <= 6; ++i) {
        const std::uint8_t c = bytes[i];
        if (c >= '0' && c <= '9') {
            magnitude = magnitude * 10 + (c - '0');
            any = true;
        }
    }
    if (!any)
        return 0.0f;
    return sign * static_cast<float>(magnitude);
}

bool recordPrefixPlausible(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return true;
    // A start or stop prefix must match kStartRecord or kStopRecord byte for byte, within its
    // first 7 bytes.
    if (bytes[0] == 'S') {
        const auto matches = [&](const char* text) {
            for (std::size_t i = 0; i < size; ++i)
                if (i >= 7 || bytes[i] != static_cast<std::uint8_t>(text[i]))
                    return false;
            return true;
        };
        return matches(kStartRecord) || matches(kStopRecord);
    }
    // Otherwise the point layout applies: signs at 0 and 7, then digits, spaces or dots up to 13,
    // then 'X' and 'Y'. Later bytes are not checked.
    for (std::size_t i = 0; i < size && i < kPointRecordSize; ++i) {
        const std::uint8_t c = bytes[i];
        bool ok = true;
        if (i == 0 || i == 7)
            ok = c == '+' || c == '-';
        else if (i <= 13)
            ok = (c >= '0' && c <= '9') || c == ' ' || c == '.';
        else if (i == 14)
            ok = c == 'X';
        else if (i == 15)
            ok = c == 'Y';
        if (!ok)
            return false;
    }
    return size <= kPointRecordSize;
}

namespace {

// Sign and a magnitude right-aligned in five characters, as both readers of the line accept it:
// the connection takes the digits among six bytes, the exchange library a field of five.
void putField(std::uint8_t* out, double value)
{
    // Example: -12.6 gives "-   13", and -0.3 rounds to 0 and gives "+    0". Both 123456 and NaN
    // are clipped to "+99999".
    double magnitude = std::round(std::fabs(value));
    if (!(magnitude <= 99999.0))
        magnitude = 99999.0;
    const bool negative = value < 0 && magnitude > 0;
    out[0] = negative ? '-' : '+';
    char digits[8];
    const auto res = std::to_chars(digits, digits + sizeof digits, static_cast<long>(magnitude));
    const int n = static_cast<int>(res.ptr - digits);
    for (int i = 0; i < 5; ++i)
        out[1 + i] = ' ';
    for (int i = 0; i < n; ++i)
        out[1 + 5 - n + i] = static_cast<std::uint8_t>(digits[i]);
}

} // namespace

std::array<std::uint8_t, kPointRecordSize> encodePointRecord(double x, double y, std::uint16_t number)
{
    std::array<std::uint8_t, kPointRecordSize> out{};
    putField(out.data(), x);
    out[6] = ' ';
    putField(out.data() + 7, y);
    out[13] = ' ';
    out[14] = 'X';
    out[15] = 'Y';
    // The record number goes high byte first, e.g. 300 as 0x01 0x2C.
    out[16] = static_cast<std::uint8_t>(number >> 8);
    out[17] = static_cast<std::uint8_t>(number & 0xFF);
    out[18] = out[19] = out[20] = ' ';
    return out;
}

std::array<std::uint8_t, kConfigLineSize> encodeConfigLine(double value)
{
    std::array<std::uint8_t, kConfigLineSize> out{};
    putField(out.data(), value);
    out[6] = '\n';
    return out;
}

std::string formatLogReal(float value)
{
    char buf[32];
    // to_chars without a format writes the shortest text that reads back as the same float.
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

} // namespace ketra::serial
