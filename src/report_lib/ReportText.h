#pragma once
// Texts of the reports with values in them. A text is one template in the interface's language
// ("Файл %1: %2"), so a translation can put the values where its own grammar wants them; the values
// go in in one pass, so a value that itself holds "%2" stays as it is.
#include <initializer_list>
#include <string>
#include <string_view>

namespace ketra::report {

// `text` with %1 ... %9 replaced by the values in order; a marker with no value stays as it is.
std::string fillText(std::string_view text, std::initializer_list<std::string_view> values);

} // namespace ketra::report
