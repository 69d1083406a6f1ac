#include "common/NumberFormat.h"
#include "common/ShownNumber.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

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

namespace {
// Sets the screen's separator for one test and puts the one before back.
struct SeparatorFor {
    explicit SeparatorFor(char c) : before(screenSeparator()) { setScreenSeparator(c); }
    ~SeparatorFor() { setScreenSeparator(before); }
    char before;
};
} // namespace

// One switch decides the separator of every number on screen; the comma unless a program says
// otherwise, and only a comma or a point is taken.
TEST(ShownNumber, ScreenSeparatorIsOneSwitch) {
    EXPECT_EQ(screenSeparator(), ',');
    struct Case {
        char separator;
        double value;
        int decimals, significant;
        const char* fixed;
        const char* significantText;
    };
    const Case cases[] = {
        {',', 0.15, 3, 4, "0,150", "0,15"},
        {'.', 0.15, 3, 4, "0.150", "0.15"},
        {',', -0.0004, 3, 3, "-0,000", "-0,0004"}, // the sign of a value rounded to zero, as in the files
        {',', 12.0, 0, 6, "12", "12"},             // no separator without decimals
        {',', 7.23e-05, 7, 3, "0,0000723", "0,0000723"},
        {',', 0.020000000000000004, 4, 6, "0,0200", "0,02"},
        {',', 1234.5678, 1, 6, "1234,6", "1234,57"},
    };
    for (const Case& c : cases) {
        SeparatorFor s(c.separator);
        EXPECT_EQ(screenFixed(c.value, c.decimals), c.fixed) << c.value;
        EXPECT_EQ(screenSignificant(c.value, c.significant), c.significantText) << c.value;
    }
    {
        SeparatorFor s(';'); // refused: the comma stays
        EXPECT_EQ(screenSeparator(), ',');
    }
    // What a field shows is read back as the same value.
    for (char separator : {',', '.'}) {
        SeparatorFor s(separator);
        for (double v : {0.15, -2.5, 1000.125, 0.0001})
            EXPECT_EQ(parseTypedNumber(screenFixed(v, 4)), v) << screenFixed(v, 4);
    }
}

// Texts that quote stored numbers: the point of a decimal number changes, nothing else does.
TEST(ShownNumber, NumbersInTextTakeTheScreenSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"R² 0.950", "R² 0,950"},
        {"пик при -0.512 В, у пробы -0.498 В)", "пик при -0,512 В, у пробы -0,498 В)"},
        {"12.3 ± 0.45 мг/дм³", "12,3 ± 0,45 мг/дм³"},
        {"шаг 0.50 от ожидаемого.", "шаг 0,50 от ожидаемого."}, // the full stop is not a separator
        {"равно 5.", "равно 5."},
        {"измерено 14.12.2026 в 12:08", "измерено 14.12.2026 в 12:08"}, // a date
        {"Ketra 4.4.1", "Ketra 4.4.1"},                                 // a version
        {"Base_Pr/Bufer/buf_1.dat", "Base_Pr/Bufer/buf_1.dat"},         // a file name
        {"El1.dat и x2.5", "El1.dat и x2.5"},                           // names with digits
        {"\"Доб.№1\"", "\"Доб.№1\""},
        {"1.5e-05", "1.5e-05"}, // an exponent is not a plain number: left as it is
        {".5 и 5.", ".5 и 5."},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(screenNumbersInText(in), out) << in;
    SeparatorFor point('.');
    EXPECT_EQ(screenNumbersInText("R² 0.950"), "R² 0.950");
}
