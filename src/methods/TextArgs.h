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
    return common::fillText(text, args);
}

} // namespace ketra::methods
