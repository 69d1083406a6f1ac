/*
 * Exercises the operations that change a method library on disk, each in a fresh directory from
 * the LibraryDir fixture. These are choosing the next free method number, sorting and adding to
 * the index file Base_Pr/metodiki.dat, deleting a method with its files and element list line,
 * copying a stored method into a protocol record, and importing a parameter and text file pair
 * with or without a preview. Results come back as an optional or a bool, with the reason written
 * to an error string. The tests read the files back afterwards to check that failed calls changed
 * nothing, and fixture helpers such as setIndex, addMethod, indexNumbers and elementLines write
 * and read those files directly.
 */
#include "methods/MethodLibrary.h"
#include "LibraryFixture.h"

#include <gtest/gtest.h>

namespace ketra::methods::test {
namespace {

// Builds the index line of a sample method, with symbol Zn unless another is given, for filling
// the index by hand.
std::string indexLine(const std::string& number, const std::string& symbol = "Zn") {
    return methodIndexLine(sampleMethod(number, symbol));
}

using MethodLibraryTest = LibraryDir;

// The expected number is the smallest positive one that no index line uses: {1, 2, 4} gives 3, {2,
// 3} gives 1 and an empty index gives 1.
TEST_F(MethodLibraryTest, NextFreeNumber) {
    struct Case {
        std::vector<std::string> numbers;
        const char* expected;
    };
    const Case cases[] = {{{"1", "2", "4"}, "3"},
                          {{"1", "2", "3"}, "4"},
                          {{}, "1"},
                          {{"2", "3"}, "1"},
                          // Unsorted or duplicated numbers still give a number nobody uses.
                          {{"2", "1", "3"}, "4"},
                          {{"1", "1", "3"}, "2"}};
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        for (const auto& n : c.numbers)
            lines.push_back(indexLine(n));
        // Each case rewrites the whole index, so no case sees another case's lines.
        setIndex(lines);
        std::string error;
        // On failure value_or puts the error text into the compared value, so a mismatch shows the
        // reason.
        EXPECT_EQ(NextFreeMethodNumber(dir, &error).value_or("error: " + error), c.expected);
    }
}

TEST_F(MethodLibraryTest, SortKeepsEveryLine) {
    // A blank-numbered line in the middle is dropped; the lines after it survive the rewrite.
    setIndex({indexLine("5"), indexLine("2"), "", indexLine("9"), indexLine("1")});
    std::string error;
    ASSERT_TRUE(SortMethodIndex(dir, &error)) << error;
    // The four numbered lines come back ordered; the blank line is gone and nothing after it is
    // lost.
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"1", "2", "5", "9"}));
}

TEST_F(MethodLibraryTest, AddToIndexModes) {
    setIndex({indexLine("1"), indexLine("3"), indexLine("3", "Cd"), indexLine("8")});
    std::string error;
    // New puts the line in order among the existing ones, so 5 lands between the second 3 and 8.
    ASSERT_TRUE(AddToMethodIndex(dir, indexLine("5", "Pb"), "5", IndexMode::New, &error)) << error;
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"1", "3", "3", "5", "8"}));
    // 9 is larger than every number already present, so it goes at the end.
    ASSERT_TRUE(AddToMethodIndex(dir, indexLine("9", "Pb"), "9", IndexMode::New, &error)) << error;
    EXPECT_EQ(indexNumbers().back(), "9");

    // Edit replaces every line with the number, in place.
    ASSERT_TRUE(AddToMethodIndex(dir, indexLine("3", "Cu"), "3", IndexMode::Edit, &error)) << error;
    auto lines = indexLines();
    // Edit added no line: there are still six, and both former 3-lines now hold the Cu line.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], indexLine("3", "Cu"));
    EXPECT_EQ(lines[2], indexLine("3", "Cu"));
    // Edit of a number not present appends.
    ASSERT_TRUE(AddToMethodIndex(dir, indexLine("4", "Cu"), "4", IndexMode::Edit, &error)) << error;
    // The line is appended at the end rather than in number order, so 4 follows 9.
    EXPECT_EQ(indexNumbers().back(), "4");
}

// 521 lines survive the add and the sort, and the next free number is found past 500, so these
// paths apply no 500-method cap.
TEST_F(MethodLibraryTest, MoreThanFiveHundredMethodsAreKept) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 520; ++n)
        lines.push_back(indexLine(std::to_string(n)));
    setIndex(lines);
    std::string error;
    ASSERT_TRUE(AddToMethodIndex(dir, indexLine("521"), "521", IndexMode::New, &error)) << error;
    ASSERT_TRUE(SortMethodIndex(dir, &error)) << error;
    EXPECT_EQ(indexLines().size(), 521u);
    EXPECT_EQ(NextFreeMethodNumber(dir).value_or(""), "522");
}

TEST_F(MethodLibraryTest, MissingIndexIsAnError) {
    std::filesystem::remove(dir / "Base_Pr" / "metodiki.dat");
    std::string error;
    // With no index file the number lookup fails and writes a reason.
    EXPECT_FALSE(NextFreeMethodNumber(dir, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(AddToMethodIndex(dir, indexLine("1"), "1", IndexMode::New, &error));
    // The failed add does not create an index file.
    EXPECT_FALSE(std::filesystem::exists(dir / "Base_Pr" / "metodiki.dat"));
}

// DeleteMethod reports whether the number was found, the deleted method's main symbol and how many
// index lines still carry that symbol. It removes the parameter file, the text file, the index
// line and the element list line.
TEST_F(MethodLibraryTest, DeleteCountsRemainingMethodsOfTheElement) {
    addMethod(sampleMethod("1", "Zn"));
    addMethod(sampleMethod("2", "Cd"));
    addMethod(sampleMethod("3", "Zn"));
    std::string error;

    auto r = DeleteMethod(dir, "1", &error);
    ASSERT_TRUE(r) << error;
    EXPECT_TRUE(r->found);
    EXPECT_EQ(r->symbol, "Zn");
    // Method 3 is the other Zn method, so one remains.
    EXPECT_EQ(r->remaining, 1);
    EXPECT_FALSE(std::filesystem::exists(methodParameterPath(dir, "1")));
    EXPECT_FALSE(std::filesystem::exists(methodTextPath(dir, "1")));
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"2", "3"}));
    ASSERT_EQ(elementLines().size(), 2u);
    // The element list keeps one line per method, and the first one left is method 2's.
    EXPECT_EQ(elementListNumberText(elementLines()[0]), "2");

    r = DeleteMethod(dir, "3", &error);
    ASSERT_TRUE(r) << error;
    // No Zn method is left after method 3 is deleted.
    EXPECT_EQ(r->remaining, 0);

    // A number not in the index changes nothing, files included.
    const std::string before = fileText(dir / "Base_Pr" / "metodiki.dat");
    // The trailing blank makes this no method number, so the call fails instead of reporting "not
    // found".
    r = DeleteMethod(dir, "2 ", &error);
    EXPECT_FALSE(r); // not a method number
    r = DeleteMethod(dir, "7", &error);
    ASSERT_TRUE(r);
    // A well-formed but absent number gives a result with found set to false.
    EXPECT_FALSE(r->found);
    EXPECT_EQ(fileText(dir / "Base_Pr" / "metodiki.dat"), before);
    EXPECT_TRUE(std::filesystem::exists(methodParameterPath(dir, "2")));
}

TEST_F(MethodLibraryTest, DeleteComparesSymbolsExactly) {
    addMethod(sampleMethod("1", "Zn"));
    // Overwrites the 6-column symbol field of method 2's line with lower-case "zn".
    setIndex({indexLine("1"), indexLine("2").replace(6, 6, "zn    ")});
    auto r = DeleteMethod(dir, "1");
    ASSERT_TRUE(r);
    // The "zn" line is not counted, because symbols must match byte for byte.
    EXPECT_EQ(r->remaining, 0);
}

TEST_F(MethodLibraryTest, ApplyMethodToProtocol) {
    MethodRecord m = sampleMethod("7", "Zn");
    m.elementName = cp(" Ци нк ");
    m.extraSymbols = {"cd", "CD", "-", " p b "};
    m.range(1, 0) = "-1.15";
    // A non-number in a range field, which is expected later to read as 0.
    m.range(4, 2) = "abc";
    m.parameters = {"-1.300", " 60", " 20", " 50", " 1.450", " 100", " 0.15", " 10", " [ + ] "};
    addMethod(m);

    auto r = std::make_unique<protocol::ProtocolRecord>();
    // These entries hold values that unknown symbols must leave in place, and additions that the
    // apply must clear.
    r->elementSymbol(3) = "Xx";
    r->elementLabel(3) = "keep";
    r->elementSymbol(4) = "Yy";
    r->additionConcentration(2) = 5;
    r->additionVolume(5, 4) = 1;
    std::string error;
    ASSERT_TRUE(ApplyMethodToProtocol(dir, "7", *r, &error)) << error;
    EXPECT_EQ(r->methodNumber.str(), "7");
    // The label is the method's element name with all its blanks dropped.
    EXPECT_EQ(r->elementLabel(1).str(), cp("Цинк"));
    EXPECT_EQ(r->elementSymbol(1).str(), "Zn");
    // extraSymbols keeps the text as written, while the element entry gets the table's spelling
    // and the table's padded name.
    EXPECT_EQ(r->extraSymbols[0].str(), "cd");
    EXPECT_EQ(r->elementSymbol(2).str(), "Cd");
    EXPECT_EQ(r->elementLabel(2).str(), cp("Кадмий     "));
    // "CD" and "-" are not in the element table: entries 3 and 4 stay as they were.
    EXPECT_EQ(r->elementSymbol(3).str(), "Xx");
    EXPECT_EQ(r->elementLabel(3).str(), "keep");
    EXPECT_EQ(r->elementSymbol(4).str(), "Yy");
    // " p b " finds Pb once its blanks are dropped, which fills entry 5.
    EXPECT_EQ(r->elementSymbol(5).str(), "Pb");
    EXPECT_DOUBLE_EQ(r->rangeMin(1), -1.15);
    // -0.5 comes from sampleMethod's own Dmax.
    EXPECT_DOUBLE_EQ(r->rangeMax(1), -0.5);
    // range(4, 2) held "abc", which reads as 0.
    EXPECT_DOUBLE_EQ(r->reductionPotential(4), 0.0);
    // Parameters map by position: 0 is the accumulation potential, 4 the sweep amplitude, 6 the
    // cleaning potential, 7 the cell sample volume and 8 the sweep direction, with its blanks
    // dropped.
    EXPECT_DOUBLE_EQ(r->accumulationPotential, -1.3);
    EXPECT_DOUBLE_EQ(r->sweepAmplitude, 1.45);
    EXPECT_DOUBLE_EQ(r->cleaningPotential, 0.15);
    EXPECT_DOUBLE_EQ(r->cellSampleVolume, 10);
    EXPECT_EQ(r->sweepDirection.str(), "[+]");
    // Fields the method does not carry are reset: the date to a blank, the sample kind, the total
    // volume and gain to 1, and the additions to 0.
    EXPECT_EQ(r->measurementDate.str(), " ");
    EXPECT_EQ(r->sampleKind.str(), cp("Жидкая"));
    EXPECT_DOUBLE_EQ(r->totalSampleVolume, 1.0);
    EXPECT_DOUBLE_EQ(r->gain, 1.0);
    EXPECT_DOUBLE_EQ(r->additionConcentration(2), 0.0);
    EXPECT_DOUBLE_EQ(r->additionVolume(5, 4), 0.0);

    // A missing parameter file leaves the record untouched.
    const auto before = *r;
    EXPECT_FALSE(ApplyMethodToProtocol(dir, "8", *r, &error));
    // The whole record compares equal to its earlier copy.
    EXPECT_TRUE(*r == before);
}

TEST_F(MethodLibraryTest, ImportTakesTheNextFreeNumber) {
    addMethod(sampleMethod("1", "Zn"));
    addMethod(sampleMethod("3", "Zn"));
    // The source carries number 17 and a lower-case symbol, and the import must replace both.
    MethodRecord m = sampleMethod("17", "p");
    m.elementName = cp("Фос фор");
    const std::string params = methodParameterFileText(m);
    const auto src = dir / "import";
    std::filesystem::create_directories(src);
    ASSERT_TRUE(common::writeFileAtomic(src / "x.met", params));
    ASSERT_TRUE(common::writeFileAtomic(src / "x.txt", "{\\rtf1 text}\r\n"));

    std::string error;
    // Numbers 1 and 3 are in use, so the import takes the gap, 2.
    auto n = ImportMethod(dir, src / "x.met", src / "x.txt", &error);
    ASSERT_TRUE(n) << error;
    EXPECT_EQ(*n, "2");
    // Line 1 carries the new number; every other byte is the source's.
    const std::string copied = fileText(methodParameterPath(dir, "2"));
    // The source starts with "17", two bytes, so substr(2) is the rest of the file from its first
    // CRLF on.
    EXPECT_EQ(copied, "2" + params.substr(2));
    EXPECT_EQ(fileText(methodTextPath(dir, "2")), "{\\rtf1 text}\r\n");
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"1", "2", "3"}));
    // methodParameterFileText wrote "p" as "P", and the index line keeps that.
    EXPECT_EQ(indexLines()[1].substr(6, 6), "P     ");
    // The element list line takes the name as it stands, inner blank included.
    EXPECT_EQ(elementLines()[1], cp("P -Фос фор") + std::string(16, ' ') + "2");

    // A protocol made from it names the new number.
    auto r = std::make_unique<protocol::ProtocolRecord>();
    ASSERT_TRUE(ApplyMethodToProtocol(dir, "2", *r));
    EXPECT_EQ(r->methodNumber.str(), "2");
}

TEST_F(MethodLibraryTest, ImportRefusesBadInputWithoutChangingTheLibrary) {
    addMethod(sampleMethod("1", "Zn"));
    const std::string index = fileText(dir / "Base_Pr" / "metodiki.dat");
    // Three bytes that do not form a parameter file.
    ASSERT_TRUE(common::writeFileAtomic(dir / "junk.met", std::string("\x00\x01\x02", 3)));
    ASSERT_TRUE(common::writeFileAtomic(dir / "ok.met", methodParameterFileText(sampleMethod("4", "Cu"))));
    ASSERT_TRUE(common::writeFileAtomic(dir / "t.txt", "t"));
    std::string error;
    EXPECT_FALSE(ImportMethod(dir, dir / "junk.met", dir / "t.txt", &error));
    EXPECT_FALSE(error.empty());
    // The preview refuses what the import refuses, with the same reason.
    std::string previewError;
    EXPECT_FALSE(previewImport(dir, dir / "junk.met", dir / "t.txt", &previewError));
    EXPECT_EQ(previewError, error);
    // A valid parameter file with a missing text file is refused, and so is a missing parameter
    // file.
    EXPECT_FALSE(ImportMethod(dir, dir / "ok.met", dir / "missing.txt", &error));
    EXPECT_FALSE(ImportMethod(dir, dir / "missing.met", dir / "t.txt", &error));
    // After all three refusals the index is byte for byte as before and no file exists for number
    // 2.
    EXPECT_EQ(fileText(dir / "Base_Pr" / "metodiki.dat"), index);
    EXPECT_FALSE(std::filesystem::exists(methodParameterPath(dir, "2")));
}

// previewImport reads the pair and reports the number the import would take, the library methods
// with the same element and name, and any warnings, without writing anything.
TEST_F(MethodLibraryTest, PreviewTellsWhatTheImportWouldAddAndWritesNothing) {
    addMethod(sampleMethod("1", "Zn"));
    addMethod(sampleMethod("2", "Cd"));
    const std::string index = fileText(dir / "Base_Pr" / "metodiki.dat");
    ASSERT_TRUE(common::writeFileAtomic(dir / "t.txt", "text\r\n"));

    struct Case {
        const char* what;
        MethodRecord method;
        std::string bytes; // parameter file; empty: the method's own text
        const char* text;
        std::vector<std::string> same;
        std::vector<std::string> warnings;
    };
    // The parameter file writes "zn" as "Zn", so this matches method 1 by element and name.
    MethodRecord again = sampleMethod("1", "zn"); // the library's method 1, symbol in other case
    MethodRecord other = sampleMethod("1", "Zn");
    other.name = cp("Другая методика");
    // A Dmin that is not below the Dmax gives the empty-range warning.
    MethodRecord inverted = sampleMethod("9", "Cu", "-0.4");
    MethodRecord unnamed = sampleMethod("9", "Cu");
    unnamed.name.clear();
    unnamed.range(1, 1) = "abc";
    // The file has only three lines and the rest read as empty, which also brings the range and
    // name warnings.
    const std::string shortFile = "5\r\nCu\r\nCu\r\n";
    const Case cases[] = {
        {"the same method again", again, "", "t.txt", {"1"}, {}},
        {"another name", other, "", "t.txt", {}, {}},
        {"empty range", inverted, "", "t.txt", {}, {"Диапазон основного элемента пуст: Dmin не меньше Dmax"}},
        {"no name, no number", unnamed, "", "t.txt", {},
         {"Диапазон основного элемента не число", "У методики нет названия"}},
        {"short file", {}, shortFile, "t.txt", {},
         {"В файле параметров меньше 33 строк: недостающие значения будут пустыми",
          "Диапазон основного элемента не число", "У методики нет названия"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(common::writeFileAtomic(dir / "p.met", c.bytes.empty() ? methodParameterFileText(c.method)
                                                                             : c.bytes));
        std::string error;
        const auto p = previewImport(dir, dir / "p.met", dir / c.text, &error);
        ASSERT_TRUE(p) << error;
        // Methods 1 and 2 exist, so every case would import as 3.
        EXPECT_EQ(p->number, "3");
        EXPECT_EQ(p->sameElementAndName, c.same);
        EXPECT_EQ(p->warnings, c.warnings);
    }
    // What the preview read is what the import writes.
    ASSERT_TRUE(common::writeFileAtomic(dir / "p.met", methodParameterFileText(inverted)));
    const auto p = previewImport(dir, dir / "p.met", dir / "t.txt");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->method.mainSymbol, "Cu");
    EXPECT_EQ(p->method.range(1, 0), "-0.4");
    // The ninth parameter comes back in its file form, " [+]".
    EXPECT_EQ(p->method.parameters[8], " [+]");
    // textBytes counts the bytes of the text file: "text\r\n" is 6.
    EXPECT_EQ(p->textBytes, 6u);
    EXPECT_EQ(fileText(dir / "Base_Pr" / "metodiki.dat"), index);
    EXPECT_FALSE(std::filesystem::exists(methodParameterPath(dir, "3")));
    // The import then takes the same number the preview named.
    EXPECT_EQ(ImportMethod(dir, dir / "p.met", dir / "t.txt"), p->number);
    const auto written = readMethod(dir, "3");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->ranges, p->method.ranges);
    EXPECT_EQ(written->parameters, p->method.parameters);
}

// Both the parameter file and the Metod directory are renamed to another case, and reading and
// deleting must still find them.
TEST_F(MethodLibraryTest, FilesAreFoundWithoutRegardToCase) {
    MethodRecord m = sampleMethod("4", "Zn");
    addMethod(m);
    std::filesystem::rename(dir / "Base_Pr" / "Metod" / "metod4.met",
                            dir / "Base_Pr" / "Metod" / "METOD4.MET");
    std::filesystem::rename(dir / "Base_Pr" / "Metod", dir / "Base_Pr" / "metod");
    auto read = readMethod(dir, "4");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mainSymbol, "Zn");
    auto r = DeleteMethod(dir, "4");
    ASSERT_TRUE(r && r->found);
    EXPECT_FALSE(std::filesystem::exists(dir / "Base_Pr" / "metod" / "METOD4.MET"));
}

} // namespace
} // namespace ketra::methods::test
