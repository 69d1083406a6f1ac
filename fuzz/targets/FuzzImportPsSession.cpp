// The curve import's reader of PalmSens session files (UTF-16 JSON), through the whole file route:
// the bytes are decoded as a file is. See ImportChecks.h for the options byte and the properties.
#include "ImportChecks.h"

#include "importer/PsSession.h"

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto r = importer::readCurveBytes(bytes, "fuzz.pssession", fuzz::importOptions(data[0]));
    const std::string text = importer::utf16ToUtf8(bytes).value_or(std::string(bytes));
    fuzz::checkImport(text, r, data[0]);
    return 0;
}
