#include "simulator/SimulatorBackend.h"

#include "instrument/serial/DeviceRegistry.h"
#include "simulator/AnalyserSimulator.h"

#include <mutex>

namespace ketra::simulator {

void registerSimulatorBackend() {
    static std::once_flag once;
    std::call_once(once, [] {
        serial::registerDeviceBackend(
            "sim",
            [](std::string_view optionText, const serial::LineSettings& settings, std::string* error,
               common::Clock& clock) -> std::unique_ptr<serial::SerialDevice> {
                SimOptions options;
                std::string why;
                if (!optionText.empty() && !parseSimOptions(optionText, options, &why)) {
                    if (error) *error = "bad simulator options: " + why;
                    return nullptr;
                }
                // Every "sim" port of the process shares one cell, so the solution
                // set by the caller survives closing and reopening the port.
                std::shared_ptr<SimCell> cell(&defaultCell(), [](SimCell*) {});
                auto sim = std::make_unique<AnalyserSimulator>(options, cell, clock);
                sim->setCtsFlowControl(settings.ctsFlowControl);
                return sim;
            });
    });
}

} // namespace ketra::simulator
