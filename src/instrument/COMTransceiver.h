#pragma once
// The serial transceiver: one port, a receive thread that moves incoming bytes into a ring, the RTS
// and CTS lines and a one-shot time-out. Everything the port does reaches the owner as hooks called
// on the thread that owns the object (the user-interface thread), in the order 1, 3/4, 2 per wake-up.
#include "common/Clock.h"
#include "instrument/serial/SerialDevice.h"

#include <QObject>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QTimer;

namespace ketra::instrument {

inline constexpr int kRingSize = 30000;

// Event codes posted by the receive thread.
enum RxEventCode : int {
    kRxBytes = 1,   // bytes were added to the ring
    kRxTxEmpty = 2, // the transmit queue became empty
    kRxCtsOn = 3,   // CTS changed and is now on
    kRxCtsOff = 4,  // CTS changed and is now off
    kRxFailed = 5,  // the thread ended on an error (see TCOMRTxThread::failure)
};

// Results of TCOMTransceiver::Open.
enum OpenResult : int {
    kOpenOk = 0,
    kOpenNoDevice = 1,     // the device cannot be opened
    kOpenReadSettings = 2, // the current line settings cannot be read
    kOpenWriteSettings = 3,
    kOpenWriteTimeouts = 4,
    kOpenNoThread = 5,
};

// The receive thread. `head` is written only by this thread, `tail` only by the owner's thread.
class TCOMRTxThread {
public:
    using Post = std::function<void(int code, unsigned tick)>;

    TCOMRTxThread(serial::SerialDevice* device, std::uint8_t* ring, Post post,
                  common::Clock& clock = common::steadyClock());
    ~TCOMRTxThread(); // asks the thread to end and waits for it
    TCOMRTxThread(const TCOMRTxThread&) = delete;
    TCOMRTxThread& operator=(const TCOMRTxThread&) = delete;

    bool start();
    // Asks the thread to end; the device must be closed (or be closing) to wake a blocked wait.
    void terminate();
    void join();

    int unread() const;
    // Why the thread ended on an error; empty while it runs or when it was asked to end.
    std::string failure() const;

    std::atomic<std::int32_t> head{0};
    std::atomic<std::int32_t> tail{0};
    std::atomic<int> lastCts{-1}; // -1 none seen yet, then 0 off or 1 on

private:
    void Execute();
    void receive();
    long fillRing();

    serial::SerialDevice* m_device;
    std::uint8_t* m_ring;
    Post m_post;
    common::Clock& m_clock;
    std::atomic<bool> m_terminated{false};
    std::thread m_thread;
    mutable std::mutex m_failureMutex;
    std::string m_failure;
};

class TCOMTransceiver : public QObject {
    Q_OBJECT
public:
    explicit TCOMTransceiver(QObject* owner = nullptr);
    // The time-out, the event stamps and a simulator behind the port run on `clock`.
    explicit TCOMTransceiver(common::Clock& clock, QObject* owner = nullptr);
    ~TCOMTransceiver() override;

    // Opens the device that port number N resolves to (see resolvePortDevice) with 9600 8N1.
    int Open(int portNumber);
    // Opens a device by name ("sim:...", "/dev/pts/3"), with the same results as Open.
    int OpenDevice(const std::string& deviceName);
    void Close();
    bool IsOpen() const { return m_open; }

    long Write(const std::uint8_t* data, std::size_t count);
    void SetRts(bool on);
    bool Cts() const;
    // Unread bytes lying contiguously from the read index to the end of the ring.
    int Available() const;
    int Read(std::uint8_t* buffer, int maxCount);
    void Purge();
    void StartTimeOut(int milliseconds);
    bool TimeOutActive() const;
    // False when the open device has no RTS/CTS lines; `why` receives the reason.
    bool HasModemLines(std::string* why = nullptr) const;
    // Waits until what was written has left the port, at most `milliseconds`. Close() does this too.
    bool Drain(int milliseconds);

    // Program directory used to resolve port numbers (the current directory by default).
    void setProgramDir(const std::filesystem::path& dir) { m_programDir = dir; }
    // The device name last resolved by Open and the reason of the last failure.
    const std::string& deviceName() const { return m_deviceName; }
    const std::string& lastError() const { return m_lastError; }
    // The open device (null while closed): lets a caller reach a simulator behind the port.
    serial::SerialDevice* device() const { return m_device.get(); }

    std::function<void(unsigned tick)> OnRxChar;
    std::function<void(unsigned tick)> OnTxEmpty;
    std::function<void(unsigned tick, int code)> OnCts;
    std::function<void(unsigned tick)> OnTimeOut;
    // The receive thread ended on an error (the device hung up or failed): the port is closed.
    std::function<void(unsigned tick, const std::string& reason)> OnFailure;

private:
    void deliver(quint64 generation, int code, unsigned tick);
    void stopTimeOut();
    void fireTimeOut();
    // A hook's exception is kept as the last error and written to the error stream.
    void hookFailed(const std::string& text);

    std::unique_ptr<serial::SerialDevice> m_device;
    std::unique_ptr<TCOMRTxThread> m_thread;
    std::vector<std::uint8_t> m_ring;
    bool m_open = false;
    common::Clock& m_clock;
    // A clock moved by hand runs the time-out as its alarm; the steady clock on the event loop.
    QTimer* m_timer;
    common::Clock::AlarmId m_alarm = 0;
    // Events of a thread that has since been closed are dropped on arrival.
    std::atomic<quint64> m_generation{0};
    std::filesystem::path m_programDir;
    std::string m_deviceName;
    std::string m_lastError;
};

// Milliseconds of a clock, as the tick argument of the hooks.
unsigned tickCount(const common::Clock& clock = common::steadyClock());

} // namespace ketra::instrument
