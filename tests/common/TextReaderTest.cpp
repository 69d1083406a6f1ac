#include "common/TextReader.h"

#include <cmath>
#include <gtest/gtest.h>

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
