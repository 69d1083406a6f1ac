#pragma once
// Whole-file reading and atomic replacement: a file is written to a temporary file beside the
// target, flushed to disk and renamed over it, so a failed write never leaves a half-written file.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::common {

// Why a whole-file read gave no bytes.
enum class ReadFailure {
    None,
    Missing,    // no such file
    NotRegular, // a folder, a named pipe, a device or a socket: never opened for reading
    Unreadable, // no permission
    TooLarge,   // larger than the reader allows (checked before anything is read)
    IoError,    // the read itself failed
};

struct FileBytes {
    std::optional<std::string> bytes; // the whole file, when read
    ReadFailure failure = ReadFailure::None;
    std::string reason; // in the interface's language, names the file; empty when read
    explicit operator bool() const { return bytes.has_value(); }
};

inline constexpr std::uintmax_t kNoSizeLimit = std::numeric_limits<std::uintmax_t>::max();

// Reads a regular file whole. Anything else (a folder, a pipe, a device) is refused without
// blocking, and a file larger than `maxBytes` is refused before it is read.
FileBytes readRegularFile(const std::filesystem::path& path, std::uintmax_t maxBytes = kNoSizeLimit);

// readRegularFile without the reason.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// Replaces (or creates) the file. On failure returns false, leaves any previous file intact and,
// when `error` is given, stores a readable reason. A file without any write permission bit is
// refused rather than replaced. A symbolic link is kept: the file it points to is replaced (its
// temporary file made beside that target), as an editor writing through the link would. Temporary files of earlier writers into the same folder that were
// left behind (named "<file>.tmpXXXXXX" and untouched for kStaleTemporaryAge) are removed first.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// The file a write to `path` replaces: `path` itself, or for a symbolic link (a chain of them)
// the file it points to, made absolute. A link that loops is returned as it is.
std::filesystem::path writeTargetOf(const std::filesystem::path& path);

// A temporary file of this naming older than this is left over from a writer that was killed.
inline constexpr int kStaleTemporaryMinutes = 10;

// Removes the stale temporary files of writeFileAtomic in `folder`; the number removed.
int removeStaleTemporaries(const std::filesystem::path& folder);

// True for a name writeFileAtomic gives its temporary files: "<name>.tmp" and six letters or digits.
bool isTemporaryName(std::string_view fileName);

// For writers that can only write a file by its name (a spreadsheet library): an empty scratch file
// beside `target`, named as writeFileAtomic names its temporaries (so a killed run's leftover is
// cleaned by the next write into the folder), removed when the object goes. `replaceTarget()` then
// writes the scratch file's bytes over `target` with writeFileAtomic.
class ScratchFile {
public:
    explicit ScratchFile(const std::filesystem::path& target);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // False (with the reason in error()) when the scratch file could not be made.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    const std::filesystem::path& path() const { return m_path; }

    // On failure false, the target left as it was, the reason in `error`.
    bool replaceTarget(std::string* error = nullptr) const;
    // The same without reading the bytes back, for files of any size written piece by piece: the
    // scratch file itself is flushed to disk, given the target's permissions (a new file's when
    // there is none) and renamed over it, the folder flushed after. The refusals of writeFileAtomic
    // hold (a target that is no plain file, or without write permission); a target reached through
    // a symbolic link goes the way of replaceTarget(). On success the scratch file is the target.
    bool moveOverTarget(std::string* error = nullptr);

private:
    std::filesystem::path m_target;
    std::filesystem::path m_path;
    std::string m_error;
};

} // namespace ketra::common
