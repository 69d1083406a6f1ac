#pragma once
// Operations on the method library under the program directory: the index "metodiki.dat", the
// element list "spelem.dat", the parameter files "Metod\metod<n>.met" and the texts
// "Metodiki\Met<nnnnn>.txt". Every rewrite replaces its file atomically. Failures return false (or
// no value) and a readable reason (UTF-8) in `error`.
#include "methods/MethodRecord.h"
#include "protocol/ProtocolRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::methods {

using Path = std::filesystem::path;

enum class IndexMode { New, Edit };

inline constexpr long long kMaxMethodNumber = 99999;

// --- pure forms, on lines already in memory ---

// Splits file bytes into lines (CR LF or LF), without line ends.
std::vector<std::string> splitLines(std::string_view bytes);
// Joins lines with CR LF after each.
std::string joinLines(const std::vector<std::string>& lines);
// The lines whose number field is not blank. A blank-numbered line (an empty line, say) is dropped
// but the lines after it are kept, so that a rewrite never loses methods.
std::vector<std::string> numberedIndexLines(const std::vector<std::string>& lines);
std::vector<std::string> numberedElementListLines(const std::vector<std::string>& lines);
// The lowest number from 1 up that no line uses.
long long nextFreeNumber(const std::vector<std::string>& indexLines);
// Selection sort by number, the smallest remaining line swapped into place.
void sortIndexLines(std::vector<std::string>& indexLines);
// Mode new: before the first line with a greater number, else at the end. Mode edit: replaces every
// line with that number, or appends when there is none. `numberOf` gives the number field's text.
void insertByNumber(std::vector<std::string>& lines, const std::string& line, std::string_view number,
                    IndexMode mode, std::string (*numberOf)(std::string_view));

// --- the library files ---

std::optional<std::vector<std::string>> readMethodIndex(const Path& programDir, std::string* error = nullptr);
std::optional<std::vector<std::string>> readElementList(const Path& programDir, std::string* error = nullptr);

std::optional<std::string> NextFreeMethodNumber(const Path& programDir, std::string* error = nullptr);
bool SortMethodIndex(const Path& programDir, std::string* error = nullptr);
bool AddToMethodIndex(const Path& programDir, const std::string& line, std::string_view number,
                      IndexMode mode, std::string* error = nullptr);
bool AddToElementList(const Path& programDir, const std::string& line, std::string_view number,
                      std::string* error = nullptr);

struct DeleteResult {
    bool found = false; // false: the number is not in the index and nothing changed
    std::string symbol; // main symbol of the deleted method, blanks removed
    int remaining = 0;  // index lines that still carry that symbol
};
std::optional<DeleteResult> DeleteMethod(const Path& programDir, std::string_view number,
                                         std::string* error = nullptr);

// Reads the parameter file of the method.
std::optional<MethodRecord> readMethod(const Path& programDir, std::string_view number,
                                       std::string* error = nullptr);

// Fills the method's values into `record`; the record is left as it was when the file cannot be read.
bool ApplyMethodToProtocol(const Path& programDir, std::string_view number, protocol::ProtocolRecord& record,
                           std::string* error = nullptr);
// Same, from a parameter file already read.
void applyMethodRecord(const MethodRecord& method, protocol::ProtocolRecord& record);

// Adds a method from a parameter file and a text file under the next free number; returns it.
std::optional<std::string> ImportMethod(const Path& programDir, const Path& parameterFile,
                                        const Path& textFile, std::string* error = nullptr);

// What ImportMethod would add, read and checked the same way but with nothing written: the number the
// method gets, the method as its parameter file gives it, the library methods it may repeat and what
// in it looks wrong (the import is still possible; the user decides).
struct ImportPreview {
    std::string number;
    MethodRecord method; // `number` as it stood in the file
    std::size_t textBytes = 0;
    std::vector<std::string> sameElementAndName; // numbers of library methods with the same symbol and name
    std::vector<std::string> warnings;           // UTF-8, one reason each
};
std::optional<ImportPreview> previewImport(const Path& programDir, const Path& parameterFile,
                                           const Path& textFile, std::string* error = nullptr);

// Writing a developed method: parameter file, index line (mode new for a new method, edit when the
// base itself is edited), element list line for a new method, and its text: one empty line without a
// base, a copy of the base's text for a new method on a base, untouched when editing.
struct DevelopedMethodWrite {
    MethodRecord method;        // number, element name, symbols, ranges, parameters, name
    std::string symbolDashName; // e.g. "Zn-Цинк" for the element list
    bool hasBase = false;
    bool editBase = false; // development mode 2
    std::string baseNumber;
};
bool writeDevelopedMethod(const Path& programDir, const DevelopedMethodWrite& w,
                          std::string* error = nullptr);

} // namespace ketra::methods
