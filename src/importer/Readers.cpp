#include "importer/Readers.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "importer/PsSession.h"
#include "importer/Sha256.h"

#include <algorithm>

namespace ketra::importer {

namespace {

ReadResult failure(int line, int column, std::string message) {
    ReadResult r;
    r.error = ReadError{line, column, std::move(message)};
    return r;
}

std::string inQuotes(std::string_view cell) {
    std::string s(cell.substr(0, 40));
    if (cell.size() > 40) s += "…";
    return "«" + s + "»";
}

bool allNumbers(const std::vector<std::string_view>& cells, std::size_t from) {
    if (cells.size() <= from) return false;
    for (std::size_t i = from; i < cells.size(); ++i)
        if (!parseDecimal(cells[i])) return false;
    return true;
}

bool blankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The value of a cell in volts or amperes: the unit's power of ten goes into the exponent.
DecimalValue inBaseUnit(DecimalValue v, const Unit& unit) {
    v.exponent += unit.exponent;
    return v;
}

// Rows of numbers from line `first` (0-based) to the first blank line or the end. Every row has
// `width` cells, all numbers; the rows after a blank line must be blank too.
struct Rows {
    std::vector<std::vector<DecimalValue>> cells;
    std::vector<int> lineNumbers;
};

std::optional<ReadError> readRows(const std::vector<std::string_view>& lines, std::size_t first, char separator,
                                  std::size_t width, Rows& out) {
    std::size_t i = first;
    for (; i < lines.size() && !blankLine(lines[i]); ++i) {
        const auto cells = splitCells(lines[i], separator);
        const int lineNo = int(i) + 1;
        if (cells.size() != width)
            return ReadError{lineNo, int(std::min(cells.size(), width)) + 1,
                             "в строке " + std::to_string(cells.size()) + " ячеек, а в таблице " +
                                 std::to_string(width)};
        std::vector<DecimalValue> row;
        row.reserve(width);
        for (std::size_t c = 0; c < width; ++c) {
            auto v = parseDecimal(cells[c]);
            if (!v) return ReadError{lineNo, int(c) + 1, "не число: " + inQuotes(cells[c])};
            row.push_back(std::move(*v));
        }
        out.cells.push_back(std::move(row));
        out.lineNumbers.push_back(lineNo);
    }
    for (; i < lines.size(); ++i)
        if (!blankLine(lines[i]))
            return ReadError{int(i) + 1, 1, "после пустой строки таблица продолжается: " + inQuotes(lines[i])};
    if (out.cells.empty()) return ReadError{int(first) + 1, 1, "в таблице нет ни одной строки чисел"};
    return std::nullopt;
}

std::optional<ReadError> checkCurve(const Curve& c) {
    if (c.potential.size() < 3)
        return ReadError{c.sourceLine, 0, "в кривой " + inQuotes(c.label) + " меньше трёх точек"};
    return std::nullopt;
}

ReadResult columnsTable(const std::vector<std::string_view>& lines, std::size_t headerLine, bool haveHeader,
                        std::size_t dataLine, char separator, const ReadOptions& options, Format format) {
    std::vector<std::string_view> titles;
    if (haveHeader) titles = splitCells(lines[headerLine], separator);
    // The titles, where there are any, say how many columns the table has.
    const std::size_t width = haveHeader ? titles.size() : splitCells(lines[dataLine], separator).size();
    if (width < 2)
        return failure(int(haveHeader ? headerLine : dataLine) + 1, 1, "в таблице нет столбца тока");
    titles.resize(width);
    Rows rows;
    if (auto e = readRows(lines, dataLine, separator, width, rows)) return failure(e->line, e->column, e->message);

    CurveFile file;
    file.format = format;
    auto pu = potentialUnitInTitle(titles[0]);
    file.potentialUnitFromFile = pu.has_value();
    if (!pu) pu = options.potentialUnit;
    if (!pu)
        return failure(int(haveHeader ? headerLine : dataLine) + 1, 1,
                       "единица потенциала не названа в заголовке (V или mV): укажите её");
    file.potentialUnit = *pu;
    for (std::size_t c = 1; c < width; ++c) {
        auto cu = currentUnitInTitle(titles[c]);
        const bool fromFile = cu.has_value();
        if (!cu) cu = options.currentUnit;
        if (!cu)
            return failure(int(haveHeader ? headerLine : dataLine) + 1, int(c) + 1,
                           "единица тока не названа в заголовке (A, mA, µA, nA): укажите её");
        if (c == 1) {
            file.currentUnit = *cu;
            file.currentUnitFromFile = fromFile;
        }
        Curve curve;
        curve.label = titles[c].empty() ? "Столбец " + std::to_string(c + 1) : std::string(titles[c]);
        curve.sourceLine = rows.lineNumbers.front();
        for (const auto& row : rows.cells) {
            curve.potential.push_back(inBaseUnit(row[0], *pu));
            curve.current.push_back(inBaseUnit(row[c], *cu));
        }
        if (auto e = checkCurve(curve)) return failure(e->line, int(c) + 1, e->message);
        file.curves.push_back(std::move(curve));
    }
    ReadResult r;
    r.file = std::move(file);
    return r;
}

ReadResult rowsTable(const std::vector<std::string_view>& lines, std::size_t headerLine, char separator,
                     const ReadOptions& options) {
    const auto header = splitCells(lines[headerLine], separator);
    const std::size_t labelColumns = parseDecimal(header[0]) ? 0 : 1;
    CurveFile file;
    auto pu = labelColumns ? potentialUnitInTitle(header[0]) : std::nullopt;
    file.potentialUnitFromFile = pu.has_value();
    if (!pu) pu = options.potentialUnit;
    if (!pu)
        return failure(int(headerLine) + 1, 1, "единица потенциала не названа в заголовке (V или mV): укажите её");
    file.potentialUnit = *pu;
    std::vector<DecimalValue> potentials;
    for (std::size_t c = labelColumns; c < header.size(); ++c) {
        auto v = parseDecimal(header[c]);
        if (!v) return failure(int(headerLine) + 1, int(c) + 1, "не число: " + inQuotes(header[c]));
        potentials.push_back(inBaseUnit(*v, *pu));
    }
    std::size_t i = headerLine + 1;
    for (; i < lines.size() && !blankLine(lines[i]); ++i) {
        const int lineNo = int(i) + 1;
        const auto cells = splitCells(lines[i], separator);
        if (cells.size() != header.size())
            return failure(lineNo, int(std::min(cells.size(), header.size())) + 1,
                           "в строке " + std::to_string(cells.size()) + " ячеек, а в строке потенциалов " +
                               std::to_string(header.size()));
        Curve curve;
        curve.label = labelColumns ? std::string(cells[0]) : "Строка " + std::to_string(lineNo);
        curve.sourceLine = lineNo;
        curve.pointPerLine = false;
        auto cu = labelColumns ? currentUnitInTitle(cells[0]) : std::nullopt;
        const bool fromFile = cu.has_value();
        if (!cu) cu = options.currentUnit;
        if (!cu) return failure(lineNo, 1, "единица тока не названа (A, mA, µA, nA): укажите её");
        if (file.curves.empty()) {
            file.currentUnit = *cu;
            file.currentUnitFromFile = fromFile;
        }
        for (std::size_t c = labelColumns; c < cells.size(); ++c) {
            auto v = parseDecimal(cells[c]);
            if (!v) return failure(lineNo, int(c) + 1, "не число: " + inQuotes(cells[c]));
            curve.current.push_back(inBaseUnit(*v, *cu));
        }
        curve.potential = potentials;
        if (auto e = checkCurve(curve)) return failure(e->line, 0, e->message);
        file.curves.push_back(std::move(curve));
    }
    for (; i < lines.size(); ++i)
        if (!blankLine(lines[i]))
            return failure(int(i) + 1, 1, "после пустой строки таблица продолжается: " + inQuotes(lines[i]));
    if (file.curves.empty()) return failure(int(headerLine) + 2, 1, "под строкой потенциалов нет ни одной кривой");
    ReadResult r;
    r.file = std::move(file);
    return r;
}

// A line a table could start on: two or more cells, numbers from the second on.
bool tableLine(std::string_view line, char separator) {
    const auto cells = splitCells(line, separator);
    return cells.size() >= 2 && allNumbers(cells, 1);
}

} // namespace

ReadResult readDelimited(std::string_view text, const ReadOptions& options) {
    const auto lines = textLines(text);
    for (char separator : {'\t', ';', ','}) {
        std::size_t d = 0;
        while (d < lines.size() && !tableLine(lines[d], separator)) ++d;
        if (d == lines.size()) continue;
        const auto cells = splitCells(lines[d], separator);
        const bool firstIsNumber = parseDecimal(cells[0]).has_value();
        const std::size_t next = d + 1;
        const bool nextLabelled = next < lines.size() && !blankLine(lines[next]) &&
                                  !parseDecimal(splitCells(lines[next], separator)[0]);
        bool rows = options.layout == ReadOptions::Layout::Rows;
        if (options.layout == ReadOptions::Layout::Auto) rows = !firstIsNumber && nextLabelled;
        if (rows) return rowsTable(lines, d, separator, options);
        if (!firstIsNumber) {
            // Titles that are numbers after the first ("E/V; 1; 2; 3"): this line is the header.
            if (d + 1 >= lines.size() || blankLine(lines[d + 1]))
                return failure(int(d) + 2, 1, "под заголовком таблицы нет ни одной строки чисел");
            return columnsTable(lines, d, true, d + 1, separator, options, Format::Delimited);
        }
        const bool haveHeader = d > 0 && splitCells(lines[d - 1], separator).size() == cells.size();
        return columnsTable(lines, d - (haveHeader ? 1 : 0), haveHeader, d, separator, options, Format::Delimited);
    }
    return failure(0, 0, "в файле нет таблицы чисел (столбцы через запятую, точку с запятой или табуляцию)");
}

ReadResult readChiText(std::string_view text, const ReadOptions& options) {
    const auto lines = textLines(text);
    std::size_t header = 0;
    bool sawInitE = false;
    for (; header < lines.size(); ++header) {
        const std::string_view line = lines[header];
        if (line.starts_with("Init E")) sawInitE = true;
        if (line.starts_with("Potential/V")) break;
    }
    if (header == lines.size()) return failure(0, 0, "нет строки заголовка таблицы «Potential/V, …»");
    if (!sawInitE) return failure(int(header) + 1, 1, "перед таблицей нет строк параметров («Init E (V) = …»)");
    const auto titles = splitCells(lines[header], ',');
    if (titles.size() < 2) return failure(int(header) + 1, 1, "в заголовке таблицы нет столбца тока");
    for (std::size_t c = 1; c < titles.size(); ++c)
        if (!currentUnitInTitle(titles[c]))
            return failure(int(header) + 1, int(c) + 1, "столбец " + inQuotes(titles[c]) + " не ток (нет единицы A)");
    std::size_t data = header + 1;
    while (data < lines.size() && blankLine(lines[data])) ++data;
    if (data == lines.size()) return failure(int(header) + 1, 0, "под заголовком таблицы нет ни одной строки чисел");
    ReadOptions fixed = options;
    fixed.potentialUnit.reset();
    fixed.currentUnit.reset();
    // The table's own header stands in for the titles: its line is `header`, its data start at `data`.
    std::vector<std::string_view> shifted(lines.begin(), lines.end());
    shifted[data - 1] = lines[header];
    auto r = columnsTable(shifted, data - 1, true, data, ',', fixed, Format::ChiText);
    if (r.file) r.file->format = Format::ChiText;
    return r;
}

ReadResult readGamryDta(std::string_view text, const ReadOptions& options) {
    (void)options;
    const auto lines = textLines(text);
    std::size_t first = 0;
    while (first < lines.size() && blankLine(lines[first])) ++first;
    if (first == lines.size() || splitCells(lines[first], '\t')[0] != "EXPLAIN")
        return failure(int(first) + 1, 1, "файл не начинается строкой EXPLAIN");
    CurveFile file;
    file.format = Format::GamryDta;
    file.potentialUnitFromFile = file.currentUnitFromFile = true;
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
        const auto key = splitCells(lines[i], '\t');
        const std::string_view name = key[0];
        const bool curveBlock = name.starts_with("CURVE") &&
                                std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!curveBlock || key.size() < 2 || key[1] != "TABLE") continue;
        const int keyLine = int(i) + 1;
        if (i + 2 >= lines.size()) return failure(keyLine, 1, "у блока " + inQuotes(name) + " нет строк заголовка и единиц");
        const auto names = splitCells(lines[i + 1], '\t');
        const auto units = splitCells(lines[i + 2], '\t');
        const auto vf = std::find(names.begin(), names.end(), std::string_view("Vf"));
        const auto im = std::find(names.begin(), names.end(), std::string_view("Im"));
        if (vf == names.end() || im == names.end())
            return failure(keyLine + 1, 1, "в заголовке блока " + inQuotes(name) + " нет столбцов Vf и Im");
        const std::size_t vCol = std::size_t(vf - names.begin()), iCol = std::size_t(im - names.begin());
        if (units.size() != names.size())
            return failure(keyLine + 2, int(std::min(units.size(), names.size())) + 1,
                           "в строке единиц " + std::to_string(units.size()) + " ячеек, а столбцов " +
                               std::to_string(names.size()));
        const std::string_view vUnitText = units[vCol].substr(0, units[vCol].find(' '));
        const auto pu = potentialUnit(vUnitText);
        if (!pu) return failure(keyLine + 2, int(vCol) + 1, "единица потенциала " + inQuotes(units[vCol]) + " не V и не mV");
        const auto cu = currentUnit(units[iCol]);
        if (!cu) return failure(keyLine + 2, int(iCol) + 1, "единица тока " + inQuotes(units[iCol]) + " не A, mA, µA или nA");
        if (file.curves.empty()) {
            file.potentialUnit = *pu;
            file.currentUnit = *cu;
        }
        Curve curve;
        curve.label = std::string(name);
        curve.sourceLine = keyLine + 3;
        std::size_t j = i + 3;
        for (; j < lines.size() && lines[j].starts_with('\t'); ++j) {
            const auto cells = splitCells(lines[j], '\t');
            const int lineNo = int(j) + 1;
            if (cells.size() != names.size())
                return failure(lineNo, int(std::min(cells.size(), names.size())) + 1,
                               "в строке " + std::to_string(cells.size()) + " ячеек, а столбцов " +
                                   std::to_string(names.size()));
            auto v = parseDecimal(cells[vCol]);
            if (!v) return failure(lineNo, int(vCol) + 1, "не число: " + inQuotes(cells[vCol]));
            auto a = parseDecimal(cells[iCol]);
            if (!a) return failure(lineNo, int(iCol) + 1, "не число: " + inQuotes(cells[iCol]));
            curve.potential.push_back(inBaseUnit(*v, *pu));
            curve.current.push_back(inBaseUnit(*a, *cu));
        }
        if (auto e = checkCurve(curve)) return failure(keyLine, 1, e->message);
        file.curves.push_back(std::move(curve));
        i = j - 1;
    }
    if (file.curves.empty()) return failure(0, 0, "в файле нет блока кривой «CURVE … TABLE»");
    ReadResult r;
    r.file = std::move(file);
    return r;
}

Format detectFormat(std::string_view text) {
    const std::size_t brace = text.find_first_not_of(" \t\r\n");
    if (brace != std::string_view::npos && text[brace] == '{') return Format::PsSession;
    const auto lines = textLines(text);
    std::size_t first = 0;
    while (first < lines.size() && blankLine(lines[first])) ++first;
    if (first < lines.size() && splitCells(lines[first], '\t')[0] == "EXPLAIN") return Format::GamryDta;
    bool initE = false;
    for (const auto line : lines) {
        if (line.starts_with("Init E")) initE = true;
        if (initE && line.starts_with("Potential/V")) return Format::ChiText;
    }
    return Format::Delimited;
}

namespace {

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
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
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        auto decoded = utf16ToUtf8(bytes);
        if (!decoded) return failure(0, 0, "текст в UTF-16 поврежден (нечётное число байтов или одинокая половина пары)");
        text = std::move(*decoded);
    } else {
        text = validUtf8(bytes) ? std::string(bytes) : common::cp1251ToUtf8(bytes);
    }
    // Writers that end their text with a NUL character: it carries nothing.
    while (!text.empty() && text.back() == '\0') text.pop_back();
    if (text.find('\0') != std::string::npos) return failure(0, 0, "файл не текстовый (в нём есть нулевые байты)");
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
    case Format::Delimited:
        r = readDelimited(text, options);
        break;
    }
    if (r.file) {
        r.file->name = std::string(name);
        r.file->path = std::string(name);
        r.file->sha256 = sha256Hex(bytes);
    }
    return r;
}

ReadResult readCurveFile(const std::filesystem::path& path, const ReadOptions& options) {
    const auto bytes = common::readRegularFile(path, kMaxCurveFileBytes);
    if (!bytes) return failure(0, 0, bytes.reason);
    auto r = readCurveBytes(*bytes.bytes, path.filename().string(), options);
    if (r.file) r.file->path = path.string();
    return r;
}

} // namespace ketra::importer
