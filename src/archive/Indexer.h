#pragma once
// Recording an existing archive of protocol files (`ketra-cli db index`): every protocol file under
// the given folders, by the hash of its bytes, once however often it runs; with reprocessing, each
// is evaluated again with today's processing and every result that differs from the stored one is
// listed.
#include "archive/Archive.h"
#include "protocol/ProtocolRecord.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ketra::archive {

struct IndexOptions {
    bool reprocess = false;
    // Relative difference of a concentration below which a reprocessed result counts as the same.
    double tolerance = 1e-9;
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
    std::vector<std::string> unreadable; // "path: reason"
    std::vector<std::string> refused;    // "path: reason": the database refused its content
    std::vector<ReprocessDifference> differences;
    std::string error; // a database error that stopped the run
    bool ok() const { return error.empty(); }
};

// The element results the protocol stores, as the archive keeps them (the quality assessed from the
// stored heights or areas).
std::vector<protocol::StoredElementResult> storedResultsOf(const protocol::ProtocolRecord& record);

// Files whose name ends in ".doc" (any case) under each root (a file root is taken as it is),
// sorted; folders that cannot be read are skipped.
std::vector<std::filesystem::path> protocolFilesUnder(const std::vector<std::filesystem::path>& roots);

IndexReport indexProtocols(Archive& archive, const std::vector<std::filesystem::path>& roots,
                           const IndexOptions& options = {},
                           const std::function<void(const std::filesystem::path&)>& progress = {});

} // namespace ketra::archive
