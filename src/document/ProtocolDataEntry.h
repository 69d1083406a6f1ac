#pragma once
// The protocol data dialogs without their widgets: the values and checks of the measurement
// parameter entry (TForm_LVpar), the one-parameter entry of the measurement labels (TForm_Par), the
// additions table, the point table and the comment lines. Texts are UTF-8.
#include "protocol/ProtocolRecord.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::document {

// --- measurement parameter entry ---

inline constexpr int kEntryRows = 15;
using EntryValues = std::array<std::string, kEntryRows>; // [r - 1] is row r

inline constexpr std::string_view kEntryValueHeading = " Значение";
inline constexpr std::string_view kEntryStatusText =
    "Эначения соответствуют  -  OK , нет -  выполняйте ввод !";

// The heading above the grid, with "Файл: <name>" when a file name is given.
std::string entryHeading(std::string_view fileName);
// The window caption "Ввод параметров (Методика №.. для элемента : ..)".
std::string entryCaption(const protocol::ProtocolRecord& record);
// The value column as the grid is filled: rows 1 and 2 take `date` and `time`.
EntryValues entryValues(const protocol::ProtocolRecord& record, std::string_view date, std::string_view time);
// Name and unit of row 14 for a sample kind: any kind but "Жидкая" counts as dry when the grid is
// filled (`strict` false); with `strict` a kind that is neither leaves the row as it is (no value).
std::optional<std::pair<std::string, std::string>> entryRow14(std::string_view sampleKind, bool strict);
// A number as the grid shows it: three decimals, no blanks.
std::string entryNumber(double v);
// The name message 19 shows for a row that fails its check.
std::string_view entryErrorName(int row);

// "Ok": checks the rows in order and stores each passing row into `record` at once; returns 0 when
// every row passed (status becomes 1), else the first failing row (rows before it stay stored).
int storeEntryValues(const EntryValues& values, protocol::ProtocolRecord& record);

// Drop-down lists of the value column, by row (empty for a row without a list).
std::vector<std::string_view> entryListItems(int row);

// --- one-parameter entry (the measurement labels) ---

struct OneParameter {
    char code;                           // '1'..'9', '0', 'k'
    std::string_view text;               // what the dialog's label shows
    std::string_view prefix;             // the main window label's prefix
    std::vector<std::string_view> items; // empty: a typed number
};
const std::vector<OneParameter>& oneParameters();
const OneParameter* findOneParameter(char code);
// A typed value the dialog accepts: a number (blanks removed) that is not negative.
bool oneParameterValueValid(std::string_view text);

// --- additions table ---

// One row per element slot with a symbol: the concentration of its standard and its four volumes.
struct AdditionRow {
    int slot = 0;
    std::string symbol;
    std::array<std::string, 5> cells; // concentration, volume 1..4
};
std::vector<AdditionRow> additionRows(const protocol::ProtocolRecord& record);
struct CellError {
    int row = 0;    // index into the rows
    int column = 0; // 0 concentration, 1..4 volumes
};
// Checks every cell (a number, not negative); stores all of them only when every cell passes.
std::optional<CellError> storeAdditions(const std::vector<AdditionRow>& rows,
                                        protocol::ProtocolRecord& record);

// --- point table ---

// Rows 1..501 of a kind: point number, potential (V) and current, as text.
std::vector<std::array<std::string, 3>> pointTableRows(const protocol::ProtocolRecord& record, int kind);
// The whole table of a kind as tab-separated lines, for the clipboard.
std::string pointTableText(const protocol::ProtocolRecord& record, int kind);

// --- comments ---

std::array<std::string, protocol::kCommentLines> commentLines(const protocol::ProtocolRecord& record);
// True when a line changed.
bool storeCommentLines(const std::array<std::string, protocol::kCommentLines>& lines,
                       protocol::ProtocolRecord& record);

} // namespace ketra::document
