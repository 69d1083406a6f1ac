#pragma once
// The results archive: evaluations, protocol images and the audit trail in an SQLite file or a
// PostgreSQL database, through Qt SQL (one code path, the engine a setting). All statements are
// parameterised.
//
// An Archive holds one connection and is used on the thread that opened it (the recorder opens its
// own on its thread). Reads return nullopt on a database error, with lastError() saying what.
#include "archive/ArchiveTypes.h"
#include "archive/url/DatabaseUrl.h"
#include "archive/Recording.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace ketra::archive {

// The URL and the setting that names the database live below the settings window (archive/url),
// which writes them; the archive reads them under its own names.
using url::archiveSettingsPath;
using url::chooseDatabaseUrl;
using url::ChosenUrl;
using url::DatabaseUrl;
using url::defaultDatabasePath;
using url::Engine;
using url::parseDatabaseUrl;
using url::UrlOrigin;
using url::urlFromSettingsText;
using url::writeArchiveSetting;

enum class RecordOutcome {
    Stored,
    AlreadyThere,  // the recording's eventId was stored before (a spool sent again)
    Failed,        // lastError() says why; nothing of it was stored; sending it again may succeed
    Refused,       // the database refused its content (a constraint, a value it cannot store):
                   // lastError() says why; nothing was stored, and sending it again would not help
};

enum class OpenMode {
    CreateOrUpdate, // creates the schema on first use (and the SQLite file with its folder)
    ExistingOnly,   // refuses a path or database that holds no archive, creating nothing
};

struct PreparedRecording; // ArchiveRows.h

class Archive {
public:
    // Connects, creates the schema on first use or brings an older one up to date. Refuses (nullptr,
    // `error`) a database it cannot reach, one written by a newer program (a higher schema
    // version), or a URL that does not parse. SQLite files are made with their folder, in WAL mode
    // with synchronous=FULL.
    static std::unique_ptr<Archive> open(const DatabaseUrl& url, std::string* error = nullptr,
                                         OpenMode mode = OpenMode::CreateOrUpdate);
    static std::unique_ptr<Archive> open(std::string_view url, std::string* error = nullptr,
                                         OpenMode mode = OpenMode::CreateOrUpdate);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    const DatabaseUrl& url() const;
    const std::string& lastError() const;
    // The archive's own name (a UUID made when it was created): the same database reached by
    // another URL has the same identity, another database at the same URL has another.
    const std::string& identity() const;
    // What opening found worth saying once (the migration could not add an index); "" otherwise.
    const std::string& notice() const;

    std::optional<ArchiveStatus> status();

    // Rows matching the filter, in its order, from its offset, at most its limit.
    std::optional<std::vector<EvaluationRow>> query(const EvaluationFilter& filter);
    // How many rows match, offset and limit left aside.
    std::optional<std::int64_t> count(const EvaluationFilter& filter);
    // Distinct values for the filter's choices (element symbols, sample names, methods, workstations).
    std::optional<std::vector<std::string>> distinctValues(SortField field);

    // The points of a trend in time order (measurement time; recording time where that is unknown).
    std::optional<std::vector<TrendPoint>> trend(const TrendRequest& request);

    // The audit entries of one protocol, in their order.
    std::optional<std::vector<AuditEntry>> audit(const AuditFilter& filter);
    // The audit entries of one kind (kAudit*), in their order: the sample results issued, for one.
    std::optional<std::vector<AuditEntry>> auditOfKind(std::string_view kind);
    // Checks everything stored: the chain (each entry's hash over its fields and its predecessor's
    // hash, the sequence without gaps), each entry's signature under a registered key, each
    // recording's rows against its entry (recomputed from the rows), each protocol image against its
    // hash, rows without an entry and entries without their rows, and this workstation's receipts of
    // the archive (a cut end, an older copy). Names every problem; brokenSeq is the first entry that
    // does not hold. `receiptsFile` empty: the user's own (Receipts::defaultFile()).
    VerifyResult verify(const std::filesystem::path& receiptsFile = {});
    // Checks a paper anchor: entry `seq` exists and its hash starts with `hashPrefix` (at least 6 hex
    // digits). The chain itself is checked by verify().
    VerifyResult verifyAnchor(std::int64_t seq, std::string_view hashPrefix);

    // The entry that records a recording (by its event id), nullopt with lastError() empty when there
    // is none.
    std::optional<AuditEntry> entryOfRecording(std::string_view eventId);
    // The entry of the latest results recording of a protocol (by its bytes' hash), nullopt with
    // lastError() empty when there is none.
    std::optional<AuditEntry> latestResultsEntry(std::string_view protocolHash);
    // The registered signing keys.
    std::optional<std::vector<SigningKeyRow>> signingKeys();

    // Stops the statement running now on this archive's connection; callable from any thread. The
    // statement fails with its reason, as any failure does.
    void interrupt();
    // Whether the connection still answers (a quick statement); false after a dropped connection.
    bool alive();

    // The protocol file's bytes stored under this hash (decompressed), nullopt when none.
    std::optional<std::vector<std::uint8_t>> protocolBytes(std::string_view hash);
    // Whether a protocol image with this hash is stored.
    std::optional<bool> hasProtocol(std::string_view hash);
    // The hashes of all stored protocol images, in one query.
    std::optional<std::unordered_set<std::string>> protocolHashes();

    // Writes the recording in one transaction: its protocol image (once per hash), one evaluation
    // row per element result, and its audit entries at the end of the chain. Several processes may
    // record at once.
    // Each entry it appends is signed with this workstation's key (made on first use in the user's
    // configuration and registered in the archive) and its receipt kept there.
    RecordOutcome record(const Recording& recording);
    // Writes the recordings in one transaction, in their order, each as record() writes it: its image,
    // rows and audit entries (each entry hashed and signed on its own, the chain unbroken), and keeps
    // their receipts after the commit. Stored: all went in; `outcomes` (when given) then says
    // Stored or AlreadyThere for each. Failed or Refused: nothing of the batch was stored; Refused
    // means the database refused what one of them holds, without saying which (record them one by
    // one to find it).
    RecordOutcome recordBatch(const std::vector<PreparedRecording>& batch,
                              std::vector<RecordOutcome>* outcomes = nullptr);
    // What went wrong after a recording was stored (its receipt not kept); "" otherwise.
    const std::string& warning() const;

    struct Impl;

private:
    explicit Archive(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// The paper anchor of a protocol file as its bytes are now: anchorText() of the latest results
// recording of those bytes in the archive at `url`; "" when the archive cannot say (out of reach, no
// archive there, those bytes not recorded, the file unreadable). Creates nothing.
std::string protocolAnchor(std::string_view url, const std::filesystem::path& protocolFile);

} // namespace ketra::archive
