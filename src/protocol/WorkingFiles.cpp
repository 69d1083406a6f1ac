/*
 * Reads and writes the fixed working files under the program folder: the prepared protocol image,
 * raw and processed run files, per-kind curve files, a one-curve clipboard, an all-curves
 * clipboard and undo. Every write goes through saveText, which creates the folder and then writes
 * atomically. Both paste operations save undo first. Undo has two files: a curves text, which
 * saveUndo alone also writes, and a binary image that keepUndo adds. takeUndo uses the image only
 * when its curves reproduce that text exactly.
 */
#include "protocol/WorkingFiles.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <algorithm>
#include <array>

namespace ketra::protocol {
namespace {

namespace fs = std::filesystem;

// Folder and file-name prefix of each kind's processed run files, and the kind curve file names.
constexpr std::array<std::string_view, kCurveKinds> kRunFolders = {"Fon", "Prb", "Db1", "Db2", "Db3", "Db4"};
constexpr std::array<std::string_view, kCurveKinds> kRunPrefixes = {"fon_", "prb_", "db1_",
                                                                    "db2_", "db3_", "db4_"};
constexpr std::array<std::string_view, kCurveKinds> kKindCurveFiles = {
    "Fon_tk.izm", "Prb_tk.izm", "Db1_tk.izm", "Db2_tk.izm", "Db3_tk.izm", "Db4_tk.izm"};

// Clamps instead of failing, so kind 0 maps to the first kind and 9 maps to the last.
int kindIndex(int kind) {
    return std::clamp(kind, 1, kCurveKinds) - 1;
}

bool saveText(const fs::path& path, const std::string& text, std::string* error) {
    if (!common::ensureParentDir(path)) {
        if (error) *error = "cannot create the folder of \"" + path.string() + "\"";
        return false;
    }
    return common::writeFileAtomic(path, text, error);
}

// An index past the span gives 0.0, so short spans are written padded with zeros.
double valueAt(std::span<const double> values, int i) {
    return i >= 0 && std::size_t(i) < values.size() ? values[std::size_t(i)] : 0.0;
}

} // namespace

fs::path preparedProtocolPath(const fs::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Vprb_Nrz.new");
}

fs::path rawRunPath(const fs::path& programDir, int run) {
    // A run outside 1..kMaxRuns silently becomes run 1; runCurvePath does no such check.
    if (run < 1 || run > kMaxRuns) run = 1;
    return common::resolveUnder(programDir, "\\Base_Pr\\Bufer\\buf_" + std::to_string(run) + ".dat");
}

fs::path runCurvePath(const fs::path& programDir, int kind, int run) {
    const int k = kindIndex(kind);
    return common::resolveUnder(programDir, "\\Base_Pr\\Bufer\\" + std::string(kRunFolders[k]) + "\\" +
                                                std::string(kRunPrefixes[k]) + std::to_string(run) + ".dat");
}

fs::path kindCurvePath(const fs::path& programDir, int kind) {
    return common::resolveUnder(programDir,
                                "\\Base_Pr\\Bufer\\" + std::string(kKindCurveFiles[kindIndex(kind)]));
}

fs::path clipboardPath(const fs::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Copy\\Copy_VA.Buf");
}

fs::path undoPath(const fs::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Copy\\Undo_VA.dat");
}

fs::path allCurvesPath(const fs::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Copy\\Cop_All.dat");
}

// ---- Prepared protocol ----

bool writePreparedProtocol(const fs::path& programDir, const ProtocolRecord& record, std::string* error) {
    // Stores the binary image bytes as they are, not as text.
    const auto image = record.toImage();
    return saveText(preparedProtocolPath(programDir),
                    std::string(reinterpret_cast<const char*>(image.data()), image.size()), error);
}

bool readPreparedProtocol(const fs::path& programDir, ProtocolRecord& record, std::string* error) {
    const auto path = preparedProtocolPath(programDir);
    const auto bytes = common::readFileBytes(path);
    if (!bytes) {
        if (error) *error = "cannot read \"" + path.string() + "\"";
        return false;
    }
    const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                              bytes->size());
    if (!record.fromImage(image)) {
        if (error)
            // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
            *error = std::string(1, '"').append(path.string()).append("\" holds ")
                         .append(std::to_string(bytes->size())).append(" bytes instead of ")
                         .append(std::to_string(kImageSize));
        return false;
    }
    return true;
}

// ---- Run files ----

std::string rawRunText(std::span<const double> values, int count) {
    // Count is capped by kMaxRunValues and by the span size, negatives become 0, and an odd count
    // is rounded down: count 7 writes 6 values after the count.
    int v = std::min({count, kMaxRunValues, int(std::min<std::size_t>(values.size(), kMaxRunValues))});
    if (v < 0) v = 0;
    v -= v % 2;
    common::TextWriter w;
    w.reserve(std::size_t(v) * 9 + 16);
    w.integer(v, 5);
    for (int i = 0; i < v; ++i)
        w.fixed(values[std::size_t(i)], 7, 3);
    return w.take();
}

bool writeRawRun(const fs::path& programDir, int run, std::span<const double> values, int count,
                 std::string* error) {
    return saveText(rawRunPath(programDir, run), rawRunText(values, count), error);
}

std::string runCurveText(std::span<const double> currents, std::span<const double> potentials,
                         int pointCount) {
    // Writes the count, the currents, a line break, then the potentials, with missing values
    // written as 0.
    const int n = std::clamp(pointCount, 0, kMaxRunValues);
    common::TextWriter w;
    w.reserve(std::size_t(n) * 18 + 16);
    w.integer(n, 7);
    for (int i = 0; i < n; ++i)
        w.fixed(valueAt(currents, i), 7, 3);
    w.line();
    for (int i = 0; i < n; ++i)
        w.fixed(valueAt(potentials, i), 7, 3);
    return w.take();
}

bool writeRunCurve(const fs::path& programDir, int kind, int run, std::span<const double> currents,
                   std::span<const double> potentials, int pointCount, std::string* error) {
    return saveText(runCurvePath(programDir, kind, run), runCurveText(currents, potentials, pointCount),
                    error);
}

// No count: always kPoints currents, a line break, and kPoints potentials.
std::string kindCurveText(std::span<const double> currents, std::span<const double> potentials) {
    common::TextWriter w;
    w.reserve(kPoints * 18 + 4);
    for (int i = 0; i < kPoints; ++i)
        w.fixed(valueAt(currents, i), 7, 3);
    w.line();
    for (int i = 0; i < kPoints; ++i)
        w.fixed(valueAt(potentials, i), 7, 3);
    return w.take();
}

bool writeKindCurve(const fs::path& programDir, int kind, std::span<const double> currents,
                    std::span<const double> potentials, std::string* error) {
    return saveText(kindCurvePath(programDir, kind), kindCurveText(currents, potentials), error);
}

RunCurveReadResult readRunCurve(const fs::path& path, RunFileMode mode, std::span<double> currents,
                                std::span<double> potentials, int& count) {
    RunCurveReadResult result;
    auto in = common::TextReader::open(path);
    if (!in) {
        result.error = "cannot open \"" + path.string() + "\"";
        return result;
    }
    result.opened = true;
    int n = kPoints;
    // Without a count line, kPoints values are expected; a count read from the file is clamped to
    // 0..kMaxRunValues.
    if (mode == RunFileMode::WithCount) n = std::clamp(in->readInt(), 0, kMaxRunValues);
    // Set before reading, so it reports the header's count even when fewer values follow.
    count = n;
    auto store = [](std::span<double> to, int i, double v) {
        // Values beyond the caller's spans are read and then dropped.
        if (std::size_t(i) < to.size()) to[std::size_t(i)] = v;
    };
    for (int i = 0; i < n && !in->failed(); ++i) {
        const double c = in->readReal();
        if (in->failed()) break;
        store(currents, i, c);
        result.leastCurrent = std::min(result.leastCurrent, c);
        result.greatestCurrent = std::max(result.greatestCurrent, c);
    }
    // Skips the rest of the currents line, the break that runCurveText writes.
    if (!in->failed()) in->skipLine();
    for (int i = 0; i < n && !in->failed(); ++i) {
        const double p = in->readReal();
        if (!in->failed()) store(potentials, i, p);
    }
    // A negative least current is reported as 0.
    if (result.leastCurrent < 0) result.leastCurrent = 0;
    // Whether the input lasted; the error below is set only when the reader reports a failure.
    result.whole = !in->ranOut();
    if (in->failed()) {
        result.error = "a number out of range in \"" + path.string() + "\"";
        return result;
    }
    result.ok = true;
    return result;
}

// ---- Curve clipboard ----

std::string clipboardText(const ProtocolRecord& record, int kind) {
    // Writes the slot's full arrays, currents then potentials, with no count or line break;
    // pasteCurve reads them back in that order.
    const auto& slot = record.curves[std::size_t(kindIndex(kind))];
    common::TextWriter w;
    w.reserve(kPoints * 18);
    for (double v : slot.current)
        w.fixed(v, 7, 3);
    for (double v : slot.potential)
        w.fixed(v, 7, 3);
    return w.take();
}

bool copyCurve(const fs::path& programDir, const ProtocolRecord& record, int kind, std::string* error) {
    return saveText(clipboardPath(programDir), clipboardText(record, kind), error);
}

int pasteCurve(const fs::path& programDir, ProtocolRecord& record, int kind, std::string* error) {
    // A failed undo save does not stop the paste, though error may be set.
    saveUndo(programDir, record, error);
    auto& slot = record.curves[std::size_t(kindIndex(kind))];
    if (auto in = common::TextReader::open(clipboardPath(programDir))) {
        // A number out of range stops reading; what was read stays.
        [&] {
            for (double& v : slot.current) {
                const double x = in->readReal();
                if (in->failed()) return;
                v = x;
            }
            for (double& v : slot.potential) {
                const double x = in->readReal();
                if (in->failed()) return;
                v = x;
            }
        }();
    } else {
        // With no clipboard file, the target curve is cleared.
        slot.current.fill(0.0);
        slot.potential.fill(0.0);
    }
    // curveCount is raised to cover the pasted kind, never lowered.
    if (record.curveCount < kind)
        record.curveCount = static_cast<std::uint8_t>(std::clamp(kind, 0, kCurveKinds));
    return record.curveCount;
}

// ---- All-curves files ----

std::string curvesFileText(const ProtocolRecord& record) {
    // For each slot, writes kPoints currents interleaved with kPoints - 1 potentials, leaving out
    // the last potential, then the count. That makes kCurveKinds * (2 * kPoints - 1) reals and one
    // integer, the layout isCurvesFile checks.
    common::TextWriter w;
    w.reserve(kCurveKinds * 1001 * 9 + 8);
    for (const auto& slot : record.curves) {
        for (int i = 0; i < kPoints; ++i) {
            w.fixed(slot.current[std::size_t(i)], 6, 2);
            if (i + 1 < kPoints) w.fixed(slot.potential[std::size_t(i)], 6, 4);
        }
    }
    w.integer(record.curveCount, 1);
    return w.take();
}

bool writeCurvesFile(const fs::path& path, const ProtocolRecord& record, std::string* error) {
    return saveText(path, curvesFileText(record), error);
}

bool readCurvesFile(const fs::path& path, ProtocolRecord& record) {
    auto in = common::TextReader::open(path);
    if (!in) {
        // The last potential of each slot is not in the file, so it is left as it was here and
        // when reading.
        for (auto& slot : record.curves) {
            slot.current.fill(0.0);
            std::fill(slot.potential.begin(), slot.potential.end() - 1, 0.0);
        }
        record.curveCount = 0;
        return false;
    }
    for (auto& slot : record.curves) {
        for (int i = 0; i < kPoints; ++i) {
            const double c = in->readReal();
            // A failure midway returns false, leaving the earlier slots already overwritten.
            if (in->failed()) return false;
            slot.current[std::size_t(i)] = c;
            if (i + 1 < kPoints) {
                const double p = in->readReal();
                if (in->failed()) return false;
                slot.potential[std::size_t(i)] = p;
            }
        }
    }
    const std::int32_t count = in->readInt();
    if (in->failed()) return false;
    // Only the low 8 bits of the count are kept.
    record.curveCount = static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) & 0xFF);
    return true;
}

bool isCurvesFile(const fs::path& path) {
    const auto bytes = common::readFileBytes(path);
    if (!bytes) return false;
    constexpr int kValues = kCurveKinds * (2 * kPoints - 1);
    const std::string_view text(*bytes);
    std::size_t pos = 0;
    // Checks the expected reals and then one integer; any tokens after them are not examined.
    for (int n = 0; n <= kValues; ++n) {
        pos = text.find_first_not_of(" \t\r\n", pos);
        if (pos == std::string_view::npos) return false;
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", pos), text.size());
        const auto token = text.substr(pos, end - pos);
        if (n < kValues ? !common::parseReal(token) : !common::parseInt(token)) return false;
        pos = end;
    }
    return true;
}

bool saveUndo(const fs::path& programDir, const ProtocolRecord& record, std::string* error) {
    return writeCurvesFile(undoPath(programDir), record, error);
}

bool restoreUndo(const fs::path& programDir, ProtocolRecord& record) {
    return readCurvesFile(undoPath(programDir), record);
}

bool copyAllCurves(const fs::path& programDir, const ProtocolRecord& record, std::string* error) {
    return writeCurvesFile(allCurvesPath(programDir), record, error);
}

bool pasteAllCurves(const fs::path& programDir, ProtocolRecord& record, std::string* error) {
    saveUndo(programDir, record, error);
    return readCurvesFile(allCurvesPath(programDir), record);
}

fs::path undoImagePath(const fs::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Copy\\Undo_VA.rec");
}

// The image goes first; takeUndo needs both files, and it rejects an image whose curves differ
// from the text.
bool keepUndo(const fs::path& programDir, const ProtocolRecord& record, std::string* error) {
    const auto image = record.toImage();
    if (!saveText(undoImagePath(programDir), std::string(reinterpret_cast<const char*>(image.data()), image.size()),
                  error))
        return false;
    return saveUndo(programDir, record, error);
}

bool takeUndo(const fs::path& programDir, ProtocolRecord& record) {
    const auto text = common::readFileBytes(undoPath(programDir));
    if (!text) return false;
    // The image is used only when its curves write out to exactly the undo text. If a later
    // saveUndo, from a paste, replaced the text alone, the stale image fails this test.
    if (const auto bytes = common::readFileBytes(undoImagePath(programDir))) {
        ProtocolRecord kept;
        const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                                  bytes->size());
        if (kept.fromImage(image) && curvesFileText(kept) == *text) {
            record.curves = kept.curves;
            record.curveCount = kept.curveCount;
            record.status = kept.status;
            return true;
        }
    }
    // Fallback restores curves and count from the text but leaves status alone; true is returned
    // even if that read fails.
    restoreUndo(programDir, record);
    return true;
}

} // namespace ketra::protocol
