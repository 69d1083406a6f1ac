// Writes the seed inputs of every fuzz target with the system's own writers, from the example
// protocol and the method library shipped in data/Base_Pr. Run it after a file format changes:
//
//   fuzz_make_corpus <source dir> <corpus dir>
//
// Targets whose first byte picks a reader get one seed per reader, that byte in front.
#include "FuzzSupport.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "common/TextReader.h"
#include "document/RecentList.h"
#include "instrument/serial/WireEncoding.h"
#include "processing/ElementResultFile.h"
#include "protocol/ProtocolFile.h"
#include "protocol/WorkingFiles.h"
#include "report_lib/ReportRequest.h"
#include "settings_lib/SettingsFiles.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace ketra;
namespace fs = std::filesystem;

namespace {

fs::path g_out;

void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fuzz::putFile(g_out / target / name, bytes);
}

std::string picked(int reader, const std::string& bytes) {
    return std::string(1, char(reader)) + bytes;
}

template <typename Image> std::string asText(const Image& image) {
    return std::string(image.begin(), image.end());
}

std::string readShipped(const fs::path& file) {
    auto bytes = common::readFileBytes(file);
    if (!bytes) {
        std::fprintf(stderr, "fuzz_make_corpus: cannot read %s\n", file.c_str());
        std::exit(1);
    }
    return *bytes;
}

// The first lines of a text: a file cut short.
std::string firstLines(const std::string& text, int lines) {
    std::size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i)
        at = text.find('\n', at + 1);
    return at == std::string::npos ? text : text.substr(0, at + 1);
}

// The same lines in fewer bytes: LF line ends, no padding, every zero as "0". The lenient reader
// reads it to the same values.
std::string compact(const std::string& text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(' ');
        const std::string trimmed = first == std::string::npos ? std::string() : line.substr(first);
        const auto number = common::parseReal(trimmed);
        if (number && *number == 0.0)
            line = "0";
        else if (number)
            line = trimmed;
        out += line + "\n";
        pos = end + 1;
    }
    return out;
}

std::string pointRecords(int count) {
    std::string out = serial::kStartRecord;
    for (int i = 0; i < count; ++i) {
        const auto r = serial::encodePointRecord(-1200 + 40 * i, 300 - 7 * i * i, std::uint16_t(i + 1));
        out.append(r.begin(), r.end());
    }
    return out + serial::kStopRecord;
}

std::string configLines() {
    std::string out;
    for (int i = 0; i < 9; ++i) {
        const auto l = serial::encodeConfigLine(i * 125 - 500);
        out.append(l.begin(), l.end());
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source dir> <corpus dir>\n", argv[0]);
        return 2;
    }
    const fs::path source = argv[1];
    g_out = argv[2];
    const fs::path shipped = source / "data" / "Base_Pr";

    fuzz::QuietSink sink;
    auto record = std::make_unique<protocol::ProtocolRecord>();
    protocol::readProtocolFile(shipped / "Base" / "exm.dat", *record, sink);
    if (record->status == protocol::kStatusReadFailed) {
        std::fprintf(stderr, "fuzz_make_corpus: the example protocol does not read\n");
        return 1;
    }
    const auto blank = std::make_unique<protocol::ProtocolRecord>();

    // Protocol files: the example, an empty record, and the example cut short.
    const std::string example = protocol::protocolFileText(*record);
    // Small seeds run many times faster than the 51 kB files: the blank record in the fewest bytes
    // the reader takes as whole, the example with only its background curve, and a cut file.
    seed("fuzz_protocol_file", "blank-compact.dat", compact(protocol::protocolFileText(*blank)));
    auto oneCurve = std::make_unique<protocol::ProtocolRecord>(*record);
    for (int k = 2; k <= protocol::kCurveKinds; ++k)
        oneCurve->curves[std::size_t(k - 1)] = protocol::CurveSlot{};
    oneCurve->curveCount = 1;
    seed("fuzz_protocol_file", "example-background.dat", compact(protocol::protocolFileText(*oneCurve)));
    seed("fuzz_protocol_file", "cut.dat", firstLines(example, 120));

    // Working files.
    const auto image = record->toImage();
    seed("fuzz_working_files", "prepared", picked(0, std::string(image.begin(), image.end())));
    std::vector<double> currents, potentials;
    for (int i = 1; i <= protocol::kPoints; ++i) {
        currents.push_back(record->current(2, i));
        potentials.push_back(record->potential(2, i));
    }
    seed("fuzz_working_files", "run-short", picked(1, protocol::runCurveText(currents, potentials, 12)));
    seed("fuzz_working_files", "kind-curve", picked(2, protocol::kindCurveText(currents, potentials)));
    seed("fuzz_working_files", "all-curves", picked(3, compact(protocol::curvesFileText(*oneCurve))));
    seed("fuzz_working_files", "clipboard", picked(4, protocol::clipboardText(*record, 2)));
    processing::ElementFileData element;
    element.kind = 4;
    element.fittedSignal = 1.25;
    element.currentAdded = 0.5;
    element.sampleFactor = 2;
    element.elementName = record->elementLabel(1).str();
    for (int k = 2; k <= 6; ++k) {
        element.results.height[std::size_t(k)] = 0.1 * k;
        element.results.area[std::size_t(k)] = 0.02 * k;
        element.marks.mark(k, 3).potential = -0.9;
        element.marks.mark(k, 3).current = 0.1 * k;
    }
    element.marks.markCount = 3;
    seed("fuzz_working_files", "element", picked(5, processing::elementFileText(element)));

    // Settings files.
    seed("fuzz_settings_files", "display", picked(0, asText(settings::defaultDisplaySettings().toBytes())));
    seed("fuzz_settings_files", "design", picked(1, readShipped(shipped / "Diz_GRF.nas")));
    seed("fuzz_settings_files", "port", picked(2, readShipped(shipped / "port.dat")));

    // The recent list, empty and with a few paths (one with blanks and "&").
    {
        const auto& dir = fuzz::scratchDir();
        document::RecentList list(dir);
        seed("fuzz_recent_list", "empty", list.toBytes());
        list.addRecent("/home/lab/Base_Pr/Base/exm.dat");
        list.addRecent(common::utf8ToCp1251("/home/lab/Протоколы/проба 1 & 2.dat"));
        list.addRecent("C:\\Base_Pr\\Base\\old.dat");
        seed("fuzz_recent_list", "three", list.toBytes());
    }

    // Report requests.
    {
        const auto& dir = fuzz::scratchDir();
        report::ReportRequest request;
        request.protocolPath = "/home/lab/Base_Pr/Base/exm.dat";
        request.flags = {1, 0, 1, 1, 0};
        fs::create_directories(report::reportRequestPath(dir).parent_path());
        report::writeReportRequest(dir, request);
        seed("fuzz_report_request", "flags", readShipped(report::reportRequestPath(dir)));
        report::writeReportPath(dir, common::utf8ToCp1251("/home/lab/Протоколы/проба.dat"));
        seed("fuzz_report_request", "path-only", readShipped(report::reportRequestPath(dir)));
    }

    // The method library as shipped.
    seed("fuzz_method_files", "parameters-1", picked(0, readShipped(shipped / "Metod" / "metod1.met")));
    seed("fuzz_method_files", "parameters-2", picked(0, readShipped(shipped / "Metod" / "metod2.met")));
    seed("fuzz_method_files", "index", picked(1, readShipped(shipped / "metodiki.dat")));
    seed("fuzz_method_files", "elements", picked(2, readShipped(shipped / "spelem.dat")));

    // The two files of a method import, as checked before anything is written.
    seed("fuzz_method_import", "parameters", picked(0, readShipped(shipped / "Metod" / "metod1.met")));
    seed("fuzz_method_import", "text", picked(1, readShipped(shipped / "Metodiki" / "Met00001.txt")));
    seed("fuzz_method_import", "text-plain", picked(1, common::utf8ToCp1251("Методика определения цинка.\r\n")));

    // The analyser's output as the exchange library reads it.
    seed("fuzz_stream_parser", "records", pointRecords(6));
    seed("fuzz_stream_parser", "table", configLines());
    seed("fuzz_stream_parser", "free-numbers", "x1 +.5 -12.5\n1.5.3 +00012\n");

    // The same as the connection reads it, in each mode.
    seed("fuzz_instrument_link", "measure", picked(0, pointRecords(6)));
    seed("fuzz_instrument_link", "config", picked(1, configLines()));
    seed("fuzz_instrument_link", "stop", picked(2, pointRecords(2)));
    seed("fuzz_instrument_link", "idle", picked(3, "stray bytes\r\n"));
    std::printf("fuzz_make_corpus: seeds written under %s\n", g_out.c_str());
    return 0;
}
