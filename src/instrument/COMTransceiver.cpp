/*
 * Runs one serial port with a background thread that waits on device events, copies incoming bytes
 * into a shared ring and posts event codes, which the transceiver turns into queued calls on its
 * own thread and hands to the On… hooks. The ring has a single writer and a single reader: the
 * thread advances head, Read and Purge advance tail, and one slot always stays empty so that equal
 * indices mean an empty ring. Each open and each close bumps a generation number that the post
 * captures, so events queued by an earlier thread are dropped on arrival. The one-shot time-out
 * runs as an alarm of the clock, or on a precise QTimer when the clock gives no alarm, and a CTS
 * change cancels it.
 */
#include "instrument/COMTransceiver.h"

#include "common/Guarded.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>

namespace ketra::instrument {

namespace {

// While the ring is full and the device still holds bytes, the thread looks again this often.
constexpr int kFullRingRetryMs = 5;
// At 9600 baud the driver's 2000-byte output queue empties in about 2 s.
constexpr int kCloseDrainMs = 2500;

} // namespace

unsigned tickCount(const common::Clock& clock)
{
    // Truncated to unsigned, so the stamp wraps around after about 49 days of milliseconds.
    return static_cast<unsigned>(clock.millis());
}

// ---------------------------------------------------------------------------------------------
// Receive thread

TCOMRTxThread::TCOMRTxThread(serial::SerialDevice* device, std::uint8_t* ring, Post post, common::Clock& clock)
    : m_device(device), m_ring(ring), m_post(std::move(post)), m_clock(clock)
{
}

TCOMRTxThread::~TCOMRTxThread()
{
    // Terminating alone does not wake a blocked wait; Close closes the device before this object
    // is destroyed so that the join can return.
    terminate();
    join();
}

bool TCOMRTxThread::start()
{
    try {
        // The thread uses `this`, so the destructor's join must run before the object goes;
        // std::thread throws when no thread can be started, which becomes false here.
        m_thread = std::thread([this] { Execute(); });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TCOMRTxThread::terminate()
{
    m_terminated = true;
}

void TCOMRTxThread::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::string TCOMRTxThread::failure() const
{
    std::lock_guard<std::mutex> lock(m_failureMutex);
    return m_failure;
}

int TCOMRTxThread::unread() const
{
    // With head 5 and tail 29990: 5 - 29990 = -29985, plus 30000 gives 15 unread bytes.
    int n = head.load() - tail.load();
    if (n < 0)
        n += kRingSize;
    return n;
}

// Moves what the device holds into the ring, never advancing head onto tail. Returns with the ring
// full and bytes left in the device, or with the device empty.
long TCOMRTxThread::fillRing()
{
    long added = 0;
    for (;;) {
        const int h = head.load();
        // One slot is kept free, so an empty ring (unread 0) takes at most 29999 bytes.
        const int free = kRingSize - 1 - unread();
        // A read stops at the end of the ring; the loop then reads again from index 0. With head
        // 29990 and 50 queued, 10 bytes land at the end, head becomes 0 and the next pass reads
        // the other 40.
        const int toEnd = kRingSize - h;
        const long queued = m_device->inputQueueLength();
        if (queued < 0)
            throw std::runtime_error(m_device->lastError());
        const long n = std::min<long>({free, toEnd, queued});
        if (n <= 0)
            return added;
        const long got = m_device->read(m_ring + h, static_cast<std::size_t>(n));
        if (got < 0)
            throw std::runtime_error(m_device->lastError());
        if (got == 0)
            return added;
        added += got;
        // Head moves only after the bytes are in place, so the reader never copies a slot still
        // being written.
        head.store(static_cast<std::int32_t>((h + got) % kRingSize));
    }
}

void TCOMRTxThread::Execute()
{
    if (!m_device)
        return;
    const auto failed = [this](const std::string& text) {
        {
            std::lock_guard<std::mutex> lock(m_failureMutex);
            m_failure = text;
        }
        // The text is stored under the lock before the post, so deliver can read it; a failing
        // post only goes to the error stream.
        common::guarded(common::reportToStderr, [&] { m_post(kRxFailed, tickCount(m_clock)); });
    };
    // Any exception from receive, including a closed device, ends the thread through `failed`.
    common::guarded(failed, [this] { receive(); });
}

void TCOMRTxThread::receive()
{
    using namespace serial;
    bool backlog = false;
    while (!m_terminated) {
        unsigned events;
        if (backlog) {
            // Received-data is level-triggered: with the ring full, waiting for it would spin.
            events = m_device->waitEvent(kEventCtsChange | kEventTxEmpty, kFullRingRetryMs);
            // The time-out bit is dropped and received-data forced, so every 5 ms the ring is
            // filled again from what the device still holds.
            events = (events & ~unsigned(kEventTimeout)) | kEventRxChar;
        } else {
            // No time limit: Close wakes this wait by closing the device.
            events = m_device->waitEvent(kEventRxChar | kEventCtsChange | kEventTxEmpty, -1);
        }
        // Checked after the wait, so a close asked for by Close is not reported as a device
        // failure.
        if (m_terminated)
            break;
        // Closed without being asked to end: the device hung up or failed (an adapter pulled out,
        // the far end of a pseudo-terminal gone).
        if (events & kEventClosed) {
            const std::string why = m_device->lastError();
            throw std::runtime_error(why.empty() ? std::string("device closed") : why);
        }
        // One stamp per wake-up; events are posted as bytes, then CTS, then transmit-empty.
        const unsigned tick = tickCount(m_clock);
        if (events & kEventRxChar) {
            const long added = fillRing();
            // Backlog only when the ring is full (29999 unread) and the device still holds bytes.
            backlog = unread() == kRingSize - 1 && m_device->inputQueueLength() > 0;
            if (added > 0)
                m_post(kRxBytes, tick);
        }
        if (events & kEventCtsChange) {
            bool on = false;
            m_device->cts(on);
            lastCts = on ? 1 : 0;
            m_post(on ? kRxCtsOn : kRxCtsOff, tick);
        }
        if (events & kEventTxEmpty)
            m_post(kRxTxEmpty, tick);
    }
}

// ---------------------------------------------------------------------------------------------
// Transceiver

TCOMTransceiver::TCOMTransceiver(QObject* owner) : TCOMTransceiver(common::steadyClock(), owner) {}

TCOMTransceiver::TCOMTransceiver(common::Clock& clock, QObject* owner)
    : QObject(owner), m_ring(kRingSize), m_clock(clock), m_timer(new QTimer(this)),
      m_programDir(std::filesystem::current_path())
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    connect(m_timer, &QTimer::timeout, this, [this] { fireTimeOut(); });
}

TCOMTransceiver::~TCOMTransceiver()
{
    stopTimeOut();
    Close();
}

void TCOMTransceiver::fireTimeOut()
{
    // Stopped first, so a hook that calls StartTimeOut keeps its new time-out.
    stopTimeOut();
    if (OnTimeOut)
        common::guarded([this](const std::string& text) { hookFailed(text); },
                        [this] { OnTimeOut(tickCount(m_clock)); });
}

void TCOMTransceiver::hookFailed(const std::string& text)
{
    m_lastError = "hook failed: " + text;
    common::reportToStderr(m_lastError);
}

void TCOMTransceiver::stopTimeOut()
{
    m_timer->stop();
    if (m_alarm != 0)
        m_clock.cancelAlarm(std::exchange(m_alarm, 0));
}

int TCOMTransceiver::Open(int portNumber)
{
    Close();
    const std::string device = serial::resolvePortDevice(portNumber, m_programDir);
    return OpenDevice(device);
}

int TCOMTransceiver::OpenDevice(const std::string& deviceName)
{
    Close();
    m_deviceName = deviceName;
    serial::LineSettings settings; // 9600 8N1, no flow control: RTS moves only through SetRts
    serial::OpenFailure failure = serial::OpenFailure::None;
    m_device = serial::openSerialDevice(deviceName, settings, &m_lastError, &failure, m_clock);
    if (!m_device) {
        Close();
        switch (failure) {
        case serial::OpenFailure::ReadSettings: return kOpenReadSettings;
        case serial::OpenFailure::WriteSettings: return kOpenWriteSettings;
        case serial::OpenFailure::WriteTimeouts: return kOpenWriteTimeouts;
        default: return kOpenNoDevice;
        }
    }
    // Both queues are emptied so that nothing from before the open is read.
    m_device->purge(true, true);

    // Captured by value: events of this thread reach the hooks only until the next Close or Open
    // changes the generation.
    const quint64 generation = ++m_generation;
    m_thread = std::make_unique<TCOMRTxThread>(m_device.get(), m_ring.data(),
                                               [this, generation](int code, unsigned tick) {
                                                   // Queued to this object's thread; hooks never run on
                                                   // the receive thread.
                                                   QMetaObject::invokeMethod(
                                                       this, [this, generation, code, tick] {
                                                           deliver(generation, code, tick);
                                                       },
                                                       Qt::QueuedConnection);
                                               },
                                               m_clock);
    if (!m_thread->start()) {
        m_lastError = "cannot start the receive thread";
        Close();
        return kOpenNoThread;
    }
    // Set only once the thread runs; every failed path above leaves the port closed.
    m_open = true;
    return kOpenOk;
}

bool TCOMTransceiver::HasModemLines(std::string* why) const
{
    if (!m_device) {
        if (why)
            why->clear();
        // Without a device there is nothing to report: true with an empty reason.
        return true;
    }
    return m_device->hasModemLines(why);
}

bool TCOMTransceiver::Drain(int milliseconds)
{
    // A closed port has nothing to drain and counts as drained.
    return m_open && m_device ? m_device->drain(milliseconds) : true;
}

void TCOMTransceiver::Close()
{
    // What was written (a stop command above all) leaves the line before the port goes.
    if (m_open && m_device)
        m_device->drain(kCloseDrainMs);
    m_open = false;
    // Raised before the thread is told to end, so whatever it still posts is dropped.
    ++m_generation;
    if (m_thread)
        m_thread->terminate();
    if (m_device)
        m_device->close(); // wakes the thread's wait
    // Waiting here keeps the thread from touching the ring or the device after they are gone.
    m_thread.reset();
    m_device.reset();
}

long TCOMTransceiver::Write(const std::uint8_t* data, std::size_t count)
{
    if (!m_open || !m_device)
        return 0;
    // Each write may wait up to 2000 ms; a failed write counts as nothing written.
    const long n = m_device->write(data, count, 2000);
    return n < 0 ? 0 : n;
}

void TCOMTransceiver::SetRts(bool on)
{
    // A failed RTS change is kept only as the last error.
    if (m_open && m_device && !m_device->setRts(on))
        m_lastError = m_device->lastError();
}

bool TCOMTransceiver::Cts() const
{
    bool on = false;
    if (m_open && m_device && m_device->cts(on))
        return on;
    return false;
}

int TCOMTransceiver::Available() const
{
    if (!m_thread)
        return 0;
    const int tail = m_thread->tail.load();
    // Only the stretch up to the end of the ring: tail 29995 with 20 unread gives 5; Read itself
    // crosses the wrap.
    return std::min(m_thread->unread(), kRingSize - tail);
}

int TCOMTransceiver::Read(std::uint8_t* buffer, int maxCount)
{
    if (!m_thread || maxCount <= 0)
        return 0;
    int copied = 0;
    while (copied < maxCount) {
        const int unread = m_thread->unread();
        const int tail = m_thread->tail.load();
        // At most two pieces per call: up to the end of the ring, then from index 0.
        const int n = std::min({unread, kRingSize - tail, maxCount - copied});
        if (n <= 0)
            break;
        std::memcpy(buffer + copied, m_ring.data() + tail, static_cast<std::size_t>(n));
        // Tail moves after the copy, so the thread cannot refill slots still being copied.
        m_thread->tail.store((tail + n) % kRingSize);
        copied += n;
    }
    return copied;
}

void TCOMTransceiver::Purge()
{
    // The second pass drops what the thread moved from the device into the ring while the first
    // pass ran.
    for (int pass = 0; pass < 2; ++pass) {
        if (m_device)
            m_device->purge(true, false);
        if (m_thread)
            m_thread->tail.store(m_thread->head.load());
    }
}

void TCOMTransceiver::StartTimeOut(int milliseconds)
{
    stopTimeOut();
    // The alarm clears its id before firing, so stopTimeOut does not cancel an alarm that has
    // already gone off.
    m_alarm = m_clock.setAlarm(m_clock.now() + std::chrono::milliseconds(milliseconds), [this] {
        m_alarm = 0;
        fireTimeOut();
    });
    // A zero id means the clock gives no alarm; the event-loop timer then measures the time.
    if (m_alarm == 0) {
        m_timer->setInterval(milliseconds);
        m_timer->start();
    }
}

bool TCOMTransceiver::TimeOutActive() const
{
    return m_timer->isActive() || m_alarm != 0;
}

void TCOMTransceiver::deliver(quint64 generation, int code, unsigned tick)
{
    // Events of a thread from an earlier open, or posted after Close, are ignored.
    if (generation != m_generation.load())
        return;
    if (code == kRxFailed) {
        // The receive thread is gone: the port counts as closed, so that the next open starts afresh.
        m_open = false;
        const std::string why = m_thread ? m_thread->failure() : std::string();
        m_lastError = "receive thread failed: " + why;
        if (OnFailure)
            common::guarded([this](const std::string& text) { hookFailed(text); },
                            [&] { OnFailure(tick, why); });
        else
            common::reportToStderr(m_lastError);
        return;
    }
    // A hook's exception goes to hookFailed and does not leave this call.
    common::guarded([this](const std::string& text) { hookFailed(text); }, [&] {
        switch (code) {
        case kRxBytes:
            if (OnRxChar)
                OnRxChar(tick);
            break;
        case kRxTxEmpty:
            if (OnTxEmpty)
                OnTxEmpty(tick);
            break;
        case kRxCtsOn:
        case kRxCtsOff:
            // A pending time-out is cancelled before OnCts, so the hook may start a new one.
            stopTimeOut();
            if (OnCts)
                OnCts(tick, code);
            break;
        default:
            break;
        }
    });
}

} // namespace ketra::instrument
