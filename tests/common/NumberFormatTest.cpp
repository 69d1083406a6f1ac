#include "common/NumberFormat.h"
#include "common/ShownNumber.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ketra::common;

struct FixedCase {
    double value;
    int width, decimals;
    const char* text;
};

TEST(NumberFormat, FixedTable) {
    const FixedCase cases[] = {
        {0.0, 6, 3, " 0.000"},
        {-0.0, 6, 3, "-0.000"},        // sign bit kept so a file reads back unchanged
        {-0.0004, 6, 3, "-0.000"},
        {0.15, 6, 3, " 0.150"},
        {2048.5, 6, 3, "2048.500"},    // wider than the field: written whole
        {0.0625, 6, 3, " 0.063"},      // exact tie rounds away from zero
        {-0.0625, 6, 3, "-0.063"},
        {0.125, 6, 2, "  0.13"},
        {2.675, 6, 2, "  2.67"},       // binary value lies below the tie
        {-0.0004, 6, 2, " -0.00"},
        {12.34567, 6, 3, "12.346"},
        {1.5, 7, 0, "      2"},
        {0.5, 10, 6, "  0.500000"},
        {123.456789, 8, 4, "123.4568"},
        {1e17, 6, 3, "100000000000000000.000"},
        {1e20, 6, 3, "100000000000000000000.000"},
        {1e36, 6, 3, " 1.00000000000000E+0036"},
        {-2e40, 6, 3, "-2.00000000000000E+0040"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.width, c.decimals), c.text) << c.value << " " << c.width << "." << c.decimals;
}

TEST(NumberFormat, Scientific) {
    EXPECT_EQ(formatScientific(1.0), " 1.00000000000000E+0000");
    EXPECT_EQ(formatScientific(-0.25), "-2.50000000000000E-0001");
    EXPECT_EQ(formatScientific(0.0), " 0.00000000000000E+0000");
    EXPECT_EQ(formatScientific(-0.0), "-0.00000000000000E+0000");
    EXPECT_EQ(formatScientific(-0.7), "-7.00000000000000E-0001");
    EXPECT_EQ(formatScientific(9.999999999999999), " 1.00000000000000E+0001"); // carry into the exponent
    EXPECT_EQ(formatScientific(1234567890123455.0), " 1.23456789012346E+0015"); // exact tie: away
    EXPECT_EQ(formatScientific(5e-324), " 4.94065645841247E-0324");
    EXPECT_EQ(formatScientific(1.7976931348623157e308), " 1.79769313486232E+0308");
    EXPECT_EQ(formatScientific(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(formatScientific(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity(), 6, 3), "   INF");
    for (double v : {1.0 / 3, -123.456e-7, 6.02214076e23, 0.1})
        EXPECT_EQ(formatScientific(v).size(), 23u) << v;
}

TEST(NumberFormat, IntegersAndText) {
    EXPECT_EQ(formatInt(-42), "-42");
    EXPECT_EQ(formatIntWidth(7, 3), "  7");
    EXPECT_EQ(formatIntWidth(12345, 3), "12345");
    EXPECT_EQ(formatTextWidth("K", 2), " K");
    EXPECT_EQ(formatTextWidth("", 3), "   ");
    EXPECT_EQ(formatTextWidth("long text", 3), "long text");
}

namespace ketra::common {
namespace {

// What a person types into a field or a command-line option; files keep their strict syntax.
TEST(TypedNumber, CommaOrPointAndTheBlanksOfAPerson) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"0,03", true, 0.03},      {"0.03", true, 0.03},  {" -1,4 ", true, -1.4},
                 {",5", true, 0.5},         {"-.5", true, -0.5},   {"1 000", true, 1000},
                 {"1\xC2\xA0" "000,5", true, 1000.5}, {"1\xE2\x80\xAF" "000", true, 1000},
                 {"+2", true, 2},           {"1e3", true, 1000},   {"1,5e-2", true, 0.015},
                 {"", false, 0},            {"  ", false, 0},      {"1,5,2", false, 0},
                 {"1.5,2", false, 0},       {"1,", false, 0},      {",", false, 0},
                 {"abc", false, 0},         {"1e400", false, 0},   {"12к", false, 0}};
    for (const auto& c : cases) {
        const auto v = parseTypedNumber(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

} // namespace
} // namespace ketra::common

// What a person reads: the meaningful digits in plain notation, whatever the binary value carries.
TEST(ShownNumber, MeaningfulDigitsWithoutExponent) {
    struct Case {
        double value;
        int significant;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {7.23e-05, 5, ',', "0,0000723"},
        {0.020000000000000004, 6, '.', "0.02"},
        {1234.5678, 6, '.', "1234.57"},
        {123456789.0, 4, '.', "123456789"},
        {-0.0123456, 3, ',', "-0,0123"},
        {9.99996, 5, '.', "10"},
        {0.0, 5, '.', "0"},
        {-1e-20, 3, '.', "0"}, // beyond fifteen decimals: nothing, and no sign
        {2.5, 1, '.', "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ketra::common::formatSignificant(c.value, c.significant, c.separator), c.text) << c.value;
    EXPECT_EQ(ketra::common::formatSignificant(std::nan(""), 5), "");
}
