// The number formats and the lenient reader against their second reading.
#include "Gen.h"
#include "OracleText.h"

#include "common/NumberFormat.h"
#include "common/TextReader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>

namespace {

// Holds the product's number formatting and lenient text reader to a second, independent
// implementation in the oracle namespace. Fixed and scientific output are compared on random
// doubles. The oracle is pinned to hand-written examples and to large values whose ties fall in
// the last binary places. Integer and text widths are compared on random input. A generated line
// soup is then read by both readers under the same random sequence of operations, and every value
// and failure flag must agree. Doubles are shown with 17 significant digits and their raw bits, so
// a failing value can be rebuilt exactly.
std::string show(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.17g (0x%016llx)", v,
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
    return b;
}

TEST(DiffNumbers, FixedAndScientificAgreeDigitForDigit) {
    // A fixed seed makes the 60000 draws the same on every run, so a reported value can be
    // replayed.
    oracle::Gen g(20240611);
    const std::pair<int, int> formats[] = {{6, 3}, {10, 6}, {8, 4}, {6, 2}, {6, 4}, {7, 3}};
    int mismatches = 0;
    // The cap ends the loop after ten failures of either format, which keeps the log short.
    for (int n = 0; n < 60000 && mismatches < 10; ++n) {
        const double v = g.real();
        // The format pair cycles with n, so n = 7 uses 10 and 6, and each pair gets every sixth
        // value.
        const auto [w, d] = formats[n % 6];
        const std::string want = oracle::fixed(v, w, d);
        const std::string got = ketra::common::formatFixed(v, w, d);
        if (got != want) {
            ADD_FAILURE() << "fixed " << w << "." << d << " of " << show(v) << ": product '" << got
                          << "', oracle '" << want << "'";
            ++mismatches;
        }
        const std::string wantS = oracle::scientific(v);
        const std::string gotS = ketra::common::formatScientific(v);
        if (gotS != wantS) {
            ADD_FAILURE() << "scientific of " << show(v) << ": product '" << gotS << "', oracle '" << wantS
                          << "'";
            ++mismatches;
        }
    }
}

TEST(DiffNumbers, OracleMatchesTheWrittenExamples) {
    // The oracle itself, held to the examples of the format description and the exact readings.
    EXPECT_EQ(oracle::fixed(-0.0004, 6, 3), "-0.000");
    EXPECT_EQ(oracle::fixed(2048.5, 6, 3), "2048.500");
    // These examples show that the second argument acts as a minimum width. " 0.150" is padded to
    // six, while "2048.500" is longer than six and is written whole.
    EXPECT_EQ(oracle::fixed(0.15, 6, 3), " 0.150");
    // 0.0625 and 0.125 are exact binary ties and round away from zero, to 0.063 and 0.13.
    EXPECT_EQ(oracle::fixed(0.0625, 6, 3), " 0.063");
    EXPECT_EQ(oracle::fixed(0.125, 6, 2), "  0.13");
    // The double nearest 2.675 lies slightly below it, so it rounds down to 2.67.
    EXPECT_EQ(oracle::fixed(2.675, 6, 2), "  2.67");
    // A negative value that rounds to zero keeps its minus sign.
    EXPECT_EQ(oracle::fixed(-0.0004, 6, 2), " -0.00");
    EXPECT_EQ(oracle::scientific(1.0), " 1.00000000000000E+0000");
    EXPECT_EQ(oracle::scientific(-0.25), "-2.50000000000000E-0001");
    EXPECT_EQ(oracle::scientific(0.0), " 0.00000000000000E+0000");
    // Rounding to fifteen digits carries into the exponent, so 9.999999999999999 becomes 1.0 with
    // exponent +1.
    EXPECT_EQ(oracle::scientific(9.999999999999999), " 1.00000000000000E+0001");
    EXPECT_EQ(oracle::scientific(9.999999999999995), " 9.99999999999999E+0000"); // below the tie in binary
    EXPECT_EQ(oracle::fixed(1000000000000000.125, 6, 2), "1000000000000000.13");
}

TEST(DiffNumbers, LargeValuesStillTieOnTheirLastBinaryPlaces) {
    // Above 2^53 / 200 the scaled value no longer holds the fraction; the tie must still round away.
    const struct {
        double v;
        int w, d;
        const char* text;
    } cases[] = {{1000000000000000.125, 6, 2, "1000000000000000.13"},
                 {-1000000000000000.125, 6, 2, "-1000000000000000.13"},
                 {361786462119325.3125, 6, 3, "361786462119325.313"},
                 {4503599627370495.5, 7, 3, "4503599627370495.500"},
                 {70368744177663.0625, 8, 4, "70368744177663.0625"},
                 {1125899906842623.75, 6, 1, "1125899906842623.8"}};
    // One literal text binds both the oracle and the product, so neither can pass by sharing a
    // wrong rounding with the other.
    for (const auto& c : cases) {
        EXPECT_EQ(oracle::fixed(c.v, c.w, c.d), c.text);
        EXPECT_EQ(ketra::common::formatFixed(c.v, c.w, c.d), c.text);
    }
}

TEST(DiffNumbers, IntegerAndTextWidths) {
    oracle::Gen g(7);
    for (int n = 0; n < 2000; ++n) {
        const std::int64_t v = g.int32();
        const int w = g.uniform(0, 12);
        // Widths run from 0 to 12, so widths both shorter and longer than the number are tried.
        // ASSERT stops at the first mismatch, and the streamed value and width name it.
        ASSERT_EQ(ketra::common::formatIntWidth(v, w), oracle::intWidth(v, w)) << v << " width " << w;
        // The oracle's width 0 is the reference for the plain integer format.
        ASSERT_EQ(ketra::common::formatInt(v), oracle::intWidth(v, 0));
        const std::string t = g.text(15);
        ASSERT_EQ(ketra::common::formatTextWidth(t, w), oracle::textWidth(t, w));
    }
}

// Random line soup: numbers well and badly formed, blanks, tabs, lone CRs, empty lines.
std::string token(oracle::Gen& g) {
    // Edge cases for the reader: digits missing before or after the point, dangling exponents,
    // hexadecimal, out-of-range magnitudes, spelled infinities and NaNs, the 32-bit limits and one
    // past them, long zero padding, a comma, trailing letters, doubled signs, the smallest and
    // largest doubles, and a multibyte character.
    static const char* const kFixed[] = {".5",
                                         "5.",
                                         "-.5",
                                         "+5",
                                         "1e",
                                         "1e+",
                                         "1E5",
                                         "1.5e-3",
                                         "0x10",
                                         "+-1",
                                         "1e400",
                                         "-1e400",
                                         "1e-400",
                                         "inf",
                                         "NAN",
                                         "INF",
                                         "-INF",
                                         "nan",
                                         "2147483647",
                                         "2147483648",
                                         "-2147483648",
                                         "-2147483649",
                                         "99999999999999999999",
                                         "00000000000000000000000000000000000012",
                                         "1,5",
                                         "12abc",
                                         "--3",
                                         "+",
                                         "-",
                                         "1.2.3",
                                         "4.9406564584124654e-324",
                                         "2.4703282292062328e-324",
                                         "1.7976931348623157e308",
                                         "1.7976931348623159e308",
                                         "-0",
                                         "-0.0",
                                         "0.000",
                                         " -0.000",
                                         "1e-4000",
                                         "1d5",
                                         "½"};
    // Six token kinds with equal odds: a fixed edge case, a decimal int32, oracle-written fixed
    // and scientific numbers, a run of 1 to 80 equal digits, or 1 to 10 arbitrary bytes including
    // NUL and high bytes.
    switch (g.uniform(0, 5)) {
    case 0:
        return kFixed[g.uniform(0, static_cast<int>(std::size(kFixed)) - 1)];
    case 1:
        return std::to_string(g.int32());
    case 2:
        return oracle::fixed(g.real(), 6, 3);
    case 3:
        return oracle::scientific(g.real());
    case 4:
        return std::string(static_cast<std::size_t>(g.uniform(1, 80)),
                           static_cast<char>('0' + g.uniform(0, 9)));
    default: {
        std::string s;
        for (int i = g.uniform(1, 10); i > 0; --i)
            s += static_cast<char>(g.uniform(0, 255));
        return s;
    }
    }
}

std::string soup(oracle::Gen& g) {
    static const char* const kGaps[] = {"", " ", "\t", "\r\n", "\n", "\r", "\r\n\r\n", "  \r\n", "\x01"};
    std::string s;
    // From 0 to 40 lines are built, so the readers also meet empty input.
    for (int i = g.uniform(0, 40); i > 0; --i) {
        s += kGaps[g.uniform(0, 8)];
        s += token(g);
        // Some lines get a second token after a gap. When that gap is empty, the two tokens run
        // together.
        if (g.chance(30)) s += kGaps[g.uniform(0, 8)] + token(g);
        // Some lines end with a random gap instead of CRLF. This can merge the line with the next
        // one or end it with a bare CR or LF.
        s += g.chance(90) ? "\r\n" : kGaps[g.uniform(0, 8)];
    }
    return s;
}

TEST(DiffNumbers, LenientReaderAgreesOnRandomLines) {
    oracle::Gen g(99);
    for (int n = 0; n < 4000; ++n) {
        const std::string data = soup(g);
        ketra::common::TextReader p(data);
        oracle::Reader o(data);
        for (int step = 0; step < 60; ++step) {
            // Of the ten op values, reals take four, integers three, text reads two and skipLine
            // one.
            const int op = g.uniform(0, 9);
            SCOPED_TRACE("data #" + std::to_string(n) + " step " + std::to_string(step) + " op " +
                         std::to_string(op));
            if (op < 4) {
                // Reals are compared by bit pattern, so 0.0 against -0.0, or two different NaNs,
                // count as mismatches.
                const double a = p.readReal(), b = o.real();
                ASSERT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b))
                    << "product " << show(a) << " oracle " << show(b);
            } else if (op < 7) {
                ASSERT_EQ(p.readInt(), o.integer());
            } else if (op < 9) {
                // Text reads use lengths of 1 to 20.
                const std::size_t len = static_cast<std::size_t>(g.uniform(1, 20));
                ASSERT_EQ(p.readText(len), o.text(len));
            } else {
                // Both readers take every operation in lockstep on the same data. If one advanced
                // further than the other, a later read shows it even when this read agreed.
                p.skipLine();
                o.skipLine();
            }
            // The failure flags must match after every step. Once both have failed, the rest of
            // the data set is skipped.
            ASSERT_EQ(p.failed(), o.failed());
            if (p.failed()) break;
        }
    }
}

} // namespace
