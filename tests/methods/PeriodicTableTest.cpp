/*
 * Tests the periodic-table picture and the element chooser built on it. The geometry tests check
 * three things: CellAt maps a pixel back to a table position (0 for gaps and outside), CellRect
 * gives each position a 26×20 cell, and the hint text for an element. ElementChooserTest runs a
 * chooser over a temporary method library. Its list and development callbacks are scripted through
 * Script, which records every symbol asked and every (symbol, base) pair developed. Each test
 * fills the library with addMethod before building the chooser, because reload reads the library
 * once. It then clicks at cell centres and checks the recorded dialogs, the chosen method and the
 * final record after confirm or cancel.
 */
#include "methods/PeriodicTable.h"
#include "methods/ElementTable.h"
#include "methods/LibraryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ketra::methods::test {
namespace {

// Each cell is hit at both inclusive corners and missed one pixel past each edge. Position 1 spans
// x 217–243 and y 30–50, so x 216, x 244, y 29 and y 51 all give 0. Columns step 30 px and rows 24
// px (position 3 at x 37, position 4 at x 67; y 30 then 54), so (65, 60) falls in a gap. The rows
// from y 273 down start further left, at x 7.
TEST(PeriodicTableGeometry, CellCornersAndGapsName) {
    struct Case {
        int x, y, position;
    };
    const Case cases[] = {
        {217, 30, 1},  {243, 50, 1},    {216, 30, 0},   {244, 30, 0},   {217, 29, 0},  {217, 51, 0},
        {307, 30, 2},  {37, 54, 3},     {63, 74, 3},    {65, 60, 0},    {67, 54, 4},   {307, 74, 10},
        {37, 246, 73}, {63, 266, 73},   {127, 246, 76}, {157, 246, 0},  {37, 267, 0},  {37, 270, 0},
        {7, 273, 77},  {10, 283, 77},   {33, 293, 77},  {397, 293, 90}, {424, 293, 0}, {7, 294, 0},
        {7, 300, 91},  {397, 320, 104}, {397, 321, 0},  {0, 0, 0},      {-5, 300, 0},  {37, 222, 65},
    };
    for (const Case& c : cases) {
        const CellHit hit = CellAt(c.x, c.y);
        EXPECT_EQ(hit.position, c.position) << c.x << "," << c.y;
        // The inside flag must agree with the position: true exactly when the position is
        // non-zero.
        EXPECT_EQ(hit.inside, c.position != 0) << c.x << "," << c.y;
    }
}

// Round trip: all four corners of CellRect(p) must name p again, and every cell must lie strictly
// inside the table size.
TEST(PeriodicTableGeometry, EveryPositionHasOneCellThatNamesItBack) {
    for (int p = 1; p <= kElementCount; ++p) {
        const CellRectangle r = CellRect(p);
        EXPECT_EQ(r.right - r.left, 26) << p;
        EXPECT_EQ(r.bottom - r.top, 20) << p;
        for (auto [x, y] :
             {std::pair{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}})
            EXPECT_EQ(CellAt(x, y).position, p) << p;
        EXPECT_LT(r.right, kTableWidth);
        EXPECT_LT(r.bottom, kTableHeight);
    }
    // Positions just past each end of 1…kElementCount give a rectangle that does not contain the
    // origin.
    EXPECT_FALSE(CellRect(0).contains(0, 0));
    EXPECT_FALSE(CellRect(105).contains(0, 0));
    EXPECT_TRUE(cellIsWhite(2) && cellIsWhite(72) && !cellIsWhite(19) && !cellIsWhite(73));
}

TEST(PeriodicTableGeometry, HintNamesTheElement) {
    // The expected hint goes through cp() before the comparison, so both sides are in the same
    // encoding.
    const int zn = *findElement("Zn");
    EXPECT_EQ(elementHintText(zn), cp("Zn-Цинк Масса:65.3800  №:30"));
}

class ElementChooserTest : public LibraryDir {
protected:
    // Scripted behaviour for the chooser's callbacks. answer is the method number the list
    // returns, and "0" means nothing was picked. developSaves decides whether development writes a
    // method "9" and reports success.
    struct Script {
        std::vector<std::string> asked;
        std::string answer = "3";
        std::vector<std::pair<std::string, std::string>> developed;
        bool developSaves = false;
    };
    // The callbacks capture s and the fixture by reference, so the Script must outlive the
    // returned chooser. reload must succeed before any click, since it loads the library the tests
    // filled beforehand.
    ElementChooser chooser(Script& s, bool allowConfirm, const protocol::ProtocolRecord& r) {
        ElementChooser c(
            dir, allowConfirm, r,
            [&s, this](const std::string& symbol, protocol::ProtocolRecord& copy) {
                s.asked.push_back(symbol);
                // With answer "0" the copied record is left untouched, yet the list still returns
                // the choice with number "0".
                if (s.answer != "0") {
                    EXPECT_TRUE(ApplyMethodToProtocol(dir, s.answer, copy));
                }
                return ElementChooser::ListChoice{"desc", s.answer};
            },
            [&s, this](const std::string& symbol, const std::string& base) {
                s.developed.emplace_back(symbol, base);
                if (s.developSaves) addMethod(sampleMethod("9", symbol));
                return s.developSaves;
            });
        EXPECT_TRUE(c.reload());
        return c;
    }
    // The integer midpoint of the cell. For position 1 (217–243, 30–50) it is (230, 40), well
    // inside its corners.
    static std::pair<int, int> centre(const std::string& symbol) {
        const CellRectangle r = CellRect(*findElement(symbol));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(ElementChooserTest, ChoosingZincAppliesTheMethodAndAClickCancelsIt) {
    addMethod(sampleMethod("1", "Zn"));
    addMethod(sampleMethod("3", "Zn", "-1.1"));
    addMethod(sampleMethod("4", "Cu"));
    protocol::ProtocolRecord original;
    original.methodNumber.assign("7");
    Script s;
    auto c = chooser(s, true, original);
    // summaries() follows library order, so entry 1 is method "3". Its text shows zinc plus the
    // accompanying elements written in lower case.
    EXPECT_EQ(c.summaries()[1].text, "3 Zn cdpb--");
    // Zinc's methods also determine cadmium and lead (written "cd", "pb"): they are framed too.
    std::vector<int> framed{*findElement("Cu"), *findElement("Zn"), *findElement("Cd"), *findElement("Pb")};
    // positionsWithMethods is compared after sorting, so it is expected in ascending position
    // order.
    std::sort(framed.begin(), framed.end());
    EXPECT_EQ(positionsWithMethods(c.summaries()), framed);

    common::RecordingDialogs dialogs;
    auto [zx, zy] = centre("Zn");
    // The script answers "3", so the zinc click applies method 3 to the chooser's copy of the
    // record.
    auto res = c.click(zx, zy, dialogs);
    EXPECT_TRUE(res.choiceChanged && res.showElement);
    EXPECT_EQ(s.asked, std::vector<std::string>{"Zn"});
    EXPECT_EQ(c.chosenLabel(), cp("Метод № ") + "3 Zn cdpb--");
    // Copper while zinc's method is chosen: message 3, the list is not asked.
    auto [cx, cy] = centre("Cu");
    c.click(cx, cy, dialogs);
    EXPECT_EQ(dialogs.numbered, std::vector<int>{3});
    EXPECT_EQ(s.asked.size(), 1u);
    // Zinc again cancels, a third click chooses anew.
    res = c.click(zx, zy, dialogs);
    EXPECT_TRUE(res.choiceChanged && !res.showElement && !c.methodChosen());
    c.click(zx, zy, dialogs);
    ASSERT_TRUE(c.methodChosen());
    c.confirm();

    // The expected record is the original with method 3 applied, its number set, and status 1,
    // which confirm sets.
    protocol::ProtocolRecord expected = original;
    ASSERT_TRUE(ApplyMethodToProtocol(dir, "3", expected));
    expected.methodNumber.assign("3");
    expected.status = 1;
    EXPECT_EQ(c.record().methodNumber.utf8(), "3");
    // -1.1 is the range passed as sampleMethod's third argument for method 3.
    EXPECT_EQ(c.record().rangeMin(1), -1.1);
    EXPECT_TRUE(c.record() == expected);
}

TEST_F(ElementChooserTest, AnAccompanyingElementOffersTheMethodsThatDetermineIt) {
    // Lead is only an accompanying element of zinc's method: a click lists that method, no message 1.
    addMethod(sampleMethod("1", "Zn"));
    Script s;
    s.answer = "1";
    auto c = chooser(s, true, protocol::ProtocolRecord{});
    EXPECT_TRUE(c.hasMethods(*findElement("Pb")));
    EXPECT_FALSE(c.hasMethods(*findElement("Cu")));
    common::RecordingDialogs dialogs;
    auto [px, py] = centre("Pb");
    const auto res = c.click(px, py, dialogs);
    EXPECT_TRUE(dialogs.numbered.empty());
    EXPECT_EQ(s.asked, std::vector<std::string>{"Pb"});
    EXPECT_TRUE(res.choiceChanged);
    EXPECT_EQ(c.chosenNumber(), "1");
    // The chosen position is lead, the element clicked, even though the method's main element is
    // zinc.
    EXPECT_EQ(c.chosenPosition(), *findElement("Pb"));
    c.confirm();
    EXPECT_EQ(c.record().methodNumber.utf8(), "1");
    EXPECT_EQ(c.record().status, 1);
}

TEST_F(ElementChooserTest, OutsideClicksEmptyElementsAndConfirmingWithoutChoice) {
    addMethod(sampleMethod("1", "Zn"));
    Script s;
    protocol::ProtocolRecord original;
    original.methodNumber.assign("5");
    original.status = 1;
    // allowConfirm is false here. The original record already carries method "5" with status 1.
    auto c = chooser(s, false, original);
    common::RecordingDialogs dialogs;
    // (65, 60) is a gap between cells, as in the geometry cases, so nothing is shown.
    EXPECT_FALSE(c.click(65, 60, dialogs).showElement);
    auto [fx, fy] = centre("Fe");
    // Iron has no methods: the element is shown and message 1 is raised.
    EXPECT_TRUE(c.click(fx, fy, dialogs).showElement);
    EXPECT_EQ(dialogs.numbered, std::vector<int>{1});
    // With continuous display on the message stays away, and the click turns the display off.
    c.setContinuousDisplay(true);
    c.click(fx, fy, dialogs);
    EXPECT_EQ(dialogs.numbered.size(), 1u);
    EXPECT_FALSE(c.continuousDisplay());
    // The list gives nothing back: nothing chosen.
    s.answer = "0";
    auto [zx, zy] = centre("Zn");
    c.click(zx, zy, dialogs);
    EXPECT_FALSE(c.methodChosen());
    // Confirming with no choice sets status 0 and keeps the original method number. Cancel then
    // sets it to "0".
    c.confirm();
    EXPECT_EQ(c.record().status, 0);
    EXPECT_EQ(c.record().methodNumber.utf8(), "5");
    c.cancel();
    EXPECT_EQ(c.record().methodNumber.utf8(), "0");
}

// A development request is used up by the next cell click, whether or not it produces a method.
TEST_F(ElementChooserTest, DevelopmentTakesTheNextClickOnly) {
    addMethod(sampleMethod("1", "Zn"));
    Script s;
    s.developSaves = true;
    auto c = chooser(s, true, protocol::ProtocolRecord{});
    common::RecordingDialogs dialogs;
    c.requestDevelopment(dialogs);
    EXPECT_EQ(dialogs.numbered, std::vector<int>{7});
    auto [fx, fy] = centre("Fe");
    // Iron has no methods, so development gets an empty base. developSaves adds method 9 for Fe,
    // which frames Fe.
    EXPECT_TRUE(c.click(fx, fy, dialogs).framesChanged);
    EXPECT_FALSE(c.developmentRequested());
    EXPECT_TRUE(c.hasMethods(*findElement("Fe")));
    // On an element with methods the list picks the base first; nothing picked, nothing developed.
    c.requestDevelopment(dialogs);
    s.answer = "0";
    auto [zx, zy] = centre("Zn");
    // With answer "0" the list picks no base, so the development callback is not called at all.
    EXPECT_FALSE(c.click(zx, zy, dialogs).framesChanged);
    c.requestDevelopment(dialogs);
    s.answer = "1";
    s.developSaves = false;
    c.click(zx, zy, dialogs);
    // Only two development calls were made: iron with no base, and zinc on base "1". The "0"
    // answer added none.
    EXPECT_EQ(s.developed, (std::vector<std::pair<std::string, std::string>>{{"Fe", ""}, {"Zn", "1"}}));
    EXPECT_FALSE(c.methodChosen());
}

} // namespace
} // namespace ketra::methods::test
