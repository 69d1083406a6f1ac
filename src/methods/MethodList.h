#pragma once
// The method lists of the development and list windows: the index cut into its 28 fields, the
// element filter, the counts and the column layout. Windows render these; texts are Windows-1251.
#include "common/MessageSink.h"
#include "methods/MethodRecord.h"
#include "protocol/ProtocolRecord.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::methods {

inline constexpr int kColumnFlags = 29;

// "Все методики", the filter item that shows every method.
const std::string& allMethodsText();
// The 28 headers of the development window's list and the short ones of the list window.
const std::array<std::string, kIndexFields>& developmentListHeaders();
const std::array<std::string, kIndexFields>& shortListHeaders();

// What the windows show for those: "Все методики" in the interface's language (UTF-8; the filter box
// hands the text above back to the list), and a header in the interface's language (Windows-1251).
std::string shownAllMethodsText();
std::string shownListHeader(const std::string& header);

// The filter a filter box text stands for: "Все методики", or the first two characters of the
// text with blanks removed (the element list item "P -Фосфор   7" gives "P").
std::string listFilter(std::string_view filterBoxText);

struct MethodList {
    std::string filter;
    bool all = true;
    int indexLines = 0; // lines in the index (L − 1)
    std::vector<std::array<std::string, kIndexFields>> rows;

    int count() const { return int(rows.size()); }
    // "Всего методик  =  N" or "Для элемента Zn  =  n", as the development window shows it (in the
    // interface's language).
    std::string developmentCountText() const;
    // " " + the number of rows, as the list window shows it.
    std::string listCountText() const;
};

// Lines whose main symbol field, blanks removed, equals the filter exactly (case included); with
// `withAccompanying` also the lines that name the filter among their accompanying symbols.
MethodList buildMethodList(const std::vector<std::string>& indexLines, std::string_view filterBoxText,
                           bool withAccompanying = false);
// The accompanying symbols of an index line's field (blank-separated, "-" for an empty slot), each
// spelled with its first letter capital and the rest small, as the element table spells symbols.
std::vector<std::string> accompanyingSymbols(std::string_view field);

// One column of the list window's grid. Its width is the text width of `widthText` in the grid's
// font, or `fixedWidth` pixels when `widthText` is empty.
struct ListColumn {
    int flag = 0;
    std::string header;
    std::vector<std::string> cells;
    std::string widthText;
    int fixedWidth = 0;
};

using ColumnFlags = std::array<bool, kColumnFlags>; // [k - 1] is flag k
// Flags 1–4 and 29 on, 5–28 off.
ColumnFlags defaultColumnFlags();
// Columns in the order number, method name, main symbol, element name, then the fields from the
// accompanying symbols to Np, each only when its flag is set; headers and element names in the
// interface's language.
std::vector<ListColumn> layoutListColumns(const MethodList& list, const ColumnFlags& flags);

// The list window (without its widgets): which controls are enabled, choosing, deleting.
class MethodListController {
public:
    // `filter` is "Все методики" or an element symbol; `caller` is "Выбор", "Мендел" or "Все".
    MethodListController(std::filesystem::path programDir, std::string filter, std::string caller,
                         const protocol::ProtocolRecord& record);

    struct Controls {
        bool filterBox = true, deleteButton = true, allButton = true, mendelButton = true, okButton = true;
        bool exitHintIsExit = false; // the hint of "Выход" reads "Выход"
    };
    Controls controls() const { return m_controls; }

    // Builds the list with the filter box text; false (and `error`) when the index cannot be read.
    bool build(std::string* error = nullptr);
    void setFilterBoxText(std::string text) { m_filterBoxText = std::move(text); }
    const std::string& filterBoxText() const { return m_filterBoxText; }
    const MethodList& list() const { return m_list; }

    // "Ok" on data row `row` (0-based): message 6 when it has no number, else the method is applied
    // to the record copy and true is returned (the window closes).
    bool choose(int row, common::OutsideDialogs& dialogs, std::string* error = nullptr);
    // "Выход".
    void cancel();
    // "Удалить" on data row `row`: question 8, then the method is deleted and the list rebuilt.
    bool deleteRow(int row, common::OutsideDialogs& dialogs, std::string* error = nullptr);

    const std::string& description() const { return m_description; }
    const std::string& number() const { return m_number; }
    const protocol::ProtocolRecord& record() const { return m_record; }
    // The periodic table ("Мендел.") works on the same copy and hands it back.
    void setRecord(const protocol::ProtocolRecord& record) { m_record = record; }

private:
    std::string rowNumber(int row) const;

    std::filesystem::path m_dir;
    std::string m_caller;
    std::string m_filterBoxText;
    std::string m_description;
    std::string m_number;
    protocol::ProtocolRecord m_record;
    Controls m_controls;
    MethodList m_list;
};

} // namespace ketra::methods
