/*
 * Keeps the method library as text files of lines: an index and an element list, plus a parameter
 * file, a text file and an optional accuracy-norms file for each method. Each list operation reads
 * the whole file, keeps only numbered lines, changes the list in memory and writes it back through
 * writeBytes. The line helpers (splitLines, joinLines, insertByNumber, nextFreeNumber,
 * sortIndexLines) work on lines in memory and are shared by every file operation. Operations that
 * touch several files read and check everything first, then write per-method files before the
 * lists. Reasons for failure go into an optional string pointer, ignored when null.
 */
#include "methods/MethodLibrary.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/TextReader.h"
#include "methods/AccuracyNorms.h"
#include "methods/ElementTable.h"
#include "methods/ImportCheck.h"
#include "methods/TextArgs.h"

#include <set>
#include <system_error>

namespace ketra::methods {
namespace {

// The error output is optional, and callers may pass null, so every reason is set through this
// check.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string shown(const Path& p) {
    return p.string();
}

// On failure the empty optional from readFileBytes is passed on unchanged, after a reason naming
// the path is stored.
std::optional<std::string> readBytes(const Path& p, std::string* error) {
    auto bytes = common::readFileBytes(p);
    if (!bytes)
        setError(error, fillArgs(common::trText("MethodLibrary",
                                                "Ошибка ввода-вывода: не удалось прочитать файл %1"),
                                 {shown(p)}));
    return bytes;
}

// The parent folder is created first, so a method's file can go into a folder that does not exist
// yet. The reason from the atomic write is appended to the message.
bool writeBytes(const Path& p, std::string_view bytes, std::string* error) {
    if (!common::ensureParentDir(p)) {
        setError(error, fillArgs(common::trText("MethodLibrary", "Не удалось создать папку для файла %1"),
                                 {shown(p)}));
        return false;
    }
    std::string why;
    if (!common::writeFileAtomic(p, bytes, &why)) {
        setError(error, fillArgs(common::trText("MethodLibrary", "Не удалось записать файл %1: %2"),
                                 {shown(p), why}));
        return false;
    }
    return true;
}

// These adapters match the function pointer insertByNumber takes, so one routine places lines in
// both the index and the element list.
std::string indexNumberOf(std::string_view line) {
    return indexLineNumberText(line);
}
std::string elementListNumberOf(std::string_view line) {
    return elementListNumberText(line);
}

// Deletes a file when present; a missing one is not an error.
void removeIfPresent(const Path& p) {
    // The error_code overload keeps remove from throwing, and any failure is ignored here, not
    // only a missing file.
    std::error_code ec;
    std::filesystem::remove(p, ec);
}

// The number is in the library's single-byte code page and is converted to UTF-8 only for the
// message.
bool checkNumber(std::string_view number, std::string* error) {
    if (isMethodNumber(number)) return true;
    setError(error, fillArgs(common::trText("MethodLibrary", "Неверный номер методики \"%1\" (1-5 цифр)"),
                             {common::cp1251ToUtf8(number)}));
    return false;
}

} // namespace

// A final newline adds no empty last line, because the loop stops once pos passes the end. For
// example, "a\r\nb\n" gives {"a","b"}, "a\n\nb" gives {"a","","b"}, and empty input gives no
// lines.
std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        pos = end + 1;
    }
    return lines;
}

// Every line, the last included, gets CR LF, and an empty list gives an empty string. So
// splitLines of the result gives the lines back as long as none holds a line break.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> numberedIndexLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (!indexLineNumberText(l).empty()) out.push_back(l);
    return out;
}

std::vector<std::string> numberedElementListLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (!elementListNumberText(l).empty()) out.push_back(l);
    return out;
}

long long nextFreeNumber(const std::vector<std::string>& indexLines) {
    // Taken from the set of numbers rather than by walking the lines, so an unsorted or duplicated
    // index still gives a number nobody uses.
    std::set<long long> used;
    for (const auto& l : indexLines)
        used.insert(fieldNumber(indexLineNumberText(l)));
    // For example, used numbers {1,2,4} give 3, and an empty index gives 1. The result may exceed
    // kMaxMethodNumber, so callers check it.
    long long n = 1;
    while (used.count(n))
        ++n;
    return n;
}

// Numbers are compared as values by fieldNumber, not as text, so 10 sorts after 9. Swapping is not
// stable, so lines with equal numbers may change their relative order.
void sortIndexLines(std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t smallest = i;
        for (std::size_t k = i + 1; k < lines.size(); ++k)
            if (fieldNumber(indexLineNumberText(lines[k])) <
                fieldNumber(indexLineNumberText(lines[smallest])))
                smallest = k;
        if (smallest != i) std::swap(lines[i], lines[smallest]);
    }
}

void insertByNumber(std::vector<std::string>& lines, const std::string& line, std::string_view number,
                    IndexMode mode, std::string (*numberOf)(std::string_view)) {
    const long long n = fieldNumber(number);
    // Edit mode leaves every replaced line at its position and keeps scanning after the first
    // match.
    if (mode == IndexMode::Edit) {
        bool replaced = false;
        for (auto& l : lines) {
            if (fieldNumber(numberOf(l)) == n) {
                l = line;
                replaced = true;
            }
        }
        if (!replaced) lines.push_back(line);
        return;
    }
    // In new mode a line with an equal number goes after the existing ones. For example, numbers
    // 1,3,5 and n=3 give 1,3,new,5. In an unsorted list the line goes before the first greater
    // number met.
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (fieldNumber(numberOf(*it)) > n) {
            // The function returns at once because insert invalidates the iterator.
            lines.insert(it, line);
            return;
        }
    }
    lines.push_back(line);
}

// Because the lines are filtered to numbered ones, any blank or number-less line in the file is
// gone from every rewrite built on this list.
std::optional<std::vector<std::string>> readMethodIndex(const Path& programDir, std::string* error) {
    auto bytes = readBytes(methodIndexPath(programDir), error);
    if (!bytes) return std::nullopt;
    return numberedIndexLines(splitLines(*bytes));
}

std::optional<std::vector<std::string>> readElementList(const Path& programDir, std::string* error) {
    auto bytes = readBytes(elementListPath(programDir), error);
    if (!bytes) return std::nullopt;
    return numberedElementListLines(splitLines(*bytes));
}

std::optional<std::string> NextFreeMethodNumber(const Path& programDir, std::string* error) {
    auto lines = readMethodIndex(programDir, error);
    if (!lines) return std::nullopt;
    const long long n = nextFreeNumber(*lines);
    // This fails with a reason only when every number from 1 to kMaxMethodNumber is taken.
    if (n > kMaxMethodNumber) {
        setError(error, common::trText("MethodLibrary",
                                       "В библиотеке нет свободного номера методики (не более 99999)"));
        return std::nullopt;
    }
    return common::formatInt(n);
}

bool SortMethodIndex(const Path& programDir, std::string* error) {
    const Path path = methodIndexPath(programDir);
    auto bytes = readBytes(path, error);
    if (!bytes) return false;
    auto lines = numberedIndexLines(splitLines(*bytes));
    sortIndexLines(lines);
    const std::string text = joinLines(lines);
    // The file is rewritten only when the result differs from the bytes read. An index that is
    // already sorted, uses CR LF everywhere and has no number-less lines is not written.
    if (text == *bytes) return true;
    return writeBytes(path, text, error);
}

// The whole index is read, changed and written. `number` is used only to place or replace the line
// and is not checked against the line's own number field.
bool AddToMethodIndex(const Path& programDir, const std::string& line, std::string_view number,
                      IndexMode mode, std::string* error) {
    auto lines = readMethodIndex(programDir, error);
    if (!lines) return false;
    insertByNumber(*lines, line, number, mode, &indexNumberOf);
    return writeBytes(methodIndexPath(programDir), joinLines(*lines), error);
}

bool AddToElementList(const Path& programDir, const std::string& line, std::string_view number,
                      std::string* error) {
    auto lines = readElementList(programDir, error);
    if (!lines) return false;
    // The mode is always New, so a number already present gets a second element-list line rather
    // than replacing the first.
    insertByNumber(*lines, line, number, IndexMode::New, &elementListNumberOf);
    return writeBytes(elementListPath(programDir), joinLines(*lines), error);
}

std::optional<DeleteResult> DeleteMethod(const Path& programDir, std::string_view number,
                                         std::string* error) {
    if (!checkNumber(number, error)) return std::nullopt;
    // Both files are read before anything changes, so a missing one leaves the library as it was.
    auto index = readMethodIndex(programDir, error);
    if (!index) return std::nullopt;
    auto elements = readElementList(programDir, error);
    if (!elements) return std::nullopt;

    // Every index line with this number is dropped. `symbol` ends up as the one from the last such
    // line met, taken from field 1, the main symbol.
    const long long n = fieldNumber(number);
    DeleteResult result;
    std::vector<std::string> keptIndex;
    for (const auto& l : *index) {
        if (fieldNumber(indexLineNumberText(l)) == n) {
            result.found = true;
            result.symbol = removeBlanks(splitIndexLine(l)[1]);
        } else {
            keptIndex.push_back(l);
        }
    }
    // When the number is not found, nothing is written, and any parameter, text or norms file with
    // that number stays on disk.
    if (!result.found) return result;

    // The index is rewritten before the method's files are removed. If that write fails, the files
    // stay and the index still names them.
    if (!writeBytes(methodIndexPath(programDir), joinLines(keptIndex), error)) return std::nullopt;
    removeIfPresent(methodParameterPath(programDir, number));
    removeIfPresent(methodTextPath(programDir, number));
    removeIfPresent(accuracyNormsPath(programDir, number));
    std::vector<std::string> keptElements;
    for (const auto& l : *elements)
        if (fieldNumber(elementListNumberText(l)) != n) keptElements.push_back(l);
    // The element list is rewritten only when it lost a line, so a method absent from it costs no
    // write.
    if (keptElements.size() != elements->size() &&
        !writeBytes(elementListPath(programDir), joinLines(keptElements), error))
        return std::nullopt;
    // `remaining` counts the kept index lines with the same blank-free main symbol.
    // MethodListController::deleteRow decides what to keep shown from it.
    for (const auto& l : keptIndex)
        if (removeBlanks(splitIndexLine(l)[1]) == result.symbol) ++result.remaining;
    return result;
}

std::optional<MethodRecord> readMethod(const Path& programDir, std::string_view number, std::string* error) {
    if (!checkNumber(number, error)) return std::nullopt;
    auto bytes = readBytes(methodParameterPath(programDir, number), error);
    if (!bytes) return std::nullopt;
    return parseMethodParameterFile(*bytes);
}

// Record fields are filled from text. `real` strips blanks and turns a blank or unreadable value
// into 0.0.
void applyMethodRecord(const MethodRecord& m, protocol::ProtocolRecord& r) {
    auto real = [](const std::string& text) { return common::parseReal(removeBlanks(text)).value_or(0.0); };
    r.methodNumber = removeBlanks(m.number);
    r.elementLabel(1) = removeBlanks(m.elementName);
    r.elementSymbol(1) = removeBlanks(m.mainSymbol);
    // Record slots 2 to 5 take the four accompanying elements. A symbol not found in the element
    // table leaves that slot's symbol and label as they were, while extraSymbols always takes the
    // text.
    for (int k = 0; k < 4; ++k) {
        const std::string symbol = removeBlanks(m.extraSymbols[k]);
        r.extraSymbols[k] = symbol;
        if (auto pos = findElement(upperFirst(symbol))) {
            r.elementSymbol(k + 2) = elementAt(*pos).symbol;
            r.elementLabel(k + 2) = elementAt(*pos).name;
        }
    }
    // Each element's range has three columns: 0 is the minimum, 1 the maximum and 2 the reduction
    // potential.
    for (int e = 1; e <= protocol::kElements; ++e) {
        r.rangeMin(e) = real(m.range(e, 0));
        r.rangeMax(e) = real(m.range(e, 1));
        r.reductionPotential(e) = real(m.range(e, 2));
    }
    r.accumulationPotential = real(m.parameters[0]);
    r.accumulationTime = real(m.parameters[1]);
    r.acAmplitude = real(m.parameters[2]);
    r.sweepRate = real(m.parameters[3]);
    r.sweepAmplitude = real(m.parameters[4]);
    r.currentRange = real(m.parameters[5]);
    r.cleaningPotential = real(m.parameters[6]);
    r.cellSampleVolume = real(m.parameters[7]);
    r.sweepDirection = removeBlanks(m.parameters[8]);
    // The rest resets the per-measurement fields, so a protocol built on a method starts fresh:
    // blank date and time, a liquid sample, unit volume and amount, empty additions and gain 1.
    r.measurementDate = " ";
    r.measurementTime = " ";
    r.sampleKind.assignUtf8("Жидкая");
    r.totalSampleVolume = 1.0;
    r.initialAmount = 1.0;
    for (auto& a : r.additions)
        a = protocol::ElementAdditions{};
    r.gain = 1.0;
}

bool ApplyMethodToProtocol(const Path& programDir, std::string_view number, protocol::ProtocolRecord& record,
                           std::string* error) {
    auto m = readMethod(programDir, number, error);
    if (!m) return false;
    applyMethodRecord(*m, record);
    return true;
}

namespace {

// Both files of an import read and checked, with the library's index and the number the method gets.
struct ImportSource {
    std::string params;
    std::string text;
    std::optional<std::string> norms; // the accuracy norms file beside the parameter file, when there is one
    MethodRecord method;
    // The library index as read. The preview searches it for repeats.
    std::vector<std::string> index;
    // The next free number, already checked against kMaxMethodNumber and formatted as text.
    std::string number;
};

// Shared by ImportMethod and previewImport, so both refuse the same files and propose the same
// number. Nothing is written here.
std::optional<ImportSource> readImportSource(const Path& programDir, const Path& parameterFile,
                                             const Path& textFile, std::string* error) {
    ImportSource src;
    // Both files are read and checked whole before anything is written: a pipe or a folder is
    // refused unread, a file far larger than any method's before it is read.
    auto params = common::readRegularFile(parameterFile, kMaxImportedParameterBytes);
    // A failure other than size passes on readRegularFile's own reason.
    if (!params) {
        setError(error, params.failure == common::ReadFailure::TooLarge
                            ? fillArgs(common::trText("MethodLibrary",
                                                      "Файл %1 слишком велик для файла параметров методики"),
                                       {shown(parameterFile)})
                            : params.reason);
        return std::nullopt;
    }
    auto text = common::readRegularFile(textFile, kMaxImportedTextBytes);
    if (!text) {
        setError(error,
                 text.failure == common::ReadFailure::TooLarge
                     ? fillArgs(common::trText("MethodLibrary", "Файл %1 слишком велик для текста методики"),
                                {shown(textFile)})
                     : text.reason);
        return std::nullopt;
    }
    // The content checks run only after both reads succeed, so a read failure of either file is
    // reported before any content problem.
    if (auto problem = checkImportedParameterFile(*params.bytes, shown(parameterFile))) {
        setError(error, *problem);
        return std::nullopt;
    }
    if (auto problem = checkImportedTextFile(*text.bytes, shown(textFile))) {
        setError(error, *problem);
        return std::nullopt;
    }
    // The accuracy norms travel with the method in a file of their own beside the parameter file.
    const Path normsFile = accuracyNormsBeside(parameterFile);
    // The norms file has its own 1 MiB cap. A missing norms file is normal, but any other failure,
    // size included, stops the import.
    auto norms = common::readRegularFile(normsFile, 1 << 20);
    if (norms) {
        // The norms are parsed only to check them; the bytes kept are the file exactly as read.
        if (!parseAccuracyNorms(*norms.bytes, shown(normsFile), error)) return std::nullopt;
        src.norms = std::move(*norms.bytes);
    } else if (norms.failure != common::ReadFailure::Missing) {
        setError(error, norms.reason);
        return std::nullopt;
    }
    src.params = std::move(*params.bytes);
    src.text = std::move(*text.bytes);
    src.method = parseMethodParameterFile(src.params);
    auto index = readMethodIndex(programDir, error);
    if (!index) return std::nullopt;
    // The element list is read and dropped, so an unreadable list stops the import here, before
    // any method file is written.
    if (!readElementList(programDir, error)) return std::nullopt;
    const long long n = nextFreeNumber(*index);
    if (n > kMaxMethodNumber) {
        setError(error, common::trText("MethodLibrary",
                                       "В библиотеке нет свободного номера методики (не более 99999)"));
        return std::nullopt;
    }
    src.index = std::move(*index);
    src.number = common::formatInt(n);
    return src;
}

} // namespace

std::optional<std::string> ImportMethod(const Path& programDir, const Path& parameterFile,
                                        const Path& textFile, std::string* error) {
    auto src = readImportSource(programDir, parameterFile, textFile, error);
    if (!src) return std::nullopt;
    MethodRecord& m = src->method;
    const std::string& number = src->number;
    // The record takes the new number, so methodIndexLine writes it into the index line.
    m.number = number;

    // The copy keeps every byte but line 1, which takes the new number: a protocol made from the
    // imported method must name it, not the number it had where it came from.
    std::string copy = src->params;
    const std::size_t firstEnd = copy.find_first_of("\r\n");
    copy.replace(0, firstEnd == std::string::npos ? copy.size() : firstEnd, number);

    // Files first, then the lists: the index never names a method whose files are missing.
    if (!writeBytes(methodParameterPath(programDir, number), copy, error)) return std::nullopt;
    if (!writeBytes(methodTextPath(programDir, number), src->text, error)) return std::nullopt;
    if (src->norms && !writeBytes(accuracyNormsPath(programDir, number), *src->norms, error)) return std::nullopt;
    if (!AddToMethodIndex(programDir, methodIndexLine(m), number, IndexMode::New, error)) return std::nullopt;
    // The element-list entry is the blank-free main symbol, a dash, then the element name as it
    // stands, the same form as DevelopedMethodWrite::symbolDashName.
    const std::string entry = removeBlanks(m.mainSymbol) + "-" + m.elementName;
    if (!AddToElementList(programDir, elementListLine(entry, number), number, error)) return std::nullopt;
    return number;
}

std::optional<ImportPreview> previewImport(const Path& programDir, const Path& parameterFile,
                                           const Path& textFile, std::string* error) {
    auto src = readImportSource(programDir, parameterFile, textFile, error);
    if (!src) return std::nullopt;
    ImportPreview p;
    p.number = src->number;
    p.method = src->method;
    // This is the raw byte count of the text file as read.
    p.textBytes = src->text.size();
    const MethodRecord& m = p.method;

    // The same method imported twice is the likeliest mistake: same main element, same name.
    const std::string symbol = lowerCase(removeBlanks(m.mainSymbol));
    const std::string name = trimBoth(m.name);
    // The symbol is compared without blanks and in lower case, and the name is trimmed and
    // compared exactly. Index fields 1 and 2 hold the symbol and the name.
    for (const std::string& line : src->index) {
        const auto fields = splitIndexLine(line);
        if (lowerCase(removeBlanks(fields[1])) == symbol && trimBoth(fields[2]) == name)
            p.sameElementAndName.push_back(indexLineNumberText(line));
    }

    // Lines of the raw parameter bytes are counted here, since the parsed record shows no sign of
    // missing lines.
    if (splitLines(src->params).size() < std::size_t(kParameterFileLines))
        p.warnings.push_back(
            fillArgs(common::trText("MethodLibrary",
                                    "В файле параметров меньше %1 строк: недостающие значения будут пустыми"),
                     {std::to_string(kParameterFileLines)}));
    // Only the main element's range (element 1, min and max) is checked, and equal values count as
    // an empty range.
    const auto dmin = readNumber(removeBlanks(m.range(1, 0)));
    const auto dmax = readNumber(removeBlanks(m.range(1, 1)));
    if (!dmin || !dmax)
        p.warnings.push_back(common::trText("MethodLibrary", "Диапазон основного элемента не число"));
    else if (*dmin >= *dmax)
        p.warnings.push_back(
            common::trText("MethodLibrary", "Диапазон основного элемента пуст: Dmin не меньше Dmax"));
    if (trimBoth(m.name).empty())
        p.warnings.push_back(common::trText("MethodLibrary", "У методики нет названия"));
    return p;
}

bool writeDevelopedMethod(const Path& programDir, const DevelopedMethodWrite& w, std::string* error) {
    const std::string& number = w.method.number;
    if (!checkNumber(number, error)) return false;
    std::optional<std::string> baseText;
    if (w.hasBase && !w.editBase) {
        // Checked before anything is written, so a missing base text leaves no half-made method.
        if (!checkNumber(w.baseNumber, error)) return false;
        // The base's text is read into memory now and written only at the end, under the new
        // number.
        baseText = readBytes(methodTextPath(programDir, w.baseNumber), error);
        if (!baseText) return false;
    }
    if (!writeBytes(methodParameterPath(programDir, number), methodParameterFileText(w.method), error))
        return false;
    // Without a base, editBase is ignored and the mode is New.
    const IndexMode mode = w.hasBase && w.editBase ? IndexMode::Edit : IndexMode::New;
    if (!AddToMethodIndex(programDir, methodIndexLine(w.method), number, mode, error)) return false;
    // Edit mode leaves the element list alone, since the method already has its line there.
    if (mode == IndexMode::New &&
        !AddToElementList(programDir, elementListLine(w.symbolDashName, number), number, error))
        return false;
    // The text is written last, after the index and the element list. A method without a base gets
    // a single CR LF.
    if (!w.hasBase) return writeBytes(methodTextPath(programDir, number), "\r\n", error);
    if (baseText) return writeBytes(methodTextPath(programDir, number), *baseText, error);
    return true;
}

} // namespace ketra::methods
