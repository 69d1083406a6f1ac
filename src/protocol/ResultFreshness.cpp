#include "protocol/ResultFreshness.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "protocol/ProtocolFile.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace ketra::protocol {
namespace {

constexpr std::string_view kMagic = "KETRA-STALE-1";

void add(std::uint64_t& h, std::string_view text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    h ^= 0xFF; // field separator
    h *= 0x100000001b3ULL;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

} // namespace

bool hasStoredResults(const ProtocolRecord& r, int e) {
    if (e < 1 || e > kElements) return false;
    return r.resultSymbols[std::size_t(e - 1)].view().find_first_not_of(' ') != std::string_view::npos;
}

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

std::filesystem::path staleMarkPath(const std::filesystem::path& protocolFile) {
    std::filesystem::path p = protocolFile;
    p += ".stale";
    return p;
}

std::string staleMarkText(const StaleDigests& digests) {
    std::string out(kMagic);
    out += "\r\n";
    for (int e = 1; e <= kElements; ++e) {
        const auto& d = digests[std::size_t(e - 1)];
        if (!d) continue;
        char hex[17];
        const auto r = std::to_chars(hex, hex + sizeof hex, *d, 16);
        out += std::to_string(e) + " " + std::string(hex, r.ptr) + "\r\n";
    }
    return out;
}

std::optional<StaleDigests> parseStaleMark(std::string_view bytes) {
    StaleDigests digests{};
    bool first = true;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = trimmed(bytes.substr(0, end));
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (first) {
            if (line != kMagic) return std::nullopt;
            first = false;
            continue;
        }
        if (line.empty()) continue;
        const std::size_t blank = line.find(' ');
        if (blank != 1 || line[0] < '1' || line[0] > char('0' + kElements)) return std::nullopt;
        const std::string_view hex = line.substr(2);
        std::uint64_t value = 0;
        const auto r = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (hex.empty() || r.ec != std::errc() || r.ptr != hex.data() + hex.size()) return std::nullopt;
        digests[std::size_t(line[0] - '1')] = value;
    }
    if (first) return std::nullopt;
    return digests;
}

bool markResultsOutOfDate(const std::filesystem::path& protocolFile, const ProtocolRecord& r, std::string* error) {
    StaleDigests digests{};
    bool any = false;
    for (int e = 1; e <= kElements; ++e) {
        if (!hasStoredResults(r, e)) continue;
        digests[std::size_t(e - 1)] = resultDigest(r, e);
        any = true;
    }
    const auto path = staleMarkPath(protocolFile);
    if (!any) {
        // Nothing stored that could be mistaken for current; an old mark has nothing left to match.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return true;
    }
    return common::writeFileAtomic(path, staleMarkText(digests), error);
}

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

bool writeProtocolCopy(const std::filesystem::path& from, const std::filesystem::path& to, const ProtocolRecord& record,
                       std::string* error, std::string* markError) {
    const auto markPath = staleMarkPath(to);
    const auto earlierMark = common::readFileBytes(markPath);
    std::string why;
    const bool carried = carryResultMark(from, to, &why);
    if (!carried && markError) *markError = why;
    if (writeProtocolFile(to, record, error)) return true;
    if (carried && from != to) {
        std::error_code ec;
        if (earlierMark)
            common::writeFileAtomic(markPath, *earlierMark);
        else
            std::filesystem::remove(markPath, ec);
    }
    return false;
}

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

EditedWrite writeEditedProtocol(const std::filesystem::path& protocolFile, const ProtocolRecord& record) {
    EditedWrite out;
    std::optional<ProtocolRecord> before;
    if (const auto bytes = readProtocolBytes(protocolFile)) {
        ProtocolRecord held;
        if (readProtocolTextUnchecked(*bytes.bytes, held) == UncheckedRead::Ok) before = std::move(held);
    }
    out.curvesChanged = before && curvesDiffer(*before, record);
    // The mark goes first: killed between the two writes, the program shows the old results as out
    // of date (true of the new curves, too cautious for the old), never new curves' results as
    // current. A write that fails puts the mark back as it was.
    const auto markPath = staleMarkPath(protocolFile);
    const auto earlierMark = common::readFileBytes(markPath);
    if (out.curvesChanged) markResultsOutOfDate(protocolFile, record, &out.markError);
    out.written = writeProtocolFile(protocolFile, record, &out.error);
    if (!out.written && out.curvesChanged && out.markError.empty()) {
        std::error_code ec;
        if (earlierMark)
            common::writeFileAtomic(markPath, *earlierMark);
        else
            std::filesystem::remove(markPath, ec);
    }
    if (!out.written) out.curvesChanged = false;
    return out;
}

bool resultsOutOfDate(const std::filesystem::path& protocolFile, const ProtocolRecord& r, int e) {
    if (!hasStoredResults(r, e) || protocolFile.empty()) return false;
    const auto bytes = common::readFileBytes(staleMarkPath(protocolFile));
    if (!bytes) return false;
    const auto digests = parseStaleMark(*bytes);
    if (!digests) return false;
    const auto& d = (*digests)[std::size_t(e - 1)];
    return d && *d == resultDigest(r, e);
}

bool resultsOutOfDate(const ProtocolRecord& r, int e) {
    const std::string path = common::cp1251ToUtf8(r.filePath.view());
    if (path.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    return resultsOutOfDate(std::filesystem::path(path), r, e);
}

} // namespace ketra::protocol
