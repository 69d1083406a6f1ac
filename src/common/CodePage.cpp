/*
 * Converts between Windows-1251 bytes and UTF-8, and compares Windows-1251 text without regard to
 * case. Decoding maps each byte to one UTF-16 unit through a fixed range and a 64-entry table,
 * then encodes that unit as UTF-8. Encoding walks the UTF-8 sequences, rebuilds each code point
 * and looks up its byte through the same range and table, so the two directions agree. Case
 * folding works on single bytes of the code page, and lower case is derived from upper case.
 */
#include "common/CodePage.h"

#include <array>
#include <cstdint>

namespace ketra::common {
namespace {

// Code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Bytes below 0x80 map to themselves, and the upper block is plain arithmetic; for example, 0xC5
// gives 0x0410 + 5 = 0x0415.
char16_t toUnicode(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return char16_t(0x0410 + (b - 0xC0));
    return kHigh[b - 0x80];
}

// The inverse of toUnicode, returning -1 when no byte maps to cp; the table is searched linearly.
int fromUnicode(char32_t cp) {
    if (cp < 0x80) return int(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return int(0xC0 + (cp - 0x0410));
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return int(0x80 + i);
    return -1;
}

// Three bytes are enough here because every code point comes from toUnicode and fits in 16 bits;
// for example, 0x0415 becomes 0xD0 0x95.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::string cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (unsigned char b : cp1251) appendUtf8(out, toUnicode(b));
    return out;
}

std::string utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        std::size_t len = 0;
        if (b0 < 0x80) {
            cp = b0;
            len = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            len = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            len = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            len = 4;
        } else {
            out.push_back('?');
            ++i;
            continue;
        }
        // A truncated sequence, or a following byte that is not a continuation, yields a single
        // '?' and consumes only the lead, so the next bytes are decoded afresh; for example,
        // "\xD0A" becomes "?A". For D0 95 the loop builds (0x10 << 6) | 0x15 = 0x415.
        bool ok = i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto bk = static_cast<unsigned char>(utf8[i + k]);
            if ((bk & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (bk & 0x3F);
        }
        if (!ok) {
            out.push_back('?');
            ++i;
            continue;
        }
        i += len;
        // A code point the code page lacks becomes '?'.
        const int b = fromUnicode(cp);
        out.push_back(b < 0 ? '?' : char(b));
    }
    return out;
}

char cp1251ToUpper(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return char(b - 32);
    if (b >= 0xE0) return char(b - 32);
    switch (b) {
    case 0xB8: return char(0xA8); // ё
    case 0xB3: return char(0xB2); // і
    case 0xBA: return char(0xAA); // є
    case 0xBF: return char(0xAF); // ї
    case 0xA2: return char(0xA1); // ў
    case 0xBC: return char(0xA3); // ј
    case 0xBE: return char(0xBD); // ѕ
    case 0xB4: return char(0xA5); // ґ
    case 0x90: return char(0x80); // ђ
    case 0x83: return char(0x81); // ѓ
    case 0x9A: return char(0x8A); // љ
    case 0x9C: return char(0x8C); // њ
    case 0x9D: return char(0x8D); // ќ
    case 0x9E: return char(0x8E); // ћ
    case 0x9F: return char(0x8F); // џ
    default: return c;
    }
}

char cp1251ToLower(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return char(b + 32);
    if (b >= 0xC0 && b <= 0xDF) return char(b + 32);
    // The remaining letters have no fixed offset, so the scan looks for the byte whose upper case
    // is b; for 0xA8 it finds 0xB8. A byte that is no other byte's upper case comes back
    // unchanged.
    for (int x = 0x80; x < 0x100; ++x)
        if (b != x && static_cast<unsigned char>(cp1251ToUpper(char(x))) == b) return char(x);
    return c;
}

bool cp1251EqualsNoCase(std::string_view a, std::string_view b) {
    // Folding keeps one byte per byte, so texts of different length can never be equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (cp1251ToUpper(a[i]) != cp1251ToUpper(b[i])) return false;
    return true;
}

} // namespace ketra::common
