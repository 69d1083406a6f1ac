/*
 * Replaces numbered markers in a template with the given values, copying every other character
 * through unchanged in one left-to-right pass.
 */
#include "importer/ShownText.h"

#include <vector>

namespace ketra::importer {

std::string fillArgs(std::string_view pattern, std::initializer_list<std::string_view> values) {
    const std::vector<std::string_view> v(values);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            // The marker digit becomes an index: %1 gives 0, %9 gives 8. An index past the values
            // falls through, so both characters are copied as they are.
            const std::size_t n = std::size_t(pattern[i + 1] - '1');
            if (n < v.size()) {
                out += v[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace ketra::importer
