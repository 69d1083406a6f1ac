#pragma once
// SHA-256 of a byte string, as 64 lower-case hexadecimal digits: the protocol names the files it was
// imported from by their hashes.
#include <string>
#include <string_view>

namespace ketra::importer {

std::string sha256Hex(std::string_view bytes);

} // namespace ketra::importer
