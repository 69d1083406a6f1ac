#pragma once
// Texts of the importer with values in them (common::fillText). A text is written once, as its
// Russian template with markers %1 … %9 for the values, and comes out either in the interface's
// language (what a window or ketra-cli shows) or in Russian whatever the language (what goes into
// the protocol's comment).
#include "common/Translate.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace ketra::importer {

// The text in the interface's language when `shown`, else its Russian source (for the files).
inline std::string shownOrSource(bool shown, const char* context, const char* source) {
    return shown ? common::trText(context, source) : std::string(source);
}

} // namespace ketra::importer
