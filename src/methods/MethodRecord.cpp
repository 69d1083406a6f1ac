/*
 * Turns an analysis method into its library text forms and back: the 33-line parameter file, the
 * 313-character index line and the element list line, with the blank, case and width helpers these
 * forms use and the file paths under the program directory. methodIndexLine writes the same column
 * layout that splitIndexLine cuts, so a width changed in one must change in the other and in
 * kIndexLineWidth. The parameter file is written and parsed in one line order: number, element
 * name, main symbol, four accompanying symbols, 15 ranges, 9 parameters, a blank line, the name.
 */
#include "methods/MethodRecord.h"

#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/TextReader.h"

namespace ketra::methods {

std::string removeBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out.push_back(c);
    return out;
}

std::string upperFirst(std::string text) {
    if (!text.empty()) text[0] = common::cp1251ToUpper(text[0]);
    return text;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = common::cp1251ToLower(c);
    return out;
}

std::string fitText(std::string_view text, std::size_t width) {
    // substr caps the copy at `width`, so the fill count is never negative: fitText("Zn", 6) gives
    // "Zn" and four blanks, and a longer text is cut to six characters.
    std::string out(text.substr(0, width));
    out.append(width - out.size(), ' ');
    return out;
}

std::string trimRight(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

std::string trimBoth(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return trimRight(text);
}

std::optional<double> readNumber(std::string_view text) {
    return common::parseReal(removeBlanks(text));
}

long long fieldNumber(std::string_view field) {
    const std::string t = removeBlanks(field);
    // Up to 18 digits fit; longer texts are not method numbers and count as 0 like any non-number.
    if (t.empty() || t.size() > 18) return 0;
    // A lone sign leaves no digits and counts as 0; "-12" gives -12, and "1 2" gives 12 because
    // blanks were removed first.
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (i == t.size()) return 0;
    long long v = 0;
    for (std::size_t k = i; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9') return 0;
        v = v * 10 + (t[k] - '0');
    }
    return t[0] == '-' ? -v : v;
}

std::string rangeFileText(std::string_view text) {
    std::string t = removeBlanks(text);
    if (t.empty() || t[0] != '-') t.insert(t.begin(), ' ');
    return t;
}

std::string rangeIndexField(std::string_view text) {
    std::string t = removeBlanks(text);
    const auto v = common::parseReal(t);
    // -0.000 compares equal to 0 and so gets the blank too.
    if (!v || *v >= 0) t.insert(t.begin(), ' ');
    // The blank goes in before the cut to 9, so "1.5" gives " 1.5" and five blanks, "abc" gives "
    // abc", and a nine-character number loses its last character.
    return fitText(t, 9);
}

std::string methodParameterFileText(const MethodRecord& m) {
    std::string out;
    auto line = [&out](std::string_view s) {
        out.append(s);
        out.append("\r\n");
    };
    line(m.number);
    line(m.elementName);
    line(upperFirst(removeBlanks(m.mainSymbol)));
    for (const auto& s : m.extraSymbols)
        line(removeBlanks(s));
    for (const auto& r : m.ranges)
        line(rangeFileText(r));
    for (const auto& p : m.parameters)
        line(p);
    line("");
    line(m.name);
    return out;
}

MethodRecord parseMethodParameterFile(std::string_view bytes) {
    common::TextReader r{std::string(bytes)};
    // A short file gives empty texts for every line past its end instead of failing.
    auto next = [&r] { return r.atEnd() ? std::string() : r.readLine(); };
    MethodRecord m;
    m.number = next();
    m.elementName = next();
    m.mainSymbol = next();
    for (auto& s : m.extraSymbols)
        s = next();
    for (auto& s : m.ranges)
        s = next();
    for (auto& s : m.parameters)
        s = next();
    next();
    m.name = next();
    return m;
}

std::string methodIndexLine(const MethodRecord& m) {
    std::string out;
    out.reserve(kIndexLineWidth);
    // The leading blank takes one of the six columns, so numbers of up to five characters fit
    // whole.
    out += fitText(" " + removeBlanks(m.number), 6);
    out += fitText(upperFirst(removeBlanks(m.mainSymbol)), 6);
    out += fitText(m.name, kNameWidth);
    // The widths 3 + 3 + 3 + 6 make the 15-column field that splitIndexLine cuts at column 83; 6 +
    // 6 + 70 + 15 plus 24 nine-column fields gives 313.
    out += fitText(removeBlanks(m.extraSymbols[0]), 3);
    out += fitText(removeBlanks(m.extraSymbols[1]), 3);
    out += fitText(removeBlanks(m.extraSymbols[2]), 3);
    out += fitText(removeBlanks(m.extraSymbols[3]), 6);
    for (const auto& r : m.ranges)
        out += rangeIndexField(r);
    for (const auto& p : m.parameters)
        out += fitText(removeBlanks(p), 9);
    return out;
}

std::string elementListLine(std::string_view symbolDashName, std::string_view number) {
    std::string field(symbolDashName);
    // A one-letter symbol gets a blank so its name lines up with two-letter ones: "P-Фосфор"
    // becomes "P -Фосфор", while "Zn-Цинк" stays.
    if (field.size() >= 2 && field[1] == '-') field.insert(field.begin() + 1, ' ');
    return fitText(field, kElementListField) + removeBlanks(number);
}

std::array<std::string, kIndexFields> splitIndexLine(std::string_view line) {
    std::array<std::string, kIndexFields> f;
    auto cut = [line](std::size_t from, std::size_t width) {
        // A line too short for a field gives a shorter or empty field rather than an error.
        return from < line.size() ? std::string(line.substr(from, width)) : std::string();
    };
    f[0] = cut(0, 6);
    f[1] = cut(6, 6);
    f[2] = cut(12, 70);
    f[3] = cut(82, 15);
    for (int i = 0; i < 24; ++i)
        f[4 + i] = cut(97 + 9 * std::size_t(i), 9);
    return f;
}

bool isMethodNumber(std::string_view text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string indexLineNumberText(std::string_view line) {
    return removeBlanks(line.substr(0, 6));
}

std::string elementListNumberText(std::string_view line) {
    return line.size() > kElementListField ? removeBlanks(line.substr(kElementListField, 5)) : std::string();
}

std::string methodParameterFileName(std::string_view number) {
    return "metod" + std::string(number) + ".met";
}

std::string methodTextFileName(std::string_view number) {
    std::string n(number);
    // Pads with zeros to five digits: "7" gives "Met00007.txt"; longer numbers stay as they are.
    if (n.size() < 5) n.insert(0, 5 - n.size(), '0');
    return "Met" + n + ".txt";
}

std::filesystem::path methodParameterPath(const std::filesystem::path& programDir, std::string_view number) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Metod\\" + methodParameterFileName(number));
}

std::filesystem::path methodTextPath(const std::filesystem::path& programDir, std::string_view number) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Metodiki\\" + methodTextFileName(number));
}

std::filesystem::path methodIndexPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\metodiki.dat");
}

std::filesystem::path elementListPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\spelem.dat");
}

} // namespace ketra::methods
