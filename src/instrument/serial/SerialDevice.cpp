/*
 * Turns a port number into a device name, and opens a name through a registered backend or the
 * termios backend. The port lookup tries the environment, then "N=device" lines of a text file,
 * then a numbered ttyS default. Opening consults the backend table before it treats the name as a
 * path.
 */
#include "instrument/serial/SerialDevice.h"

#include "common/BasePath.h"
#include "instrument/serial/DeviceRegistry.h"
#include "instrument/serial/TermiosDevice.h"

#include <cstdlib>
#include <fstream>

namespace ketra::serial {

namespace {

std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

} // namespace

std::string resolvePortDevice(int portNumber, const std::filesystem::path& programDir)
{
    if (portNumber <= 0)
        return {};
    const std::string number = std::to_string(portNumber);
    if (const char* env = std::getenv(("KETRA_COM" + number).c_str()); env && *env)
        return env;

    std::ifstream in(common::resolveUnder(programDir, "\\Base_Pr\\ComPorts.txt"), std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        // Key and value are both trimmed and compared as text, so " 3 = /dev/ttyUSB1 " matches
        // port 3 but "03=..." does not. The first matching line with a non-empty value wins, and a
        // missing file just skips the loop.
        if (trimmed(line.substr(0, eq)) == number) {
            const std::string device = trimmed(line.substr(eq + 1));
            if (!device.empty())
                return device;
        }
    }
    // Port 1 falls back to /dev/ttyS0, port 4 to /dev/ttyS3.
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

std::unique_ptr<SerialDevice> openSerialDevice(const std::string& device, const LineSettings& settings,
                                               std::string* error, OpenFailure* failure, common::Clock& clock)
{
    // Reset first, so a successful open always reports None.
    if (failure)
        *failure = OpenFailure::None;
    std::string_view options;
    if (const DeviceFactory backend = findDeviceBackend(device, &options)) {
        auto opened = backend(options, settings, error, clock);
        if (!opened && failure)
            *failure = OpenFailure::Device;
        return opened;
    }
    // An empty name gets here because the registry never accepts an empty prefix.
    if (device.empty()) {
        if (error)
            *error = "no device";
        if (failure)
            *failure = OpenFailure::Device;
        return nullptr;
    }
    return openTermiosDevice(device, settings, error, failure);
}

} // namespace ketra::serial
