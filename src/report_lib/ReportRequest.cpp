/*
 * Reads and writes the report request file under the program directory: a Windows-1251 path line,
 * five flag numbers, and optionally an element line followed by an archive anchor line. Writing
 * builds the text with a TextWriter and saves it to reportRequestPath. Reading cuts the first line
 * as the path and hands the rest to a FlagReader, which yields one integer per line. A file that
 * cannot be read gives defaultReportRequest. A flag list that is short or has a non-number resets
 * the flags to kDefaultFlags and keeps the path.
 */
#include "report_lib/ReportRequest.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/TextReader.h"
#include "common/TextWriter.h"

#include <optional>

namespace ketra::report {
namespace {

// Main element only. Used by the default request and again whenever the flags cannot be parsed.
constexpr std::array<std::uint8_t, 5> kDefaultFlags{1, 0, 0, 0, 0};

bool isBlank(char c) {
    // The byte is compared unsigned, so the space and every control character count as blanks,
    // while Windows-1251 letters at 0x80 and above do not.
    return static_cast<unsigned char>(c) <= 32;
}

// Reads integers the way the request file is read: blanks and line ends before a number are
// skipped, the number runs to the next blank, the rest of its line is passed over. Unlike the
// lenient protocol reader, a token that is not an integer is a failure here.
class FlagReader {
public:
    explicit FlagReader(std::string_view text) : m_text(text) {}
    std::optional<std::int32_t> next() {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= m_text.size()) return std::nullopt;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !isBlank(m_text[m_pos]))
            ++m_pos;
        // The rest of the line is skipped before returning, so a line such as "1 extra" reads as 1
        // and the next call starts on the following line.
        const auto value = common::parseInt(m_text.substr(start, m_pos - start));
        while (m_pos < m_text.size() && m_text[m_pos] != '\n')
            ++m_pos;
        return value;
    }
    // The line after the one the last number was read from, without its line end.
    std::string_view nextLine() {
        if (m_pos < m_text.size()) ++m_pos; // the '\n' ending the number's line
        std::size_t end = m_pos;
        // Stopping at '\r' as well keeps the CR of a CR LF file out of the anchor.
        while (end < m_text.size() && m_text[end] != '\r' && m_text[end] != '\n')
            ++end;
        return m_text.substr(m_pos, end - m_pos);
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

std::string cutPath(std::string_view path) {
    // Cuts by bytes, which for single-byte Windows-1251 text is the same as cutting by characters.
    return std::string(path.substr(0, kRequestPathLength));
}

} // namespace

std::filesystem::path ReportRequest::protocolFile() const {
    return std::filesystem::path(common::cp1251ToUtf8(protocolPath));
}

std::filesystem::path reportRequestPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Base\\NDoc.txt");
}

ReportRequest defaultReportRequest(const std::filesystem::path& programDir) {
    ReportRequest r;
    const auto current = common::resolveUnder(programDir, "\\Base_Pr\\Base\\current.doc");
    // The path is converted to Windows-1251 and then cut, the same form writeReportRequest emits
    // and parseReportRequest reads.
    r.protocolPath = cutPath(common::utf8ToCp1251(current.string()));
    r.flags = kDefaultFlags;
    return r;
}

bool writeReportRequest(const std::filesystem::path& programDir, const ReportRequest& request,
                        std::string* error) {
    common::TextWriter w;
    w.line(cutPath(request.protocolPath));
    for (const std::uint8_t f : request.flags)
        w.integer(f);
    // An element outside 1 to flags.size() (5) counts as none.
    const bool hasElement = request.element >= 1 && request.element <= static_cast<int>(request.flags.size());
    // When only an anchor exists, the element line is still written, as 0, so the anchor stays on
    // the line after the element where parseReportRequest looks for it.
    if (hasElement || !request.archiveAnchor.empty()) w.integer(hasElement ? request.element : 0);
    if (!request.archiveAnchor.empty()) w.line(common::utf8ToCp1251(request.archiveAnchor));
    return w.save(reportRequestPath(programDir), error);
}

bool writeReportPath(const std::filesystem::path& programDir, std::string_view protocolPath,
                     std::string* error) {
    common::TextWriter w;
    w.line(cutPath(protocolPath));
    return w.save(reportRequestPath(programDir), error);
}

ReportRequest parseReportRequest(std::string_view text) {
    ReportRequest r;
    std::size_t lineEnd = 0;
    while (lineEnd < text.size() && text[lineEnd] != '\r' && text[lineEnd] != '\n')
        ++lineEnd;
    r.protocolPath = cutPath(text.substr(0, lineEnd));
    std::size_t next = lineEnd;
    while (next < text.size() && text[next] != '\n')
        ++next;
    if (next < text.size()) ++next;

    FlagReader flags(text.substr(next));
    // All five flags must parse. The first failure restores kDefaultFlags and returns with no
    // element and no anchor.
    for (auto& f : r.flags) {
        const auto v = flags.next();
        if (!v) {
            r.flags = kDefaultFlags;
            return r;
        }
        f = static_cast<std::uint8_t>(*v); // one byte: the low 8 bits
    }
    const auto element = flags.next();
    // A six-line file ends here, with element 0 and an empty anchor.
    if (!element) return r;
    // A numeric but out-of-range element, such as 0 or 7, leaves element 0, but the anchor line
    // after it is still read.
    if (*element >= 1 && *element <= 5) r.element = *element;
    r.archiveAnchor = common::cp1251ToUtf8(flags.nextLine());
    return r;
}

ReportRequest readReportRequest(const std::filesystem::path& programDir) {
    const auto bytes = common::readFileBytes(reportRequestPath(programDir));
    // An unreadable or missing file yields the default request, not an empty one.
    if (!bytes) return defaultReportRequest(programDir);
    return parseReportRequest(*bytes);
}

} // namespace ketra::report
