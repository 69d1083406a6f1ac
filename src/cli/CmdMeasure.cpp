// ketra-cli measure: records curve kinds into a protocol file with the measurement controller, as
// the document window in measurement mode does.
#include "cli/Command.h"
#include "cli/MeasureDriver.h"
#include "common/TextReader.h"

namespace ketra::cli {
namespace {

// Options are taken out of a copy of the arguments, so only FILE may remain afterwards. --port is
// required, while --kinds defaults to "1-6" and --cycles to "1"; --sample and --base have no
// default.
int measure(const Args& input) {
    Args args = input;
    std::string portText, kindsText = "1-6", sampleText, cyclesText = "1", base;
    if (!takeOption(args, "--port", portText)) return fail("measure: --port N is required", 2);
    takeOption(args, "--kinds", kindsText);
    const bool haveSample = takeOption(args, "--sample", sampleText);
    takeOption(args, "--cycles", cyclesText);
    takeOption(args, "--base", base);
    if (args.size() != 1)
        return fail("usage: measure FILE --port N [--kinds 1-6] [--sample ...] [--cycles C]", 2);

    MeasureRequest req;
    req.file = args[0];
    const auto port = common::parseInt(portText);
    // A missing, non-numeric or out-of-range port (accepted range 1 to 255) is rejected as a usage
    // error with status 2, before any measuring starts.
    if (!port || *port < 1 || *port > 255) return fail("measure: bad port number \"" + portText + "\"", 2);
    req.port = *port;
    if (!parseKinds(kindsText, req.kinds))
        return fail("measure: bad kinds \"" + kindsText + "\" (e.g. 1-6 or 2,3)", 2);
    const auto cycles = common::parseInt(cyclesText);
    // Cycles are limited to 1 through 10, so "--cycles 0" and "--cycles 11" both fail here.
    if (!cycles || *cycles < 1 || *cycles > 10) return fail("measure: cycles must be 1 to 10", 2);
    req.cycles = *cycles;
    // The sample text is parsed only when --sample was given; otherwise req.sample keeps its
    // default.
    if (haveSample && !parseSample(sampleText, req.sample))
        return fail("measure: bad sample \"" + sampleText + "\" (e.g. Zn=0.05,Cd=0.002)", 2);
    // Without --base, the program directory is the current working directory at the time of the
    // call.
    req.programDir = base.empty() ? std::filesystem::current_path() : std::filesystem::path(base);
    // The exit status comes straight from measureKinds.
    return measureKinds(req);
}

CommandRegistrar
    reg("measure",
        "measure FILE --port N [--kinds 1-6] [--sample \"Zn=0.05,Cd=0.002\"] [--cycles C] [--base DIR]"
        "  record curves from the analyser (or the simulator) into a protocol file",
        &measure);

} // namespace
} // namespace ketra::cli
