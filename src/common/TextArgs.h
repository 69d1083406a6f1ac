#pragma once
// A text with values for a person to read: "%1", "%2", ... in a (translated) template replaced by the
// values, the way QString::arg does it in the windows. One template per sentence keeps the word order
// of each language; the values are put in as they are and never searched for markers themselves.
#include <initializer_list>
#include <string>
#include <string_view>

namespace ketra::common {

// `text` with each "%N" (N = 1..9) replaced by the N-th of `values`; a marker without a value stays.
inline std::string withArgs(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size() + 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            if (n < values.size()) {
                out += *(values.begin() + n);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace ketra::common
