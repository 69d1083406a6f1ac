/*
 * Answers the port page's questions with free functions. Resolution goes to the serial layer and
 * the override to getenv. candidateDevices gathers backend names and device nodes, and
 * writePortDevice rewrites ComPorts.txt one line at a time.
 */
#include "settings_lib/PortPage.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/Translate.h"
#include "instrument/serial/DeviceRegistry.h"
#include "instrument/serial/SerialDevice.h"

#include <algorithm>
#include <cstdlib>

namespace ketra::settings {
namespace {

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

// Lists the full paths in `dir` whose file name starts with `prefix`, sorted; an empty prefix
// takes every entry. A missing or unreadable directory stops the loop with what was gathered so
// far.
std::vector<std::string> entries(const std::filesystem::path& dir, std::string_view prefix) {
    std::vector<std::string> out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0) out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

std::string resolvedPortDevice(int port, const std::filesystem::path& programDir) {
    return serial::resolvePortDevice(port, programDir);
}

std::string portEnvironmentOverride(int port) {
    // Port 3 reads KETRA_COM3; when the variable is unset the result is "".
    const char* env = std::getenv(("KETRA_COM" + std::to_string(port)).c_str());
    return env != nullptr ? std::string(env) : std::string();
}

std::vector<std::string> candidateDevices(const std::filesystem::path& devRoot) {
    std::vector<std::string> out = serial::registeredDeviceBackends();
    for (const auto& group :
         {entries(devRoot / "serial" / "by-id", ""), entries(devRoot, "ttyUSB"), entries(devRoot, "ttyACM")})
        out.insert(out.end(), group.begin(), group.end());
    return out;
}

std::filesystem::path comPortsPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\ComPorts.txt");
}

bool writePortDevice(const std::filesystem::path& programDir, int port, const std::string& device,
                     std::string* error) {
    const std::string value = trimmed(device);
    // Ports below 1 and empty or multi-line devices are refused, since a line break would split
    // the entry into two lines.
    if (port < 1 || value.empty() || value.find_first_of("\r\n") != std::string::npos) {
        if (error) *error = common::trText("PortPage", "недопустимое имя устройства");
        return false;
    }
    const auto path = comPortsPath(programDir);
    // A missing file reads as empty, so the first write creates it with one line.
    const std::string text = common::readFileBytes(path).value_or(std::string());
    const std::string number = std::to_string(port);
    std::string out;
    bool replaced = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Files with LF or CRLF endings are both read, and every line is written back with CRLF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto eq = line.find('=');
        // Keys are compared after trimming, so " 1 =x" counts as port 1; lines without '=' pass
        // through unchanged.
        if (eq != std::string::npos && trimmed(std::string_view(line).substr(0, eq)) == number) {
            // The first line of the port decides; later ones are dropped so none can contradict it.
            if (replaced) continue;
            line = number + "=" + value;
            replaced = true;
        }
        out += line + "\r\n";
    }
    // Example: for "1=a\r\n1=b\r\n2=c", port 1 and "sim", the output is "1=sim\r\n2=c\r\n". For
    // port 3, all three lines are kept and "3=sim" is appended.
    if (!replaced) out += number + "=" + value + "\r\n";
    // The write is attempted only when ensureParentDir succeeds.
    return common::ensureParentDir(path) && common::writeFileAtomic(path, out, error);
}

} // namespace ketra::settings
