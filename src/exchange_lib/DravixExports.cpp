// The six exported functions. Nothing thrown inside gets past them.
#include "dravix.h"

#include "exchange_lib/Exchange.h"
#include "instrument/SerialDevice.h"
#include "simulator/SimulatorBackend.h"

#include <filesystem>
#include <string>

namespace {

using ketra::exchange::ExchangeLibrary;

std::unique_ptr<ketra::serial::SerialDevice> openInstrumentPort(int portNumber) {
    if (portNumber < 1) return nullptr;
    // A port may be mapped to "sim"; the library has no start-up of its own to register it at.
    ketra::simulator::registerSimulatorBackend();
    const std::string device = ketra::serial::resolvePortDevice(portNumber, std::filesystem::current_path());
    return ketra::serial::openSerialDevice(device, ketra::exchange::instrumentLineSettings());
}

// Lives from load to unload of the library, as the process-wide exchange state does.
ExchangeLibrary g_library(&openInstrumentPort);

} // namespace

extern "C" {

DRAVIX_API int32_t DRAVIX_CALL PolarografOpenObmen(int32_t port) {
    try {
        return g_library.openObmen(port);
    } catch (...) {
        return -1;
    }
}

DRAVIX_API int32_t DRAVIX_CALL PolarografCloseObmen(void) {
    try {
        return g_library.closeObmen();
    } catch (...) {
        return -1;
    }
}

DRAVIX_API int32_t DRAVIX_CALL PolarografWriteTable(const float* values, const uint8_t* block) {
    try {
        return g_library.writeTable(values, block);
    } catch (...) {
        return -1;
    }
}

DRAVIX_API int32_t DRAVIX_CALL PolarografWriteStroki(const uint8_t* first, const uint8_t* second) {
    try {
        return g_library.writeStroki(first, second);
    } catch (...) {
        return -1;
    }
}

DRAVIX_API int32_t DRAVIX_CALL PolarografReadTable(float* values, int32_t /*unused*/) {
    try {
        return g_library.readTable(values);
    } catch (...) {
        return -1;
    }
}

DRAVIX_API int32_t DRAVIX_CALL PolarografReadIzmerenie(float* values, int32_t index) {
    try {
        return g_library.readIzmerenie(values, index);
    } catch (...) {
        return 0;
    }
}

} // extern "C"
