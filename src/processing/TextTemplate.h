#pragma once
// A text with markers %1, %2, ... (the form the translations keep, so a translation may put the
// values in another order) filled in with values, for the Qt-free core.
#include <initializer_list>
#include <string>
#include <string_view>

namespace ketra::processing {

// `text` with each marker %n replaced by the n-th of `values` (every occurrence; markers without a
// value stay as they are). A value that itself holds "%2" is not filled in again.
inline std::string filledText(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(text.size());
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

} // namespace ketra::processing
