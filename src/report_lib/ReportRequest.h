#pragma once
// The report request NDoc.txt: the protocol to report on and the five element selection flags,
// written by the program just before it calls the report library.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ketra::report {

inline constexpr std::size_t kRequestPathLength = 255;

struct ReportRequest {
    std::string protocolPath; // Windows-1251, at most 255 characters
    // Element slots 1 to 5 (main element first); only 1 means selected.
    std::array<std::uint8_t, 5> flags{1, 0, 0, 0, 0};
    // The element slot (1 to 5) the chemist has selected in the processing window: reports 1 and 2
    // describe it. 0: the element the protocol names as its current one.
    int element = 0;
    // Where the protocol's results stand in the results archive ("Архив: запись № 1234 · 5f3a9c…",
    // UTF-8), as the caller found it for the protocol's bytes as they are now; empty when the archive
    // could not say. Report 2 prints it.
    std::string archiveAnchor = {};

    std::filesystem::path protocolFile() const;
    friend bool operator==(const ReportRequest&, const ReportRequest&) = default;
};

// \Base_Pr\Base\NDoc.txt under the program directory.
std::filesystem::path reportRequestPath(const std::filesystem::path& programDir);

// The request used when NDoc.txt cannot be opened: \Base_Pr\Base\current.doc, main element only.
ReportRequest defaultReportRequest(const std::filesystem::path& programDir);

// Six lines: the path (cut to 255 characters), then each flag in decimal; a seventh with the
// selected element when there is one (a reader of six lines passes over it), and an eighth with the
// archive anchor (Windows-1251) when there is one, the seventh then 0 if no element is selected. Atomic; on failure the
// previous file stays, false is returned and `error` (when given) says why.
bool writeReportRequest(const std::filesystem::path& programDir, const ReportRequest& request,
                        std::string* error = nullptr);
// The path line alone, as a document window writes it when it becomes active; reads back with the
// flags 1, 0, 0, 0, 0.
bool writeReportPath(const std::filesystem::path& programDir, std::string_view protocolPath,
                     std::string* error = nullptr);

// The path from line 1 (at most 255 characters), then five integers, each kept as one byte. When a
// flag is not a number or the file ends early, the flags are 1, 0, 0, 0, 0 and the path stays. An
// element line after the flags is taken when it reads 1 to 5; anything else leaves the element 0. The
// line after a numeric element line is the archive anchor.
ReportRequest parseReportRequest(std::string_view text);
// The default request when the file cannot be opened.
ReportRequest readReportRequest(const std::filesystem::path& programDir);

} // namespace ketra::report
