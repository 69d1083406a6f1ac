#pragma once
// What the program's transceiver and the exchange library need of a serial port. Implemented by
// the termios backend (real devices) and by the registered backends such as the analyser simulator.
#include "common/Clock.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace ketra::serial {

struct LineSettings {
    int baudRate = 9600;
    int dataBits = 8;
    char parity = 'N'; // 'N', 'E', 'O'
    int stopBits = 1;
    // Writes wait until CTS is on (hardware output flow control); off for the program's own link.
    bool ctsFlowControl = false;
};

// Why openSerialDevice failed, in the order the steps are taken.
enum class OpenFailure { None, Device, ReadSettings, WriteSettings, WriteTimeouts };

// Events a waiting thread can ask for; `waitEvent` returns the ones that happened.
enum WaitEvents : unsigned {
    kEventNone = 0,
    kEventRxChar = 1,    // received data is queued
    kEventCtsChange = 2, // the CTS input changed
    kEventTxEmpty = 4,   // the transmit queue ran empty
    kEventClosed = 8,    // the device was closed (or is gone): the waiter must stop
    kEventTimeout = 16,
};

// The solution in the cell of an analyser played in-process, which the user fills as at the bench
// (the training cell). Concentrations in mg/dm3, volumes in cm3. Thread-safe: the device reads it
// while the program changes it. A real analyser has none: its cell is on the bench.
class TrainingCell {
public:
    virtual ~TrainingCell() = default;
    // Electrolyte only: every element leaves, the volume becomes `volume`.
    virtual void setElectrolyte(double volume) = 0;
    // The sample brings the given concentrations (as they are in the cell after adding) and its
    // volume; elements it does not name keep their amounts.
    virtual void addSample(const std::map<std::string, double>& concentrationsInCell, double volume) = 0;
    // A standard of the element at `concentration` (mg/dm3), `volume` cm3 of it.
    virtual void addStandard(const std::string& element, double concentration, double volume) = 0;
    // One mixed standard holding several elements (mg/dm3 each): `volume` cm3 of it.
    virtual void addStandard(const std::map<std::string, double>& concentrations, double volume) = 0;
    virtual double volume() const = 0;
    virtual double concentration(const std::string& element) const = 0; // 0 when absent
    virtual std::map<std::string, double> concentrations() const = 0;
    // Whether the device can make a line for `element` (a symbol, any case).
    virtual bool knowsElement(const std::string& element) const = 0;
};

class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // The device is open from a successful factory call until close(). close() wakes every waiter.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Writes all bytes, waiting at most timeoutMs (negative: no limit). Returns bytes written or -1.
    virtual long write(const std::uint8_t* data, std::size_t size, int timeoutMs = -1) = 0;
    // Returns at once with what is queued (at most `size` bytes); -1 when the device failed.
    virtual long read(std::uint8_t* data, std::size_t size) = 0;
    // Number of received bytes waiting; -1 when the device failed.
    virtual long inputQueueLength() = 0;
    // Discards what is queued for reading and/or writing.
    virtual bool purge(bool input, bool output) = 0;

    virtual bool setRts(bool on) = 0;
    // Reads the CTS input; false when the line cannot be read.
    virtual bool cts(bool& on) = 0;

    // Blocks until one of the events in `mask` happens, the device closes, or timeoutMs passes
    // (negative: no limit). Returns the events seen (kEventTimeout on time-out).
    virtual unsigned waitEvent(unsigned mask, int timeoutMs) = 0;

    // Readable reason of the last failure.
    virtual std::string lastError() const = 0;

    // False for a device without RTS/CTS (a pseudo-terminal, some adapters): no handshake can work
    // on it. `why` receives the reason.
    virtual bool hasModemLines(std::string* why = nullptr) const
    {
        if (why)
            why->clear();
        return true;
    }
    // Waits until everything written has left the device, at most timeoutMs. False on time-out.
    virtual bool drain(int /*timeoutMs*/) { return true; }

    // What the program asks of the device it talks to, instead of asking which backend it is.
    // How many times faster than a real analyser the far end runs its stages and its sweep (an
    // accelerated simulator); the stage display and the time limits follow it.
    virtual double timeScale() const { return 1.0; }
    // The cell the far end measures, where the program can fill it (a simulator); null for a real
    // analyser. Lives as long as the device.
    virtual TrainingCell* trainingCell() { return nullptr; }
    // What is at the other end of the line, for messages: the device path of a real port.
    virtual std::string description() const { return {}; }
};

// The device named for port number N: environment variable KETRA_COM<N>, else the line "N=<device>"
// of Base_Pr/ComPorts.txt under the program directory, else /dev/ttyS<N-1>.
std::string resolvePortDevice(int portNumber, const std::filesystem::path& programDir);

// Opens a device by name: "<prefix>" or "<prefix>:opt=v,..." through the backend registered for the
// prefix (DeviceRegistry.h; "sim" is the analyser simulator), anything else a device path for the
// termios backend. Null and a reason in `error` on failure. The simulator runs on `clock`; a real
// device keeps the kernel's time.
std::unique_ptr<SerialDevice> openSerialDevice(const std::string& device, const LineSettings& settings,
                                               std::string* error = nullptr, OpenFailure* failure = nullptr,
                                               common::Clock& clock = common::steadyClock());

} // namespace ketra::serial
