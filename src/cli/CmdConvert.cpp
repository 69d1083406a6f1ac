// ketra-cli convert IN OUT: between the protocol file, the prepared-protocol image, the all-curves
// (CVA) file and run files; OUT's extension names the format written (.doc, .new, .cva, .csv).
#include "cli/Command.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "common/MessageSink.h"
#include "common/TextWriter.h"
#include "common/Translate.h"
#include "importer/ShownText.h"
#include "protocol/ProtocolFile.h"
#include "protocol/WorkingFiles.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace ketra::cli {
namespace {

namespace fs = std::filesystem;
using protocol::ProtocolRecord;

// Gathers whatever readProtocolText reports; load turns the first message into its error.
struct CollectingSink : common::MessageSink {
    std::vector<std::string> messages;
    void showMessage(std::string_view text) override { messages.emplace_back(text); }
};

// The extension is lowercased so that ".DOC" and ".doc" pick the same format.
std::string lowerExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool startsWithMagic(const std::string& bytes) {
    const std::size_t end = bytes.find_first_of("\r\n");
    // The first line, up to CR or LF, must be exactly "DOCPL2"; a file with no line break must be
    // exactly that text.
    return bytes.substr(0, end) == "DOCPL2";
}

// 16 MiB (16 << 20 bytes).
constexpr std::uintmax_t kMaxInputBytes = 16u << 20;

// Reads IN into `record`; an empty result means success, otherwise the one-line reason.
std::string load(const fs::path& in, int runKind, ProtocolRecord& record) {
    // No input format is anywhere near this size; larger files are refused before they are read.
    const auto file = common::readRegularFile(in, kMaxInputBytes);
    if (!file) return "cannot open: " + file.reason;
    const auto& bytes = file.bytes;
    const std::string ext = lowerExtension(in);

    // Protocol text is tried first, so a protocol whose size happens to equal kImageSize is not
    // taken for an image.
    if (startsWithMagic(*bytes) || ext == ".doc" || ext == ".dcc") {
        // Protocols have their own, separate size limit inside the general input limit.
        if (bytes->size() > protocol::kMaxProtocolFileBytes)
            return importer::fillArgs(
                common::trText("CmdConvert",
                               "Файл \"%1\" слишком велик для протокола: %2 байт, допускается не более %3"),
                {in.string(), std::to_string(bytes->size()),
                 std::to_string(protocol::kMaxProtocolFileBytes)});
        CollectingSink sink;
        protocol::readProtocolText(*bytes, in.filename().string(), in.string(), record, sink);
        // Any message at all makes the load fail; only the first one is returned, as one line.
        return sink.messages.empty() ? std::string() : oneLine(sink.messages.front());
    }
    // A file of exactly kImageSize bytes is read as an image whatever its extension, unless it was
    // taken as a protocol above.
    if (ext == ".new" || bytes->size() == protocol::kImageSize) {
        const std::span<const std::uint8_t> image(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                                  bytes->size());
        if (!record.fromImage(image))
            return "\"" + in.string() + "\" holds " + std::to_string(bytes->size()) +
                   " bytes, not one record image of " + std::to_string(protocol::kImageSize);
        return {};
    }
    if (ext == ".cva") {
        // The two checks are separate so that a truncated file and an unreadable number get
        // different messages.
        if (!protocol::isCurvesFile(in))
            return "\"" + in.string() + "\" is not a whole all-curves file (values missing or not numbers)";
        if (!protocol::readCurvesFile(in, record))
            return "\"" + in.string() + "\" is not a readable all-curves file (a number out of range)";
        return {};
    }
    if (ext == ".dat" || ext == ".izm") {
        std::vector<double> currents(protocol::kMaxRunValues, 0.0), potentials(protocol::kMaxRunValues, 0.0);
        int count = 0;
        // ".izm" files are read in KindCurve mode and ".dat" files in WithCount mode.
        const auto mode = ext == ".izm" ? protocol::RunFileMode::KindCurve : protocol::RunFileMode::WithCount;
        const auto res = protocol::readRunCurve(in, mode, currents, potentials, count);
        if (!res.ok) return res.error;
        // res.whole is false when the file holds fewer points than the count it announces.
        if (!res.whole)
            return "\"" + in.string() + "\" ends before the " + std::to_string(count) +
                   " points it announces: the file is cut short";
        // A run holds at most 501 points once processed; anything past them is dropped.
        for (int i = 0; i < protocol::kPoints; ++i) {
            // Slots past `count` are set to 0, which chart point lists such as kindPoints leave
            // out.
            record.current(runKind, i + 1) = i < count ? currents[std::size_t(i)] : 0.0;
            record.potential(runKind, i + 1) = i < count ? potentials[std::size_t(i)] : 0.0;
        }
        // curveCount is raised to cover runKind and never lowered: --kind 3 makes it at least 3.
        record.curveCount = std::uint8_t(std::max<int>(record.curveCount, runKind));
        return {};
    }
    return "cannot tell the format of \"" + in.string() + "\" (expected .doc, .new, .cva, .dat or .izm)";
}

std::string csvText(const ProtocolRecord& r) {
    common::TextWriter w;
    std::string head = "point";
    // The header is "point" followed by one potential and current pair per curve kind, and each
    // row follows the same column order.
    for (int k = 1; k <= protocol::kCurveKinds; ++k)
        head += ",potential_mV_" + std::to_string(k) + ",current_" + std::to_string(k);
    w.line(head);
    for (int i = 1; i <= protocol::kPoints; ++i) {
        std::string row = std::to_string(i);
        for (int k = 1; k <= protocol::kCurveKinds; ++k) {
            row += ',';
            // Potentials go out in mV, the record's volts × 1000.
            row += common::formatFixed(r.potential(k, i) * 1000.0, 0, 3);
            row += ',';
            row += common::formatFixed(r.current(k, i), 0, 3);
        }
        w.line(row);
    }
    return w.take();
}

int runConvert(const Args& input) {
    Args args = input;
    std::string kindText;
    int runKind = 1;
    if (takeOption(args, "--kind", kindText)) {
        // A kind that is not a number parses as 0 and is refused by the range check.
        runKind = std::atoi(kindText.c_str());
        if (runKind < 1 || runKind > protocol::kCurveKinds) return fail("--kind takes a curve kind 1..6", 2);
    }
    const bool force = takeFlag(args, "--force");
    // Options are taken out of args first, so exactly IN and OUT must remain; usage errors return
    // exit code 2.
    if (args.size() != 2) return fail("usage: ketra-cli convert IN OUT [--kind K] [--force]", 2);
    const fs::path in = args[0];
    const fs::path out = args[1];
    std::error_code ec;
    // symlink_status makes a dangling link at OUT count as existing as well.
    if (!force && fs::exists(fs::symlink_status(out, ec)))
        return fail(out.string() + " exists; pass --force to replace it");
    // The output format is settled before IN is read, so a bad OUT fails without opening the
    // input.
    const std::string outExt = lowerExtension(out);
    if (outExt != ".doc" && outExt != ".new" && outExt != ".cva" && outExt != ".csv")
        return fail("cannot tell the format to write from \"" + out.string() +
                        "\" (use .doc, .new, .cva or .csv)",
                    2);

    ProtocolRecord record;
    if (const std::string error = load(in, runKind, record); !error.empty()) return fail(error);

    std::string error;
    bool ok = false;
    if (outExt == ".doc") {
        ok = protocol::writeProtocolFile(out, record, &error);
    } else if (outExt == ".new") {
        // The record image is written byte for byte.
        const auto image = record.toImage();
        ok = common::writeFileAtomic(out, std::string(image.begin(), image.end()), &error);
    } else if (outExt == ".cva") {
        ok = protocol::writeCurvesFile(out, record, &error);
    } else {
        ok = common::writeFileAtomic(out, csvText(record), &error);
    }
    // Write failures return fail's default exit code; only usage errors passed 2 above.
    if (!ok) return fail(error);
    return 0;
}

// The command is registered under "convert" when the program starts, through a static object.
CommandRegistrar reg("convert",
                     "convert IN OUT [--kind K] [--force] protocol (.doc), image (.new), curves (.cva) or run file "
                     "(.dat/.izm, into kind K) to .doc/.new/.cva/.csv",
                     &runConvert);

} // namespace
} // namespace ketra::cli
