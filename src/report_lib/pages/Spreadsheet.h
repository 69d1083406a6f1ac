#pragma once
// The spreadsheet builder (svTab): reads the two exchange files of a mode's folder and writes a real
// .xlsx workbook beside them, one sheet with a heading row and one row per element; numbers as
// numbers, the measurement date as a date and its time as a time.
#include <filesystem>
#include <string>

namespace ketra::report {

// <folder>/<protocol file name up to its first dot>.xlsx; the name comes from the first value of
// the file group (Windows-1251), "Ketra" when it is empty.
std::filesystem::path spreadsheetPath(const std::filesystem::path& folder, std::string_view fileValueCp1251);

struct SpreadsheetResult {
    bool ok = false;
    std::filesystem::path path;
    std::string error; // UTF-8
};

// Builds the workbook from <folder>/sv_Tvlg_res.dat and sv_Tab_CRT.dat. The workbook is written
// beside and renamed over an earlier one, so a failed build leaves the earlier workbook intact.
SpreadsheetResult buildSpreadsheet(const std::filesystem::path& folder);
// As above, into `out`.
SpreadsheetResult buildSpreadsheet(const std::filesystem::path& folder, const std::filesystem::path& out);

} // namespace ketra::report
