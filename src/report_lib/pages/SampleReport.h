#pragma once
// The test report of one sample, "Протокол результатов анализа": its parallel determinations read
// from their protocol files (each element's stored concentration in the sample, the value report 2
// prints in bold), each element's result by the method's accuracy norms, and the page drawn through
// the report library (PDF, print). The archive window and ketra-cli build it the same way.
#include "common/Translate.h"
#include "methods/AccuracyNorms.h"
#include "methods/SampleResult.h"
#include "report_lib/pages/PageCanvas.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace ketra::report {

// One element's value of one protocol; `refused` says why it is no determination (out of date,
// impossible, clipped, no sample amount), empty when it stands.
struct DeterminationValue {
    std::string element; // symbol, UTF-8
    double value = 0;    // concentration in the sample
    std::string refused;
};

struct Determination {
    std::filesystem::path protocol;
    std::string fileName;        // without its folder
    std::string methodNumber;    // blanks removed
    std::string measurementDate; // as the protocol keeps it
    std::string measurementTime;
    std::string sampleKind;      // UTF-8
    std::vector<DeterminationValue> values; // the elements with stored results, in slot order
};

// Reads a protocol as the reports read it. No value (and `error`) for a file that cannot be read
// whole.
std::optional<Determination> readDetermination(const std::filesystem::path& protocol, std::string* error = nullptr);
// Reads the bytes of a protocol as the archive stored them under the name `protocol`.
std::optional<Determination> readStoredDetermination(std::string bytes, const std::filesystem::path& protocol,
                                                     std::string* error = nullptr);

// The laboratory's requisites printed at the top of the test report, kept in "laboratory.txt" in
// the program directory (UTF-8, "name=" and "accreditation=" lines). Empty until set: the report
// then prints a line to fill in by hand.
struct LaboratoryRequisites {
    std::string name;
    std::string accreditation;
};
std::filesystem::path laboratoryRequisitesPath(const std::filesystem::path& programDir);
LaboratoryRequisites readLaboratoryRequisites(const std::filesystem::path& programDir);
bool writeLaboratoryRequisites(const std::filesystem::path& programDir, const LaboratoryRequisites& lab,
                               std::string* error = nullptr);
// The Russian source texts; the report prints them in the interface's language.
inline constexpr std::string_view kLaboratoryPlaceholder = KETRA_TRANSLATE_NOOP(
    "SampleReport",
    "Наименование лаборатории: ________________________________________ (не задано в настройках)");
inline constexpr std::string_view kAccreditationPlaceholder = KETRA_TRANSLATE_NOOP(
    "SampleReport",
    "Аттестат аккредитации: ________________________________________ (не задан в настройках)");

struct ElementReport {
    methods::ElementResult result;
    std::vector<std::string> sources;  // the protocol file of each value, in the same order
    std::vector<std::size_t> from;     // the determination (its index) of each value
    std::vector<std::string> refusals; // "<file>: <reason>" for each determination refused
    bool refused() const { return !refusals.empty(); }
};

struct SampleReport {
    std::vector<Determination> determinations;
    std::string methodNumber;
    std::string methodName; // UTF-8
    methods::AccuracyNorms norms;
    std::string unit;        // "мг/дм³", "мг/кг" or "" (as stored; shownUnit gives the printed one)
    std::string sample;      // the sample's name
    std::string reportDate;  // "14.12.2026"
    LaboratoryRequisites lab;
    std::vector<ElementReport> elements; // in the order the protocols name them
    std::vector<std::string> archiveEntries; // "<file>: запись № ..." where the archive has them

    bool anyRefused() const;
};

// The report of the determinations: one method for all of them (else no value, `error` says so),
// the method's norms from the library of `programDir` (read as they stand now: a result already
// issued keeps the norms it was issued with in the archive).
std::optional<SampleReport> buildSampleReport(const std::filesystem::path& programDir,
                                              std::vector<Determination> determinations, std::string* error = nullptr);

// The element's line of the report: "X ± Δ мг/дм³ (P = 0,95)", or the result text when there is no
// X ± Δ, or the refusal. Russian whatever the interface's language: the archive stores this line.
std::string reportResultLine(const SampleReport& report, const ElementReport& element);
// The same line as the printed report and the windows show it, in the interface's language.
std::string shownResultLine(const SampleReport& report, const ElementReport& element);
// The unit of the report ("мг/дм³", "мг/кг") in the interface's language.
std::string shownUnit(std::string_view unit);
// A refusal ("<file>: <reason>") with the reasons this library gives in the interface's language.
std::string shownRefusal(std::string_view refusal);

void drawSampleReport(const SampleReport& report, PageCanvas& canvas);
bool renderSampleReport(const SampleReport& report, QPagedPaintDevice& device);
// A4, written whole and replaced atomically.
bool writeSampleReportPdf(const SampleReport& report, const std::filesystem::path& out, std::string* error = nullptr);

// Russian sources, translated where they are shown (trText("SampleReport", k...data())).
inline constexpr std::string_view kNoStoredResults =
    KETRA_TRANSLATE_NOOP("SampleReport", "В протоколах нет записанных результатов обработки");
inline constexpr std::string_view kSampleReportTitle =
    KETRA_TRANSLATE_NOOP("SampleReport", "Протокол результатов анализа");

} // namespace ketra::report
