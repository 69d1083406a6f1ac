#include "common/TextReader.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

using namespace ketra::common;

TEST(TextReader, NumbersSkipBlanksAndEmptyLinesThenTheRestOfTheLine) {
    TextReader r("  12 junk\r\n\r\n\r\n   -3.5e2\r\nabc\r\n7\r\n");
    EXPECT_EQ(r.readInt(), 12);
    EXPECT_DOUBLE_EQ(r.readReal(), -350.0);
    EXPECT_EQ(r.readInt(), 0); // malformed reads 0, reading goes on
    EXPECT_EQ(r.readInt(), 7);
    EXPECT_EQ(r.readInt(), 0); // end of data
    EXPECT_EQ(r.readText(5), "");
    EXPECT_FALSE(r.failed());
}

TEST(TextReader, TextStopsAtCrOrLfAndIsCut) {
    TextReader r(" K\r\nabcdef\nxy\rz\n");
    EXPECT_EQ(r.readText(2), " K");
    EXPECT_EQ(r.readText(3), "abc");
    EXPECT_EQ(r.readText(10), "xy");
    EXPECT_TRUE(r.atEnd());
}

TEST(TextReader, OutOfRangeIsAFailure) {
    TextReader a("2147483648\r\n");
    a.readInt();
    EXPECT_TRUE(a.failed());
    TextReader b("-2147483648\r\n1e309\r\n");
    EXPECT_EQ(b.readInt(), -2147483647 - 1);
    EXPECT_FALSE(b.failed());
    b.readReal();
    EXPECT_TRUE(b.failed());
    TextReader c("1e-400\r\n");
    EXPECT_EQ(c.readReal(), 0.0); // underflow is no failure
    EXPECT_FALSE(c.failed());
    TextReader d("4.9406564584124654E-0324\r\n-2.2250738585072014E-0308\r\n");
    EXPECT_EQ(d.readReal(), 4.9406564584124654e-324); // subnormals survive a round trip
    EXPECT_EQ(d.readReal(), -2.2250738585072014e-308);
    EXPECT_FALSE(d.failed());
}

TEST(TextReader, NumberSyntax) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"+1", true, 1},        {"1e-3", true, 0.001},  {"-0.000", true, -0.0}, {".5", false, 0},
                 {"1,5", false, 0},      {"1.", false, 0},       {"abc", false, 0},      {"1e", false, 0},
                 {"12.25E+01", true, 122.5}, {"0.000000000000000000000000000001e-400", true, 0},
                 {"-", false, 0},        {"1.5.2", false, 0}};
    for (const auto& c : cases) {
        auto v = parseReal(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
    EXPECT_FALSE(parseInt("1.0").has_value());
    EXPECT_EQ(parseInt("+17").value_or(0), 17);
    bool oor = false;
    EXPECT_FALSE(parseReal("99999999999999999999999999999999999999999999999999e300", &oor).has_value());
    EXPECT_TRUE(oor);
}

namespace {

// What a correct reading of a number token gives: the C library's conversion in the C locale rounds
// correctly; a value beyond the largest double is out of range (no value), one below the smallest
// reads as the subnormal or zero it rounds to. The token's syntax is checked apart.
struct Expected {
    bool outOfRange = false;
    double value = 0;
};
Expected correctlyRounded(const std::string& token) {
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    const double v = ::strtod_l(token.c_str(), nullptr, cLocale);
    if (std::isinf(v)) return {true, 0};
    return {false, v};
}

// The value of `token` is the correctly rounded one, to the last bit and the sign of a zero.
::testing::AssertionResult readsExactly(const std::string& token) {
    bool outOfRange = false;
    const auto got = parseReal(token, &outOfRange);
    const Expected want = correctlyRounded(token);
    if (want.outOfRange) {
        if (got || !outOfRange) return ::testing::AssertionFailure() << token << ": should be out of range";
        return ::testing::AssertionSuccess();
    }
    if (!got) return ::testing::AssertionFailure() << token << ": read as no number";
    if (outOfRange) return ::testing::AssertionFailure() << token << ": said out of range";
    if (std::bit_cast<std::uint64_t>(*got) != std::bit_cast<std::uint64_t>(want.value))
        return ::testing::AssertionFailure() << token << ": " << std::hexfloat << *got << " instead of " << want.value;
    return ::testing::AssertionSuccess();
}

} // namespace

// Numbers whose correct double is easy to miss: halfway cases at 2^53, the last exact power of ten
// and the first inexact one, more digits than a 64-bit whole number holds, long runs of zeros in
// front and behind, the limits of the double range, the forms the protocol files write.
TEST(TextReader, NumbersReadToTheCorrectlyRoundedDouble) {
    const char* tokens[] = {
        "0", "-0", "+0", "-0.000", "0.1", "0.2", "0.3", "-1.397", "1.15000000000000E+0000",
        "-8.20000000000000E-0001", "2.00000000000000E-0002", "5.00000000000000E+0000", "100.000",
        "9007199254740991", "9007199254740992", "9007199254740993", "9007199254740995", "18014398509481983",
        "900719925474099.3", "9007199254740993e-16", "1e22", "1e23", "1e-22", "1e-23", "4.35", "2.675",
        "1234567890123456789", "12345678901234567890", "0.12345678901234567890", "1.00000000000000000000001",
        "0.000000000000000000000000000001", "10000000000000000000000", "1000000000000000000000e1",
        "123456789e-22", "123456789e-30", "3.0e-0005", "7.1e+0022", "7.1e+0023", "1.7976931348623157e308",
        "1.7976931348623159e308", "2.2250738585072014E-0308", "2.2250738585072011e-308",
        "4.9406564584124654E-0324", "2.4703282292062328e-324", "1e-400", "0e999", "0.0e-999", "1e0000000",
        "000000000000000000000000000012.5", "12.500000000000000000000000000", "-999999999999999999999.9e-5",
        "8.98846567431158e307", "4503599627370496.5", "4503599627370497.5", "0.30000000000000004",
    };
    for (const char* token : tokens) EXPECT_TRUE(readsExactly(token));
    EXPECT_EQ(parseReal("0.1").value_or(0), 0.1);
    EXPECT_EQ(parseReal("9007199254740993").value_or(0), 9007199254740992.0); // to even
    EXPECT_TRUE(std::signbit(parseReal("-0.000").value_or(1)));
}

// Many numbers in the shapes the files hold and around them: any number of digits before and after
// the point, leading and trailing zeros, written exponents of any width up to the edges of the
// range. Each reads as the correctly rounded double.
TEST(TextReader, GeneratedNumbersReadToTheCorrectlyRoundedDouble) {
    std::mt19937_64 random(20261214);
    const auto below = [&](int n) { return int(random() % std::uint64_t(n)); };
    const auto digits = [&](int n) {
        std::string d;
        for (int i = 0; i < n; ++i) d += char('0' + below(10));
        return d;
    };
    int checked = 0;
    for (int k = 0; k < 400000; ++k) {
        std::string t;
        if (below(3) == 0) t += below(2) ? '-' : '+';
        else if (below(2)) t += '-';
        t += std::string(std::size_t(below(4) == 0 ? below(4) : 0), '0');
        t += digits(1 + (below(4) == 0 ? below(22) : below(4)));
        if (below(4) != 0) t += "." + digits(1 + (below(3) == 0 ? below(24) : below(16)));
        if (below(2)) {
            t += below(2) ? 'E' : 'e';
            if (below(4) != 0) t += below(2) ? '-' : '+';
            const int e = below(5) == 0 ? below(330) : below(30);
            std::string written = std::to_string(e);
            if (below(2)) written.insert(0, std::size_t(below(4)), '0');
            t += written;
        }
        ASSERT_TRUE(readsExactly(t));
        ++checked;
    }
    EXPECT_EQ(checked, 400000);
}

// Every number line of the shipped protocol files and of the protocol fuzzer's seeds reads as the
// correctly rounded double.
TEST(TextReader, NumbersOfRealProtocolFilesReadExactly) {
    const std::filesystem::path source = KETRA_SOURCE_DIR;
    std::vector<std::filesystem::path> files = {source / "data/Base_Pr/Base/exm.dat",
                                                source / "data/Base_Pr/Base/current.doc"};
    for (const auto& entry : std::filesystem::directory_iterator(source / "fuzz/corpus/fuzz_protocol_file"))
        files.push_back(entry.path());
    int numbers = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            const auto first = line.find_first_not_of(" \t\r");
            if (first == std::string::npos) continue;
            const auto last = line.find_last_not_of(" \t\r");
            line = line.substr(first, last - first + 1);
            if (!parseReal(line)) continue;
            EXPECT_TRUE(readsExactly(line)) << file;
            ++numbers;
        }
    }
    EXPECT_GT(numbers, 6000); // the example alone holds thousands
}

// What is no number stays none, however much of a number it starts with.
TEST(TextReader, MalformedNumbersAreNone) {
    for (const char* token : {"", "+", "-", ".", "1.", ".5", "1e", "1e+", "1e-", "1.e5", "1..2", "1.2.3", "1e5.0",
                              "1e5e5", "--1", "+-1", "1 ", " 1", "1x", "0x10", "1,5", "inf", "nan", "1e+-5",
                              "12345678901234567890123x", "1.2345678901234567890123x", "1e999999999999x"})
        EXPECT_FALSE(parseReal(token).has_value()) << '"' << token << '"';
}

// A line read as a number gives what its first word (at most 64 characters) gives as a token, however
// the reader gets there: a number that runs into other characters, one cut at 64 characters, one at
// the very end of the data, one ended by a NUL or a tab.
TEST(TextReader, ALineReadsAsItsFirstWordDoes) {
    const std::string sixtyFour = "0.1" + std::string(60, '0') + "7"; // 64 characters
    const std::string longer = sixtyFour + "5e3";
    std::vector<std::string> lines = {"1.5", " \t-1.397\r", "1.5x", "1.5 junk", "2.5\tjunk", "1e", "-", "+7",
                                      "1.5e+0002", "9007199254740993", sixtyFour, sixtyFour + " 9", longer,
                                      std::string("4.25\0" "1", 6), "12345678901234567890.5", "0.1e-30", "x1"};
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    text += "-0.125"; // no line end
    lines.push_back("-0.125");
    TextReader reader(text);
    for (const auto& line : lines) {
        std::size_t start = 0;
        while (start < line.size() && static_cast<unsigned char>(line[start]) <= 32) ++start;
        std::size_t stop = start;
        while (stop < line.size() && static_cast<unsigned char>(line[stop]) > 32 && stop - start < 64) ++stop;
        const double want = parseReal(line.substr(start, stop - start)).value_or(0.0);
        const double got = reader.readReal();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << '"' << line << '"';
    }
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.failed());
}
