// The settings files: the display settings and chart look records (whole binary images) and the
// port number file. The first byte picks the file, the rest is its content. A record of the wrong
// size is refused whole; one of the right size keeps every byte through a read and a write.
#include "FuzzSupport.h"

#include "settings_lib/SettingsFiles.h"

#include <cstring>

using namespace ketra;

namespace {

template <typename Record>
void checkImage(const std::uint8_t* data, std::size_t size, settings::ReadResult result, const Record& record,
                const Record& before) {
    if (size != Record::kSize) {
        fuzz::check(result == settings::ReadResult::WrongSize, "a record of the wrong size is refused");
        fuzz::check(record == before, "a refused record leaves the one in memory");
        return;
    }
    fuzz::check(result == settings::ReadResult::Ok, "a record of the right size is taken");
    const auto image = record.toBytes();
    fuzz::check(std::memcmp(image.data(), data, size) == 0, "a record writes back byte for byte");
}

void displaySettings(const std::uint8_t* data, std::size_t size) {
    const auto& dir = fuzz::scratchDir();
    fuzz::putFile(settings::displaySettingsPath(dir), data, size);
    const auto before = settings::defaultDisplaySettings();
    auto record = before;
    const auto result = settings::readDisplaySettings(dir, record);
    checkImage(data, size, result, record, before);
}

void graphDesign(const std::uint8_t* data, std::size_t size) {
    const auto path = settings::graphDesignPath(fuzz::scratchDir());
    fuzz::putFile(path, data, size);
    const auto before = settings::defaultGraphDesign();
    auto record = before;
    const auto result = settings::readGraphDesign(path, record);
    checkImage(data, size, result, record, before);
    if (result != settings::ReadResult::Ok) return;
    // What the chart takes from the texts and pictures of the record.
    for (const auto& name : record.fontNames) {
        name.text();
        name.utf8();
    }
    settings::numberFormatPattern(record.leftNumberFormat);
    settings::numberFormatPattern(record.bottomNumberFormat);
}

void portNumber(const std::uint8_t* data, std::size_t size) {
    const auto& dir = fuzz::scratchDir();
    fuzz::putFile(settings::portFilePath(dir), data, size);
    fuzz::check(settings::readPortNumber(dir).has_value(), "an existing port file gives a number");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t which = data[0];
    ++data;
    --size;
    switch (which % 3) {
    case 0:
        displaySettings(data, size);
        break;
    case 1:
        graphDesign(data, size);
        break;
    default:
        portNumber(data, size);
        break;
    }
    return 0;
}
