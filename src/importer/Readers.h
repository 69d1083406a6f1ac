#pragma once
// One reader per format; each takes the file's text (UTF-8) and gives the curves in volts and
// amperes, or the line and column where the text stops making sense. None of them writes anything.
//
// - Delimited text: comma, semicolon or tab between cells; a decimal point or a decimal comma;
//   lines before the table skipped. Either a potential column and one current column per curve
//   (titles above them, optional; the potential is the column whose title names volts, the
//   currents those whose titles name amperes, other columns left out), or pairs of potential and
//   current columns side by side (scans of a CSV export), or a header row of potentials and one
//   curve per row after up to three label cells. Units from the titles ("E/mV", "I (µA)"), else
//   from the options. A second table in the file is refused as such.
// - CH Instruments text export: header lines ("Init E (V) = -1.2" ...), then the table under
//   "Potential/V, Current/A" (or several current columns such as "Diff(A), For(A), Rev(A)").
// - Gamry DTA: tab-separated; every "NAME\tTABLE" block (the name may hold blanks) with a line of
//   column names, a line of units and its rows. A sweep is "Vf" against "Im"; a pulse table
//   (square wave, differential pulse: Vfwd Vrev Vstep Ifwd Irev Idif) is "Vstep" against "Idif",
//   or against "Ifwd" or "Irev" as the options say. The "Over" column flags overloaded readings.
//   Tables without such columns (open-circuit potential against time) are skipped.
// - EC-Lab text export (.mpt): "EC-Lab ASCII FILE", "Nb header lines : N", the titles on line N,
//   tab-separated rows with a decimal point or comma; "Ewe/V" against "<I>/mA".
// - PalmSens session (.pssession): JSON in UTF-16 (importer/PsSession.h).
// Any reader of a table takes the potential and current columns the options name (title or number).
#include "importer/CurveData.h"

#include <filesystem>

namespace ketra::importer {

ReadResult readDelimited(std::string_view text, const ReadOptions& options);
ReadResult readChiText(std::string_view text, const ReadOptions& options);
ReadResult readGamryDta(std::string_view text, const ReadOptions& options);
ReadResult readEcLabText(std::string_view text, const ReadOptions& options);

// Which reader a text is for, from its content.
Format detectFormat(std::string_view text);

// The largest file a reader takes.
inline constexpr std::uintmax_t kMaxCurveFileBytes = 32u << 20;

// Reads a file whole, recognises its format and reads it: UTF-16 with its byte-order mark is
// decoded, other bytes that are no UTF-8 are taken as Windows-1251. Sets path, name and hash of the file.
ReadResult readCurveFile(const std::filesystem::path& path, const ReadOptions& options);
// The same for bytes in memory (`name` stands for the file in messages).
ReadResult readCurveBytes(std::string_view bytes, std::string_view name, const ReadOptions& options);

} // namespace ketra::importer
