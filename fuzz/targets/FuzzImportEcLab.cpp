// The curve import's reader of the EC-Lab text export (.mpt): see ImportChecks.h for the options byte and the properties.
#include "ImportChecks.h"

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::checkImport(text, importer::readEcLabText(text, fuzz::importOptions(data[0])), data[0]);
    return 0;
}
