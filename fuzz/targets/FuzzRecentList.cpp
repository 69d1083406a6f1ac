// The recent-files list: ten length-prefixed entries in one 2560-byte file. Anything else is not a
// list; a list read from disk gives menu captions and paths for every item, and what it writes
// back parses to the same entries.
#include "FuzzSupport.h"

#include "document/RecentList.h"

#include <string_view>

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto parsed = document::RecentList::parse(bytes);
    fuzz::check(parsed.has_value() == (size == document::RecentList::kFileSize),
                "only one whole list parses");

    const auto& dir = fuzz::scratchDir();
    document::RecentList list(dir);
    fuzz::putFile(list.filePath(), data, size);
    fuzz::check(list.load() == parsed.has_value(), "loading agrees with parsing");
    for (int n = 0; n <= document::RecentList::kEntries + 1; ++n) {
        list.entry(n);
        document::cleanMenuCaption(list.menuCaption(n));
        if (const auto path = list.pathForItem(n)) fuzz::check(!path->empty(), "an item to open has a path");
    }
    if (!parsed) return 0;
    for (int n = 1; n <= document::RecentList::kEntries; ++n)
        fuzz::check(list.entry(n) == (*parsed)[std::size_t(n - 1)], "a loaded entry is the parsed entry");
    const auto reparsed = document::RecentList::parse(list.toBytes());
    fuzz::check(reparsed && *reparsed == *parsed, "a list we wrote parses to the same entries");

    // Adding a path rereads the file and writes it back whole.
    fuzz::check(list.addRecent("/fuzz/added.dat"), "a path is added");
    fuzz::check(list.entry(1) == "/fuzz/added.dat", "the added path heads the list");
    return 0;
}
