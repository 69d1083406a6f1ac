/*
 * Reads curve files into CurveFile values. readCurveFile loads the bytes, and readCurveBytes
 * decodes them: UTF-16 with a mark, else UTF-8 when valid, else code page 1251. It then drops
 * trailing NULs, picks a reader with detectFormat and stamps the name and SHA-256 on a success.
 * The tabular readers share one pipeline: chooseColumns picks the potential and current columns,
 * readRows checks and parses the numeric cells, and columnsTable or pairedColumns build the
 * curves. rowsTable handles tables with one curve per row. Errors are ReadError values with
 * 1-based line and column, 0 meaning no particular place. Every value has its unit's power of ten
 * folded into its exponent.
 */
#include "importer/Readers.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "importer/PsSession.h"
#include "importer/Sha256.h"
#include "importer/ShownText.h"

#include <algorithm>

namespace ketra::importer {

namespace {

// Builds a result carrying only the error. Line or column 0 means the message is about the whole
// file or a whole line.
ReadResult failure(int line, int column, std::string message) {
    ReadResult r;
    r.error = ReadError{line, column, std::move(message)};
    return r;
}

// Keeps at most the first 40 bytes of the cell, adds an ellipsis when it cuts, and wraps the
// result in guillemets for messages.
std::string inQuotes(std::string_view cell) {
    std::string s(cell.substr(0, 40));
    if (cell.size() > 40) s += "…";
    return "«" + s + "»";
}

std::string notNumber(std::string_view cell) {
    return fillArgs(common::trText("Readers", "не число: %1"), {inQuotes(cell)});
}

std::string nstr(std::size_t v) {
    return std::to_string(v);
}

// False when there are no cells from `from` on, so a row of labels alone never counts as numbers.
bool allNumbers(const std::vector<std::string_view>& cells, std::size_t from) {
    if (cells.size() <= from) return false;
    for (std::size_t i = from; i < cells.size(); ++i)
        if (!parseDecimal(cells[i])) return false;
    return true;
}

// Strips only spaces and tabs from both ends.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool blankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The value of a cell in volts or amperes: the unit's power of ten goes into the exponent.
DecimalValue inBaseUnit(DecimalValue v, const Unit& unit) {
    // Example: "12.5" under a mV title has -3 added to its exponent and now stands for 0.0125 V.
    v.exponent += unit.exponent;
    return v;
}

// Rows of numbers from line `first` (0-based) to the first blank line or the end. Every row has
// `width` cells, all numbers; the rows after a blank line must be blank too.
struct Rows {
    // One row per table line, `width` values each. Columns that are not numeric keep default
    // values.
    std::vector<std::vector<DecimalValue>> cells;
    // 1 where the cell held a number, 0 where an empty cell was allowed.
    std::vector<std::vector<char>> present; // a cell left empty where `allowEmpty` lets it be
    // The 1-based file line of each row, for messages.
    std::vector<int> lineNumbers;
};

// Both bounds are 1-based line numbers of the first table.
std::string secondTable(std::size_t from, std::size_t to) {
    return fillArgs(
        common::trText(
            "Readers",
            "в файле вторая таблица (первая — строки %1–%2): читается одна таблица на файл, разделите его"),
        {nstr(from), nstr(to)});
}

std::string tableGoesOn(std::string_view line) {
    return fillArgs(common::trText("Readers", "после пустой строки таблица продолжается: %1"),
                    {inQuotes(line)});
}

// Reads rows from `first` to the first blank line. Every row must have exactly `width` cells and a
// number in each `numeric` column. Other columns may hold any text and are not parsed.
std::optional<ReadError> readRows(const std::vector<std::string_view>& lines, std::size_t first, char separator,
                                  std::size_t width, const std::vector<bool>& numeric, Rows& out,
                                  bool allowEmpty = false) {
    std::size_t i = first;
    for (; i < lines.size() && !blankLine(lines[i]); ++i) {
        const auto cells = splitCells(lines[i], separator);
        const int lineNo = int(i) + 1;
        // The column given is the first missing or first extra cell. Example: width 3 and a row of
        // 2 cells gives column 3.
        if (cells.size() != width)
            return ReadError{lineNo, int(std::min(cells.size(), width)) + 1,
                             fillArgs(common::trText("Readers", "в строке %1 ячеек, а в таблице %2"),
                                      {nstr(cells.size()), nstr(width)})};
        std::vector<DecimalValue> row(width);
        std::vector<char> present(width, 1);
        for (std::size_t c = 0; c < width; ++c) {
            if (!numeric[c]) continue;
            // Only tables of column pairs allow this; a shorter scan ends in empty cells.
            if (allowEmpty && cells[c].empty()) {
                present[c] = 0;
                continue;
            }
            auto v = parseDecimal(cells[c]);
            if (!v) return ReadError{lineNo, int(c) + 1, notNumber(cells[c])};
            row[c] = std::move(*v);
        }
        out.cells.push_back(std::move(row));
        out.present.push_back(std::move(present));
        out.lineNumbers.push_back(lineNo);
    }
    // Only reached when `first` itself is blank or past the end.
    if (out.cells.empty())
        return ReadError{int(first) + 1, 1, common::trText("Readers", "в таблице нет ни одной строки чисел")};
    const std::size_t end = i;
    // Every line after the blank one must also be blank.
    for (; i < lines.size(); ++i)
        if (!blankLine(lines[i])) {
            // Something after the table: a second table (three or more rows of cells), or lines
            // that belong to none.
            int rowsAfter = 0;
            // Counts every line from here to the end that has two or more cells, not just
            // consecutive ones. Three or more are read as a second table, so the message asks for
            // the file to be split.
            for (std::size_t k = i; k < lines.size(); ++k)
                if (splitCells(lines[k], separator).size() >= 2) ++rowsAfter;
            if (rowsAfter >= 3) return ReadError{int(i) + 1, 1, secondTable(first + 1, end)};
            return ReadError{int(i) + 1, 1, tableGoesOn(lines[i])};
        }
    return std::nullopt;
}

std::optional<ReadError> checkCurve(const Curve& c) {
    // Column 0: the message concerns the curve, not a cell, and callers put their own column in
    // its place.
    if (c.potential.size() < 3)
        return ReadError{
            c.sourceLine, 0,
            fillArgs(common::trText("Readers", "в кривой %1 меньше трёх точек"), {inQuotes(c.label)})};
    return std::nullopt;
}

// The potential column and the current columns of a table under `titles` (empty titles when it
// has none). The user's choice first; else the one column whose title names a potential unit
// (several such are a question only the user can answer) and every column whose title names a
// current unit; a table whose titles name no units is the potential in the first column and a
// current in each other.
struct ColumnChoice {
    // Index of the potential column. It is 0 by default and is not set when `pairs` is used.
    std::size_t potential = 0;
    // Current columns, each read against `potential` as its own curve.
    std::vector<std::size_t> currents;
    // Pairs of a potential and a current column, one curve each ("V, µA, V, µA": the scans of a
    // CSV export side by side); empty when all curves share the potential column.
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
};

// Order of choices: the user's potential column, else alternating potential/current pairs, else
// the single column whose title names a potential unit, else column 0. For currents: the user's
// column alone, else every column whose title names a current unit, else every column but the
// potential. Fails with `error` set.
std::optional<ColumnChoice> chooseColumns(const std::vector<std::string_view>& titles, const ReadOptions& options,
                                          int titleLine, ReadError& error) {
    ColumnChoice out;
    const std::size_t width = titles.size();
    if (!options.potentialColumn.empty()) {
        // findColumn matches against the titles. When the column is not there, the message lists
        // every title so the user can pick one.
        const auto c = findColumn(titles, options.potentialColumn);
        if (!c) {
            error = ReadError{
                titleLine, 1,
                fillArgs(common::trText("Readers", "столбца потенциала %1 нет; столбцы таблицы: %2"),
                         {inQuotes(options.potentialColumn), titleList(titles)})};
            return std::nullopt;
        }
        out.potential = *c;
    } else {
        std::vector<std::size_t> named;
        for (std::size_t c = 0; c < width; ++c)
            if (potentialUnitInTitle(titles[c])) named.push_back(c);
        // Potential and current columns taking turns to the table's end: a curve in each pair. The
        // columns before the first potential (a point number) are left aside, and a current column
        // may name no unit when the potentials do (our own CSV export: "potential_mV_1, current_1").
        const std::size_t first = named.empty() ? width : named.front();
        // Pairs are tried only when the user named no current column, at least two titles name a
        // potential, and exactly two columns per such title remain from the first one to the end.
        // Example: "Nr, V, µA, V, µA" has width 5, potentials at 1 and 3, and 5 − 1 = 2 × 2.
        // Checks below give pairs (1,2) and (3,4).
        bool alternate = options.currentColumn.empty() && named.size() >= 2 && width - first == 2 * named.size();
        for (std::size_t k = 0; alternate && k < named.size(); ++k)
            alternate = named[k] == first + 2 * k && !potentialUnitInTitle(titles[first + 2 * k + 1]);
        if (alternate) {
            for (std::size_t c = first; c < width; c += 2) out.pairs.emplace_back(c, c + 1);
            return out;
        }
        // Several potential titles that do not alternate need the user's choice. The error points
        // at the second such column.
        if (named.size() > 1) {
            error = ReadError{
                titleLine, int(named[1]) + 1,
                fillArgs(common::trText("Readers", "потенциал в нескольких столбцах (%1, %2): выберите "
                                                   "столбец потенциала (--potential-column)"),
                         {inQuotes(titles[named[0]]), inQuotes(titles[named[1]])})};
            return std::nullopt;
        }
        out.potential = named.empty() ? 0 : named[0];
    }
    if (!options.currentColumn.empty()) {
        const auto c = findColumn(titles, options.currentColumn);
        if (!c) {
            error = ReadError{titleLine, 1,
                              fillArgs(common::trText("Readers", "столбца тока %1 нет; столбцы таблицы: %2"),
                                       {inQuotes(options.currentColumn), titleList(titles)})};
            return std::nullopt;
        }
        // The same column for potential and current is refused rather than giving a curve of a
        // column against itself.
        if (*c == out.potential) {
            error =
                ReadError{titleLine, int(*c) + 1,
                          common::trText("Readers", "один и тот же столбец выбран и потенциалом, и током")};
            return std::nullopt;
        }
        // A chosen current column yields exactly one curve, even if other titles name current
        // units.
        out.currents.push_back(*c);
        return out;
    }
    for (std::size_t c = 0; c < width; ++c)
        if (c != out.potential && currentUnitInTitle(titles[c])) out.currents.push_back(c);
    // No title names a current unit, as in a table without titles, so every other column is a
    // current.
    if (out.currents.empty())
        for (std::size_t c = 0; c < width; ++c)
            if (c != out.potential) out.currents.push_back(c);
    return out;
}

// The name a line above a table's titles gives the curve of `column` ("Cyclic Voltammetry: CV i vs E
// Scan 1" over "V, µA"); empty when there is none.
std::string labelAbove(const std::vector<std::string_view>& lines, std::size_t headerLine, std::size_t column,
                       char separator) {
    // Looks one, then two, lines above the titles, at the same column. A cell is taken when it is
    // not empty, does not end with ':', and is not a number. Example: "Cyclic…: Scan 1" above "V,
    // µA" names the pair's curve.
    for (std::size_t up = 1; up <= 2 && up <= headerLine; ++up) {
        const auto above = splitCells(lines[headerLine - up], separator);
        if (column < above.size() && !above[column].empty() && !above[column].ends_with(":") &&
            !parseDecimal(above[column]))
            return std::string(above[column]);
    }
    return {};
}

// Curves in pairs of columns. A scan shorter than the others ends in empty cells; its label is the
// title a line above the units names it by, where there is one.
ReadResult pairedColumns(const std::vector<std::string_view>& lines, std::size_t headerLine,
                         const std::vector<std::string_view>& titles, const Rows& rows, const ColumnChoice& choice,
                         char separator, Format format, const ReadOptions& options, int titleLine) {
    // Only the potential unit is always from the file, because a pair exists only where its title
    // names one.
    CurveFile file;
    file.format = format;
    file.potentialUnitFromFile = true;
    for (const auto t : titles) file.columnTitles.emplace_back(t);
    for (const auto& [pc, cc] : choice.pairs) {
        // Cannot be empty: chooseColumns formed this pair only where potentialUnitInTitle found a
        // unit.
        const Unit pu = *potentialUnitInTitle(titles[pc]);
        // A current title without a unit ("current_1") takes the unit the user gave.
        auto named = currentUnitInTitle(titles[cc]);
        // Records whether the unit came from the title or from the user.
        const bool fromFile = named.has_value();
        if (!named) named = options.currentUnit;
        if (!named)
            return failure(
                titleLine, int(cc) + 1,
                common::trText("Readers", "единица тока не названа в заголовке (A, mA, µA, nA): укажите её"));
        const Unit cu = *named;
        // The file's units are the first pair's. Later pairs in other units still agree, because
        // inBaseUnit brings every value to volts and amperes.
        if (file.curves.empty()) {
            file.potentialUnit = pu;
            file.currentUnit = cu;
            file.currentUnitFromFile = fromFile;
        }
        Curve curve;
        // The label looks above the potential column, where such a name stands. Otherwise it is
        // the current title with both 1-based column numbers.
        curve.label = labelAbove(lines, headerLine, pc, separator);
        if (curve.label.empty())
            curve.label = fillArgs(common::trText("Readers", "%1 (столбцы %2–%3)"),
                                   {titles[cc], nstr(pc + 1), nstr(cc + 1)});
        // The table's first data line, shared by every pair.
        curve.sourceLine = rows.lineNumbers.front();
        bool ended = false;
        for (std::size_t r = 0; r < rows.cells.size(); ++r) {
            // A point needs both cells. One without the other is an error; both empty ends the
            // curve.
            const bool here = rows.present[r][pc] && rows.present[r][cc];
            if (!here && (rows.present[r][pc] || rows.present[r][cc]))
                return failure(rows.lineNumbers[r], int(rows.present[r][pc] ? cc : pc) + 1,
                               fillArgs(rows.present[r][pc]
                                            ? common::trText("Readers", "у точки кривой %1 нет тока")
                                            : common::trText("Readers", "у точки кривой %1 нет потенциала"),
                                        {inQuotes(curve.label)}));
            if (!here) {
                ended = true;
                continue;
            }
            // Once a curve has ended, a later row with values is refused. So a scan must start on
            // the table's first row and have no gaps.
            if (ended)
                return failure(
                    rows.lineNumbers[r], int(pc) + 1,
                    fillArgs(common::trText("Readers", "кривая %1 продолжается после пустых ячеек"),
                             {inQuotes(curve.label)}));
            curve.potential.push_back(inBaseUnit(rows.cells[r][pc], pu));
            curve.current.push_back(inBaseUnit(rows.cells[r][cc], cu));
        }
        // Too few points is reported at the current column of this pair.
        if (auto e = checkCurve(curve)) return failure(e->line, int(cc) + 1, e->message);
        file.curves.push_back(std::move(curve));
    }
    ReadResult r;
    r.file = std::move(file);
    return r;
}

ReadResult columnsTable(const std::vector<std::string_view>& lines, std::size_t headerLine, bool haveHeader,
                        std::size_t dataLine, char separator, const ReadOptions& options, Format format) {
    std::vector<std::string_view> titles;
    // Empty when the table has no title line.
    if (haveHeader) titles = splitCells(lines[headerLine], separator);
    // The titles, where there are any, say how many columns the table has.
    const std::size_t width = haveHeader ? titles.size() : splitCells(lines[dataLine], separator).size();
    const int titleLine = int(haveHeader ? headerLine : dataLine) + 1;
    if (width < 2) return failure(titleLine, 1, common::trText("Readers", "в таблице нет столбца тока"));
    // Pads a title-less table with empty titles, so chooseColumns treats it as potential in column
    // 0 and currents in the rest.
    titles.resize(width);
    ReadError why;
    const auto choice = chooseColumns(titles, options, titleLine, why);
    if (!choice) return failure(why.line, why.column, why.message);
    // Only the chosen columns are parsed; any other column may hold text.
    std::vector<bool> numeric(width, false);
    numeric[choice->potential] = true;
    for (std::size_t c : choice->currents) numeric[c] = true;
    for (const auto& [p, c] : choice->pairs) numeric[p] = numeric[c] = true;
    Rows rows;
    // Empty cells are allowed only in the paired layout.
    if (auto e = readRows(lines, dataLine, separator, width, numeric, rows, !choice->pairs.empty()))
        return failure(e->line, e->column, e->message);
    if (!choice->pairs.empty()) return pairedColumns(lines, headerLine, titles, rows, *choice, separator, format, options, titleLine);

    CurveFile file;
    file.format = format;
    for (const auto t : titles) file.columnTitles.emplace_back(t);
    const std::size_t pc = choice->potential;
    auto pu = potentialUnitInTitle(titles[pc]);
    file.potentialUnitFromFile = pu.has_value();
    // A unit given by the user is used only when the title names none.
    if (!pu) pu = options.potentialUnit;
    if (!pu)
        return failure(
            titleLine, int(pc) + 1,
            common::trText("Readers", "единица потенциала не названа в заголовке (V или mV): укажите её"));
    file.potentialUnit = *pu;
    // Each current column becomes one curve. Each keeps its own unit, and the file's current unit
    // is the first column's.
    for (const std::size_t c : choice->currents) {
        auto cu = currentUnitInTitle(titles[c]);
        const bool fromFile = cu.has_value();
        if (!cu) cu = options.currentUnit;
        if (!cu)
            return failure(
                titleLine, int(c) + 1,
                common::trText("Readers", "единица тока не названа в заголовке (A, mA, µA, nA): укажите её"));
        if (file.curves.empty()) {
            file.currentUnit = *cu;
            file.currentUnitFromFile = fromFile;
        }
        Curve curve;
        // An empty title gives a label with the column's 1-based number.
        curve.label = titles[c].empty() ? fillArgs(common::trText("Readers", "Столбец %1"), {nstr(c + 1)})
                                        : std::string(titles[c]);
        // A title that is only a unit ("µA"): the name above it, where a line gives one.
        if (haveHeader && currentUnit(titles[c]) && choice->currents.size() == 1)
            if (auto above = labelAbove(lines, headerLine, pc, separator); !above.empty()) curve.label = above;
        // All curves start at the first data line.
        curve.sourceLine = rows.lineNumbers.front();
        for (const auto& row : rows.cells) {
            curve.potential.push_back(inBaseUnit(row[pc], *pu));
            curve.current.push_back(inBaseUnit(row[c], *cu));
        }
        if (auto e = checkCurve(curve)) return failure(e->line, int(c) + 1, e->message);
        file.curves.push_back(std::move(curve));
    }
    ReadResult r;
    r.file = std::move(file);
    return r;
}

// How many cells at the start of a row are labels, not numbers.
std::size_t leadingLabels(const std::vector<std::string_view>& cells) {
    // Counts cells from the start until the first one parseDecimal accepts. A row with no number
    // gives its full size.
    std::size_t n = 0;
    while (n < cells.size() && !parseDecimal(cells[n])) ++n;
    return n;
}

// The most label columns a one-curve-per-row table has before its potentials.
constexpr std::size_t kMaxLabelColumns = 3;

ReadResult rowsTable(const std::vector<std::string_view>& lines, std::size_t headerLine, char separator,
                     const ReadOptions& options) {
    const auto header = splitCells(lines[headerLine], separator);
    // The label columns: the cells before the first potential of the header row.
    const std::size_t labels = std::min(leadingLabels(header), kMaxLabelColumns);
    CurveFile file;
    std::optional<Unit> pu;
    // The potential unit is looked for only in the header's label cells, and the first one naming
    // a unit wins.
    for (std::size_t c = 0; c < labels && !pu; ++c) pu = potentialUnitInTitle(header[c]);
    file.potentialUnitFromFile = pu.has_value();
    if (!pu) pu = options.potentialUnit;
    if (!pu)
        return failure(
            int(headerLine) + 1, 1,
            common::trText("Readers", "единица потенциала не названа в заголовке (V или mV): укажите её"));
    file.potentialUnit = *pu;
    std::vector<DecimalValue> potentials;
    // Every header cell after the labels must be a number; these are the grid shared by every
    // curve.
    for (std::size_t c = labels; c < header.size(); ++c) {
        auto v = parseDecimal(header[c]);
        if (!v) return failure(int(headerLine) + 1, int(c) + 1, notNumber(header[c]));
        potentials.push_back(inBaseUnit(*v, *pu));
    }
    std::size_t i = headerLine + 1;
    // Each row below, up to a blank line, is one curve with as many cells as the header.
    for (; i < lines.size() && !blankLine(lines[i]); ++i) {
        const int lineNo = int(i) + 1;
        const auto cells = splitCells(lines[i], separator);
        if (cells.size() != header.size())
            return failure(lineNo, int(std::min(cells.size(), header.size())) + 1,
                           fillArgs(common::trText("Readers", "в строке %1 ячеек, а в строке потенциалов %2"),
                                    {nstr(cells.size()), nstr(header.size())}));
        Curve curve;
        // Non-empty label cells are joined with " / ". If all are empty, the label names the
        // 1-based line.
        for (std::size_t c = 0; c < labels; ++c)
            if (!cells[c].empty()) curve.label += (curve.label.empty() ? "" : " / ") + std::string(cells[c]);
        if (curve.label.empty())
            curve.label = fillArgs(common::trText("Readers", "Строка %1"), {std::to_string(lineNo)});
        curve.sourceLine = lineNo;
        curve.pointPerLine = false;
        std::optional<Unit> cu;
        // Each row's current unit comes from its own label cells, else from the user. The file's
        // current unit is the first row's.
        for (std::size_t c = 0; c < labels && !cu; ++c) cu = currentUnitInTitle(cells[c]);
        const bool fromFile = cu.has_value();
        if (!cu) cu = options.currentUnit;
        if (!cu)
            return failure(lineNo, 1,
                           common::trText("Readers", "единица тока не названа (A, mA, µA, nA): укажите её"));
        if (file.curves.empty()) {
            file.currentUnit = *cu;
            file.currentUnitFromFile = fromFile;
        }
        for (std::size_t c = labels; c < cells.size(); ++c) {
            auto v = parseDecimal(cells[c]);
            if (!v) return failure(lineNo, int(c) + 1, notNumber(cells[c]));
            curve.current.push_back(inBaseUnit(*v, *cu));
        }
        // Every curve gets a copy of the header's potentials, so the current counts and potential
        // counts always match.
        curve.potential = potentials;
        // Column 0, because the message concerns the whole row.
        if (auto e = checkCurve(curve)) return failure(e->line, 0, e->message);
        file.curves.push_back(std::move(curve));
    }
    const std::size_t end = i;
    // Same rule as in readRows: lines after the blank must be blank too. Three or more lines with
    // two or more cells are read as a second table.
    for (; i < lines.size(); ++i)
        if (!blankLine(lines[i])) {
            int rowsAfter = 0;
            for (std::size_t k = i; k < lines.size(); ++k)
                if (splitCells(lines[k], separator).size() >= 2) ++rowsAfter;
            if (rowsAfter >= 3) return failure(int(i) + 1, 1, secondTable(headerLine + 1, end));
            return failure(int(i) + 1, 1, tableGoesOn(lines[i]));
        }
    // Only when the line right after the header is blank or missing.
    if (file.curves.empty())
        return failure(int(headerLine) + 2, 1,
                       common::trText("Readers", "под строкой потенциалов нет ни одной кривой"));
    ReadResult r;
    r.file = std::move(file);
    return r;
}

// A line a table could start on: two or more cells, numbers after at most three labels.
bool tableLine(std::string_view line, char separator) {
    // Example: "E/V;1;2;3" has one label and then numbers, so a table could start there. A single
    // cell, four leading labels, or text after the first number does not qualify.
    const auto cells = splitCells(line, separator);
    if (cells.size() < 2) return false;
    const std::size_t lead = leadingLabels(cells);
    return lead <= kMaxLabelColumns && lead < cells.size() && allNumbers(cells, lead);
}

// "Date and time measurement:,2017-02-13 15:54:01" above a table (the CSV export of PalmSens
// software), or "Date: 13.02.2017" of a lab's own sheet.
void tableHeaderInfo(const std::vector<std::string_view>& lines, std::size_t end, MeasurementInfo& info) {
    // The measurement's own date before the file's ("Date and time measurement:" after "Date and time:").
    for (const bool measurementOnly : {true, false}) {
    // Only lines before the table, `end`, are searched. The key is the text before a colon within
    // the first 40 bytes, lowercased byte by byte with std::tolower.
    for (std::size_t i = 0; i < end && i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon > 40) continue;
        std::string key;
        for (const char c : line.substr(0, colon)) key += char(std::tolower(static_cast<unsigned char>(c)));
        if (key.find("date") == std::string::npos && key.find("дата") == std::string::npos) continue;
        // On the first pass, only keys that also mention a measurement are used.
        if (measurementOnly && key.find("measurement") == std::string::npos && key.find("измерени") == std::string::npos)
            continue;
        std::string_view value = line.substr(colon + 1);
        // Separators, blanks and an opening quote between the colon and the value are dropped.
        while (!value.empty() && (value.front() == ',' || value.front() == ';' || value.front() == '\t' ||
                                  value.front() == ' ' || value.front() == '"'))
            value.remove_prefix(1);
        // The date ends at the first space or 'T', so both "date time" and ISO "dateTtime" split.
        // Without either, only the date is set.
        const std::size_t blank = value.find_first_of(" T");
        info.date = normalDate(value.substr(0, blank), false);
        if (blank != std::string_view::npos) info.time = normalTime(value.substr(blank + 1));
        // The first match ends both passes.
        return;
    }
    }
}

} // namespace

ReadResult readDelimited(std::string_view text, const ReadOptions& options) {
    const auto lines = textLines(text);
    // Separators are tried in this order, and the first one with any table line wins. So with text
    // like "0,5;1,2", ';' splits the line before ',' is ever tried.
    for (char separator : {'\t', ';', ','}) {
        std::size_t d = 0;
        while (d < lines.size() && !tableLine(lines[d], separator)) ++d;
        if (d == lines.size()) continue;
        const auto cells = splitCells(lines[d], separator);
        const bool firstIsNumber = parseDecimal(cells[0]).has_value();
        const std::size_t next = d + 1;
        // A labelled row under the first table line, with neither line starting with a number, is
        // what Auto takes as one curve per row.
        const bool nextLabelled = next < lines.size() && !blankLine(lines[next]) &&
                                  !parseDecimal(splitCells(lines[next], separator)[0]);
        bool rows = options.layout == ReadOptions::Layout::Rows;
        if (options.layout == ReadOptions::Layout::Auto) rows = !firstIsNumber && nextLabelled;
        ReadResult r;
        if (rows) {
            r = rowsTable(lines, d, separator, options);
        } else if (!firstIsNumber) {
            // Titles that are numbers after the first ("E/V; 1; 2; 3"): this line is the header.
            if (d + 1 >= lines.size() || blankLine(lines[d + 1]))
                return failure(int(d) + 2, 1,
                               common::trText("Readers", "под заголовком таблицы нет ни одной строки чисел"));
            r = columnsTable(lines, d, true, d + 1, separator, options, Format::Delimited);
        } else {
            // The line above a table starting with a number is its title row only when it has the
            // same number of cells; otherwise the table has no titles.
            const bool haveHeader = d > 0 && splitCells(lines[d - 1], separator).size() == cells.size();
            r = columnsTable(lines, d - (haveHeader ? 1 : 0), haveHeader, d, separator, options, Format::Delimited);
        }
        // Date and time are looked for in the lines above the first table line only.
        if (r.file) tableHeaderInfo(lines, d, r.file->info);
        return r;
    }
    // No separator found a line that a table could start on.
    return failure(
        0, 0,
        common::trText("Readers",
                       "в файле нет таблицы чисел (столбцы через запятую, точку с запятой или табуляцию)"));
}

ReadResult readChiText(std::string_view text, const ReadOptions& options) {
    const auto lines = textLines(text);
    std::size_t header = 0;
    bool sawInitE = false;
    // The header is the first line starting "Potential/V". "Init E" must appear on an earlier
    // line, as detectFormat also requires.
    for (; header < lines.size(); ++header) {
        const std::string_view line = lines[header];
        if (line.starts_with("Init E")) sawInitE = true;
        if (line.starts_with("Potential/V")) break;
    }
    if (header == lines.size())
        return failure(0, 0, common::trText("Readers", "нет строки заголовка таблицы «Potential/V, …»"));
    if (!sawInitE)
        return failure(int(header) + 1, 1,
                       common::trText("Readers", "перед таблицей нет строк параметров («Init E (V) = …»)"));
    // This format is always split on commas.
    const auto titles = splitCells(lines[header], ',');
    if (titles.size() < 2)
        return failure(int(header) + 1, 1, common::trText("Readers", "в заголовке таблицы нет столбца тока"));
    // Every column after the first must name a current unit in its title. The potential column is
    // taken as the first.
    for (std::size_t c = 1; c < titles.size(); ++c)
        if (!currentUnitInTitle(titles[c]))
            return failure(int(header) + 1, int(c) + 1,
                           fillArgs(common::trText("Readers", "столбец %1 не ток (нет единицы A)"),
                                    {inQuotes(titles[c])}));
    std::size_t data = header + 1;
    while (data < lines.size() && blankLine(lines[data])) ++data;
    if (data == lines.size())
        return failure(int(header) + 1, 0,
                       common::trText("Readers", "под заголовком таблицы нет ни одной строки чисел"));
    // Units come only from the file's titles; units the user gave are dropped.
    ReadOptions fixed = options;
    fixed.potentialUnit.reset();
    fixed.currentUnit.reset();
    // The table's own header stands in for the titles: its line is `header`, its data start at `data`.
    std::vector<std::string_view> shifted(lines.begin(), lines.end());
    // Blank lines may separate the header from the data. Placing the header text on the line just
    // above the data lets columnsTable treat it as the title row. Indices are unchanged, so error
    // lines are still the file's own.
    shifted[data - 1] = lines[header];
    auto r = columnsTable(shifted, data - 1, true, data, ',', fixed, Format::ChiText);
    if (!r.file) return r;
    r.file->format = Format::ChiText;
    // The header: the date and time on the first line, the technique on the second, then
    // "Name (unit) = value" lines.
    MeasurementInfo& info = r.file->info;
    // The first line holds the date and the time. The time starts after the last space before the
    // first colon, and everything before it is the date.
    if (!lines.empty()) {
        const std::string_view first = lines[0];
        const std::size_t colon = first.find(':');
        if (colon != std::string_view::npos && colon >= 2) {
            std::size_t timeStart = first.find_last_of(' ', colon);
            timeStart = timeStart == std::string_view::npos ? 0 : timeStart + 1;
            info.date = normalDate(first.substr(0, timeStart), true);
            info.time = normalTime(first.substr(timeStart));
        }
    }
    // The second line is taken as the technique only when it is not a "name = value" line.
    if (lines.size() > 1 && lines[1].find('=') == std::string_view::npos) info.technique = std::string(lines[1]);
    // Only "Name (unit) = value" lines before the header are read. Values in volts become
    // millivolts, as sweepRate, step and pulseAmplitude are stored.
    for (std::size_t i = 0; i < header; ++i) {
        const std::string_view line = lines[i];
        const std::size_t eq = line.find(" = ");
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq);
        const auto v = parseDecimal(line.substr(eq + 3));
        if (!v) continue;
        const double value = v->scaled(0);
        if (key == "Scan Rate (V/s)") info.sweepRate = value * 1000;
        else if (key == "Incr E (V)" || (key == "Sample Interval (V)" && !info.step)) info.step = value * 1000;
        else if (key == "Amplitude (V)") info.pulseAmplitude = value * 1000;
        else if (key == "Frequency (Hz)") info.frequency = value;
        else if (key == "Quiet Time (sec)") info.quietTime = value;
        else if ((key.starts_with("Deposit") || key.starts_with("Accum")) && key.ends_with("(sec)")) info.accumulationTime = value;
        else if ((key.starts_with("Deposit") || key.starts_with("Accum")) && key.ends_with("(V)")) info.accumulationPotential = value;
    }
    return r;
}

ReadResult readEcLabText(std::string_view text, const ReadOptions& options) {
    const auto lines = textLines(text);
    if (lines.empty() || !lines[0].starts_with("EC-Lab ASCII FILE"))
        return failure(1, 1, common::trText("Readers", "файл не начинается строкой «EC-Lab ASCII FILE»"));
    // "Nb header lines : 62": the table's titles stand on the last of them.
    std::size_t headerLines = 0;
    // N must be a plain non-negative integer of at most five digits: no point and no exponent.
    if (lines.size() > 1 && lines[1].starts_with("Nb header lines")) {
        const std::size_t colon = lines[1].find(':');
        const auto n = colon == std::string_view::npos ? std::nullopt : parseDecimal(lines[1].substr(colon + 1));
        if (n && n->exponent == 0 && n->mantissa.find('.') == std::string::npos && n->mantissa.size() < 6 &&
            n->mantissa[0] != '-')
            headerLines = std::size_t(std::stoul(n->mantissa));
    }
    // N below 2, or past the file's last line, is refused. The title line is line N (index N − 1).
    if (headerLines < 2 || headerLines > lines.size())
        return failure(
            2, 1,
            common::trText(
                "Readers",
                "нет верного числа строк заголовка («Nb header lines : N», N не больше строк файла)"));
    const std::size_t titleLine = headerLines - 1;
    const auto titles = splitCells(lines[titleLine], '\t');
    // The file's titles carry the units, so units the user gave are dropped. Columns the user
    // chose are kept.
    ReadOptions chosen = options;
    chosen.potentialUnit.reset();
    chosen.currentUnit.reset();
    if (chosen.potentialColumn.empty()) {
        // The working electrode's potential; "control/V" is what was applied, not what was measured.
        if (findColumn(titles, "Ewe/V")) chosen.potentialColumn = "Ewe/V";
        else if (findColumn(titles, "Ewe/mV")) chosen.potentialColumn = "Ewe/mV";
    }
    if (chosen.currentColumn.empty())
        for (const char* name : {"<I>/mA", "I/mA", "<I>/µA", "I/µA", "<I>/A", "I/A"})
            if (findColumn(titles, name)) {
                chosen.currentColumn = name;
                break;
            }
    // The message names whichever default column is missing, potential first.
    if (chosen.potentialColumn.empty() || chosen.currentColumn.empty())
        return failure(
            int(titleLine) + 1, 1,
            fillArgs(
                common::trText("Readers",
                               "нет столбца %1: выберите столбцы потенциала и тока; столбцы таблицы: %2"),
                {chosen.potentialColumn.empty() ? "«Ewe/V»" : "«<I>/mA»", titleList(titles)}));
    // Data start on the line right after the titles, separated by tabs.
    auto r = columnsTable(lines, titleLine, true, titleLine + 1, '\t', chosen, Format::EcLabText);
    if (!r.file) return r;
    MeasurementInfo& info = r.file->info;
    // The fourth line is the technique when it has no colon.
    if (lines.size() > 3 && !lines[3].empty() && lines[3].find(':') == std::string_view::npos)
        info.technique = std::string(lines[3]);
    std::optional<double> rate;
    std::string rateUnit;
    // Parameter lines lie between the second line and the title line.
    for (std::size_t i = 2; i < titleLine; ++i) {
        const std::string_view line = lines[i];
        if (line.starts_with("Acquisition started on :")) {
            // "04/05/2022 09:23:57.813": month first, as the software writes it.
            const std::string_view value = line.substr(24);
            const std::size_t blank = value.find_first_not_of(' ');
            const std::string_view rest = blank == std::string_view::npos ? std::string_view() : value.substr(blank);
            const std::size_t sep = rest.find(' ');
            info.date = normalDate(rest.substr(0, sep), true);
            if (sep != std::string_view::npos) info.time = normalTime(rest.substr(sep + 1));
        }
        // Technique parameters: a name, blanks to column 20, the value.
        auto value = [&](std::string_view name) -> std::optional<DecimalValue> {
            // Matches only when the name is followed by a space, so "Pulse Height (mV)" is not
            // taken as a prefix of a longer name. The rest of the line goes to parseDecimal.
            if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ' ') return std::nullopt;
            return parseDecimal(line.substr(name.size()));
        };
        // The "dE/dt unit" line also starts with "dE/dt" and a space; its text is not a number, so
        // rate is left as it was.
        if (auto v = value("dE/dt")) rate = v->scaled(0);
        if (line.starts_with("dE/dt unit")) rateUnit = std::string(trimmed(line.substr(10)));
        if (auto v = value("Pulse Height (mV)")) info.pulseAmplitude = v->scaled(0);
        if (auto v = value("Step Height (mV)")) info.step = v->scaled(0);
        if (auto v = value("Frequency (Hz)")) info.frequency = v->scaled(0);
    }
    // A rate with no unit line is taken as mV/s, and V/s is multiplied by 1000. Any other unit
    // leaves the sweep rate unset.
    if (rate && (rateUnit == "mV/s" || rateUnit.empty())) info.sweepRate = rate;
    else if (rate && rateUnit == "V/s") info.sweepRate = *rate * 1000;
    return r;
}

namespace {

// A Gamry "Over" cell: '.' for each kind of overload that did not happen, a letter for one that
// did. Every letter but 'a' concerns the cell's potential or current: the reading is then an
// overloaded (clipped) one. 'a' is the auxiliary A/D channel, which voltammetry does not record:
// files mark it on every reading when nothing is plugged in, and it says nothing of the current.
ReadingFlag gamryOverFlag(std::string_view cell) {
    // Blanks are allowed alongside the dots. Any other character marks the reading overloaded; no
    // other kind of flag is produced.
    for (const char c : cell)
        if (c != '.' && c != 'a' && c != ' ') return ReadingFlag::Overload;
    return ReadingFlag::None;
}

// A Gamry header line "KEY\tQUANT\t5,00000E+001\t&Scan Rate (mV/s)": the value, with the unit the
// label names.
std::optional<double> gamryQuantity(const std::vector<std::string_view>& cells) {
    // The third cell holds the value, with no unit conversion; the value stays in whatever unit
    // the line's label names.
    if (cells.size() < 3) return std::nullopt;
    const auto v = parseDecimal(cells[2]);
    if (!v) return std::nullopt;
    return v->scaled(0);
}

void gamryHeaderLine(const std::vector<std::string_view>& cells, MeasurementInfo& info) {
    // Lines with fewer than three cells carry no value and are ignored.
    if (cells.size() < 3) return;
    const std::string_view key = cells[0];
    if (key == "DATE") info.date = normalDate(cells[2], true);
    else if (key == "TIME") info.time = normalTime(cells[2]);
    else if (key == "TITLE" && cells.size() >= 3) info.technique = std::string(cells[2]);
    else if (key == "SCANRATE") info.sweepRate = gamryQuantity(cells);
    else if (key == "STEPSIZE") info.step = gamryQuantity(cells);
    else if (key == "PULSESIZE" || key == "PULSEAMP") info.pulseAmplitude = gamryQuantity(cells);
    else if (key == "FREQUENCY") info.frequency = gamryQuantity(cells);
    else if (key == "EQDELAY") info.quietTime = gamryQuantity(cells);
    else if (key == "DEPOSIT" && cells.size() >= 5 && cells[2] == "T") {
        // "DEPOSIT\tTWOPARAM\tT\t6,00000E+001\t-1,10000E+000\tDeposition\tTime(s)\tE(V)"
        if (const auto t = parseDecimal(cells[3])) info.accumulationTime = t->scaled(0);
        if (const auto e = parseDecimal(cells[4])) info.accumulationPotential = e->scaled(0);
    }
}

} // namespace

ReadResult readGamryDta(std::string_view text, const ReadOptions& options) {
    const auto lines = textLines(text);
    std::size_t first = 0;
    while (first < lines.size() && blankLine(lines[first])) ++first;
    // Blank lines before the EXPLAIN line are allowed.
    if (first == lines.size() || splitCells(lines[first], '\t')[0] != "EXPLAIN")
        return failure(int(first) + 1, 1, common::trText("Readers", "файл не начинается строкой EXPLAIN"));
    CurveFile file;
    file.format = Format::GamryDta;
    file.potentialUnitFromFile = file.currentUnitFromFile = true;
    // The potential and current columns of a table, by their names: a sweep ("Vf" against "Im") or
    // a pulse table ("Vstep" against "Idif", or "Ifwd" or "Irev" as the options say).
    const char* pulseCurrent = options.pulseCurrent == ReadOptions::PulseCurrent::Forward ? "Ifwd"
                               : options.pulseCurrent == ReadOptions::PulseCurrent::Reverse ? "Irev"
                                                                                             : "Idif";
    int tablesSkipped = 0;
    int skippedLine = 0;
    std::string skippedWhy;
    // Lines that do not start with a tab are header lines and feed file.info. A line with "TABLE"
    // in its second cell starts a block: a names line, a units line, then data lines, each
    // starting with a tab.
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
        const auto key = splitCells(lines[i], '\t');
        if (!lines[i].starts_with('\t')) gamryHeaderLine(key, file.info);
        // Every "NAME\tTABLE" block, whatever its name ("CURVE1", "CURVE", "CURVE GENERATOR").
        if (lines[i].starts_with('\t') || key.size() < 2 || key[1] != "TABLE") continue;
        const std::string_view name = key[0];
        const int keyLine = int(i) + 1;
        if (i + 2 >= lines.size())
            return failure(keyLine, 1,
                           fillArgs(common::trText("Readers", "у таблицы %1 нет строк заголовка и единиц"),
                                    {inQuotes(name)}));
        const auto names = splitCells(lines[i + 1], '\t');
        const auto units = splitCells(lines[i + 2], '\t');
        std::optional<std::size_t> vCol, iCol;
        // A table is a pulse table only when it has both Vstep and Idif. Otherwise Vf against Im
        // is looked for.
        const bool pulse = findColumn(names, "Vstep") && findColumn(names, "Idif");
        if (!options.potentialColumn.empty()) vCol = findColumn(names, options.potentialColumn);
        else vCol = findColumn(names, pulse ? "Vstep" : "Vf");
        if (!options.currentColumn.empty()) iCol = findColumn(names, options.currentColumn);
        else iCol = findColumn(names, pulse ? pulseCurrent : "Im");
        // j becomes the first line after the block's data. Both the skip and the normal path
        // continue from j.
        std::size_t j = i + 3;
        while (j < lines.size() && lines[j].starts_with('\t')) ++j;
        if (!vCol || !iCol) {
            // A table of something else (open-circuit potential against time, the generator's
            // own table): skipped, and said so when no curve is found.
            const bool chosen = !options.potentialColumn.empty() || !options.currentColumn.empty();
            // When the user chose a column, a table without it fails at once and names the missing
            // column.
            if (chosen)
                return failure(
                    keyLine + 1, 1,
                    fillArgs(
                        common::trText("Readers", "в таблице %1 нет столбца %2; её столбцы: %3"),
                        {inQuotes(name),
                         inQuotes(!vCol ? (options.potentialColumn.empty() ? "Vf" : options.potentialColumn)
                                        : (options.currentColumn.empty() ? "Im" : options.currentColumn)),
                         titleList(names)}));
            // Otherwise only the first skipped table is described, and the count is kept for the
            // message if no curve is found at all.
            if (tablesSkipped++ == 0) {
                skippedLine = keyLine + 1;
                skippedWhy =
                    fillArgs(common::trText("Readers", "в таблице %1 нет пары столбцов потенциала и тока (Vf "
                                                       "и Im или Vstep и Idif); её столбцы: %2"),
                             {inQuotes(name), titleList(names)});
            }
            i = j - 1;
            continue;
        }
        if (units.size() != names.size())
            return failure(keyLine + 2, int(std::min(units.size(), names.size())) + 1,
                           fillArgs(common::trText("Readers", "в строке единиц %1 ячеек, а столбцов %2"),
                                    {nstr(units.size()), nstr(names.size())}));
        // The unit is taken up to its first space. For example a cell "V vs. Ref." gives "V".
        const std::string_view vUnitText = units[*vCol].substr(0, units[*vCol].find(' '));
        const auto pu = potentialUnit(vUnitText);
        if (!pu)
            return failure(keyLine + 2, int(*vCol) + 1,
                           fillArgs(common::trText("Readers", "единица потенциала %1 не V и не mV"),
                                    {inQuotes(units[*vCol])}));
        const auto cu = currentUnit(units[*iCol]);
        if (!cu)
            return failure(keyLine + 2, int(*iCol) + 1,
                           fillArgs(common::trText("Readers", "единица тока %1 не A, mA, µA или nA"),
                                    {inQuotes(units[*iCol])}));
        // Without an Over column, no reading is flagged.
        const auto overCol = findColumn(names, "Over");
        // Units and column titles come from the first curve's table; later values are already in
        // base units.
        if (file.curves.empty()) {
            file.potentialUnit = *pu;
            file.currentUnit = *cu;
            for (const auto t : names) file.columnTitles.emplace_back(t);
        }
        Curve curve;
        // A pulse curve's label adds the current column's name, so Idif, Ifwd and Irev curves of
        // one table can be told apart.
        curve.label = std::string(name) + (pulse ? " (" + std::string(names[*iCol]) + ")" : std::string());
        // keyLine + 3 is the 1-based line of the first data row: the TABLE line, then names,
        // units, data.
        curve.sourceLine = keyLine + 3;
        bool flagged = false;
        for (std::size_t k = i + 3; k < j; ++k) {
            const auto cells = splitCells(lines[k], '\t');
            const int lineNo = int(k) + 1;
            if (cells.size() != names.size())
                return failure(lineNo, int(std::min(cells.size(), names.size())) + 1,
                               fillArgs(common::trText("Readers", "в строке %1 ячеек, а столбцов %2"),
                                        {nstr(cells.size()), nstr(names.size())}));
            auto v = parseDecimal(cells[*vCol]);
            if (!v) return failure(lineNo, int(*vCol) + 1, notNumber(cells[*vCol]));
            auto a = parseDecimal(cells[*iCol]);
            if (!a) return failure(lineNo, int(*iCol) + 1, notNumber(cells[*iCol]));
            curve.potential.push_back(inBaseUnit(*v, *pu));
            curve.current.push_back(inBaseUnit(*a, *cu));
            const ReadingFlag flag = overCol ? gamryOverFlag(cells[*overCol]) : ReadingFlag::None;
            curve.flags.push_back(flag);
            flagged = flagged || flag != ReadingFlag::None;
        }
        // An empty flags vector means no reading in the curve was overloaded.
        if (!flagged) curve.flags.clear();
        if (auto e = checkCurve(curve)) return failure(keyLine, 1, e->message);
        file.curves.push_back(std::move(curve));
        // Continues the loop at j, past this block's data.
        i = j - 1;
    }
    if (file.curves.empty()) {
        // Every table was skipped, so the first one's columns are shown, with a count when there
        // were several.
        if (tablesSkipped > 0)
            return failure(
                skippedLine, 1,
                tablesSkipped > 1
                    ? fillArgs(common::trText(
                                   "Readers",
                                   "%1 (и так во всех %2 таблицах); выберите столбцы потенциала и тока"),
                               {skippedWhy, std::to_string(tablesSkipped)})
                    : fillArgs(common::trText("Readers", "%1; выберите столбцы потенциала и тока"),
                               {skippedWhy}));
        return failure(0, 0,
                       common::trText("Readers", "в файле нет ни одной таблицы кривой («CURVE… TABLE»)"));
    }
    ReadResult r;
    r.file = std::move(file);
    return r;
}

Format detectFormat(std::string_view text) {
    // A '{' as the first non-blank character means JSON, whatever follows.
    const std::size_t brace = text.find_first_not_of(" \t\r\n");
    if (brace != std::string_view::npos && text[brace] == '{') return Format::PsSession;
    const auto lines = textLines(text);
    std::size_t first = 0;
    while (first < lines.size() && blankLine(lines[first])) ++first;
    // The checks run in this order, and the first that matches decides the format.
    if (first < lines.size() && splitCells(lines[first], '\t')[0] == "EXPLAIN") return Format::GamryDta;
    if (first < lines.size() && lines[first].starts_with("EC-Lab ASCII FILE")) return Format::EcLabText;
    bool initE = false;
    for (const auto line : lines) {
        // An "Init E" line anywhere before a "Potential/V" line makes the file ChiText; the
        // reverse order does not.
        if (line.starts_with("Init E")) initE = true;
        if (initE && line.starts_with("Potential/V")) return Format::ChiText;
    }
    // Anything else is tried as a table of delimited columns.
    return Format::Delimited;
}

namespace {

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        // Lead bytes: below 0x80 alone, C2–DF with one continuation byte, E0–EF with two, F0–F4
        // with three. Any other lead byte, such as a stray continuation byte or C0, C1 or F5 and
        // above, makes the text invalid.
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        // A sequence cut off by the end of the text is invalid.
        if (i + extra >= s.size() && extra > 0) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

ReadResult readCurveBytes(std::string_view bytes, std::string_view name, const ReadOptions& options) {
    std::string text;
    // A UTF-16 mark in either byte order decides the decoding. Such text that fails to decode is
    // refused, not tried as another encoding.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        auto decoded = utf16ToUtf8(bytes);
        if (!decoded)
            return failure(
                0, 0,
                common::trText(
                    "Readers",
                    "текст в UTF-16 поврежден (нечётное число байтов или одинокая половина пары)"));
        text = std::move(*decoded);
    } else {
        // Bytes that are not valid UTF-8 are taken as code page 1251, which maps every byte, so
        // this step never fails.
        text = validUtf8(bytes) ? std::string(bytes) : common::cp1251ToUtf8(bytes);
    }
    // Writers that end their text with a NUL character: it carries nothing.
    while (!text.empty() && text.back() == '\0') text.pop_back();
    // A NUL left anywhere else means the bytes are not text.
    if (text.find('\0') != std::string::npos)
        return failure(0, 0, common::trText("Readers", "файл не текстовый (в нём есть нулевые байты)"));
    ReadResult r;
    switch (detectFormat(text)) {
    case Format::PsSession:
        r = readPsSession(text, options);
        break;
    case Format::GamryDta:
        r = readGamryDta(text, options);
        break;
    case Format::ChiText:
        r = readChiText(text, options);
        break;
    case Format::EcLabText:
        r = readEcLabText(text, options);
        break;
    case Format::Delimited:
        r = readDelimited(text, options);
        break;
    }
    // The name stands for the path until readCurveFile replaces it. The hash is of the bytes as
    // given, before decoding.
    if (r.file) {
        r.file->name = std::string(name);
        r.file->path = std::string(name);
        r.file->sha256 = sha256Hex(bytes);
    }
    return r;
}

ReadResult readCurveFile(const std::filesystem::path& path, const ReadOptions& options) {
    // Reads at most kMaxCurveFileBytes. Failing that, the reason from readRegularFile is the
    // message.
    const auto bytes = common::readRegularFile(path, kMaxCurveFileBytes);
    if (!bytes) return failure(0, 0, bytes.reason);
    auto r = readCurveBytes(*bytes.bytes, path.filename().string(), options);
    // Replaces the bare file name with the full path, keeping the name for display.
    if (r.file) r.file->path = path.string();
    return r;
}

} // namespace ketra::importer
