/*
 * Remembers the "Фон = 0" choice as a marker file named after the protocol file with ".fon0"
 * appended. The choice counts as remembered only while that file holds exactly the kZeroMemo
 * bytes. Forgetting the choice removes the file.
 */
#include "protocol/ProcessingMemo.h"

#include "common/AtomicFile.h"

#include <system_error>

namespace ketra::protocol {

namespace {
constexpr std::string_view kZeroMemo = "KETRA-FON0-1\r\n";
} // namespace

std::filesystem::path backgroundZeroMemoPath(const std::filesystem::path& protocolFile) {
    std::filesystem::path p = protocolFile;
    p += ".fon0";
    return p;
}

bool backgroundZeroRemembered(const std::filesystem::path& protocolFile) {
    if (protocolFile.empty()) return false;
    const auto bytes = common::readFileBytes(backgroundZeroMemoPath(protocolFile));
    // A file that cannot be read, or that holds any other bytes, reads as not remembered.
    return bytes && *bytes == kZeroMemo;
}

bool rememberBackgroundZero(const std::filesystem::path& protocolFile, bool on, std::string* error) {
    // With no protocol path there is nowhere to keep the choice, so it reports success without
    // writing.
    if (protocolFile.empty()) return true;
    const auto path = backgroundZeroMemoPath(protocolFile);
    if (on) return common::writeFileAtomic(path, std::string(kZeroMemo), error);
    std::error_code ec;
    // The error_code form does not throw, and a file that is already absent is not an error, so
    // forgetting twice succeeds.
    std::filesystem::remove(path, ec);
    if (ec && error != nullptr) *error = path.string() + ": " + ec.message();
    return !ec;
}

} // namespace ketra::protocol
