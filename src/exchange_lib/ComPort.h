#pragma once
// The serial port of the exchange library: a plain port (CComPort) and the port with its receive
// thread, locks and value queue (CComPortEvent). Port operations report failures by EComPort.
#include "common/Clock.h"
#include "exchange_lib/StreamParser.h"
#include "exchange_lib/ValueQueue.h"
#include "instrument/serial/SerialDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace ketra::exchange {

class EComPort : public std::exception {
public:
    enum Code : int {
        kOpenFailed = 0,
        kLineStateRead = 1,  // also: CTS cannot be read
        kLineStateWrite = 2, // also: RTS cannot be set, the driver buffers cannot be purged
        kReadFailed = 3,
        kWriteFailed = 5, // includes a write that ran out of time waiting for CTS
        kCloseFailed = 7,
        kThreadFailed = 9,
        kNoMemory = 10,
    };
    explicit EComPort(int code) : m_code(code) {}
    int code() const { return m_code; }
    const char* what() const noexcept override { return "serial port failure"; }

private:
    int m_code;
};

// Waiters get the lock in the order they asked for it. The receive thread takes the command and I/O
// locks again right after releasing them; with a plain mutex a command could wait on it for ever.
class FairLock {
public:
    void lock();
    void unlock();

private:
    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::uint64_t m_next = 0;
    std::uint64_t m_serving = 0;
};

// Line set-up and time-outs of the instrument port.
struct PortTiming {
    static constexpr int kReadTimeoutMs = 3;      // one-byte read: interval 1 + 2 per byte
    static constexpr int kWriteConstantMs = 2000; // write: 2000 + 3 per byte
    static constexpr int kWritePerByteMs = 3;
};
serial::LineSettings instrumentLineSettings(); // 9600 baud, 8 data bits, no parity, two stop bits

class CComPort {
public:
    // Takes over an opened device; throws EComPort(kOpenFailed) for none. The write time-out and
    // the CTS delay run on `clock`.
    CComPort(int openArgument, std::unique_ptr<serial::SerialDevice> device,
             common::Clock& clock = common::steadyClock());
    virtual ~CComPort();
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    // True when a byte was read, false when none came within the read time-out.
    virtual bool ReadByte(std::uint8_t& byte);
    // Writes wait for CTS (hardware flow control) within the write time-out.
    virtual void WriteByte(std::uint8_t byte);
    virtual void WriteBlock(const std::uint8_t* data, std::size_t count);
    virtual void PurgeAll();
    virtual void PurgeInput();
    virtual void PurgeOutput();
    virtual void LowerRts();
    virtual void RaiseRts();
    // Sleeps delayMs, then tells whether CTS is in the expected state.
    virtual bool WaitCts(int delayMs, bool expected);

    int openArgument() const { return m_openArgument; }

protected:
    void closeDevice();

private:
    void writeGated(const std::uint8_t* data, std::size_t count);
    void purge(bool input, bool output);

    int m_openArgument;
    std::unique_ptr<serial::SerialDevice> m_device;
    common::Clock& m_clock;
};

class CComPortEvent : public CComPort, private ValueSink {
public:
    CComPortEvent(int openArgument, std::unique_ptr<serial::SerialDevice> device,
                  common::Clock& clock = common::steadyClock());
    ~CComPortEvent() override;

    // Starts the receive thread; throws EComPort(kThreadFailed) when it cannot be created.
    void StartThread();
    // Sets the stop flag, waits for the receive thread, empties the queue and closes the port.
    // Safe to call more than once.
    void Shutdown();
    // True once the receive thread has ended on a failed read (the device is gone).
    bool receiveFailed() const { return m_receiveFailed.load(); }

    bool ReadByte(std::uint8_t& byte) override;
    void WriteByte(std::uint8_t byte) override;
    void WriteBlock(const std::uint8_t* data, std::size_t count) override;
    void PurgeAll() override;
    void PurgeInput() override;
    void PurgeOutput() override;
    void LowerRts() override;
    void RaiseRts() override;
    bool WaitCts(int delayMs, bool expected) override;

    // The value queue under the queue lock.
    void PushValue(float value);
    bool TakeBlock(std::uint8_t& count, float* values);
    bool TakeValue(float& value);
    void ClearQueue();

    // Held around each command sequence on the wire; the receive thread holds it per byte read.
    FairLock& commandLock() { return m_commandLock; }

private:
    void pushValue(float value) override { PushValue(value); }
    void receiveLoop();
    bool stopRequested();

    std::thread m_thread;
    FairLock m_ioLock;
    std::mutex m_lineLock;
    std::mutex m_queueLock;
    std::mutex m_stopLock;
    ValueQueue m_queue;
    bool m_stop = false;
    FairLock m_commandLock;

    std::atomic<bool> m_receiveFailed{false};
    std::mutex m_shutdownLock;
    bool m_shutDown = false;
};

class CComPortPacketEvent : public CComPortEvent {
public:
    using CComPortEvent::CComPortEvent;
};

} // namespace ketra::exchange
