#pragma once
// Working files under the program directory: the prepared protocol (a raw record image), the
// measurement run files, the kind curve files, the curve clipboard, its undo copy and the
// all-curves files (Cop_All.dat and user *.CVA files).
//
// Every writer replaces its file atomically and tells the caller whether it succeeded; when it did
// not, the previous file is left intact and `error` (when given) holds a readable reason.
#include "protocol/ProtocolRecord.h"

#include <filesystem>
#include <span>
#include <string>

namespace ketra::protocol {

// Run numbers and the sizes of the run files.
inline constexpr int kMaxRuns = 10;
inline constexpr int kMaxRunValues = 20000;
// Starting values of the least and greatest current reported by readRunCurve.
inline constexpr double kLeastCurrentStart = 1000000.0;
inline constexpr double kGreatestCurrentStart = -1000000.0;

// ---- Paths (resolved under the program directory without regard to case) ----

// \Base_Pr\Vprb_Nrz.new
std::filesystem::path preparedProtocolPath(const std::filesystem::path& programDir);
// \Base_Pr\Bufer\buf_<run>.dat; a run outside 1..10 uses buf_1.dat.
std::filesystem::path rawRunPath(const std::filesystem::path& programDir, int run);
// \Base_Pr\Bufer\<Fon|Prb|Db1..Db4>\<fon_|prb_|db1_..db4_><run>.dat for kind 1..6; any run number.
std::filesystem::path runCurvePath(const std::filesystem::path& programDir, int kind, int run);
// \Base_Pr\Bufer\<Fon|Prb|Db1..Db4>_tk.izm for kind 1..6.
std::filesystem::path kindCurvePath(const std::filesystem::path& programDir, int kind);
// \Base_Pr\Copy\Copy_VA.Buf, \Base_Pr\Copy\Undo_VA.dat, \Base_Pr\Copy\Cop_All.dat
std::filesystem::path clipboardPath(const std::filesystem::path& programDir);
std::filesystem::path undoPath(const std::filesystem::path& programDir);
std::filesystem::path allCurvesPath(const std::filesystem::path& programDir);

// ---- Prepared protocol: exactly one 55,176-byte record image ----

bool writePreparedProtocol(const std::filesystem::path& programDir, const ProtocolRecord& record,
                           std::string* error = nullptr);
// False when the file is missing, unreadable or not exactly one image long; the record is then left
// unchanged (a file of the wrong size is rejected whole).
bool readPreparedProtocol(const std::filesystem::path& programDir, ProtocolRecord& record,
                          std::string* error = nullptr);

// ---- Run files ----

// Raw run: the count V (the smaller of `count` and 20000, made even, never more than values.size()),
// then V values in fixed 7.3.
bool writeRawRun(const std::filesystem::path& programDir, int run, std::span<const double> values, int count,
                 std::string* error = nullptr);
// The raw run file's text (for tests and the tool).
std::string rawRunText(std::span<const double> values, int count);

// Processed run: point count, the currents, a blank line, the potentials (fixed 7.3).
bool writeRunCurve(const std::filesystem::path& programDir, int kind, int run,
                   std::span<const double> currents, std::span<const double> potentials, int pointCount,
                   std::string* error = nullptr);
std::string runCurveText(std::span<const double> currents, std::span<const double> potentials,
                         int pointCount);

// Kind curve file: 501 currents, a blank line, 501 potentials (fixed 7.3); no count line.
bool writeKindCurve(const std::filesystem::path& programDir, int kind, std::span<const double> currents,
                    std::span<const double> potentials, std::string* error = nullptr);
std::string kindCurveText(std::span<const double> currents, std::span<const double> potentials);

enum class RunFileMode : int {
    WithCount = 1, // processed run file: the count line first
    KindCurve = 2, // kind curve file: 501 points, no count line
};

struct RunCurveReadResult {
    bool opened = false; // false: the file could not be opened; count and arrays were left unchanged
    bool ok = false;     // opened and read to the end without a number out of range
    double leastCurrent = kLeastCurrentStart; // a negative least is reported as 0
    double greatestCurrent = kGreatestCurrentStart;
    std::string error; // the reason when !ok
    // False when the file ended before the values its count (or the kind curve's 501 points) promised;
    // what was there is read all the same.
    bool whole = true;
};

// Reads a processed run file (WithCount: the count line, limited to 0..20000) or a kind curve file
// (KindCurve: count 501). Values go into currents/potentials from index 0; values beyond the arrays'
// sizes are read and dropped. A number out of range stops reading and is reported.
RunCurveReadResult readRunCurve(const std::filesystem::path& path, RunFileMode mode,
                                std::span<double> currents, std::span<double> potentials, int& count);

// ---- Curve clipboard (one curve) ----

// Copy_VA.Buf from the kind's 501 currents and 501 potentials.
bool copyCurve(const std::filesystem::path& programDir, const ProtocolRecord& record, int kind,
               std::string* error = nullptr);
// saveUndo first, then the clipboard into the kind (zeros when the file is missing); curveCount is
// raised to `kind` when lower. Returns the new curveCount. `error` receives a failed undo write.
int pasteCurve(const std::filesystem::path& programDir, ProtocolRecord& record, int kind,
               std::string* error = nullptr);
std::string clipboardText(const ProtocolRecord& record, int kind);

// ---- All-curves files: Undo_VA.dat, Cop_All.dat and user *.CVA files ----

// The 6007-line text: per kind 1001 alternating lines (current 6.2, potential 6.4; no potential of
// point 501), then curveCount.
std::string curvesFileText(const ProtocolRecord& record);
bool writeCurvesFile(const std::filesystem::path& path, const ProtocolRecord& record,
                     std::string* error = nullptr);
// A missing file reads as all zeros, curveCount included; the potential of point 501 of every kind
// keeps its value. A number out of range stops reading silently (what was read stays). Returns true
// when the file was there and read to the end.
bool readCurvesFile(const std::filesystem::path& path, ProtocolRecord& record);
// True when the file holds 6006 numbers and a curve count in the order above; a file the user chose
// is checked first, since the lenient reader takes anything as zeros.
bool isCurvesFile(const std::filesystem::path& path);

bool saveUndo(const std::filesystem::path& programDir, const ProtocolRecord& record,
              std::string* error = nullptr);
bool restoreUndo(const std::filesystem::path& programDir, ProtocolRecord& record);
bool copyAllCurves(const std::filesystem::path& programDir, const ProtocolRecord& record,
                   std::string* error = nullptr);
// saveUndo first, then Cop_All.dat into the record. Returns what readCurvesFile returns; `error`
// receives a failed undo write.
bool pasteAllCurves(const std::filesystem::path& programDir, ProtocolRecord& record,
                    std::string* error = nullptr);

// ---- The exact undo copy ----
// Undo_VA.dat keeps currents to two decimals, the protocol file to three: restoring from it alone
// would change what was measured. Beside it, Undo_VA.rec keeps the whole record image; it is used
// only while it matches Undo_VA.dat, so a Undo_VA.dat written by anyone else still wins.

// \Base_Pr\Copy\Undo_VA.rec
std::filesystem::path undoImagePath(const std::filesystem::path& programDir);
// Writes Undo_VA.rec, then Undo_VA.dat. False (with the reason) when either was not written.
bool keepUndo(const std::filesystem::path& programDir, const ProtocolRecord& record, std::string* error = nullptr);
// The curves and curveCount of the undo copy into `record`, exact (with the `status` the file had)
// when Undo_VA.rec matches Undo_VA.dat; as restoreUndo otherwise. False when there is no undo copy (the record is unchanged).
bool takeUndo(const std::filesystem::path& programDir, ProtocolRecord& record);

} // namespace ketra::protocol
