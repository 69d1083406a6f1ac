/*
 * Runs StreamParser over fixed inputs and checks the exact floats it sends to a sink. One table
 * covers both kinds of input: the record stream framed by START and STOP, with fixed-width X and Y
 * fields, an "XY" marker, two free bytes and a three-space trailer, and signed numbers in free
 * text. Separate tests check rounding at each step, feeding one byte at a time, and the parser's
 * state after STOP. parse builds a new parser for each call, so every case starts from the
 * parser's initial state.
 */
#include "exchange_lib/StreamParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

using ketra::exchange::StreamParser;

// Keeps every pushed value in arrival order, so a test can compare the whole sequence, including
// its length, with a single ==.
struct Collect : ketra::exchange::ValueSink {
    std::vector<float> values;
    void pushValue(float v) override { values.push_back(v); }
};

// One point record: sign and five characters for X, one byte passed over, the same for Y, one byte
// passed over, "XY", two free bytes, three spaces.
std::string record(const std::string& x, const std::string& y,
                   const std::string& free = std::string("\x00\x0c", 2), const std::string& trailer = "   ") {
    // With the defaults a record is 6+1+6+1+2+2+3 = 21 bytes, with a space in each passed-over
    // byte. For example, ("+  123", "-   45") gives "+  123 -   45 XY", then 00 0C and three
    // spaces. The default free bytes are built with an explicit length of 2 because a plain
    // literal would end at its \x00.
    return x + " " + y + " " + "XY" + free + trailer;
}

// The result holds only what one feed emitted. A number still waiting for the character that ends
// it is not in it, as the "-12.5" case expects.
std::vector<float> parse(const std::string& text) {
    Collect sink;
    StreamParser parser(sink);
    parser.feed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return sink.values;
}

// The name only goes into the failure message, because the generated test names use just the
// index.
struct Case {
    const char* name;
    std::string input;
    std::vector<float> expected;
};

class StreamParserTable : public ::testing::TestWithParam<Case> {};

TEST_P(StreamParserTable, EmitsExactly) {
    const Case& c = GetParam();
    // Comparing the vectors fails on an extra, missing or reordered value as well as on a wrong
    // one, and floats are compared exactly.
    EXPECT_EQ(parse(c.input), c.expected) << c.name;
}

// Both markers are seven bytes, padded with spaces.
const std::string kStart = "START  ";
const std::string kStop = "STOP   ";

// Inputs that hold \x00 bytes use the s suffix so the whole std::string is kept. Concatenating a
// plain char literal would stop at the first NUL. Test names come out as case0, case1, and so on.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamParserTable,
    ::testing::Values(
        Case{"record", kStart + record("+  123", "-   45"), {123.0f, -45.0f}},
        Case{"record fields of the sign and five spaces are zero",
             kStart + record("+     ", "-     "),
             {0.0f, -0.0f}},
        Case{"leading zeros, five digits taken, the sixth passed over",
             kStart + "+001234-000056XY\x00\x0c   "s,
             {123.0f, -5.0f}},
        Case{"damaged X field: nothing of it, next record read",
             kStart + record("+ 1 2 ", "+    7") + record("+   10", "+   20"),
             {10.0f, 20.0f}},
        Case{"bad sign byte damages the record",
             kStart + record("*  100", "+  200") + record("-    1", "+    2"),
             {-1.0f, 2.0f}},
        Case{"no XY in place: the values go out at the next XY, the record there is passed over",
             kStart + "+  100 +  200 QQ\x00\x00   "s + record("+    3", "+    4") +
                 record("+    5", "+    6"),
             {100.0f, 200.0f, 5.0f, 6.0f}},
        Case{"a trailer that is not three spaces costs the next record",
             kStart + record("+    1", "+    2", "ab", " \r\n") + record("+    3", "+    4"),
             {1.0f, 2.0f}},
        Case{"STOP ends a run, a second START begins another",
             kStart + record("+    1", "+    2") + kStop + kStart + record("+    3", "-    4") + kStop,
             {1.0f, 2.0f, 3.0f, -4.0f}},
        Case{"START inside the record stream",
             kStart + record("+    1", "+    2") + kStart + record("+    7", "+    8"),
             {1.0f, 2.0f, 7.0f, 8.0f}},
        Case{"STAXRT does not start a record stream: the record reads as free numbers",
             "STAXRT  +001234-000056XY\x00\x00   "s,
             {1234.0f, -56.0f}},
        Case{"free number ended by a line feed", "-12.5\n", {-12.5f}},
        Case{"free number without a following character is not emitted yet", "-12.5", {}},
        Case{"sign, point, fraction", "+.5 ", {0.5f}}, Case{"text then an unsigned number", "x12 ", {12.0f}},
        Case{"unsigned number at thread start is skipped", "12 ", {}},
        Case{"second point starts a new number", "\n1.5.3 ", {1.5f, 0.3f}},
        Case{"signs end numbers", "x+1-2+3.5-.5 ", {1.0f, -2.0f, 3.5f, -0.5f}},
        Case{"sign without digits is dropped", "+ -x7 ", {7.0f}},
        Case{"nine table lines",
             "+00012\n+00013\n-00001\n+00000\n+12345\n+00001\n+00002\n+00003\n+00004\n",
             {12.0f, 13.0f, -1.0f, 0.0f, 12345.0f, 1.0f, 2.0f, 3.0f, 4.0f}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// Every step is rounded to single precision, which differs from rounding the exact decimal once.
TEST(StreamParser, RoundsEveryStepToSinglePrecision) {
    // The leading x puts the parser in free text, so ".9141" is taken. Near 3.6e8 floats are 32
    // apart: 358593580 lies 12 above 358593568 and 20 below 358593600. Rounding once gives
    // 358593568, while the stepwise result the test expects is 358593600.
    const auto got = parse("x.9141 358593580 ");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], 0.9141000509262085f);
    EXPECT_NE(got[0], 0.9141f);
    EXPECT_EQ(got[1], 358593600.0f);
    EXPECT_NE(got[1], 358593580.0f);
}

// Feeding in any split gives the same values: the state lives in the parser, not in the batch.
TEST(StreamParser, StateCarriesAcrossBatches) {
    // The input holds a free number (1 after "x"), a START–STOP run of two records, and "+7\n",
    // which is read after STOP.
    const std::string text =
        "x1 " + kStart + record("+   11", "-   22") + record("+   33", "+   44") + kStop + "+7\n";
    const auto whole = parse(text);
    ASSERT_EQ(whole, (std::vector<float>{1.0f, 11.0f, -22.0f, 33.0f, 44.0f, 7.0f}));
    Collect sink;
    StreamParser parser(sink);
    // Feeding single bytes places a batch boundary between every pair of bytes, so any state kept
    // per batch would change the result.
    for (char c : text)
        parser.step(static_cast<std::uint8_t>(c));
    EXPECT_EQ(sink.values, whole);
    // The trailing "+7\n" leaves the parser in Text, whereas right after STOP it is Idle, as the
    // next test checks.
    EXPECT_EQ(parser.state(), StreamParser::State::Text);
}

TEST(StreamParser, ReturnsToIdleAfterStop) {
    Collect sink;
    StreamParser parser(sink);
    const std::string text = kStart + record("+    1", "+    2") + kStop;
    parser.feed(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(parser.state(), StreamParser::State::Idle);
    // Back in Idle an unsigned number is not a value again.
    const std::string after = "55 ";
    // "55 " arrives while the parser is Idle, where an unsigned number is not emitted, so the sink
    // still holds only the record's two values.
    parser.feed(reinterpret_cast<const std::uint8_t*>(after.data()), after.size());
    EXPECT_EQ(sink.values, (std::vector<float>{1.0f, 2.0f}));
}

} // namespace
