/*
 * Implements a serial device on a non-blocking termios descriptor, which openTermiosDevice opens
 * and configures. Each operation takes a Use guard that counts in-flight calls under the mutex, so
 * close() marks the device closing at once but the descriptor is closed only when the last call
 * ends. close() also writes a byte into a private pipe that every blocking poll watches, which
 * wakes writers and waiters. CTS changes and an emptied transmit queue give no poll event, so
 * waitEvent samples them every few milliseconds.
 */
#include "instrument/serial/TermiosDevice.h"

#include "common/Translate.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace ketra::serial {

namespace {

// How often the modem lines and the transmit queue are looked at while a waiter watches them
// (the modem-status ioctl gives no readiness event that poll() could wait on).
constexpr int kLinePollMs = 4;

// Unsupported rates map to B0, which openTermiosDevice treats as a rejection, so for example 14400
// fails the open.
speed_t baudConstant(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

std::string errnoText(const char* what, int err)
{
    return std::string(what) + ": " + std::strerror(err);
}

class TermiosDevice final : public SerialDevice {
public:
    TermiosDevice(std::string path, int fd, int wakeRead, int wakeWrite, bool modemOk, std::string modemError)
        : m_path(std::move(path)), m_fd(fd), m_wakeRead(wakeRead), m_wakeWrite(wakeWrite), m_modemOk(modemOk),
          m_modemError(std::move(modemError))
    {
        // Seeds the CTS state so the first waitEvent reports only a change since the open. If this
        // read fails the value stays -1, and the first successful read counts as a change.
        if (m_modemOk) {
            int bits = 0;
            if (::ioctl(m_fd, TIOCMGET, &bits) == 0)
                m_lastCts = (bits & TIOCM_CTS) ? 1 : 0;
        }
    }

    ~TermiosDevice() override
    {
        // The descriptor is closed below if close() had to leave it. The wake pipe is closed only
        // here, because waiters poll its read end after close().
        close();
        std::lock_guard lock(m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        ::close(m_wakeRead);
        ::close(m_wakeWrite);
    }

    void close() override
    {
        std::lock_guard lock(m_mutex);
        if (m_closing)
            return;
        m_closing = true;
        const char b = 1;
        // The byte is never read back, so the pipe stays readable and every current and later poll
        // on it returns at once.
        [[maybe_unused]] auto n = ::write(m_wakeWrite, &b, 1);
        if (m_uses == 0 && m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    bool isOpen() const override
    {
        std::lock_guard lock(m_mutex);
        return !m_closing && m_fd >= 0;
    }

    long write(const std::uint8_t* data, std::size_t size, int timeoutMs) override
    {
        Use use(*this);
        if (!use)
            return fail("device closed");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::write(m_fd, data + done, size - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                m_txPending = true;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return done ? static_cast<long>(done) : fail(errnoText("write", errno));
            int wait = -1;
            if (timeoutMs >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0)
                    break;
                wait = static_cast<int>(left);
            }
            pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_wakeRead, POLLIN, 0}};
            // Stops early when close() signals the wake pipe. A poll that times out loops back to
            // the deadline check, so the result may be fewer than size bytes.
            if (::poll(fds, 2, wait) > 0 && (fds[1].revents & POLLIN))
                break;
        }
        return static_cast<long>(done);
    }

    long read(std::uint8_t* data, std::size_t size) override
    {
        Use use(*this);
        if (!use)
            return fail("device closed");
        if (size == 0)
            return 0;
        // The descriptor is non-blocking with VMIN and VTIME zero, so this never waits. An empty
        // queue gives 0 or EAGAIN, and both are reported as 0.
        const ssize_t n = ::read(m_fd, data, size);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EAGAIN || errno == EINTR)
            return 0;
        return fail(errnoText("read", errno));
    }

    long inputQueueLength() override
    {
        Use use(*this);
        if (!use)
            return fail("device closed");
        int n = 0;
        if (::ioctl(m_fd, FIONREAD, &n) != 0)
            return fail(errnoText("FIONREAD", errno));
        return n;
    }

    bool purge(bool input, bool output) override
    {
        Use use(*this);
        // fail() returns -1, so comparing it with zero yields false while still recording the
        // reason.
        if (!use)
            return fail("device closed") >= 0;
        const int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : output ? TCOFLUSH : -1;
        if (which < 0)
            return true;
        if (::tcflush(m_fd, which) != 0) {
            fail(errnoText("tcflush", errno));
            return false;
        }
        if (output)
            m_txPending = false;
        return true;
    }

    bool setRts(bool on) override
    {
        Use use(*this);
        if (!use)
            return fail("device closed") >= 0;
        if (!m_modemOk)
            return fail(m_modemError) >= 0;
        int bits = TIOCM_RTS;
        // TIOCMBIS raises and TIOCMBIC lowers only the bits passed, here RTS alone.
        if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) != 0) {
            fail(errnoText("RTS", errno));
            return false;
        }
        return true;
    }

    bool cts(bool& on) override
    {
        on = false;
        Use use(*this);
        if (!use)
            return fail("device closed") >= 0;
        if (!m_modemOk)
            return fail(m_modemError) >= 0;
        int bits = 0;
        if (::ioctl(m_fd, TIOCMGET, &bits) != 0) {
            fail(errnoText("CTS", errno));
            return false;
        }
        on = (bits & TIOCM_CTS) != 0;
        return true;
    }

    unsigned waitEvent(unsigned mask, int timeoutMs) override
    {
        Use use(*this);
        if (!use)
            return kEventClosed;
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            unsigned seen = 0;
            if ((mask & kEventCtsChange) && m_modemOk) {
                int bits = 0;
                if (::ioctl(m_fd, TIOCMGET, &bits) == 0) {
                    const int now = (bits & TIOCM_CTS) ? 1 : 0;
                    // exchange() stores the new level and returns the old one atomically, so with
                    // several threads waiting, each change is reported to one of them.
                    if (now != m_lastCts.exchange(now))
                        seen |= kEventCtsChange;
                }
            }
            if ((mask & kEventTxEmpty) && m_txPending) {
                int queued = 0;
                // A failing TIOCOUTQ counts as empty. Either way the pending flag is cleared, so
                // the event comes once after each burst of writes.
                if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued == 0) {
                    m_txPending = false;
                    seen |= kEventTxEmpty;
                }
            }
            // When received data is not asked for, the descriptor is polled with no events, which
            // still reports hang-up and error conditions.
            pollfd fds[2] = {{m_fd, short((mask & kEventRxChar) ? POLLIN : 0), 0}, {m_wakeRead, POLLIN, 0}};
            if (seen) {
                // Collect data that is already there in the same wake-up.
                if (::poll(fds, 2, 0) > 0 && (fds[0].revents & POLLIN))
                    seen |= kEventRxChar;
                return seen;
            }
            int wait = -1;
            if (timeoutMs >= 0) {
                const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count();
                if (elapsed >= timeoutMs)
                    return kEventTimeout;
                wait = static_cast<int>(timeoutMs - elapsed);
            }
            const bool watchLines = ((mask & kEventCtsChange) && m_modemOk) || ((mask & kEventTxEmpty) && m_txPending);
            // While CTS or a pending transmit queue is watched, each poll lasts at most
            // kLinePollMs. Example: a 100 ms wait on CTS alone takes about 25 rounds before
            // kEventTimeout, measured from the call's start.
            if (watchLines && (wait < 0 || wait > kLinePollMs))
                wait = kLinePollMs;
            const int r = ::poll(fds, 2, wait);
            // EINTR loops again. Any other poll failure ends the wait as if the device had closed.
            if (r < 0 && errno != EINTR)
                return kEventClosed;
            if (fds[1].revents & POLLIN)
                return kEventClosed;
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                // What arrived before the hang-up is still taken; then the device counts as gone.
                int queued = 0;
                // Queued bytes are handed out first. A later call that finds the hang-up with
                // nothing queued reports it.
                if ((fds[0].revents & POLLIN) && (mask & kEventRxChar) && ::ioctl(m_fd, FIONREAD, &queued) == 0 &&
                    queued > 0)
                    return kEventRxChar;
                // The descriptor stays open here. The reason goes to lastError(), and the caller
                // is told to stop.
                fail(fds[0].revents & POLLHUP ? "device hung up" : "device error");
                return kEventClosed;
            }
            if (fds[0].revents & POLLIN)
                return kEventRxChar;
        }
    }

    std::string lastError() const override
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

    std::string description() const override { return m_path; }

    bool hasModemLines(std::string* why) const override
    {
        if (why)
            *why = m_modemOk ? std::string() : m_modemError;
        return m_modemOk;
    }

    bool drain(int timeoutMs) override
    {
        Use use(*this);
        if (!use)
            return false;
        // tcdrain() has no time limit; the output queue is watched instead.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int queued = 0;
            // Samples the output queue every 2 ms until it is empty or the deadline passes. A
            // failing TIOCOUTQ counts as drained.
            if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued == 0)
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    // Keeps the descriptor from being closed while a call uses it; close() during a call defers the
    // actual close to the end of the last call.
    class Use {
    public:
        // The check and the count share one lock with close(). So either close() sees this call
        // counted, or this call sees the device closing.
        explicit Use(TermiosDevice& d) : m_d(d)
        {
            std::lock_guard lock(d.m_mutex);
            m_ok = !d.m_closing && d.m_fd >= 0;
            if (m_ok)
                ++d.m_uses;
        }
        ~Use()
        {
            if (!m_ok)
                return;
            std::lock_guard lock(m_d.m_mutex);
            // The last call to end after close() performs the deferred close.
            if (--m_d.m_uses == 0 && m_d.m_closing && m_d.m_fd >= 0) {
                ::close(m_d.m_fd);
                m_d.m_fd = -1;
            }
        }
        explicit operator bool() const { return m_ok; }

    private:
        TermiosDevice& m_d;
        bool m_ok;
    };

    long fail(const std::string& why)
    {
        std::lock_guard lock(m_mutex);
        m_error = why;
        return -1;
    }

    mutable std::mutex m_mutex;
    const std::string m_path;
    int m_fd;
    int m_wakeRead;
    int m_wakeWrite;
    int m_uses = 0;
    bool m_closing = false;
    const bool m_modemOk;
    const std::string m_modemError;
    // Last CTS level seen: 0 or 1, or -1 before any successful read.
    std::atomic<int> m_lastCts{-1};
    // Set by write. Cleared when waitEvent reports the empty queue or purge discards output.
    std::atomic<bool> m_txPending{false};
    std::string m_error;
};

} // namespace

std::unique_ptr<SerialDevice> openTermiosDevice(const std::string& path, const LineSettings& settings,
                                                std::string* error, OpenFailure* failure)
{
    // Closes the descriptor when one is passed and puts the path before the reason, so no failing
    // step leaves the port open.
    auto fail = [&](OpenFailure f, std::string why, int fd) -> std::unique_ptr<SerialDevice> {
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = path + ": " + why;
        if (failure)
            *failure = f;
        return nullptr;
    };

    // O_NONBLOCK keeps the open from waiting on modem lines and makes reads and writes return at
    // once. O_NOCTTY keeps the port from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(OpenFailure::Device, std::strerror(errno), -1);
    // Not shared: a second open of the same port is refused by the driver.
    ::ioctl(fd, TIOCEXCL);

    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return fail(OpenFailure::ReadSettings, errnoText("cannot read line settings", errno), fd);
    ::cfmakeraw(&tio);
    const speed_t speed = baudConstant(settings.baudRate);
    if (speed == B0)
        return fail(OpenFailure::WriteSettings, "unsupported baud rate", fd);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    // Cleared first, so only the requested bits end up set. Other data widths give 8, other
    // parities give none, and any stop count but 2 gives one.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (settings.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    if (settings.parity == 'E')
        tio.c_cflag |= PARENB;
    else if (settings.parity == 'O')
        tio.c_cflag |= PARENB | PARODD;
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    if (settings.ctsFlowControl)
        tio.c_cflag |= CRTSCTS;
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~HUPCL; // DTR is left alone
    tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    // Reads return at once with what is queued.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return fail(OpenFailure::WriteSettings, errnoText("cannot write line settings", errno), fd);
    ::tcflush(fd, TCIOFLUSH);

    int bits = 0;
    // A failing TIOCMGET, as on a pseudo-terminal, does not stop the open. The device opens
    // without modem lines and keeps this reason for setRts, cts and hasModemLines.
    const bool modemOk = ::ioctl(fd, TIOCMGET, &bits) == 0;
    std::string modemError;
    if (!modemOk)
        modemError = errnoText("modem lines (RTS/CTS) are not available on this device", errno);

    int pipeFds[2];
    // Non-blocking, so the wake write in close() cannot block.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail(OpenFailure::Device, errnoText("pipe", errno), fd);
    return std::make_unique<TermiosDevice>(path, fd, pipeFds[0], pipeFds[1], modemOk, modemError);
}

std::string deviceAccessAdvice(const std::string& path) {
    struct stat st {};
    // Gives advice only when the file exists and access() fails for want of permission. The errno
    // tested is the one access() left.
    if (::stat(path.c_str(), &st) != 0 || ::access(path.c_str(), R_OK | W_OK) == 0 ||
        (errno != EACCES && errno != EPERM))
        return {};
    std::string groupName = "dialout";
    // Falls back to "dialout" and "USER" when the owning group or the current user has no name
    // entry.
    if (const struct group* g = ::getgrgid(st.st_gid); g != nullptr && g->gr_name != nullptr) groupName = g->gr_name;
    std::string user = "USER";
    if (const struct passwd* p = ::getpwuid(::getuid()); p != nullptr && p->pw_name != nullptr) user = p->pw_name;
    return common::fillText(
        common::trText("TermiosDevice",
                       "Нет прав на устройство %1: его открывают только члены группы \"%2\". "
                       "Попросите администратора выполнить \"sudo adduser %3 %2\" и войдите в "
                       "систему заново."),
        {path, groupName, user});
}

} // namespace ketra::serial
