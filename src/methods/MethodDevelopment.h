#pragma once
// Method development without its window: the element slots and their tabs, the parameter grid,
// the list of methods below, copying from it, and writing the method into the library.
// Texts are Windows-1251.
#include "common/MessageSink.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodList.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ketra::methods {

// A number as a person typed it ("0,150" or "0.150") in the point notation of the method files
// ("0.150"); any other text unchanged.
std::string fileNumberText(std::string_view typed);

inline constexpr int kSlots = 5;
inline constexpr int kGridColumns = 5;

class MethodDevelopment {
public:
    struct Slot {
        std::string symbol;
        std::string name;
        std::string dmin, dmax, pv;
    };
    // What the fields of tab t (0 main, 1..4 accompanying) show.
    struct TabView {
        std::string elementName; // Lb_NameElement, as the method file keeps it
        std::string shownName;   // the same as the window shows it: UTF-8, in the interface's language
        std::string symbol;      // Edit_Zn
        std::string dmin, dmax, pv;
    };
    enum class OpenResult { Opened, Cancelled, Failed };
    enum class WriteResult { Rejected, NotConfirmed, Written, Failed };

    explicit MethodDevelopment(std::filesystem::path programDir);

    // `baseNumber` " " (or empty) means no base. Asks question 15 when a base is given.
    OpenResult open(std::string_view symbol, std::string_view baseNumber, common::OutsideDialogs& dialogs,
                    std::string* error = nullptr);

    int mode() const { return m_mode; }
    bool hasBase() const { return m_hasBase; }
    const std::string& caption() const { return m_caption; }
    const std::string& numberLabel() const { return m_numberLabel; }   // Lb_NumMet
    const std::string& elementLabel() const { return m_elementLabel; } // Label_OEName
    // The two labels as the window shows them, in the interface's language; the ones above keep the
    // Russian the number to write and the element list entry are read from.
    std::string shownNumberLabel() const;
    std::string shownElementLabel() const;
    const std::string& countLabel() const { return m_countLabel; } // Label_KolMet
    // The number to be written, taken from the number label.
    std::string numberToWrite() const;

    // The method name (Ed_NameMetodika). Kept from one opening to the next; replaced when a base is read.
    std::string& methodName() { return m_name; }
    static std::string& heldMethodName();

    // The parameter grid: 10 rows (header and rows 1..9) of 5 cells; only column 4 (values) is edited.
    using GridRow = std::array<std::string, kGridColumns>;
    const std::array<GridRow, 10>& grid() const { return m_grid; }
    // A value as typed; a number typed with a decimal comma is kept with the point of the method files.
    void setParameterValue(int row, std::string text) { m_grid[std::size_t(row)][4] = fileNumberText(text); }
    const std::string& parameterValue(int row) const { return m_grid[std::size_t(row)][4]; }
    // The label message 19 shows for row 1..9: number, blank, symbol, " - ", name in double quotes.
    static std::string parameterRowLabel(int row);
    // The parameter grid as it opens: the header row, then per parameter its number, symbol, name,
    // unit and default value.
    static std::array<GridRow, 10> defaultGrid();
    // First row (1..9) whose value is rejected; 0 when all are accepted.
    int firstRejectedParameterRow() const;
    // Drop-down choices of rows 6 and 9; empty for the other rows.
    static std::vector<std::string> parameterChoices(int row);

    const Slot& slot(int s) const { return m_slots[std::size_t(s - 1)]; }
    TabView tabView(int tab) const;
    // Typing into the fields of tab t; false means the text was refused (a beep) and nothing changed.
    bool changeSymbol(int tab, std::string_view text);
    bool changeDmin(int tab, std::string_view text);
    bool changeDmax(int tab, std::string_view text);
    bool changePv(int tab, std::string_view text);

    // The list below the fields and its element filter.
    const MethodList& list() const { return m_list; }
    const std::string& filterBoxText() const { return m_filterBoxText; }
    const std::vector<std::string>& filterItems() const { return m_filterItems; }
    bool setFilter(std::string text, std::string* error = nullptr);
    const std::string& listCountText() const { return m_listCount; } // Kol_metodik

    // "Копировать методику ...": accompanying elements and parameters from data row `row` (0-based).
    bool copyFromRow(int row, common::OutsideDialogs& dialogs, std::string* error = nullptr);

    // "Ok": checks the grid (message 19 with the rejected row's label as its detail), asks question 5 and
    // on answer 1 writes; then question 7 decides whether the text editor should open.
    WriteResult write(common::OutsideDialogs& dialogs, std::string* error = nullptr);
    // Told the write progress: kWriteProgressFull while the files are written, 0 when done.
    static constexpr int kWriteProgressFull = 310;
    void setProgressSink(std::function<void(int)> sink) { m_progress = std::move(sink); }
    const std::string& rejectedRowLabel() const { return m_rejectedLabel; }
    bool editorRequested() const { return m_editorRequested; }
    // 1 after a method was written, 0 after "Выход"; otherwise the caller's initial value.
    int resultFlag() const { return m_result; }
    void setResultFlag(int v) { m_result = v; }
    void exit() { m_result = 0; }

private:
    bool changeRange(int tab, std::string_view text, int which);
    void shareRanges(int s);
    bool rebuildList(std::string* error);

    std::filesystem::path m_dir;
    std::function<void(int)> m_progress;
    int m_mode = 1;
    bool m_hasBase = false;
    std::string m_base;
    std::string m_symbol;
    std::string m_elementName;
    std::string m_elementSymbol; // of the element table entry the main symbol names, if any
    std::array<Slot, kSlots> m_slots;
    std::array<GridRow, 10> m_grid{};
    std::string m_name;
    std::string m_caption, m_numberLabel, m_elementLabel, m_countLabel, m_listCount;
    std::string m_filterBoxText;
    std::vector<std::string> m_filterItems;
    MethodList m_list;
    std::string m_rejectedLabel;
    bool m_editorRequested = false;
    int m_result = 0;
};

} // namespace ketra::methods
