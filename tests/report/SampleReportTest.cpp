// The test report of a sample from protocols as the processing stores them: determinations read,
// refused where their results cannot stand, the page read back from the PDF, and `ketra-cli result`.
#include "ReportFixture.h"
#include "language/Language.h"
#include "methods/AccuracyNorms.h"
#include "protocol/ResultFreshness.h"
#include "report_lib/pages/SampleReport.h"

#include <QGuiApplication>

#include <regex>

namespace kt = ketra::testing;
namespace fs = std::filesystem;
using namespace ketra;
using namespace ketra::report;

namespace {

// A processed copy of the example protocol made with method 1, holding `zn` and `pb` as the sample
// concentrations of zinc (slot 1) and lead (slot 3).
fs::path determination(kt::ReportDir& dir, const std::string& name, double zn, double pb) {
    // Rewrites the copy in place. The message sink collects any reader messages, and the result of
    // the read is not checked. Worked example: zn = 0.0410 is stored as 0.0205 in slot 0, and the
    // report shows 0,04100 again after applying the sample factor.
    const fs::path file = dir.protocol(true, name);
    common::RecordingDialogs sink;
    auto r = std::make_unique<protocol::ProtocolRecord>();
    protocol::readProtocolFile(file, *r, sink);
    r->methodNumber.assign("1");
    r->sampleKind.assignUtf8("Жидкая");
    r->totalSampleVolume = 10;
    r->initialAmount = 5; // the sample factor 2: the cell holds half of what the sample does
    r->concByHeight[0] = zn / 2;
    r->concByHeight[2] = pb / 2;
    EXPECT_TRUE(protocol::writeProtocolFile(file, *r));
    return file;
}

void writeNorms(const fs::path& programDir) {
    fs::create_directories(programDir / "Base_Pr" / "Metod");
    methods::AccuracyNorms n;
    // Each range reads as element, from, to, Δ %, r %, and optional R %, the same order as the
    // audit's "norm" entry. Zn at a mean of (0.0410+0.0446)/2 = 0.0428 falls in the 0.01–1 range:
    // Δ = 20 % gives 0.00856 ≈ 0.009, and r = 18 % gives 0.00770. Cd has no range, so it gets
    // status no-norms.
    n.ranges = {{"Zn", 0.0005, 0.01, 30, 25, {}}, {"Zn", 0.01, 1, 20, 18, 25.0}, {"Pb", 0.001, 0.2, 10, 20, {}}};
    ASSERT_TRUE(methods::writeAccuracyNorms(programDir, "1", n));
}

// Returns the first element report with that symbol, or null when there is none.
const ElementReport* elementOf(const SampleReport& rep, const std::string& symbol) {
    for (const ElementReport& e : rep.elements)
        if (e.result.element == symbol) return &e;
    return nullptr;
}

std::string squeezed(const std::string& s) {
    // PDF text breaks lines and pads with spaces. Collapsing each run of spaces and newlines into
    // one space lets a phrase match across a line break.
    return std::regex_replace(s, std::regex("[ \n]+"), " ");
}

// Runs `ketra-cli result` under the offscreen Qt platform, with stderr merged into the output so
// error texts can be searched. Arguments are pasted into a shell command line, so callers
// single-quote paths and names.
ketra::test::CommandRun cli(const std::string& args) {
    return ketra::test::runCommand("QT_QPA_PLATFORM=offscreen " + std::string(KETRA_CLI) + " result " + args +
                                   " 2>&1");
}

} // namespace

TEST(SampleReport, TwoDeterminationsGiveTheResultAndTheReportSaysIt) {
    kt::ReportDir dir("sample");
    writeNorms(dir.path());
    const auto a = determination(dir, "s1-a.doc", 0.0410, 0.0272);
    const auto b = determination(dir, "s1-b.doc", 0.0446, 0.0276);
    const auto pdf = dir.path() / "result.pdf";
    const auto run = cli("'" + a.string() + "' '" + b.string() + "' --sample 'Вода, проба 17' --date 14.12.2026 --json"
                         " --pdf '" + pdf.string() + "' --base '" + dir.path().string() + "'");
    // The output is printed if the exit code is not 0.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // JSON: the parallel values, the mean, Δ, the check and the result per element.
    for (const char* part : {"\"element\": \"Zn\", \"parallels\": [{\"protocol\": \"s1-a.doc\", \"value\": 0.041}",
                             "\"delta\": 0.009, \"check\": \"within-r\"",
                             "\"result\": \"0,043 ± 0,009 мг/дм³ (P = 0,95)\"",
                             "\"result\": \"0,0274 ± 0,0027 мг/дм³ (P = 0,95)\"",
                             "\"element\": \"Cd\"", "\"status\": \"no-norms\""})
        EXPECT_TRUE(kt::contains(run.output, part)) << part << "\n" << run.output;

    // The check line traced: |0.0410 − 0.0446| = 0.0036 ≤ 0.18 × 0.0428 = 0.00770, so the pair is
    // accepted.
    const std::string text = squeezed(kt::pdfText(pdf));
    for (const char* part :
         {"Протокол результатов анализа", "Наименование лаборатории: ____", "Проба: Вода, проба 17",
          "Методика: №1", "Дата протокола: 14.12.2026", "Элемент Zn",
          "Параллельные определения, мг/дм³: 0,04100 (s1-a.doc); 0,04460 (s1-b.doc)",
          "|X1 − X2| = 0,00360 ≤ r = 0,00770 (r = 18 %): принято", "Результат: 0,043 ± 0,009 мг/дм³ (P = 0,95)",
          "Результат: 0,0274 ± 0,0027 мг/дм³ (P = 0,95)", "Результат: показатели точности не заданы",
          "Анализ выполнил:", "Руководитель лаборатории:"})
        EXPECT_TRUE(kt::contains(text, part)) << part << "\n" << text;

    // The laboratory's requisites, once set, replace the placeholder lines.
    ASSERT_EQ(cli("--laboratory 'ИЛ «Вода»' --accreditation 'RA.RU.000001' --base '" + dir.path().string() + "'")
                  .exitCode,
              0);
    ASSERT_EQ(cli("'" + a.string() + "' '" + b.string() + "' --pdf '" + pdf.string() + "' --base '" +
                  dir.path().string() + "'")
                  .exitCode,
              0);
    const std::string withLab = squeezed(kt::pdfText(pdf));
    EXPECT_TRUE(kt::contains(withLab, "ИЛ «Вода»")) << withLab;
    EXPECT_TRUE(kt::contains(withLab, "Аттестат аккредитации: RA.RU.000001")) << withLab;
    // Once the requisites are set, the placeholder with its "not set" note is gone.
    EXPECT_FALSE(kt::contains(withLab, "____ (не задано в настройках)")) << withLab;
}

TEST(SampleReport, DeterminationsThatCannotStandAreRefusedWithTheReason) {
    kt::ReportDir dir("refused");
    writeNorms(dir.path());
    const auto a = determination(dir, "a.doc", 0.0410, 0.0272);
    const auto b = determination(dir, "b.doc", 0.0446, 0.0276);
    std::string error;
    // A baseline pair that passes, so each case below differs from it only in what it spoils.
    auto clean = buildSampleReport(dir.path(), {*readDetermination(a), *readDetermination(b)}, &error);
    ASSERT_TRUE(clean) << error;
    EXPECT_FALSE(clean->anyRefused());

    struct Case {
        const char* what;
        void (*spoil)(protocol::ProtocolRecord&, const fs::path&);
        const char* reason;
    } cases[] = {
        {"out of date",
         [](protocol::ProtocolRecord& r, const fs::path& f) { ASSERT_TRUE(protocol::markResultsOutOfDate(f, r)); },
         "результат устарел"},
        {"impossible", [](protocol::ProtocolRecord& r, const fs::path&) { r.concByHeight[0] = -0.01; },
         "результат невозможен: концентрация отрицательна"},
        {"clipped",
         [](protocol::ProtocolRecord& r, const fs::path&) {
             // Every point of curve 2 is set to the same value.
             for (int p = 1; p <= protocol::kPoints; ++p)
                 r.current(2, p) = 2040;
         },
         "результат недействителен: пик обрезан"},
        {"no sample amount", [](protocol::ProtocolRecord& r, const fs::path&) { r.initialAmount = 0; },
         "концентрация в пробе не определена"},
    };
    // Each pass rebuilds `spoilt.doc` through `determination`, which writes the concentrations and
    // the sample amount again, and then applies only this case's spoiling.
    for (const Case& c : cases) {
        const auto spoilt = determination(dir, "spoilt.doc", 0.0446, 0.0276);
        common::RecordingDialogs sink;
        auto r = std::make_unique<protocol::ProtocolRecord>();
        protocol::readProtocolFile(spoilt, *r, sink);
        c.spoil(*r, spoilt);
        ASSERT_TRUE(protocol::writeProtocolFile(spoilt, *r));

        auto rep = buildSampleReport(dir.path(), {*readDetermination(a), *readDetermination(spoilt)}, &error);
        ASSERT_TRUE(rep) << error;
        const ElementReport* zn = elementOf(*rep, "Zn");
        ASSERT_NE(zn, nullptr) << c.what;
        ASSERT_TRUE(zn->refused()) << c.what;
        // The first refusal names the file and then the reason, as "spoilt.doc: <reason>".
        EXPECT_TRUE(kt::contains(zn->refusals.front(), std::string("spoilt.doc: ") + c.reason))
            << c.what << ": " << zn->refusals.front();
        EXPECT_FALSE(zn->result.issued()) << c.what;
        // A refused element gives no result, and its stored line says only that the determination
        // was not accepted.
        EXPECT_EQ(reportResultLine(*rep, *zn), "нет результата: определение не принято") << c.what;

        // The command line says why and issues no report.
        const auto pdf = dir.path() / "refused.pdf";
        const auto run = cli("'" + a.string() + "' '" + spoilt.string() + "' --pdf '" + pdf.string() + "' --base '" +
                             dir.path().string() + "'");
        // The command line exits with 1, prints the reason and writes no PDF.
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        EXPECT_TRUE(kt::contains(run.output, c.reason)) << c.what << "\n" << run.output;
        EXPECT_FALSE(fs::exists(pdf)) << c.what;
        std::error_code ec;
        // The `error_code` overload does not throw when no mark exists, which is the case for
        // every case except "out of date".
        fs::remove(protocol::staleMarkPath(spoilt), ec);
    }
}

// No norms file is written here, so the report built at the end has no norms.
TEST(SampleReport, DeterminationsOfDifferentMethodsOrSamplesOrOneAnalysisTwiceAreNoSample) {
    kt::ReportDir dir("methods");
    const auto a = *readDetermination(determination(dir, "a.doc", 0.0410, 0.0272));
    const auto b = *readDetermination(determination(dir, "b.doc", 0.0446, 0.0276));
    std::string error;
    ASSERT_TRUE(buildSampleReport(dir.path(), {a, b}, &error)) << error;

    // Copies of `b` that differ only in method number or sample kind.
    auto otherMethod = b;
    otherMethod.methodNumber = "2";
    auto otherKind = b;
    otherKind.sampleKind = "Твердая";
    const struct {
        const char* what;
        std::vector<Determination> chosen;
        const char* says;
    } cases[] = {
        {"methods", {a, otherMethod}, "определения выполнены по разным методикам: №1 (a.doc) и №2 (b.doc)"},
        {"kinds", {a, otherKind}, "определения выполнены на пробах разного вида: «Жидкая» (a.doc) и «Твердая» (b.doc)"},
        {"one analysis twice", {a, b, a}, "определение a.doc (измерено "},
    };
    for (const auto& c : cases) {
        // Cleared on each pass, so after the loop `error` holds only the message of the last case,
        // the same analysis chosen twice.
        error.clear();
        EXPECT_FALSE(buildSampleReport(dir.path(), c.chosen, &error)) << c.what;
        EXPECT_TRUE(kt::contains(error, c.says)) << c.what << ": " << error;
    }
    EXPECT_TRUE(kt::contains(error, "выбрано дважды")) << error;

    // Without a norms file the sample still gets its values, and says no norms are set.
    auto rep = buildSampleReport(dir.path(), {a, b}, &error);
    ASSERT_TRUE(rep) << error;
    EXPECT_TRUE(rep->norms.empty());
    // Without norms the element still gets a report, with status NoNorms.
    EXPECT_EQ(elementOf(*rep, "Zn")->result.status, methods::ResultStatus::NoNorms);
}

TEST(SampleReport, AnIssuedReportIsRecordedInTheAuditChain) {
    kt::ReportDir dir("recorded");
    writeNorms(dir.path());
    const auto a = determination(dir, "r-a.doc", 0.0410, 0.0272);
    const auto b = determination(dir, "r-b.doc", 0.0446, 0.0276);
    const std::string db = "--db 'sqlite:" + (dir.path() / "archive.sqlite").string() + "'";
    const std::string base = " --base '" + dir.path().string() + "'";
    // A preview records nothing; the issued report does.
    ASSERT_EQ(cli("'" + a.string() + "' '" + b.string() + "' --json " + db + base).exitCode, 0);
    // Runs the audit listing of `a` afresh on each call, so each check sees the current database.
    const auto audit = [&] {
        return ketra::test::runCommand(std::string(KETRA_CLI) + " db audit '" + a.string() + "' " + db + base +
                                       " 2>&1");
    };
    EXPECT_FALSE(kt::contains(audit().output, "sample-result")) << audit().output;

    const auto pdf = dir.path() / "r.pdf";
    const auto run = cli("'" + a.string() + "' '" + b.string() + "' --pdf '" + pdf.string() + "' " + db + base);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string trail = audit().output;
    // The hex digest of `b`: the first 64 characters of `sha256sum` output, compared with the hash
    // recorded for that protocol.
    const auto hash = ketra::test::runCommand("sha256sum '" + b.string() + "' | cut -c1-64").output.substr(0, 64);
    for (const std::string& part :
         {std::string("sample-result"), "\"protocol\": \"" + b.string() + "\", \"sha256\": \"" + hash + "\"",
          std::string("\"norm\": {\"from\": 0.01, \"to\": 1, \"delta\": 20, \"r\": 18, \"R\": 25}"),
          std::string("\"check\": \"within-r\""), std::string("\"result\": \"0,043 ± 0,009 мг/дм³ (P = 0,95)\"")})
        EXPECT_TRUE(kt::contains(trail, part)) << part << "\n" << trail;
    // `db verify` must exit 0 and report that the audit chain has no break.
    const auto verify = ketra::test::runCommand(std::string(KETRA_CLI) + " db verify " + db + base + " 2>&1");
    EXPECT_EQ(verify.exitCode, 0) << verify.output;
    EXPECT_TRUE(kt::contains(verify.output, "chained without a break")) << verify.output;
}

// In English the printed test report speaks English, its numbers keep the decimal comma of the
// results, and the result line the archive stores stays Russian.
TEST(SampleReport, ThePrintedReportFollowsTheLanguageTheStoredLineStaysRussian) {
    using ketra::language::Language;
    kt::ReportDir dir("english");
    writeNorms(dir.path());
    const auto a = determination(dir, "e-a.doc", 0.0410, 0.0272);
    const auto b = determination(dir, "e-b.doc", 0.0446, 0.0276);
    const auto pdf = dir.path() / "result.pdf";
    // `--lang en` switches only the printed text. The decimal comma and the numbers stay as they
    // are in the Russian report.
    const auto run = cli("'" + a.string() + "' '" + b.string() + "' --lang en --sample 'River 17' --date 14.12.2026" +
                         " --pdf '" + pdf.string() + "' --base '" + dir.path().string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = squeezed(kt::pdfText(pdf));
    for (const char* part :
         {"Test Report", "Laboratory name: ____", "(not set in the settings)", "Sample: River 17", "Method: No. 1",
          "Report date: 14.12.2026", "Element Zn", "Parallel determinations, mg/dm³: 0,04100 (e-a.doc); 0,04460 (e-b.doc)",
          "Result: 0,043 ± 0,009 mg/dm³ (P = 0,95)", "Analysis performed by:", "Head of laboratory:"})
        EXPECT_TRUE(kt::contains(text, part)) << part << "\n" << text;
    // None of the Russian headings or units may remain in the English PDF.
    for (const char* part : {"Протокол результатов", "Наименование лаборатории", "Проба:", "Элемент", "Результат:",
                             "мг/дм³", "Анализ выполнил"})
        EXPECT_FALSE(kt::contains(text, part)) << part << "\n" << text;

    std::string error;
    // Every value below is taken while English is in force and compared only after Russian is
    // restored, so the checks run in the language later tests expect.
    ASSERT_TRUE(ketra::language::applyLanguage(Language::English, &error)) << error;
    auto second = readDetermination(b);
    ASSERT_TRUE(second);
    auto rep = buildSampleReport(dir.path(), {*readDetermination(a), *second}, &error);
    ASSERT_TRUE(rep) << error;
    const ElementReport* zn = elementOf(*rep, "Zn");
    ASSERT_NE(zn, nullptr);
    const std::string shownInEnglish = shownResultLine(*rep, *zn);
    const std::string storedInEnglish = reportResultLine(*rep, *zn);
    const std::string refusal =
        shownRefusal("x.doc: концентрация в пробе не определена: не задан объём или навеска пробы");
    second->methodNumber = "2";
    // The mixed-method error is produced under English, and `error` keeps that text for the check
    // below.
    const bool mixed = buildSampleReport(dir.path(), {*readDetermination(a), *second}, &error).has_value();
    ASSERT_TRUE(ketra::language::applyLanguage(Language::Russian, &error)) << error;

    EXPECT_EQ(shownInEnglish, "0,043 ± 0,009 mg/dm³ (P = 0,95)");
    EXPECT_EQ(storedInEnglish, "0,043 ± 0,009 мг/дм³ (P = 0,95)");
    // Only the shown line is translated. The stored result line and the report's unit stay
    // Russian.
    EXPECT_EQ(rep->unit, "мг/дм³");
    EXPECT_EQ(refusal, "x.doc: concentration in the sample not determined: the sample volume or aliquot mass is not set");
    EXPECT_FALSE(mixed);
    EXPECT_EQ(error, "the determinations were made by different methods: No. 1 (e-a.doc) and No. 2 (e-b.doc)");
    // Back in Russian, the shown line equals the stored one.
    EXPECT_EQ(shownResultLine(*rep, *zn), storedInEnglish);
    // Under Russian, `shownRefusal` passes the refusal through unchanged.
    EXPECT_EQ(shownRefusal("x.doc: концентрация в пробе не определена: не задан объём или навеска пробы"),
              "x.doc: концентрация в пробе не определена: не задан объём или навеска пробы");
}
