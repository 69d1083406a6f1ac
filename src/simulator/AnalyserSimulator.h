#pragma once
// The analyser, played in-process at the far end of a serial line. It answers the RTS/CTS handshake,
// takes the program's commands (RTS lowered before the command byte) as well as the exchange
// library's framing (a leading 0x00 while RTS stays raised, then the command and its payload), runs
// the stages of a measurement with their times and sends START, point records and STOP with currents
// from a model of the electrochemical cell.
//
// A device named "sim" or "sim:speed=50,seed=7,pacing=off" opens one of these; its cell is the
// process-wide defaultCell() unless the caller gives another, so a program that opens the port by
// number sets the solution through defaultCell() before or during the runs.
#include "common/Clock.h"
#include "instrument/serial/SerialDevice.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ketra::simulator {

struct SimOptions {
    double speed = 1.0;     // time acceleration: stage times, sweep and line rate run this much faster
    std::uint32_t seed = 1; // noise seed
    bool pacing = true;     // bytes leave at the line rate (9600 baud x speed); off: as soon as due
    bool present = true;    // false: the analyser is switched off (never raises CTS, never answers)
    double ctsDelayMs = 8;  // delay of CTS after RTS, in analyser time
    double noise = 1.0;     // scale of the noise (0 for a clean curve)
};

// Parses the options after "sim:" ("speed=50,seed=7,pacing=off,present=no,noise=0,ctsdelay=8").
bool parseSimOptions(std::string_view options, SimOptions& out, std::string* error = nullptr);

// A stripping line of an element: potential vs Ag/AgCl, half-width of its peak and how strongly it
// answers (nA per mg/dm3 per second of accumulation).
struct ElementLine {
    const char* symbol;
    double potentialV;
    double halfWidthMv;
    double sensitivity;
};
const std::vector<ElementLine>& elementLines();
const ElementLine* findElementLine(std::string_view symbol); // case-insensitive; null when unknown

// The solution in the cell. Concentrations in mg/dm3, volumes in cm3 (only their ratios matter).
// Thread-safe: the simulator's thread reads it while the caller changes it.
class SimCell final : public serial::TrainingCell {
public:
    SimCell();
    void setElectrolyte(double volume = 10.0) override;
    void addSample(const std::map<std::string, double>& concentrationsInCell, double volume) override;
    void addStandard(const std::string& element, double concentration, double volume) override;
    void addStandard(const std::map<std::string, double>& concentrations, double volume) override;

    double volume() const override;
    double concentration(const std::string& element) const override; // 0 when absent
    std::map<std::string, double> concentrations() const override;
    // An element the model has a stripping line of (elementLines()).
    bool knowsElement(const std::string& element) const override;

private:
    mutable std::mutex m_mutex;
    double m_volume;
    std::map<std::string, double> m_amounts; // element -> mg/dm3 x cm3
};

SimCell& defaultCell();

// Parameters of a measurement as the analyser received them.
struct SimMeasurement {
    double endMv = 0, startMv = 0, rateMvS = 0, cleaningMv = 0, acAmplitude = 0;
    double cleaningS = 0, accumulationS = 0, restS = 0;
    int range = 0; // 10, 100, 1000, 5000 (0 when the code was unknown)
    int gain = 0;  // 1, 2, 4
};

// The currents the analyser reports (instrument units, full scale 2048) for a sweep of `m` over
// `cell`. Deterministic for a given seed; exposed so tests can check the model without a line.
std::vector<std::array<double, 2>> simulateSweep(const SimMeasurement& m,
                                                 const std::map<std::string, double>& cell,
                                                 std::uint32_t seed, double noise = 1.0);

class AnalyserSimulator : public serial::SerialDevice {
public:
    enum class State { Idle, Cleaning, Accumulation, Rest, Sweep };

    // The stages, the line and every time-out run on `clock`.
    explicit AnalyserSimulator(const SimOptions& options = {}, std::shared_ptr<SimCell> cell = {},
                               common::Clock& clock = common::steadyClock());
    ~AnalyserSimulator() override;

    // SerialDevice
    void close() override;
    bool isOpen() const override;
    long write(const std::uint8_t* data, std::size_t size, int timeoutMs = -1) override;
    long read(std::uint8_t* data, std::size_t size) override;
    long inputQueueLength() override;
    bool purge(bool input, bool output) override;
    bool setRts(bool on) override;
    bool cts(bool& on) override;
    unsigned waitEvent(unsigned mask, int timeoutMs) override;
    std::string lastError() const override;
    // The options' speed; the cell this simulator measures; "sim" and its speed.
    double timeScale() const override;
    serial::TrainingCell* trainingCell() override { return m_cell.get(); }
    std::string description() const override;

    // Writes wait for CTS (the exchange library's line settings ask for it).
    void setCtsFlowControl(bool on);

    SimCell& cell() { return *m_cell; }
    const SimOptions& options() const { return m_options; }
    State state() const;
    SimMeasurement lastMeasurement() const;
    // The two 16-byte lines last written with command 2.
    std::array<std::uint8_t, 32> displayLines() const;
    // Commands taken so far (command bytes in order), for tests and diagnostics.
    std::vector<int> commandsTaken() const;
    // Bytes sent to the host so far.
    std::uint64_t bytesSent() const;
    // The RTS line as the host left it.
    bool rtsLine() const;
    // The analyser has done everything that falls due by `t` on its clock and taken in all the host
    // did: with a clock moved by hand, a test waits for this before it looks.
    bool caughtUpWith(common::Clock::TimePoint t) const;
    // The host took every event the analyser raised and every byte it sent, and waits for the next:
    // with a clock moved by hand, a test waits for this before it moves the clock again.
    bool hostWaitsForMore() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    SimOptions m_options;
    std::shared_ptr<SimCell> m_cell;
};

} // namespace ketra::simulator
