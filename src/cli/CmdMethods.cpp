// ketra-cli methods: the method library of a program directory.
#include "cli/Command.h"
#include "cli/GuiApplication.h"
#include "cli/Json.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "editor_lib/RtfCodec.h"
#include "importer/ShownText.h"
#include "methods/AccuracyNorms.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodList.h"
#include "methods/ShippedMethods.h"

#include <QTextDocument>

#include <iostream>

namespace ketra::cli {
namespace {

using namespace ketra::methods;

// Library texts are held in code page 1251; every symbol, name and free text taken from the
// library passes through here before it is printed.
std::string u8(std::string_view cp1251) {
    return common::cp1251ToUtf8(cp1251);
}

// JSON keys for the method parameters, in the same order as the parameter columns of a list row
// (columns 19 onward) and of MethodRecord::parameters. The array size kParameterTexts ties the two
// counts together.
const char* kParameterKeys[kParameterTexts] = {
    "accumulationPotential", "accumulationTime",  "acAmplitude",      "sweepRate",     "sweepAmplitude",
    "currentRange",          "cleaningPotential", "cellSampleVolume", "sweepDirection"};

// Column layout of a list row as read here: 0 number, 1 main symbol, 2 name, 3 the packed extra
// symbols, 4 to 18 five ranges of three columns each, and 19 onward the parameters. The number,
// range and parameter columns are printed without code-page conversion.
void printJson(const MethodList& list) {
    std::cout << "[";
    bool first = true;
    for (const auto& row : list.rows) {
        std::cout << (first ? "\n" : ",\n") << "  {\"number\": " << jsonString(removeBlanks(row[0]))
                  << ", \"symbol\": " << jsonString(u8(removeBlanks(row[1])))
                  << ", \"name\": " << jsonString(u8(trimRight(row[2]))) << ", \"extraSymbols\": [";
        const std::string& extras = row[3];
        // The extra-symbol column is cut into fixed slices: k = 0, 1 and 2 take 3 characters from
        // offsets 0, 3 and 6, and k = 3 takes up to 6 from offset 9. For a 12-character column
        // that gives [0,3), [3,6), [6,9) and [9,12). Clamping the start to extras.size() makes a
        // short column yield empty strings instead of throwing from substr.
        for (int k = 0; k < 4; ++k) {
            const std::string_view field = std::string_view(extras).substr(
                std::min<std::size_t>(extras.size(), 3 * std::size_t(k)), k < 3 ? 3 : 6);
            std::cout << (k ? ", " : "") << jsonString(u8(removeBlanks(field)));
        }
        std::cout << "], \"ranges\": [";
        // Range e sits at columns 4+3e, 5+3e and 6+3e: e = 0 uses 4, 5, 6 and e = 4 uses 16, 17,
        // 18, just before the parameters at 19.
        for (int e = 0; e < 5; ++e) {
            std::cout << (e ? ", " : "") << "{\"min\": " << jsonString(removeBlanks(row[4 + 3 * e]))
                      << ", \"max\": " << jsonString(removeBlanks(row[5 + 3 * e]))
                      << ", \"reduction\": " << jsonString(removeBlanks(row[6 + 3 * e])) << "}";
        }
        std::cout << "], \"parameters\": {";
        for (int p = 0; p < kParameterTexts; ++p)
            std::cout << (p ? ", " : "") << "\"" << kParameterKeys[p]
                      << "\": " << jsonString(removeBlanks(row[19 + p]));
        std::cout << "}}";
        first = false;
    }
    // An empty list prints "[]"; otherwise the closing bracket goes on its own line after the last
    // object.
    std::cout << (first ? "]\n" : "\n]\n");
}

// --element arrives in UTF-8 and is converted to code page 1251 so that it compares with the
// index; without it, allMethodsText() is passed as the filter. Any argument left over is a usage
// error.
int list(Args& args, const std::string& base) {
    std::string element;
    const bool hasElement = takeOption(args, "--element", element);
    const bool json = takeFlag(args, "--json");
    if (!args.empty()) return fail("methods list: unexpected argument " + args.front(), 2);
    std::string error;
    auto lines = readMethodIndex(base, &error);
    if (!lines) return fail(error);
    const MethodList l =
        buildMethodList(*lines, hasElement ? common::utf8ToCp1251(element) : allMethodsText());
    if (json) {
        printJson(l);
        return 0;
    }
    // Columns 0, 1 and 3 are written back to back exactly as stored, with no blank removal,
    // followed by a space and the name with its trailing blanks trimmed.
    for (const auto& row : l.rows) {
        std::cout << u8(row[0]) << u8(row[1]) << u8(row[3]) << " " << u8(trimRight(row[2])) << "\n";
    }
    // The last line is the count text that the list itself produces.
    std::cout << u8(l.developmentCountText()) << "\n";
    return 0;
}

// The single argument is the method number. It is used both to read the record and to locate the
// method's text file.
int show(Args& args, const std::string& base) {
    if (args.size() != 1) return fail("usage: ketra-cli methods show N [--base DIR]", 2);
    std::string error;
    auto m = readMethod(base, args[0], &error);
    if (!m) return fail(error);
    std::cout << "  №" << args[0] << "  " << u8(removeBlanks(m->mainSymbol)) << " - "
              << u8(removeBlanks(m->elementName));
    for (const auto& s : m->extraSymbols)
        std::cout << " " << u8(removeBlanks(s));
    std::cout << "\n" << u8(m->name) << "\n";
    const std::string rangeNames[3] = {"Dmin", "Dmax", common::trText("CmdMethods", "Pвос")};
    // Slot e = 1 is the main element and e = 2 to 5 map to extraSymbols[0] to [3]. The label for e
    // = 3 reads "Сэ2", because e - 1 fills %1. range(e, k) supplies the Dmin, Dmax and reduction
    // columns, which are printed without conversion.
    for (int e = 1; e <= 5; ++e) {
        const std::string symbol = e == 1 ? m->mainSymbol : m->extraSymbols[std::size_t(e - 2)];
        std::cout << (e == 1 ? common::trText("CmdMethods", "Оэ  ")
                             : importer::fillArgs(common::trText("CmdMethods", "Сэ%1 "),
                                                  {std::to_string(e - 1)}))
                  << u8(removeBlanks(symbol)) << ":";
        for (int k = 0; k < 3; ++k)
            std::cout << "  " << rangeNames[k] << " " << removeBlanks(m->range(e, k));
        std::cout << "\n";
    }
    // The array holds the untranslated source texts. trText translates each one in the
    // "CmdMethods" context at print time, while "Vp" and "Np" are passed to trText unmarked.
    static const char* paramNames[kParameterTexts] = {KETRA_TRANSLATE_NOOP("CmdMethods", "Pн"),
                                                      KETRA_TRANSLATE_NOOP("CmdMethods", "Тн"),
                                                      KETRA_TRANSLATE_NOOP("CmdMethods", "Ап"),
                                                      "Vp",
                                                      KETRA_TRANSLATE_NOOP("CmdMethods", "Ар"),
                                                      KETRA_TRANSLATE_NOOP("CmdMethods", "Dт"),
                                                      KETRA_TRANSLATE_NOOP("CmdMethods", "Рэхо"),
                                                      KETRA_TRANSLATE_NOOP("CmdMethods", "Оя"),
                                                      "Np"};
    for (int p = 0; p < kParameterTexts; ++p)
        std::cout << common::trText("CmdMethods", paramNames[p]) << " = "
                  << u8(removeBlanks(m->parameters[std::size_t(p)])) << "\n";
    // The text file is optional. When it cannot be read, a note with its path is printed instead,
    // and show still returns 0.
    if (auto text = common::readFileBytes(methodTextPath(base, args[0]))) {
        std::cout << "\n";
        // The text editor saves rich text: its words, not its control words, are the text.
        std::string t;
        // Rich text is read into a QTextDocument while the object returned by guiApplication() is
        // kept alive in app. Problems found while reading are sent to stderr, but the plain text
        // is still printed.
        if (editor::looksLikeRtf(*text)) {
            auto app = guiApplication();
            QTextDocument doc;
            for (const QString& problem : editor::readRtf(*text, doc).problems)
                std::cerr << "ketra-cli: " << problem.toStdString() << "\n";
            t = doc.toPlainText().toStdString();
        } else {
            t = u8(*text);
        }
        // Carriage returns are dropped so that CRLF text prints with plain line feeds, and a final
        // newline is added when the text does not end in one.
        std::string clean;
        for (char c : t)
            if (c != '\r') clean += c;
        std::cout << clean;
        if (!clean.empty() && clean.back() != '\n') std::cout << "\n";
    } else {
        std::cout << "\n"
                  << importer::fillArgs(common::trText("CmdMethods", "(нет текста методики: %1)"),
                                        {methodTextPath(base, args[0]).string()})
                  << "\n";
    }
    return 0;
}

// What the import would add; with --check nothing more is done.
void printImportPreview(const ImportPreview& p) {
    const MethodRecord& m = p.method;
    std::cout << importer::fillArgs(common::trText("CmdMethods", "Номер в библиотеке: %1"), {p.number})
              << "\n"
              << importer::fillArgs(common::trText("CmdMethods", "Название: %1"), {u8(trimBoth(m.name))})
              << "\n";
    // Slots whose symbol is empty or "-" after blank removal are skipped, so only the elements the
    // method really has are listed; slot 1 uses the main-element wording.
    for (int s = 1; s <= 5; ++s) {
        const std::string symbol = removeBlanks(s == 1 ? m.mainSymbol : m.extraSymbols[std::size_t(s - 2)]);
        if (symbol.empty() || symbol == "-") continue;
        std::cout << importer::fillArgs(
                         s == 1
                             ? common::trText("CmdMethods", "Основной элемент %1: Dmin %2, Dmax %3, Pвос %4")
                             : common::trText("CmdMethods",
                                              "Сопутствующий элемент %1: Dmin %2, Dmax %3, Pвос %4"),
                         {u8(symbol), u8(removeBlanks(m.range(s, 0))), u8(removeBlanks(m.range(s, 1))),
                          u8(removeBlanks(m.range(s, 2)))})
                  << "\n";
    }
    // Each method number that has the same element and name gets its own warning line. These
    // warnings do not stop the import.
    for (const std::string& n : p.sameElementAndName)
        std::cout
            << importer::fillArgs(
                   common::trText(
                       "CmdMethods",
                       "Проверьте: в библиотеке уже есть методика этого элемента с тем же названием: №%1"),
                   {n})
            << "\n";
    for (const std::string& w : p.warnings)
        std::cout << importer::fillArgs(common::trText("CmdMethods", "Проверьте: %1"), {w}) << "\n";
}

// The preview always runs first, so a file it cannot accept fails before the library is touched.
// With --check, the command ends after the preview with status 0 and leaves the library unchanged.
int importMethod(Args& args, const std::string& base) {
    const bool check = takeFlag(args, "--check");
    if (args.size() != 2)
        return fail("usage: ketra-cli methods import PARAMS.met TEXT.txt [--check] [--base DIR]", 2);
    std::string error;
    const auto preview = previewImport(base, args[0], args[1], &error);
    if (!preview) return fail(error);
    printImportPreview(*preview);
    if (check) return 0;
    // The number printed is the one that ImportMethod returns.
    auto number = ImportMethod(base, args[0], args[1], &error);
    if (!number) return fail(error);
    std::cout << importer::fillArgs(common::trText("CmdMethods", "Методика загружена под номером %1"),
                                    {*number})
              << "\n";
    return 0;
}

// A number that is not in the library is reported as a failure even though the call itself
// succeeded. r->remaining is the count of methods still using the deleted method's element.
int deleteMethod(Args& args, const std::string& base) {
    if (args.size() != 1) return fail("usage: ketra-cli methods delete N [--base DIR]", 2);
    std::string error;
    auto r = DeleteMethod(base, args[0], &error);
    if (!r) return fail(error);
    if (!r->found)
        return fail(importer::fillArgs(
            common::trText("CmdMethods", "методики №%1 нет в библиотеке; ничего не изменено"), {args[0]}));
    std::cout << importer::fillArgs(
                     common::trText("CmdMethods",
                                    "Методика №%1 удалена; методик с элементом %2 осталось: %3"),
                     {args[0], u8(r->symbol), std::to_string(r->remaining)})
              << "\n";
    return 0;
}

// The accuracy norms: listed without options, one range added per call, cleared per element (with
// --element) or whole.
int norms(Args& args, const std::string& base) {
    const char* usage = "usage: ketra-cli methods norms N [--element SYMBOL --range FROM:TO --delta D --r R [--R RR]] "
                        "[--clear [--element SYMBOL]] [--base DIR]";
    std::string element, range, delta, r, reproducibility;
    const bool hasElement = takeOption(args, "--element", element);
    const bool hasRange = takeOption(args, "--range", range);
    const bool hasDelta = takeOption(args, "--delta", delta);
    const bool hasR = takeOption(args, "--r", r);
    const bool hasRR = takeOption(args, "--R", reproducibility);
    const bool clear = takeFlag(args, "--clear");
    // Every option is taken out before this check, so exactly the method number must remain.
    if (args.size() != 1) return fail(usage, 2);
    const std::string number = args[0];
    std::string error;
    // --clear accepts only --element. An empty element string is what is passed when no element
    // was named, and the count of removed ranges is printed.
    if (clear) {
        if (hasRange || hasDelta || hasR || hasRR) return fail("methods norms: --clear takes only --element", 2);
        const auto removed = clearNormRanges(base, number, hasElement ? element : "", &error);
        if (!removed) return fail(error);
        std::cout << importer::fillArgs(common::trText("CmdMethods", "Удалено диапазонов: %1"),
                                        {std::to_string(*removed)})
                  << "\n";
        return 0;
    }
    // Any adding option switches to adding one range. --element, --range, --delta and --r must
    // then all be present, while --R is optional and stays unset when absent.
    if (hasElement || hasRange || hasDelta || hasR || hasRR) {
        if (!hasElement || !hasRange || !hasDelta || !hasR) return fail(usage, 2);
        NormRange n;
        n.element = element;
        // The range is split at its first colon, so "0,01:1" gives "0,01" and "1". A range with no
        // colon leaves to empty and fails with status 2.
        const std::size_t colon = range.find(':');
        const auto from = common::parseTypedNumber(range.substr(0, colon));
        const auto to = colon == std::string::npos ? std::nullopt : common::parseTypedNumber(range.substr(colon + 1));
        if (!from || !to)
            return fail(
                importer::fillArgs(
                    common::trText("CmdMethods",
                                   "methods norms: --range FROM:TO, например 0,01:1 (получено \"%1\")"),
                    {range}),
                2);
        n.from = *from;
        n.to = *to;
        const auto d = common::parseTypedNumber(delta);
        const auto rr = common::parseTypedNumber(r);
        if (!d)
            return fail(importer::fillArgs(
                            common::trText("CmdMethods", "methods norms: --delta не число: %1"), {delta}),
                        2);
        if (!rr)
            return fail(
                importer::fillArgs(common::trText("CmdMethods", "methods norms: --r не число: %1"), {r}), 2);
        n.delta = *d;
        n.r = *rr;
        if (hasRR) {
            const auto v = common::parseTypedNumber(reproducibility);
            if (!v)
                return fail(
                    importer::fillArgs(common::trText("CmdMethods", "methods norms: --R не число: %1"),
                                       {reproducibility}),
                    2);
            n.R = *v;
        }
        // After a successful add, the method's full list of ranges is printed. When no options
        // were given, readMethod is called only so that an unknown method number fails here
        // instead of being reported as having no norms.
        if (!addNormRange(base, number, n, &error)) return fail(error);
    } else if (!readMethod(base, number, &error)) {
        return fail(error);
    }
    const auto all = readAccuracyNorms(base, number, &error);
    if (!all) return fail(error);
    if (all->empty()) {
        std::cout << importer::fillArgs(
                         common::trText("CmdMethods", "Показатели точности методики №%1 не заданы"), {number})
                  << "\n";
        return 0;
    }
    std::cout << importer::fillArgs(
                     common::trText("CmdMethods", "Показатели точности методики №%1 (P = 0,95)"), {number})
              << "\n"
              << common::trText("CmdMethods", "Элемент  Диапазон  δ, %  r, %  R, %") << "\n";
    // A range without a reproducibility value R shows an em dash in that column.
    for (const NormRange& n : all->ranges)
        std::cout << n.element << "  " << normNumberText(n.from) << " – " << normNumberText(n.to) << "  "
                  << normNumberText(n.delta) << "  " << normNumberText(n.r) << "  "
                  << (n.R ? normNumberText(*n.R) : std::string("—")) << "\n";
    return 0;
}

// --base is taken from any position before the sub-command is read, and it defaults to the current
// directory ".". The remaining arguments, minus the sub-command, go to its handler, which takes
// its own options.
int run(const Args& input) {
    Args args = input;
    std::string base = ".";
    takeOption(args, "--base", base);
    if (args.empty()) return fail("usage: ketra-cli methods list|show|import|delete|norms ... [--base DIR]", 2);
    const std::string sub = args.front();
    args.erase(args.begin());
    if (sub == "list") return list(args, base);
    if (sub == "show") return show(args, base);
    if (sub == "import") return importMethod(args, base);
    if (sub == "delete") return deleteMethod(args, base);
    if (sub == "norms") return norms(args, base);
    // write-shipped writes the shipped method library under base and then prints how many methods
    // that is.
    if (sub == "write-shipped") {
        // Regenerates the shipped library (data/Base_Pr) with the library's own writers.
        std::string error;
        if (!writeShippedLibrary(base, &error)) return fail(error);
        std::cout << shippedMethodCount() << " methods written under " << base << "\n";
        return 0;
    }
    return fail("methods: unknown sub-command " + sub, 2);
}

CommandRegistrar reg("methods",
                     "methods list [--element Zn] [--json] | show N | import PARAMS.met TEXT.txt | delete N "
                     "| norms N [--element Zn --range FROM:TO --delta D --r R [--R RR] | --clear] [--base DIR]",
                     &run);

} // namespace
} // namespace ketra::cli
