#pragma once
// The built-in element tables: the periodic table entries and the name lookup used by method
// development. Texts are Windows-1251.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::methods {

inline constexpr int kElementCount = 104;
inline constexpr int kLookupCount = 122;
inline constexpr std::size_t kElementNameWidth = 11;

struct Element {
    std::string symbol; // up to 2 characters
    std::string name;   // 11 characters, filled with blanks
    std::string mass;   // atomic mass as text, up to 7 characters
    std::uint8_t number = 0;
};

struct LookupEntry {
    std::string symbol; // "-" for a placeholder
    std::string name;   // 11 characters, filled with blanks ("Нет" for a placeholder)
};

// Positions 1..104 in the order of the periodic table picture.
const Element& elementAt(int position);
const std::array<Element, kElementCount>& elementTable();
const std::array<LookupEntry, kLookupCount>& elementNameLookup();

// Position (1..104) of the entry whose symbol equals `symbol` exactly; none when absent.
std::optional<int> findElement(std::string_view symbol);
// The name of the element of position 1..104 (or of the table's entry whose symbol is `symbol`) as
// a window or a report shows it: UTF-8, in the interface's language, no padding ("Цинк", "Zinc");
// empty for anything else. The Windows-1251 names above are what the method files keep.
std::string shownElementName(int position);
std::string shownElementName(std::string_view symbol);
// The first lookup entry whose symbol equals `symbol` exactly.
const LookupEntry* findInLookup(std::string_view symbol);

} // namespace ketra::methods
