#pragma once
// Recording an existing archive of protocol files (`ketra-cli db index`): every protocol file under
// the given folders, by the hash of its bytes, once however often it runs; with reprocessing, each
// is evaluated again with today's processing and every result that differs from the stored one is
// listed.
#include "archive/Archive.h"
#include "protocol/ProtocolRecord.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ketra::archive {

struct IndexOptions {
    bool reprocess = false;
    // Relative difference of a concentration below which a reprocessed result counts as the same.
    double tolerance = 1e-9;
    // Recordings written in one transaction (each with its own audit entry): fewer commits, each
    // one waiting for the disk and writing again the index pages the one before wrote, make a large
    // folder quick (1024 took about a sixth less of the archive thread's time than 256 on SQLite); a run
    // stopped by the database loses at most the batch it was writing, and that one wholly (the next
    // run takes it in).
    std::size_t batchSize = 1024;
    // Threads that read, hash and parse the files ahead of the database (0: one per processor, at
    // most 4).
    unsigned workers = 0;
    // Every file read and hashed, whatever the list of what earlier runs saw says (the list is
    // written anew from what this run reads).
    bool readAll = false;
    // The list of what earlier runs saw (SeenFiles); empty: SeenFiles::defaultFile().
    std::filesystem::path seenFile = {};
    // A file whose change time is younger than this when it is looked at is not kept in that list:
    // a change in the same tick of the clock would not show in its times.
    std::chrono::nanoseconds settle = std::chrono::seconds(2);
};

struct ReprocessDifference {
    std::string protocolPath;
    std::string element;
    int slot = 0;
    double stored = 0;
    double now = 0; // NaN when today's processing stores no result
};

struct IndexReport {
    std::size_t files = 0;        // protocol files looked at
    std::size_t recorded = 0;     // newly recorded
    std::size_t known = 0;        // their hash was already in the archive
    std::size_t read = 0;         // read and hashed; the other known ones were known by their stamp
    std::vector<std::string> unreadable; // "path: reason"
    std::vector<std::string> refused;    // "path: reason": the database refused its content
    std::vector<ReprocessDifference> differences;
    std::string error; // a database error that stopped the run
    std::string warning; // the list of what was seen could not be written (the next run reads more)
    bool ok() const { return error.empty(); }
};

// Where a run stands, told on the caller's thread as it goes.
struct IndexProgress {
    std::size_t total = 0; // protocol files found
    std::size_t done = 0;  // looked at; `recorded` counts those whose transaction is committed
    std::size_t recorded = 0;
    std::size_t known = 0;
    std::size_t unreadable = 0;
    std::size_t refused = 0;
};

// The element results the protocol stores, as the archive keeps them (the quality assessed from the
// stored heights or areas).
std::vector<protocol::StoredElementResult> storedResultsOf(const protocol::ProtocolRecord& record);

// Files whose name ends in ".doc" (any case) under each root (a file root is taken as it is),
// sorted; folders that cannot be read are skipped.
std::vector<std::filesystem::path> protocolFilesUnder(const std::vector<std::filesystem::path>& roots);

// Records every protocol file under the roots whose bytes the archive does not hold yet. A file is
// known by the SHA-256 of its bytes alone, wherever it lies and whatever its name or time, so a copy
// of a recorded file is known. A file is not read again when its path, device, inode, size,
// modification and change times are those an earlier run kept with its hash (SeenFiles) and the
// archive holds that hash; any write to it changes its change time, so one changed in place (even
// to the same size with its modification time set back) is read and recorded anew. Files are taken
// in path order; of several with the same bytes the first is recorded and the rest are known. The
// archive is used on the caller's thread only; looking, reading, hashing and parsing run ahead on
// worker threads.
IndexReport indexProtocols(Archive& archive, const std::vector<std::filesystem::path>& roots,
                           const IndexOptions& options = {},
                           const std::function<void(const IndexProgress&)>& progress = {});

} // namespace ketra::archive
