/*
 * Maps a stored relative path onto the program folder. The text is split at either kind of slash,
 * and each component is matched against the real folder entries without regard to case, keeping
 * the spelling found on disk. Once a component matches nothing, folder listing stops and the
 * remaining components are appended as given. ensureParentDir makes the folders a new file needs.
 */
#include "common/BasePath.h"

#include "common/CodePage.h"

#include <string>
#include <system_error>
#include <vector>

namespace ketra::common {
namespace {

// The exact comparison comes first, so names that already match skip both conversions.
bool sameNameNoCase(const std::string& a, const std::string& b) {
    return a == b || cp1251EqualsNoCase(utf8ToCp1251(a), utf8ToCp1251(b));
}

} // namespace

std::filesystem::path resolveUnder(const std::filesystem::path& programDir, std::string_view relative) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : relative) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) parts.push_back(cur);

    std::filesystem::path result = programDir;
    bool exists = true;
    for (const auto& part : parts) {
        // Empty components from leading or doubled slashes never reach the list, and "." is
        // dropped here. For example, "\Base_Pr\Base\current.doc" under a folder holding "BASE_PR"
        // resolves to <programDir>/BASE_PR/ followed by the later parts, each matched the same
        // way.
        if (part == ".") continue;
        std::string chosen = part;
        if (exists) {
            std::error_code ec;
            // The exact name is tried first, so the folder is listed only on a mismatch. When
            // several names differ only in case, whichever one the listing yields first wins.
            if (std::filesystem::exists(result / part, ec)) {
                chosen = part;
            } else {
                bool found = false;
                for (std::filesystem::directory_iterator it(result, ec), end; !ec && it != end; it.increment(ec)) {
                    const std::string name = it->path().filename().string();
                    if (sameNameNoCase(name, part)) {
                        chosen = name;
                        found = true;
                        break;
                    }
                }
                if (!found) exists = false;
            }
        }
        result /= chosen;
    }
    return result;
}

bool ensureParentDir(const std::filesystem::path& file) {
    std::error_code ec;
    // A bare file name has no folder to make, and an already existing folder leaves ec clear.
    if (!file.has_parent_path()) return true;
    std::filesystem::create_directories(file.parent_path(), ec);
    return !ec;
}

} // namespace ketra::common
