#include "methods/ElementTable.h"

#include "common/CodePage.h"

namespace ketra::methods {
namespace {

struct RawElement {
    const char* symbol;
    const char* name; // UTF-8
    const char* mass;
    int number;
};

// In the order of the periodic table picture: rows of the main table, then the lanthanides and
// actinides.
constexpr RawElement kRaw[kElementCount] = {
    {"H", "Водород", "1.0079", 1},       {"He", "Гелий", "4.0026", 2},
    {"Li", "Литий", "6.9400", 3},        {"Be", "Берилий", "9.0122", 4},
    {"B", "Бор", "10.8100", 5},          {"C", "Углерод", "12.0110", 6},
    {"N", "Азот", "14.0067", 7},         {"O", "Кислород", "15.9990", 8},
    {"F", "Фтор", "18.9984", 9},         {"Ne", "Неон", "20.1700", 10},
    {"Na", "Натрий", "22.9897", 11},     {"Mg", "Магний", "24.3050", 12},
    {"Al", "Алюминий", "26.9815", 13},   {"Si", "Кремний", "28.0850", 14},
    {"P", "Фосфор", "30.9737", 15},      {"S", "Сера", "32.0600", 16},
    {"Cl", "Хлор", "35.4530", 17},       {"Ar", "Аргон", "39.9400", 18},
    {"K", "Калий", "39.0980", 19},       {"Ca", "Кальций", "40.0800", 20},
    {"Sc", "Скандий", "44.9559", 21},    {"Ti", "Титан", "47.9000", 22},
    {"V", "Ванадий", "50.9415", 23},     {"Cr", "Хром", "51.9960", 24},
    {"Mn", "Марганец", "54.9380", 25},   {"Fe", "Железо", "55.8400", 26},
    {"Co", "Кобальт", "58.9332", 27},    {"Ni", "Никель", "58.7000", 28},
    {"Cu", "Медь", "63.5400", 29},       {"Zn", "Цинк", "65.3800", 30},
    {"Ga", "Галлий", "69.7200", 31},     {"Ge", "Германий", "72.5000", 32},
    {"As", "Мышьяк", "74.9216", 33},     {"Se", "Селен", "78.9000", 34},
    {"Br", "Бром", "79.9040", 35},       {"Kr", "Криптон", "83.8000", 36},
    {"Rb", "Рубиний", "85.4670", 37},    {"Sr", "Стронций", "87.6200", 38},
    {"Y", "Иттрий", "88.9059", 39},      {"Zr", "Цирконий", "91.2200", 40},
    {"Nb", "Ниобий", "92.9064", 41},     {"Mo", "Молибден", "95.9400", 42},
    {"Tc", "Технеций", "98.9062", 43},   {"Ru", "Рутений", "101.000", 44},
    {"Rh", "Родий", "102.905", 45},      {"Pd", "Палладий", "106.400", 46},
    {"Ag", "Серебро", "107.368", 47},    {"Cd", "Кадмий", "112.410", 48},
    {"In", "Индий", "114.820", 49},      {"Sn", "Олово", "118.600", 50},
    {"Sb", "Сурьма", "121.700", 51},     {"Te", "Теллур", "127.600", 52},
    {"I", "Йод", "126.904", 53},         {"Xe", "Ксенон", "131.290", 54},
    {"Cs", "Цезий", "132.905", 55},      {"Ba", "Барий", "137.330", 56},
    {"La", "Лантан *", "138.905", 57},   {"Hf", "Гафний", "178.490", 72},
    {"Ta", "Тантал", "180.947", 73},     {"W", "Вольфрам", "183.800", 74},
    {"Re", "Рений", "186.207", 75},      {"Os", "Осмий", "190.200", 76},
    {"Ir", "Иридий", "192.200", 77},     {"Pt", "Платина", "195.000", 78},
    {"Au", "Золото", "196.966", 79},     {"Hg", "Ртуть", "200.500", 80},
    {"Tl", "Таллий", "204.300", 81},     {"Pb", "Свинец", "207.200", 82},
    {"Bi", "Висмут", "208.980", 83},     {"Po", "Полоний", "209.000", 84},
    {"At", "Астат", "210.000", 85},      {"Rn", "Радон", "222.017", 86},
    {"Fr", "Франций", "223.019", 87},    {"Ra", "Радий", "226.025", 88},
    {"Ac", "Актиний **", "227.027", 89}, {"Ku", "Курчатовий", "261.000", 104},
    {"Ce", "Церий", "140.120", 58},      {"Pr", "Празеодим", "140.908", 59},
    {"Nd", "Неодим", "144.200", 60},     {"Pm", "Прометий", "145.000", 61},
    {"Sm", "Самарий", "150.400", 62},    {"Eu", "Европий", "151.960", 63},
    {"Gd", "Гадолиний", "157.200", 64},  {"Tb", "Тербий", "158.925", 65},
    {"Dy", "Диспрозий", "162.500", 66},  {"Ho", "Гольмий", "164.930", 67},
    {"Er", "Эрбий", "167.200", 68},      {"Tm", "Тулий", "168.934", 69},
    {"Yb", "Иттербий", "173.000", 70},   {"Lu", "Лютеций", "174.960", 71},
    {"Th", "Торий", "232.038", 90},      {"Pa", "Протактиний", "231.035", 91},
    {"U", "Уран", "238.020", 92},        {"Np", "Нептуний", "237.048", 93},
    {"Pu", "Плутоний", "244.064", 94},   {"Am", "Америций", "243.061", 95},
    {"Cm", "Кюрий", "247.070", 96},      {"Bk", "Берклий", "247.070", 97},
    {"Cf", "Калифорний", "251.079", 98}, {"Es", "Энштейний", "252.083", 99},
    {"Fm", "Фермий", "257.095", 100},    {"Md", "Менделевий", "258.100", 101},
    {"No", "Нобелий", "259.100", 102},   {"Lr", "Лоуренсий", "262.110", 103},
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

std::string padName(std::string cp1251) {
    if (cp1251.size() < kElementNameWidth) cp1251.append(kElementNameWidth - cp1251.size(), ' ');
    cp1251.resize(kElementNameWidth);
    return cp1251;
}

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
    const std::string none = padName(common::utf8ToCp1251("Нет"));
    for (int i = 0; i < kLookupCount; ++i) {
        l[i].symbol = kLookupSymbols[i];
        if (l[i].symbol == "-") {
            l[i].name = none;
        } else {
            auto pos = findElement(l[i].symbol);
            l[i].name = pos ? elementAt(*pos).name : none;
        }
    }
    return l;
}

} // namespace

const std::array<Element, kElementCount>& elementTable() {
    static const std::array<Element, kElementCount> table = buildTable();
    return table;
}

const Element& elementAt(int position) {
    return elementTable()[position - 1];
}

const std::array<LookupEntry, kLookupCount>& elementNameLookup() {
    static const std::array<LookupEntry, kLookupCount> lookup = buildLookup();
    return lookup;
}

std::optional<int> findElement(std::string_view symbol) {
    const auto& t = elementTable();
    for (int i = 0; i < kElementCount; ++i)
        if (t[i].symbol == symbol) return i + 1;
    return std::nullopt;
}

const LookupEntry* findInLookup(std::string_view symbol) {
    for (const auto& e : elementNameLookup())
        if (e.symbol == symbol) return &e;
    return nullptr;
}

} // namespace ketra::methods
