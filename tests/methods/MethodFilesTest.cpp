/*
 * Checks the fixed-width texts the method library writes and reads: the 9-column range field, the
 * columns of an index line and its split back into fields, the 26-column element list line, the
 * parameter file and its parse, the file names built from a method number, and the two element
 * tables. Each test builds its input with sampleMethod and cp and compares the exact bytes
 * produced.
 */
#include "LibraryFixture.h"
#include "methods/ElementTable.h"
#include "methods/MethodRecord.h"

#include <gtest/gtest.h>

namespace ketra::methods::test {
namespace {

// The field is 9 columns. Blanks in the input are dropped first, so " - 0. 6 " gives "-0.6". A
// leading minus then takes the first column and anything else gets a blank there. The text is
// padded or cut to 9, so "0.123456789" keeps 8 characters after its blank. Non-numbers such as
// "abc" or "1,5" pass through unchanged.
TEST(MethodFiles, RangeIndexFieldBlankRule) {
    struct Case {
        const char* in;
        const char* field;
    };
    const Case cases[] = {
        {"-0.6", "-0.6     "}, {"0.1", " 0.1     "},         {"-0.000", " -0.000  "},
        {"abc", " abc     "},  {".5", " .5      "},          {"1,5", " 1,5     "},
        {"+1", " +1      "},   {"1e-3", " 1e-3    "},        {" - 0. 6 ", "-0.6     "},
        {"", "         "},     {"0.123456789", " 0.123456"}, {"-0.123456789", "-0.123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rangeIndexField(c.in), c.field) << c.in;
}

TEST(MethodFiles, IndexLineColumns) {
    MethodRecord m = sampleMethod("12", " z n ", "-0.6");
    m.name = cp("  Имя с  пробелами ") + std::string(80, 'x');
    m.extraSymbols = {"c d", "Pbxx", "-", "abcdefgh"};
    m.range(2, 0) = "0.1";
    const std::string line = methodIndexLine(m);
    ASSERT_EQ(line.size(), kIndexLineWidth);
    // The number is a blank, then the digits left-justified in 6 columns.
    EXPECT_EQ(line.substr(0, 6), " 12   ");
    // The symbol " z n " loses its blanks and is written as "Zn".
    EXPECT_EQ(line.substr(6, 6), "Zn    ");
    // The name keeps its blanks and is cut to 70.
    EXPECT_EQ(line.substr(12, 70), (cp("  Имя с  пробелами ") + std::string(80, 'x')).substr(0, 70));
    // The four accompanying symbols lose their inner blanks. The first three take 3 columns each
    // and the fourth takes 6, so "Pbxx" is cut to "Pbx" and "abcdefgh" to "abcdef".
    EXPECT_EQ(line.substr(82, 15), "cd Pbx-  abcdef");
    EXPECT_EQ(line.substr(97, 9), "-0.6     ");      // Dmin of the main element: minus in the first column
    // Each element's ranges take three 9-column fields, 27 columns in all, so element 2's Dmin
    // starts at 97 + 27.
    EXPECT_EQ(line.substr(97 + 27, 9), " 0.1     "); // Dmin of accompanying element 1: a blank first
    // 232 is 97 + 5 × 27, just past the five elements' ranges, and holds the first parameter; the
    // ninth parameter sits at 232 + 8 × 9 = 304.
    EXPECT_EQ(line.substr(232, 9), "-1.300   ");
    EXPECT_EQ(line.substr(304, 9), "[+]      ");
    // Fields come back in order: 0 is the number, 1 the symbol, 2 the name, 3 the symbols block, 4
    // to 18 the ranges and 19 to 27 the parameters.
    const auto fields = splitIndexLine(line);
    EXPECT_EQ(fields[3], "cd Pbx-  abcdef");
    EXPECT_EQ(fields[4], "-0.6     ");
    EXPECT_EQ(fields[27], "[+]      ");
}

TEST(MethodFiles, ElementListLineOneLetterSymbol) {
    // A one-letter symbol is padded to two columns before the dash; the text is then padded to 26
    // and the number follows directly.
    EXPECT_EQ(elementListLine(cp("P-Фосфор"), "7"), cp("P -Фосфор") + std::string(26 - 9, ' ') + "7");
    EXPECT_EQ(elementListLine(cp("Zn-Цинк"), "12"), cp("Zn-Цинк") + std::string(26 - 7, ' ') + "12");
    // Inner blanks of an imported element name are kept; a long text is cut to 26.
    EXPECT_EQ(elementListLine(cp("La-Лантан *"), "3"), cp("La-Лантан *") + std::string(15, ' ') + "3");
    EXPECT_EQ(elementListLine(std::string(30, 'a'), "4"), std::string(26, 'a') + "4");
    // The number is read back from the text after column 26.
    EXPECT_EQ(elementListNumberText(elementListLine(cp("P-Фосфор"), "123")), "123");
}

TEST(MethodFiles, ParameterFileLayoutAndRoundTrip) {
    MethodRecord m = sampleMethod("5", "zn");
    // Written as " 0.5": blanks are dropped and a blank goes before a value with no minus, as in
    // the index field.
    m.range(1, 1) = " 0 . 5";
    const std::string text = methodParameterFileText(m);
    const auto lines = splitLines(text);
    ASSERT_EQ(lines.size(), std::size_t(kParameterFileLines));
    EXPECT_EQ(lines[0], "5");
    EXPECT_EQ(lines[2], "Zn");
    EXPECT_EQ(lines[3], "cd");
    EXPECT_EQ(lines[7], "-0.9");
    EXPECT_EQ(lines[8], " 0.5");
    EXPECT_EQ(lines[22], "-1.300");
    EXPECT_EQ(lines[23], " 60"); // parameters as entered
    EXPECT_EQ(lines[31], "");
    EXPECT_EQ(lines[32], m.name);
    // Lines end in CRLF.
    EXPECT_NE(text.find("\r\n"), std::string::npos);

    const MethodRecord back = parseMethodParameterFile(text);
    EXPECT_EQ(back.number, "5");
    EXPECT_EQ(back.mainSymbol, "Zn");
    EXPECT_EQ(back.range(1, 1), " 0.5");
    EXPECT_EQ(back.parameters, m.parameters);
    EXPECT_EQ(back.name, m.name);
    // A short file reads its missing lines as empty texts.
    const MethodRecord cut = parseMethodParameterFile("7\r\nX\r\n");
    EXPECT_EQ(cut.number, "7");
    EXPECT_EQ(cut.name, "");
}

TEST(MethodFiles, FileNames) {
    // The text file name pads the number with zeros to five digits; the parameter file name uses
    // it as given.
    EXPECT_EQ(methodTextFileName("7"), "Met00007.txt");
    EXPECT_EQ(methodTextFileName("123"), "Met00123.txt");
    EXPECT_EQ(methodTextFileName("12345"), "Met12345.txt");
    EXPECT_EQ(methodParameterFileName("42"), "metod42.met");
    EXPECT_TRUE(isMethodNumber("12345"));
    // Only one to five digits pass: empty text, six digits, letters, path parts, a sign or a blank
    // are refused.
    for (const char* bad : {"", "123456", "1a", "../1", "-1", " 1"})
        EXPECT_FALSE(isMethodNumber(bad)) << bad;
}

TEST(ElementTables, EntriesAsListed) {
    const auto& t = elementTable();
    EXPECT_EQ(elementAt(1).symbol, "H");
    EXPECT_EQ(elementAt(30).symbol, "Zn");
    EXPECT_EQ(elementAt(30).name, cp("Цинк       "));
    EXPECT_EQ(elementAt(57).name, cp("Лантан *   "));
    EXPECT_EQ(elementAt(76).symbol, "Ku");
    // Position 76 in the table holds element number 104, so elementAt's index is not the element's
    // number.
    EXPECT_EQ(elementAt(76).number, 104);
    EXPECT_EQ(elementAt(92).name, cp("Протактиний"));
    EXPECT_EQ(elementAt(104).symbol, "Lr");
    EXPECT_EQ(elementAt(104).mass, "262.110");
    for (const auto& e : t)
        EXPECT_EQ(e.name.size(), kElementNameWidth) << e.symbol;

    const auto& l = elementNameLookup();
    EXPECT_EQ(l[0].symbol, "-");
    EXPECT_EQ(l[0].name, cp("Нет        "));
    EXPECT_EQ(l[6].symbol, "H");
    EXPECT_EQ(l[9].symbol, "He");
    EXPECT_EQ(l[121].symbol, "Lr");
    // The lookup holds "-" placeholders besides the table's symbols. Each real entry must carry
    // the same padded name as the table, and 122 − 104 placeholders are expected.
    int placeholders = 0;
    for (const auto& e : l) {
        if (e.symbol == "-") {
            ++placeholders;
        } else {
            ASSERT_TRUE(findElement(e.symbol)) << e.symbol;
            EXPECT_EQ(e.name, elementAt(*findElement(e.symbol)).name);
        }
    }
    EXPECT_EQ(placeholders, 122 - 104);
    // findElement matches case exactly and does not know "-".
    EXPECT_FALSE(findElement("CD"));
    EXPECT_FALSE(findElement("-"));
}

} // namespace
} // namespace ketra::methods::test
