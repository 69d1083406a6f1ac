#pragma once
// The connection to the analyser: RTS/CTS handshake before every command, the measurement
// parameters in the analyser's binary real, and the analyser's records decoded into a point store
// that the measurement run polls. Runs entirely on the thread that owns it.
#include "common/Guarded.h"
#include "instrument/COMTransceiver.h"
#include "instrument/LineFault.h"
#include "instrument/serial/WireEncoding.h"

#include <QObject>

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace ketra::instrument {

// How the connection reads the analyser's records, beside the exchange library's stream parser
// (exchange_lib/StreamParser.h), which reads the same line for outside programs. Both find the
// records again after a lost or garbled byte, but they read them differently and must go on doing
// so: this connection takes the digits among six bytes of each field and treats the record as a
// fixed 21-byte frame (a frame that cannot be a record is dropped from the front until what is
// left can begin one, see recordPrefixPlausible; START and STOP are found wherever they end, also
// inside a frame that they cut short); the parser is a state machine over fields of five
// characters that also reads free numbers, as the outside programs that use it expect. What they
// share is the byte format of WireEncoding.h.
class TZorvComm : public QObject {
    Q_OBJECT
public:
    // The mode value is also the command byte sent to the analyser.
    enum Mode : int { ModeIdle = -1, ModeStop = 0, ModeMeasure = 1, ModeConfig = 3 };

    static constexpr int kLineBufferSize = 100;
    static constexpr int kPointStoreSize = 20000;
    static constexpr int kConfigValues = 9;
    static constexpr int kCtsTimeOutMs = 500;
    // Bytes that arrive this long without making a single record are a garbage stream.
    static constexpr int kGarbageMs = 3000;
    // The points one run holds.
    static constexpr int kRunPointLimit = kPointStoreSize / 2;

    explicit TZorvComm(QObject* owner = nullptr);
    // The CTS time-out and the port behind the connection run on `clock`.
    explicit TZorvComm(common::Clock& clock, QObject* owner = nullptr);
    ~TZorvComm() override;

    bool OpenPort(int portNumber);
    void ClosePort();
    void ResetBuffers();
    bool BeginExchange(int mode);
    // True when the handshake was started, or is to start as soon as the analyser has let go of the
    // exchange before it (a stop still under way, CTS still raised). Also true when the port failed
    // after it was opened: then startFailed() and lineFault() (DeviceGone) tell the run at once.
    bool StartMeasurement(const serial::InstrumentParams& params, const serial::RangeGainBlock& block);
    bool StopMeasurement();
    // Copies the waiting point values to dest[startIndex...] and empties the store; returns the
    // count (even). `capacity` is the size of dest: values that do not fit are dropped, never
    // written past its end (negative: no limit known).
    int TakePoints(float* dest, int startIndex, int capacity = -1);
    int TakeConfig(float* dest);

    // The fault seen on the line since the last start (None when all is well), and its text for the
    // operator, naming the port (in the interface's language; the log keeps the Russian).
    LineFault lineFault() const { return m_fault; }
    std::string lineFaultText() const { return faultText(true); }
    // Point records of the current run that were damaged on the line and dropped.
    int damagedRecords() const { return m_damaged; }
    // The analyser sent STOP for the current run.
    bool stopSeen() const { return m_stopSeen; }
    // A stop command is still on its way to the analyser.
    bool stopUnderWay() const { return m_mode == ModeStop; }
    // Completes a stop under way without the event loop: waits for CTS (at most the handshake's
    // time-out), writes the command and waits until it has left the port. ClosePort does this first.
    void finishStop();

    int mode() const { return m_mode; }
    int pointCount() const { return m_pointCount; }
    int configCount() const { return m_configCount; }
    bool sent() const { return m_sent; }
    // A start waits for the analyser to let go of the exchange before it.
    bool startWaiting() const { return m_startWaiting; }
    // The last start never reached the analyser: its handshake (or the wait before it) timed out.
    bool startFailed() const { return m_startFailed; }
    TCOMTransceiver* transceiver() const { return m_transceiver.get(); }
    // The device of the open port, which answers what the program asks of the far end (time scale,
    // training cell, description); null while no port is open.
    serial::SerialDevice* device() const { return m_transceiver ? m_transceiver->device() : nullptr; }
    const std::array<std::uint8_t, 32>& parameterBlock() const { return m_paramBlock; }
    const serial::RangeGainBlock& rangeGainBlock() const { return m_rangeGain; }

    void setProgramDir(const std::filesystem::path& dir);

    // Hooks; any may be empty. Called on the owner's thread.
    std::function<void()> OnStart;
    std::function<void()> OnPoints;
    std::function<void()> OnStop;
    std::function<void()> OnConfigRead;
    std::function<void()> OnFault;
    std::function<void(const std::string& text)> OnLog;
    // Log levels 0..7 passed to OnLog; none at creation.
    std::bitset<8> LogLevels;

private:
    std::string faultText(bool shown) const;
    void log(int level, const char* text);
    void log(int level, const std::string& text);
    // Where a hook's exception goes.
    common::ErrorReport hookFailed();
    void handleRxChar(unsigned tick);
    void handleTxEmpty(unsigned tick);
    void handleCts(unsigned tick, int code);
    void handleTimeOut(unsigned tick);
    void handleFailure(const std::string& reason);
    void setFault(LineFault fault, std::string detail = {});
    void resetRunWatch();
    // One byte of the record stream in ModeMeasure.
    void takeMeasureByte(std::uint8_t b);
    // Decodes the 21 bytes held (or a record cut short after its "XY") into the point store.
    void takePoint();
    // Bytes that are no record were dropped; the first drop after a good record counts one damaged.
    void dropBytes(int count);
    void recordIntact();
    float decodeAt(int signIndex);
    // Begins a waiting start once no stop is under way and CTS is off; otherwise keeps it waiting,
    // bounded by the CTS time-out.
    void beginWaitingStart();
    void setRtsLogged(bool on);

    std::array<std::uint8_t, kLineBufferSize> m_line{};
    int m_linePos = 0;
    bool m_sent = false;
    std::unique_ptr<TCOMTransceiver> m_transceiver;
    int m_pointCount = 0;
    int m_configCount = 0;
    std::array<std::uint8_t, 32> m_paramBlock{};
    std::array<float, kConfigValues> m_config{};
    serial::RangeGainBlock m_rangeGain{};
    std::unique_ptr<float[]> m_points;
    int m_mode = ModeIdle;
    bool m_startWaiting = false;
    bool m_startFailed = false;
    LineFault m_fault = LineFault::None;
    std::string m_faultDetail;
    int m_damaged = 0;
    bool m_inSync = true;
    bool m_stopSeen = false;
    int m_runPoints = 0;
    // Clock time of the first dropped byte since the last good record; negative when none.
    std::int64_t m_badSinceMs = -1;
    std::filesystem::path m_programDir;
    bool m_programDirSet = false;
    common::Clock& m_clock;
};

// A connection the module functions act on, for callers that keep one by the old module interface.
// The windows and ketra-cli hand their connection down instead.
void setInstrumentConnection(TZorvComm* connection);
TZorvComm* instrumentConnection();

int InstrumentOpen(int portNumber);
int InstrumentClose();
int InstrumentStart(const serial::InstrumentParams& params, const serial::RangeGainBlock& block);
int InstrumentTakePoints(float* dest, int startIndex, int capacity = -1);
int InstrumentTakeConfig(float* dest);

} // namespace ketra::instrument
