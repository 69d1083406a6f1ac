#pragma once
// Windows-1251, the code page of every file and every text crossing a library boundary.
#include <string>
#include <string_view>

namespace ketra::common {

// Decodes Windows-1251 bytes to UTF-8. Every byte has a mapping (0x98, undefined in the code page,
// maps to U+0098 so that it survives a round trip).
std::string cp1251ToUtf8(std::string_view cp1251);

// Encodes UTF-8 to Windows-1251. A character outside the code page, and a malformed UTF-8
// sequence, become "?".
std::string utf8ToCp1251(std::string_view utf8);

// Upper case of one Windows-1251 byte (Latin and Cyrillic letters; other bytes unchanged).
char cp1251ToUpper(char c);
char cp1251ToLower(char c);

// Case-insensitive equality of two Windows-1251 texts.
bool cp1251EqualsNoCase(std::string_view a, std::string_view b);

} // namespace ketra::common
