#pragma once
// The protocol file: the record as 6308 lines of Windows-1251 text with CR LF line ends.
#include "common/AtomicFile.h"
#include "common/MessageSink.h"
#include "protocol/ProtocolRecord.h"

#include <filesystem>
#include <string>

namespace ketra::protocol {

inline constexpr int kProtocolFileLines = 6308;
// A protocol file is about 51 kB and cannot sensibly exceed a few times that (long comment lines):
// anything larger is refused before it is read.
inline constexpr std::uintmax_t kMaxProtocolFileBytes = 1u << 20;

// The whole text of the file for `record` (processingMode outside 1..2 written as 1).
std::string protocolFileText(const ProtocolRecord& record);

// Creates or replaces the file atomically. On failure the previous file stays intact, false is
// returned and `error` (when given) says why.
bool writeProtocolFile(const std::filesystem::path& path, const ProtocolRecord& record,
                       std::string* error = nullptr);

// Reads the file into the record; first stores the path into `filePath`. On failure shows the
// message through `sink` and sets status 13; callers test status right after the call. A file that
// ends before its last value (a truncated copy) fails with a message that says what is missing; one
// that is not a regular file, cannot be read or is larger than kMaxProtocolFileBytes fails with the
// reason. A missing file gives the format message.
void readProtocolFile(const std::filesystem::path& path, ProtocolRecord& record, common::MessageSink& sink);

// Reads \Base_Pr\Base\current.doc under the program directory; does not set filePath. A bad first
// line shows the message and leaves status as it was; any other failure sets 13.
void readCurrentProtocol(const std::filesystem::path& programDir, ProtocolRecord& record,
                         common::MessageSink& sink);

// Parses text already in memory (as readProtocolFile does for a file). `displayName` is the file
// name shown in the format message, `fullPath` the path shown in the read-failure message.
void readProtocolText(std::string text, const std::string& displayName, const std::string& fullPath,
                      ProtocolRecord& record, common::MessageSink& sink);

// The bytes of a protocol file, refused as readProtocolFile refuses them (not a regular file, too
// large), with the reason.
common::FileBytes readProtocolBytes(const std::filesystem::path& path);

// What the text says about a file that ends at `firstMissingLine` (1-based): the line and the parts
// that are not there (UTF-8, begins in lower case).
std::string missingPartsText(int firstMissingLine);

enum class UncheckedRead {
    Ok,
    NumberOutOfRange, // a number did not fit; the record keeps what was read
    Truncated,        // the text ended early; the record keeps what was read
    WrongEncoding,    // the text is UTF-16; nothing was read
};

// The report library's own reading: the first line is taken but not checked, nothing is shown, and
// every line is read into `record` as far as it converts (filePath is left alone). A text that is
// not whole (truncated, UTF-16) is told apart, with `why` (UTF-8) saying what is wrong.
UncheckedRead readProtocolTextUnchecked(std::string text, ProtocolRecord& record, std::string* why = nullptr);

} // namespace ketra::protocol
