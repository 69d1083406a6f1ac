#pragma once
// The element and method chooser without its window: the cell geometry of the table picture, the
// method summaries, and what a click, "Ok" and "Выход" do to the record copy. Texts are Windows-1251.
#include "common/MessageSink.h"
#include "protocol/ProtocolRecord.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::methods {

// Picture size the geometry is laid out in.
inline constexpr int kTableWidth = 450;
inline constexpr int kTableHeight = 330;
inline constexpr std::size_t kMaxSummaries = 504;

// Both ends inside.
struct CellRectangle {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
struct CellHit {
    int position = 0; // element table position 1..104, 0 outside every cell
    bool inside = false;
};

CellHit CellAt(int x, int y);
// The cell of position 1..104; an empty rectangle for any other position.
CellRectangle CellRect(int position);
// Background of an unmarked cell: white for the first two columns' groups, yellow for the rest.
bool cellIsWhite(int position);
// "Zn-Цинк Масса:65.38  №:30", in the interface's language.
std::string elementHintText(int position);

struct MethodSummary {
    std::string number;     // blank-free
    std::string mainSymbol; // blank-free
    std::string text;       // number, blank, symbol, blank, accompanying symbols; at most 20 characters
    std::vector<std::string> extraSymbols; // the accompanying symbols, blank-free
    // The method determines `symbol`, as its main or as an accompanying element.
    bool determines(const std::string& symbol) const;
};
std::vector<MethodSummary> methodSummaries(const std::vector<std::string>& indexLines);

// Positions whose symbol some method determines, as its main or as an accompanying element.
std::vector<int> positionsWithMethods(const std::vector<MethodSummary>& summaries);

class ElementChooser {
public:
    struct ListChoice {
        std::string description; // UTF-8
        std::string number;      // empty or "0" when nothing was chosen
    };
    // The method list filtered to a symbol (UTF-8), caller "Мендел", on the record copy.
    using ChooseFromList =
        std::function<ListChoice(const std::string& symbol, protocol::ProtocolRecord& copy)>;
    // Development for a symbol with a base number (empty: none); true when a method was saved.
    using Develop = std::function<bool(const std::string& symbol, const std::string& baseNumber)>;

    ElementChooser(std::filesystem::path programDir, bool allowConfirm,
                   const protocol::ProtocolRecord& record, ChooseFromList chooseFromList, Develop develop);

    // Rereads the index; false (and `error`) when it cannot be read, the summaries are then empty.
    bool reload(std::string* error = nullptr);
    const std::vector<MethodSummary>& summaries() const { return m_summaries; }
    // Some method determines the element of `position` (main or accompanying).
    bool hasMethods(int position) const;

    bool allowConfirm() const { return m_allowConfirm; }
    bool continuousDisplay() const { return m_continuous; }
    void setContinuousDisplay(bool on) { m_continuous = on; }
    bool developmentRequested() const { return m_develop; }
    bool clicked() const { return m_clicked; }

    // What the window shows after a click.
    struct ClickResult {
        int position = 0;           // 0: outside, the element labels are hidden
        bool showElement = false;   // the large labels show the element
        bool framesChanged = false; // a method was saved: frames redrawn
        bool choiceChanged = false; // a method was chosen or the choice cancelled
    };
    ClickResult click(int x, int y, common::OutsideDialogs& dialogs);

    // "Разработка": message 7, then the next element click develops.
    void requestDevelopment(common::OutsideDialogs& dialogs);
    // "Ok": the copy's status 1 with the chosen method's number when one is chosen, else 0.
    void confirm();
    // "Выход".
    void cancel();

    bool methodChosen() const { return m_chosen; }
    int chosenPosition() const { return m_chosenPosition; }
    const std::string& chosenNumber() const { return m_number; }
    const std::string& chosenDescription() const { return m_description; }
    // "Метод № " and the chosen method's summary, or empty.
    std::string chosenLabel() const;
    const protocol::ProtocolRecord& record() const { return m_record; }

private:
    void chooseMethod(int position, common::OutsideDialogs& dialogs, ClickResult& result);
    bool developFor(int position);

    std::filesystem::path m_dir;
    bool m_allowConfirm;
    protocol::ProtocolRecord m_record;
    ChooseFromList m_chooseFromList;
    Develop m_developHook;
    std::vector<MethodSummary> m_summaries;
    bool m_continuous = false, m_develop = false, m_clicked = false, m_chosen = false;
    int m_chosenPosition = 0;
    std::string m_number = "0";
    std::string m_description;
};

} // namespace ketra::methods
