/*
 * Builds the method list shown to the user from the library index and drives choosing or deleting
 * a method from it. buildMethodList filters index lines by the main symbol, and optionally by
 * accompanying symbols. layoutListColumns turns the rows into visible columns with width samples.
 * MethodListController reads the index in build and keeps the rows in m_list. Its choose and
 * deleteRow turn a row into a method number by the row's first field, and deleteRow rebuilds the
 * list afterwards. Shown strings are kept in the single-byte code page: UTF-8 texts go through cp,
 * and headers are translated through UTF-8 when shown.
 */
#include "methods/MethodList.h"

#include "common/CodePage.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"
#include "methods/TextArgs.h"

#include <algorithm>

namespace ketra::methods {
namespace {

std::string cp(std::string_view utf8) {
    return common::utf8ToCp1251(utf8);
}

// Converts each header once. The arrays are built in function-local statics, so this runs on the
// first call only.
template <std::size_t N> std::array<std::string, N> cpArray(const std::array<const char*, N>& utf8) {
    std::array<std::string, N> out;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = cp(utf8[i]);
    return out;
}

// Column widths of the list are measured on this string's first characters.
constexpr std::string_view kDigits =
    "12345678910234567892023456789302345678940234567895023456789602345678970";

// The sample is `a` characters plus one space. When `a` exceeds the string's length, substr clamps
// and the whole string is taken.
std::string digitsWidthText(std::size_t a) {
    return std::string(kDigits.substr(0, a)) + " ";
}

} // namespace

// The code-page form, compared against the filter box text. shownAllMethodsText gives the
// translated UTF-8 form for display.
const std::string& allMethodsText() {
    static const std::string text = cp("Все методики");
    return text;
}

// The headers are marked for translation but stored untranslated in the code page, and
// shownListHeader translates one when it is shown.
const std::array<std::string, kIndexFields>& developmentListHeaders() {
    static const auto headers = cpArray<kIndexFields>({
        KETRA_TRANSLATE_NOOP("MethodList", "  №      "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Основной элемент ОЭ"),
        KETRA_TRANSLATE_NOOP("MethodList", " Название методики "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Сопутствующие элементы СЭ"),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmin ОЭ  "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmax ОЭ "),
        KETRA_TRANSLATE_NOOP("MethodList", " Рв ОЭ   "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmin СЭ1 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmax СЭ1"),
        KETRA_TRANSLATE_NOOP("MethodList", " Рв СЭ1  "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmin СЭ2 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmax СЭ2"),
        KETRA_TRANSLATE_NOOP("MethodList", " Рв СЭ2  "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmin СЭ3 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmax СЭ3"),
        KETRA_TRANSLATE_NOOP("MethodList", " Рв СЭ3  "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmin СЭ4 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmax СЭ4"),
        KETRA_TRANSLATE_NOOP("MethodList", " Рв СЭ4  "),
        KETRA_TRANSLATE_NOOP("MethodList", " Pн      "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Тн     "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Ат     "),
        KETRA_TRANSLATE_NOOP("MethodList", " Vр      "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Ар     "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Dт     "),
        KETRA_TRANSLATE_NOOP("MethodList", " Рэхо    "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Оя     "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Нр     "),
    });
    return headers;
}

const std::array<std::string, kIndexFields>& shortListHeaders() {
    static const auto headers = cpArray<kIndexFields>({
        KETRA_TRANSLATE_NOOP("MethodList", " №№ "),       KETRA_TRANSLATE_NOOP("MethodList", " Название "),
        KETRA_TRANSLATE_NOOP("MethodList", " Осн.Эл. "),  KETRA_TRANSLATE_NOOP("MethodList", " Соп.Э. "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmin ОЭ "),  KETRA_TRANSLATE_NOOP("MethodList", " Dmax ОЭ "),
        KETRA_TRANSLATE_NOOP("MethodList", " Рв ОЭ "),    KETRA_TRANSLATE_NOOP("MethodList", " Dmin СЭ1 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmax СЭ1 "), KETRA_TRANSLATE_NOOP("MethodList", " Рв СЭ1 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmin СЭ2 "), KETRA_TRANSLATE_NOOP("MethodList", " Dmax СЭ2 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Рв СЭ2 "),   KETRA_TRANSLATE_NOOP("MethodList", " Dmin СЭ3 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmax СЭ3 "), KETRA_TRANSLATE_NOOP("MethodList", " Рв СЭ3 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Dmin СЭ4 "), KETRA_TRANSLATE_NOOP("MethodList", " Dmax СЭ4 "),
        KETRA_TRANSLATE_NOOP("MethodList", " Рв СЭ4 "),   KETRA_TRANSLATE_NOOP("MethodList", "  Pн  "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Тн  "),     KETRA_TRANSLATE_NOOP("MethodList", "  Ат  "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Vр  "),     KETRA_TRANSLATE_NOOP("MethodList", "  Ар  "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Dт  "),     KETRA_TRANSLATE_NOOP("MethodList", " Рэхо "),
        KETRA_TRANSLATE_NOOP("MethodList", "  Оя  "),     KETRA_TRANSLATE_NOOP("MethodList", "  Нр  "),
    });
    return headers;
}

std::string shownAllMethodsText() {
    return common::trText("MethodList", "Все методики");
}

// The lookup uses the untranslated UTF-8 text, so a header must stay exactly as written in the
// arrays, spaces included.
std::string shownListHeader(const std::string& header) {
    return cp(common::trText("MethodList", common::cp1251ToUtf8(header).c_str()));
}

// The all-methods text is matched on its first 12 bytes, which is that text's length in the
// single-byte code page. Any other box text yields its first two characters without blanks: "Zn -
// ..." gives "Zn", and "S ..." gives "S".
std::string listFilter(std::string_view filterBoxText) {
    const std::string_view first12 = filterBoxText.substr(0, 12);
    if (first12 == allMethodsText()) return allMethodsText();
    return removeBlanks(filterBoxText.substr(0, 2));
}

// For the full list the count is every index line. For a filtered one it is the rows that passed
// the filter, shown with the filter symbol.
std::string MethodList::developmentCountText() const {
    if (all)
        return cp(
            fillArgs(common::trText("MethodList", "Всего методик  =  %1"), {std::to_string(indexLines)}));
    return fillArgs(cp(common::trText("MethodList", "Для элемента %1  =  %2")),
                    {filter, std::to_string(count())});
}

// The same count as developmentCountText, as a bare number after one space.
std::string MethodList::listCountText() const {
    return " " + std::to_string(all ? indexLines : count());
}

// Splits on spaces and skips a lone dash. For example, "Pb  - Cu" yields two symbols and drops the
// dash.
std::vector<std::string> accompanyingSymbols(std::string_view field) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < field.size()) {
        while (i < field.size() && field[i] == ' ') ++i;
        std::size_t end = i;
        while (end < field.size() && field[end] != ' ') ++end;
        // Written by hand, a symbol may be in any case ("cd"): it is spelled as the table spells it.
        if (end > i && field.substr(i, end - i) != "-") out.push_back(upperFirst(std::string(field.substr(i, end - i))));
        i = end;
    }
    return out;
}

// `indexLines` counts every index line, not just the taken ones. The main-symbol match is exact
// after blank removal, while the accompanying match compares with symbols passed through
// upperFirst.
MethodList buildMethodList(const std::vector<std::string>& indexLines, std::string_view filterBoxText,
                           bool withAccompanying) {
    MethodList list;
    list.filter = listFilter(filterBoxText);
    list.all = list.filter == allMethodsText();
    list.indexLines = int(indexLines.size());
    for (const auto& line : indexLines) {
        auto fields = splitIndexLine(line);
        bool take = list.all || removeBlanks(fields[1]) == list.filter;
        if (!take && withAccompanying) {
            const auto extra = accompanyingSymbols(fields[3]);
            take = std::find(extra.begin(), extra.end(), list.filter) != extra.end();
        }
        if (take) list.rows.push_back(std::move(fields));
    }
    return list;
}

// Flags are stored at k-1 for column number k. The defaults are number, element name, main symbol,
// accompanying symbols and method name (column 29).
ColumnFlags defaultColumnFlags() {
    ColumnFlags f{};
    for (int k : {1, 2, 3, 4, 29})
        f[k - 1] = true;
    return f;
}

// Columns come in a fixed order, not by number: 1, 29, 3, 2, then 4 to 28. Column 29 shows field
// 2, column 3 shows field 1, and each column k from 4 up shows field k-1.
std::vector<ListColumn> layoutListColumns(const MethodList& list, const ColumnFlags& flags) {
    std::vector<ListColumn> columns;
    auto field = [&list](int f) {
        std::vector<std::string> cells;
        for (const auto& r : list.rows)
            cells.push_back(r[f]);
        return cells;
    };
    if (flags[0]) {
        const std::string header = shownListHeader(shortListHeaders()[0]);
        ListColumn c{1, header, field(0), header + " ", 0};
        columns.push_back(std::move(c));
    }
    if (flags[28]) {
        ListColumn c{29, cp(common::trText("MethodList", "Название методики")), field(2), {}, 0};
        // The name column is at least 17 characters wide, or as wide as the longest trimmed name.
        std::size_t a = 17;
        for (const auto& cell : c.cells)
            a = std::max(a, trimRight(cell).size());
        c.widthText = std::string(kDigits.substr(0, a));
        columns.push_back(std::move(c));
    }
    if (flags[2]) {
        const std::string header = cp(common::trText("MethodList", "Ос.Э."));
        columns.push_back(ListColumn{3, header, field(1), header + " ", 0});
    }
    if (flags[1]) {
        ListColumn c{2,
                     cp(common::trText("MethodList", "Название элемента")),
                     {},
                     cp(common::trText("MethodList", " Название элемента ")),
                     0};
        for (const auto& r : list.rows) {
            // The element name comes from the table by the trimmed main symbol, and an unknown
            // symbol shows a single blank.
            auto pos = findElement(trimBoth(r[1]));
            c.cells.push_back(pos ? cp(shownElementName(*pos)) : std::string(" "));
        }
        columns.push_back(std::move(c));
    }
    for (int k = 4; k <= 28; ++k) {
        if (!flags[k - 1]) continue;
        ListColumn c{k, shownListHeader(shortListHeaders()[k - 1]), field(k - 1), {}, 0};
        // The width is the longest of the trimmed header and cells. A column of two characters or
        // fewer gets fixed width 4 instead of a sample, e.g. a width of 2 gives fixedWidth 4.
        std::size_t a = trimRight(c.header).size();
        for (const auto& cell : c.cells)
            a = std::max(a, trimRight(cell).size());
        if (a > 2)
            c.widthText = digitsWidthText(a);
        else
            c.fixedWidth = 4;
        columns.push_back(std::move(c));
    }
    return columns;
}

MethodListController::MethodListController(std::filesystem::path programDir, std::string filter,
                                           std::string caller, const protocol::ProtocolRecord& record)
    : m_dir(std::move(programDir)), m_caller(std::move(caller)), m_filterBoxText(std::move(filter)),
      m_record(record) {
    // Caller names are compared in the code page. A filtered list turns off filter, delete and
    // all-methods and always offers OK. The full list offers OK only to "Выбор" and delete to
    // every caller but "Все".
    const bool mendel = m_caller == cp("Мендел");
    if (m_filterBoxText != allMethodsText()) {
        m_controls.filterBox = m_controls.deleteButton = m_controls.allButton = false;
        m_controls.mendelButton = !mendel;
        m_controls.okButton = true;
    } else {
        m_controls.mendelButton = !mendel;
        m_controls.okButton = m_caller == cp("Выбор");
        m_controls.exitHintIsExit = true;
        m_controls.deleteButton = m_caller != cp("Все");
    }
    m_description = m_caller;
    // The status starts as none; only a successful choose sets it to accepted.
    m_record.status = protocol::kStatusNone;
}

bool MethodListController::build(std::string* error) {
    auto lines = readMethodIndex(m_dir, error);
    if (!lines) return false;
    // The periodic table lists every method that determines the element, also as an accompanying one.
    m_list = buildMethodList(*lines, m_filterBoxText, m_caller == cp("Мендел"));
    return true;
}

// A row out of range gives an empty number, which choose and deleteRow treat as no selection.
std::string MethodListController::rowNumber(int row) const {
    if (row < 0 || row >= m_list.count()) return {};
    return removeBlanks(m_list.rows[std::size_t(row)][0]);
}

bool MethodListController::choose(int row, common::OutsideDialogs& dialogs, std::string* error) {
    const std::string number = rowNumber(row);
    if (number.empty()) {
        dialogs.numberedMessage(6);
        return false;
    }
    // The method is applied to a copy, so a failed read leaves m_record, m_number and
    // m_description as they were.
    protocol::ProtocolRecord copy = m_record;
    copy.methodNumber = number;
    if (!ApplyMethodToProtocol(m_dir, number, copy, error)) return false;
    copy.status = protocol::kStatusAccepted;
    const auto& r = m_list.rows[std::size_t(row)];
    // The description joins the row's number, main-symbol and accompanying fields as they stand,
    // blanks included.
    m_description = r[0] + r[1] + r[3];
    m_number = number;
    m_record = copy;
    return true;
}

void MethodListController::cancel() {
    m_number.clear();
    m_record.status = protocol::kStatusNone;
}

// The question comes first, and any answer other than 1 stops before the row is checked.
bool MethodListController::deleteRow(int row, common::OutsideDialogs& dialogs, std::string* error) {
    if (dialogs.question(8) != 1) return false;
    const std::string number = rowNumber(row);
    if (number.empty()) {
        dialogs.numberedMessage(5);
        return false;
    }
    auto result = DeleteMethod(m_dir, number, error);
    if (!result) return false;
    // When methods with the same symbol remain, m_number becomes "0". Otherwise the description
    // becomes the deleted symbol. A number not found changes neither.
    if (result->found) {
        if (result->remaining > 0)
            m_number = "0";
        else
            m_description = result->symbol;
    }
    // The list is rebuilt from the index, so rows shift and old row positions no longer hold.
    return build(error);
}

} // namespace ketra::methods
