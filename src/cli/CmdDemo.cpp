// ketra-cli demo: the road of one analysis without windows, through the controllers the windows use:
// a new protocol from a method, the background, the sample and four additions measured on the
// analyser simulator, automatic processing of every element, and a table of what was found against
// what the simulator was given.
#include "cli/Command.h"
#include "cli/MeasureDriver.h"
#include "cli/ShownWords.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/TextReader.h"
#include "importer/ShownText.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"
#include "processing/ProcessingSession.h"
#include "protocol/ArchiveEvents.h"
#include "protocol/ProtocolFile.h"
#include "simulator/TrainingCell.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>

namespace ketra::cli {
namespace {

// The same number names the KETRA_COM environment variable set below and goes into the measure
// request as its port, which keeps the two in step.
constexpr int kDemoPort = 2;

// Counts every slot from 1 to kElements whose symbol is not blank after removing blanks; an empty
// slot in the middle is skipped, not treated as the end.
int elementCount(const protocol::ProtocolRecord& r) {
    int n = 0;
    for (int e = 1; e <= protocol::kElements; ++e)
        if (!methods::removeBlanks(r.elementSymbol(e).str()).empty()) ++n;
    return n;
}

// Converted from cp1251 to UTF-8 so that it prints as UTF-8 and compares with the sample's keys.
std::string symbolOf(const protocol::ProtocolRecord& r, int e) {
    return common::cp1251ToUtf8(methods::removeBlanks(r.elementSymbol(e).str()));
}

// The method with the most elements (the shipped multi-element one); the first such in the index.
std::string defaultMethod(const std::filesystem::path& base) {
    // Without an index there is no method, and demo reports that with the empty string returned
    // here.
    const auto index = methods::readMethodIndex(base);
    if (!index) return {};
    std::string best;
    int bestCount = 0;
    for (const auto& line : *index) {
        const std::string number = methods::removeBlanks(methods::indexLineNumberText(line));
        // A fresh record for each method, so slots filled by an earlier method cannot be counted
        // for the next.
        auto r = std::make_unique<protocol::ProtocolRecord>();
        // Methods that cannot be applied are skipped without a message.
        if (!methods::ApplyMethodToProtocol(base, number, *r)) continue;
        const int n = elementCount(*r);
        // Strictly greater: on a tie the earlier method stays, and since bestCount starts at 0 a
        // method with no elements is never chosen.
        if (n > bestCount) {
            bestCount = n;
            best = number;
        }
    }
    return best;
}

// Local time through localtime_r; the 32-byte buffer holds the short date and time formats used
// here.
std::string nowText(const char* format) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// Four significant digits at least, so that trace levels stay readable.
std::string concentrationText(double v) {
    const double magnitude = std::fabs(v);
    int decimals = 4;
    // Decimals grow as the value shrinks: 0.002 gives floor(log10) = -3, so 3 + 3 = 6 decimals,
    // 0.002000; 0.05 gives -2 and 5 decimals, 0.05000. Zero and values from 0.1 up keep 4, and
    // below 0.000001 the count is capped at 9.
    if (magnitude > 0 && magnitude < 0.1) decimals = std::min(9, 3 - int(std::floor(std::log10(magnitude))));
    return common::formatFixed(v, 0, decimals);
}

std::string padRight(std::string text, std::size_t width) {
    // Width in characters, not bytes: the texts are UTF-8.
    std::size_t chars = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx): "Элемент" is 14 bytes but 7
    // characters, so a width of 9 adds 2 spaces. Longer texts are left as they are, not cut.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    if (chars < width) text.append(width - chars, ' ');
    return text;
}

// Runs the whole road in order: options, method, protocol file, six measurements, reading the file
// back, automatic processing and the table. Returns 2 on bad options, measureKinds' own code if
// measuring fails, 1 when any element is not found and 0 otherwise.
int demo(const Args& input) {
    // A copy, because takeOption and takeFlag remove what they match.
    Args args = input;
    std::string base, method, sampleText = "Zn=0.050,Cd=0.0020,Pb=0.010,Cu=0.030", speedText = "50",
                              seedText = "7";
    takeOption(args, "--base", base);
    takeOption(args, "--method", method);
    takeOption(args, "--sample", sampleText);
    takeOption(args, "--speed", speedText);
    takeOption(args, "--seed", seedText);
    const bool keepBackground = takeFlag(args, "--keep-background");
    if (!args.empty())
        return fail("usage: demo [--base DIR] [--method N] [--sample \"Zn=0.050,...\"] [--speed S] [--seed N] "
                    "[--keep-background]",
                    2);
    // Without --base, the method library and the protocol are looked for under the current
    // directory.
    const std::filesystem::path programDir =
        base.empty() ? std::filesystem::current_path() : std::filesystem::path(base);
    const auto speed = common::parseTypedNumber(speedText);
    // parseTypedNumber allows a fraction, so 2.5 is a valid speed; outside 1 to 10000 is a usage
    // error.
    if (!speed || *speed < 1 || *speed > 10000) return fail("demo: --speed takes a number from 1 to 10000", 2);
    const auto seed = common::parseInt(seedText);
    // The parsed seed is only checked; the device text uses seedText as typed.
    if (!seed || *seed < 0) return fail("demo: --seed takes a whole number", 2);
    std::map<std::string, double> sample;
    // An empty sample is rejected as well as one that does not parse.
    if (!parseSample(sampleText, sample) || sample.empty())
        return fail("demo: bad sample \"" + sampleText + "\" (e.g. Zn=0.050,Cd=0.0020)", 2);

    if (method.empty()) method = defaultMethod(programDir);
    if (method.empty()) return fail("demo: the method library under " + programDir.string() + " has no method");

    // 1. A new protocol from the method, completed as the parameter entry would complete it.
    auto record = std::make_unique<protocol::ProtocolRecord>();
    std::string error;
    if (!methods::ApplyMethodToProtocol(programDir, method, *record, &error)) return fail("demo: " + error);
    record->measurementDate.assignUtf8(nowText("%d.%m.%Y"));
    record->measurementTime.assignUtf8(nowText("%H:%M:%S"));
    simulator::planStandardAdditions(*record, sample);
    std::cout << importer::fillArgs(common::trText("CmdDemo", "Методика №%1, элементы:"),
                                    {record->methodNumber.utf8()});
    for (int e = 1; e <= protocol::kElements; ++e)
        if (const std::string sym = symbolOf(*record, e); !sym.empty()) std::cout << " " << sym;
    std::cout << std::endl;
    // Elements the method does not determine are only reported; they stay in the sample given to
    // the simulator.
    for (const auto& [sym, c] : sample) {
        bool inMethod = false;
        for (int e = 1; e <= protocol::kElements; ++e) inMethod |= symbolOf(*record, e) == sym;
        if (!inMethod) std::cout << "  " << sym << " is not determined by this method; it stays in the cell" << std::endl;
    }
    record->status = protocol::kStatusAccepted;
    // Every run writes the same path under the program directory.
    const std::filesystem::path file = common::resolveUnder(programDir, "Base_Pr\\Base\\Demo.doc");
    common::ensureParentDir(file);
    if (!protocol::writeProtocolFile(file, *record, &error)) return fail("demo: " + error);
    protocol::notifyMethodApplied(file, record->methodNumber.utf8());
    std::cout << importer::fillArgs(common::trText("CmdDemo", "Протокол: %1"), {file.string()}) << std::endl;

    // 2. Background, sample and four additions on the simulator.
    // The device text separates its items by commas: the speed goes into it with a point.
    char speedBuf[64];
    const auto speedEnd = std::to_chars(speedBuf, speedBuf + sizeof speedBuf, *speed, std::chars_format::fixed).ptr;
    // With speed 50 and seed 7 this makes "sim:speed=50,seed=7"; setenv is told to replace any
    // value already set.
    const std::string device = "sim:speed=" + std::string(speedBuf, speedEnd) + ",seed=" + seedText;
    ::setenv(("KETRA_COM" + std::to_string(kDemoPort)).c_str(), device.c_str(), 1);
    MeasureRequest req;
    req.file = file;
    req.programDir = programDir;
    req.port = kDemoPort;
    // One run of all six kinds: the background, the sample and the four additions.
    req.kinds = {1, 2, 3, 4, 5, 6};
    req.sample = sample;
    // A failed measurement ends the demo with measureKinds' own return code.
    if (const int rc = measureKinds(req); rc != 0) return rc;

    // 3. Automatic processing of every element, as "Все пики" does it.
    common::RecordingDialogs dialogs;
    // The file is read back so that the record holds the measured curves before processing;
    // failure shows only in the status checked next.
    protocol::readProtocolFile(file, *record, dialogs);
    if (record->status == protocol::kStatusReadFailed) return fail("demo: cannot read " + file.string() + " back");
    std::vector<int> elements;
    for (int e = 1; e <= protocol::kElements; ++e)
        if (!symbolOf(*record, e).empty()) elements.push_back(e);
    // The session works on this record; its protocol path and program directory are set before
    // runAutomatic.
    processing::ProcessingSession session(*record);
    session.setProtocolPath(file);
    session.setProgramDir(programDir);
    // The simulated electrolyte holds none of the elements, so what the background curve shows at a
    // peak's place is noise: the chemist zeroes the background rather than subtract it.
    const auto reports = session.runAutomatic(elements, processing::kSignalHeight, !keepBackground);
    std::cout << (keepBackground
                      ? common::trText("CmdDemo", "Фон вычитается из сигналов проб и добавок.")
                      : common::trText("CmdDemo",
                                       "Фон обнулен: фоновый электролит не содержит определяемых элементов."))
              << std::endl;

    // 4. What was found against what the simulator was given: the classic value, then the one
    // corrected for the dilution by the additions with its interval and verdict.
    std::cout << "\n"
              << padRight(common::trText("CmdDemo", "Элемент"), 9)
              << padRight(common::trText("CmdDemo", "Задано"), 12)
              << padRight(common::trText("CmdDemo", "Найдено"), 22)
              << padRight(common::trText("CmdDemo", "Отклонение"), 12)
              << padRight(common::trText("CmdDemo", "Пи"), 9)
              << padRight(common::trText("CmdDemo", "С учётом разбавления"), 30)
              << padRight(common::trText("CmdDemo", "Отклонение"), 12) << common::trText("CmdDemo", "Вывод")
              << std::endl;
    // Relative deviation in percent: found 0.052 against 0.050 gives 4.0 %. Called only when the
    // given value is known and above zero.
    const auto deviationText = [](double found, double given) {
        return common::formatFixed(100.0 * (found - given) / given, 0, 1) + " %";
    };
    bool allFound = true;
    std::vector<std::string> notes;
    for (const auto& r : reports) {
        const std::string sym = common::cp1251ToUtf8(r.symbol);
        const auto given = sample.find(sym);
        // Known only when the sample names the element with a positive value, so a deviation never
        // divides by zero.
        const bool known = given != sample.end() && given->second > 0;
        std::cout << padRight(sym, 9)
                  << padRight(given != sample.end() ? concentrationText(given->second) : "-", 12);
        // A report that was not stored, or whose last kind is below 3 (no addition curve), prints
        // as not found and makes the exit code 1.
        if (!r.stored || r.lastKind < 3) {
            allFound = false;
            std::cout << common::trText("CmdDemo", "не найден") << std::endl;
            continue;
        }
        const double cell = r.results.cellConcentration(r.lastKind, r.mode);
        // The cell concentration is scaled by the sample factor when there is one: 0.01 with a
        // factor of 5 gives 0.05.
        const double found = cell * (r.hasSampleFactor ? r.sampleFactor : 1.0);
        std::cout << padRight(concentrationText(found) + shownWord(r.unit), 22);
        std::cout << padRight(known ? deviationText(found, given->second) : "-", 12);
        std::cout << padRight(common::formatFixed(r.results.error(r.lastKind, r.mode), 0, 1) + " %", 9);
        const processing::ResultQuality& q = r.quality;
        // Without a quality result, dashes fill both columns so that the verdict still lines up.
        if (q.available) {
            std::cout << padRight(processing::formatWithInterval(q.sampleConcentration, q.hasInterval,
                                                                 q.sampleHalfWidth) +
                                      shownWord(r.unit),
                                  30)
                      << padRight(known ? deviationText(q.sampleConcentration, given->second) : "-", 12);
        } else {
            std::cout << padRight("-", 30) << padRight("-", 12);
        }
        std::cout << (q.verdict == processing::Verdict::Reliable ? shownWord(processing::kVerdictReliable)
                      : q.verdict == processing::Verdict::Check  ? shownWord(processing::kVerdictCheck)
                                                                 : std::string("-"))
                  << std::endl;
        // Every verdict other than Reliable, including none, gets a note, printed after the table
        // so the columns stay unbroken.
        if (q.verdict != processing::Verdict::Reliable) notes.push_back(sym + ": " + q.verdictText());
    }
    for (const auto& note : notes)
        std::cout << "  " << note << std::endl;
    // A write error from the session is reported only after the table has been printed.
    if (!session.lastWriteError().empty()) return fail("demo: " + session.lastWriteError());
    return allFound ? 0 : 1;
}

// Registered at static initialisation with its usage text and demo as the handler.
CommandRegistrar reg("demo",
                     "demo [--base DIR] [--method N] [--sample \"Zn=0.050,Cd=0.0020,Pb=0.010,Cu=0.030\"] "
                     "[--speed S] [--seed N] [--keep-background]  one whole analysis against the analyser simulator",
                     &demo);

} // namespace
} // namespace ketra::cli
