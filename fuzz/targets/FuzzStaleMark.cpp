// The mark beside a protocol whose results a later measurement or edit overtook: a magic line, then
// one line per element slot with a hexadecimal digest and what overtook the results. Anything else marks nothing; a mark we wrote reads back
// the same, and asking about any element of any record never fails.
#include "FuzzSupport.h"

#include "protocol/ResultFreshness.h"

#include <string_view>

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto parsed = protocol::parseStaleMark(bytes);
    if (parsed) {
        const auto again = protocol::parseStaleMark(protocol::staleMarkText(*parsed));
        fuzz::check(again && *again == *parsed, "a mark we wrote reads back the same");
    }

    const auto file = fuzz::scratchDir() / "fuzz.doc";
    fuzz::putFile(protocol::staleMarkPath(file), data, size);
    protocol::ProtocolRecord record;
    record.resultSymbols[0] = "Zn";
    record.resultSymbols[3] = "Cu";
    for (int e = 0; e <= protocol::kElements + 1; ++e) {
        const bool stale = protocol::resultsOutOfDate(file, record, e);
        fuzz::check(!stale || (parsed && e >= 1 && e <= protocol::kElements &&
                               (*parsed)[std::size_t(e - 1)] &&
                               (*parsed)[std::size_t(e - 1)]->digest == protocol::resultDigest(record, e)),
                    "only a matching digest of a stored result marks it");
    }
    return 0;
}
