/*
 * Records, in a side file next to a protocol, which element slots hold results that later changes
 * overtook: a digest of the results and a bit set of causes for each marked slot.
 * markResultsOutOfDate rebuilds that table from the record and the mark on disk, then writes it
 * atomically, or deletes the file when no slot stays marked. outOfDateCauses reads the mark back
 * through readMark and parseStaleMark and reports causes only while the digest still matches.
 * writeEditedProtocol and writeProtocolCopy write the mark before the protocol and put the earlier
 * mark bytes back when the protocol write fails.
 */
#include "protocol/ResultFreshness.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/Translate.h"
#include "protocol/ProtocolFile.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

namespace ketra::protocol {
namespace {

// Header of the current form, whose entry lines carry a digest and a causes field.
constexpr std::string_view kMagic = "KETRA-STALE-2";
// Header of the earlier form, whose entry lines carry only a digest; parseStaleMark still reads
// it.
constexpr std::string_view kMagicFirst = "KETRA-STALE-1";

// Mixes each byte into h by xor and then multiply, then mixes one separator step after the field,
// so field boundaries count: the fields "ab","c" and "a","bc" give different digests.
void add(std::uint64_t& h, std::string_view text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    h ^= 0xFF; // field separator
    h *= 0x100000001b3ULL;
}

// Drops trailing CR and spaces and leading spaces, so CRLF and LF mark files parse alike; tabs are
// kept and make a line invalid.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

} // namespace

// A slot counts as processed when its result symbol has any non-blank character; an all-blank or
// empty symbol, or a slot outside 1..kElements, means no results.
bool hasStoredResults(const ProtocolRecord& r, int e) {
    if (e < 1 || e > kElements) return false;
    return r.resultSymbols[std::size_t(e - 1)].view().find_first_not_of(' ') != std::string_view::npos;
}

// For a slot outside 1..kElements, returns the starting value unhashed. Blanks in the symbol are
// dropped so padding never changes the digest. Each number is hashed as its fixed-width text, not
// its bits, so a record whose doubles changed only past the written digits keeps its digest.
std::uint64_t resultDigest(const ProtocolRecord& r, int e) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    if (e < 1 || e > kElements) return h;
    const auto i = std::size_t(e - 1);
    std::string symbol;
    for (char c : r.resultSymbols[i].view())
        if (c != ' ') symbol.push_back(c);
    add(h, symbol);
    // The formats the protocol file keeps them in.
    add(h, common::formatFixed(r.concByHeight[i], 10, 6));
    add(h, common::formatFixed(r.concByArea[i], 10, 6));
    add(h, common::formatFixed(r.addedConcentration[i], 10, 6));
    add(h, common::formatFixed(r.netSignal[i], 6, 3));
    add(h, common::formatFixed(r.errorByHeight[i], 6, 3));
    add(h, common::formatFixed(r.errorByArea[i], 6, 3));
    // Peak height and area are hashed for every curve kind, whether or not that kind was measured.
    for (int k = 1; k <= kCurveKinds; ++k) {
        add(h, common::formatFixed(r.peakHeight(e, k), 6, 3));
        add(h, common::formatFixed(r.peakArea(e, k), 6, 3));
    }
    add(h, common::formatInt(r.windowFirst[i]));
    add(h, common::formatInt(r.windowLast[i]));
    add(h, common::formatInt(r.windowCount[i]));
    for (int k = 2; k <= kCurveKinds; ++k)
        add(h, common::formatFixed(r.deltaConcentration(e, k), 8, 4));
    add(h, common::formatFixed(r.fittedSignal[i], 8, 4));
    return h;
}

// Appends to the whole name, extension included: "P1.dat" gives "P1.dat.stale".
std::filesystem::path staleMarkPath(const std::filesystem::path& protocolFile) {
    std::filesystem::path p = protocolFile;
    p += ".stale";
    return p;
}

// Writes the header, then one CRLF line per slot that has an entry: slot number, digest and causes
// in lowercase hex. For example, slot 3 with digest 0x1a2b and causes 0x41 gives "3 1a2b 41".
// Slots without an entry get no line. The 17-byte buffer fits the 16 hex digits of a 64-bit
// digest.
std::string staleMarkText(const StaleDigests& digests) {
    std::string out(kMagic);
    out += "\r\n";
    for (int e = 1; e <= kElements; ++e) {
        const auto& d = digests[std::size_t(e - 1)];
        if (!d) continue;
        char hex[17];
        const auto r = std::to_chars(hex, hex + sizeof hex, d->digest, 16);
        char causes[9];
        const auto c = std::to_chars(causes, causes + sizeof causes, d->causes, 16);
        out += std::to_string(e) + " " + std::string(hex, r.ptr) + " " + std::string(causes, c.ptr) + "\r\n";
    }
    return out;
}

namespace {

// Succeeds only when the whole non-empty text is base-16 digits that fit T; a "0x" prefix, a sign,
// trailing text or overflow all fail.
template <class T> bool hexValue(std::string_view text, T& value) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

} // namespace

// Any malformed line makes the whole mark unreadable (nullopt), the same result as no mark at all.
// Empty input fails because the header is missing. Lines of the earlier form leave causes at
// StaleEntry's default, kCurvesMeasured. If a slot appears twice, its later line wins.
std::optional<StaleDigests> parseStaleMark(std::string_view bytes) {
    StaleDigests digests{};
    bool first = true;
    bool withCauses = true;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = trimmed(bytes.substr(0, end));
        // When no newline is left, the rest is the last line and the loop ends after it.
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (first) {
            // The first form of the file knew one cause only, a new measurement.
            if (line == kMagicFirst)
                withCauses = false;
            else if (line != kMagic)
                return std::nullopt;
            first = false;
            continue;
        }
        if (line.empty()) continue;
        const std::size_t blank = line.find(' ');
        // The slot must be one digit followed by a space, so "10 ..." is rejected, and the digit
        // test only covers slots up to 9.
        if (blank != 1 || line[0] < '1' || line[0] > char('0' + kElements)) return std::nullopt;
        std::string_view rest = line.substr(2);
        StaleEntry entry;
        if (withCauses) {
            const std::size_t second = rest.find(' ');
            if (second == std::string_view::npos) return std::nullopt;
            // Zero causes, or bits outside kAllCauses, are refused, matching what
            // markResultsOutOfDate ever writes.
            if (!hexValue(rest.substr(second + 1), entry.causes) || entry.causes == 0 ||
                (entry.causes & ~kAllCauses) != 0)
                return std::nullopt;
            rest = rest.substr(0, second);
        }
        // In the earlier form, a line with a trailing causes field fails here, because the space
        // is not a hex digit.
        if (!hexValue(rest, entry.digest)) return std::nullopt;
        digests[std::size_t(line[0] - '1')] = entry;
    }
    // Input that had no header line at all.
    if (first) return std::nullopt;
    return digests;
}

namespace {

// A missing file, an unreadable file and a malformed file all give nullopt; callers treat them
// alike as "no mark".
std::optional<StaleDigests> readMark(const std::filesystem::path& protocolFile) {
    const auto bytes = common::readFileBytes(staleMarkPath(protocolFile));
    if (!bytes) return std::nullopt;
    return parseStaleMark(*bytes);
}

} // namespace

// Every slot gets kCurvesMeasured; the other overload marks only slots that have stored results.
bool markResultsOutOfDate(const std::filesystem::path& protocolFile, const ProtocolRecord& r, std::string* error) {
    ElementCauses causes;
    causes.fill(kCurvesMeasured);
    return markResultsOutOfDate(protocolFile, r, causes, error);
}

// Builds the table afresh. A slot without results loses its mark. A slot whose old entry still
// matches its digest keeps that entry. A non-zero cause re-marks the slot with the current digest,
// adding its bits to the kept ones. Example: old entry {D, 0x1}, digest still D, cause
// kRangeChanged (0x40) gives {D, 0x41}. A slot whose old mark no longer matches and that gets no
// new cause ends up unmarked.
bool markResultsOutOfDate(const std::filesystem::path& protocolFile, const ProtocolRecord& r,
                          const ElementCauses& causes, std::string* error) {
    const auto before = readMark(protocolFile);
    StaleDigests digests{};
    bool any = false;
    bool changed = false;
    for (int e = 1; e <= kElements; ++e) {
        const auto i = std::size_t(e - 1);
        if (!hasStoredResults(r, e)) {
            // Dropping a mark this slot had is a change that needs a rewrite.
            changed = changed || (before && (*before)[i]);
            continue;
        }
        const std::uint64_t digest = resultDigest(r, e);
        // A mark the results still match stays, with what overtook them before.
        if (before && (*before)[i] && (*before)[i]->digest == digest) digests[i] = (*before)[i];
        if (causes[i] != 0) {
            const unsigned kept = digests[i] ? digests[i]->causes : 0u;
            // Masking keeps bits out of the file that parseStaleMark would reject, which would
            // discard the whole mark.
            digests[i] = StaleEntry{digest, kept | (causes[i] & kAllCauses)};
        }
        any = any || digests[i].has_value();
        // With no readable earlier mark, any slot that has results counts as changed, so the file
        // gets written.
        changed = changed || !before || (*before)[i] != digests[i];
    }
    const auto path = staleMarkPath(protocolFile);
    if (!any) {
        // Nothing stored that could be mistaken for current; an old mark has nothing left to match.
        std::error_code ec;
        // A failed removal is ignored and still reported as success.
        std::filesystem::remove(path, ec);
        return true;
    }
    // Leaves the file untouched when the rebuilt table equals what was read.
    if (!changed) return true;
    return common::writeFileAtomic(path, staleMarkText(digests), error);
}

// Sample-wide inputs (cell volume, sample volume and amount, sweep direction) set their bits for
// every slot alike; only the standard, addition volumes, range and symbol are per element. The
// four addition volumes share one bit.
unsigned inputChanges(const ProtocolRecord& a, const ProtocolRecord& b, int e) {
    if (e < 1 || e > kElements) return 0;
    // As the protocol file keeps them: a value that only differs beyond the written digits is no change.
    auto differ = [](double x, double y) {
        // The comparison of the texts is made only when the doubles are not already equal.
        return x != y && common::formatFixed(x, 10, 6) != common::formatFixed(y, 10, 6);
    };
    auto noBlanks = [](std::string_view s) {
        std::string out;
        for (char c : s)
            if (c != ' ') out.push_back(c);
        return out;
    };
    unsigned causes = 0;
    if (differ(a.cellSampleVolume, b.cellSampleVolume)) causes |= kCellVolumeChanged;
    if (differ(a.totalSampleVolume, b.totalSampleVolume) || differ(a.initialAmount, b.initialAmount))
        causes |= kSampleAmountChanged;
    if (differ(a.additionConcentration(e), b.additionConcentration(e))) causes |= kStandardChanged;
    for (int j = 1; j <= 4; ++j)
        if (differ(a.additionVolume(e, j), b.additionVolume(e, j))) causes |= kVolumesChanged;
    if (differ(a.rangeMin(e), b.rangeMin(e)) || differ(a.rangeMax(e), b.rangeMax(e))) causes |= kRangeChanged;
    if (noBlanks(a.elementSymbol(e).view()) != noBlanks(b.elementSymbol(e).view())) causes |= kElementChanged;
    if (noBlanks(a.sweepDirection.view()) != noBlanks(b.sweepDirection.view())) causes |= kSweepDirectionChanged;
    return causes;
}

// Copies the mark bytes unchanged, since the digests depend only on the record's contents and not
// on its path. When `from` has no readable mark, a mark left at `to` is deleted so it cannot apply
// to the copy.
bool carryResultMark(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
    if (from == to) return true;
    const auto bytes = common::readFileBytes(staleMarkPath(from));
    if (!bytes) {
        std::error_code ec;
        std::filesystem::remove(staleMarkPath(to), ec);
        return true;
    }
    return common::writeFileAtomic(staleMarkPath(to), *bytes, error);
}

// Reads `to`'s mark before carrying so that a failed protocol write can put it back. A mark that
// could not be carried is reported in markError, and the protocol is written anyway.
bool writeProtocolCopy(const std::filesystem::path& from, const std::filesystem::path& to, const ProtocolRecord& record,
                       std::string* error, std::string* markError) {
    const auto markPath = staleMarkPath(to);
    const auto earlierMark = common::readFileBytes(markPath);
    std::string why;
    const bool carried = carryResultMark(from, to, &why);
    if (!carried && markError) *markError = why;
    if (writeProtocolFile(to, record, error)) return true;
    // With from == to nothing was carried, so there is nothing to undo. A failure of this restore
    // is not reported.
    if (carried && from != to) {
        std::error_code ec;
        if (earlierMark)
            common::writeFileAtomic(markPath, *earlierMark);
        else
            std::filesystem::remove(markPath, ec);
    }
    return false;
}

// Kinds beyond curveCount are not compared, even when their stored points differ. The points are
// compared at the file's 6.3 text.
bool curvesDiffer(const ProtocolRecord& a, const ProtocolRecord& b) {
    if (a.curveCount != b.curveCount) return true;
    const int stored = std::min<int>(a.curveCount, kCurveKinds);
    // Both sides as the file's text gives them back, so a value that only differs beyond the written
    // digits is no change.
    auto same = [](double x, double y) { return x == y || common::formatFixed(x, 6, 3) == common::formatFixed(y, 6, 3); };
    for (int k = 1; k <= stored; ++k)
        for (int i = 1; i <= kPoints; ++i)
            if (!same(a.current(k, i), b.current(k, i)) || !same(a.potential(k, i), b.potential(k, i))) return true;
    return false;
}

// A previous file that is missing, or that fails to parse, leaves every cause at zero, so the mark
// is not touched. Otherwise each slot's causes are its input changes plus curveCause when the
// curves differ; markResultsOutOfDate then marks only the slots that have stored results in the
// new record.
EditedWrite writeEditedProtocol(const std::filesystem::path& protocolFile, const ProtocolRecord& record,
                                OutOfDateCause curveCause) {
    EditedWrite out;
    std::optional<ProtocolRecord> before;
    ElementCauses causes{};
    if (const auto bytes = readProtocolBytes(protocolFile)) {
        ProtocolRecord held;
        if (readProtocolTextUnchecked(*bytes.bytes, held) == UncheckedRead::Ok) before = std::move(held);
    }
    if (before) {
        out.curvesChanged = curvesDiffer(*before, record);
        for (int e = 1; e <= kElements; ++e) {
            const unsigned inputs = inputChanges(*before, record, e);
            out.inputsChanged = out.inputsChanged || inputs != 0;
            causes[std::size_t(e - 1)] = inputs | (out.curvesChanged ? unsigned(curveCause) : 0u);
        }
    }
    const bool changed = out.curvesChanged || out.inputsChanged;
    // The mark goes first: killed between the two writes, the program shows the old results as out
    // of date (true of the new inputs, too cautious for the old), never the new inputs' results as
    // current. A write that fails puts the mark back as it was.
    const auto markPath = staleMarkPath(protocolFile);
    // Taken before marking, because marking may rewrite the mark or delete it when no slot stays
    // marked.
    const auto earlierMark = common::readFileBytes(markPath);
    // A marking failure lands in markError, and the protocol is still written.
    if (changed) markResultsOutOfDate(protocolFile, record, causes, &out.markError);
    out.written = writeProtocolFile(protocolFile, record, &out.error);
    // The restore runs only when marking reported no error, so the mark goes back to the bytes
    // read above, or is removed if there were none.
    if (!out.written && changed && out.markError.empty()) {
        std::error_code ec;
        if (earlierMark)
            common::writeFileAtomic(markPath, *earlierMark);
        else
            std::filesystem::remove(markPath, ec);
    }
    // Nothing changed on disk, so the caller is told of no change; error says why.
    if (!out.written) out.curvesChanged = out.inputsChanged = false;
    return out;
}

// Reports the stored causes only when the slot has results, a path is given, the mark reads, and
// the slot's digest equals the current one. New results change the digest, so the old mark stops
// applying without being deleted.
unsigned outOfDateCauses(const std::filesystem::path& protocolFile, const ProtocolRecord& r, int e) {
    if (!hasStoredResults(r, e) || protocolFile.empty()) return 0;
    const auto digests = readMark(protocolFile);
    if (!digests) return 0;
    const auto& d = (*digests)[std::size_t(e - 1)];
    return d && d->digest == resultDigest(r, e) ? d->causes : 0u;
}

unsigned outOfDateCauses(const ProtocolRecord& r, int e) {
    // filePath is held in Windows-1251 and converted to UTF-8 before use as a path; an empty path
    // or one that is not a regular file gives 0.
    const std::string path = common::cp1251ToUtf8(r.filePath.view());
    if (path.empty()) return 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    return outOfDateCauses(std::filesystem::path(path), r, e);
}

bool resultsOutOfDate(const std::filesystem::path& protocolFile, const ProtocolRecord& r, int e) {
    return outOfDateCauses(protocolFile, r, e) != 0;
}

bool resultsOutOfDate(const ProtocolRecord& r, int e) {
    return outOfDateCauses(r, e) != 0;
}

std::string markNotWrittenText() {
    return common::trText("ResultFreshness", kMarkNotWritten.data());
}

// Joins the phrase of each set bit in table order, separated by ", ". Bits not in the table are
// ignored. Causes 0 give "". For example, 0x41 gives the curves-measured phrase, then the range
// phrase.
std::string outOfDateReason(unsigned causes) {
    static constexpr std::pair<unsigned, std::string_view> kWords[] = {
        {kCurvesMeasured, "кривые измерены заново"},
        {kCurvesEdited, "кривые изменены"},
        {kCellVolumeChanged, "изменён объём пробы в ячейке"},
        {kSampleAmountChanged, "изменены объём или масса пробы"},
        {kStandardChanged, "изменена концентрация стандарта"},
        {kVolumesChanged, "изменены объёмы добавок"},
        {kRangeChanged, "изменён диапазон элемента"},
        {kElementChanged, "изменён элемент"},
        {kSweepDirectionChanged, "изменено направление развёртки"},
    };
    std::string joined;
    for (const auto& [bit, words] : kWords)
        if ((causes & bit) != 0) joined += (joined.empty() ? "" : ", ") + std::string(words);
    if (joined.empty()) return {};
    return "результат устарел: " + joined + " после обработки";
}

} // namespace ketra::protocol
