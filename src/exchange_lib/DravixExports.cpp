// The six exported functions. Nothing thrown inside gets past them: a failure is the function's
// failure result.
#include "dravix.h"

#include "common/Guarded.h"
#include "exchange_lib/Exchange.h"
#include "instrument/serial/SerialDevice.h"
#include "simulator/SimulatorBackend.h"

#include <filesystem>
#include <string>

namespace {

using ketra::common::guarded;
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
    return guarded(-1, nullptr, [&] { return g_library.openObmen(port); });
}

DRAVIX_API int32_t DRAVIX_CALL PolarografCloseObmen(void) {
    return guarded(-1, nullptr, [&] { return g_library.closeObmen(); });
}

DRAVIX_API int32_t DRAVIX_CALL PolarografWriteTable(const float* values, const uint8_t* block) {
    return guarded(-1, nullptr, [&] { return g_library.writeTable(values, block); });
}

DRAVIX_API int32_t DRAVIX_CALL PolarografWriteStroki(const uint8_t* first, const uint8_t* second) {
    return guarded(-1, nullptr, [&] { return g_library.writeStroki(first, second); });
}

DRAVIX_API int32_t DRAVIX_CALL PolarografReadTable(float* values, int32_t /*unused*/) {
    return guarded(-1, nullptr, [&] { return g_library.readTable(values); });
}

DRAVIX_API int32_t DRAVIX_CALL PolarografReadIzmerenie(float* values, int32_t index) {
    return guarded(0, nullptr, [&] { return g_library.readIzmerenie(values, index); });
}

} // extern "C"
