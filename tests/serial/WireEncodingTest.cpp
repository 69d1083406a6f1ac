/*
 * Checks the byte encodings the instrument link uses: four-byte instrument reals and parameter
 * blocks, the eight-byte range and gain block, and the signed seven-byte number fields of point
 * records and configuration lines. Each encoder is paired with its decoder, so the tests pin down
 * both the exact bytes written and the values read back from them.
 */
#include "instrument/serial/WireEncoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ketra::serial;

TEST(InstrumentReal, EncodesExamplesExponentByteFirst)
{
    struct Case {
        float value;
        InstrumentReal bytes;
    };
    const Case cases[] = {
        {1.0f, {0x81, 0x00, 0x00, 0x00}},  {-1.0f, {0x81, 0x80, 0x00, 0x00}},
        {0.5f, {0x80, 0x00, 0x00, 0x00}},  {1000.0f, {0x8A, 0x7A, 0x00, 0x00}},
        {0.0f, {0x00, 0x00, 0x00, 0x00}},  {-50.0f, {0x86, 0xC8, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        // Both directions are checked: the encoder must give exactly these bytes, and decoding
        // them must give the value back.
        EXPECT_EQ(encodeInstrumentReal(c.value), c.bytes) << c.value;
        EXPECT_FLOAT_EQ(decodeInstrumentReal(c.bytes.data()), c.value) << c.value;
    }
}

TEST(InstrumentReal, RoundTripsMeasurementValues)
{
    for (float v : {-1200.0f, -1100.0f, 100.0f, -50.0f, 0.125f, 16.0f, 60.0f, 3.3f, -0.2f}) {
        const auto bytes = encodeInstrumentReal(v);
        // This is exact equality, not a tolerance: each of these values, 3.3 and -0.2 included,
        // must survive encoding unchanged.
        EXPECT_EQ(decodeInstrumentReal(bytes.data()), v) << v;
    }
    InstrumentParams p{-100, -1200, 200, 100, 25, 60, 60, 16, 99};
    const auto block = encodeParameterBlock(p);
    // The block holds consecutive four-byte reals, so value i starts at byte 4*i. The loop reads
    // back the first eight values of p.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(decodeInstrumentReal(block.data() + 4 * i), p[i]) << i;
}

TEST(RangeGainBlock, CodesAndTexts)
{
    EXPECT_EQ(makeRangeGainBlock(10, 4), (RangeGainBlock{0x00, 0x10, 0x81, 0x20, 0x20, 0x31, 0x30, 0x34}));
    EXPECT_EQ(makeRangeGainBlock(100, 1), (RangeGainBlock{0x00, 0x20, 0x00, 0x20, 0x31, 0x30, 0x30, 0x31}));
    EXPECT_EQ(makeRangeGainBlock(1000, 2), (RangeGainBlock{0x00, 0x40, 0x80, 0x31, 0x30, 0x30, 0x30, 0x32}));
    EXPECT_EQ(makeRangeGainBlock(5000, 4), (RangeGainBlock{0x00, 0x80, 0x81, 0x35, 0x30, 0x30, 0x30, 0x34}));

    // An unknown value leaves its bytes alone.
    RangeGainBlock block = makeRangeGainBlock(100, 2);
    // setRangeCode and setGainCode return false for a value that has no code and must leave the
    // block untouched, which the comparison with this copy proves.
    const RangeGainBlock before = block;
    EXPECT_FALSE(setRangeCode(block, 500));
    EXPECT_FALSE(setGainCode(block, 3));
    EXPECT_EQ(block, before);

    // The range code sits at index 1 and the gain code at index 2 of the block, and each must map
    // back to the value it was made from.
    for (int range : {10, 100, 1000, 5000})
        EXPECT_EQ(rangeFromCode(makeRangeGainBlock(range, 1)[1]), range);
    for (int gain : {1, 2, 4})
        EXPECT_EQ(gainFromCode(makeRangeGainBlock(10, gain)[2]), gain);
    // A byte that is not a known code maps to 0.
    EXPECT_EQ(rangeFromCode(0x33), 0);
    EXPECT_EQ(gainFromCode(0x01), 0);
}

TEST(RecordNumbers, DecodeDigitsAmongSixBytes)
{
    const std::uint8_t record[21] = {0x2B, 0x30, 0x30, 0x31, 0x32, 0x33, 0x34, 0x2D, 0x30, 0x30, 0x30,
                                     0x30, 0x35, 0x36, 0x58, 0x59, 0x00, 0x0C, 0x0D, 0x0A, 0x00};
    // The second field begins right after the first, seven bytes in.
    EXPECT_EQ(decodeRecordNumber(record), 1234.0f);
    EXPECT_EQ(decodeRecordNumber(record + 7), -56.0f);

    struct Case {
        const char* text;
        float value;
    };
    // The first byte gives the sign, and any byte other than '+' reads as minus, as "x 1 2 3"
    // shows. The six bytes after it contribute only their digits, in order, so "+  12.5" reads as
    // 125 and a field of blanks reads as 0.
    const Case cases[] = {{"+  12.5", 125.0f}, {"-      ", 0.0f}, {"x 1 2 3", -123.0f}, {"+\n\r 7 9", 79.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(decodeRecordNumber(reinterpret_cast<const std::uint8_t*>(c.text)), c.value) << c.text;
}

TEST(RecordNumbers, EncodedRecordsReadBackAndKeepTheFieldLayout)
{
    const auto r = encodePointRecord(-1234.4, 56.6, 0x0102);
    // The values are rounded to whole numbers (-1234.4 to -1234, 56.6 to 57) and right-aligned
    // after their sign. The 16-bit tag follows "XY" with its high byte first, and three blanks end
    // the 21 bytes.
    EXPECT_EQ(std::string(r.begin(), r.end()), std::string("- 1234 +   57 XY\x01\x02   ", 21));
    EXPECT_EQ(decodeRecordNumber(r.data()), -1234.0f);
    EXPECT_EQ(decodeRecordNumber(r.data() + 7), 57.0f);

    // Magnitudes beyond five digits are limited, so that the sixth byte stays a blank.
    const auto big = encodePointRecord(1e9, -0.2, 0);
    // 1e9 is limited to 99999, the largest five-digit magnitude.
    EXPECT_EQ(decodeRecordNumber(big.data()), 99999.0f);
    EXPECT_EQ(big[6], ' ');
    EXPECT_EQ(big[7], '+'); // -0.2 rounds to 0

    const auto line = encodeConfigLine(-250);
    // A configuration line is a single field, its sign followed by right-aligned digits, ended by
    // a lone LF.
    EXPECT_EQ(std::string(line.begin(), line.end()), "-  250\n");
}

TEST(RecordNumbers, LogRealsInShortestForm)
{
    // Whole values print without a decimal point; fractions keep only the digits they need.
    EXPECT_EQ(formatLogReal(1250.0f), "1250");
    EXPECT_EQ(formatLogReal(-37.0f), "-37");
    EXPECT_EQ(formatLogReal(0.5f), "0.5");
    EXPECT_EQ(formatLogReal(0.0f), "0");
}
