#pragma once
// The JSON text of a UTF-8 string: quotes and backslashes escaped, control characters as \n, \r,
// \t or \u00XX. Shared by the command line's --json output and the archive's JSON details.
#include <string>
#include <string_view>

namespace ketra::common {

inline std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

} // namespace ketra::common
