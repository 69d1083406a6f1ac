#pragma once
// The two spreadsheet exchange files (sv_Tvlg_res.dat and sv_Tab_CRT.dat) handed to the spreadsheet
// builder, in the mode of the current element (1) or of every selected element (2).
#include "protocol/ProtocolRecord.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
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

// How far an element's stored result stands, for the reader of the files (UTF-8): `problem` says why
// it is no result ("результат устарел", "результат недействителен: пик обрезан", "результат
// невозможен: ..."; empty when it stands), `verdict` the assessment ("надёжно", "проверьте: ...").
struct ResultNote {
    std::string problem;
    std::string verdict;
};
using ResultNotes = std::array<ResultNote, 5>; // [element - 1]

// Mode 1 describes the record's current element, mode 2 every element whose flag is 1. With `notes`
// a concentration that is no result carries its problem after the number (so it is never taken for
// a plain number), and a last group "19.Параметр №19 Оценка" holds each element's verdict.
ExchangeFiles exchangeFiles(const protocol::ProtocolRecord& record, const std::array<std::uint8_t, 5>& flags,
                            int mode, const ResultNotes* notes = nullptr);

// Writes both files into the mode's folder, each replaced atomically. Returns the messages of the
// files that could not be written ("Ошибка при записи файла ..."); empty when both were written.
std::vector<std::string> writeExchangeFiles(const std::filesystem::path& programDir, int mode,
                                            const ExchangeFiles& files);

// A text the files hold (UTF-8) as the spreadsheet shows it: a group's label or heading, or the note
// "Недостаточно пиков", in the interface's language (trimmed of blanks); any other text (values,
// names) as it is.
std::string shownExchangeText(std::string_view text);

// General format with five significant digits (0.05, -1.2, 30, 1.2346E5).
std::string generalFormat5(double v);

} // namespace ketra::report
