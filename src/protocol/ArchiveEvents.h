#pragma once
// What the results archive hears about protocol files: results stored, curves stored or edited, a
// protocol saved under another name, a method applied. The core tells; a program that keeps an
// archive installs an observer at start (ketra and ketra-cli install the recorder of
// archive/Recorder.h). Without an observer nothing happens: the core never waits for the archive.
//
// Events are told on the thread that stored the file, right after the store succeeded. An observer
// must return quickly (it queues the event) and must not throw.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::protocol {

enum class ArchiveEventKind {
    ResultsStored, // element results written into the protocol
    CurveStored,   // a curve written by a measurement
    CurveEdited,   // a curve changed by an editing command
    CurveDeleted,  // a curve removed by an editing command
    SavedAs,       // the protocol saved under another name (previousPath is the old one)
    MethodApplied, // a method's parameters applied to the protocol
    SampleResultIssued, // a sample's result from its parallel determinations (the first one's protocol;
                        // detail: the determinations, the norms used, the check and the result)
};

// One element's stored result as the processing computed it (values the protocol file does not
// keep, such as the dilution-corrected concentration, come from here).
struct StoredElementResult {
    int slot = 0;              // 1..5
    std::string symbol;        // UTF-8, blanks removed
    int signalMode = 1;        // 1 peak height, 2 peak area
    double cellConcentration = 0;
    std::optional<double> sampleConcentration; // when the sample factor is known
    std::optional<double> pi;                  // Пи, % (four curves or more)
    std::optional<double> correctedConcentration; // corrected for the dilution by the additions
    std::optional<double> halfWidth95;            // of the corrected value, in the sample when known
    std::optional<double> rSquared;
    std::string verdict;              // "надёжно", "проверьте" or "" (no assessment)
    std::vector<std::string> reasons; // UTF-8
    bool clipped = false;
    std::string unit; // UTF-8, as the result text shows it
};

struct ArchiveEvent {
    ArchiveEventKind kind = ArchiveEventKind::ResultsStored;
    std::filesystem::path protocolPath;
    std::filesystem::path previousPath; // SavedAs: the name it had before
    int curveKind = 0;                  // Curve*: 1..6
    std::string detail;                 // UTF-8, free text for the audit trail ("Все пики", a method number)
    std::vector<StoredElementResult> results; // ResultsStored
};

class ArchiveObserver {
public:
    virtual ~ArchiveObserver() = default;
    virtual void protocolEvent(const ArchiveEvent& event) = 0;
};

// The observer of this process (one, or none); install before any protocol is stored, and remove
// (nullptr) before destroying it.
void installArchiveObserver(ArchiveObserver* observer);
ArchiveObserver* archiveObserver();
// Tells the installed observer, if any; an exception from it is swallowed (the store succeeded).
void notifyArchive(const ArchiveEvent& event);

// Tells that the protocol stored at `protocolPath` was made with method `methodNumber` (UTF-8;
// blanks around it are left out): ketra-cli new and demo, and a new protocol of the windows.
void notifyMethodApplied(const std::filesystem::path& protocolPath, std::string_view methodNumber);

} // namespace ketra::protocol
