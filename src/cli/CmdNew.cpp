// ketra-cli new: a new protocol file from a method of the library.
#include "cli/Command.h"
#include "common/CodePage.h"
#include "common/TextReader.h"
#include "importer/ShownText.h"
#include "methods/MethodLibrary.h"
#include "protocol/ArchiveEvents.h"
#include "protocol/ProtocolFile.h"

#include <filesystem>
#include <iostream>
#include <memory>

namespace ketra::cli {
namespace {

// The result always holds at least one piece: an empty text gives one empty string, "a;;b" gives
// "a", "" and "b", and a trailing separator gives a trailing empty piece.
std::vector<std::string> split(std::string_view text, char sep) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = text.find(sep, pos);
        out.emplace_back(
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return out;
}

// Blanks are removed before parsing, so " 0.1 " reads as 0.1.
std::optional<double> number(std::string_view text) {
    return common::parseReal(methods::removeBlanks(text));
}

// "Zn=1.0:0.1,0.1,0.1,0.1;Cd=0.5:0.05" — concentration of the standard, then up to four volumes.
bool applyAdditions(std::string_view text, protocol::ProtocolRecord& r, std::string& error) {
    // Items are separated by ';', and blank items, such as the one after a trailing ';', are
    // skipped.
    for (const std::string& item : split(text, ';')) {
        if (methods::removeBlanks(item).empty()) continue;
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) {
            error = "addition \"" + item + "\" is not SYMBOL=CONCENTRATION:V1,V2,V3,V4";
            return false;
        }
        // The symbol is converted to code page 1251 and compared without regard to case with the
        // method's element symbols. Empty slots are skipped, and the first matching slot from 1 to
        // kElements is used.
        const std::string symbol = common::utf8ToCp1251(methods::removeBlanks(item.substr(0, eq)));
        int slot = 0;
        for (int e = 1; e <= protocol::kElements && !slot; ++e)
            if (!r.elementSymbol(e).empty() && common::cp1251EqualsNoCase(r.elementSymbol(e).view(), symbol))
                slot = e;
        if (!slot) {
            error = "element " + item.substr(0, eq) + " is not among the method's elements";
            return false;
        }
        const std::string rest = item.substr(eq + 1);
        const std::size_t colon = rest.find(':');
        // Without a colon, substr(0, npos) is the whole rest. Only the concentration is then set,
        // and the slot's volumes keep the values the method gave them.
        const auto conc = number(rest.substr(0, colon));
        if (!conc) {
            error = "addition concentration of " + item.substr(0, eq) + " is not a number";
            return false;
        }
        r.additionConcentration(slot) = *conc;
        if (colon == std::string::npos) continue;
        // Volumes fill slots 1, 2, ... in order, so "0.1,0.2" sets volumes 1 and 2 and leaves 3
        // and 4 untouched. An error partway through leaves earlier items already applied to r, and
        // run then returns before writing the file.
        const auto volumes = split(rest.substr(colon + 1), ',');
        if (volumes.size() > 4) {
            error = "at most four addition volumes for " + item.substr(0, eq);
            return false;
        }
        for (std::size_t j = 0; j < volumes.size(); ++j) {
            const auto v = number(volumes[j]);
            if (!v) {
                error =
                    "addition volume \"" + volumes[j] + "\" of " + item.substr(0, eq) + " is not a number";
                return false;
            }
            r.additionVolume(slot, int(j) + 1) = *v;
        }
    }
    return true;
}

int run(const Args& input) {
    Args args = input;
    std::string base = ".", method, sampleKind, additions;
    takeOption(args, "--base", base);
    const bool haveMethod = takeOption(args, "--method", method);
    const bool haveKind = takeOption(args, "--sample-kind", sampleKind);
    const bool haveAdditions = takeOption(args, "--additions", additions);
    const bool force = takeFlag(args, "--force");
    // FILE and --method are both required; all other options are optional.
    if (args.size() != 1 || !haveMethod) return fail("usage: ketra-cli new FILE --method N [options]", 2);
    // The protocol keeps the Russian word; "liquid" and "dry" are the same choice.
    if (sampleKind == "liquid") sampleKind = "Жидкая";
    if (sampleKind == "dry") sampleKind = "Сухая";
    if (haveKind && sampleKind != "Жидкая" && sampleKind != "Сухая")
        return fail(common::trText("CmdNew", "--sample-kind is Жидкая or Сухая"), 2);
    const std::filesystem::path file = args[0];
    std::error_code ec;
    // An error while checking existence counts as "does not exist", so the write below goes ahead
    // and reports any real problem itself.
    if (!force && std::filesystem::exists(file, ec))
        return fail(file.string() + " exists; pass --force to replace it");

    auto record = std::make_unique<protocol::ProtocolRecord>();
    std::string error;
    // The method fills the record first; the sample kind and additions given on the command line
    // then overwrite what it set.
    if (!methods::ApplyMethodToProtocol(base, method, *record, &error)) return fail(error);
    if (haveKind) record->sampleKind.assignUtf8(sampleKind);
    if (haveAdditions && !applyAdditions(additions, *record, error)) return fail(error, 2);
    // The status is set to accepted just before the record is written.
    record->status = protocol::kStatusAccepted;
    if (!protocol::writeProtocolFile(file, *record, &error)) return fail(error);
    // The notice is sent only after the file was written, using the method number stored in the
    // record.
    protocol::notifyMethodApplied(file, record->methodNumber.utf8());
    std::cout << importer::fillArgs(common::trText("CmdNew", "Протокол %1 создан по методике №%2"),
                                    {file.string(), record->methodNumber.utf8()})
              << "\n";
    return 0;
}

CommandRegistrar reg(
    "new",
    KETRA_TRANSLATE_NOOP("Command", "new FILE --method N [--sample-kind Жидкая|Сухая] "
                                    "[--additions \"Zn=1.0:0.1,0.1,0.1,0.1;...\"] [--base DIR] [--force]"),
    &run);

} // namespace
} // namespace ketra::cli
