#include "report_lib/pages/Spreadsheet.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "common/TextReader.h"
#include "common/Translate.h"
#include "report_lib/ExchangeFiles.h"
#include "report_lib/ReportText.h"

#include <xlsxwriter.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace ketra::report {
namespace {

// Splits on '\n' and drops one trailing '\r' per line. A final newline adds no empty last line,
// because the loop ends at pos == size: "a\r\nb\n" gives {"a", "b"}.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(pos, end - pos);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        out.push_back(std::move(l));
        pos = end + 1;
    }
    return out;
}

// Strips only spaces, not tabs; an all-space string gives "".
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// "dd.mm.yyyy" or "hh:mm:ss" split into three numbers.
std::optional<std::array<int, 3>> threeNumbers(std::string_view s, char sep) {
    std::array<int, 3> v{};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        // The first two parts end at the separator and the third runs to the end: "14.12.2026"
        // gives {14, 12, 2026}, while "14.12" fails because the second find finds nothing.
        const std::size_t end = i < 2 ? s.find(sep, pos) : s.size();
        if (end == std::string_view::npos) return std::nullopt;
        const auto n = common::parseInt(s.substr(pos, end - pos));
        if (!n) return std::nullopt;
        v[i] = *n;
        pos = end + 1;
    }
    return v;
}

// Zero-based column indices whose values are written as a date and a time instead of numbers or
// text.
constexpr int kDateGroup = 5;
constexpr int kTimeGroup = 6;

} // namespace

// Trims the name and cuts it at its first dot: " PROT1.DAT " gives "<folder>/PROT1.xlsx". An empty
// or dot-first name falls back to "Ketra". The cut happens on the Windows-1251 bytes, before the
// conversion to UTF-8.
std::filesystem::path spreadsheetPath(const std::filesystem::path& folder, std::string_view fileValueCp1251) {
    std::string name = trimmed(fileValueCp1251);
    name = name.substr(0, name.find('.'));
    if (name.empty()) name = "Ketra";
    return folder / (common::cp1251ToUtf8(name) + ".xlsx");
}

SpreadsheetResult buildSpreadsheet(const std::filesystem::path& folder) {
    const auto results = common::readFileBytes(folder / "sv_Tvlg_res.dat");
    std::string first;
    if (results) {
        const auto l = lines(*results);
        if (l.size() > 1) first = l[1];
    }
    return buildSpreadsheet(folder, spreadsheetPath(folder, first));
}

SpreadsheetResult buildSpreadsheet(const std::filesystem::path& folder, const std::filesystem::path& out) {
    SpreadsheetResult result;
    result.path = out;
    const auto resultsText = common::readFileBytes(folder / "sv_Tvlg_res.dat");
    const auto tableText = common::readFileBytes(folder / "sv_Tab_CRT.dat");
    if (!resultsText || !tableText) {
        result.error = fillText(common::trText("Spreadsheet", "нет файлов обмена в %1"), {folder.string()});
        return result;
    }
    const auto table = lines(*tableText);
    const auto values = lines(*resultsText);
    // A missing or unparsable count becomes 0, which the check below then rejects.
    const int groups = table.size() > 1 ? common::parseInt(trimmed(table[1])).value_or(0) : 0;
    const int rows = table.size() > 4 ? common::parseInt(trimmed(table[4])).value_or(0) : 0;
    // Each group needs rows + 2 lines, except the last group's final one: 3 groups of 10 rows need
    // 35 lines. The 1000 caps keep groups·(rows + 2) small.
    if (groups <= 0 || rows < 0 || groups > 1000 || rows > 1000 ||
        values.size() < static_cast<std::size_t>(groups) * (rows + 2) - 1) {
        result.error = common::trText("Spreadsheet", "файлы обмена неполны");
        return result;
    }

    // The workbook is built in a scratch file beside `out`, then written whole over it.
    const common::ScratchFile scratch(out);
    if (!scratch.ok()) {
        result.error = scratch.error();
        return result;
    }
    lxw_workbook* book = workbook_new(scratch.path().c_str());
    if (book == nullptr) {
        result.error = fillText(common::trText("Spreadsheet", "не удается создать %1"), {out.string()});
        return result;
    }
    // The first error of any call; the workbook is closed (and its memory freed) whatever happened.
    lxw_error failed = LXW_NO_ERROR;
    const auto check = [&](lxw_error e) {
        if (failed == LXW_NO_ERROR) failed = e;
    };
    const std::string sheetName = common::trText("Spreadsheet", "Результаты");
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.c_str());
    lxw_format* head = workbook_add_format(book);
    lxw_format* date = workbook_add_format(book);
    lxw_format* time = workbook_add_format(book);
    // Any missing object fails the whole build, with the book closed first so its memory is
    // released.
    if (sheet == nullptr || head == nullptr || date == nullptr || time == nullptr) {
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        workbook_close(book);
        result.error = fillText(common::trText("Spreadsheet", "не удается записать %1: %2"),
                                {out.string(), lxw_strerror(failed)});
        return result;
    }
    format_set_bold(head);
    format_set_text_wrap(head);
    format_set_num_format(date, "dd.mm.yyyy");
    format_set_num_format(time, "hh:mm:ss");

    for (int g = 0; g < groups; ++g) {
        const std::size_t headingLine = 7 + 3 * static_cast<std::size_t>(g);
        const std::string heading = headingLine < table.size() ? trimmed(table[headingLine]) : std::string();
        const std::string label = values[static_cast<std::size_t>(g) * (rows + 2)];
        // The headings, their notes and the program's own notes in the interface's language; values as the
        // files hold them.
        check(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(g),
                                     shownExchangeText(common::cp1251ToUtf8(heading)).c_str(), head));
        check(worksheet_write_comment(sheet, 0, static_cast<lxw_col_t>(g),
                                      shownExchangeText(common::cp1251ToUtf8(label)).c_str()));
        check(worksheet_set_column(sheet, static_cast<lxw_col_t>(g), static_cast<lxw_col_t>(g), 14, nullptr));
        // Blank values leave their cell empty. Sheet row 0 holds the headings, so value `row` goes
        // to sheet row row + 1.
        for (int row = 0; row < rows; ++row) {
            const std::string text = trimmed(values[static_cast<std::size_t>(g) * (rows + 2) + 1 + row]);
            if (text.empty()) continue;
            const auto r = static_cast<lxw_row_t>(row + 1);
            const auto c = static_cast<lxw_col_t>(g);
            if (g == kDateGroup) {
                if (const auto d = threeNumbers(text, '.')) {
                    // lxw_datetime runs year, month, day, hour, minute, second, so the dd.mm.yyyy
                    // parts are reversed. A date keeps a zero time.
                    lxw_datetime dt = {(*d)[2], (*d)[1], (*d)[0], 0, 0, 0};
                    check(worksheet_write_datetime(sheet, r, c, &dt, date));
                    continue;
                }
            } else if (g == kTimeGroup) {
                if (const auto t = threeNumbers(text, ':')) {
                    // A time alone has a zero date, which the "hh:mm:ss" format shows as a time of
                    // day.
                    lxw_datetime dt = {0, 0, 0, (*t)[0], (*t)[1], static_cast<double>((*t)[2])};
                    check(worksheet_write_datetime(sheet, r, c, &dt, time));
                    continue;
                }
            } else if (const auto number = common::parseReal(text)) {
                check(worksheet_write_number(sheet, r, c, *number, nullptr));
                continue;
            }
            // A date or time that does not split into three numbers, and any non-numeric value in
            // the other columns, is written as text.
            check(worksheet_write_string(sheet, r, c, shownExchangeText(common::cp1251ToUtf8(text)).c_str(),
                                         nullptr));
        }
    }
    // The close runs even after an earlier error so the book is freed; its own error counts only
    // if none came before.
    check(workbook_close(book));
    if (failed != LXW_NO_ERROR) {
        result.error = fillText(common::trText("Spreadsheet", "не удается записать %1: %2"),
                                {out.string(), lxw_strerror(failed)});
        return result;
    }
    // Only here does the new workbook take the target's place; on failure the error comes from
    // replaceTarget and ok stays false.
    if (!scratch.replaceTarget(&result.error)) return result;
    result.ok = true;
    return result;
}

} // namespace ketra::report
