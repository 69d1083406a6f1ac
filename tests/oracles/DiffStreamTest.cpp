// The exchange library's stream parser against the second reading of its state table, on random
// streams fed in random pieces.
#include "Gen.h"
#include "OracleWire.h"

#include "exchange_lib/StreamParser.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// Feeds random byte streams to the exchange library's StreamParser in pieces of 1 to 40 bytes, and
// to StreamOracle one byte at a time. Both must produce the same float values, bit for bit.
// Collect receives the parser's values through the ValueSink interface. The generators mix
// record-shaped runs, free numbers, START and STOP markers, fragments of marker letters and
// arbitrary bytes. This checks that the parser's state carries across feed boundaries.
struct Collect : ketra::exchange::ValueSink {
    void pushValue(float v) override { values.push_back(v); }
    std::vector<float> values;
};

std::vector<float> runOracle(const std::string& s) {
    oracle::StreamOracle o;
    for (unsigned char c : s)
        o.step(c);
    return o.values;
}

std::vector<float> runProduct(const std::string& s, oracle::Gen& g) {
    Collect sink;
    ketra::exchange::StreamParser p(sink);
    std::size_t at = 0;
    while (at < s.size()) {
        // Piece sizes come from the same generator that builds the streams, so the seed fixes the
        // whole sequence.
        const std::size_t n =
            std::min<std::size_t>(s.size() - at, static_cast<std::size_t>(g.uniform(1, 40)));
        p.feed(reinterpret_cast<const std::uint8_t*>(s.data()) + at, n);
        at += n;
    }
    return sink.values;
}

std::string field(oracle::Gen& g) {
    // A field is a sign plus blanks then digits, padded to six bytes, then a seventh byte that is
    // a blank or a digit. For example, lead = 2 with digits "45" gives "+  45 " plus that byte.
    std::string f(1, g.chance(50) ? '+' : '-');
    const int lead = g.uniform(0, 5);
    std::string digits;
    // The digits never exceed the room left after the blanks, so resize only pads and never cuts.
    for (int i = g.uniform(0, 5 - lead); i > 0; --i)
        digits += static_cast<char>('0' + g.uniform(0, 9));
    f += std::string(static_cast<std::size_t>(lead), ' ') + digits;
    f.resize(6, ' ');
    return f + (g.chance(50) ? " " : std::string(1, static_cast<char>('0' + g.uniform(0, 9))));
}

std::string record(oracle::Gen& g) {
    // A record is two 7-byte fields, "XY", two arbitrary bytes and three blanks: 21 bytes in all.
    std::string r = field(g) + field(g) + "XY";
    r += static_cast<char>(g.uniform(0, 255));
    r += static_cast<char>(g.uniform(0, 255));
    r += "   ";
    if (g.chance(15)) // damage one byte
        r[static_cast<std::size_t>(g.uniform(0, 20))] = "+- 9XYS.\nTA"[g.uniform(0, 10)];
    return r;
}

std::string freeNumber(oracle::Gen& g) {
    // Free numbers with and without terminators, with stray signs, points and letters, long digit
    // runs, and partial or whole markers.
    static const char* const kPieces[] = {"-12.5\n",
                                          "+.5 ",
                                          "x12 ",
                                          "12 ",
                                          "1.5.3 ",
                                          "\n",
                                          "+ 7,",
                                          "--3 ",
                                          "12345678901234567890 ",
                                          "0.1234567890123 ",
                                          "9999999.99 ",
                                          ".",
                                          "+-.",
                                          "3e5 ",
                                          "STAXRT  ",
                                          "STOP",
                                          "STA",
                                          "S",
                                          " "};
    return kPieces[g.uniform(0, static_cast<int>(std::size(kPieces)) - 1)];
}

std::string stream(oracle::Gen& g) {
    std::string s;
    for (int i = g.uniform(1, 30); i > 0; --i) {
        // Six piece kinds with equal odds.
        switch (g.uniform(0, 5)) {
        case 0:
            s += freeNumber(g);
            break;
        case 1:
            s += "START  ";
            break;
        case 2:
            for (int k = g.uniform(0, 6); k > 0; --k)
                s += record(g);
            break;
        case 3:
            s += "STOP   ";
            break;
        case 4:
            for (int k = g.uniform(1, 8); k > 0; --k)
                s += "STAROPXY+-. 0123456789\n"[g.uniform(0, 22)];
            break;
        default:
            for (int k = g.uniform(1, 4); k > 0; --k)
                s += static_cast<char>(g.uniform(0, 255));
            break;
        }
    }
    return s;
}

TEST(DiffStreamParser, AgreesOnRandomStreamsInRandomPieces) {
    oracle::Gen g(8080);
    for (int n = 0; n < 20000; ++n) {
        const std::string s = stream(g);
        const auto want = runOracle(s);
        const auto got = runProduct(s, g);
        // The stream is printed with the failure so that it can be tried against the oracle alone.
        ASSERT_EQ(got.size(), want.size()) << "stream #" << n << ": '" << s << "'";
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i]))
                << "stream #" << n << " value " << i << ": " << got[i] << " vs " << want[i] << " in '" << s
                << "'";
    }
}

TEST(DiffStreamParser, OracleMatchesTheWrittenExamples) {
    using V = std::vector<float>;
    // A record with two fields of sign, blanks and digits, then XY and two bytes, gives 123 and
    // -45.
    EXPECT_EQ(runOracle(std::string("START  +  123 -   45 XY\x01\x02   ")), (V{123, -45}));
    // The first record's field has a blank between its digits and gives no values; only the second
    // record's 1 and 2 come out.
    EXPECT_EQ(runOracle("START  + 1 2  -   45 XY..   +    1 +    2 XY..   "), (V{1, 2}));
    // A field of blanks alone reads as 0.
    EXPECT_EQ(runOracle("START  +      -    1 XY..   "), (V{0, -1}));
    EXPECT_EQ(runOracle("\n-12.5\n"), (V{-12.5f}));
    // A free number with no terminator before the end of the stream is not given out.
    EXPECT_EQ(runOracle("\n-12.5"), V{});
    EXPECT_EQ(runOracle("+.5 "), (V{0.5f}));
    EXPECT_EQ(runOracle("x12 "), (V{12}));
    EXPECT_EQ(runOracle("12 "), V{});
    // A second point starts a new number, so "1.5.3 " gives 1.5 and then .3.
    EXPECT_EQ(runOracle("\n1.5.3 "), (V{1.5f, 0.3f}));
    // Not a record stream: the fields are read as free numbers, the digit at byte 6 included.
    EXPECT_EQ(runOracle("STAXRT  +  1239-   45 "), (V{1239, -45}));
    // After STOP, a new START reads records again.
    EXPECT_EQ(runOracle("START  +    1 +    2 XY..   STOP   START  +    3 +    4 XY..   "), (V{1, 2, 3, 4}));
}

} // namespace
