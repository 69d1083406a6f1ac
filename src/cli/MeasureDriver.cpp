// When the device has a cell the program fills (the simulator), the cell follows the kinds: electrolyte for
// the background, then the sample, then each addition of the protocol.
#include "cli/MeasureDriver.h"

#include "cli/Command.h"
#include "cli/ShownWords.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/TextReader.h"
#include "instrument/MeasurementRun.h"
#include "instrument/ZorvComm.h"
#include "messages/MessageTexts.h"
#include "processing/ClippedPeaks.h"
#include "protocol/ProtocolFile.h"
#include "simulator/TrainingCell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

namespace ketra::cli {
namespace {

using instrument::MeasurementRun;

// Messages go to the terminal; the questions get the answers an operator recording a protocol in
// order gives: go on past a kind not yet measured (27), keep runs already stored (31).
class CliDialogs : public common::OutsideDialogs {
public:
    void showMessage(std::string_view text) override {
        std::cerr << "ketra-cli: " << text << std::endl;
        ++errors;
    }
    void numberedMessage(int number) override { numberedMessageWith(number, {}); }
    void numberedMessageWith(int number, std::string_view detail) override {
        std::cout << "  [" << number << "] " << messages::composeMessage(number, detail) << std::endl;
        last = number;
    }
    int question(int number) override { return number == 31 ? 2 : 1; }
    int errors = 0;
    int last = 0;
};

class CliView : public instrument::MeasurementView {
public:
    void runStarted(int, int) override { clock.start(); }
    void runEnded(int kind, int run, bool finished, int points) override {
        std::cout << shownKind(kind) << ": run " << run << (finished ? " finished, " : " stopped, ") << points
                  << " points, " << common::formatFixed(clock.elapsed() / 1000.0, 0, 1) << " s" << std::endl;
        finished ? ++finishedRuns : ++stoppedRuns;
    }
    void runWarning(const std::string& text) override { std::cout << "warning: " << text << std::endl; }
    QElapsedTimer clock;
    int finishedRuns = 0;
    int stoppedRuns = 0;
};

enum class Wait { Idle, TimeUp, Stalled };

// Runs the event loop until the controller is idle, the time is up, or the values of a sweep under
// way stop coming for `stallMs`.
Wait waitIdle(MeasurementRun& run, qint64 limitMs, qint64 stallMs) {
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceValues;
    sinceValues.start();
    int values = run.valueCount();
    Wait result = Wait::Idle;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (run.valueCount() != values) {
            values = run.valueCount();
            sinceValues.restart();
        }
        if (run.idle()) {
            loop.quit();
        } else if (clock.elapsed() > limitMs) {
            result = Wait::TimeUp;
            loop.quit();
        } else if (run.phase() == instrument::RunPhase::Sweeping && sinceValues.elapsed() > stallMs) {
            result = Wait::Stalled;
            loop.quit();
        }
    });
    poll.start(20);
    loop.exec();
    return result;
}

// What the tool says when a line fault ended a run (the controller has named it to the operator).
std::string faultSummary(instrument::LineFault fault) {
    using instrument::LineFault;
    switch (fault) {
    case LineFault::DeviceGone: return "the device disappeared";
    case LineFault::NoModemLines: return "the device has no modem lines (RTS/CTS), the analyser cannot be commanded";
    case LineFault::NoCts: return "the analyser does not answer (no CTS)";
    case LineFault::Garbage: return "bytes arrive but no valid record";
    case LineFault::EmptyRun: return "the analyser sent STOP without points";
    case LineFault::Overflow: return "the analyser sent more points than a run can hold";
    case LineFault::None: break;
    }
    return {};
}

} // namespace

bool parseKinds(const std::string& text, std::vector<int>& kinds) {
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t comma = text.find(',', pos);
        const std::string part =
            text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        const std::size_t dash = part.find('-');
        const auto a = common::parseInt(part.substr(0, dash));
        const auto b = dash == std::string::npos ? a : common::parseInt(part.substr(dash + 1));
        if (!a || !b || *a < 1 || *b > 6 || *a > *b) return false;
        for (int k = *a; k <= *b; ++k)
            kinds.push_back(k);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return !kinds.empty();
}

bool parseSample(const std::string& text, std::map<std::string, double>& out) {
    return simulator::parseConcentrations(text, out);
}

int measureKinds(const MeasureRequest& req) {
    const std::filesystem::path& file = req.file;
    const std::filesystem::path& programDir = req.programDir;
    const auto& sample = req.sample;
    const bool haveSample = !req.sample.empty();
    const std::vector<int>& kinds = req.kinds;
    const int port = req.port;
    const int cycles = req.cycles;
    const std::string portText = std::to_string(port);
    CliDialogs dialogs;
    protocol::ProtocolRecord record;
    protocol::readProtocolFile(file, record, dialogs);
    if (record.status == protocol::kStatusReadFailed || dialogs.errors > 0)
        return fail("measure: cannot read the protocol " + file.string());
    record.status = 0;

    // The sample's concentrations as processing reports them; the cell holds C / SampleFactor.
    const double sampleFactor = simulator::sampleFactor(record);
    std::map<std::string, double> cellSample;
    for (const auto& [sym, c] : sample)
        cellSample[sym] = c / sampleFactor;

    int argc = 1;
    char name[] = "ketra-cli";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

    // The connection finishes a stop under way before it closes the port, also on an early return.
    instrument::TZorvComm connection;
    connection.setProgramDir(programDir);

    instrument::ConnectionLink link(connection);
    CliView view;
    instrument::MeasurementModeSlot slot;
    MeasurementRun run(programDir, record, file, link, dialogs, view, slot);
    run.setPortNumber(port);
    run.enterMeasurementMode();
    if (!run.connected()) {
        return fail("measure: cannot open port " + portText + " (" +
                    serial::resolvePortDevice(port, programDir) + ")");
    }

    serial::SerialDevice* device = connection.device();
    serial::TrainingCell* cell = device != nullptr ? device->trainingCell() : nullptr;
    instrument::MeasurementTiming timing;
    if (device != nullptr) timing.timeScale = device->timeScale();
    if (cell != nullptr) {
        for (const auto& [sym, c] : sample)
            if (!cell->knowsElement(sym))
                std::cerr << "ketra-cli: the simulator has no line of " << sym << "\n";
    } else if (haveSample) {
        std::cerr << "ketra-cli: --sample applies to the simulator only; the port is a real device ("
                  << (device != nullptr ? device->description() : std::string("closed")) << ")\n";
    }
    run.setTiming(timing);
    run.setCycles(cycles);

    // A run that takes far longer than its stages and sweep means the analyser went silent.
    const double runSeconds = run.bounds().t4 / 1000.0 / timing.timeScale;
    const qint64 limitMs = qint64((runSeconds * 3 + 30) * 1000) * cycles;
    // Values of a sweep come many times a second: a pause far longer means the curve stalled.
    const double sweepSeconds = (run.bounds().t4 - run.bounds().t3) / 1000.0 / timing.timeScale;
    const qint64 stallMs = qint64(std::max(5.0, sweepSeconds * 0.2) * 1000);

    for (int kind : kinds) {
        if (cell != nullptr) simulator::setCellForKind(*cell, record, cellSample, kind);
        const int stoppedBefore = view.stoppedRuns;
        run.startRun(kind);
        if (!run.runUnderWay())
            return fail("measure: the run of kind " + std::to_string(kind) + " did not start");
        const Wait waited = waitIdle(run, limitMs, stallMs);
        // Giving up stops the analyser; the connection sends the stop before the port closes.
        if (waited == Wait::Stalled) {
            run.stopWithStopCommand();
            return fail("measure: the curve of kind " + std::to_string(kind) + " stalled: no values for " +
                        std::to_string(stallMs / 1000) + " s");
        }
        if (waited == Wait::TimeUp) {
            run.stopWithStopCommand();
            return fail("measure: the analyser went silent during kind " + std::to_string(kind));
        }
        if (run.lastFault() != instrument::LineFault::None)
            return fail("measure: kind " + std::to_string(kind) + ": " + faultSummary(run.lastFault()));
        if (view.stoppedRuns != stoppedBefore || dialogs.errors > 0)
            return fail("measure: the run of kind " + std::to_string(kind) + " did not finish");
        // The curve of a kind measured in several cycles is the average of its runs.
        if (cycles > 1) {
            run.averageRuns();
            waitIdle(run, 5000, 5000);
        }
        if (processing::curveReachesTopOfScale(record, kind)) {
            const int range = run.parameters().range;
            const int wider = processing::widerCurrentRange(range);
            std::cout << "warning: " << shownKind(kind) << " reaches the top of the scale on current range "
                      << range << "; "
                      << (wider ? "measure it on range " + std::to_string(wider)
                                : std::string("it is the widest range: dilute the sample"))
                      << std::endl;
        }
    }
    run.leaveMeasurementMode();
    link.close();
    std::cout << "stored " << kinds.size() << " kind(s) into " << file.string() << std::endl;
    return dialogs.errors > 0 ? 1 : 0;
}

} // namespace ketra::cli
