/*
 * Screens a method's parameter file and text file before import, returning a message that names
 * the file, in the interface's language, for the first problem found, or none. Each public check
 * first compares the size with its own limit, then runs checkText, which tests in turn for
 * emptiness, UTF-16, control bytes, a measurement protocol and UTF-8. The parameter file is then
 * split into lines and needs a bounded line count and line length and an element symbol on its
 * third line.
 */
#include "methods/ImportCheck.h"

#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"
#include "methods/TextArgs.h"

#include <vector>

namespace ketra::methods {
namespace {

bool isUtf16(std::string_view b) {
    // A byte order mark in either order decides at once; otherwise only the first 64 bytes,
    // rounded down to an even count, are sampled.
    if (b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF")) return true;
    // Text without a byte order mark: every other byte of its Latin letters is zero, the bytes
    // between are not (a binary file has zeros anywhere).
    const std::size_t n = std::min<std::size_t>(b.size(), 64) & ~std::size_t(1);
    // Fewer than four sampled bytes are too few to judge.
    if (n < 4) return false;
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < n; ++i)
        zeros[i % 2] += b[i] == '\0';
    const std::size_t half = n / 2;
    // One parity must be at least 90% zero bytes and the other at most 10%. Example: 32 Latin
    // letters as little-endian UTF-16 fill 64 bytes with zeros[1] = 32 and zeros[0] = 0; half is
    // 32, so 320 >= 288 and 0 <= 32 return true.
    for (int high = 0; high < 2; ++high)
        if (zeros[high] * 10 >= half * 9 && zeros[1 - high] * 10 <= half) return true;
    return false;
}

// True when the bytes hold characters outside ASCII and read as UTF-8 throughout: Russian text in
// Windows-1251 almost never does.
bool isUtf8WithLetters(std::string_view b) {
    bool multi = false;
    for (std::size_t i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        int follow = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        // A sequence cut off by the end of the bytes fails; when its last continuation byte is the
        // final byte, i + follow is size - 1 and passes.
        if (i + std::size_t(follow) >= b.size()) return false;
        for (int k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(b[i + std::size_t(k)]) & 0xC0) != 0x80) return false;
        multi = true;
        i += std::size_t(follow) + 1;
    }
    // Pure ASCII returns false, so it passes as Windows-1251.
    return multi;
}

// The common checks of both files: text, not empty, in the library's coding.
std::optional<std::string> checkText(std::string_view b, const std::string& shown) {
    if (b.empty()) return fillArgs(common::trText("ImportCheck", "Файл %1 пуст"), {shown});
    // Tested before the control-byte scan, which would otherwise report UTF-16's zero bytes as
    // binary data.
    if (isUtf16(b))
        return fillArgs(
            common::trText("ImportCheck",
                           "Файл %1 записан в кодировке UTF-16; нужен текст в кодировке Windows-1251"),
            {shown});
    for (const char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        // Any byte below 0x20 other than CR, LF and tab marks the file as binary.
        if (c < 0x20 && c != '\r' && c != '\n' && c != '\t')
            return fillArgs(
                common::trText("ImportCheck", "Файл %1 не текстовый (в нём есть двоичные данные)"), {shown});
    }
    if (b.starts_with("DOCPL2"))
        return fillArgs(common::trText("ImportCheck", "Файл %1 — протокол измерений, а не файл методики"),
                        {shown});
    // A UTF-8 byte order mark alone is enough, even in front of ASCII-only text.
    if (b.starts_with("\xEF\xBB\xBF") || isUtf8WithLetters(b))
        return fillArgs(
            common::trText("ImportCheck",
                           "Файл %1 записан в кодировке UTF-8; нужен текст в кодировке Windows-1251"),
            {shown});
    return std::nullopt;
}

} // namespace

std::optional<std::string> checkImportedParameterFile(std::string_view b, const std::string& shown) {
    // The size is checked before anything scans the bytes.
    if (b.size() > kMaxImportedParameterBytes)
        return fillArgs(
            common::trText("ImportCheck",
                           "Файл %1 слишком велик для файла параметров методики (%2 байт, не более %3)"),
            {shown, std::to_string(b.size()), std::to_string(kMaxImportedParameterBytes)});
    if (auto problem = checkText(b, shown)) return problem;
    const auto lines = splitLines(b);
    // The message shows the expected count kParameterFileLines, while the limit tested is
    // kMaxImportedParameterLines.
    if (lines.size() > std::size_t(kMaxImportedParameterLines))
        return fillArgs(
            common::trText(
                "ImportCheck",
                "Файл %1 не похож на файл параметров методики: в нём %2 строк, а в файле параметров %3"),
            {shown, std::to_string(lines.size()), std::to_string(kParameterFileLines)});
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > kMaxImportedLineBytes)
            return fillArgs(
                common::trText("ImportCheck",
                               "Файл %1 не похож на файл параметров методики: строка %2 длиннее %3 знаков"),
                {shown, std::to_string(i + 1), std::to_string(kMaxImportedLineBytes)});
    const std::string symbol = lines.size() >= 3 ? removeBlanks(lines[2]) : std::string();
    if (symbol.empty())
        return fillArgs(common::trText("ImportCheck",
                                       "Файл %1 не похож на файл параметров методики: нет знака "
                                       "основного элемента в строке 3"),
                        {shown});
    // findElement needs an exact match, so the symbol goes through upperFirst first.
    if (!findElement(upperFirst(symbol)))
        return fillArgs(common::trText("ImportCheck",
                                       "Файл %1 не похож на файл параметров методики: в строке 3 не "
                                       "знак химического элемента"),
                        {shown});
    return std::nullopt;
}

std::optional<std::string> checkImportedTextFile(std::string_view b, const std::string& shown) {
    if (b.size() > kMaxImportedTextBytes)
        return fillArgs(
            common::trText("ImportCheck", "Файл %1 слишком велик для текста методики (%2 байт, не более %3)"),
            {shown, std::to_string(b.size()), std::to_string(kMaxImportedTextBytes)});
    // A method text gets no structural check, only its size limit and the common text checks.
    return checkText(b, shown);
}

} // namespace ketra::methods
