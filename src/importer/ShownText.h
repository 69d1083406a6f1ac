#pragma once
// Texts of the importer with values in them. A text is written once, as its Russian template with
// markers %1 … %9 for the values, and comes out either in the interface's language (what a window or
// ketra-cli shows) or in Russian whatever the language (what goes into the protocol's comment).
#include "common/Translate.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace ketra::importer {

// `pattern` with %1 … %9 replaced by the values in one pass: a value that itself holds "%2" is
// not read again. A marker without a value, or "%" before anything else, stays as it is.
std::string fillArgs(std::string_view pattern, std::initializer_list<std::string_view> values);

// The text in the interface's language when `shown`, else its Russian source (for the files).
inline std::string shownOrSource(bool shown, const char* context, const char* source) {
    return shown ? common::trText(context, source) : std::string(source);
}

} // namespace ketra::importer
