// The three report pages of the example protocol (processed for its four elements) drawn into one
// PDF, as "save as PDF" and `ketra-cli report --pdf` do. Target: under 0.5 s in total.
#include "common/CodePage.h"
#include "common/MessageSink.h"
#include "processing/ProcessingSession.h"
#include "protocol/ProtocolFile.h"
#include "report_lib/pages/ReportExport.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace ketra;

namespace {

fs::path preparedProtocol(const fs::path& dir) {
    // Messages from reading the example are collected but not inspected.
    common::RecordingDialogs sink;
    protocol::ProtocolRecord record;
    protocol::readProtocolFile(fs::path(KETRA_SOURCE_DIR) / "data/Base_Pr/Base/exm.dat", record, sink);
    processing::ProcessingSession session(record);
    // Elements 1 to 4 are processed automatically by signal height, and the processed record is
    // written as exm.doc, which the report then reads.
    session.runAutomatic({1, 2, 3, 4}, processing::kSignalHeight, false);
    const fs::path file = dir / "exm.doc";
    protocol::writeProtocolFile(file, session.record());
    return file;
}

void BM_ThreeReportPagesToPdf(benchmark::State& state) {
    // The process id keeps concurrent runs apart. The folder and the PDF in it are removed after
    // the loop.
    const fs::path dir = fs::temp_directory_path() / ("ketra_report_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    report::ReportRequest request;
    // The request holds the path converted from the filesystem's UTF-8 string to CP1251.
    request.protocolPath = common::utf8ToCp1251(preparedProtocol(dir).string());
    request.flags = {1, 1, 1, 1, 0};
    report::ReportDocument doc(dir, request);
    // Reading happens once, before timing, so each iteration times only drawing the three pages
    // and writing the PDF, overwriting the same file.
    doc.readFresh();
    const std::vector<report::PageSpec> pages{{1}, {2}, {3}};
    for (auto _ : state) {
        std::string error;
        if (!report::writePdf(doc, pages, dir / "reports.pdf", &error)) state.SkipWithError(error.c_str());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ThreeReportPagesToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Without a display the offscreen platform is chosen, unless the caller set one. It must be
    // set before QGuiApplication is constructed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
