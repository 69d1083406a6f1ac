/*
 * Maps a port number to a device name and opens that device as a simulator or a real serial line.
 * resolvePortDevice tries an environment variable named after the number, then "number = device"
 * lines in a port list under the program directory, then a default tty name. openSerialDevice
 * treats "sim" and "sim:options" as the analyser simulator and hands any other non-empty name to
 * openTermiosDevice.
 */
#include "instrument/SerialDevice.h"

#include "common/BasePath.h"
#include "instrument/TermiosDevice.h"
#include "simulator/AnalyserSimulator.h"

#include <cstdlib>
#include <fstream>

namespace ketra::serial {

namespace {

// Strips spaces, tabs, CR and LF from both ends; an all-blank string gives an empty one.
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
    // An empty name here is later refused by openSerialDevice as "no device".
    if (portNumber <= 0)
        return {};
    const std::string number = std::to_string(portNumber);
    // Port 3, for example, reads KETRA_COM3; a set but empty variable counts as unset.
    if (const char* env = std::getenv(("KETRA_COM" + number).c_str()); env && *env)
        return env;

    std::ifstream in(common::resolveUnder(programDir, "\\Base_Pr\\ComPorts.txt"), std::ios::binary);
    std::string line;
    // Lines without '=' are skipped; the first matching key with a non-blank value wins, and a
    // missing file simply yields no lines.
    while (in && std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (trimmed(line.substr(0, eq)) == number) {
            const std::string device = trimmed(line.substr(eq + 1));
            if (!device.empty())
                return device;
        }
    }
    // Ports count from 1 and ttyS devices from 0, so port 1 gives /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(portNumber - 1);
}

std::unique_ptr<SerialDevice> openSerialDevice(const std::string& device, const LineSettings& settings,
                                               std::string* error, OpenFailure* failure, common::Clock& clock)
{
    // Reset first so that every successful return reports None.
    if (failure)
        *failure = OpenFailure::None;
    if (device == "sim" || device.rfind("sim:", 0) == 0) {
        simulator::SimOptions options;
        std::string why;
        // Plain "sim" and a bare "sim:" keep the default options; only text after "sim:" is
        // parsed.
        if (device.size() > 4 && !simulator::parseSimOptions(device.substr(4), options, &why)) {
            if (error)
                *error = "bad simulator options: " + why;
            if (failure)
                *failure = OpenFailure::Device;
            return nullptr;
        }
        // Every "sim" port of the process shares one cell, so the solution set by the caller
        // survives closing and reopening the port.
        std::shared_ptr<simulator::SimCell> cell(&simulator::defaultCell(), [](simulator::SimCell*) {});
        auto sim = std::make_unique<simulator::AnalyserSimulator>(options, cell, clock);
        sim->setCtsFlowControl(settings.ctsFlowControl);
        return sim;
    }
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
