#pragma once
// The local spool: recordings that have not reached the database yet, one line each, in the order
// they were made, in a file of the workspace (Base_Pr/archive-spool.jsonl). Appending is durable
// (written, flushed to disk and closed before it returns true); sending removes what arrived, batch
// by batch, each removal on disk before the next batch goes, so a sync cut short still shrinks it.
// The file is never read whole: a spool of any size is counted, sent and shrunk a batch at a time.
//
// Several processes of one workspace may share it: a lock file beside it orders their changes, and
// a recording sent twice is stored once (its event id). Beside it:
//   <spool>.archives  the archives this spool has reached: "identity<TAB>URL" a line
//   <spool>.refused   recordings a database refused for their content, with the reason (kept)
//   <spool>.rejected  lines that are no recording (a write cut short)
#include "archive/Recording.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ketra::archive {

class Archive;

std::filesystem::path defaultSpoolPath(const std::filesystem::path& programDir);

// A URL written the one way the spool compares it ("sqlite:" paths absolute and normal); the text
// as it is when it does not parse.
std::string comparableUrl(const std::string& url);

struct SpoolLimits {
    std::size_t batchRecordings = 200;
    std::uintmax_t batchBytes = std::uintmax_t(64) << 20;
    // A line longer than this is no recording of ours (a protocol is at most 1 MiB): set aside unread.
    std::uintmax_t maxLineBytes = std::uintmax_t(16) << 20;
};

// Which archive a sync delivers to: its identity and URL, and the workspace's own choice, which
// lines of older programs (that name no archive) were meant for.
struct ArchiveTarget {
    std::string identity;
    std::string url;     // comparableUrl
    std::string homeUrl; // comparableUrl; "" takes the lines that name no archive
};
bool meantFor(const Recording& recording, const ArchiveTarget& target);

struct SpoolInfo {
    std::uintmax_t bytes = 0;
    std::size_t lines = 0;  // lines waiting (recordings and lines that are none)
    std::string error;      // why it cannot be read, with its size and what to do; lines is 0 then
    bool readable() const { return error.empty(); }
};

// Who waits in the spool for which archive.
struct SpoolSummary {
    std::size_t forTarget = 0;
    std::map<std::string, std::size_t> forOthers; // "identity X (URL)" or "URL" → how many
    std::size_t unreadable = 0;                   // lines that are no recording
};

struct RefusedRecording {
    std::string eventId;
    std::string protocolPath;
    std::string refusedAt;
    std::string archive;
    std::string reason;
};

struct SpoolBatch {
    std::vector<Recording> recordings; // meant for the target, in order
    std::size_t unreadable = 0;        // lines that are no recording, met on the way
    bool complete = false;             // the whole file was looked at
};

class Spool {
public:
    explicit Spool(std::filesystem::path file, SpoolLimits limits = {});

    const std::filesystem::path& file() const { return m_file; }
    std::filesystem::path refusedFile() const;
    std::filesystem::path rejectedFile() const;

    bool append(const Recording& recording, std::string* error = nullptr);
    // In one write, in this order.
    bool append(const std::vector<Recording>& recordings, std::string* error = nullptr);

    // Its size and how many lines wait; the error says why it cannot be read.
    SpoolInfo inspect() const;
    // How many lines wait (0 without a file, or when it cannot be read: see inspect()).
    std::size_t pending() const;
    std::optional<SpoolSummary> summary(const ArchiveTarget& target, std::string* error = nullptr) const;
    // The event ids waiting.
    std::optional<std::set<std::string>> eventIds(std::string* error = nullptr) const;

    // The first recordings for which `wanted` holds, at most a batch of them.
    std::optional<SpoolBatch> readBatch(const std::function<bool(const Recording&)>& wanted,
                                        std::string* error = nullptr) const;
    // Drops the recordings with these event ids and sets aside the lines that are no recording
    // (into rejectedFile(); how many in `setAside`); the file goes when nothing is left.
    bool remove(const std::set<std::string>& eventIds, std::string* error = nullptr, std::size_t* setAside = nullptr);

    // Keeps a recording a database refused, with the reason, in refusedFile().
    bool setAside(const Recording& recording, const std::string& archive, const std::string& reason,
                  std::string* error = nullptr);
    std::optional<std::vector<RefusedRecording>> refused(std::string* error = nullptr) const;
    // How many were refused (0 when the file cannot be read).
    std::size_t refusedCount() const;

    // The archive identities learnt, by URL (comparableUrl).
    std::map<std::string, std::string> knownArchives() const;
    bool rememberArchive(const std::string& url, const std::string& identity, std::string* error = nullptr);

private:
    std::filesystem::path m_file;
    SpoolLimits m_limits;
};

struct SyncReport {
    std::size_t sent = 0;          // stored now
    std::size_t alreadyThere = 0;  // were stored before (sent twice)
    std::size_t refused = 0;       // refused by the database for their content: set aside
    std::size_t remaining = 0;     // still waiting for this archive
    std::size_t forOthers = 0;     // waiting for other archives (left alone)
    std::size_t rejected = 0;      // unreadable lines set aside
    std::set<std::string> delivered; // event ids stored, found there or set aside
    std::string refusal;           // the database's reason for the last recording it refused
    std::string warning;           // what went wrong after the last recording stored with a trouble
                                   // (its receipt not kept: Archive::warning()); "" when none had
    std::string error;             // why sending stopped; "" when everything went
    bool ok() const { return error.empty(); }
};

struct SyncOptions {
    // The workspace's own choice of archive (see ArchiveTarget::homeUrl).
    std::string homeUrl;
    // Asked between batches; false stops (what was sent is off the spool already).
    std::function<bool()> keepGoing;
};

// Sends the recordings meant for this archive, in order and in batches, until the first failure;
// a recording the database refuses for its content is set aside and the rest go on.
SyncReport syncSpool(Spool& spool, Archive& archive, const SyncOptions& options = {});

// The workspace's own choice of archive: its setting, else its SQLite file (never --db or KETRA_DB).
std::string workspaceArchiveUrl(const std::filesystem::path& programDir);

} // namespace ketra::archive
