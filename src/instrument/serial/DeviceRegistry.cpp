/*
 * Keeps one process-wide, mutex-guarded list of prefix and factory pairs. Registration adds an
 * entry or replaces one, and a replaced entry keeps its place. Lookup splits a device name at its
 * first ':' and returns a copy of the matching factory, so the caller runs it outside the lock.
 */
#include "instrument/serial/DeviceRegistry.h"

#include <mutex>
#include <stdexcept>

namespace ketra::serial {

namespace {

struct Backend {
    std::string prefix;
    DeviceFactory factory;
};

struct Table {
    std::mutex mutex;
    std::vector<Backend> backends;
};

// Built on its first call, so a registration made while other files' statics are initialised still
// finds the table constructed.
Table& table() {
    static Table instance;
    return instance;
}

} // namespace

void registerDeviceBackend(const std::string& prefix, DeviceFactory factory) {
    if (prefix.empty() || prefix.find_first_of(":/") != std::string::npos || !factory)
        throw std::invalid_argument("bad serial device backend prefix: '" + prefix + "'");
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    for (Backend& b : t.backends) {
        if (b.prefix == prefix) {
            b.factory = std::move(factory);
            return;
        }
    }
    t.backends.push_back({prefix, std::move(factory)});
}

DeviceFactory findDeviceBackend(std::string_view device, std::string_view* options) {
    // Example: "sim:rate=5" gives prefix "sim" and options "rate=5", and "sim:" gives empty
    // options. "/dev/ttyUSB0" has no ':', so the whole name is compared and matches nothing.
    const std::string_view prefix = device.substr(0, device.find(':'));
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    for (const Backend& b : t.backends) {
        if (b.prefix == prefix) {
            if (options)
                *options =
                    device.size() > prefix.size() ? device.substr(prefix.size() + 1) : std::string_view{};
            return b.factory;
        }
    }
    return {};
}

std::vector<std::string> registeredDeviceBackends() {
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    std::vector<std::string> out;
    out.reserve(t.backends.size());
    for (const Backend& b : t.backends) out.push_back(b.prefix);
    return out;
}

} // namespace ketra::serial
