#pragma once
// An analysis method and the text forms it takes in the library files: the 33-line parameter file,
// the 313-character index line and the element list line. All texts are Windows-1251.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::methods {

inline constexpr int kRangeTexts = 15;    // Dmin, Dmax, Pвос of the main element, then accompanying 1..4
inline constexpr int kParameterTexts = 9; // Pн, Тн, Ап, Vp, Ар, Dт, Рэхо, Оя, Np
inline constexpr int kParameterFileLines = 33;
inline constexpr std::size_t kIndexLineWidth = 313;
inline constexpr std::size_t kElementListField = 26;
inline constexpr std::size_t kNameWidth = 70;
inline constexpr int kIndexFields = 28;

struct MethodRecord {
    std::string number;
    std::string elementName; // line 2 of the parameter file, as it stands
    std::string mainSymbol;
    std::array<std::string, 4> extraSymbols;
    std::array<std::string, kRangeTexts> ranges;
    std::array<std::string, kParameterTexts> parameters;
    std::string name;

    // Range text of element slot e (1..5), k 0 = Dmin, 1 = Dmax, 2 = Pвос.
    std::string& range(int e, int k) { return ranges[(e - 1) * 3 + k]; }
    const std::string& range(int e, int k) const { return ranges[(e - 1) * 3 + k]; }
};

// Text helpers shared by the library and the windows.
std::string removeBlanks(std::string_view text);
std::string upperFirst(std::string text);
std::string lowerCase(std::string_view text); // Windows-1251 letters
std::string fitText(std::string_view text, std::size_t width); // cut or filled with blanks
std::string trimRight(std::string_view text);
std::string trimBoth(std::string_view text);
// The number syntax of the text files applied to the blank-free text.
std::optional<double> readNumber(std::string_view text);
// Integer of a number field with its blanks removed; anything that is not a number counts as 0.
long long fieldNumber(std::string_view field);

// Range text on lines 8..22 of the parameter file: blank-free, a blank in front unless it starts with "-".
std::string rangeFileText(std::string_view text);
// Range field of the index: blank-free, a blank in front when it reads as a number >= 0 or does not
// read as a number, cut and filled to 9.
std::string rangeIndexField(std::string_view text);

// The 33 lines of the parameter file with CR LF. Lines 23..31 are the parameter texts as they stand.
std::string methodParameterFileText(const MethodRecord& m);
// Parses a parameter file; missing lines read as empty texts. Values are kept as they stand.
MethodRecord parseMethodParameterFile(std::string_view bytes);
// The 313-character index line.
std::string methodIndexLine(const MethodRecord& m);
// The element list line from "symbol-name": a blank after a one-letter symbol, the field cut or
// filled to 26 characters, then the number.
std::string elementListLine(std::string_view symbolDashName, std::string_view number);

// The 28 fields of an index line (columns 1–6, 7–12, 13–82, 83–97, then 24 × 9), unchanged.
std::array<std::string, kIndexFields> splitIndexLine(std::string_view line);
// A method number: 1 to 5 digits (keeps numbers from outside out of path names).
bool isMethodNumber(std::string_view text);
// Number of an index line (columns 1–6) and of an element list line (columns 27–31), blank-free.
std::string indexLineNumberText(std::string_view line);
std::string elementListNumberText(std::string_view line);

// File names and paths under the program directory (found without regard to case).
std::string methodParameterFileName(std::string_view number); // "metod" + number + ".met"
std::string methodTextFileName(std::string_view number);      // "Met" + five digits + ".txt"
std::filesystem::path methodParameterPath(const std::filesystem::path& programDir, std::string_view number);
std::filesystem::path methodTextPath(const std::filesystem::path& programDir, std::string_view number);
std::filesystem::path methodIndexPath(const std::filesystem::path& programDir);
std::filesystem::path elementListPath(const std::filesystem::path& programDir);

} // namespace ketra::methods
