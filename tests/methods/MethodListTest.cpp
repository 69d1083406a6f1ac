/*
 * Tests the method list. buildMethodList keeps the index lines that match the filter box text and
 * exposes rows and count texts, and layoutListColumns turns column flags into headers, widths and
 * cells. MethodListController ties a list to a caller text and a protocol record. Its tests run on
 * a LibraryDir directory, where choosing or deleting a row writes to that record and to the
 * library, and questions and messages go through RecordingDialogs.
 */
#include "methods/MethodList.h"
#include "LibraryFixture.h"

#include <gtest/gtest.h>

namespace ketra::methods::test {
namespace {

// Returns four index lines: two Zn methods (1 and 6), one P method (4) and one Lr method (9) whose
// 47-character name widens the name column.
std::vector<std::string> threeMethods() {
    MethodRecord lr = sampleMethod("9", "Lr");
    lr.name = cp("Лоуренсий, длинное название методики для ширины");
    return {methodIndexLine(sampleMethod("1", "Zn")), methodIndexLine(sampleMethod("4", "P")),
            methodIndexLine(sampleMethod("6", "Zn")), methodIndexLine(lr)};
}

TEST(MethodList, FilterFromTheFilterBoxText) {
    // listFilter reduces an element list line to its symbol, dropping the trailing blank of "P ",
    // and passes the all-methods text and a bare symbol through unchanged.
    EXPECT_EQ(listFilter(allMethodsText()), allMethodsText());
    EXPECT_EQ(listFilter(elementListLine(cp("P-Фосфор"), "4")), "P");
    EXPECT_EQ(listFilter(elementListLine(cp("Zn-Цинк"), "1")), "Zn");
    EXPECT_EQ(listFilter("Zn"), "Zn");

    const auto lines = threeMethods();
    const MethodList all = buildMethodList(lines, allMethodsText());
    EXPECT_EQ(all.count(), 4);
    EXPECT_EQ(all.developmentCountText(), cp("Всего методик  =  4"));
    EXPECT_EQ(all.listCountText(), " 4");

    const MethodList zn = buildMethodList(lines, elementListLine(cp("Zn-Цинк"), "1"));
    ASSERT_EQ(zn.count(), 2);
    // The first row cell is the index line's 6-column number field as stored.
    EXPECT_EQ(zn.rows[0][0], " 1    ");
    EXPECT_EQ(zn.rows[1][0], " 6    ");
    EXPECT_EQ(zn.developmentCountText(), cp("Для элемента Zn  =  2"));
    EXPECT_EQ(zn.listCountText(), " 2");
    // Case counts: "zn" finds nothing.
    EXPECT_EQ(buildMethodList(lines, "zn").count(), 0);
    // Typed text with different spacing after the name still gives P.
    EXPECT_EQ(buildMethodList(lines, cp("P -Фосфор   4")).count(), 1);
}

TEST(MethodList, ThePeriodicTablesListAlsoHoldsTheMethodsOfAnAccompanyingElement) {
    // The sample methods name "cd" and "pb" as accompanying elements.
    EXPECT_EQ(accompanyingSymbols("Cd Pb Cu -    "), (std::vector<std::string>{"Cd", "Pb", "Cu"}));
    // accompanyingSymbols drops "-" entries and writes each symbol with an upper-case first
    // letter.
    EXPECT_EQ(accompanyingSymbols("cd pb -  -    "), (std::vector<std::string>{"Cd", "Pb"}));
    EXPECT_TRUE(accompanyingSymbols("-  -  -  -    ").empty());
    const auto lines = threeMethods();
    EXPECT_EQ(buildMethodList(lines, "Pb").count(), 0);
    // With the third argument true, a method also matches by its accompanying symbols; every
    // sample method names pb, so all four match.
    const MethodList pb = buildMethodList(lines, "Pb", true);
    EXPECT_EQ(pb.count(), 4);
    // No method has Zn as an accompanying element, so the count stays at the main-symbol matches.
    EXPECT_EQ(buildMethodList(lines, "Zn", true).count(), 2);
    EXPECT_EQ(buildMethodList(lines, "Cu", true).count(), 0);
}

TEST(MethodList, DefaultColumns) {
    const MethodList list = buildMethodList(threeMethods(), allMethodsText());
    const auto columns = layoutListColumns(list, defaultColumnFlags());
    // The columns come in the order number, name, symbol, element name and accompanying symbols,
    // and each flag is its ColumnFlags index plus 1.
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].flag, 1);
    EXPECT_EQ(columns[1].flag, 29);
    EXPECT_EQ(columns[2].flag, 3);
    EXPECT_EQ(columns[3].flag, 2);
    EXPECT_EQ(columns[4].flag, 4);
    EXPECT_EQ(columns[0].header, cp(" №№ "));
    // The length of widthText sets a column's width; here it is the header plus one blank.
    EXPECT_EQ(columns[0].widthText, cp(" №№  "));
    EXPECT_EQ(columns[2].header, cp("Ос.Э."));
    EXPECT_EQ(columns[2].widthText, cp("Ос.Э. "));
    EXPECT_EQ(columns[3].widthText, cp(" Название элемента "));
    // Element names come from the table, without surrounding blanks.
    EXPECT_EQ(columns[3].cells[0], cp("Цинк"));
    EXPECT_EQ(columns[3].cells[1], cp("Фосфор"));
    EXPECT_EQ(columns[3].cells[3], cp("Лоуренсий"));
    // The name column is as wide as the longest name (here 47 characters), at least 17.
    EXPECT_EQ(
        columns[1].widthText,
        std::string("12345678910234567892023456789302345678940234567895023456789602345678970").substr(0, 47));
    // The accompanying-symbols cell is the index line's 15-column block as stored.
    EXPECT_EQ(columns[4].cells[0], "cd pb -  -     ");
}

TEST(MethodList, ColumnWidthRules) {
    ColumnFlags flags{};
    flags[28] = flags[4] = flags[27] = true; // name, Dmin of the main element, Np
    const MethodList shortNames =
        buildMethodList({methodIndexLine(sampleMethod("1", "Zn"))}, allMethodsText());
    auto columns = layoutListColumns(shortNames, flags);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].widthText, "12345678910234567"); // a name shorter than 17
    // The name column comes first of these three, before the columns with lower flag indices.
    EXPECT_EQ(columns[1].flag, 5);
    EXPECT_EQ(columns[1].widthText, "12345678 "); // " Dmin ОЭ " is 8 without its trailing blank
    EXPECT_EQ(columns[2].flag, 28);
    EXPECT_EQ(columns[2].widthText, "1234 "); // "  Нр" is wider than "[+]"
}

using MethodListControllerTest = LibraryDir;

TEST_F(MethodListControllerTest, ControlsByFilterAndCaller) {
    auto record = std::make_unique<protocol::ProtocolRecord>();
    // controls() is checked for filter and caller text only: with an element filter and the caller
    // "Мендел", only OK is enabled.
    auto c = MethodListController(dir, "Zn", cp("Мендел"), *record).controls();
    EXPECT_FALSE(c.filterBox);
    EXPECT_FALSE(c.deleteButton);
    EXPECT_FALSE(c.allButton);
    EXPECT_FALSE(c.mendelButton);
    EXPECT_TRUE(c.okButton);
    c = MethodListController(dir, allMethodsText(), cp("Все"), *record).controls();
    EXPECT_FALSE(c.okButton);
    EXPECT_FALSE(c.deleteButton);
    // With the caller "Все", OK and delete are off and mendelButton is on.
    EXPECT_TRUE(c.mendelButton);
    c = MethodListController(dir, allMethodsText(), cp("Выбор"), *record).controls();
    // The caller "Выбор" enables both OK and delete.
    EXPECT_TRUE(c.okButton);
    EXPECT_TRUE(c.deleteButton);
}

TEST_F(MethodListControllerTest, ChooseAndDelete) {
    addMethod(sampleMethod("1", "Zn"));
    addMethod(sampleMethod("2", "Zn"));
    addMethod(sampleMethod("3", "Cd"));
    auto record = std::make_unique<protocol::ProtocolRecord>();
    auto list = std::make_unique<MethodListController>(dir, allMethodsText(), cp("Выбор"), *record);
    ASSERT_TRUE(list->build());
    common::RecordingDialogs dialogs;

    EXPECT_FALSE(list->choose(7, dialogs)); // no such row: message 6
    EXPECT_EQ(dialogs.numbered, std::vector<int>{6});
    // Row 1 is the second row, which holds method 2.
    ASSERT_TRUE(list->choose(1, dialogs));
    EXPECT_EQ(list->number(), "2");
    EXPECT_EQ(list->description(), std::string(" 2    Zn    cd pb -  -     "));
    // Choosing writes the number into the record, marks it accepted and sets the gain to 1.
    EXPECT_EQ(list->record().status, protocol::kStatusAccepted);
    EXPECT_EQ(list->record().methodNumber.str(), "2");
    EXPECT_DOUBLE_EQ(list->record().gain, 1.0);

    // A question answered with anything but 1 changes nothing.
    dialogs.answers = {2};
    EXPECT_FALSE(list->deleteRow(0, dialogs));
    EXPECT_EQ(indexLines().size(), 3u);

    // One of two zinc methods: the number becomes "0".
    dialogs.answers = {1, 1};
    dialogs.nextAnswer = 0;
    ASSERT_TRUE(list->deleteRow(0, dialogs));
    EXPECT_EQ(list->number(), "0");
    // The list is rebuilt after each delete, so the count drops.
    EXPECT_EQ(list->list().count(), 2);
    // The last zinc method: the description becomes "Zn".
    ASSERT_TRUE(list->deleteRow(0, dialogs));
    EXPECT_EQ(list->description(), "Zn");
    EXPECT_EQ(list->list().count(), 1);

    list->cancel();
    // cancel clears the chosen number and resets the record status.
    EXPECT_EQ(list->number(), "");
    EXPECT_EQ(list->record().status, protocol::kStatusNone);
}

} // namespace
} // namespace ketra::methods::test
