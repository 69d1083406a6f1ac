#pragma once
// What the results archive holds and how it is asked: the rows read back by queries, trends and the
// audit trail. Plain values (UTF-8 strings), no Qt: the windows and ketra-cli read the same.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ketra::archive {

// The schema this program writes; a database with a higher version is refused.
inline constexpr int kSchemaVersion = 5;

// One element's result of one recording: a row per element each time results are stored.
struct EvaluationRow {
    std::int64_t id = 0;
    std::string eventId;      // the recording it belongs to (shared by its elements' rows)
    std::string protocolPath; // the protocol file as it was named when stored
    std::string protocolHash; // SHA-256 (lower-case hex) of the file's bytes after the store
    std::string methodNumber;
    std::string sampleName;      // the protocol file's name without its extension
    std::string sampleComment;   // the protocol's comment lines that are not blank, joined by "\n"
    std::string sampleKind;
    std::string measurementDate; // as the protocol keeps it ("13.12.2026")
    std::string measurementTime; // as the protocol keeps it ("17:02:48")
    std::string measuredAt;      // "2026-12-13T17:02:48" from those two; "" when they do not read as a date
    std::string element;         // symbol
    int slot = 0;                // 1..5
    int signalMode = 1;          // 1 peak height, 2 peak area
    double cellConcentration = 0;
    std::optional<double> sampleConcentration;
    std::optional<double> pi; // Пи, %
    std::optional<double> correctedConcentration;
    std::optional<double> halfWidth95;
    std::optional<double> rSquared;
    std::string verdict; // "надёжно", "проверьте", "" (none)
    std::vector<std::string> reasons;
    bool clipped = false;
    std::string unit;
    std::string operatorName;   // the operating-system user
    std::string workstation;    // host name
    std::string recordedAt;     // UTC, "2026-12-13T17:02:48.123Z"
    std::string programVersion;
    std::string source;         // "ketra", "ketra-cli process", "ketra-cli demo", "ketra-cli db index"
};

enum class DateField { Measured, Recorded };
enum class VerdictFilter { Any, Reliable, Check, None };
enum class SortField { RecordedAt, MeasuredAt, Element, SampleName, Method, Concentration, Workstation };

// A row's place in an order: its value of the sort column and its id (ties are ordered by id).
struct RowKey {
    std::string value;
    std::int64_t id = 0;
};

// Conditions that all hold; an empty text or Any does not restrict.
struct EvaluationFilter {
    std::string element;            // symbol, exact ("Pb")
    std::string dateFrom;           // "2026-10-01" or "2026-10-01T08:00:00", inclusive
    std::string dateTo;             // inclusive; a bare date takes the whole day
    DateField dateField = DateField::Measured;
    std::string sampleName;         // exact, unless sampleNameContains
    bool sampleNameContains = false;
    std::string method;             // method number, exact
    VerdictFilter verdict = VerdictFilter::Any;
    std::string workstation;        // exact
    std::string protocolHash;       // exact
    std::string protocolPath;       // exact
    std::int64_t offset = 0;
    std::int64_t limit = 0; // 0: no limit
    SortField sort = SortField::RecordedAt;
    bool descending = false;
    // Only the rows that come after this one in the filter's order (offset counts from there): the
    // page next to one already read, found through the order's index instead of stepping over every
    // row before it. Not with SortField::Concentration (a value may be missing); see rowKey().
    std::optional<RowKey> after;
};

// The key of `row` in the order of `sort`; nullopt for SortField::Concentration.
std::optional<RowKey> rowKey(const EvaluationRow& row, SortField sort);

// Which value a trend follows.
enum class TrendValue { SampleConcentration, CorrectedConcentration, CellConcentration };

// One element's results over time, for a sample name or a method (or both).
struct TrendRequest {
    std::string element; // required
    std::string sampleName;
    std::string method;
    std::string workstation;
    std::string dateFrom;
    std::string dateTo;
    DateField dateField = DateField::Measured;
    TrendValue value = TrendValue::SampleConcentration;
    // Only the latest recording of each analysis (protocol path, measurement date and time): an
    // analysis processed three times is one point.
    bool latestPerAnalysis = true;
};

struct TrendPoint {
    std::int64_t evaluationId = 0;
    std::string measuredAt; // "" when the protocol's date does not read
    std::string recordedAt;
    double value = 0;
    std::optional<double> halfWidth95; // with TrendValue::CorrectedConcentration
    std::string unit;                  // of the value, as results store it (" мг/Дм3"); "" when unknown
    std::string verdict;
    bool clipped = false;
    std::string protocolHash;
    std::string protocolPath;
    std::string sampleName;
    std::string methodNumber;
    std::string workstation;
};

// Kinds of audit entries, as stored.
inline constexpr const char* kAuditResultsStored = "results-stored";
inline constexpr const char* kAuditResultsChanged = "results-changed";
inline constexpr const char* kAuditCurveStored = "curve-stored";
inline constexpr const char* kAuditCurveEdited = "curve-edited";
inline constexpr const char* kAuditCurveDeleted = "curve-deleted";
inline constexpr const char* kAuditSavedAs = "saved-as";
inline constexpr const char* kAuditMethodApplied = "method-applied";
inline constexpr const char* kAuditProtocolIndexed = "protocol-indexed";
inline constexpr const char* kAuditSampleResult = "sample-result";

struct AuditEntry {
    std::int64_t seq = 0; // 1, 2, 3 ... without gaps
    std::string eventId;
    std::string kind; // one of kAudit*
    std::string protocolPath;
    std::string protocolHash; // of the file after the change
    std::string detail;       // UTF-8 text: what changed (old → new values, the other name, the method)
    std::string operatorName;
    std::string workstation;
    std::string recordedAt;
    std::string programVersion;
    std::string previousHash; // hash of entry seq − 1 (64 zeros for the first)
    std::string hash;         // SHA-256 over previousHash and this entry's fields
    // 1: the entry's own fields only (entries written before signing); 2: also what its recording
    // stored (contentHash, evaluationCount) and the key that signs it.
    int hashVersion = 2;
    std::string contentHash;      // the recording's row, its evaluation rows and image hash; "" for a
                                  // results-changed entry (its recording is covered by the entry before)
    std::int64_t evaluationCount = 0;
    std::string signingKey;       // public key (hex) of the workstation that appended it
    std::string signature;        // Ed25519 over the hash, by that key
};

// Where an entry stands, for a paper record of a result ("Архив: запись № 1234 · 5f3a9c…").
std::string anchorText(std::int64_t seq, const std::string& hash);

// The entries of one protocol: those naming this path or one of these hashes.
struct AuditFilter {
    std::string protocolPath;
    std::vector<std::string> protocolHashes;
};

struct VerifyResult {
    bool ok = false;
    std::int64_t entries = 0;     // entries checked
    std::int64_t brokenSeq = 0;   // the first entry that does not hold (0: none, or no entry to name)
    std::string message;          // what was found, naming the entry by its seq
    std::vector<std::string> problems; // everything found, each naming its entry, row or image
    std::int64_t headSeq = 0;     // the last entry (for a logbook); 0 for an empty trail
    std::string headHash;
    std::int64_t signedEntries = 0;
    std::int64_t receiptsChecked = 0; // this workstation's receipts of this archive compared
};

// A registered signing key.
struct SigningKeyRow {
    std::string publicKey;
    std::string workstation;
    std::string operatorName;
    std::string registeredAt;
};

struct ArchiveStatus {
    std::string url;    // without anything secret
    std::string engine; // "SQLite", "PostgreSQL"
    int schemaVersion = 0;
    std::int64_t evaluations = 0;
    std::int64_t recordings = 0;
    std::int64_t protocols = 0; // distinct protocol images stored
    std::int64_t auditEntries = 0;
    std::string lastRecordedAt;
    bool trigramIndex = false; // "sample contains" served by a trigram index over the sample names
};

} // namespace ketra::archive
