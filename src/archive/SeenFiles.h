#pragma once
// What `db index` saw of each protocol file it read: the file's place and times, and the hash of
// the bytes it read. A later run that finds a file with the same path, device, inode, size,
// modification and change times takes the hash from here instead of reading the file again; the
// archive still decides whether those bytes are held.
//
// The change time (ctime) is what makes this safe: every write to a file and every change of its
// times or permissions sets it to the clock, and no program can set it back. So a file changed in
// place, even to the same size with its modification time restored, is read again. What stays is
// a change made in the same tick of the clock as the look that was kept; a file whose change time is
// younger than the settling time when it is looked at is therefore not kept, and is read again next
// time.
//
// The list lives in the user's configuration folder (index-seen.tsv): the places and times are this
// machine's. One line per file (hash, size, modification and change time in nanoseconds, device,
// inode, path, separated by tabs) after a first line naming the format; a line that does not read so
// is left out, and a list that does not begin with that line is taken as empty.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ketra::archive {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The file's stamp as stat() gives it (symbolic links followed); nullopt when it cannot be had.
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

class SeenFiles {
public:
    struct Entry {
        FileStamp stamp;
        std::string hash; // SHA-256, 64 lower-case hex digits
        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view kHeader = "ketra-index-seen-1";

    // The list in `text` (see above); what does not read is left out.
    static SeenFiles parse(std::string_view text);
    // The list in `file`; empty when it is missing or cannot be read.
    static SeenFiles load(const std::filesystem::path& file);
    // userConfigDir()/index-seen.tsv
    static std::filesystem::path defaultFile();

    std::string text() const;
    // Replaces the file atomically (its folder made); false with the reason when it cannot.
    bool save(const std::filesystem::path& file, std::string* error = nullptr) const;

    // The hash kept for the file at `path` when its stamp is still `stamp`; nullptr otherwise.
    const std::string* hashOf(const std::string& path, const FileStamp& stamp) const;
    // Keeps (or replaces) the entry of `path`. A path holding a line break or a tab, or a hash that
    // is not 64 hex digits, is not kept (such a file is simply read every time).
    void put(const std::string& path, const Entry& entry);
    void forget(const std::string& path) { m_entries.erase(path); }
    // Drops every entry of a path under one of the roots (absolute, normalised; a root that is a file
    // drops that file's).
    void forgetUnder(const std::vector<std::filesystem::path>& roots);

    std::size_t size() const { return m_entries.size(); }
    bool operator==(const SeenFiles&) const = default;

private:
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace ketra::archive
