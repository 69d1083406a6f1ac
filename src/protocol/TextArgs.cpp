/*
 * Fills %1..%9 markers in one left-to-right pass, copying every other character unchanged.
 */
#include "protocol/TextArgs.h"

namespace ketra::protocol {

std::string withArgs(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size() + 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only one digit is read, so "%10" becomes the first value followed by "0". A marker
        // numbered past the values given stays as it is.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            if (n < values.size()) {
                out += *(values.begin() + n);
                ++i;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace ketra::protocol
