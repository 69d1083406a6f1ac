/*
 * Wraps a serial device for instrument exchange. CComPort turns device failures into EComPort
 * exceptions, reads with a bounded wait, and writes one byte at a time while CTS is up, under an
 * overall deadline. CComPortEvent adds a receive thread that feeds each byte it reads to a
 * StreamParser. It passes every port operation through the first-come-first-served FairLock
 * m_ioLock, so the thread and callers take turns in the order they asked. Queue operations use
 * their own mutex and never wait on port I/O. StartThread begins receiving, and Shutdown (also run
 * by the destructor) stops the thread before closing the device.
 */
#include "exchange_lib/ComPort.h"

#include "common/Guarded.h"

#include <chrono>

namespace ketra::exchange {

namespace {

// Let the other threads at the port after each locked operation.
inline void yieldOnce() {
    std::this_thread::yield();
}

} // namespace

// Ticket lock: each caller draws the next number under m_mutex and sleeps until m_serving reaches
// it, so callers get the lock in the order they called lock(). For example, with 4 holding it, 5
// and 6 wait, and 5 runs before 6.
void FairLock::lock() {
    std::unique_lock<std::mutex> lock(m_mutex);
    const std::uint64_t ticket = m_next++;
    m_turn.wait(lock, [&] { return m_serving == ticket; });
}

void FairLock::unlock() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_serving;
    }
    // notify_all wakes every waiter because each one checks its own ticket, and only the waiter
    // whose ticket now equals m_serving goes on.
    m_turn.notify_all();
}

// 9600 baud, 8 data bits, no parity, 2 stop bits, with CTS flow control on.
serial::LineSettings instrumentLineSettings() {
    serial::LineSettings settings;
    settings.baudRate = 9600;
    settings.dataBits = 8;
    settings.parity = 'N';
    settings.stopBits = 2;
    settings.ctsFlowControl = true;
    return settings;
}

// ---- CComPort --------------------------------------------------------------------------------

CComPort::CComPort(int openArgument, std::unique_ptr<serial::SerialDevice> device, common::Clock& clock)
    : m_openArgument(openArgument), m_device(std::move(device)), m_clock(clock) {
    // A missing or unopened device is refused here, so the other methods use m_device without
    // checking it.
    if (!m_device || !m_device->isOpen()) throw EComPort(EComPort::kOpenFailed);
}

CComPort::~CComPort() {
    closeDevice();
}

void CComPort::closeDevice() {
    if (m_device && m_device->isOpen()) m_device->close();
}

bool CComPort::ReadByte(std::uint8_t& byte) {
    long n = m_device->read(&byte, 1);
    if (n < 0) throw EComPort(EComPort::kReadFailed);
    if (n == 1) return true;
    // Nothing was ready, so wait up to kReadTimeoutMs for a received-character event and try once
    // more. False means the wait ended with no byte, while a closed event or a failed read throws.
    const unsigned events = m_device->waitEvent(serial::kEventRxChar, PortTiming::kReadTimeoutMs);
    if (events & serial::kEventClosed) throw EComPort(EComPort::kReadFailed);
    n = m_device->read(&byte, 1);
    if (n < 0) throw EComPort(EComPort::kReadFailed);
    return n == 1;
}

void CComPort::writeGated(const std::uint8_t* data, std::size_t count) {
    // The deadline covers the whole block, CTS waits included: for example, 10 bytes get
    // kWriteConstantMs + 10 * kWritePerByteMs in total.
    const auto deadline = m_clock.now() + std::chrono::milliseconds(PortTiming::kWriteConstantMs +
                                                                    PortTiming::kWritePerByteMs * count);
    // One byte at a time so that CTS dropping in the middle holds the rest back, as the driver's
    // CTS output flow control would.
    for (std::size_t i = 0; i < count;) {
        bool on = false;
        if (!m_device->isOpen() || !m_device->cts(on)) throw EComPort(EComPort::kWriteFailed);
        const auto now = m_clock.now();
        if (now >= deadline) throw EComPort(EComPort::kWriteFailed);
        // While CTS is low, poll every 1 ms; the deadline check above ends the wait.
        if (!on) {
            m_clock.sleepFor(std::chrono::milliseconds(1));
            continue;
        }
        const int leftMs =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
        // Each byte's write gets only the time left, and never less than 1 ms, so a zero timeout
        // is never passed.
        if (m_device->write(data + i, 1, leftMs > 0 ? leftMs : 1) != 1)
            throw EComPort(EComPort::kWriteFailed);
        ++i;
    }
}

void CComPort::WriteByte(std::uint8_t byte) {
    writeGated(&byte, 1);
}

void CComPort::WriteBlock(const std::uint8_t* data, std::size_t count) {
    writeGated(data, count);
}

void CComPort::purge(bool input, bool output) {
    if (!m_device->purge(input, output)) throw EComPort(EComPort::kLineStateWrite);
}

void CComPort::PurgeAll() {
    purge(true, true);
}
void CComPort::PurgeInput() {
    purge(true, false);
}
void CComPort::PurgeOutput() {
    purge(false, true);
}

void CComPort::LowerRts() {
    if (!m_device->setRts(false)) throw EComPort(EComPort::kLineStateWrite);
}

void CComPort::RaiseRts() {
    if (!m_device->setRts(true)) throw EComPort(EComPort::kLineStateWrite);
}

// Samples CTS once, after the optional delay; it does not poll until the level matches.
bool CComPort::WaitCts(int delayMs, bool expected) {
    if (delayMs > 0) m_clock.sleepFor(std::chrono::milliseconds(delayMs));
    bool on = false;
    if (!m_device->cts(on)) throw EComPort(EComPort::kLineStateRead);
    return on == expected;
}

// ---- CComPortEvent ---------------------------------------------------------------------------

CComPortEvent::CComPortEvent(int openArgument, std::unique_ptr<serial::SerialDevice> device,
                             common::Clock& clock)
    : CComPort(openArgument, std::move(device), clock) {}

CComPortEvent::~CComPortEvent() {
    Shutdown();
}

void CComPortEvent::StartThread() {
    try {
        m_thread = std::thread([this] { receiveLoop(); });
    } catch (...) {
        throw EComPort(EComPort::kThreadFailed);
    }
}

void CComPortEvent::Shutdown() {
    std::lock_guard<std::mutex> once(m_shutdownLock);
    // The flag under m_shutdownLock makes later calls, such as the destructor's after an explicit
    // Shutdown, return at once.
    if (m_shutDown) return;
    m_shutDown = true;
    {
        std::lock_guard<std::mutex> lock(m_stopLock);
        m_stop = true;
    }
    // The thread is joined before the device closes, so no receive read is in progress during the
    // close. The io lock is still taken so that no caller's port operation overlaps it.
    if (m_thread.joinable()) m_thread.join();
    ClearQueue();
    std::lock_guard<FairLock> io(m_ioLock);
    closeDevice();
}

bool CComPortEvent::stopRequested() {
    std::lock_guard<std::mutex> lock(m_stopLock);
    return m_stop;
}

void CComPortEvent::receiveLoop() {
    // A failed read means the device is gone (or memory ran out): the thread ends, and the callers'
    // next port operations fail and find the queue dry.
    common::guarded([this](const std::string&) { m_receiveFailed = true; },
                    [this] {
                        StreamParser parser(*this);
                        for (;;) {
                            std::uint8_t byte = 0;
                            bool got = false;
                            while (!got) {
                                {
                                    std::lock_guard<FairLock> command(m_commandLock);
                                    // The read holds m_commandLock, with the io lock taken inside
                                    // it. The stop flag is checked after every attempt, so the
                                    // join in Shutdown waits about one read timeout at most.
                                    got = ReadByte(byte);
                                }
                                if (stopRequested()) return;
                            }
                            // Only a byte actually read reaches the parser; an empty read just
                            // loops.
                            parser.step(byte);
                        }
                    });
}

bool CComPortEvent::ReadByte(std::uint8_t& byte) {
    bool got = false;
    {
        // The base read can wait up to the read timeout while holding m_ioLock, so callers' writes
        // and line operations wait their turn behind it.
        std::lock_guard<FairLock> io(m_ioLock);
        got = CComPort::ReadByte(byte);
    }
    yieldOnce();
    return got;
}

void CComPortEvent::WriteByte(std::uint8_t byte) {
    {
        std::lock_guard<FairLock> io(m_ioLock);
        CComPort::WriteByte(byte);
    }
    yieldOnce();
}

void CComPortEvent::WriteBlock(const std::uint8_t* data, std::size_t count) {
    {
        std::lock_guard<FairLock> io(m_ioLock);
        CComPort::WriteBlock(data, count);
    }
    yieldOnce();
}

// Line operations take m_ioLock first and m_lineLock second, the same order in every use here.
#define KETRA_LINE_OPERATION(call)                                                                           \
    {                                                                                                        \
        std::lock_guard<FairLock> io(m_ioLock);                                                              \
        std::lock_guard<std::mutex> line(m_lineLock);                                                        \
        call;                                                                                                \
    }                                                                                                        \
    yieldOnce();

void CComPortEvent::PurgeAll() {
    KETRA_LINE_OPERATION(CComPort::PurgeAll())
}
void CComPortEvent::PurgeInput() {
    KETRA_LINE_OPERATION(CComPort::PurgeInput())
}
void CComPortEvent::PurgeOutput() {
    KETRA_LINE_OPERATION(CComPort::PurgeOutput())
}
void CComPortEvent::LowerRts() {
    KETRA_LINE_OPERATION(CComPort::LowerRts())
}
void CComPortEvent::RaiseRts() {
    KETRA_LINE_OPERATION(CComPort::RaiseRts())
}

bool CComPortEvent::WaitCts(int delayMs, bool expected) {
    bool result = false;
    // The delay sleep runs inside both locks, so the receive thread cannot read while WaitCts
    // waits.
    KETRA_LINE_OPERATION(result = CComPort::WaitCts(delayMs, expected))
    return result;
}

#undef KETRA_LINE_OPERATION

// Queue access takes only m_queueLock, so adding and taking values never waits behind a port read
// or write.
void CComPortEvent::PushValue(float value) {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.PushValue(value);
    }
    yieldOnce();
}

bool CComPortEvent::TakeBlock(std::uint8_t& count, float* values) {
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        taken = m_queue.TakeBlock(count, values);
    }
    yieldOnce();
    return taken;
}

bool CComPortEvent::TakeValue(float& value) {
    bool taken = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        taken = m_queue.TakeValue(value);
    }
    yieldOnce();
    return taken;
}

void CComPortEvent::ClearQueue() {
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queue.ClearQueue();
    }
    yieldOnce();
}

} // namespace ketra::exchange
