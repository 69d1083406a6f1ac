#pragma once
// Texts with values for people to read: a translated template,
//   fillArgs(common::trText("Context", "Файл %1 пуст"), {name})
// (the translate call written out, so the translation tools find it), its markers %1 ... %9 replaced
// in one pass: a value that itself holds "%2" stays as it is. With the source template the result is
// byte for byte what gluing the fragments gave.
#include "common/Translate.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace ketra::methods {

inline std::string fillArgs(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const std::size_t n = std::size_t(text[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace ketra::methods
