/*
 * Writes and reads the per-element result files El<n>.dat under Base_pr/Obr, and builds the same
 * data from a stored protocol record. buildElementFile and ReadElementFile walk one fixed field
 * order, so a change to either must be mirrored in the other. A first line of 1 marks a file with
 * results; ClearElementFiles writes 0. Every write goes through saveScratchFile.
 * storedElementResult and chartFromElementFile feed the concentration chart from either source.
 */
#include "processing/ElementResultFile.h"

#include "common/BasePath.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ketra::processing {

std::filesystem::path elementFilePath(const std::filesystem::path& programDir, int element) {
    return common::resolveUnder(programDir, "\\Base_pr\\Obr\\El" + std::to_string(element) + ".dat");
}

namespace {

// Layout: 1, the five header values, then per peak 1..6 four mark slots, the height, five
// estimates for peaks up to 4, an added concentration for peaks up to 5, and the area; then mark
// count, mark mode and name.
common::TextWriter buildElementFile(const ElementFileData& d) {
    common::TextWriter w;
    const ProcessingResults& r = d.results;
    w.integer(1);
    w.scientific(d.fittedSignal);
    w.integer(d.signalMode);
    w.integer(d.kind);
    w.scientific(d.currentAdded);
    w.scientific(d.sampleFactor);
    // The error arrays are written at i+3, which reaches 7 for peak 4 and lies past the last index
    // of a 7-element array; 0.0 is written there instead.
    auto upTo6 = [](const std::array<double, 7>& a, int i) { return i <= 6 ? a[i] : 0.0; };
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 4; ++j) {
            // Two zero integers per mark slot keep the layout; the reader discards them.
            w.integer(0);
            w.integer(0);
            if (j <= 3) {
                w.scientific(d.marks.mark(i, j).potential);
                w.scientific(d.marks.mark(i, j).current);
            }
        }
        w.scientific(r.height[i]);
        if (i <= 4) {
            w.scientific(upTo6(r.singleEstimate, i + 2));
            w.scientific(upTo6(r.cellByHeight, i + 2));
            w.scientific(upTo6(r.cellByArea, i + 2));
            w.scientific(upTo6(r.errorByHeight, i + 3));
            w.scientific(upTo6(r.errorByArea, i + 3));
        }
        if (i <= 5) w.scientific(r.addedConcentration[i + 1]);
        w.scientific(r.area[i]);
    }
    w.integer(d.marks.markCount);
    w.integer(d.marks.markMode);
    w.line(d.elementName);
    return w;
}

// The result files are scratch state of one processing, cleared whenever a processing window opens
// or closes: they are written beside and renamed over, every step checked, but not forced to disk
// (that wait, a dozen times per "Все пики", was most of its time).
bool saveScratchFile(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
    auto fail = [&](const char* what, int err) {
        if (error) *error = std::string(what) + " \"" + path.string() + "\": " + std::strerror(err);
        return false;
    };
    // The temporary file sits beside the target, so the rename stays within one directory.
    const std::filesystem::path part = path.string() + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (f == nullptr) return fail("cannot create", errno);
    // fflush is part of the check, so a buffered write error is caught; errno is saved before
    // fclose can change it.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    const int writeError = errno;
    if (std::fclose(f) != 0 || !written) {
        // Reports the write's errno when the write failed, otherwise the one fclose left.
        const int err = written ? errno : writeError;
        std::remove(part.c_str());
        return fail("cannot write", err);
    }
    // rename replaces an existing file, so a reader sees either the old file or the complete new
    // one.
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        const int err = errno;
        std::remove(part.c_str());
        return fail("cannot replace", err);
    }
    return true;
}

} // namespace

std::string elementFileText(const ElementFileData& d) {
    return buildElementFile(d).take();
}

bool writeElementFile(const std::filesystem::path& programDir, int element, const ElementFileData& data,
                      std::string* error) {
    const auto path = elementFilePath(programDir, element);
    // Creates Obr on first use, before the temporary file is opened there.
    common::ensureParentDir(path);
    return saveScratchFile(path, buildElementFile(data).data(), error);
}

bool ClearElementFiles(const std::filesystem::path& programDir, std::string* error) {
    bool ok = true;
    // Every element's file is rewritten with a single 0, even after a failure; the `&& ok` keeps
    // only the first error message.
    for (int n = 1; n <= protocol::kElements; ++n) {
        const auto path = elementFilePath(programDir, n);
        common::ensureParentDir(path);
        common::TextWriter w;
        w.integer(0);
        std::string why;
        if (!saveScratchFile(path, w.data(), &why) && ok) {
            ok = false;
            if (error) *error = why;
        }
    }
    return ok;
}

std::optional<ElementFileData> ReadElementFile(const std::filesystem::path& programDir, int element) {
    auto reader = common::TextReader::open(elementFilePath(programDir, element));
    if (!reader) return std::nullopt;
    std::string first = reader->readLine();
    const auto b = first.find_first_not_of(" \t");
    const auto e = first.find_last_not_of(" \t");
    // The trimmed first line must be exactly "1": a cleared file, an empty file or a missing one
    // gives no data.
    if (b == std::string::npos || first.substr(b, e - b + 1) != "1") return std::nullopt;

    ElementFileData d;
    ProcessingResults& r = d.results;
    d.fittedSignal = reader->readReal();
    d.signalMode = reader->readInt();
    d.kind = reader->readInt();
    d.currentAdded = reader->readReal();
    d.sampleFactor = reader->readReal();
    for (int i = 1; i <= 6; ++i) {
        for (int j = 1; j <= 4; ++j) {
            // Mark-slot placeholders, read and dropped to stay in step with the writer.
            reader->readInt();
            reader->readInt();
            if (j <= 3) {
                d.marks.mark(i, j).potential = reader->readReal();
                d.marks.mark(i, j).current = reader->readReal();
            }
        }
        r.height[i] = reader->readReal();
        if (i <= 4) {
            r.singleEstimate[i + 2] = reader->readReal();
            r.cellByHeight[i + 2] = reader->readReal();
            r.cellByArea[i + 2] = reader->readReal();
            // Both errors are always read to keep the position, but for peak 4 (index 7) they are
            // dropped.
            const double eh = reader->readReal();
            const double ea = reader->readReal();
            if (i + 3 <= 6) {
                r.errorByHeight[i + 3] = eh;
                r.errorByArea[i + 3] = ea;
            }
        }
        if (i <= 5) r.addedConcentration[i + 1] = reader->readReal();
        r.area[i] = reader->readReal();
    }
    d.marks.markCount = reader->readInt();
    d.marks.markMode = reader->readInt();
    d.elementName = reader->readLine();
    // Copied into results as well, matching what storedElementResult fills.
    r.currentAdded = d.currentAdded;
    r.fittedSignal = d.fittedSignal;
    return d;
}

// Builds the data from the record instead of the file. It needs at least three curves (kind is
// curveCount capped at kCurveKinds) and a non-blank result symbol. Any mode other than kSignalArea
// means height, and only that signal is filled. Concentrations go only to index kind, and errors
// only when kind is at least 4: a curveCount of 5 fills index 5 of both.
std::optional<ElementFileData> storedElementResult(const protocol::ProtocolRecord& record, int e, int mode) {
    if (e < 1 || e > protocol::kElements) return std::nullopt;
    const auto i = static_cast<std::size_t>(e - 1);
    const int kind = std::min<int>(record.curveCount, protocol::kCurveKinds);
    if (kind < 3) return std::nullopt;
    if (record.resultSymbols[i].view().find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
    ElementFileData d;
    d.signalMode = mode == kSignalArea ? kSignalArea : kSignalHeight;
    d.kind = kind;
    d.fittedSignal = record.fittedSignal[i];
    d.currentAdded = record.addedConcentration[i];
    // A factor that cannot be worked out is stored as 0.
    if (!sampleFactor(record, d.sampleFactor)) d.sampleFactor = 0;
    ProcessingResults& r = d.results;
    for (int k = 1; k <= protocol::kCurveKinds; ++k) {
        if (d.signalMode == kSignalArea)
            r.area[k] = record.peakArea(e, k);
        else
            r.height[k] = record.peakHeight(e, k);
        if (k >= 2) r.addedConcentration[k] = record.deltaConcentration(e, k);
    }
    r.cellByHeight[kind] = record.concByHeight[i];
    r.cellByArea[kind] = record.concByArea[i];
    if (kind >= 4) {
        r.errorByHeight[kind] = record.errorByHeight[i];
        r.errorByArea[kind] = record.errorByArea[i];
    }
    r.currentAdded = d.currentAdded;
    r.fittedSignal = d.fittedSignal;
    std::string name = record.elementSymbol(e).str();
    // Spaces are removed from the padded symbol.
    std::erase(name, ' ');
    d.elementName = name;
    return d;
}

ConcentrationChart chartFromElementFile(const ElementFileData& d, std::string_view unit) {
    // Clamped and normalised because the values may come from a file: a stored kind of 9 becomes
    // 6, and any unknown mode becomes height.
    const int kind = std::clamp(d.kind, 2, 6);
    const int mode = d.signalMode == kSignalArea ? kSignalArea : kSignalHeight;
    return DrawConcentrationChart(d.results, kind, mode, d.sampleFactor, d.elementName, unit);
}

} // namespace ketra::processing
