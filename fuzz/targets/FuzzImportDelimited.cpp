// The curve import's reader of a delimited table (comma, semicolon or tab; header lines; columns or rows): see ImportChecks.h for the options byte and the properties.
#include "ImportChecks.h"

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::checkImport(text, importer::readDelimited(text, fuzz::importOptions(data[0])), data[0]);
    return 0;
}
