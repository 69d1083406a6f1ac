// The accuracy norms file of a method: reading, refusing, editing, import.
#include "methods/AccuracyNorms.h"
#include "methods/AccuracyNormsEditor.h"
#include "LibraryFixture.h"

namespace ketra::methods::test {
namespace {

// Blank lines, "#" comment lines and CR-LF endings are skipped, and both the decimal comma and the
// point are read. A missing sixth field becomes nullopt. forElement matches the symbol regardless
// of case and orders ranges by their start, so the "zn" line comes first although it is written
// second.
TEST(AccuracyNormsFile, ReadsCommaAndPointAndWritesItBack) {
    const std::string text = "# comment\r\n"
                             "\r\n"
                             "Zn; 0,01; 1; 20; 18; 25\n"
                             "zn ; 0.0005 ; 0.01 ; 30 ; 25 ;\n"
                             "Cd; 0,001; 0,1; 25; 22\n";
    std::string error;
    const auto norms = parseAccuracyNorms(text, "n.norms", &error);
    ASSERT_TRUE(norms) << error;
    ASSERT_EQ(norms->ranges.size(), 3u);
    const auto zn = norms->forElement("ZN");
    ASSERT_EQ(zn.size(), 2u);
    EXPECT_EQ(zn[0], (NormRange{"zn", 0.0005, 0.01, 30, 25, std::nullopt}));
    EXPECT_EQ(zn[1], (NormRange{"Zn", 0.01, 1, 20, 18, 25.0}));
    // A shared boundary belongs to the lower range; outside every range there is none.
    EXPECT_EQ(norms->rangeFor("Zn", 0.01)->delta, 30);
    // 0.5 lies inside only the Zn range 0.01 – 1, so its delta of 20 is returned.
    EXPECT_EQ(norms->rangeFor("Zn", 0.5)->delta, 20);
    // 2 is past the highest range end of 1; Pb has no ranges at all, so both lookups give an empty
    // result.
    EXPECT_FALSE(norms->rangeFor("Zn", 2));
    EXPECT_FALSE(norms->rangeFor("Pb", 0.05));

    // Round trip: the text written by accuracyNormsText parses back into the same ranges, in the
    // same order.
    const auto again = parseAccuracyNorms(accuracyNormsText(*norms), "n.norms", &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->ranges, norms->ranges);
    // Small bounds are written as digits, never in an exponent form the reader would refuse.
    EXPECT_NE(accuracyNormsText(*norms).find("zn; 0,0005; 0,01; 30; 25;"), std::string::npos);
    // A present sixth field of 25.0 is written as the bare "25", and the comma is used as the
    // decimal separator on output.
    EXPECT_NE(accuracyNormsText(*norms).find("Zn; 0,01; 1; 20; 18; 25"), std::string::npos);
}

TEST(AccuracyNormsFile, MalformedLinesAreRefusedWithFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"Zn; 0,01; 1; 20\n", "x.norms, строка 1: нужно 5 или 6 полей"},
        {"# c\nZn; 0,01; 1; 20; 18; 25; 7\n", "x.norms, строка 2: нужно 5 или 6 полей"},
        {"Zn; 0,01; один; 20; 18\n", "x.norms, строка 1: конец диапазона не число"},
        {"Zn; 0,01; 1; 20; 1,2,3\n", "x.norms, строка 1: r не число"},
        {"Zn; 0,01; 1; 20; 18; x\n", "x.norms, строка 1: R не число"},
        {"Zn; 1; 0,01; 20; 18\n", "x.norms, строка 1: конец диапазона должен быть больше начала"},
        {"Zn; -1; 0,01; 20; 18\n", "x.norms, строка 1: начало диапазона"},
        {"Zn; 0,01; 1; 0; 18\n", "x.norms, строка 1: δ должно быть больше 0"},
        {"Zn; 0,01; 1; 20; 0\n", "x.norms, строка 1: r должно быть больше 0"},
        {" ; 0,01; 1; 20; 18\n", "x.norms, строка 1: не указан элемент"},
        {"Zn; 0,01; 1; 20; 18\nZn; 0,5; 2; 20; 18\n", "x.norms, строка 2: диапазон пересекается с диапазоном 0,01 – 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseAccuracyNorms(c.text, "x.norms", &error)) << c.text;
        // rfind from position 0 can only match at the very start, so this checks a prefix; the
        // message may go on, as in the negative-start case, whose expected text stops after the
        // field name.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " → " << error;
    }
    // Touching ranges and the same range of another element are no overlap.
    EXPECT_TRUE(parseAccuracyNorms("Zn; 0,01; 1; 20; 18\nZn; 1; 2; 15; 12\nCd; 0,5; 2; 20; 18\n", "x"));
}

using AccuracyNormsLibrary = LibraryDir;

// readAccuracyNorms gives empty norms, not an error, when a method has no norms file. Each
// addNormRange checks the new range against the stored ones and rewrites the file only when the
// range is accepted.
TEST_F(AccuracyNormsLibrary, RangesAreAddedOneByOneAndOverlapsRefused) {
    addMethod(sampleMethod("1", "Zn")); // elements Zn, cd, pb
    std::string error;
    EXPECT_TRUE(readAccuracyNorms(dir, "1", &error)->empty()) << "a method without the file has no norms";

    ASSERT_TRUE(addNormRange(dir, "1", {"Zn", 0.01, 1, 20, 18, 25.0}, &error)) << error;
    ASSERT_TRUE(addNormRange(dir, "1", {"Cd", 0.001, 0.1, 25, 22, {}}, &error)) << error;
    ASSERT_TRUE(addNormRange(dir, "1", {"Zn", 0.0005, 0.01, 30, 25, {}}, &error)) << error;
    // Snapshot after the three accepted ranges; each refused case below must leave these bytes
    // exactly as they are.
    const std::string written = fileText(accuracyNormsPath(dir, "1"));

    // Reasons are searched anywhere in the message, so the tests do not depend on how the message
    // begins.
    struct Refused {
        NormRange range;
        const char* reason;
    } refused[] = {
        {{"Zn", 0.5, 2, 20, 18, {}}, "пересекается с диапазоном 0,01 – 1"},
        {{"Hg", 0.5, 2, 20, 18, {}}, "нет элемента \"Hg\""},
        {{"Cd", 0.2, 0.1, 20, 18, {}}, "конец диапазона должен быть больше начала"},
    };
    for (const Refused& r : refused) {
        error.clear();
        EXPECT_FALSE(addNormRange(dir, "1", r.range, &error)) << r.reason;
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
        EXPECT_EQ(fileText(accuracyNormsPath(dir, "1")), written) << "a refused range changes nothing";
    }
    // Method 7 does not exist in the library, so nothing can be added to it.
    EXPECT_FALSE(addNormRange(dir, "7", {"Zn", 0.01, 1, 20, 18, {}}, &error)) << "no such method";

    const auto norms = readAccuracyNorms(dir, "1", &error);
    ASSERT_TRUE(norms) << error;
    EXPECT_EQ(norms->forElement("Zn").size(), 2u);

    // clearNormRanges returns how many ranges it removed and matches the element regardless of
    // case, so "zn" removes both Zn ranges. An empty element removes the rest, and once no range
    // is left the file is deleted instead of being kept empty.
    EXPECT_EQ(clearNormRanges(dir, "1", "zn", &error), 2);
    EXPECT_EQ(readAccuracyNorms(dir, "1")->ranges, (std::vector<NormRange>{{"Cd", 0.001, 0.1, 25, 22, {}}}));
    EXPECT_EQ(clearNormRanges(dir, "1", "", &error), 1);
    EXPECT_FALSE(std::filesystem::exists(accuracyNormsPath(dir, "1")));
}

// A norms file that cannot be parsed makes reading fail, naming the file and line. It also blocks
// adding, even a range such as 2 – 3 that would clash with nothing, so the bad file is never
// overwritten.
TEST_F(AccuracyNormsLibrary, MalformedFileIsAnErrorNotEmptyNorms) {
    addMethod(sampleMethod("1", "Zn"));
    ASSERT_TRUE(common::writeFileAtomic(accuracyNormsPath(dir, "1"), "Zn; 0,01\r\n"));
    std::string error;
    EXPECT_FALSE(readAccuracyNorms(dir, "1", &error));
    EXPECT_NE(error.find("metod1.norms, строка 1"), std::string::npos) << error;
    EXPECT_FALSE(addNormRange(dir, "1", {"Zn", 2, 3, 20, 18, {}}, &error));
    EXPECT_EQ(fileText(accuracyNormsPath(dir, "1")), "Zn; 0,01\r\n");
}

// ImportMethod copies the .norms file found beside the .met file, byte for byte, under the number
// it assigns (*n).
TEST_F(AccuracyNormsLibrary, ImportCarriesTheNormsAndDeleteRemovesThem) {
    addMethod(sampleMethod("1", "Zn"));
    const auto src = dir / "src";
    std::filesystem::create_directories(src);
    ASSERT_TRUE(common::writeFileAtomic(src / "metod9.met", methodParameterFileText(sampleMethod("9", "Cu"))));
    ASSERT_TRUE(common::writeFileAtomic(src / "metod9.txt", "t\r\n"));
    const std::string norms = "Cu; 0,01; 1; 20; 18\r\n";
    ASSERT_TRUE(common::writeFileAtomic(src / "metod9.norms", norms));
    std::string error;
    const auto n = ImportMethod(dir, src / "metod9.met", src / "metod9.txt", &error);
    ASSERT_TRUE(n) << error;
    EXPECT_EQ(fileText(accuracyNormsPath(dir, *n)), norms);

    // A malformed norms file beside it stops the import before anything is written.
    const std::string index = fileText(dir / "Base_Pr" / "metodiki.dat");
    // The start 1 is greater than the end 0,5, so the source norms file is now malformed.
    ASSERT_TRUE(common::writeFileAtomic(src / "metod9.norms", "Cu; 1; 0,5; 20; 18\r\n"));
    EXPECT_FALSE(ImportMethod(dir, src / "metod9.met", src / "metod9.txt", &error));
    EXPECT_NE(error.find("metod9.norms, строка 1"), std::string::npos) << error;
    EXPECT_EQ(fileText(dir / "Base_Pr" / "metodiki.dat"), index);

    // Deleting a method also removes its norms file.
    ASSERT_TRUE(DeleteMethod(dir, *n, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(accuracyNormsPath(dir, *n)));
}

// The editor keeps its rows as text cells. save checks every row and writes nothing unless all of
// them pass. Rows are numbered from 1 in messages.
TEST_F(AccuracyNormsLibrary, TableEditorChecksEveryRowBeforeWriting) {
    addMethod(sampleMethod("1", "Zn")); // elements Zn, cd, pb
    AccuracyNormsEditor ed;
    std::string error;
    ASSERT_TRUE(ed.load(dir, "1", &error)) << error;
    // The element list is the main symbol followed by the extra symbols; the "-" placeholders are
    // left out.
    EXPECT_EQ(ed.elements(), (std::vector<std::string>{"Zn", "cd", "pb"}));
    EXPECT_TRUE(ed.rows().empty());

    // Typed out of order, with commas and points: saved sorted, lowest range first.
    const int a = ed.addRow();
    for (auto [c, t] : {std::pair{1, "0,01"}, {2, "1"}, {3, "20"}, {4, "18"}, {5, "25"}})
        ed.setCell(a, c, t);
    const int b = ed.addRow("Zn");
    for (auto [c, t] : {std::pair{1, "0.0005"}, {2, "0.01"}, {3, "30"}, {4, "25"}})
        ed.setCell(b, c, t);
    EXPECT_TRUE(ed.modified());
    ASSERT_TRUE(ed.save(&error)) << error;
    EXPECT_FALSE(ed.modified());
    // After saving, the rows are re-sorted (the 0.0005 row is now first) and the point is
    // rewritten as a comma.
    EXPECT_EQ(ed.rows()[0][AccuracyNormsEditor::From], "0,0005");
    const std::string saved = fileText(accuracyNormsPath(dir, "1"));

    struct Case {
        int column;
        const char* text;
        const char* error;
    } cases[] = {
        {AccuracyNormsEditor::Element, "Hg", "Строка 3: в методике нет элемента \"Hg\""},
        {AccuracyNormsEditor::From, "", "Строка 3: От: не число"},
        {AccuracyNormsEditor::Delta, "2O", "Строка 3: δ, % (P = 0,95): не число \"2O\""},
        {AccuracyNormsEditor::From, "0,5", "Строка 3: диапазон пересекается с диапазоном 0,01 – 1"},
        {AccuracyNormsEditor::Reproducibility, "-1", "Строка 3: R должно быть больше 0"},
    };
    // Two saved rows come first, so each new row is "Строка 3". Every case starts from the valid 1
    // – 2 Zn row, which touches 0,01 – 1 without overlapping it, and then spoils exactly one cell.
    for (const Case& c : cases) {
        const int row = ed.addRow();
        for (auto [col, t] : {std::pair{1, "1"}, {2, "2"}, {3, "15"}, {4, "12"}})
            ed.setCell(row, col, t);
        // "2O" ends with a letter O, and the message quotes the rejected text.
        ed.setCell(row, c.column, c.text);
        error.clear();
        EXPECT_FALSE(ed.save(&error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(fileText(accuracyNormsPath(dir, "1")), saved) << "nothing written: " << c.text;
        // The bad row is dropped again, so the next case is row 3 as well.
        ed.removeRow(row);
    }
    ASSERT_TRUE(ed.save(&error)) << error;
    // With only the original rows left, saving writes exactly the same bytes as before.
    EXPECT_EQ(fileText(accuracyNormsPath(dir, "1")), saved);

    // Every row removed: the method has no norms again.
    ed.removeRow(0);
    // Row 0 is removed twice because the remaining row moves up to index 0 after the first
    // removal.
    ed.removeRow(0);
    ASSERT_TRUE(ed.save(&error)) << error;
    EXPECT_FALSE(std::filesystem::exists(accuracyNormsPath(dir, "1")));
}

} // namespace
} // namespace ketra::methods::test
