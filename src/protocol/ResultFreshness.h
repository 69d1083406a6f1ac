#pragma once
// Element results that a later measurement has overtaken.
//
// Processing stores an element's results in the protocol; measuring one of its curves again leaves
// them there although they no longer belong to the curves. The protocol file cannot carry a mark (its
// line sequence is fixed and read by other programs), so the mark lives in a small file beside it,
// "<protocol file>.stale": per element slot, a digest of the results as they stood when a curve was
// measured again. An element's results are out of date while they still match that digest; storing
// new results for the element changes them, which ends the mark without anyone having to clear it.
#include "protocol/ProtocolRecord.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::protocol {

using StaleDigests = std::array<std::optional<std::uint64_t>, kElements>; // [e - 1]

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
    std::string error;          // why it was not written
    std::string markError;      // written, but the results could not be marked out of date
};
// Writes a protocol whose curves may have been edited (deleted, pasted, restored, smoothed ...) over
// the file it came from. When the curves differ from those the file held, the stored element results
// were processed on other curves and are marked out of date, as after a new measurement. A file
// that was not there or not readable counts as unchanged: there were no results processed on it.
EditedWrite writeEditedProtocol(const std::filesystem::path& protocolFile, const ProtocolRecord& record);

// True when the element's stored results predate a later measurement of the protocol's curves.
bool resultsOutOfDate(const std::filesystem::path& protocolFile, const ProtocolRecord& record, int element);
// The same for the file the record was read from (its filePath); false when that is not a file.
bool resultsOutOfDate(const ProtocolRecord& record, int element);

// Said before the reason when the mark could not be written.
inline constexpr std::string_view kMarkNotWritten = "Отметка об устаревших результатах обработки не записана: ";
inline constexpr std::string_view kResultsOutOfDate = "результат устарел: кривые измерены заново после обработки";

} // namespace ketra::protocol
