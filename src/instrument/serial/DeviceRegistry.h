#pragma once
// The table of serial device backends. A device name "<prefix>" or "<prefix>:<options>" opens
// through the backend registered for that prefix (the analyser simulator registers "sim"); any other
// name is a device path for the termios backend. The table is filled at program start, before ports
// are opened; lookups and registrations are safe from any thread.
#include "instrument/serial/SerialDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::serial {

// Opens a device of one backend. `options` is what follows "<prefix>:" (empty for the bare prefix);
// a simulated device keeps its time by `clock`. Null and a reason in `error` on failure.
using DeviceFactory = std::function<std::unique_ptr<SerialDevice>(
    std::string_view options, const LineSettings& settings, std::string* error, common::Clock& clock)>;

// Registers (or replaces) the backend of `prefix`, a name without ':' or '/'.
void registerDeviceBackend(const std::string& prefix, DeviceFactory factory);

// The backend that opens `device`, or null when the name is a path for the termios backend.
// `options` receives the part after "<prefix>:".
DeviceFactory findDeviceBackend(std::string_view device, std::string_view* options = nullptr);

// The prefixes of the registered backends, in the order they were first registered. The table lives
// in the shared core, so a plug-in sees what the program that loaded it registered.
std::vector<std::string> registeredDeviceBackends();

} // namespace ketra::serial
