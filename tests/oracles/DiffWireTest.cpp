// Byte formats on the line: the instrument real, the range-gain block and the record numbers.
#include "Gen.h"
#include "OracleWire.h"

#include "instrument/serial/WireEncoding.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// Compares the serial wire encodings with the oracle. These cover the instrument real on written
// examples and on 200000 floats, the range and gain codes set into an 8-byte block, and the
// numbers decoded from 7-byte record fields. Results are compared as whole byte arrays or by bit
// pattern.
TEST(DiffWire, InstrumentRealAgreesOnAnyFloat) {
    oracle::Gen g(71);
    // The written examples first; they hold the oracle as well.
    const std::pair<float, std::array<std::uint8_t, 4>> examples[] = {{1.0f, {0x81, 0, 0, 0}},
                                                                      {-1.0f, {0x81, 0x80, 0, 0}},
                                                                      {0.5f, {0x80, 0, 0, 0}},
                                                                      {1000.0f, {0x8A, 0x7A, 0, 0}},
                                                                      {0.0f, {0, 0, 0, 0}}};
    for (const auto& [v, bytes] : examples) {
        EXPECT_EQ(oracle::instrumentReal(v), bytes) << v;
        EXPECT_EQ(ketra::serial::encodeInstrumentReal(v), bytes) << v;
    }
    for (int n = 0; n < 200000; ++n) {
        float v;
        // Even steps use any 32-bit pattern, so NaNs, infinities, zeros and subnormals are encoded
        // too. Odd steps use the generator's reals rounded to float.
        if (n % 2 == 0) {
            v = std::bit_cast<float>(static_cast<std::uint32_t>(g.bits()));
        } else {
            v = static_cast<float>(g.real());
        }
        ASSERT_EQ(ketra::serial::encodeInstrumentReal(v), oracle::instrumentReal(v))
            << v << " bits " << std::hex << std::bit_cast<std::uint32_t>(v);
    }
}

TEST(DiffWire, RangeGainBlockAgrees) {
    oracle::Gen g(72);
    const int ranges[] = {10, 100, 1000, 5000, 0, 1, 50, 500, -10, 10000};
    const int gains[] = {1, 2, 4, 0, 3, 8, -1};
    for (int n = 0; n < 2000; ++n) {
        std::array<std::uint8_t, 8> block;
        // The block starts random, so the setters must leave the same bytes untouched as the
        // oracle does.
        for (auto& b : block)
            b = static_cast<std::uint8_t>(g.bits());
        auto want = block;
        ketra::serial::RangeGainBlock got = block;
        // The lists put zero and negative values next to ordinary ones.
        const int range = ranges[g.uniform(0, 9)], gain = gains[g.uniform(0, 6)];
        ketra::serial::setRangeCode(got, range);
        ketra::serial::setGainCode(got, gain);
        oracle::setRange(want, range);
        oracle::setGain(want, gain);
        ASSERT_EQ(got, want) << "range " << range << " gain " << gain;
    }
    const std::array<std::uint8_t, 8> tenByFour = {0x00, 0x10, 0x81, 0x20, 0x20, 0x31, 0x30, 0x34};
    EXPECT_EQ(ketra::serial::makeRangeGainBlock(10, 4), tenByFour);
}

TEST(DiffWire, RecordNumbersAgreeOnAnyBytes) {
    oracle::Gen g(73);
    static const char kPool[] = "+-0123456789 .\r\nXY";
    for (int n = 0; n < 200000; ++n) {
        std::uint8_t b[7];
        // Most bytes come from the 18-character pool of signs, digits, blank, point, CR, LF, X and
        // Y; the rest are arbitrary. This mixes well-formed and broken fields.
        for (auto& c : b)
            c = g.chance(70) ? static_cast<std::uint8_t>(kPool[g.uniform(0, 17)])
                             : static_cast<std::uint8_t>(g.bits());
        const float got = ketra::serial::decodeRecordNumber(b);
        const float want = oracle::recordNumber(b);
        // Comparing bits makes -0.0 and 0.0, or two different NaNs, count as different.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
            << "bytes " << std::string(reinterpret_cast<char*>(b), 7) << ": " << got << " vs " << want;
    }
}

} // namespace
