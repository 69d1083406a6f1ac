#pragma once
// The protocol data dialogs without their widgets: the values and checks of the measurement
// parameter entry (TForm_LVpar), the one-parameter entry of the measurement labels (TForm_Par), the
// additions table, the point table and the comment lines. Texts are UTF-8.
#include "common/Translate.h"
#include "protocol/ProtocolRecord.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::protocol {

// --- ranges of the numeric fields ---

// The values a numeric field accepts: a closed interval (the lower end open when `minOpen`), or,
// when `choices` is not empty, only those values.
struct NumberRange {
    double min = 0;
    double max = 0;
    bool minOpen = false;
    std::vector<double> choices;
};
struct NumericField {
    // As the messages name the field: the source text (Russian) of the fixed fields, translated
    // where a message shows it; an addition's field (additionField) is named in the interface's
    // language already.
    std::string name;
    std::string unit; // the source text

    NumberRange range;
};
// "допустимо от 1 до 2000 мв/сек", "допустимо больше 0 и не больше 100 см3", "допустимо 1, 2 или 4",
// in the interface's language (as are all the messages below).
std::string rangeText(const NumericField& field);
// What a refused value is told with: the field's name and its range in brackets.
std::string fieldProblem(const NumericField& field);
// A typed value of the field (comma or point, blanks ignored); no value when it is not a number or
// lies outside the range.
std::optional<double> readField(const NumericField& field, std::string_view text);
bool inRange(const NumericField& field, double value);

// The fields of the measurement parameters, by the parameter code of the one-parameter entry
// ('1'..'9', '0', 'k'); null for the direction ('6') and an unknown code.
const NumericField* measurementField(char code);

// The first parameter that a run cannot start with (with its value, name and range); empty when a
// run may start. A sweep rate of 0 would make the sweep endless, so it is refused here as well as
// when it is typed.
struct RunValues {
    double pn = 0, ap = 0, vp = 0, po = 0, aac = 0, to = 0, tn = 0, tu = 0;
    int range = 0, gain = 0;
};
std::string runParametersProblem(const RunValues& values);

inline constexpr int kEntryRows = 15;
using EntryValues = std::array<std::string, kEntryRows>; // [r - 1] is row r

// Source texts; the window shows them translated (context "ProtocolDataEntry").
inline constexpr std::string_view kEntryValueHeading = KETRA_TRANSLATE_NOOP("ProtocolDataEntry", " Значение");
inline constexpr std::string_view kEntryStatusText =
    KETRA_TRANSLATE_NOOP("ProtocolDataEntry", "Значения соответствуют  -  OK , нет -  выполняйте ввод !");

// The heading above the grid, with "Файл: <name>" when a file name is given.
std::string entryHeading(std::string_view fileName);
// The window caption "Ввод параметров (Методика №.. для элемента : ..)".
std::string entryCaption(const protocol::ProtocolRecord& record);
// The value column as the grid is filled: rows 1 and 2 take `date` and `time` (now) unless the
// protocol already holds curves; then they keep the stored moment of the measurement, which only a
// new measurement changes (stampMeasurement).
EntryValues entryValues(const protocol::ProtocolRecord& record, std::string_view date, std::string_view time);
// Name and unit of row 14 for a sample kind: any kind but "Жидкая" counts as dry when the grid is
// filled (`strict` false); with `strict` a kind that is neither leaves the row as it is (no value).
std::optional<std::pair<std::string, std::string>> entryRow14(std::string_view sampleKind, bool strict);
// The sample kind as the grid shows it ("Жидкая" and "Сухая" in the interface's language; anything
// else as it is) and back: the protocol stores the Russian words whatever the interface's language.
std::string shownSampleKind(std::string_view stored);
std::string storedSampleKind(std::string_view shown);
// A number as the grid shows it: three decimals, no blanks.
std::string entryNumber(double v);
// The name message 19 shows for a row that fails its check.
std::string entryErrorName(int row);

// The numeric field of a row (4..11, 13..15); null for the text rows. Row 14's unit follows the
// sample kind.
const NumericField* entryField(int row, bool drySample = false);

// "Ok": checks the rows in order and stores each passing row into `record` at once; returns 0 when
// every row passed (status becomes 1), else the first failing row (rows before it stay stored).
// A number is read with a comma or a point and must lie in its row's range; `problem` receives what
// message 19 shows for the failing row (its name, and the range for a number).
int storeEntryValues(const EntryValues& values, protocol::ProtocolRecord& record, std::string* problem = nullptr);

// A new measurement of a curve: the protocol's date and time become `date` and `time`.
void stampMeasurement(protocol::ProtocolRecord& record, std::string_view date, std::string_view time);
// A curve of the protocol bound to `protocolFile` was measured anew and is about to be written: the
// date and time are stamped and the element results stored so far are marked out of date. False
// (with `error`) when the mark could not be written; the stamp is made all the same.
bool noteNewMeasurement(const std::filesystem::path& protocolFile, protocol::ProtocolRecord& record,
                        std::string_view date, std::string_view time, std::string* error = nullptr);

// Drop-down lists of the value column, by row (empty for a row without a list).
std::vector<std::string_view> entryListItems(int row);

// --- one-parameter entry (the measurement labels) ---

struct OneParameter {
    char code;                           // '1'..'9', '0', 'k'
    std::string_view text; // what the dialog's label shows (source text, context "ProtocolDataEntry")
    std::string_view prefix;             // the main window label's prefix
    std::vector<std::string_view> items; // empty: a typed number
};
const std::vector<OneParameter>& oneParameters();
const OneParameter* findOneParameter(char code);
// A typed value of a numeric parameter: the text the label takes after its prefix (the number with a
// point, as the measurement reads it back), or no value, and `problem` says why (name and range).
std::optional<std::string> oneParameterValue(char code, std::string_view typed, std::string* problem = nullptr);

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
    std::string message;
};
// The field of a column (0 concentration, 1..4 volumes) for the element `symbol`.
NumericField additionField(int column, std::string_view symbol);
// Checks every cell; stores all of them only when every cell passes. A concentration is above 0; a
// volume is above 0 for the first addition, for every addition before one with a volume and for
// every addition whose curve the protocol already holds; the later, not yet made ones may stay 0.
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

} // namespace ketra::protocol
