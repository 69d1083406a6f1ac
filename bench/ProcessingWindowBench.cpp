// "Все пики" in the processing window, offscreen, on the example protocol (four elements, six
// curves): the path of the button up to the drawn result (target: under 100 ms), the whole button
// with the protocol written, and its parts apart: the session's run with the files it writes, the
// same run in memory, and one drawing of the window. Most of the whole button is the wait for the
// disk (the protocol and Current.DOC are forced to it once per run).
#include "support/ScriptedDialogs.h"

#include "processing/ProcessingSession.h"
#include "processing/windows/Obrabotka.h"
#include "processing/windows/ProtocolDialogs.h"
#include "protocol/ProtocolFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace ketra;

class NoProtocolDialogs : public processing::ProtocolDialogs {
public:
    bool Vid_Obrabotki(const std::string&, const protocol::ProtocolRecord&,
                       processing::ProcessingChoice&) override {
        return false;
    }
    void Sglagivanie(const std::string&, protocol::ProtocolRecord&) override {}
    void VDiap(const std::string&, protocol::ProtocolRecord&) override {}
};

// A program directory with a copy of the example protocol; gone with the object.
class BenchDir {
public:
    BenchDir() {
        m_path = fs::temp_directory_path() / ("ketra_procwin_bench_" + std::to_string(::getpid()));
        fs::remove_all(m_path);
        fs::create_directories(m_path / "Base_Pr" / "Base");
        m_protocol = m_path / "Base_Pr" / "Base" / "bench.doc";
        fs::copy_file(fs::path(KETRA_SOURCE_DIR) / "data/Base_Pr/Base/exm.dat", m_protocol);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }
    const fs::path& protocol() const { return m_protocol; }

private:
    fs::path m_path;
    fs::path m_protocol;
};

processing::ProcessingChoice allFour() {
    processing::ProcessingChoice choice;
    choice.kind = processing::kAllElements;
    choice.selected = {true, true, true, true, false};
    return choice;
}

protocol::ProtocolRecord readExample(const fs::path& file) {
    ui::ScriptedDialogs dialogs;
    protocol::ProtocolRecord record;
    protocol::readProtocolFile(file.string(), record, dialogs);
    return record;
}

// From pressing the button to the last element's result drawn in the window (the window tells the
// main window its state right after painting it): the target, under 100 ms.
void BM_WindowAllPeaksToDrawnResult(benchmark::State& state) {
    BenchDir dir;
    ui::ScriptedDialogs dialogs;
    NoProtocolDialogs protocolDialogs;
    processing::TForm_Obrabotka w(dir.path(), dir.protocol().string(), allFour(), dialogs, protocolDialogs);
    w.resize(1200, 700);
    w.show();
    QApplication::processEvents();
    using Clock = std::chrono::steady_clock;
    Clock::time_point drawn;
    bool seen = false;
    QObject::connect(&w, &processing::TForm_Obrabotka::stateChanged, [&] {
        if (!seen) drawn = Clock::now();
        seen = true;
    });
    for (auto _ : state) {
        seen = false;
        const auto start = Clock::now();
        w.processAllElements();
        if (!seen) {
            state.SkipWithError("the window never drew a result");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
        QApplication::processEvents();
        dialogs.messages.clear();
    }
}
BENCHMARK(BM_WindowAllPeaksToDrawnResult)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole button as the chemist presses it: the run, the result drawn, the protocol written, the
// summary message (answered at once by the scripted dialogs) and the notes drawn.
void BM_WindowAllPeaks(benchmark::State& state) {
    BenchDir dir;
    ui::ScriptedDialogs dialogs;
    NoProtocolDialogs protocolDialogs;
    processing::TForm_Obrabotka w(dir.path(), dir.protocol().string(), allFour(), dialogs, protocolDialogs);
    w.resize(1200, 700);
    w.show();
    QApplication::processEvents();
    for (auto _ : state) {
        w.processAllElements();
        QApplication::processEvents();
        dialogs.messages.clear();
    }
    if (w.concentrationText().isEmpty()) state.SkipWithError("no result drawn");
}
BENCHMARK(BM_WindowAllPeaks)->Unit(benchmark::kMillisecond);

// The session's run alone, with the element result files and the protocol written as the window
// has it write them.
void BM_SessionAllPeaksWithFiles(benchmark::State& state) {
    BenchDir dir;
    const auto record = readExample(dir.protocol());
    processing::ProcessingSession session(record);
    session.setProgramDir(dir.path());
    session.setProtocolPath(dir.protocol());
    session.start(processing::kAllElements, allFour().selected);
    for (auto _ : state) {
        auto reports = session.autoAll();
        benchmark::DoNotOptimize(reports);
    }
}
BENCHMARK(BM_SessionAllPeaksWithFiles)->Unit(benchmark::kMillisecond);

// The same run in memory: what the processing core itself costs.
void BM_SessionAllPeaksInMemory(benchmark::State& state) {
    BenchDir dir;
    const auto record = readExample(dir.protocol());
    for (auto _ : state) {
        processing::ProcessingSession session(record);
        session.start(processing::kAllElements, allFour().selected);
        auto reports = session.autoAll();
        benchmark::DoNotOptimize(reports);
    }
}
BENCHMARK(BM_SessionAllPeaksInMemory)->Unit(benchmark::kMillisecond);

// One drawing of the window with a result: an element switch, which renders every chart and text.
void BM_WindowDrawElement(benchmark::State& state) {
    BenchDir dir;
    ui::ScriptedDialogs dialogs;
    NoProtocolDialogs protocolDialogs;
    processing::TForm_Obrabotka w(dir.path(), dir.protocol().string(), allFour(), dialogs, protocolDialogs);
    w.resize(1200, 700);
    w.show();
    w.processAllElements();
    QApplication::processEvents();
    int element = 1;
    for (auto _ : state) {
        w.selectElement(element);
        QApplication::processEvents();
        element = element % 4 + 1;
    }
}
BENCHMARK(BM_WindowDrawElement)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
