#pragma once
// A sample's result from its parallel determinations, from the choice of the protocols to the issued
// test report and its recording in the archive:
//  - each determination is a protocol file (named on the command line) or a protocol image stored in
//    the archive (rows chosen in the archive window, so it works on any workstation the archive is
//    reached from); either way its SHA-256 ties it to the archive's rows;
//  - evaluate() builds the report by the method's accuracy norms (one method, one kind of sample,
//    no analysis twice);
//  - trace() lists the archive's rows of each determination on the report;
//  - a report is issued (PDF or print) only when no determination is refused; the recording of the
//    issued result keeps the determinations, the norms used, the checks and the results.
#include "archive/Archive.h"
#include "archive/Recording.h"
#include "report_lib/pages/SampleReport.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace ketra::archive::results {

// One determination as chosen, and what the archive knows of it.
struct ChosenProtocol {
    std::filesystem::path protocol; // the file named, or the path it was stored under
    std::string hash;               // SHA-256 of its bytes ("" when the file could not be read)
    std::vector<std::uint8_t> image; // the stored bytes; empty for a file read from disk
    std::vector<std::string> eventIds; // the recordings that hold these bytes (after trace)
    std::vector<std::int64_t> rowIds;  // their evaluation rows
    // Why the archive holds these results as overtaken (a curve of the protocol measured, edited or
    // deleted after they were recorded); "" when it does not (after trace).
    std::string overtaken;
};

class SampleResultController {
public:
    // The method library and the laboratory's requisites are those of `programDir`.
    explicit SampleResultController(std::filesystem::path programDir);

    // A protocol file. False (and `error`) when it cannot be read whole.
    bool addFile(const std::filesystem::path& protocol, std::string* error = nullptr);
    // A protocol image of the archive: its bytes, the hash they are stored under and the path they
    // were stored from. False when the bytes do not match the hash or do not read as a protocol.
    bool addStored(const std::string& protocolPath, const std::string& hash, std::vector<std::uint8_t> bytes,
                   std::string* error = nullptr);
    const std::vector<ChosenProtocol>& chosen() const { return m_chosen; }

    // Builds the report of the determinations added (sample name: the first protocol's, report date:
    // today, unless set). False (and `error`) when they are no sample's parallel determinations:
    // none, different methods, different kinds of sample, one analysis twice, or unreadable norms.
    bool evaluate(std::string* error = nullptr);
    bool evaluated() const { return m_report.has_value(); }
    report::SampleReport& report() { return *m_report; }
    const report::SampleReport& report() const { return *m_report; }
    void setSample(const std::string& sample);
    void setReportDate(const std::string& date);

    // Asks the archive for the rows of each determination (by its bytes' hash) and lists them on the
    // report ("a.doc: записи № 12, 13, SHA-256 …"). A determination whose protocol had a curve
    // measured, edited or deleted after its results were recorded is refused as out of date, as the
    // mark beside the file refuses it where the file is: the archive says it on every workstation.
    bool trace(Archive& archive, std::string* error = nullptr);

    // Why no report may be issued: "" when it may (every determination stands).
    std::string refusal() const;
    // The refused determinations, one line each: "Zn, a.doc: результат устарел".
    std::vector<std::string> refusedLines() const;

    // The test report, written whole and atomically; refused (false, `error`) while refusal() says why.
    bool writePdf(const std::filesystem::path& out, std::string* error = nullptr) const;
    // The test report on a printer; refused the same way.
    bool print(QPagedPaintDevice& device, std::string* error = nullptr) const;

    // The text `ketra-cli result` prints, and its --json form (per element: the parallel values,
    // mean, Δ, the check, the result text).
    std::string text() const;
    std::string json() const;

    // What the archive keeps of the issued result (JSON): the determinations with their hashes and
    // recordings, and per element the values with the hash of the protocol each came from, the norm
    // used, the check and the result. A later change of the norms changes nothing here.
    std::string recordDetail() const;
    // The event of the issued result, told with the first determination's protocol.
    protocol::ArchiveEvent issuedEvent() const;
    // The recording of it for an archive written directly (the archive window): the first
    // determination's stored image goes with it when it came from the archive.
    Recording issuedRecording(const std::string& source) const;

private:
    std::filesystem::path m_programDir;
    std::vector<ChosenProtocol> m_chosen;
    std::vector<report::Determination> m_determinations;
    std::optional<report::SampleReport> m_report;
    std::optional<std::string> m_sample;
    std::optional<std::string> m_reportDate;
    bool m_traced = false;
    void listArchiveEntries();
};

// "issued", "two-more-needed" ... as the JSON and the recording name a status and a check.
const char* statusName(methods::ResultStatus status);
const char* checkName(methods::ParallelCheck check);

} // namespace ketra::archive::results
