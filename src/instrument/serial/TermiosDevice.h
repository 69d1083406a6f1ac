#pragma once
// The serial-device backend for real ports (and pseudo-terminals) through termios.
#include "instrument/SerialDevice.h"

namespace ketra::serial {

std::unique_ptr<SerialDevice> openTermiosDevice(const std::string& path, const LineSettings& settings,
                                                std::string* error, OpenFailure* failure);

} // namespace ketra::serial
