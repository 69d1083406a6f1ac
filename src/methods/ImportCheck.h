#pragma once
// What a method's two files must be before an import writes anything: plain Windows-1251 text of a
// sensible size, the parameter file shaped as one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::methods {

// A parameter file is 33 short lines, a few hundred bytes.
inline constexpr std::uintmax_t kMaxImportedParameterBytes = 16u * 1024;
inline constexpr int kMaxImportedParameterLines = 40;
inline constexpr std::size_t kMaxImportedLineBytes = 255;
// A method's text (plain or rich text) is a few pages.
inline constexpr std::uintmax_t kMaxImportedTextBytes = 2u * 1024 * 1024;

// Why the bytes are not a parameter file to import (in the interface's language, names the file as
// `shown`); none when they are.
std::optional<std::string> checkImportedParameterFile(std::string_view bytes, const std::string& shown);
// Why the bytes are not a method text to import; none when they are.
std::optional<std::string> checkImportedTextFile(std::string_view bytes, const std::string& shown);

} // namespace ketra::methods
