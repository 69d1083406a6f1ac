/*
 * Keeps one import session: the read options, the paths and the read files in matching order, and
 * the ImportRequest whose per-kind lists hold curve numbers. Curves are numbered from 1 across all
 * files, so the kind lists stay valid only while every file keeps its curve count, which
 * rereadFiles checks. build copies the request and hands it, with the files, to buildProtocol.
 * write builds first, then writes the protocol and only afterwards tells the archive. listing
 * walks the same numbering to describe the files.
 */
#include "importer/ImportController.h"

#include "protocol/ArchiveEvents.h"

#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "importer/ShownText.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"
#include "protocol/ProtocolFile.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace ketra::importer {

namespace {

// Four significant digits, used for the current range in listing.
std::string shortNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

} // namespace

ImportController::ImportController(std::filesystem::path programDir) : m_programDir(std::move(programDir)) {
    // The request carries the program directory for buildProtocol; build sets it again because
    // request() lets callers overwrite it.
    m_request.programDir = m_programDir;
}

bool ImportController::addFile(const std::filesystem::path& path, std::string* error) {
    // Reads with the options in force now, so later option changes reach this file only through
    // rereadFiles.
    auto r = readCurveFile(path, m_options);
    if (!r) {
        if (error) *error = r.error.text(path.filename().string());
        return false;
    }
    // Paths and files grow together, so m_paths[i] is where m_files[i] came from; rereadFiles
    // reads them back in this order.
    m_paths.push_back(path);
    m_files.push_back(std::move(*r.file));
    return true;
}

bool ImportController::rereadFiles(std::string* error) {
    // Every file is read into a new list first, so a failure on any one leaves m_files as it was.
    std::vector<CurveFile> again;
    for (const auto& path : m_paths) {
        auto r = readCurveFile(path, m_options);
        if (!r) {
            if (error) *error = r.error.text(path.filename().string());
            return false;
        }
        again.push_back(std::move(*r.file));
    }
    // Curve numbers keep their kinds only while every file still holds as many curves.
    bool same = again.size() == m_files.size();
    for (std::size_t i = 0; same && i < again.size(); ++i) same = again[i].curves.size() == m_files[i].curves.size();
    // Kind lists hold numbers over all files, and these shift when a count changes. With files of
    // 3 and 2 curves, if the first now holds 2, the old curve 4 becomes curve 3. All kinds are
    // therefore dropped rather than moved.
    if (!same)
        for (auto& list : m_request.kinds) list.clear();
    m_files = std::move(again);
    return true;
}

void ImportController::clearFiles() {
    m_paths.clear();
    m_files.clear();
    // Kinds are cleared along with the curves they name; the rest of the request stays.
    for (auto& list : m_request.kinds) list.clear();
}

int ImportController::curveCount() const {
    int n = 0;
    for (const auto& f : m_files) n += int(f.curves.size());
    return n;
}

// Walks the files, subtracting each file's count. With files of 3 and 2 curves, number 5 leaves 2
// after the first file and gives the second file's curve at index 1. A number past curveCount()
// throws out_of_range.
const Curve& ImportController::curve(int number) const {
    int n = number;
    for (const auto& f : m_files) {
        if (n <= int(f.curves.size())) return f.curves[std::size_t(n - 1)];
        n -= int(f.curves.size());
    }
    throw std::out_of_range("no curve " + std::to_string(number));
}

// Same walk as curve, returning the file that holds the curve.
const CurveFile& ImportController::fileOfCurve(int number) const {
    int n = number;
    for (const auto& f : m_files) {
        if (n <= int(f.curves.size())) return f;
        n -= int(f.curves.size());
    }
    throw std::out_of_range("no curve " + std::to_string(number));
}

int ImportController::kindOf(int number) const {
    for (int k = 0; k < protocol::kCurveKinds; ++k) {
        const auto& list = m_request.kinds[std::size_t(k)];
        // The first list holding the number decides; setKind keeps each number in at most one
        // list.
        if (std::find(list.begin(), list.end(), number) != list.end()) return k + 1;
    }
    return 0;
}

void ImportController::setKind(int number, int kind) {
    // Removing the number from every list first gives a curve at most one kind; a kind outside
    // 1..kCurveKinds therefore only clears it.
    for (auto& list : m_request.kinds) list.erase(std::remove(list.begin(), list.end(), number), list.end());
    if (kind >= 1 && kind <= protocol::kCurveKinds) {
        auto& list = m_request.kinds[std::size_t(kind - 1)];
        // upper_bound keeps each list in ascending order.
        list.insert(std::upper_bound(list.begin(), list.end(), number), number);
    }
}

std::vector<ImportController::LibraryMethod> ImportController::libraryMethods() const {
    std::vector<LibraryMethod> out;
    const auto lines = methods::readMethodIndex(m_programDir);
    // A library that cannot be read gives an empty list rather than an error.
    if (!lines) return out;
    for (const auto& line : methods::numberedIndexLines(*lines)) {
        const auto fields = methods::splitIndexLine(line);
        const std::string number = methods::removeBlanks(fields[0]);
        std::string name = fields[2];
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // The number field only has its blanks removed. The other two fields are converted from
        // CP1251 to UTF-8 for the caption, the name after its trailing spaces are cut.
        out.push_back({number, number + " — " + common::cp1251ToUtf8(methods::removeBlanks(fields[1])) + ": " +
                                   common::cp1251ToUtf8(name)});
    }
    return out;
}

BuildResult ImportController::build() const {
    // Working on a copy lets a const method set programDir without touching m_request.
    ImportRequest req = m_request;
    req.programDir = m_programDir;
    return buildProtocol(m_files, req);
}

bool ImportController::write(const std::filesystem::path& out, bool replace, std::string* error,
                             std::vector<std::string>* warnings) const {
    std::error_code ec;
    // The error_code form does not throw; if existence cannot be checked, the write goes on.
    if (!replace && std::filesystem::exists(out, ec)) {
        if (error) *error = fillArgs(common::trText("ImportController", "файл %1 уже есть"), {out.string()});
        return false;
    }
    const BuildResult built = build();
    if (!built.record) {
        if (error) *error = built.error;
        return false;
    }
    // Warnings are handed back only once the build has succeeded.
    if (warnings) *warnings = built.warnings;
    std::string why;
    if (!protocol::writeProtocolFile(out, *built.record, &why)) {
        if (error)
            *error = fillArgs(common::trText("ImportController", "протокол %1 не записан: %2"),
                              {out.string(), why});
        return false;
    }
    // The archive hears of the imported curves as of measured ones, and of the method they follow.
    std::string sources;
    // Each source is named with its file name and hash, so the archive entry says which bytes the
    // curves came from.
    for (const auto& f : m_files) sources += (sources.empty() ? "" : ", ") + f.name + " (SHA-256 " + f.sha256 + ")";
    // One event is sent per kind that has curves, and every event carries the same list of
    // sources.
    for (int k = 0; k < protocol::kCurveKinds; ++k) {
        if (m_request.kinds[std::size_t(k)].empty()) continue;
        protocol::ArchiveEvent event;
        event.kind = protocol::ArchiveEventKind::CurveStored;
        event.protocolPath = out;
        event.curveKind = k + 1;
        event.detail = "импорт: " + sources;
        protocol::notifyArchive(event);
    }
    // The archive is told of the method only when one was chosen, and only after the protocol is
    // on disk.
    if (!m_request.methodNumber.empty()) protocol::notifyMethodApplied(out, m_request.methodNumber);
    return true;
}

std::string ImportController::listing(char separator) const {
    std::string out;
    // Numbers run on across files as in curve(), so the listing shows the numbers that setKind
    // takes.
    int number = 0;
    const std::string fromFile = common::trText("ImportController", " (из файла)"),
                      given = common::trText("ImportController", " (задан)");
    for (const auto& f : m_files) {
        out += fillArgs(common::trText("ImportController",
                                       "%1: %2, кривых %3, потенциал в %4%5, ток в %6%7, SHA-256 %8"),
                        {f.name, shownFormatName(f.format), std::to_string(f.curves.size()),
                         f.potentialUnit.name, f.potentialUnitFromFile ? fromFile : given, f.currentUnit.name,
                         f.currentUnitFromFile ? fromFile : given, f.sha256}) +
               "\n";
        if (!f.info.empty())
            out += fillArgs(common::trText("ImportController", "  параметры: %1"),
                            {f.info.shownText(separator)}) +
                   "\n";
        for (const auto& c : f.curves) {
            ++number;
            // front() and back() need a curve with at least one point; the span runs from the
            // first point to the last, not from the minimum to the maximum.
            const double p0 = c.potential.front().scaled(0), p1 = c.potential.back().scaled(0);
            double lo = c.current.front().scaled(0), hi = lo;
            // The current range scans every point, because the current need not change
            // monotonically along the sweep.
            for (const auto& v : c.current) {
                lo = std::min(lo, v.scaled(0));
                hi = std::max(hi, v.scaled(0));
            }
            out += fillArgs(
                common::trText("ImportController", "  %1. %2: точек %3, от %4 до %5 мВ, ток от %6 до %7 А"),
                {std::to_string(number), c.label, std::to_string(c.potential.size()),
                 common::formatFixed(p0 * 1000, 0, 1), common::formatFixed(p1 * 1000, 0, 1), shortNumber(lo),
                 shortNumber(hi)});
            const std::string flags = shownFlagSummary(flagCounts(c));
            // The flag note is appended only when the instrument flagged some reading.
            if (!flags.empty())
                out += fillArgs(common::trText("ImportController", "; отмечено прибором: %1"), {flags});
            out += "\n";
        }
    }
    return out;
}

} // namespace ketra::importer
