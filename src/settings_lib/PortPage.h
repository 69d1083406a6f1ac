#pragma once
// The port page beyond the port number: which device a port number reaches on this machine, the
// serial devices there are to choose from, and the choice kept in Base_Pr/ComPorts.txt.
#include <filesystem>
#include <string>
#include <vector>

namespace ketra::settings {

// The device port `port` resolves to, exactly as the program opens it.
std::string resolvedPortDevice(int port, const std::filesystem::path& programDir);
// The value of KETRA_COM<port> when set: it wins over ComPorts.txt.
std::string portEnvironmentOverride(int port);

// The device backends the program registered (the analyser simulator's "sim" ...), in their order,
// then the links under <devRoot>/serial/by-id, then <devRoot>/ttyUSB* and <devRoot>/ttyACM*, each
// group sorted by name.
std::vector<std::string> candidateDevices(const std::filesystem::path& devRoot = "/dev");

std::filesystem::path comPortsPath(const std::filesystem::path& programDir);
// Sets the line "<port>=<device>" of ComPorts.txt, keeping every other line; the file is replaced
// atomically. A device holding a line break is refused.
bool writePortDevice(const std::filesystem::path& programDir, int port, const std::string& device,
                     std::string* error = nullptr);

} // namespace ketra::settings
