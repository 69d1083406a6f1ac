#pragma once
// The serial-device backend for real ports (and pseudo-terminals) through termios.
#include "instrument/serial/SerialDevice.h"

namespace ketra::serial {

std::unique_ptr<SerialDevice> openTermiosDevice(const std::string& path, const LineSettings& settings,
                                                std::string* error, OpenFailure* failure);

// When the user may not open the device file (mode or group), what to do about it: membership of
// the group that owns it, usually "dialout". Empty when the device is missing or may be opened.
std::string deviceAccessAdvice(const std::string& path);

} // namespace ketra::serial
