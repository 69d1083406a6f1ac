// A method's accuracy norms file (it comes with a method taken from disk). Besides not faulting:
// a file that reads holds only ranges that are sound on their own and overlap no other, and the
// text we write of it reads back to the same norms.
#include "FuzzSupport.h"

#include "methods/AccuracyNorms.h"

#include <string_view>

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto norms = methods::parseAccuracyNorms(bytes, "metod7.norms", &error);
    fuzz::check(norms.has_value() || !error.empty(), "a refused file says why");
    if (!norms) return 0;
    for (const auto& range : norms->ranges) fuzz::check(!methods::rangeProblem(range), "every range read is sound");
    const auto again = methods::parseAccuracyNorms(methods::accuracyNormsText(*norms), "metod7.norms");
    fuzz::check(again && again->ranges == norms->ranges, "norms we wrote read back the same");
    return 0;
}
