#pragma once
// Element results that a later measurement has overtaken.
//
// Processing stores an element's results in the protocol; measuring one of its curves again leaves
// them there although they no longer belong to the curves. The protocol file cannot carry a mark (its
// line sequence is fixed and read by other programs), so the mark lives in a small file beside it,
// "<protocol file>.stale": per element slot, a digest of the results as they stood when a curve was
// measured again, and what overtook them (the curves, or an input of the calculation such as the
// cell volume or an addition's standard). An element's results are out of date while they still
// match that digest; storing new results for the element changes them, which ends the mark without
// anyone having to clear it.
#include "common/Translate.h"
#include "protocol/ProtocolRecord.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::protocol {

// What overtook an element's stored results; several may add up while the results stay unchanged.
enum OutOfDateCause : unsigned {
    kCurvesMeasured = 1u << 0,       // a curve was measured anew
    kCurvesEdited = 1u << 1,         // curves deleted, pasted, restored, smoothed ...
    kCellVolumeChanged = 1u << 2,    // the sample volume in the cell
    kSampleAmountChanged = 1u << 3,  // the whole sample volume, the initial volume or mass
    kStandardChanged = 1u << 4,      // the concentration of the element's standard
    kVolumesChanged = 1u << 5,       // the volumes of the element's additions
    kRangeChanged = 1u << 6,         // the element's potential range
    kElementChanged = 1u << 7,       // another element in the slot
    kSweepDirectionChanged = 1u << 8 // the direction the peaks are searched in
};
inline constexpr unsigned kAllCauses = (1u << 9) - 1;

struct StaleEntry {
    std::uint64_t digest = 0;
    unsigned causes = kCurvesMeasured;
    friend bool operator==(const StaleEntry&, const StaleEntry&) = default;
};
using StaleDigests = std::array<std::optional<StaleEntry>, kElements>; // [e - 1]
using ElementCauses = std::array<unsigned, kElements>;                // [e - 1], 0 unchanged

// True when processing stored results for the element slot (1..5).
bool hasStoredResults(const ProtocolRecord& record, int element);
// A digest of the element's stored results, taken over the texts the protocol file holds for them, so
// a protocol written and read back keeps its digest.
std::uint64_t resultDigest(const ProtocolRecord& record, int element);

std::filesystem::path staleMarkPath(const std::filesystem::path& protocolFile);
// The mark file's text and its reading; no value for bytes that are not such a file.
std::string staleMarkText(const StaleDigests& digests);
std::optional<StaleDigests> parseStaleMark(std::string_view bytes);

// A curve of the protocol was measured anew: every element with stored results is marked. False (and
// `error`) when the mark could not be written; nothing to mark is not a failure.
bool markResultsOutOfDate(const std::filesystem::path& protocolFile, const ProtocolRecord& record,
                          std::string* error = nullptr);
// Marks each element with stored results and a cause in `causes`; the causes of a mark its results
// still match are kept beside the new ones, other elements keep their marks as they are.
bool markResultsOutOfDate(const std::filesystem::path& protocolFile, const ProtocolRecord& record,
                          const ElementCauses& causes, std::string* error = nullptr);
// The inputs of element `element`'s calculation that differ between the two records, as causes
// (compared as the protocol file keeps the numbers); 0 when none does.
unsigned inputChanges(const ProtocolRecord& before, const ProtocolRecord& after, int element);
// The protocol was written under another name too (save as, a duplicate): the copy's results are as
// out of date as those of the original, so its mark goes with it (and an old mark of `to` goes).
bool carryResultMark(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);
// Writes `record` to `to` as a copy of the protocol at `from` (save as, a duplicate), carrying the
// mark first: killed between the two writes, the copy never shows results as current that the
// original shows as out of date. A write that fails puts `to`'s earlier mark back. `markError`
// says when the mark could not be carried (the copy is written all the same).
bool writeProtocolCopy(const std::filesystem::path& from, const std::filesystem::path& to, const ProtocolRecord& record,
                       std::string* error, std::string* markError = nullptr);
// True when the two records hold different curves: another curve count, or another point in one of
// the curves stored (kinds 1..count). Compared as the protocol file keeps the numbers.
bool curvesDiffer(const ProtocolRecord& a, const ProtocolRecord& b);

// What writing an edited protocol did.
struct EditedWrite {
    bool written = false;       // the protocol file was replaced
    bool curvesChanged = false; // its curves are not those the file held before
    bool inputsChanged = false; // an input of some element's calculation is not what the file held
    std::string error;          // why it was not written
    std::string markError;      // written, but the results could not be marked out of date
};
// Writes a protocol whose curves or data may have been edited (curves deleted, pasted, restored,
// smoothed or measured; volumes, standards, ranges typed) over the file it came from. When the
// curves differ from those the file held, the stored element results were processed on other curves
// and are marked out of date with `curveCause`; an element whose calculation inputs differ is marked
// with what changed. A file that was not there or not readable counts as unchanged: there were no
// results processed on it.
EditedWrite writeEditedProtocol(const std::filesystem::path& protocolFile, const ProtocolRecord& record,
                                OutOfDateCause curveCause = kCurvesEdited);

// True when the element's stored results predate a later measurement of the protocol's curves.
bool resultsOutOfDate(const std::filesystem::path& protocolFile, const ProtocolRecord& record, int element);
// The same for the file the record was read from (its filePath); false when that is not a file.
bool resultsOutOfDate(const ProtocolRecord& record, int element);
// What overtook the element's stored results (OutOfDateCause bits); 0 when they are current.
unsigned outOfDateCauses(const std::filesystem::path& protocolFile, const ProtocolRecord& record, int element);
unsigned outOfDateCauses(const ProtocolRecord& record, int element);
// "результат устарел: " and what changed, "после обработки" (kResultsOutOfDate for a new measurement
// alone); "" for no cause.
std::string outOfDateReason(unsigned causes);

// Said before the reason when the mark could not be written: the source text (context
// "ResultFreshness"), and markNotWrittenText() in the interface's language. The reasons above go into
// the archive and stay in the source language.
inline constexpr std::string_view kMarkNotWritten =
    KETRA_TRANSLATE_NOOP("ResultFreshness", "Отметка об устаревших результатах обработки не записана: ");
std::string markNotWrittenText();
inline constexpr std::string_view kResultsOutOfDate = "результат устарел: кривые измерены заново после обработки";

} // namespace ketra::protocol
