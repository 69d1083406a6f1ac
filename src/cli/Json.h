#pragma once
// The JSON text of a UTF-8 string for the commands' --json / --format json output.
#include "common/JsonText.h"

namespace ketra::cli {

using common::jsonString;

} // namespace ketra::cli
