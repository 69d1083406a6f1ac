#pragma once
// A lab's ten years in one archive, for the benchmarks: 1,000,000 evaluations (250,000 recordings
// of four elements) of 100,000 protocols with their images, over ten years, five workstations (two
// of them added later), twelve methods used unevenly, check samples and tens of thousands of client
// sample names. Generated inside the database (recursive CTE on SQLite, generate_series on
// PostgreSQL) from a table of the protocols made here, in one transaction.
//
// The audit entries are there for their size only: their hashes and signatures are random text, so
// the chain does not verify. What is generated serves query, size and growth figures, never `db
// verify`.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ketra::bench {

struct ScaleShape {
    int recordings = 250000; // four evaluations each
    int protocols = 100000;
    // Protocols with their image stored (the first ones); the rest are named by the hash of their
    // header alone. Making and packing an image is most of the generation's time.
    int images = 100000;
};

// Fills the archive at `url` (made, empty, by Archive::open) with `shape`; the protocol images are
// copied from the archive at `imagesFrom` (generated with the same shape) when it is not "", which
// saves most of the time. False with `error`.
bool generateScaleArchive(const std::string& url, const ScaleShape& shape, const std::string& imagesFrom,
                          std::string* error);

// The SQLite archive of `shape` at `file`, generated on the first call and kept (a benchmark run
// after the first reuses it): its URL, or nullopt with `error`.
std::optional<std::string> cachedSqliteArchive(const std::filesystem::path& file, const ScaleShape& shape,
                                               std::string* error);

// A PostgreSQL database of `shape` on the server named by KETRA_BENCH_PG_URL or KETRA_TEST_PG_URL,
// made once per process and dropped at its end: its URL; "" when neither variable is set; nullopt
// with `error` when it cannot be made.
std::optional<std::string> postgresScaleArchive(const ScaleShape& shape, const std::string& imagesFrom,
                                                std::string* error);

// Runs one statement on the database at `url` from a connection of its own; the first column of the
// first row as text ("" when none). For figures the archive does not report (sizes, plans).
std::optional<std::string> scalar(const std::string& url, const std::string& sql, std::string* error);

} // namespace ketra::bench
