/*
 * Maps points of the periodic table picture to element positions and back, condenses the method
 * index into summaries, and holds the chooser's state for one window. kRuns places positions
 * 1..104 as runs of cells in 12 rows, which CellAt and CellRect walk in opposite directions.
 * reload fills the summaries that hasMethods searches by symbol; click then develops (after
 * requestDevelopment), chooses or drops a method, or shows message 1. confirm or cancel finally
 * write the status and method number into the record copy that record() hands back.
 */
#include "methods/PeriodicTable.h"

#include "common/CodePage.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodList.h"
#include "methods/MethodRecord.h"
#include "methods/TextArgs.h"

#include <algorithm>
#include <array>

namespace ketra::methods {
namespace {

// A run of cells in one row: columns first..last hold positions from `position` on.
struct CellRun {
    int row, first, last, position;
};
// Runs follow each other without gaps: row 2's columns 1–7 hold positions 3–9, its column 10 holds
// 10, and the last run ends at 91 + 13 = 104.
constexpr std::array<CellRun, 18> kRuns = {{
    {1, 7, 7, 1},
    {1, 10, 10, 2},
    {2, 1, 7, 3},
    {2, 10, 10, 10},
    {3, 1, 7, 11},
    {3, 10, 10, 18},
    {4, 1, 10, 19},
    {5, 1, 7, 29},
    {5, 10, 10, 36},
    {6, 1, 10, 37},
    {7, 1, 7, 47},
    {7, 10, 10, 54},
    {8, 1, 10, 55},
    {9, 1, 7, 65},
    {9, 10, 10, 72},
    {10, 1, 4, 73},
    {11, 1, 14, 77},
    {12, 1, 14, 91},
}};

int rowTop(int row) {
    // Rows 1..10 stand 24 pixels apart from 30; rows 11 and 12 sit at 273 and 300, so row 12's
    // cells end at 320 inside the 330-pixel picture.
    if (row <= 10) return 30 + 24 * (row - 1);
    return row == 11 ? 273 : 300;
}
int columnLeft(int row, int column) {
    // Rows 11 and 12 start at 7 so their 14 columns fit: column 14 ends at 7 + 390 + 26 = 423,
    // within 450.
    return (row <= 10 ? 37 : 7) + 30 * (column - 1);
}
CellRectangle cellOf(int row, int column) {
    // Cells are 26 by 20 with both ends inside and spaced 30 by 24, so a point in the gap between
    // cells hits none.
    const int left = columnLeft(row, column), top = rowTop(row);
    return {left, top, left + 26, top + 20};
}

std::string cp(std::string_view utf8) {
    return common::utf8ToCp1251(utf8);
}

} // namespace

CellHit CellAt(int x, int y) {
    // CellAt(40, 60) falls in row 2, column 1 (37..63 by 54..74) and gives position 3 + 1 − 1 = 3.
    for (const CellRun& run : kRuns)
        for (int c = run.first; c <= run.last; ++c)
            if (cellOf(run.row, c).contains(x, y)) return {run.position + c - run.first, true};
    return {};
}

CellRectangle CellRect(int position) {
    for (const CellRun& run : kRuns)
        if (position >= run.position && position <= run.position + run.last - run.first)
            return cellOf(run.row, run.first + position - run.position);
    // Right is below left, so contains() is false for every point.
    return {0, 0, -1, -1};
}

bool cellIsWhite(int position) {
    // These are the positions of rows 1, 3, 5, 7 and 9 in kRuns.
    return position == 1 || position == 2 || (position >= 11 && position <= 18) ||
           (position >= 29 && position <= 36) || (position >= 47 && position <= 54) ||
           (position >= 65 && position <= 72);
}

std::string elementHintText(int position) {
    if (position < 1 || position > kElementCount) return {};
    const Element& e = elementAt(position);
    return fillArgs(
        cp(common::trText("PeriodicTable", "%1-%2 Масса:%3  №:%4")),
        {e.symbol, removeBlanks(cp(shownElementName(position))), e.mass, std::to_string(e.number)});
}

bool MethodSummary::determines(const std::string& symbol) const {
    return mainSymbol == symbol || std::find(extraSymbols.begin(), extraSymbols.end(), symbol) != extraSymbols.end();
}

std::vector<MethodSummary> methodSummaries(const std::vector<std::string>& indexLines) {
    std::vector<MethodSummary> out;
    for (const std::string& line : indexLines) {
        // Stops once 504 summaries are taken; lines with a blank number are skipped and do not
        // count.
        if (out.size() >= kMaxSummaries) break;
        const auto fields = splitIndexLine(line);
        MethodSummary s;
        s.number = removeBlanks(fields[0]);
        if (s.number.empty()) continue;
        s.mainSymbol = removeBlanks(fields[1]);
        // Only the first 11 columns of the accompanying field are used, blanks removed: number
        // "12", symbol "Zn" and field "Cu Pb" give "12 Zn CuPb", then the text is cut to 20
        // characters.
        s.text = s.number + " " + s.mainSymbol + " " + removeBlanks(fields[3].substr(0, 11));
        s.extraSymbols = accompanyingSymbols(fields[3]);
        if (s.text.size() > 20) s.text.resize(20);
        out.push_back(std::move(s));
    }
    return out;
}

std::vector<int> positionsWithMethods(const std::vector<MethodSummary>& summaries) {
    std::vector<int> out;
    for (int p = 1; p <= kElementCount; ++p) {
        const std::string& symbol = elementAt(p).symbol;
        if (std::any_of(summaries.begin(), summaries.end(),
                        [&](const MethodSummary& s) { return s.determines(symbol); }))
            out.push_back(p);
    }
    return out;
}

ElementChooser::ElementChooser(std::filesystem::path programDir, bool allowConfirm,
                               const protocol::ProtocolRecord& record, ChooseFromList chooseFromList,
                               Develop develop)
    : m_dir(std::move(programDir)), m_allowConfirm(allowConfirm), m_record(record),
      m_chooseFromList(std::move(chooseFromList)), m_developHook(std::move(develop)) {}

bool ElementChooser::reload(std::string* error) {
    // Cleared first, so a failed read leaves no summaries from before.
    m_summaries.clear();
    auto lines = readMethodIndex(m_dir, error);
    if (!lines) return false;
    m_summaries = methodSummaries(*lines);
    return true;
}

bool ElementChooser::hasMethods(int position) const {
    if (position < 1 || position > kElementCount) return false;
    const std::string& symbol = elementAt(position).symbol;
    return std::any_of(m_summaries.begin(), m_summaries.end(),
                       [&](const MethodSummary& s) { return s.determines(symbol); });
}

ElementChooser::ClickResult ElementChooser::click(int x, int y, common::OutsideDialogs& dialogs) {
    ClickResult result;
    const CellHit hit = CellAt(x, y);
    // A click outside every cell changes nothing, not even clicked().
    if (!hit.inside) return result;
    result.position = hit.position;
    result.showElement = true;
    m_clicked = true;
    // Continuous display goes off with the click; the message below still respects what it was.
    const bool wasContinuous = m_continuous;
    m_continuous = false;
    // A pending development request comes before choosing, whether or not the element already has
    // methods.
    if (m_develop) {
        result.framesChanged = developFor(hit.position);
        return result;
    }
    if (hasMethods(hit.position)) {
        chooseMethod(hit.position, dialogs, result);
        return result;
    }
    if (!wasContinuous) dialogs.numberedMessage(1);
    return result;
}

void ElementChooser::chooseMethod(int position, common::OutsideDialogs& dialogs, ClickResult& result) {
    // With nothing chosen the list is asked, and an empty or "0" answer leaves everything as it
    // was; while a method is chosen, another element gives message 3 and keeps the choice, and the
    // chosen element again drops the choice and hides the element labels.
    if (!m_chosen) {
        const ListChoice choice = m_chooseFromList(elementAt(position).symbol, m_record);
        if (choice.number.empty() || choice.number == "0") return;
        m_chosen = true;
        m_chosenPosition = position;
        m_number = choice.number;
        m_description = choice.description;
        result.choiceChanged = true;
        return;
    }
    if (position != m_chosenPosition) {
        dialogs.numberedMessage(3);
        return;
    }
    m_chosen = false;
    m_chosenPosition = 0;
    m_number = "0";
    m_description.clear();
    result.choiceChanged = true;
    result.showElement = false;
}

bool ElementChooser::developFor(int position) {
    // Cleared first, so one request serves one click even when the list or the development is
    // cancelled.
    m_develop = false;
    const std::string& symbol = elementAt(position).symbol;
    std::string base;
    if (hasMethods(position)) {
        // The list works on a scratch copy, so picking a base method leaves the chooser's own
        // record untouched.
        protocol::ProtocolRecord scratch = m_record;
        const ListChoice choice = m_chooseFromList(symbol, scratch);
        if (choice.number.empty() || choice.number == "0") return false;
        base = choice.number;
    }
    if (!m_developHook(symbol, base)) return false;
    // Rereads the index so the saved method shows in the summaries; a read error here goes
    // unreported.
    reload();
    return true;
}

void ElementChooser::requestDevelopment(common::OutsideDialogs& dialogs) {
    dialogs.numberedMessage(7);
    m_develop = true;
}

void ElementChooser::confirm() {
    if (m_chosen) {
        // Only the first three characters of the chosen number go into the copy; chosenNumber()
        // keeps the whole number.
        m_record.methodNumber.assign(m_number.substr(0, 3));
        m_chosen = false;
        m_record.status = 1;
    } else {
        m_record.status = 0;
    }
}

void ElementChooser::cancel() {
    // The choice flag and position stay as they are; only the number and the copy's fields are
    // reset.
    m_number = "0";
    m_record.methodNumber.assign("0");
    m_record.status = 0;
}

std::string ElementChooser::chosenLabel() const {
    if (!m_chosen) return {};
    for (const MethodSummary& s : m_summaries)
        if (s.number == m_number) return cp(common::trText("PeriodicTable", "Метод № ")) + s.text;
    // Falls back to the bare number when no summary has it, as after a reload that no longer lists
    // it.
    return cp(common::trText("PeriodicTable", "Метод № ")) + m_number;
}

} // namespace ketra::methods
