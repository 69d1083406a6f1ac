#pragma once
// The two spreadsheet exchange files (sv_Tvlg_res.dat and sv_Tab_CRT.dat) handed to the spreadsheet
// builder, in the mode of the current element (1) or of every selected element (2).
#include "protocol/ProtocolRecord.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace ketra::report {

inline constexpr int kParameterGroups = 20;

// Mode by the number of report tabs: three give 2, two give 1, anything else 0 (no files).
int exchangeMode(int tabCount);

// \Base_Pr\Excel\Excel1\ or \Base_Pr\Excel\Excel2\ under the program directory.
std::filesystem::path exchangeFolder(const std::filesystem::path& programDir, int mode);

struct ExchangeFiles {
    std::string results; // sv_Tvlg_res.dat, Windows-1251, CR LF
    std::string table;   // sv_Tab_CRT.dat
};

// Mode 1 describes the record's current element, mode 2 every element whose flag is 1.
ExchangeFiles exchangeFiles(const protocol::ProtocolRecord& record, const std::array<std::uint8_t, 5>& flags,
                            int mode);

// Writes both files into the mode's folder, each replaced atomically. Returns the messages of the
// files that could not be written ("Ошибка при записи файла ..."); empty when both were written.
std::vector<std::string> writeExchangeFiles(const std::filesystem::path& programDir, int mode,
                                            const ExchangeFiles& files);

// General format with five significant digits (0.05, -1.2, 30, 1.2346E5).
std::string generalFormat5(double v);

} // namespace ketra::report
