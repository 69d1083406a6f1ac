#include "common/CodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

using namespace ketra::common;

// Our table must agree with the system's converter on every byte that the code page defines.
TEST(CodePage, AgreesWithSystemConverterOnEveryByte) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(cd, (iconv_t)-1);
    for (int b = 1; b < 256; ++b) {
        if (b == 0x98) continue; // undefined in the code page
        char in[1] = {char(b)};
        char out[8] = {};
        char* pin = in;
        char* pout = out;
        size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &pin, &inLeft, &pout, &outLeft), size_t(-1)) << b;
        const std::string expected(out, sizeof out - outLeft);
        EXPECT_EQ(cp1251ToUtf8(std::string(1, char(b))), expected) << "byte " << b;
        EXPECT_EQ(utf8ToCp1251(expected), std::string(1, char(b))) << "byte " << b;
    }
    iconv_close(cd);
}

TEST(CodePage, UnmappableAndMalformedBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToCp1251("a\xE4\xB8\xAD" "b"), "a?b");        // a CJK character
    EXPECT_EQ(utf8ToCp1251("\xC3"), "?");                        // cut sequence
    EXPECT_EQ(utf8ToCp1251("\xFF" "x"), "?x");                   // invalid lead byte
    EXPECT_EQ(cp1251ToUtf8(utf8ToCp1251("Жидкая")), "Жидкая");
}

TEST(CodePage, CaseFoldingCoversCyrillic) {
    EXPECT_TRUE(cp1251EqualsNoCase(utf8ToCp1251("Base_PR\\Ёлка"), utf8ToCp1251("base_pr\\ёЛКА")));
    EXPECT_FALSE(cp1251EqualsNoCase("abc", "abd"));
    EXPECT_EQ(cp1251ToLower(cp1251ToUpper(utf8ToCp1251("я")[0])), utf8ToCp1251("я")[0]);
}
