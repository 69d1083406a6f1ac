/*
 * Drives MethodDevelopment through open, field edits and write against the fixture's library.
 * RecordingDialogs supplies the answers and records every numbered message and question. open
 * takes a main symbol and a base number, and its first answer chooses between editing the base in
 * place (mode 2) and creating a new method from it (mode 1). write checks the parameters, asks
 * question 5 to confirm and question 7 about the editor, then writes the index line, element list
 * line, parameter file and text file.
 */
#include "methods/MethodDevelopment.h"
#include "LibraryFixture.h"

#include <gtest/gtest.h>

namespace ketra::methods::test {
namespace {

using MethodDevelopmentTest = LibraryDir;

// With no base, the number is the lowest free one: 1, 2 and 4 exist, so it is 3. The four extra
// tabs start as " zn", the main symbol in lower case, and so share the main range.
TEST_F(MethodDevelopmentTest, NewMethodWithoutBaseSharesRanges) {
    addMethod(sampleMethod("1", "Cd"));
    addMethod(sampleMethod("2", "Cd"));
    addMethod(sampleMethod("4", "Cd"));
    common::RecordingDialogs dialogs;
    MethodDevelopment dev(dir);
    ASSERT_EQ(dev.open("Zn", " ", dialogs), MethodDevelopment::OpenResult::Opened);
    EXPECT_TRUE(dialogs.questions.empty()); // no base: no question 15
    EXPECT_EQ(dev.numberLabel(), cp(" № = 3"));
    EXPECT_EQ(dev.numberToWrite(), "3");
    EXPECT_EQ(dev.elementLabel(), cp(" ОЭ Zn-Цинк       "));
    EXPECT_EQ(dev.countLabel(), cp(" кол =  0\\3"));
    EXPECT_EQ(dev.caption(), cp(" Разработка методики   (Разработка новой методики для нового элемента)"));
    EXPECT_EQ(dev.list().count(), 3);
    EXPECT_EQ(dev.filterItems().size(), 3u);
    for (int tab = 1; tab <= 4; ++tab) {
        const auto v = dev.tabView(tab);
        EXPECT_EQ(v.symbol, " zn");
        EXPECT_EQ(v.elementName, cp("Цинк       "));
        EXPECT_EQ(v.dmin, " 0.000");
    }
    EXPECT_EQ(dev.tabView(0).symbol, " Zn");

    // Once Dmin and Dmax are set, Pв defaults to the middle of the range: (-0.9 + -0.5) / 2 =
    // -0.700, and every sharing tab shows it.
    ASSERT_TRUE(dev.changeDmin(0, "-0.9"));
    ASSERT_TRUE(dev.changeDmax(0, "-0.5"));
    for (int tab = 0; tab <= 4; ++tab) {
        EXPECT_EQ(dev.tabView(tab).pv, "-0.700") << tab;
        EXPECT_EQ(dev.tabView(tab).dmin, "-0.9") << tab;
    }
    // A typed reduction potential is kept.
    ASSERT_TRUE(dev.changePv(0, "-0.75"));
    EXPECT_EQ(dev.tabView(3).pv, "-0.75");
    // A text that is not a number, or an empty one, is refused, and the previous Dmin is kept.
    EXPECT_FALSE(dev.changeDmin(0, "abc"));
    EXPECT_FALSE(dev.changeDmin(0, ""));
    EXPECT_EQ(dev.tabView(0).dmin, "-0.9");

    // Accompanying symbols: "-" is "Нет", an unknown symbol is refused.
    ASSERT_TRUE(dev.changeSymbol(1, " C D "));
    // Tab t is slot t + 1. The symbol loses its spaces and is lowered to "cd", and the element
    // name follows it.
    EXPECT_EQ(dev.slot(2).symbol, "cd");
    EXPECT_EQ(dev.tabView(1).elementName, cp("Кадмий     "));
    ASSERT_TRUE(dev.changeSymbol(4, "-"));
    EXPECT_EQ(dev.tabView(4).elementName, cp("Нет        "));
    // "Q" is no known symbol and a blank is none at all; slot 4 (tab 3) stays "zn".
    EXPECT_FALSE(dev.changeSymbol(3, "Q"));
    EXPECT_FALSE(dev.changeSymbol(3, " "));
    EXPECT_EQ(dev.slot(4).symbol, "zn");
    // A changed symbol no longer shares the main range.
    ASSERT_TRUE(dev.changeDmin(0, "-1.1"));
    // Slot 2, now "cd", keeps -0.9, while slot 4, still "zn", follows the main Dmin to -1.1.
    EXPECT_EQ(dev.slot(2).dmin, "-0.9");
    EXPECT_EQ(dev.slot(4).dmin, "-1.1");

    dev.methodName() = cp("Новая методика цинка");
    // 1 confirms question 5 and 2 declines question 7, so the editor is not requested.
    dialogs.answers = {1, 2};
    std::vector<int> progress;
    dev.setProgressSink([&](int v) { progress.push_back(v); });
    ASSERT_EQ(dev.write(dialogs), MethodDevelopment::WriteResult::Written);
    EXPECT_EQ(dialogs.questions, (std::vector<int>{5, 7}));
    // Question 5 names the number, question 7 the text file the editor would open.
    EXPECT_EQ(dialogs.questionDetails, (std::vector<std::string>{"3", methodTextPath(dir, "3").string()}));
    EXPECT_EQ(progress, (std::vector<int>{MethodDevelopment::kWriteProgressFull, 0}));
    EXPECT_FALSE(dev.editorRequested());
    EXPECT_EQ(dev.resultFlag(), 1);
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"1", "2", "3", "4"}));
    // The new line sits third, in number order. The fixed columns hold the symbol at 6, the four
    // extras at 82 and the main Dmin at 97, padded with spaces.
    const std::string line = indexLines()[2];
    EXPECT_EQ(line.substr(6, 6), "Zn    ");
    EXPECT_EQ(line.substr(82, 15), "cd zn zn -     ");
    EXPECT_EQ(line.substr(97, 9), "-1.1     ");
    // Element list line: symbol-name, 19 spaces, then the number.
    EXPECT_EQ(elementLines()[2], cp("Zn-Цинк") + std::string(19, ' ') + "3");
    // Without a base, the new text file holds only CR-LF.
    EXPECT_EQ(fileText(methodTextPath(dir, "3")), "\r\n");
    auto m = readMethod(dir, "3");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->elementName, cp("Цинк       "));
    // Parameters are written padded to nine characters.
    EXPECT_EQ(m->parameters[0], "-1.300   ");
    EXPECT_EQ(m->name, cp("Новая методика цинка"));
}

TEST_F(MethodDevelopmentTest, ParameterChecks) {
    common::RecordingDialogs dialogs;
    MethodDevelopment dev(dir);
    ASSERT_EQ(dev.open("Zn", "", dialogs), MethodDevelopment::OpenResult::Opened);
    // Rows are numbered from 1, so 0 means no parameter is rejected.
    EXPECT_EQ(dev.firstRejectedParameterRow(), 0);
    EXPECT_EQ(dev.parameterValue(9), " [+]     ");

    dev.setParameterValue(9, "+");
    dev.setResultFlag(7);
    // "+" without brackets fails row 9. Message 19 names the row, no question is asked, and the
    // result flag keeps the 7 set above.
    ASSERT_EQ(dev.write(dialogs), MethodDevelopment::WriteResult::Rejected);
    EXPECT_EQ(dialogs.numbered, std::vector<int>{19});
    EXPECT_EQ(dialogs.details, std::vector<std::string>{"9 Hp - \"Направление развертки\""});
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(dev.resultFlag(), 7);

    dev.setParameterValue(9, " [ - ] ");
    dev.setParameterValue(2, "6O"); // a letter O
    EXPECT_EQ(dev.firstRejectedParameterRow(), 2);
    EXPECT_EQ(MethodDevelopment::parameterRowLabel(2), cp("2 Тн - \"Время накопления\""));
    dev.setParameterValue(2, "60");

    // Question 5 answered "no": nothing is written and the result flag stays.
    dialogs.answers = {2};
    bool progressed = false;
    dev.setProgressSink([&](int) { progressed = true; });
    EXPECT_EQ(dev.write(dialogs), MethodDevelopment::WriteResult::NotConfirmed);
    // The progress sink is never called when the write is not confirmed.
    EXPECT_FALSE(progressed);
    EXPECT_TRUE(indexLines().empty());
    EXPECT_FALSE(std::filesystem::exists(methodParameterPath(dir, "1")));
    EXPECT_EQ(dev.resultFlag(), 7);
}

// A value typed with a decimal comma is taken and kept in the point notation of the method files;
// a text that is no number keeps its comma and is refused as before.
TEST_F(MethodDevelopmentTest, TypedCommasAreKeptWithThePoint) {
    // Only the comma is changed to a point: the leading space of " -0,75" stays, and "-0,9,1",
    // which is still no number, is refused.
    common::RecordingDialogs dialogs;
    MethodDevelopment dev(dir);
    ASSERT_EQ(dev.open("Zn", "", dialogs), MethodDevelopment::OpenResult::Opened);
    ASSERT_TRUE(dev.changeDmin(0, "-0,9"));
    ASSERT_TRUE(dev.changeDmax(0, "-0.5"));
    EXPECT_EQ(dev.tabView(0).dmin, "-0.9");
    EXPECT_EQ(dev.tabView(2).pv, "-0.700");
    ASSERT_TRUE(dev.changePv(0, " -0,75"));
    EXPECT_EQ(dev.tabView(0).pv, " -0.75");
    EXPECT_FALSE(dev.changeDmin(0, "-0,9,1"));
    EXPECT_EQ(dev.tabView(0).dmin, "-0.9");

    const std::pair<const char*, const char*> typed[] = {
        {"-1,300", "-1.300"}, {" 0,02 ", " 0.02 "}, {"60", "60"}, {"1,2,3", "1,2,3"}, {"6O", "6O"}};
    // A comma is replaced only when the result is a number; "1,2,3" and "6O" are kept as typed and
    // then fail the parameter check.
    for (const auto& [in, kept] : typed) {
        dev.setParameterValue(1, in);
        EXPECT_EQ(dev.parameterValue(1), kept) << in;
    }
    dev.setParameterValue(1, "-1,300");
    EXPECT_EQ(dev.firstRejectedParameterRow(), 0);
    dev.setParameterValue(1, "1,2,3");
    EXPECT_EQ(dev.firstRejectedParameterRow(), 1);
}

// The base's Pвос of -0.65 is read as stored, not recomputed as the middle of its range.
TEST_F(MethodDevelopmentTest, EditingAndDevelopingFromABase) {
    MethodRecord base = sampleMethod("7", "Zn");
    base.range(1, 2) = "-0.65"; // not the middle of the range: must survive opening
    addMethod(base, "base text\r\n");
    addMethod(sampleMethod("8", "Zn"));
    const std::string elementsBefore = fileText(dir / "Base_Pr" / "spelem.dat");

    // Mode 2: the index line is replaced in place, no element list line, the text stays.
    {
        common::RecordingDialogs dialogs;
        // 2 selects editing in place; the two 1s confirm question 5 and request the editor.
        dialogs.answers = {2, 1, 1};
        MethodDevelopment dev(dir);
        ASSERT_EQ(dev.open("Zn", "7", dialogs), MethodDevelopment::OpenResult::Opened);
        EXPECT_EQ(dev.mode(), 2);
        EXPECT_EQ(dev.numberToWrite(), "7");
        EXPECT_EQ(dev.countLabel(), cp(" кол = 2\\2"));
        EXPECT_EQ(dev.caption(), cp(" Разработка методики   (Редактирование методики №7)"));
        EXPECT_EQ(dev.methodName(), base.name);
        EXPECT_EQ(dev.tabView(0).pv, "-0.65");
        EXPECT_EQ(dev.tabView(1).symbol, " cd");
        EXPECT_EQ(dev.parameterValue(6), " 100");
        // With a base the main symbol is "Zn" and the others differ: the main range is not shared.
        ASSERT_TRUE(dev.changeDmin(0, "-1.2"));
        // The base's extras are "cd" and "pb", not "zn", so slot 2 keeps its own " 0.000".
        EXPECT_EQ(dev.slot(2).dmin, " 0.000");
        ASSERT_EQ(dev.write(dialogs), MethodDevelopment::WriteResult::Written);
        EXPECT_TRUE(dev.editorRequested());
    }
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(indexLines()[0].substr(97, 9), "-1.2     ");
    EXPECT_EQ(fileText(dir / "Base_Pr" / "spelem.dat"), elementsBefore);
    EXPECT_EQ(fileText(methodTextPath(dir, "7")), "base text\r\n");

    // Mode 1: a new number, a line in both files, the base's text copied.
    {
        common::RecordingDialogs dialogs;
        // 1 selects a new method from the base, whose number is the lowest free one, 1, because 7
        // and 8 exist; 1 confirms the write and 2 declines the editor.
        dialogs.answers = {1, 1, 2};
        MethodDevelopment dev(dir);
        ASSERT_EQ(dev.open("Zn", "7", dialogs), MethodDevelopment::OpenResult::Opened);
        EXPECT_EQ(dev.mode(), 1);
        EXPECT_EQ(dev.numberToWrite(), "1");
        ASSERT_EQ(dev.write(dialogs), MethodDevelopment::WriteResult::Written);
    }
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"1", "7", "8"}));
    EXPECT_EQ(elementListNumberText(elementLines()[0]), "1");
    EXPECT_EQ(fileText(methodTextPath(dir, "1")), "base text\r\n");

    // Answer 3 closes at once.
    common::RecordingDialogs cancel;
    // Answer 3 to the opening question cancels before anything else is asked.
    cancel.answers = {3};
    MethodDevelopment dev(dir);
    EXPECT_EQ(dev.open("Zn", "7", cancel), MethodDevelopment::OpenResult::Cancelled);
}

// The base text is missing, so write fails with an error. The index is unchanged and no parameter
// file exists, which shows the failure comes before any file is written.
TEST_F(MethodDevelopmentTest, MissingBaseTextWritesNothing) {
    addMethod(sampleMethod("7", "Zn"));
    std::filesystem::remove(methodTextPath(dir, "7"));
    const std::string index = fileText(dir / "Base_Pr" / "metodiki.dat");
    common::RecordingDialogs dialogs;
    dialogs.answers = {1, 1};
    MethodDevelopment dev(dir);
    ASSERT_EQ(dev.open("Zn", "7", dialogs), MethodDevelopment::OpenResult::Opened);
    std::string error;
    EXPECT_EQ(dev.write(dialogs, &error), MethodDevelopment::WriteResult::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fileText(dir / "Base_Pr" / "metodiki.dat"), index);
    EXPECT_FALSE(std::filesystem::exists(methodParameterPath(dir, "1")));
}

TEST_F(MethodDevelopmentTest, CopyFromTheList) {
    MethodRecord source = sampleMethod("2", "Cd");
    source.extraSymbols = {"pb", "cu", "-", "-"};
    source.range(2, 0) = "-0.62";
    source.parameters[1] = " 120";
    addMethod(source);
    common::RecordingDialogs dialogs;
    MethodDevelopment dev(dir);
    ASSERT_EQ(dev.open("Zn", "", dialogs), MethodDevelopment::OpenResult::Opened);
    ASSERT_TRUE(dev.changeDmin(0, "-1.15"));
    // There is only one method in the list, so row 5 is refused with message 5.
    EXPECT_FALSE(dev.copyFromRow(5, dialogs));
    EXPECT_EQ(dialogs.numbered, std::vector<int>{5});
    // Row 0 copies the extras with their ranges and the parameters: range row 2 goes to slot 2,
    // and parameters[1] becomes parameter 2. Tab 2 is slot 3, "cu", hence "Медь".
    ASSERT_TRUE(dev.copyFromRow(0, dialogs));
    EXPECT_EQ(dev.slot(2).symbol, "pb");
    EXPECT_EQ(dev.tabView(2).elementName, cp("Медь       "));
    EXPECT_EQ(dev.slot(2).dmin, "-0.62");
    EXPECT_EQ(dev.parameterValue(2), " 120");
    // The main element keeps its own range and symbol.
    EXPECT_EQ(dev.slot(1).symbol, "zn");
    EXPECT_EQ(dev.slot(1).dmin, "-1.15");
}

} // namespace
} // namespace ketra::methods::test
