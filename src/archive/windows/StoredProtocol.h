#pragma once
// A protocol as the archive keeps it: whether the file on disk still has the bytes a result came
// from, and a read-only copy of the stored bytes to open as a document.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ketra::archive::windows {

enum class FileState { Same, Changed, Missing };

// Compares the file's SHA-256 with the stored one (a file that cannot be read counts as missing).
FileState protocolFileState(const std::filesystem::path& file, const std::string& storedHash);

// Writes the stored bytes to `folder` as "<name> (архив <first 12 of hash>)<extension>", readable
// by this user only and without write permission, so the document window cannot save over it. The
// folder is made private (ensurePrivateFolder). Returns the path, or nullopt with
// the reason. A copy already there with the same bytes is used as it is.
std::optional<std::filesystem::path> writeStoredCopy(const std::filesystem::path& folder,
                                                     const std::filesystem::path& protocolPath,
                                                     const std::string& hash, const std::vector<std::uint8_t>& bytes,
                                                     std::string* error = nullptr);

// Where the copies go: a folder of this user's under the system's temporary folder.
std::filesystem::path storedCopyFolder();

// Makes `folder` (mode 0700) or checks it: a real folder (not a link), this user's, closed to
// others (its mode narrowed to 0700 when it was not). False with the reason otherwise.
bool ensurePrivateFolder(const std::filesystem::path& folder, std::string* error = nullptr);

} // namespace ketra::archive::windows
