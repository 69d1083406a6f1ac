#pragma once
// The local spool: recordings that have not reached the database yet, one line each, in the order
// they were made, in a file of the workspace (Base_Pr/archive-spool.jsonl). Appending is durable
// (written, flushed to disk and closed before it returns true); sending removes what arrived.
// Several processes of one workspace may share it: a lock file beside it orders their changes, and
// a recording sent twice is stored once (its event id).
#include "archive/Recording.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ketra::archive {

class Archive;

std::filesystem::path defaultSpoolPath(const std::filesystem::path& programDir);

struct SpoolContents {
    std::vector<Recording> recordings;
    std::vector<std::string> rejected; // lines that are no recording (a write cut short), with the reason
};

class Spool {
public:
    explicit Spool(std::filesystem::path file);

    const std::filesystem::path& file() const { return m_file; }
    bool append(const Recording& recording, std::string* error = nullptr);
    // Everything waiting; nullopt when the file exists but cannot be read.
    std::optional<SpoolContents> read(std::string* error = nullptr) const;
    // How many lines wait (0 without a file).
    std::size_t pending() const;
    // Drops the recordings with these event ids and the unreadable lines (which are kept in
    // "<spool>.rejected"); the file goes when nothing is left.
    bool remove(const std::set<std::string>& eventIds, std::string* error = nullptr);

private:
    std::filesystem::path m_file;
};

struct SyncReport {
    std::size_t sent = 0;          // stored now
    std::size_t alreadyThere = 0;  // were stored before (sent twice)
    std::size_t remaining = 0;     // still waiting
    std::size_t rejected = 0;      // unreadable lines set aside
    std::string error;             // why sending stopped; "" when everything went
    bool ok() const { return error.empty(); }
};

// Sends the spool in order into the archive until the first failure.
SyncReport syncSpool(Spool& spool, Archive& archive);

} // namespace ketra::archive
