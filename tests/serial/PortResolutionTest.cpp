#include "instrument/SerialDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace ketra::serial;

TEST(PortResolution, EnvironmentThenComPortsFileThenDefault)
{
    const auto dir = std::filesystem::path(KETRA_BINARY_DIR) / "tests" / "serial" / "port_resolution";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "BASE_PR");
    {
        // The folder's spelling differs from the one looked up; lines may carry blanks and CR LF.
        std::ofstream out(dir / "BASE_PR" / "ComPorts.txt", std::ios::binary);
        out << "# ports\r\n 3 = /dev/ttyUSB0 \r\n12=sim:speed=50\r\nbad line\r\n";
    }
    ::unsetenv("KETRA_COM3");
    ::unsetenv("KETRA_COM12");
    ::unsetenv("KETRA_COM7");

    EXPECT_EQ(resolvePortDevice(3, dir), "/dev/ttyUSB0");
    EXPECT_EQ(resolvePortDevice(12, dir), "sim:speed=50");
    EXPECT_EQ(resolvePortDevice(7, dir), "/dev/ttyS6");
    EXPECT_EQ(resolvePortDevice(1, dir / "missing"), "/dev/ttyS0");
    EXPECT_EQ(resolvePortDevice(0, dir), "");

    ::setenv("KETRA_COM3", "sim", 1);
    EXPECT_EQ(resolvePortDevice(3, dir), "sim");
    ::unsetenv("KETRA_COM3");
}

TEST(PortResolution, SimulatorDeviceNamesAndBadOptions)
{
    auto sim = openSerialDevice("sim:speed=50,seed=7,pacing=off", LineSettings{});
    ASSERT_TRUE(sim);
    EXPECT_TRUE(sim->isOpen());

    std::string error;
    OpenFailure failure = OpenFailure::None;
    EXPECT_FALSE(openSerialDevice("sim:speed=fast", LineSettings{}, &error, &failure));
    EXPECT_EQ(failure, OpenFailure::Device);
    EXPECT_NE(error.find("speed"), std::string::npos);
}
