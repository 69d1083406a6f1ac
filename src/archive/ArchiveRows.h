#pragma once
// The archive's rows as the database holds them, and back: what Archive writes and reads, apart
// from the connection, so it can be checked (and fuzzed) without a database.
#include "archive/ArchiveTypes.h"
#include "archive/Recording.h"
#include "protocol/ProtocolRecord.h"

#include <QByteArray>
#include <QVariant>

#include <memory>
#include <optional>
#include <span>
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
// The same facts of a protocol already read from those bytes.
ProtocolFacts protocolFacts(const protocol::ProtocolRecord& record, const std::string& path);

// How a protocol image is packed (packProtocolImage). Compact: the smallest images (a 51 kB protocol in 11.5 kB, about a millisecond's work); Fast:
// about four times quicker and a fifth larger (13.7 kB), for taking in thousands of files at once.
enum class ImagePacking { Compact, Fast };

// A recording with what the archive derives from its protocol bytes worked out beforehand: their
// hash, the facts its rows take from them and the image as stored. Made on any thread (the indexer
// makes them on its workers), written by Archive::recordBatch on the archive's own thread. The
// recording's protocolBytes may be dropped once it is made.
struct PreparedRecording {
    Recording recording;
    std::string hash;       // "" when there were no bytes
    std::int64_t imageSize = 0;
    QByteArray image;       // packProtocolImage of the bytes
    ProtocolFacts facts;
};
PreparedRecording prepareRecording(Recording recording);
// With the facts of the protocol record the caller already read from recording.protocolBytes, and
// their hash when the caller has it (sha256Hex of those bytes; "" to have it computed).
PreparedRecording prepareRecording(Recording recording, const protocol::ProtocolRecord& record,
                                   ImagePacking packing = ImagePacking::Compact, std::string hash = {});
// With the image of the bytes (`imageSize` of them, whose hash is `hash`) packed already; the
// recording's protocolBytes are not needed.
PreparedRecording prepareRecording(Recording recording, const protocol::ProtocolRecord& record, QByteArray image,
                                   std::int64_t imageSize, std::string hash);

// "13.12.2026" and "17:02:48" as "2026-12-13T17:02:48"; "" when they are no real date and time (a
// missing time counts as midnight).
std::string isoMeasurementTime(std::string_view date, std::string_view time);

// The 28 values of an evaluations row after its id, in column order.
std::vector<QVariant> evaluationValues(const Recording& r, const protocol::StoredElementResult& e,
                                       const std::string& hash, const ProtocolFacts& facts);
// A row read back (id first, 29 values); nullopt with `why` for a value of the wrong type or out of
// range (a damaged or hand-edited database).
std::optional<EvaluationRow> evaluationFromValues(const std::vector<QVariant>& values, std::string* why = nullptr);

// The stored form of a protocol image (the form of qCompress: the size, 4 bytes big-endian, then a
// zlib stream) and back; unpacking refuses a size other than
// `size` or above the protocol file limit before it allocates anything.
QByteArray packProtocolImage(std::span<const std::uint8_t> bytes, ImagePacking packing = ImagePacking::Compact);
QByteArray packProtocolImage(const std::vector<std::uint8_t>& bytes, ImagePacking packing = ImagePacking::Compact);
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
// True when stored UTF-8 bytes read back (readText of their text) as the same bytes: well-formed
// UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) without NUL and without U+0010.
// A reader that has the bytes may then take them as they are.
bool readsAsStored(std::string_view utf8);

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
