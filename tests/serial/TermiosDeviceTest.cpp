// The termios backend on a pseudo-terminal pair: the slave side is opened as the port, the test
// plays the far end on the master side.
#include "support/PtyPair.h"
#include "instrument/serial/SerialDevice.h"
#include "instrument/serial/TermiosDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace ketra::serial;

namespace {

using ketra::test::PtyPair;

// Waits (by the device's own event wait) until `n` bytes are queued; the limit is only for a
// failing test, a loaded machine may be slow.
bool waitQueued(SerialDevice& dev, long n)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (dev.inputQueueLength() < n) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        dev.waitEvent(kEventRxChar, 50);
    }
    return true;
}

} // namespace

TEST(TermiosDevice, OpensWithRawLineSettingsAndMovesBytesBothWays)
{
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.empty());
    std::string error;
    auto dev = openSerialDevice(pty.slaveName, LineSettings{}, &error);
    ASSERT_TRUE(dev) << error;
    EXPECT_TRUE(dev->isOpen());
    // A real port runs in real time, has no cell the program fills, and is named by its path.
    EXPECT_EQ(dev->timeScale(), 1.0);
    EXPECT_EQ(dev->trainingCell(), nullptr);
    EXPECT_EQ(dev->description(), pty.slaveName);

    termios tio{};
    ASSERT_EQ(::tcgetattr(pty.slave, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), B9600);
    EXPECT_EQ(tio.c_cflag & CSIZE, unsigned(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);

    // Host to far end, with bytes a cooked line would alter (CR, ^C, 0x00).
    const std::uint8_t out[] = {0x01, 0x0D, 0x03, 0x00, 0x81, 0x0A};
    EXPECT_EQ(dev->write(out, sizeof out, 1000), long(sizeof out));
    EXPECT_EQ(pty.readMaster(sizeof out), std::string(reinterpret_cast<const char*>(out), sizeof out));

    // Far end to host: the wait wakes for received data, and a read returns at once with it.
    std::uint8_t buf[64];
    EXPECT_EQ(dev->read(buf, sizeof buf), 0);
    const char reply[] = "START  +  123 -   45 XY\x00\x01   ";
    ASSERT_EQ(::write(pty.master, reply, sizeof reply - 1), ssize_t(sizeof reply - 1));
    ASSERT_TRUE(waitQueued(*dev, long(sizeof reply - 1)));
    EXPECT_EQ(dev->read(buf, sizeof buf), long(sizeof reply - 1));
    EXPECT_EQ(std::memcmp(buf, reply, sizeof reply - 1), 0);

    // Purge drops what is queued.
    ASSERT_EQ(::write(pty.master, "abcdef", 6), 6);
    ASSERT_TRUE(waitQueued(*dev, 6));
    EXPECT_TRUE(dev->purge(true, true));
    EXPECT_EQ(dev->inputQueueLength(), 0);
    EXPECT_EQ(dev->read(buf, sizeof buf), 0);
}

TEST(TermiosDevice, ModemLinesOnAPseudoTerminalFailCleanly)
{
    PtyPair pty;
    auto dev = openSerialDevice(pty.slaveName, LineSettings{});
    ASSERT_TRUE(dev);
    EXPECT_FALSE(dev->setRts(true));
    EXPECT_NE(dev->lastError().find("modem lines"), std::string::npos) << dev->lastError();
    bool on = true;
    EXPECT_FALSE(dev->cts(on));
    EXPECT_FALSE(on);
    // Watching for CTS changes on such a device does not hang: the wait times out.
    EXPECT_EQ(dev->waitEvent(kEventCtsChange, 30), unsigned(kEventTimeout));
}

TEST(TermiosDevice, CloseWakesABlockedWaiter)
{
    PtyPair pty;
    auto dev = openSerialDevice(pty.slaveName, LineSettings{});
    ASSERT_TRUE(dev);
    auto waiter = std::async(std::launch::async, [&] { return dev->waitEvent(kEventRxChar | kEventCtsChange, -1); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    dev->close();
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(3)), std::future_status::ready);
    EXPECT_EQ(waiter.get(), unsigned(kEventClosed));
    EXPECT_FALSE(dev->isOpen());
    std::uint8_t b = 0;
    EXPECT_EQ(dev->write(&b, 1, 10), -1);
    EXPECT_EQ(dev->read(&b, 1), -1);
}

TEST(TermiosDevice, MissingOrUnsuitableDeviceFails)
{
    struct Case {
        const char* path;
        OpenFailure failure;
    };
    const Case cases[] = {{"/nonexistent/ttyX9", OpenFailure::Device}, {"", OpenFailure::Device},
                          {"/dev/null", OpenFailure::ReadSettings}};
    for (const Case& c : cases) {
        std::string error;
        OpenFailure failure = OpenFailure::None;
        EXPECT_FALSE(openSerialDevice(c.path, LineSettings{}, &error, &failure)) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
        EXPECT_FALSE(error.empty()) << c.path;
    }
}

// The far end going away is a hang-up the waiter is told of, with its reason.
TEST(TermiosDevice, FarEndClosedIsAHangUp)
{
    PtyPair pty;
    auto dev = openSerialDevice(pty.slaveName, LineSettings{});
    ASSERT_TRUE(dev);
    const std::uint8_t out[] = {0x00};
    EXPECT_EQ(dev->write(out, 1, 1000), 1);
    EXPECT_TRUE(dev->drain(3000));
    EXPECT_EQ(pty.readMaster(1), std::string(1, '\0'));
    std::string why;
    EXPECT_FALSE(dev->hasModemLines(&why));
    EXPECT_NE(why.find("modem lines"), std::string::npos) << why;

    ::close(pty.master);
    pty.master = -1;
    EXPECT_EQ(dev->waitEvent(kEventRxChar | kEventCtsChange, 3000), unsigned(kEventClosed));
    EXPECT_EQ(dev->lastError(), "device hung up");
}

// A device the user may not open names the group to join; one the user may open, or a missing one,
// gets no advice. Root opens everything, so as root the check runs in a child that drops to nobody.
TEST(TermiosDevice, AccessAdviceNamesTheDevicesGroup)
{
    char dir[] = "/tmp/ketra-access-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    ::chmod(dir, 0755);
    const std::string device = std::string(dir) + "/ttyFAKE0";
    const int fd = ::open(device.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ::chmod(device.c_str(), 0660);
    ::chown(device.c_str(), 0, 20); // the group dialout has on Debian; its name is looked up

    const auto check = [&]() -> int {
        const std::string advice = deviceAccessAdvice(device);
        if (advice.find("adduser") == std::string::npos || advice.find(device) == std::string::npos) return 1;
        if (advice.find("только члены группы") == std::string::npos) return 2;
        if (!deviceAccessAdvice(device + "-missing").empty()) return 3;
        return 0;
    };
    if (::geteuid() == 0) {
        EXPECT_TRUE(deviceAccessAdvice(device).empty()); // root may open it
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
            ::_exit(check());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
        ::chmod(device.c_str(), 0000);
        EXPECT_EQ(check(), 0);
    }
    ::unlink(device.c_str());
    ::rmdir(dir);
}
