// ketra-cli db: the results archive from the command line (status, index, query, trend, control,
// audit, verify, sync), on SQLite or PostgreSQL alike.
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/Indexer.h"
#include "archive/IndexerProgress.h"
#include "archive/Spool.h"
#include "cli/ArchiveRecording.h"
#include "cli/Command.h"
#include "cli/DbCharts.h"
#include "cli/GuiApplication.h"
#include "cli/Json.h"
#include "cli/ShownWords.h"
#include "common/Installation.h"
#include "common/NumberFormat.h"
#include "common/ShownNumber.h"
#include "common/TextReader.h"
#include "common/Translate.h"
#include "importer/ShownText.h"
#include "protocol/ProtocolFile.h"

#include <QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <unistd.h>
#include <sstream>

namespace ketra::cli {
namespace {

using namespace ketra::archive;

// Implements the `db` command and the archive recording that wraps other commands. runDb takes the
// subcommand word, settles the workspace, creates the Qt application object that SQL driver
// plug-ins need, and opens the archive from --db or the chosen default. It then dispatches to
// status, index, query, trend, control, repeatability, audit, verify or sync. takeOption and
// takeFlag remove options from Args, so whatever is left over is reported as an unknown argument.
// The reading commands share takeFilter or takeTrend and checkDates, and query rows are written
// through the kColumns table as text, CSV or JSON. ArchiveRecording installs a Recorder as the
// protocol archive observer for the life of another command; finish removes it, flushes for up to
// 60 s, reports what did not reach the archive, and may print the file's audit anchor.
std::filesystem::path workspaceOf(Args& args) {
    std::string base;
    if (takeOption(args, "--base", base)) return base;
    std::string error;
    if (const auto workspace = common::installedWorkspace(&error); workspace && !workspace->empty()) return *workspace;
    return std::filesystem::current_path();
}

// Drivers of Qt SQL are plug-ins, which Qt loads only with an application object.
std::unique_ptr<QCoreApplication> coreApplication() {
    // Returns null when an application object already exists, such as the GUI one runDb may create
    // first, so that only one is ever made. When it does create one, the caller holds the returned
    // object for as long as the archive is used.
    if (QCoreApplication::instance() != nullptr) return nullptr;
    // Static because QCoreApplication keeps the argc reference and argv pointers for its whole
    // lifetime, so locals would dangle once this function returned.
    static int argc = 1;
    static char name[] = "ketra-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

// Empty text stands for a missing value: nullopt, NaN and infinity all give "". Callers treat ""
// as a blank CSV cell or a JSON null.
std::string number(const std::optional<double>& v) {
    if (!v || !std::isfinite(*v)) return "";
    // The digits that mean something: no 17-digit tail of the binary value, no exponent.
    return common::formatSignificant(*v, 6);
}

// JSON has no NaN or infinity, so every value that number() leaves empty is written as null
// instead.
std::string jsonNumber(const std::optional<double>& v) {
    const std::string t = number(v);
    return t.empty() ? "null" : t;
}

// A text field, made harmless for a spreadsheet (csvSafeText) and quoted where it must be.
std::string csvField(std::string_view text) {
    // The quoting decision is made on the text after csvSafeText, so it matches the bytes actually
    // written.
    const std::string safe = csvSafeText(text);
    const std::string_view s = safe;
    // Only a comma, a quote or a line break forces quoting. For example, Pb, river becomes "Pb,
    // river", and a"b becomes "a""b" because embedded quotes are doubled.
    if (s.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The separator goes only between items: {"a","b"} with "; " gives "a; b", one item gives just
// that item, and an empty list gives "".
std::string joined(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : std::string(sep)) + item;
    return out;
}

// A column of the query output: the CSV header and JSON key, a function that renders the row's
// value as text, and whether that value is written bare. Numeric means no csvField quoting in CSV,
// and null rather than a string in JSON when the text is empty.
struct Column {
    const char* name;
    std::string (*text)(const EvaluationRow&);
    bool numeric;
};

// The order of this table is the CSV column order and the JSON key order, so a column added here
// appears in both formats. "clipped" is marked numeric so JSON gets a bare true or false.
// signalMode 2 is shown as area and any other value as height.
const Column kColumns[] = {
    {"id", [](const EvaluationRow& r) { return std::to_string(r.id); }, true},
    {"recordedAt", [](const EvaluationRow& r) { return r.recordedAt; }, false},
    {"measuredAt", [](const EvaluationRow& r) { return r.measuredAt; }, false},
    {"sampleName", [](const EvaluationRow& r) { return r.sampleName; }, false},
    {"sampleKind", [](const EvaluationRow& r) { return r.sampleKind; }, false},
    {"method", [](const EvaluationRow& r) { return r.methodNumber; }, false},
    {"element", [](const EvaluationRow& r) { return r.element; }, false},
    {"slot", [](const EvaluationRow& r) { return std::to_string(r.slot); }, true},
    {"signalMode", [](const EvaluationRow& r) { return std::string(r.signalMode == 2 ? "area" : "height"); }, false},
    {"cellConcentration", [](const EvaluationRow& r) { return number(r.cellConcentration); }, true},
    {"sampleConcentration", [](const EvaluationRow& r) { return number(r.sampleConcentration); }, true},
    {"unit", [](const EvaluationRow& r) { return r.unit; }, false},
    {"pi", [](const EvaluationRow& r) { return number(r.pi); }, true},
    {"correctedConcentration", [](const EvaluationRow& r) { return number(r.correctedConcentration); }, true},
    {"halfWidth95", [](const EvaluationRow& r) { return number(r.halfWidth95); }, true},
    {"rSquared", [](const EvaluationRow& r) { return number(r.rSquared); }, true},
    {"verdict", [](const EvaluationRow& r) { return r.verdict; }, false},
    {"reasons", [](const EvaluationRow& r) { return joined(r.reasons, "; "); }, false},
    {"clipped", [](const EvaluationRow& r) { return std::string(r.clipped ? "true" : "false"); }, true},
    {"operator", [](const EvaluationRow& r) { return r.operatorName; }, false},
    {"workstation", [](const EvaluationRow& r) { return r.workstation; }, false},
    {"programVersion", [](const EvaluationRow& r) { return r.programVersion; }, false},
    {"source", [](const EvaluationRow& r) { return r.source; }, false},
    {"protocolPath", [](const EvaluationRow& r) { return r.protocolPath; }, false},
    {"protocolHash", [](const EvaluationRow& r) { return r.protocolHash; }, false},
    {"comment", [](const EvaluationRow& r) { return r.sampleComment; }, false},
};

// JSON gives one array of objects, CSV gives a header plus one record per row with CRLF line ends,
// and any other format gives one readable line per row. runDb has already limited the format to
// text, csv or json before calling this.
void printRows(const std::vector<EvaluationRow>& rows, const std::string& format) {
    std::ostringstream o;
    if (format == "json") {
        o << "[";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            o << (i ? ",\n " : "") << "{";
            bool first = true;
            for (const Column& c : kColumns) {
                const std::string v = c.text(rows[i]);
                o << (first ? "" : ",") << "\"" << c.name << "\":";
                first = false;
                // Reasons are written as a real JSON array built from the row's vector, not as the
                // "; "-joined text the column gives CSV.
                if (std::string_view(c.name) == "reasons") {
                    o << "[";
                    for (std::size_t k = 0; k < rows[i].reasons.size(); ++k)
                        o << (k ? "," : "") << jsonString(rows[i].reasons[k]);
                    o << "]";
                } else if (c.numeric) {
                    // A numeric column with no value becomes null; for example, a row without pi
                    // is written as "pi":null.
                    o << (v.empty() ? "null" : v);
                } else {
                    o << jsonString(v);
                }
            }
            o << "}";
        }
        o << "]\n";
    } else if (format == "csv") {
        bool first = true;
        for (const Column& c : kColumns) {
            o << (first ? "" : ",") << c.name;
            first = false;
        }
        o << "\r\n";
        for (const EvaluationRow& r : rows) {
            first = true;
            for (const Column& c : kColumns) {
                // Numeric cells go out unquoted, so a missing number leaves an empty cell between
                // two commas.
                o << (first ? "" : ",") << (c.numeric ? c.text(r) : csvField(c.text(r)));
                first = false;
            }
            o << "\r\n";
        }
    } else {
        for (const EvaluationRow& r : rows) {
            // The line shows the measurement time, falling back to the recording time when that is
            // empty. It shows the sample concentration when there is one, otherwise the cell
            // concentration.
            o << r.id << "  " << (r.measuredAt.empty() ? r.recordedAt : r.measuredAt) << "  " << r.sampleName
              << "  №" << r.methodNumber << "  " << r.element << " = "
              << number(r.sampleConcentration ? r.sampleConcentration
                                              : std::optional<double>(r.cellConcentration))
              << shownWord(r.unit);
            // The dilution-corrected value is appended only when present, with " ± half width"
            // added only when a half width exists as well.
            if (r.correctedConcentration)
                o << "  "
                  << common::fillText(common::trText("CmdDb", "(с учётом разбавления %1)"),
                                        {number(r.correctedConcentration) +
                                         (r.halfWidth95 ? " ± " + number(r.halfWidth95) : std::string())});
            if (!r.verdict.empty()) o << "  " << shownWord(r.verdict);
            // Only the first 12 hex characters of the protocol hash are shown; substr returns a
            // shorter hash whole.
            o << "  " << r.workstation << "  " << r.protocolHash.substr(0, 12) << "\n";
        }
    }
    std::cout << o.str();
}

// The dates of --from and --to, checked alike by every command that takes them.
bool checkDates(std::initializer_list<const std::string*> dates, std::string& error) {
    // Only the shape is checked: at least 10 characters with '-' at positions 4 and 7. So
    // 2026-10-01T08:00:00 passes, while 01.10.2026 fails because position 4 holds '0'. An empty
    // date means no bound and is accepted.
    for (const std::string* date : dates) {
        if (!date->empty() && (date->size() < 10 || (*date)[4] != '-' || (*date)[7] != '-')) {
            error = "dates are written 2026-10-01 (or 2026-10-01T08:00:00), not \"" + *date + "\"";
            return false;
        }
    }
    return true;
}

// Options every reading command shares.
bool takeFilter(Args& args, EvaluationFilter& f, std::string& error) {
    // Scratch text reused for the verdict, offset, limit and sort options in turn.
    std::string text;
    takeOption(args, "--element", f.element);
    takeOption(args, "--from", f.dateFrom);
    takeOption(args, "--to", f.dateTo);
    // --sample-contains switches the sample name match to a substring match. --sample, taken next,
    // fills the same field.
    if (takeOption(args, "--sample-contains", f.sampleName)) f.sampleNameContains = true;
    takeOption(args, "--sample", f.sampleName);
    takeOption(args, "--method", f.method);
    takeOption(args, "--workstation", f.workstation);
    takeOption(args, "--hash", f.protocolHash);
    if (takeFlag(args, "--by-recording")) f.dateField = DateField::Recorded;
    if (takeOption(args, "--verdict", text)) {
        // Both the Russian verdict words shown to users and their English equivalents are
        // accepted; anything else ends parsing with exit code 2.
        if (text == "надёжно" || text == "reliable")
            f.verdict = VerdictFilter::Reliable;
        else if (text == "проверьте" || text == "check")
            f.verdict = VerdictFilter::Check;
        else if (text == "none")
            f.verdict = VerdictFilter::None;
        else {
            error = common::trText("CmdDb", "--verdict takes надёжно (reliable), проверьте (check) or none");
            return false;
        }
    }
    // --offset and --limit are parsed the same way. An absent option leaves the filter's default,
    // "--limit 20" sets 20, and "--limit -1" or "--limit ten" is refused.
    for (const auto& [name, out] : {std::pair{"--offset", &f.offset}, std::pair{"--limit", &f.limit}}) {
        if (!takeOption(args, name, text)) continue;
        const auto n = common::parseInt(text);
        if (!n || *n < 0) {
            error = std::string(name) + " takes a whole number";
            return false;
        }
        *out = *n;
    }
    if (takeOption(args, "--sort", text)) {
        // A leading '-' asks for descending order and is stripped before the name lookup, so
        // "-concentration" sorts by concentration, largest first.
        if (text.starts_with("-")) {
            f.descending = true;
            text.erase(0, 1);
        }
        static const std::pair<const char*, SortField> kSorts[] = {
            {"recorded", SortField::RecordedAt}, {"measured", SortField::MeasuredAt},
            {"element", SortField::Element},     {"sample", SortField::SampleName},
            {"method", SortField::Method},       {"concentration", SortField::Concentration},
            {"workstation", SortField::Workstation}};
        bool found = false;
        // Only an exact, case-sensitive name match selects a field.
        for (const auto& [name, field] : kSorts)
            if (text == name) {
                f.sort = field;
                found = true;
            }
        if (!found) {
            error = "--sort takes recorded, measured, element, sample, method, concentration or workstation "
                    "(a leading - for descending)";
            return false;
        }
    }
    // The dates are checked only after every option has been taken, so a bad date is reported even
    // when other options came later.
    return checkDates({&f.dateFrom, &f.dateTo}, error);
}

// --db is taken from args here, and chooseDatabaseUrl picks the URL from it or the other sources.
// origin receives the name of the source used, for `status` to show. When the open fails the error
// is printed and null is returned; runDb then exits with 1.
std::unique_ptr<Archive> openArchive(Args& args, const std::filesystem::path& workspace, std::string& origin,
                                     OpenMode mode) {
    std::string db;
    takeOption(args, "--db", db);
    const ChosenUrl chosen = chooseDatabaseUrl(db, workspace);
    // Indexed by the numeric value of chosen.origin, so this order must follow the order of that
    // enumeration.
    static const char* kOrigins[] = {"--db", "KETRA_DB", "the workspace setting", "the default"};
    origin = kOrigins[static_cast<int>(chosen.origin)];
    std::string error;
    auto archive = Archive::open(chosen.text, &error, mode);
    if (!archive) fail("db: " + error);
    return archive;
}

// Only marked for translation here; it is translated by trText where it is printed and handed
// untranslated to the registrar.
constexpr const char* kUsage = KETRA_TRANSLATE_NOOP(
    "CmdDb",
    "usage: db status|index DIR...|query|trend|control|repeatability|audit FILE|verify|sync [--db URL] "
    "[--base DIR]\n"
    "  verify [--entry N --hash HEX]  the whole archive, or one entry written down on paper\n"
    "  index DIR... [--reprocess] [--read-all] [--quiet]  (progress on stderr for long runs; --quiet: none;\n"
    "      files unchanged since the last run are not read again; --read-all: every file read and hashed)\n"
    "  query [--element Pb] [--from 2026-10-01] [--to 2026-12-31] [--by-recording] [--sample NAME | "
    "--sample-contains TEXT] [--method N] [--verdict надёжно|проверьте|none] [--workstation HOST] [--hash "
    "SHA256] "
    "[--sort [-]recorded|measured|element|sample|method|concentration|workstation] [--offset N] [--limit N] "
    "[--format text|csv|json]\n"
    "  trend --element Pb [--sample NAME] [--method N] [--value sample|corrected|cell] [--all] [--format "
    "text|csv|json | --pdf FILE --png FILE]\n"
    "  control --element Pb [--sample NAME] [--method N] [--value ...] [--reference-from DATE] "
    "[--reference-to DATE]\n"
    "          [--pdf FILE] [--png FILE]\n"
    "  repeatability --method N --element Zn [--from DATE] [--to DATE] [--pdf FILE] [--png FILE]");

// Pairs the open archive's identity with comparable forms of its URL and of the workspace archive
// URL. The spool summary uses this to split recordings waiting for this archive from those waiting
// for another.
ArchiveTarget targetOf(Archive& archive, const std::filesystem::path& workspace) {
    return {archive.identity(), comparableUrl(archive.url().text()), comparableUrl(workspaceArchiveUrl(workspace))};
}

// What waits in the spool and what was set aside, as `status` and `sync` list it; false when the
// spool cannot be read.
bool printSpool(const Spool& spool, const ArchiveTarget& target) {
    // Three independent reads: whether the spool file can be inspected, its summary for the
    // target, and the refused list. The first two failures are only noted in ok, so the refused
    // list is still printed.
    const SpoolInfo info = spool.inspect();
    bool ok = true;
    if (!info.readable()) {
        std::cout << "waiting in the spool: unknown: " << info.error << "\n";
        ok = false;
    } else {
        std::string error;
        const auto summary = spool.summary(target, &error);
        if (!summary) {
            std::cout << "waiting in the spool: unknown: " << error << "\n";
            ok = false;
        } else {
            std::cout << "waiting in the spool: " << summary->forTarget << " (" << spool.file().string() << ", "
                      << info.bytes << " bytes)\n";
            for (const auto& [who, n] : summary->forOthers)
                std::cout << "waiting for another archive: " << n << " for " << who << "\n";
            if (summary->unreadable > 0)
                std::cout << "unreadable lines in the spool: " << summary->unreadable
                          << " (set aside into " << spool.rejectedFile().string() << " at the next sync)\n";
        }
    }
    std::string error;
    const auto refused = spool.refused(&error);
    // A refused list that cannot be read ends the report at once with false.
    if (!refused) {
        std::cout << "refused by the archive: unknown: " << error << "\n";
        return false;
    }
    if (!refused->empty()) {
        std::cout << "refused by the archive: " << refused->size() << ", kept in " << spool.refusedFile().string()
                  << "\n";
        for (const RefusedRecording& r : *refused)
            std::cout << "  " << r.refusedAt << "  " << r.protocolPath << "  " << r.eventId << "  " << oneLine(r.reason)
                      << "\n";
    }
    return ok;
}

// Prints the archive's counters first, then the spool at the workspace's default spool path. The
// exit code is nonzero when the status query fails or when the spool cannot be read, even after
// the status has been printed.
int dbStatus(Archive& archive, const std::filesystem::path& workspace, const std::string& origin) {
    const auto st = archive.status();
    if (!st) return fail("db status: " + archive.lastError());
    const Spool spool(defaultSpoolPath(workspace));
    std::cout << "archive: " << st->url << " (" << origin << ")\n"
              << "identity: " << archive.identity() << "\n"
              << "engine: " << st->engine << ", schema version " << st->schemaVersion << "\n"
              << "evaluations: " << st->evaluations << "\nrecordings: " << st->recordings
              << "\nprotocols stored: " << st->protocols << "\naudit entries: " << st->auditEntries
              << "\nlast recorded: " << (st->lastRecordedAt.empty() ? "-" : st->lastRecordedAt)
              << "\nsample search: " << (st->trigramIndex ? "trigram index" : "every sample name read (no trigram index)")
              << "\n";
    if (!printSpool(spool, targetOf(archive, workspace))) return fail("db status: the spool cannot be read");
    return 0;
}

// Flags are taken first, so every remaining argument must be a path. An argument still starting
// with "--" is an unknown option and gives exit code 2, and a path that does not exist gives exit
// code 1, both before anything is indexed.
int dbIndex(Archive& archive, Args& args) {
    IndexOptions options;
    options.reprocess = takeFlag(args, "--reprocess");
    options.readAll = takeFlag(args, "--read-all");
    const bool quiet = takeFlag(args, "--quiet");
    if (args.empty()) return fail("db index: name the folders of protocol files", 2);
    std::vector<std::filesystem::path> roots;
    for (const auto& a : args) {
        if (a.starts_with("--")) return fail("db index: unknown option " + a, 2);
        std::error_code ec;
        if (!std::filesystem::exists(a, ec)) return fail("db index: no such folder " + a);
        roots.emplace_back(a);
    }
    // Progress on stderr, so the report on stdout stays as it was.
    std::optional<IndexProgressPrinter> printer;
    // The printer is told whether stderr is a terminal; with --quiet no printer exists and the
    // callback below does nothing.
    if (!quiet) printer.emplace(std::cerr, ::isatty(STDERR_FILENO) == 1);
    // indexProtocols calls this callback with its progress while it walks the roots.
    const IndexReport report = indexProtocols(archive, roots, options, [&](const IndexProgress& progress) {
        if (printer) printer->update(progress);
    });
    if (printer) printer->finish();
    if (!report.warning.empty()) std::cerr << "db index: " << report.warning << "\n";
    for (const auto& u : report.unreadable) std::cout << "unreadable: " << u << "\n";
    for (const auto& u : report.refused) std::cout << "refused by the archive: " << u << "\n";
    for (const auto& d : report.differences)
        std::cout << "differs: " << d.protocolPath << " " << d.element << " (slot " << d.slot << "): stored "
                  << number(d.stored) << ", now " << (std::isfinite(d.now) ? number(d.now) : "no result") << "\n";
    std::cout << report.files << " protocol files: " << report.recorded << " recorded, " << report.known
              << " already in the archive, " << report.unreadable.size() << " unreadable";
    if (!report.refused.empty()) std::cout << ", " << report.refused.size() << " refused";
    if (options.reprocess) std::cout << ", " << report.differences.size() << " results differ";
    std::cout << "\n";
    // A hard indexing error is reported first. After that, any unreadable or refused file still
    // makes the exit code nonzero: 2 unreadable plus 1 refused reports "3 protocol files were not
    // recorded".
    if (!report.ok()) return fail("db index: " + report.error);
    if (!report.unreadable.empty() || !report.refused.empty())
        return fail("db index: " + std::to_string(report.unreadable.size() + report.refused.size()) +
                    " protocol files were not recorded (listed above)");
    return 0;
}

// Shared by trend and control. --all clears latestPerAnalysis. An element is required, together
// with either a sample or a method, and the dates get the same shape check as in query.
bool takeTrend(Args& args, TrendRequest& t, std::string& error) {
    std::string value;
    takeOption(args, "--element", t.element);
    takeOption(args, "--sample", t.sampleName);
    takeOption(args, "--method", t.method);
    takeOption(args, "--workstation", t.workstation);
    takeOption(args, "--from", t.dateFrom);
    takeOption(args, "--to", t.dateTo);
    if (takeFlag(args, "--by-recording")) t.dateField = DateField::Recorded;
    if (takeFlag(args, "--all")) t.latestPerAnalysis = false;
    if (takeOption(args, "--value", value)) {
        if (value == "sample")
            t.value = TrendValue::SampleConcentration;
        else if (value == "corrected")
            t.value = TrendValue::CorrectedConcentration;
        else if (value == "cell")
            t.value = TrendValue::CellConcentration;
        else {
            error = "--value takes sample, corrected or cell";
            return false;
        }
    }
    if (t.element.empty()) {
        error = "name the element (--element Pb)";
        return false;
    }
    if (t.sampleName.empty() && t.method.empty()) {
        error = "name the sample (--sample NAME) or the method (--method N) the trend follows";
        return false;
    }
    return checkDates({&t.dateFrom, &t.dateTo}, error);
}

int dbTrend(Archive& archive, Args& args) {
    TrendRequest t;
    std::string error, format = "text";
    // --format is taken before takeTrend, so it is not left over as an unknown argument.
    takeOption(args, "--format", format);
    if (!takeTrend(args, t, error)) return fail("db trend: " + error, 2);
    // When a chart file is asked for, drawChartFiles consumes the remaining arguments itself and
    // any --format is not used.
    if (wantsChartFile(args)) return drawChartFiles(DbChart::Trend, archive, t, args);
    if (!args.empty()) return fail("db trend: unknown argument " + args[0], 2);
    const auto points = archive.trend(t);
    if (!points) return fail("db trend: " + archive.lastError());
    // JSON keys are written by hand here, so they must be kept in step with the CSV header below.
    if (format == "json") {
        std::cout << "[";
        for (std::size_t i = 0; i < points->size(); ++i) {
            const TrendPoint& p = (*points)[i];
            std::cout << (i ? ",\n " : "") << "{\"measuredAt\":" << jsonString(p.measuredAt)
                      << ",\"recordedAt\":" << jsonString(p.recordedAt) << ",\"value\":" << jsonNumber(p.value)
                      << ",\"halfWidth95\":" << jsonNumber(p.halfWidth95) << ",\"verdict\":" << jsonString(p.verdict)
                      << ",\"sampleName\":" << jsonString(p.sampleName) << ",\"method\":" << jsonString(p.methodNumber)
                      << ",\"protocolHash\":" << jsonString(p.protocolHash) << "}";
        }
        std::cout << "]\n";
    } else if (format == "csv") {
        std::cout << "measuredAt,recordedAt,value,halfWidth95,verdict,sampleName,method,protocolHash\r\n";
        for (const TrendPoint& p : *points)
            std::cout << p.measuredAt << "," << p.recordedAt << "," << number(p.value) << "," << number(p.halfWidth95)
                      << "," << csvField(p.verdict) << "," << csvField(p.sampleName) << ","
                      << csvField(p.methodNumber) << "," << p.protocolHash << "\r\n";
    } else if (format == "text") {
        for (const TrendPoint& p : *points)
            std::cout << (p.measuredAt.empty() ? p.recordedAt : p.measuredAt) << "  " << number(p.value)
                      << (p.halfWidth95 ? " ± " + number(p.halfWidth95) : std::string()) << "  " << p.verdict
                      << "  " << p.sampleName << "\n";
    } else {
        return fail("db trend: --format takes text, csv or json", 2);
    }
    return 0;
}

// Control always draws chart files; the remaining arguments, such as --pdf, --png and the
// reference dates, are left for drawChartFiles.
int dbControl(Archive& archive, Args& args) {
    TrendRequest t;
    std::string error;
    if (!takeTrend(args, t, error)) return fail("db control: " + error, 2);
    return drawChartFiles(DbChart::Control, archive, t, args);
}

int dbAudit(Archive& archive, Args& args) {
    if (args.size() != 1) return fail("db audit: name one protocol file", 2);
    std::error_code ec;
    // Made absolute and lexically normalised so that, for example, ./runs/../p.txt and p.txt run
    // from the same folder give the same path text. An error from absolute is not checked.
    const auto path = std::filesystem::absolute(args[0], ec).lexically_normal();
    AuditFilter filter;
    filter.protocolPath = path.string();
    // The hash of the file's current bytes is added only when the file can be read, so a moved or
    // deleted file is still searched by its path alone.
    if (const auto bytes = protocol::readProtocolBytes(path))
        filter.protocolHashes.push_back(sha256Hex(std::vector<std::uint8_t>(bytes.bytes->begin(), bytes.bytes->end())));
    const auto entries = archive.audit(filter);
    if (!entries) return fail("db audit: " + archive.lastError());
    for (const AuditEntry& e : *entries)
        std::cout << e.seq << "  " << e.recordedAt << "  " << e.kind << "  " << e.operatorName << "@" << e.workstation
                  << "  " << e.protocolHash.substr(0, 12) << "  " << e.detail << "\n";
    if (entries->empty()) std::cout << "no audit entries for " << path.string() << "\n";
    return 0;
}

// The whole archive, or one paper anchor (--entry N --hash H). The head printed at the end is what a
// lab writes into its logbook.
int dbVerify(Archive& archive, Args& args) {
    std::string entry, hash;
    takeOption(args, "--entry", entry);
    takeOption(args, "--hash", hash);
    if (!args.empty()) return fail("db verify: unknown argument " + args[0], 2);
    if (!entry.empty() || !hash.empty()) {
        char* end = nullptr;
        // The end pointer must land on the terminating zero: "12" gives 12, "12a" fails at 'a',
        // and "0" fails seq < 1. An empty entry is caught by entry.empty().
        const long long seq = std::strtoll(entry.c_str(), &end, 10);
        if (entry.empty() || hash.empty() || *end != '\0' || seq < 1)
            return fail("db verify: --entry takes an entry number and --hash at least 6 hex digits of its hash", 2);
        const VerifyResult v = archive.verifyAnchor(seq, hash);
        if (!v.ok) return fail("db verify: " + v.message);
        std::cout << v.message << "\n";
        return 0;
    }
    // Problems, head and counts are printed before the ok check, so a failed verification still
    // shows the head and what was found.
    const VerifyResult v = archive.verify();
    for (const std::string& problem : v.problems) std::cout << "problem: " << problem << "\n";
    if (v.headSeq > 0)
        std::cout << "head: entry " << v.headSeq << " " << v.headHash << "\n";
    else
        std::cout << "head: no entries\n";
    std::cout << "checked: " << v.entries << " entries (" << v.signedEntries << " signed), " << v.receiptsChecked
              << " receipts of this workstation\n";
    if (!v.ok) return fail("db verify: " + v.message);
    std::cout << v.message << "\n";
    return 0;
}

// syncSpool sends the spool's recordings to this archive, with the workspace archive URL as the
// home URL. The spool is then listed again so what is left can be seen.
int dbSync(Archive& archive, const std::filesystem::path& workspace) {
    Spool spool(defaultSpoolPath(workspace));
    SyncOptions options;
    options.homeUrl = workspaceArchiveUrl(workspace);
    const SyncReport r = syncSpool(spool, archive, options);
    std::cout << r.sent << " sent, " << r.alreadyThere << " were there already, " << r.remaining
              << " still waiting, " << r.rejected << " unreadable set aside, " << r.refused << " refused, "
              << r.forOthers << " waiting for other archives\n";
    const bool listed = printSpool(spool, targetOf(archive, workspace));
    // A warning is printed but does not change the exit code; a sync error or an unreadable spool
    // does.
    if (!r.warning.empty()) fail("db sync: " + oneLine(r.warning));
    if (!r.ok()) return fail("db sync: " + r.error);
    if (!listed) return fail("db sync: the spool cannot be read");
    return 0;
}

// Usage errors return 2 and failures of the archive return 1. The archive is opened only after the
// subcommand and its cheap argument checks are accepted.
int runDb(const Args& input) {
    // A copy, because the option helpers remove what they take.
    Args args = input;
    if (args.empty()) return fail(common::trText("CmdDb", kUsage), 2);
    const std::string sub = args[0];
    args.erase(args.begin());
    // Charts drawn into files need a GUI application (fonts, painting); the rest a core one.
    const auto gui = wantsChartFile(args) ? guiApplication() : nullptr;
    const auto app = coreApplication();
    // The workspace is settled first so that --base is removed before the leftover-argument
    // checks.
    const std::filesystem::path workspace = workspaceOf(args);
    std::string format = "text";
    EvaluationFilter filter;
    std::string error;
    // Query options are parsed before the archive is opened, so a bad option fails with exit code
    // 2 without touching the database.
    if (sub == "query") {
        takeOption(args, "--format", format);
        if (format != "text" && format != "csv" && format != "json")
            return fail("db query: --format takes text, csv or json", 2);
        if (!takeFilter(args, filter, error)) return fail("db query: " + error, 2);
    }
    std::string origin;
    std::string db;
    Args dbArgs;
    // --db is moved into its own Args so openArchive reads it from there and it never counts as a
    // leftover argument of any subcommand.
    if (takeOption(args, "--db", db)) dbArgs = {"--db", db};
    if (sub != "status" && sub != "index" && sub != "query" && sub != "trend" && sub != "control" &&
        sub != "repeatability" && sub != "audit" && sub != "verify" && sub != "sync")
        return fail(common::trText("CmdDb", kUsage), 2);
    // These three subcommands take nothing beyond the options already removed; the others check
    // their own leftovers.
    if ((sub == "status" || sub == "sync" || sub == "query") && !args.empty())
        return fail("db " + sub + ": unknown argument " + args[0], 2);
    // Only the commands that add to an archive may create one; the others refuse a path holding none.
    const OpenMode mode = sub == "index" || sub == "sync" ? OpenMode::CreateOrUpdate : OpenMode::ExistingOnly;
    auto archive = openArchive(dbArgs, workspace, origin, mode);
    if (!archive) return 1;
    // A notice from opening goes to stderr so query output on stdout stays parseable.
    if (!archive->notice().empty()) std::cerr << "note: " << archive->notice() << "\n";
    if (sub == "status") return dbStatus(*archive, workspace, origin);
    if (sub == "index") return dbIndex(*archive, args);
    if (sub == "query") {
        const auto rows = archive->query(filter);
        if (!rows) return fail("db query: " + archive->lastError());
        printRows(*rows, format);
        return 0;
    }
    if (sub == "trend") return dbTrend(*archive, args);
    if (sub == "control") return dbControl(*archive, args);
    if (sub == "repeatability") return drawRepeatability(*archive, args);
    if (sub == "audit") return dbAudit(*archive, args);
    if (sub == "verify") return dbVerify(*archive, args);
    // Every other subcommand was rejected at the check above, so only sync reaches this line.
    return dbSync(*archive, workspace);
}

// A namespace-scope object constructed during static initialisation, holding the command word, its
// one-line summary, runDb, the translation context and the usage text.
CommandRegistrar reg("db",
                     "db status|index DIR...|query|trend|control|repeatability|audit FILE|verify|sync [--db URL] "
                     "[--base DIR]  "
                     "the results archive",
                     &runDb, "CmdDb", kUsage);

} // namespace

// --db is removed from args, but --base is only read and left in place so the wrapped command
// still sees it. The workspace is chosen in the same order as workspaceOf: --base, then the
// installed workspace, then the current folder.
ArchiveRecording::ArchiveRecording(std::string_view command, Args& args) {
    std::string db;
    takeOption(args, "--db", db);
    std::filesystem::path workspace;
    // The bound i + 1 < size skips a --base given as the last argument with no value; the last
    // --base given wins.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--base") workspace = args[i + 1];
    if (workspace.empty()) {
        std::string error;
        if (const auto installed = common::installedWorkspace(&error); installed && !installed->empty())
            workspace = *installed;
        else
            workspace = std::filesystem::current_path();
    }
    // `process FILE` prints where its results stand in the audit trail (not into JSON output).
    if (command == "process" && std::find(args.begin(), args.end(), "--json") == args.end())
        for (std::size_t i = 0; i < args.size(); ++i) {
            // These options take a value, so the value is skipped. The first remaining argument
            // not starting with "--" is the file: in "process --mode X run.txt" it is run.txt.
            if (args[i] == "--elements" || args[i] == "--mode" || args[i] == "--base") {
                ++i;
                continue;
            }
            if (!args[i].starts_with("--")) {
                m_anchorFile = args[i];
                break;
            }
        }
    // Needed for the SQL driver plug-ins; it stays null when an application object already exists.
    m_app = coreApplication();
    const ChosenUrl chosen = chooseDatabaseUrl(db, workspace);
    // The Recorder gets the chosen archive URL, the workspace spool path, a source label built
    // from the command word, and the workspace archive URL.
    m_recorder = std::make_unique<archive::Recorder>(chosen.text, defaultSpoolPath(workspace),
                                                     "ketra-cli " + std::string(command),
                                                     workspaceArchiveUrl(workspace));
    // From here on, protocol code reports its recordings to this Recorder until finish installs
    // null.
    protocol::installArchiveObserver(m_recorder.get());
}

// Covers the path where finish was never called, for example an early return; finish resets
// m_recorder, so a second call only returns its argument.
ArchiveRecording::~ArchiveRecording() {
    if (m_recorder) finish(0);
}

// The observer is removed first so nothing new arrives while flushing. The wait is bounded at 60
// s, and any problem is reported on stderr through fail. The exit code becomes kExitNotArchived
// only when the command itself returned 0, so a failure code of the command is kept.
int ArchiveRecording::finish(int commandCode) {
    if (!m_recorder) return commandCode;
    protocol::installArchiveObserver(nullptr);
    constexpr auto kLimit = std::chrono::seconds(60);
    const bool flushed = m_recorder->flush(kLimit);
    const archive::RecorderState st = m_recorder->state();
    int code = commandCode;
    // unspooled counts recordings that could not even be written to the spool, so they exist only
    // in the protocol file.
    if (st.unspooled > 0) {
        fail(common::fillText(common::trText("CmdDb", "результаты записаны в протокол, но не в архив: %1"),
                                {oneLine(st.spoolWriteError)}));
        code = commandCode == 0 ? kExitNotArchived : commandCode;
    }
    if (st.ownRefused > 0) {
        fail(common::fillText(
            common::trText("CmdDb", "результаты записаны в протокол, но не в архив: %1 (%2 set aside in %3)"),
            {oneLine(st.lastRefusal), std::to_string(st.ownRefused),
             m_recorder->spool().refusedFile().string()}));
        code = commandCode == 0 ? kExitNotArchived : commandCode;
    }
    // Recordings that are the command's own but were not lost count as waiting in the spool; min
    // keeps the subtraction from wrapping. For example, own 5 and unspooled 2 gives 3 waiting, own
    // 1 and unspooled 3 gives 0. Waiting alone does not change the exit code.
    const std::size_t waiting = st.own - std::min(st.own, st.unspooled);
    if (waiting > 0) {
        std::string reason = oneLine(st.lastError);
        // Without an error text, the reason depends on whether the flush finished inside the
        // limit, for example "no answer within 60 s".
        if (reason.empty())
            reason = flushed ? "no reason given"
                             : "no answer within " + std::to_string(kLimit.count()) + " s";
        fail("the archive " + m_recorder->url() + " was not reached (" + reason + "): " + std::to_string(waiting) +
             " recordings wait in " + m_recorder->spool().file().string() + " (ketra-cli db sync sends them)");
    }
    if (!st.spoolReadError.empty()) fail(oneLine(st.spoolReadError));
    // Stored, but something after it went wrong (a receipt not kept): said, the exit code unchanged.
    if (!st.warning.empty()) fail(oneLine(st.warning));
    // The anchor is printed only when every recording reached the archive and a file was named on
    // the command line.
    if (waiting == 0 && st.unspooled == 0 && st.ownRefused == 0 && !m_anchorFile.empty()) printAnchor();
    // Releasing the Recorder turns a later finish or destructor call into a no-op that returns the
    // code unchanged.
    m_recorder.reset();
    return code;
}

void ArchiveRecording::printAnchor() const {
    // The entry of the latest results recording of the file's bytes as they are now; nothing when
    // the archive cannot say (never a guess).
    const std::string anchor = protocolAnchor(m_recorder->url(), m_anchorFile);
    // std::endl flushes stdout, so the anchor appears even if later output goes elsewhere first.
    if (!anchor.empty()) std::cout << anchor << std::endl;
}

} // namespace ketra::cli
