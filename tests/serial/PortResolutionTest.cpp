/*
 * Checks how a port number becomes a device name and how openSerialDevice picks a backend.
 * resolvePortDevice tries the variable KETRA_COM<n> first, then a line "n = device" in
 * ComPorts.txt, and otherwise falls back to /dev/ttyS<n-1>. The ComPorts.txt file sits in a folder
 * whose spelling differs from the one looked up. A registered backend gets a name only when the
 * name is its prefix alone or its prefix followed by ':' and options.
 */
#include "instrument/serial/DeviceRegistry.h"
#include "instrument/serial/SerialDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

using namespace ketra::serial;

TEST(PortResolution, EnvironmentThenComPortsFileThenDefault)
{
    const auto dir = std::filesystem::path(KETRA_BINARY_DIR) / "tests" / "serial" / "port_resolution";
    // Starts from an empty directory so that a ComPorts.txt left by an earlier run cannot change
    // the results.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "BASE_PR");
    {
        // The folder's spelling differs from the one looked up; lines may carry blanks and CR LF.
        std::ofstream out(dir / "BASE_PR" / "ComPorts.txt", std::ios::binary);
        // Port 3 has blanks around both its number and its device, which must be trimmed. The '#'
        // line and "bad line" give no entry and must not make the lookup fail.
        out << "# ports\r\n 3 = /dev/ttyUSB0 \r\n12=sim:speed=50\r\nbad line\r\n";
    }
    ::unsetenv("KETRA_COM3");
    ::unsetenv("KETRA_COM12");
    ::unsetenv("KETRA_COM7");

    EXPECT_EQ(resolvePortDevice(3, dir), "/dev/ttyUSB0");
    EXPECT_EQ(resolvePortDevice(12, dir), "sim:speed=50");
    // Port 7 has no line, so the default applies: port n maps to /dev/ttyS(n-1), here ttyS6.
    EXPECT_EQ(resolvePortDevice(7, dir), "/dev/ttyS6");
    // Without the file the default still applies, so port 1 is ttyS0.
    EXPECT_EQ(resolvePortDevice(1, dir / "missing"), "/dev/ttyS0");
    // Port 0 has no default device and resolves to an empty name.
    EXPECT_EQ(resolvePortDevice(0, dir), "");

    ::setenv("KETRA_COM3", "sim", 1);
    // The environment variable wins over the file's line for the same port.
    EXPECT_EQ(resolvePortDevice(3, dir), "sim");
    ::unsetenv("KETRA_COM3");
}

// A registered prefix takes its names with or without options; every other name, including one
// that only starts like the prefix, stays a device path for the termios backend.
TEST(PortResolution, RegisteredBackendTakesItsPrefixOnly)
{
    std::vector<std::string> seen;
    // The backend only records the options it was handed and then refuses. Every open therefore
    // fails, and the test can see whether the backend was reached and with what options.
    registerDeviceBackend("fakeport", [&seen](std::string_view options, const LineSettings&,
                                              std::string* error,
                                              ketra::common::Clock&) -> std::unique_ptr<SerialDevice> {
        seen.emplace_back(options);
        if (error)
            *error = "refused: " + std::string(options);
        return nullptr;
    });

    const struct {
        const char* device;
        bool viaBackend;
        const char* options;
    } cases[] = {
        {"fakeport", true, ""},
        {"fakeport:speed=5,x=y", true, "speed=5,x=y"},
        {"fakeportx", false, ""},
        {"/dev/fakeport:1", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        seen.clear();
        std::string error;
        OpenFailure failure = OpenFailure::None;
        // A refusal by the backend and a name no backend takes both report OpenFailure::Device.
        EXPECT_FALSE(openSerialDevice(c.device, LineSettings{}, &error, &failure)) << c.device;
        EXPECT_EQ(failure, OpenFailure::Device) << c.device;
        if (c.viaBackend) {
            ASSERT_EQ(seen.size(), 1u) << c.device;
            EXPECT_EQ(seen[0], c.options);
            EXPECT_EQ(error, "refused: " + std::string(c.options));
        } else {
            EXPECT_TRUE(seen.empty()) << c.device;
        }
    }
    // A prefix may not contain ':', since that character separates the prefix from its options.
    EXPECT_THROW(registerDeviceBackend("a:b", [](auto, auto&, auto*, auto&) { return nullptr; }),
                 std::invalid_argument);
}
