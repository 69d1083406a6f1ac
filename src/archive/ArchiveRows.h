#pragma once
// The archive's rows as the database holds them, and back: what Archive writes and reads, apart
// from the connection, so it can be checked (and fuzzed) without a database.
#include "archive/ArchiveTypes.h"
#include "archive/Recording.h"

#include <QByteArray>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ketra::archive {

// The source of recordings made by `ketra-cli db index`.
inline constexpr const char* kIndexSource = "ketra-cli db index";

// What the rows say about the protocol itself, read from its bytes.
struct ProtocolFacts {
    std::string methodNumber;
    std::string sampleName;
    std::string sampleComment;
    std::string sampleKind;
    std::string measurementDate;
    std::string measurementTime;
    std::string measuredAt;
};

// The facts of the protocol file's bytes; the sample name is the file's name without extension.
// Bytes that do not read as a protocol give only the sample name.
ProtocolFacts protocolFacts(const std::vector<std::uint8_t>& bytes, const std::string& path);

// "13.12.2026" and "17:02:48" as "2026-12-13T17:02:48"; "" when they are no real date and time (a
// missing time counts as midnight).
std::string isoMeasurementTime(std::string_view date, std::string_view time);

// The 28 values of an evaluations row after its id, in column order.
std::vector<QVariant> evaluationValues(const Recording& r, const protocol::StoredElementResult& e,
                                       const std::string& hash, const ProtocolFacts& facts);
// A row read back (id first, 29 values); nullopt with `why` for a value of the wrong type or out of
// range (a damaged or hand-edited database).
std::optional<EvaluationRow> evaluationFromValues(const std::vector<QVariant>& values, std::string* why = nullptr);

// The stored form of a protocol image (qCompress) and back; unpacking refuses a size other than
// `size` or above the protocol file limit before it allocates anything.
QByteArray packProtocolImage(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> unpackProtocolImage(const QByteArray& packed, qint64 size,
                                                             std::string* why = nullptr);

// The audit kind (kAudit*) of an event kind, and the entry's text.
const char* auditKindOf(protocol::ArchiveEventKind kind);
std::string auditDetail(const Recording& r);
// The shortest text that reads back to the number; "-" for none.
std::string numberText(const QVariant& value);

// A text field of a CSV file the archive writes, made harmless for a spreadsheet: a text that
// starts as a formula would (=, +, -, the minus sign −, @, a tab or a carriage return) gets a
// leading apostrophe, so it is shown as text and never run. Numbers are written as numbers, apart.
std::string csvSafeText(std::string_view text);

// SHA-256 over the entry's fields and its predecessor's hash (what `hash` must hold), in the form of
// the entry's hashVersion.
std::string auditEntryHash(const AuditEntry& entry);
// What the workstation's key signs for an entry of version 2.
std::string auditSignedText(const AuditEntry& entry);

// Text as the database keeps it, alike on both engines: PostgreSQL cannot store a NUL character, so
// NUL is written as U+0010 '0' and U+0010 itself doubled; any other text is stored unchanged.
// readText undoes it (a lone U+0010 stays as it is).
QString storedText(std::string_view text);
std::string readText(const QVariant& stored);

// The 9 values of a recordings row, in column order.
std::vector<QVariant> recordingValues(const Recording& r, const std::string& hash);

// The digest of a recording's evaluation rows as stored (each row's 28 values after its id, in slot
// order), and of the whole recording: its row, the number of evaluation rows and their digest. Numbers
// enter in their shortest exact text, so both engines give the same digest.
class EvaluationDigest {
public:
    EvaluationDigest();
    ~EvaluationDigest();
    EvaluationDigest(EvaluationDigest&&) noexcept;
    EvaluationDigest& operator=(EvaluationDigest&&) noexcept;
    void add(const std::vector<QVariant>& rowValues);
    std::int64_t count() const { return m_count; }
    std::string result() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::int64_t m_count = 0;
};
std::string recordingContentHash(const std::vector<QVariant>& recordingRow, std::int64_t evaluationCount,
                                 const std::string& evaluationDigest);

} // namespace ketra::archive
