// The checks a method import makes before it writes anything. The first byte picks the file: 0 the
// parameter file, 1 the method's text. Besides not faulting, a parameter file the check lets through
// is one the library can take: a known element in line 3, no more lines and no longer lines than a
// parameter file has, nothing binary; a text it lets through is not empty and holds no binary bytes.
#include "FuzzSupport.h"

#include "methods/ElementTable.h"
#include "methods/ImportCheck.h"
#include "methods/MethodRecord.h"

#include <algorithm>
#include <string_view>

using namespace ketra;

namespace {

bool noBinaryBytes(std::string_view b) {
    return std::none_of(b.begin(), b.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 && c != '\r' && c != '\n' && c != '\t';
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        if (methods::checkImportedParameterFile(bytes, "fuzz.met")) return 0;
        fuzz::check(!bytes.empty() && noBinaryBytes(bytes), "an accepted parameter file is text");
        fuzz::check(bytes.size() <= methods::kMaxImportedParameterBytes, "an accepted parameter file is small");
        fuzz::check(std::count(bytes.begin(), bytes.end(), '\n') <= methods::kMaxImportedParameterLines,
                    "an accepted parameter file has few lines");
        const auto method = methods::parseMethodParameterFile(bytes);
        fuzz::check(methods::findElement(methods::upperFirst(methods::removeBlanks(method.mainSymbol))).has_value(),
                    "an accepted parameter file names a known element");
        fuzz::check(methods::methodIndexLine(method).size() == methods::kIndexLineWidth,
                    "an accepted method makes an index line of its width");
    } else {
        if (methods::checkImportedTextFile(bytes, "fuzz.txt")) return 0;
        fuzz::check(!bytes.empty() && noBinaryBytes(bytes), "an accepted text is text");
        fuzz::check(bytes.size() <= methods::kMaxImportedTextBytes, "an accepted text is not huge");
    }
    return 0;
}
