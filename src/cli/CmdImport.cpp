// ketra-cli import: curves of other instruments or of a plain table into a protocol file.
#include "cli/Command.h"
#include "common/NumberFormat.h"
#include "importer/ImportController.h"
#include "importer/ShownText.h"
#include "language/Language.h"

#include <iostream>

namespace ketra::cli {
namespace {

// KETRA_TRANSLATE_NOOP keeps the usage text untranslated here; usage() translates it at run time,
// while the registrar receives it as written.
constexpr const char* kUsage = KETRA_TRANSLATE_NOOP(
    "Command",
    "import FILE... --out PROTOCOL --kinds sample=1+2+3,add1=4,... (--method N | --element SYMBOL:DMIN:DMAX "
    "...) "
    "[--standard C | --standard SYMBOL=C ...] [--volumes V1,V2,V3,V4] [--cell-volume V] [--total-volume V] "
    "[--sample-amount A] [--sample-kind Жидкая|Сухая] [--potential-unit V|mV] [--current-unit A|mA|uA|nA] "
    "[--layout columns|rows] [--potential-column TITLE|N] [--current-column TITLE|N] "
    "[--pulse-current difference|forward|reverse] [--invert-current] [--common-grid] [--base DIR] [--force] "
    "| import FILE... --list");

std::string usage() {
    return common::trText("Command", kUsage);
}

// Accepts only values above 0; the !(v > 0) test also rejects NaN. On "0" error becomes, for
// example, "--cell-volume takes a number above 0, not "0"". On success error is left as it was.
std::optional<double> typed(const std::string& text, std::string_view option, std::string& error) {
    const auto v = common::parseTypedNumber(text);
    if (!v || !(*v > 0)) error = std::string(option) + " takes a number above 0, not \"" + text + "\"";
    return v && *v > 0 ? v : std::nullopt;
}

// Every option is taken out first, so whatever is left must be file names. --list needs only the
// files; writing also needs --out and --kinds.
int run(const Args& input) {
    Args args = input;
    std::string base = ".", out, kinds, method, volumes, cell, total, amount, sampleKind, pUnit, cUnit, layout;
    takeOption(args, "--base", base);
    const bool haveOut = takeOption(args, "--out", out);
    const bool haveKinds = takeOption(args, "--kinds", kinds);
    const bool haveMethod = takeOption(args, "--method", method);
    const bool haveVolumes = takeOption(args, "--volumes", volumes);
    const bool haveCell = takeOption(args, "--cell-volume", cell);
    const bool haveTotal = takeOption(args, "--total-volume", total);
    const bool haveAmount = takeOption(args, "--sample-amount", amount);
    const bool haveSampleKind = takeOption(args, "--sample-kind", sampleKind);
    const bool havePUnit = takeOption(args, "--potential-unit", pUnit);
    const bool haveCUnit = takeOption(args, "--current-unit", cUnit);
    const bool haveLayout = takeOption(args, "--layout", layout);
    std::string potentialColumn, currentColumn, pulseCurrent;
    takeOption(args, "--potential-column", potentialColumn);
    takeOption(args, "--current-column", currentColumn);
    const bool havePulse = takeOption(args, "--pulse-current", pulseCurrent);
    const bool invert = takeFlag(args, "--invert-current");
    const bool commonGrid = takeFlag(args, "--common-grid");
    std::vector<std::string> elements, standards;
    // Repeated --element and --standard options are collected in the order given, until takeOption
    // finds no more.
    for (std::string v; takeOption(args, "--element", v);) elements.push_back(v);
    for (std::string v; takeOption(args, "--standard", v);) standards.push_back(v);
    const bool force = takeFlag(args, "--force");
    const bool list = takeFlag(args, "--list");
    // Any leftover word starting with -- is an unknown option; all the others are input files.
    for (const auto& a : args)
        if (a.starts_with("--")) return fail("unknown option " + a + "; usage: ketra-cli " + usage(), 2);
    if (args.empty()) return fail("usage: ketra-cli " + usage(), 2);

    importer::ImportController controller(base);
    importer::ReadOptions& options = controller.readOptions();
    if (havePUnit) {
        // An unknown unit leaves the optional empty, which is the error tested next.
        options.potentialUnit = importer::potentialUnit(pUnit);
        if (!options.potentialUnit) return fail("--potential-unit takes V or mV", 2);
    }
    if (haveCUnit) {
        options.currentUnit = importer::currentUnit(cUnit);
        if (!options.currentUnit) return fail("--current-unit takes A, mA, uA (µA) or nA", 2);
    }
    if (haveLayout) {
        if (layout == "columns") options.layout = importer::ReadOptions::Layout::Columns;
        else if (layout == "rows") options.layout = importer::ReadOptions::Layout::Rows;
        else return fail("--layout takes columns or rows", 2);
    }
    // The column choices are set even when not given, as empty texts.
    options.potentialColumn = potentialColumn;
    options.currentColumn = currentColumn;
    if (havePulse) {
        if (pulseCurrent == "difference") options.pulseCurrent = importer::ReadOptions::PulseCurrent::Difference;
        else if (pulseCurrent == "forward") options.pulseCurrent = importer::ReadOptions::PulseCurrent::Forward;
        else if (pulseCurrent == "reverse") options.pulseCurrent = importer::ReadOptions::PulseCurrent::Reverse;
        else return fail("--pulse-current takes difference, forward or reverse", 2);
    }
    std::string error;
    // The first file that cannot be added stops the command, with its error on one line.
    for (const auto& file : args)
        if (!controller.addFile(file, &error)) return fail(oneLine(error));
    // Returns before --out and --kinds are checked, so a listing needs neither.
    if (list) {
        // The measurement's parameters in Russian keep the comma they have always had here.
        std::cout << controller.listing(language::currentLanguage() == language::Language::English ? '.'
                                                                                                   : ',');
        return 0;
    }
    if (!haveOut || !haveKinds) return fail("usage: ketra-cli " + usage(), 2);

    importer::ImportRequest& req = controller.request();
    auto parsedKinds = importer::parseKinds(kinds, &error);
    if (!parsedKinds) return fail("--kinds: " + error, 2);
    req.kinds = *parsedKinds;
    if (haveMethod) req.methodNumber = method;
    for (const auto& e : elements) {
        auto entry = importer::parseNamedElement(e, &error);
        if (!entry) return fail("--element: " + error, 2);
        req.elements.push_back(*entry);
    }
    for (const auto& s : standards) {
        auto entry = importer::parseStandard(s, &error);
        if (!entry) return fail("--standard: " + error, 2);
        req.standards.push_back(*entry);
    }
    // Splits at commas into at most four values: "0.02,0.03" gives {0.02, 0.03, 0, 0}, so missing
    // volumes stay 0. Zero is allowed here, unlike the other volumes, but a negative value is not.
    if (haveVolumes) {
        std::array<double, 4> v{};
        std::size_t n = 0, pos = 0;
        while (true) {
            const std::size_t end = volumes.find(',', pos);
            const std::string item = volumes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            // Tested before storing, so a fifth item fails before it is parsed.
            if (n == 4) return fail("--volumes takes at most four volumes", 2);
            const auto value = common::parseTypedNumber(item);
            if (!value || *value < 0) return fail("--volumes: \"" + item + "\" is not a volume", 2);
            v[n++] = *value;
            if (end == std::string::npos) break;
            pos = end + 1;
        }
        req.volumes = v;
    }
    // The optional from typed is stored in the request and tested in one step; an empty result
    // fails with the message typed put in error.
    if (haveCell && !(req.cellVolume = typed(cell, "--cell-volume", error))) return fail(error, 2);
    if (haveTotal && !(req.totalVolume = typed(total, "--total-volume", error))) return fail(error, 2);
    if (haveAmount && !(req.sampleAmount = typed(amount, "--sample-amount", error))) return fail(error, 2);
    if (haveSampleKind) {
        // The protocol keeps the Russian word; "liquid" and "dry" are the same choice.
        if (sampleKind == "liquid") sampleKind = "Жидкая";
        if (sampleKind == "dry") sampleKind = "Сухая";
        if (sampleKind != "Жидкая" && sampleKind != "Сухая")
            return fail(common::trText("CmdImport", "--sample-kind is Жидкая or Сухая"), 2);
        req.sampleKind = sampleKind;
    }
    req.invertCurrent = invert;
    req.commonGrid = commonGrid;
    std::vector<std::string> warnings;
    // When writing fails and --force was not given, an existing output file adds the hint to pass
    // --force.
    if (!controller.write(out, force, &error, &warnings)) {
        std::error_code ec;
        if (!force && std::filesystem::exists(out, ec)) error += "; pass --force to replace it";
        return fail(oneLine(error));
    }
    // Warnings reach stderr only after a successful write; the summary counts the input files
    // named and the curves the controller read.
    for (const auto& w : warnings)
        std::cerr << importer::fillArgs(common::trText("CmdImport", "Внимание: %1"), {w}) << "\n";
    std::cout << importer::fillArgs(
                     common::trText("CmdImport", "Протокол %1 создан из %2 файл(ов), кривых %3"),
                     {out, std::to_string(args.size()), std::to_string(controller.curveCount())})
              << "\n";
    return 0;
}

// Registered with the untranslated usage text and run as the handler.
CommandRegistrar reg("import", kUsage, &run);

} // namespace
} // namespace ketra::cli
