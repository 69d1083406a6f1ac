/*
 * Builds, on first use, a fixed table of chemical elements (symbol, name, mass and number) and a
 * lookup of names by symbol, both from constant source arrays. The table stores each name as a
 * fixed-width cp1251 field, while the names shown to the user come from the UTF-8 source through
 * translation. A position is a 1-based index in the table's own order, not the element's number.
 * The lookup is filled from the table, so the two hold byte-identical names for a symbol, and its
 * "-" slots get the padded "Нет". Both live in function-local statics that are built once, on the
 * first call, and then shared by every caller.
 */
#include "methods/ElementTable.h"

#include "common/CodePage.h"
#include "common/Translate.h"

namespace ketra::methods {
namespace {

// One element as written in the source; buildTable turns each entry into an Element.
struct RawElement {
    // Compared exactly, case included, by findElement and findInLookup.
    const char* symbol;
    // Serves both as the translation key for shownElementName and as the source of the padded
    // cp1251 name stored in the table.
    const char* name; // UTF-8
    // Kept as text and copied unchanged into the table.
    const char* mass;
    // The element's own number, for example 72 for Hf, which sits at position 58. It is stored as
    // std::uint8_t, and every value in kRaw, at most 104, fits.
    int number;
};

// In the order of the periodic table picture: rows of the main table, then the lanthanides and
// actinides.
constexpr RawElement kRaw[kElementCount] = {
    {"H", KETRA_TRANSLATE_NOOP("ElementTable", "Водород"), "1.0079", 1},
    {"He", KETRA_TRANSLATE_NOOP("ElementTable", "Гелий"), "4.0026", 2},
    {"Li", KETRA_TRANSLATE_NOOP("ElementTable", "Литий"), "6.9400", 3},
    {"Be", KETRA_TRANSLATE_NOOP("ElementTable", "Берилий"), "9.0122", 4},
    {"B", KETRA_TRANSLATE_NOOP("ElementTable", "Бор"), "10.8100", 5},
    {"C", KETRA_TRANSLATE_NOOP("ElementTable", "Углерод"), "12.0110", 6},
    {"N", KETRA_TRANSLATE_NOOP("ElementTable", "Азот"), "14.0067", 7},
    {"O", KETRA_TRANSLATE_NOOP("ElementTable", "Кислород"), "15.9990", 8},
    {"F", KETRA_TRANSLATE_NOOP("ElementTable", "Фтор"), "18.9984", 9},
    {"Ne", KETRA_TRANSLATE_NOOP("ElementTable", "Неон"), "20.1700", 10},
    {"Na", KETRA_TRANSLATE_NOOP("ElementTable", "Натрий"), "22.9897", 11},
    {"Mg", KETRA_TRANSLATE_NOOP("ElementTable", "Магний"), "24.3050", 12},
    {"Al", KETRA_TRANSLATE_NOOP("ElementTable", "Алюминий"), "26.9815", 13},
    {"Si", KETRA_TRANSLATE_NOOP("ElementTable", "Кремний"), "28.0850", 14},
    {"P", KETRA_TRANSLATE_NOOP("ElementTable", "Фосфор"), "30.9737", 15},
    {"S", KETRA_TRANSLATE_NOOP("ElementTable", "Сера"), "32.0600", 16},
    {"Cl", KETRA_TRANSLATE_NOOP("ElementTable", "Хлор"), "35.4530", 17},
    {"Ar", KETRA_TRANSLATE_NOOP("ElementTable", "Аргон"), "39.9400", 18},
    {"K", KETRA_TRANSLATE_NOOP("ElementTable", "Калий"), "39.0980", 19},
    {"Ca", KETRA_TRANSLATE_NOOP("ElementTable", "Кальций"), "40.0800", 20},
    {"Sc", KETRA_TRANSLATE_NOOP("ElementTable", "Скандий"), "44.9559", 21},
    {"Ti", KETRA_TRANSLATE_NOOP("ElementTable", "Титан"), "47.9000", 22},
    {"V", KETRA_TRANSLATE_NOOP("ElementTable", "Ванадий"), "50.9415", 23},
    {"Cr", KETRA_TRANSLATE_NOOP("ElementTable", "Хром"), "51.9960", 24},
    {"Mn", KETRA_TRANSLATE_NOOP("ElementTable", "Марганец"), "54.9380", 25},
    {"Fe", KETRA_TRANSLATE_NOOP("ElementTable", "Железо"), "55.8400", 26},
    {"Co", KETRA_TRANSLATE_NOOP("ElementTable", "Кобальт"), "58.9332", 27},
    {"Ni", KETRA_TRANSLATE_NOOP("ElementTable", "Никель"), "58.7000", 28},
    {"Cu", KETRA_TRANSLATE_NOOP("ElementTable", "Медь"), "63.5400", 29},
    {"Zn", KETRA_TRANSLATE_NOOP("ElementTable", "Цинк"), "65.3800", 30},
    {"Ga", KETRA_TRANSLATE_NOOP("ElementTable", "Галлий"), "69.7200", 31},
    {"Ge", KETRA_TRANSLATE_NOOP("ElementTable", "Германий"), "72.5000", 32},
    {"As", KETRA_TRANSLATE_NOOP("ElementTable", "Мышьяк"), "74.9216", 33},
    {"Se", KETRA_TRANSLATE_NOOP("ElementTable", "Селен"), "78.9000", 34},
    {"Br", KETRA_TRANSLATE_NOOP("ElementTable", "Бром"), "79.9040", 35},
    {"Kr", KETRA_TRANSLATE_NOOP("ElementTable", "Криптон"), "83.8000", 36},
    {"Rb", KETRA_TRANSLATE_NOOP("ElementTable", "Рубиний"), "85.4670", 37},
    {"Sr", KETRA_TRANSLATE_NOOP("ElementTable", "Стронций"), "87.6200", 38},
    {"Y", KETRA_TRANSLATE_NOOP("ElementTable", "Иттрий"), "88.9059", 39},
    {"Zr", KETRA_TRANSLATE_NOOP("ElementTable", "Цирконий"), "91.2200", 40},
    {"Nb", KETRA_TRANSLATE_NOOP("ElementTable", "Ниобий"), "92.9064", 41},
    {"Mo", KETRA_TRANSLATE_NOOP("ElementTable", "Молибден"), "95.9400", 42},
    {"Tc", KETRA_TRANSLATE_NOOP("ElementTable", "Технеций"), "98.9062", 43},
    {"Ru", KETRA_TRANSLATE_NOOP("ElementTable", "Рутений"), "101.000", 44},
    {"Rh", KETRA_TRANSLATE_NOOP("ElementTable", "Родий"), "102.905", 45},
    {"Pd", KETRA_TRANSLATE_NOOP("ElementTable", "Палладий"), "106.400", 46},
    {"Ag", KETRA_TRANSLATE_NOOP("ElementTable", "Серебро"), "107.368", 47},
    {"Cd", KETRA_TRANSLATE_NOOP("ElementTable", "Кадмий"), "112.410", 48},
    {"In", KETRA_TRANSLATE_NOOP("ElementTable", "Индий"), "114.820", 49},
    {"Sn", KETRA_TRANSLATE_NOOP("ElementTable", "Олово"), "118.600", 50},
    {"Sb", KETRA_TRANSLATE_NOOP("ElementTable", "Сурьма"), "121.700", 51},
    {"Te", KETRA_TRANSLATE_NOOP("ElementTable", "Теллур"), "127.600", 52},
    {"I", KETRA_TRANSLATE_NOOP("ElementTable", "Йод"), "126.904", 53},
    {"Xe", KETRA_TRANSLATE_NOOP("ElementTable", "Ксенон"), "131.290", 54},
    {"Cs", KETRA_TRANSLATE_NOOP("ElementTable", "Цезий"), "132.905", 55},
    {"Ba", KETRA_TRANSLATE_NOOP("ElementTable", "Барий"), "137.330", 56},
    {"La", KETRA_TRANSLATE_NOOP("ElementTable", "Лантан *"), "138.905", 57},
    {"Hf", KETRA_TRANSLATE_NOOP("ElementTable", "Гафний"), "178.490", 72},
    {"Ta", KETRA_TRANSLATE_NOOP("ElementTable", "Тантал"), "180.947", 73},
    {"W", KETRA_TRANSLATE_NOOP("ElementTable", "Вольфрам"), "183.800", 74},
    {"Re", KETRA_TRANSLATE_NOOP("ElementTable", "Рений"), "186.207", 75},
    {"Os", KETRA_TRANSLATE_NOOP("ElementTable", "Осмий"), "190.200", 76},
    {"Ir", KETRA_TRANSLATE_NOOP("ElementTable", "Иридий"), "192.200", 77},
    {"Pt", KETRA_TRANSLATE_NOOP("ElementTable", "Платина"), "195.000", 78},
    {"Au", KETRA_TRANSLATE_NOOP("ElementTable", "Золото"), "196.966", 79},
    {"Hg", KETRA_TRANSLATE_NOOP("ElementTable", "Ртуть"), "200.500", 80},
    {"Tl", KETRA_TRANSLATE_NOOP("ElementTable", "Таллий"), "204.300", 81},
    {"Pb", KETRA_TRANSLATE_NOOP("ElementTable", "Свинец"), "207.200", 82},
    {"Bi", KETRA_TRANSLATE_NOOP("ElementTable", "Висмут"), "208.980", 83},
    {"Po", KETRA_TRANSLATE_NOOP("ElementTable", "Полоний"), "209.000", 84},
    {"At", KETRA_TRANSLATE_NOOP("ElementTable", "Астат"), "210.000", 85},
    {"Rn", KETRA_TRANSLATE_NOOP("ElementTable", "Радон"), "222.017", 86},
    {"Fr", KETRA_TRANSLATE_NOOP("ElementTable", "Франций"), "223.019", 87},
    {"Ra", KETRA_TRANSLATE_NOOP("ElementTable", "Радий"), "226.025", 88},
    {"Ac", KETRA_TRANSLATE_NOOP("ElementTable", "Актиний **"), "227.027", 89},
    {"Ku", KETRA_TRANSLATE_NOOP("ElementTable", "Курчатовий"), "261.000", 104},
    {"Ce", KETRA_TRANSLATE_NOOP("ElementTable", "Церий"), "140.120", 58},
    {"Pr", KETRA_TRANSLATE_NOOP("ElementTable", "Празеодим"), "140.908", 59},
    {"Nd", KETRA_TRANSLATE_NOOP("ElementTable", "Неодим"), "144.200", 60},
    {"Pm", KETRA_TRANSLATE_NOOP("ElementTable", "Прометий"), "145.000", 61},
    {"Sm", KETRA_TRANSLATE_NOOP("ElementTable", "Самарий"), "150.400", 62},
    {"Eu", KETRA_TRANSLATE_NOOP("ElementTable", "Европий"), "151.960", 63},
    {"Gd", KETRA_TRANSLATE_NOOP("ElementTable", "Гадолиний"), "157.200", 64},
    {"Tb", KETRA_TRANSLATE_NOOP("ElementTable", "Тербий"), "158.925", 65},
    {"Dy", KETRA_TRANSLATE_NOOP("ElementTable", "Диспрозий"), "162.500", 66},
    {"Ho", KETRA_TRANSLATE_NOOP("ElementTable", "Гольмий"), "164.930", 67},
    {"Er", KETRA_TRANSLATE_NOOP("ElementTable", "Эрбий"), "167.200", 68},
    {"Tm", KETRA_TRANSLATE_NOOP("ElementTable", "Тулий"), "168.934", 69},
    {"Yb", KETRA_TRANSLATE_NOOP("ElementTable", "Иттербий"), "173.000", 70},
    {"Lu", KETRA_TRANSLATE_NOOP("ElementTable", "Лютеций"), "174.960", 71},
    {"Th", KETRA_TRANSLATE_NOOP("ElementTable", "Торий"), "232.038", 90},
    {"Pa", KETRA_TRANSLATE_NOOP("ElementTable", "Протактиний"), "231.035", 91},
    {"U", KETRA_TRANSLATE_NOOP("ElementTable", "Уран"), "238.020", 92},
    {"Np", KETRA_TRANSLATE_NOOP("ElementTable", "Нептуний"), "237.048", 93},
    {"Pu", KETRA_TRANSLATE_NOOP("ElementTable", "Плутоний"), "244.064", 94},
    {"Am", KETRA_TRANSLATE_NOOP("ElementTable", "Америций"), "243.061", 95},
    {"Cm", KETRA_TRANSLATE_NOOP("ElementTable", "Кюрий"), "247.070", 96},
    {"Bk", KETRA_TRANSLATE_NOOP("ElementTable", "Берклий"), "247.070", 97},
    {"Cf", KETRA_TRANSLATE_NOOP("ElementTable", "Калифорний"), "251.079", 98},
    {"Es", KETRA_TRANSLATE_NOOP("ElementTable", "Энштейний"), "252.083", 99},
    {"Fm", KETRA_TRANSLATE_NOOP("ElementTable", "Фермий"), "257.095", 100},
    {"Md", KETRA_TRANSLATE_NOOP("ElementTable", "Менделевий"), "258.100", 101},
    {"No", KETRA_TRANSLATE_NOOP("ElementTable", "Нобелий"), "259.100", 102},
    {"Lr", KETRA_TRANSLATE_NOOP("ElementTable", "Лоуренсий"), "262.110", 103},
};

// Symbols of the name lookup; "-" is a placeholder.
constexpr const char* kLookupSymbols[kLookupCount] = {
    "-",  "-",  "-",  "-",  "-",  "-",  "H",  "-",  "-",  "He", "Li", "Be", "B",  "C",  "N",  "O",
    "F",  "-",  "-",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl", "-",  "-",  "Ar", "K",  "Ca",
    "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "-",
    "-",  "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn",
    "Sb", "Te", "I",  "-",  "-",  "Xe", "Cs", "Ba", "La", "Hf", "Ta", "W",  "Re", "Os", "Ir", "Pt",
    "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "-",  "-",  "Rn", "Fr", "Ra", "Ac", "Ku", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Th", "Pa", "U",  "Np",
    "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr",
};

// Shorter names are padded with spaces, and longer ones are cut to kElementNameWidth bytes. cp1251
// uses one byte per character, so a cut never splits a letter.
std::string padName(std::string cp1251) {
    if (cp1251.size() < kElementNameWidth) cp1251.append(kElementNameWidth - cp1251.size(), ' ');
    cp1251.resize(kElementNameWidth);
    return cp1251;
}

// Copies kRaw into Element records in the same order; only the name changes form, from UTF-8 to
// padded cp1251.
std::array<Element, kElementCount> buildTable() {
    std::array<Element, kElementCount> t;
    for (int i = 0; i < kElementCount; ++i) {
        t[i].symbol = kRaw[i].symbol;
        t[i].name = padName(common::utf8ToCp1251(kRaw[i].name));
        t[i].mass = kRaw[i].mass;
        t[i].number = static_cast<std::uint8_t>(kRaw[i].number);
    }
    return t;
}

std::array<LookupEntry, kLookupCount> buildLookup() {
    std::array<LookupEntry, kLookupCount> l;
    // The placeholder name has the same width as every other stored name.
    const std::string none = padName(common::utf8ToCp1251("Нет")); // kept in the files, never shown
    for (int i = 0; i < kLookupCount; ++i) {
        l[i].symbol = kLookupSymbols[i];
        // Slots marked "-" and symbols the table lacks both get the placeholder name.
        if (l[i].symbol == "-") {
            l[i].name = none;
        } else {
            // findElement builds the element table first if it does not exist yet, so the names
            // copied here are the table's own padded bytes.
            auto pos = findElement(l[i].symbol);
            l[i].name = pos ? elementAt(*pos).name : none;
        }
    }
    return l;
}

} // namespace

// Built on the first call and kept for the rest of the run. C++ initialises a function-local
// static once, even when several threads reach it at the same time.
const std::array<Element, kElementCount>& elementTable() {
    static const std::array<Element, kElementCount> table = buildTable();
    return table;
}

// Positions are 1-based, as findElement returns them. elementAt(1) is H, and elementAt(58) is Hf,
// because Hf follows La in table order.
const Element& elementAt(int position) {
    return elementTable()[position - 1];
}

// Built on the first call; building it also builds the element table.
const std::array<LookupEntry, kLookupCount>& elementNameLookup() {
    static const std::array<LookupEntry, kLookupCount> lookup = buildLookup();
    return lookup;
}

// A linear search, exact and case-sensitive, that gives a 1-based position rather than the
// element's number. "Hf" gives 58 although its number is 72, "Ce" gives 77, and "hf" gives
// nothing.
std::optional<int> findElement(std::string_view symbol) {
    const auto& t = elementTable();
    for (int i = 0; i < kElementCount; ++i)
        if (t[i].symbol == symbol) return i + 1;
    return std::nullopt;
}

// The shown name is the translated UTF-8 source name, not the padded cp1251 one held in the table.
// A position outside 1..kElementCount gives an empty string.
std::string shownElementName(int position) {
    if (position < 1 || position > kElementCount) return {};
    return common::trText("ElementTable", kRaw[position - 1].name);
}

// An unknown symbol gives an empty string.
std::string shownElementName(std::string_view symbol) {
    const auto position = findElement(symbol);
    return position ? shownElementName(*position) : std::string();
}

// The pointer points into the static lookup, so it stays valid for the whole run. The first entry
// with the symbol wins, and nullptr means the lookup has no such symbol.
const LookupEntry* findInLookup(std::string_view symbol) {
    for (const auto& e : elementNameLookup())
        if (e.symbol == symbol) return &e;
    return nullptr;
}

} // namespace ketra::methods
