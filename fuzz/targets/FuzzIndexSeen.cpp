// The list of protocol files `db index` saw (the user's index-seen.tsv): a first line naming the
// format, then one line per file. Anything else is left out; a list we wrote reads back the same, and
// what reads holds only well-formed entries.
#include "FuzzSupport.h"

#include "archive/SeenFiles.h"

#include <string_view>

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const archive::SeenFiles parsed = archive::SeenFiles::parse(bytes);
    const std::string text = parsed.text();
    fuzz::check(archive::SeenFiles::parse(text) == parsed, "a list we wrote reads back the same");
    fuzz::check(text.starts_with(archive::SeenFiles::kHeader), "what we write names its format");
    fuzz::check(parsed.size() == 0 || bytes.starts_with(archive::SeenFiles::kHeader),
                "nothing is read from a list that does not name its format");

    const auto file = fuzz::scratchDir() / "index-seen.tsv";
    fuzz::putFile(file, data, size);
    fuzz::check(archive::SeenFiles::load(file) == parsed, "the file reads as its bytes do");
    return 0;
}
