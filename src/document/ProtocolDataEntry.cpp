/*
 * Converts between a protocol record and the texts of its data dialogs: the fifteen-row parameter
 * grid, the one-parameter table, the additions table, the point table and the comment lines. Each
 * dialog gets a pair of functions: one turns record fields into blank-free strings, and the other
 * checks edited strings and writes them back. Filling and storing the parameter grid both walk the
 * same row table, whose member pointers tie each numeric row to its record field. Storing the grid
 * writes row by row and stops at the first bad row. Storing additions parses every cell before
 * writing any.
 */
#include "document/ProtocolDataEntry.h"

#include "common/NumberFormat.h"
#include "common/TextReader.h"
#include "protocol/ProtocolParameters.h"

namespace ketra::document {
namespace {

// Only the space character is dropped; tabs stay. So "1 000" becomes "1000", while a tab inside a
// value still reaches the parser.
std::string noBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

// Values are parsed with their spaces removed. An empty result means the text is not a number, and
// callers treat that as a failing cell.
std::optional<double> number(std::string_view text) {
    return common::parseReal(noBlanks(text));
}

constexpr std::string_view kLiquid = "Жидкая";
constexpr std::string_view kDry = "Сухая";

// One entry per grid row, at index row - 1. `field` names the double member of the record that the
// row edits.
struct EntryRowInfo {
    std::string_view errorName;
    double protocol::ProtocolRecord::*field; // null for the text rows
};

// Rows 1, 2, 3 and 12 have no field pointer, so entryValues and storeEntryValues must handle them
// by row number. Sending such a row down the numeric path would dereference a null member pointer.
const std::array<EntryRowInfo, kEntryRows>& entryRowInfo() {
    using R = protocol::ProtocolRecord;
    static const std::array<EntryRowInfo, kEntryRows> rows = {{
        {"Дата проведения измерения", nullptr},
        {"Время проведения измерения", nullptr},
        {"Вид пробы (Жидкая/Сухая)", nullptr},
        {"Потенциал накопления", &R::accumulationPotential},
        {"Время накопления", &R::accumulationTime},
        {"Амплитуда переменного напряжения", &R::acAmplitude},
        {"Скорость развертки", &R::sweepRate},
        {"Амплитуда развертки", &R::sweepAmplitude},
        {"Диапазон тока", &R::currentRange},
        {"Потенциал очистки электрода", &R::cleaningPotential},
        {"Обьем минерализированной пробы", &R::cellSampleVolume},
        {"Направление развертки", nullptr},
        {"Полный обьем пробы", &R::totalSampleVolume},
        {"Исходный обьем вещества", &R::initialAmount},
        {"Коэффициент усиления", &R::gain},
    }};
    return rows;
}

} // namespace

std::string entryHeading(std::string_view fileName) {
    std::string s = " Таблица параметров  << Раздел данных \"Измерения\" - режим: \"Ввод\" >> ";
    if (!fileName.empty()) s += "Файл: " + std::string(fileName);
    return s;
}

std::string entryCaption(const protocol::ProtocolRecord& r) {
    std::string s = "Ввод параметров (Методика №" + noBlanks(r.methodNumber.utf8()) +
                    " для элемента : " + r.elementSymbol(1).utf8() + "-" +
                    noBlanks(r.elementLabel(1).utf8()) + " СЭ: ";
    for (int i = 0; i < 4; ++i) {
        if (i > 0) s += ' ';
        s += r.extraSymbols[std::size_t(i)].utf8();
    }
    return s + ")";
}

std::string entryNumber(double v) {
    return noBlanks(common::formatFixed(v, 0, 3));
}

EntryValues entryValues(const protocol::ProtocolRecord& r, std::string_view date, std::string_view time) {
    EntryValues v;
    v[0] = date;
    v[1] = time;
    v[2] = r.sampleKind.utf8();
    const auto& info = entryRowInfo();
    // Only rows from 4 up that have a field pointer are formatted here. Row 12 is text and is
    // filled after the loop.
    for (int row = 4; row <= kEntryRows; ++row)
        if (info[std::size_t(row - 1)].field)
            v[std::size_t(row - 1)] = entryNumber(r.*info[std::size_t(row - 1)].field);
    v[11] = r.sweepDirection.utf8();
    return v;
}

// Blanks are removed before comparing, so " Жидкая " still counts as liquid.
std::optional<std::pair<std::string, std::string>> entryRow14(std::string_view sampleKind, bool strict) {
    const std::string kind = noBlanks(sampleKind);
    if (kind == kLiquid)
        return std::pair<std::string, std::string>{"Исходный обьем анализируемого жидкого вещ-ва ",
                                                   " см3    "};
    if (strict && kind != kDry) return std::nullopt;
    return std::pair<std::string, std::string>{"Масса навестки сухого вещества", " г"};
}

std::string_view entryErrorName(int row) {
    if (row < 1 || row > kEntryRows) return {};
    return entryRowInfo()[std::size_t(row - 1)].errorName;
}

// Each passing row is written into the record at once. If row 5 fails, rows 1 to 4 are already
// stored and status keeps its old value.
int storeEntryValues(const EntryValues& values, protocol::ProtocolRecord& r) {
    const auto& info = entryRowInfo();
    for (int row = 1; row <= kEntryRows; ++row) {
        const std::string& cell = values[std::size_t(row - 1)];
        const std::string text = noBlanks(cell);
        switch (row) {
        case 1:
        case 2:
            // The emptiness check uses the blank-free text, but the stored date or time is the
            // cell as typed, blanks included.
            if (text.empty()) return row;
            (row == 1 ? r.measurementDate : r.measurementTime).assignUtf8(cell);
            break;
        case 3:
            // The kind must be exactly one of the two words once blanks are removed, and it is
            // stored without blanks.
            if (text != kLiquid && text != kDry) return row;
            r.sampleKind.assignUtf8(text);
            break;
        case 12:
            if (text != "[+]" && text != "[-]") return row;
            r.sweepDirection.assignUtf8(text);
            break;
        // Every remaining row (4 to 11 and 13 to 15) has a field pointer, so this dereference
        // relies on the row table.
        default: {
            const auto v = number(text);
            if (!v) return row;
            r.*info[std::size_t(row - 1)].field = *v;
        }
        }
    }
    // Reached only when all fifteen rows passed.
    r.status = protocol::kStatusAccepted;
    return 0;
}

std::vector<std::string_view> entryListItems(int row) {
    switch (row) {
    case 3:
        return {kLiquid, kDry};
    // Row 9 is the current range and row 15 the gain. These lists match the items of the same
    // parameters in the one-parameter table.
    case 9:
        return {"10", "100", "1000", "5000"};
    case 12:
        return {"[+]", "[-]"};
    case 15:
        return {"4", "2", "1"};
    default:
        return {};
    }
}

const std::vector<OneParameter>& oneParameters() {
    static const std::vector<OneParameter> table = {
        {'1', "Потенциал накопления", "Pн = ", {}},
        {'2', "Амплитуда развертки", "Ap = ", {}},
        {'3', "Скорость развертки", "Vp = ", {}},
        {'4', "Потенциал очистки", "Po = ", {}},
        {'5', "Амплитуда импульса", "Aп = ", {}},
        {'6', "Направление развертки", "Нр = ", {"[+]", "[-]"}},
        {'7', "Время очистки", "To = ", {}},
        {'8', "Время накопления", "Tн = ", {}},
        {'9', "Время успокоения", "Tу = ", {}},
        {'0', "Диапазон тока", "Дт = ", {"10", "100", "1000", "5000"}},
        {'k', "Коэффициент усиления", "Ку = ", {"4", "2", "1"}},
    };
    return table;
}

// Linear search by code. Gives nullptr for an unknown code.
const OneParameter* findOneParameter(char code) {
    for (const auto& p : oneParameters())
        if (p.code == code) return &p;
    return nullptr;
}

// Zero is accepted. Because blanks are removed first, "- 5" parses as -5 and is rejected.
bool oneParameterValueValid(std::string_view text) {
    const auto v = number(text);
    return v && *v >= 0;
}

std::vector<AdditionRow> additionRows(const protocol::ProtocolRecord& r) {
    std::vector<AdditionRow> rows;
    // Slots with a blank symbol are skipped, so a row's position in the vector can differ from its
    // slot. The slot is kept in the row for storing.
    for (int e = 1; e <= protocol::kElements; ++e) {
        const std::string symbol = noBlanks(r.elementSymbol(e).utf8());
        if (symbol.empty()) continue;
        AdditionRow row{e, symbol, {}};
        row.cells[0] = noBlanks(common::formatFixed(r.additionConcentration(e), 0, 4));
        for (int j = 1; j <= 4; ++j)
            row.cells[std::size_t(j)] = noBlanks(common::formatFixed(r.additionVolume(e, j), 0, 4));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The first pass parses every cell and checks the slot range, returning the first failing row
// index and column. The second pass writes, so a failure leaves the record untouched. For example,
// "abc" in volume 3 of the second row gives CellError{1, 3}. A bad slot is reported at column 0.
std::optional<CellError> storeAdditions(const std::vector<AdditionRow>& rows, protocol::ProtocolRecord& r) {
    std::vector<std::array<double, 5>> parsed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::array<double, 5> v{};
        for (int c = 0; c < 5; ++c) {
            const auto x = number(rows[i].cells[std::size_t(c)]);
            if (!x || *x < 0 || rows[i].slot < 1 || rows[i].slot > protocol::kElements)
                return CellError{int(i), c};
            v[std::size_t(c)] = *x;
        }
        parsed.push_back(v);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        r.additionConcentration(rows[i].slot) = parsed[i][0];
        for (int j = 1; j <= 4; ++j)
            r.additionVolume(rows[i].slot, j) = parsed[i][std::size_t(j)];
    }
    return std::nullopt;
}

std::vector<std::array<std::string, 3>> pointTableRows(const protocol::ProtocolRecord& r, int kind) {
    std::vector<std::array<std::string, 3>> rows;
    // A kind outside 1..kCurveKinds gives no rows, and pointTableText then returns only its header
    // line.
    if (kind < 1 || kind > protocol::kCurveKinds) return rows;
    rows.reserve(protocol::kPoints);
    for (int i = 1; i <= protocol::kPoints; ++i)
        rows.push_back({common::formatInt(i), noBlanks(common::formatFixed(r.potential(kind, i), 0, 4)),
                        noBlanks(common::formatFixed(r.current(kind, i), 0, 3))});
    return rows;
}

std::string pointTableText(const protocol::ProtocolRecord& r, int kind) {
    std::string out = "№\tU, В\tI\n";
    for (const auto& row : pointTableRows(r, kind))
        out += row[0] + '\t' + row[1] + '\t' + row[2] + '\n';
    return out;
}

std::array<std::string, protocol::kCommentLines> commentLines(const protocol::ProtocolRecord& r) {
    std::array<std::string, protocol::kCommentLines> lines;
    for (int i = 0; i < protocol::kCommentLines; ++i)
        lines[std::size_t(i)] = r.commentLines[std::size_t(i)].utf8();
    return lines;
}

// Each line is first converted into the record's ShortString<255> form and compared in that form.
// Only lines that differ are replaced. The result is true when any line was replaced.
bool storeCommentLines(const std::array<std::string, protocol::kCommentLines>& lines,
                       protocol::ProtocolRecord& r) {
    bool changed = false;
    for (int i = 0; i < protocol::kCommentLines; ++i) {
        protocol::ShortString<255> s;
        s.assignUtf8(lines[std::size_t(i)]);
        if (!(s == r.commentLines[std::size_t(i)])) {
            r.commentLines[std::size_t(i)] = s;
            changed = true;
        }
    }
    return changed;
}

} // namespace ketra::document
