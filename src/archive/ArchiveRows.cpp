/*
 * Turns recordings and protocol files into the values the archive stores, and reads them back. A
 * recording is prepared once (the SHA-256 of its protocol bytes, the packed image, the facts read
 * from the protocol). Its rows then come from evaluationValues and recordingValues, and
 * evaluationFromValues reads a stored evaluation row back. Text passes through storedText on the
 * way in and readText on the way out, so NUL characters survive. EvaluationDigest,
 * recordingContentHash and auditEntryHash hash those same values in a tagged, length-prefixed
 * form, so the digests do not depend on how an engine hands a value back.
 */
#include "archive/ArchiveRows.h"

#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolRecord.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <charconv>
#include <libdeflate.h>
#include <openssl/evp.h>
#include <new>
#include <cmath>
#include <filesystem>
#include <memory>

namespace ketra::archive {
namespace {

// libdeflate's levels, measured on protocol files of 51 kB: level 6 packs one into 11.5 kB (zlib's
// best gave 11.9 kB in eight times the time), level 1 into 13.7 kB four times quicker.
constexpr int kCompactLevel = 6;
constexpr int kFastLevel = 1;

// Takes the view's explicit size, so a view that is not NUL-terminated, or one holding NULs,
// converts whole.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A missing value and a non-finite one (NaN, ±infinity) both become a null of type double, so the
// column holds NULL: nullopt → null, NaN → null, 2.5 → 2.5.
QVariant optionalValue(const std::optional<double>& v) {
    return v && std::isfinite(*v) ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

// Strips spaces only, not tabs or newlines. An empty or all-space text gives "", and "  Fe 1 "
// gives "Fe 1".
std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

// The separator goes only between pieces, so {"a","b"} with "\n" gives "a\nb".
std::string joined(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty()) out += sep;
        out += item;
    }
    return out;
}

// The last name of a path written with either separator (protocols may carry Windows paths).
std::string stemOf(const std::string& path) {
    // "C:\\data\\S12.prt" gives "S12", and "a.b.c" gives "a.b". A leading dot (".cfg") is kept
    // because `dot > 0` fails, so the name does not turn empty.
    const auto slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

} // namespace

namespace {

// "dd.MM.yyyy" and "HH:mm:ss" (or no time), as the instrument writes them, read without Qt's
// parser of formats (a fiftieth of a millisecond each, noticeable over thousands of protocols);
// nothing for any other form or a date or time that is none, which Qt's parser then reads.
std::optional<std::string> quickIsoMeasurementTime(std::string_view date, std::string_view time) {
    // ASCII white space only: other white space (U+00A0) leaves a text that is not of the form.
    const auto trim = [](std::string_view t) {
        // Space plus the control characters tab through carriage return (tab, line feed, vertical
        // tab, form feed, CR).
        const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        while (!t.empty() && blank(t.front())) t.remove_prefix(1);
        while (!t.empty() && blank(t.back())) t.remove_suffix(1);
        return t;
    };
    // Digits at the given places, a separator at the others.
    const auto shaped = [](std::string_view t, std::string_view shape) {
        // A '9' in the shape accepts any digit, and every other character must match exactly.
        // "5.3.2024" has the wrong length and fails.
        if (t.size() != shape.size()) return false;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (shape[i] == '9' ? (t[i] < '0' || t[i] > '9') : t[i] != shape[i]) return false;
        return true;
    };
    const auto number = [](std::string_view t, std::size_t at, std::size_t n) {
        int v = 0;
        // Runs only after `shaped` has proved every place a digit. At most four digits, so the int
        // cannot overflow.
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    date = trim(date);
    time = trim(time);
    // Anything else, such as "5.3.2024" or "9:05:00", returns nullopt so isoMeasurementTime falls
    // back to Qt's parser.
    if (!shaped(date, "99.99.9999") || !(time.empty() || shaped(time, "99:99:99"))) return std::nullopt;
    const int day = number(date, 0, 2), month = number(date, 3, 2), year = number(date, 6, 4);
    const int hour = time.empty() ? 0 : number(time, 0, 2), minute = time.empty() ? 0 : number(time, 3, 2),
              second = time.empty() ? 0 : number(time, 6, 2);
    // Catches dates such as 31.02.2024 and times such as 24:00:00 that have the right shape but do
    // not exist.
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second)) return std::nullopt;
    std::string text;
    text.reserve(19);
    // Built from the original digits, not the parsed numbers: "05.03.2024" with "14:30:00" gives
    // "2024-03-05T14:30:00", the 19 characters reserved above.
    text.append(date.substr(6, 4)).append("-").append(date.substr(3, 2)).append("-").append(date.substr(0, 2));
    text.append("T").append(time.empty() ? std::string_view("00:00:00") : time);
    return text;
}

} // namespace

// The quick path handles the usual form. The Qt path also accepts a one-digit hour ("9:05:00" →
// "…T09:05:00") and a time without seconds ("14:30" → "…T14:30:00"). An invalid date, or a
// non-empty time that fits none of these forms, gives "".
std::string isoMeasurementTime(std::string_view date, std::string_view time) {
    if (auto quick = quickIsoMeasurementTime(date, time)) return std::move(*quick);
    const QDate d = QDate::fromString(q(date).trimmed(), "dd.MM.yyyy");
    if (!d.isValid()) return {};
    QTime t(0, 0, 0);
    const QString timeText = q(time).trimmed();
    if (!timeText.isEmpty()) {
        t = QTime::fromString(timeText, "HH:mm:ss");
        if (!t.isValid()) t = QTime::fromString(timeText, "H:mm:ss");
        if (!t.isValid()) t = QTime::fromString(timeText, "HH:mm");
        if (!t.isValid()) return {};
    }
    // Seconds are always written, whichever time form was read.
    return QDateTime(d, t).toString("yyyy-MM-ddTHH:mm:ss").toStdString();
}

// A protocol in the wrong encoding still yields its sample name from the path, and every other
// fact is left empty. Any other outcome of the unchecked read goes on with whatever the record
// holds.
ProtocolFacts protocolFacts(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    auto record = std::make_unique<protocol::ProtocolRecord>();
    const auto outcome =
        protocol::readProtocolTextUnchecked(std::string(bytes.begin(), bytes.end()), *record, nullptr);
    if (outcome == protocol::UncheckedRead::WrongEncoding) {
        ProtocolFacts f;
        f.sampleName = stemOf(path);
        return f;
    }
    return protocolFacts(*record, path);
}

// Every text is trimmed of spaces. measuredAt is derived from the trimmed date and time. Comment
// lines that are blank after trimming are dropped, and the rest are joined with newlines.
ProtocolFacts protocolFacts(const protocol::ProtocolRecord& record, const std::string& path) {
    ProtocolFacts f;
    f.sampleName = stemOf(path);
    f.methodNumber = trimmed(record.methodNumber.utf8());
    f.sampleKind = trimmed(record.sampleKind.utf8());
    f.measurementDate = trimmed(record.measurementDate.utf8());
    f.measurementTime = trimmed(record.measurementTime.utf8());
    f.measuredAt = isoMeasurementTime(f.measurementDate, f.measurementTime);
    std::vector<std::string> lines;
    for (const auto& line : record.commentLines)
        if (std::string t = trimmed(line.utf8()); !t.empty()) lines.push_back(std::move(t));
    f.sampleComment = joined(lines, "\n");
    return f;
}

// The 28 stored values, in the order kEvaluationColumns describes and evaluationFromValues reads
// at indices 1 to 28. The cell concentration is a plain double wrapped in an optional so that NaN
// stores as NULL, and the clipped flag is stored as 0 or 1.
std::vector<QVariant> evaluationValues(const Recording& r, const protocol::StoredElementResult& e,
                                       const std::string& hash, const ProtocolFacts& f) {
    return {
        storedText(r.eventId),
        storedText(r.protocolPath),
        storedText(hash),
        storedText(f.methodNumber),
        storedText(f.sampleName),
        storedText(f.sampleComment),
        storedText(f.sampleKind),
        storedText(f.measurementDate),
        storedText(f.measurementTime),
        storedText(f.measuredAt),
        storedText(e.symbol),
        e.slot,
        e.signalMode,
        optionalValue(std::optional<double>(e.cellConcentration)),
        optionalValue(e.sampleConcentration),
        optionalValue(e.pi),
        optionalValue(e.correctedConcentration),
        optionalValue(e.halfWidth95),
        optionalValue(e.rSquared),
        storedText(e.verdict),
        storedText(joined(e.reasons, "\n")),
        e.clipped ? 1 : 0,
        storedText(e.unit),
        storedText(r.operatorName),
        storedText(r.workstation),
        storedText(r.recordedAt),
        storedText(r.programVersion),
        storedText(r.source),
    };
}

// Expects the row id at index 0, followed by the 28 values of evaluationValues in the same order.
// On failure it returns nullopt and, when `why` is given, the reason.
std::optional<EvaluationRow> evaluationFromValues(const std::vector<QVariant>& v, std::string* why) {
    const auto bad = [&](std::string text) -> std::optional<EvaluationRow> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    if (v.size() != 29) return bad("a row of " + std::to_string(v.size()) + " values, not 29");
    EvaluationRow r;
    bool ok = false;
    r.id = v[0].toLongLong(&ok);
    if (!ok) return bad("the id is not a number");
    // Text columns: anything Qt can show as text (a number typed into a text column reads too).
    const auto text = [&](int i, std::string& out) { out = readText(v[static_cast<std::size_t>(i)]); };
    // Rejects values that are not numbers or are out of range. A slot of 6 fails with "the element
    // slot is not a whole number from 1 to 5".
    const auto integer = [&](int i, int& out, int lo, int hi, const char* name) {
        bool fine = false;
        const qlonglong n = v[static_cast<std::size_t>(i)].toLongLong(&fine);
        if (!fine || n < lo || n > hi) {
            if (why) *why = std::string(name) + " is not a whole number from " + std::to_string(lo) + " to " +
                            std::to_string(hi);
            return false;
        }
        out = static_cast<int>(n);
        return true;
    };
    // NULL reads as "no value" and is accepted. Only a non-null value that does not convert to a
    // double fails.
    const auto number = [&](int i, std::optional<double>& out, const char* name) {
        const QVariant& x = v[static_cast<std::size_t>(i)];
        if (x.isNull()) {
            out.reset();
            return true;
        }
        bool fine = false;
        const double d = x.toDouble(&fine);
        if (!fine) {
            if (why) *why = std::string(name) + " is not a number";
            return false;
        }
        out = d;
        return true;
    };
    text(1, r.eventId);
    text(2, r.protocolPath);
    text(3, r.protocolHash);
    text(4, r.methodNumber);
    text(5, r.sampleName);
    text(6, r.sampleComment);
    text(7, r.sampleKind);
    text(8, r.measurementDate);
    text(9, r.measurementTime);
    text(10, r.measuredAt);
    text(11, r.element);
    int clipped = 0;
    std::optional<double> cell;
    // The checks short-circuit, so `why` names the first value that fails and the fields after it
    // are left unread.
    if (!integer(12, r.slot, 1, 5, "the element slot") || !integer(13, r.signalMode, 1, 2, "the signal mode") ||
        !number(14, cell, "the cell concentration") || !number(15, r.sampleConcentration, "the sample concentration") ||
        !number(16, r.pi, "Пи") || !number(17, r.correctedConcentration, "the corrected concentration") ||
        !number(18, r.halfWidth95, "the half-width") || !number(19, r.rSquared, "R²") ||
        !integer(22, clipped, 0, 1, "the clipped flag"))
        return std::nullopt;
    // A NULL cell concentration reads back as NaN, the reverse of optionalValue on write.
    r.cellConcentration = cell.value_or(std::nan(""));
    r.clipped = clipped != 0;
    text(20, r.verdict);
    std::string reasons;
    text(21, reasons);
    // Undoes the newline join: "" gives no reasons, "a\nb" gives {"a","b"}, and a trailing newline
    // adds no empty entry.
    std::size_t start = 0;
    while (start < reasons.size()) {
        const auto nl = reasons.find('\n', start);
        r.reasons.push_back(reasons.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    text(23, r.unit);
    text(24, r.operatorName);
    text(25, r.workstation);
    text(26, r.recordedAt);
    text(27, r.programVersion);
    text(28, r.source);
    return r;
}

// The output is a 4-byte big-endian length followed by a zlib stream, the layout qCompress writes
// and qUncompress reads. For example, 51,200 bytes get the prefix 00 00 C8 00.
QByteArray packProtocolImage(std::span<const std::uint8_t> bytes, ImagePacking packing) {
    // libdeflate writes the zlib stream qUncompress reads, as small as zlib's best and many times
    // faster: an image packed here is read by any program that reads the archive.
    struct Compressor {
        explicit Compressor(int level) : c(libdeflate_alloc_compressor(level)) {}
        ~Compressor() { libdeflate_free_compressor(c); }
        libdeflate_compressor* c;
    };
    // One compressor per level per thread, made on first use, reused by later calls and freed when
    // the thread ends, so concurrent threads never share one.
    thread_local Compressor compact(kCompactLevel);
    thread_local Compressor fast(kFastLevel);
    libdeflate_compressor* const compressor = packing == ImagePacking::Fast ? fast.c : compact.c;
    // An allocation failure of the compressor, or of the compression step below, is reported as
    // std::bad_alloc.
    if (!compressor) throw std::bad_alloc();
    // The bound is the largest output the compressor can produce, so a single call always fits,
    // and the buffer is cut to the real size afterwards.
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor, bytes.size());
    QByteArray packed(static_cast<qsizetype>(4 + bound), Qt::Uninitialized);
    auto* p = reinterpret_cast<unsigned char*>(packed.data());
    const auto n = static_cast<std::uint32_t>(bytes.size());
    p[0] = static_cast<unsigned char>(n >> 24);
    p[1] = static_cast<unsigned char>(n >> 16);
    p[2] = static_cast<unsigned char>(n >> 8);
    p[3] = static_cast<unsigned char>(n);
    const std::size_t written = libdeflate_zlib_compress(compressor, bytes.data(), bytes.size(), p + 4, bound);
    if (written == 0) throw std::bad_alloc(); // cannot happen: the buffer holds the bound
    packed.truncate(static_cast<qsizetype>(4 + written));
    return packed;
}

QByteArray packProtocolImage(const std::vector<std::uint8_t>& bytes, ImagePacking packing) {
    return packProtocolImage(std::span<const std::uint8_t>(bytes), packing);
}

// Empty protocol bytes leave the hash, image, size and facts at their defaults. The recording is
// moved in last because the steps before it read its bytes and path.
PreparedRecording prepareRecording(Recording recording) {
    PreparedRecording p;
    if (!recording.protocolBytes.empty()) {
        p.hash = sha256Hex(recording.protocolBytes);
        p.imageSize = static_cast<std::int64_t>(recording.protocolBytes.size());
        p.image = packProtocolImage(recording.protocolBytes);
        p.facts = protocolFacts(recording.protocolBytes, recording.protocolPath);
    }
    p.recording = std::move(recording);
    return p;
}

// Parses nothing: the facts come from the record the caller already read. The caller chooses the
// packing, and a non-empty `hash` is taken as the bytes' hash rather than computed again.
PreparedRecording prepareRecording(Recording recording, const protocol::ProtocolRecord& record,
                                   ImagePacking packing, std::string hash) {
    PreparedRecording p;
    if (!recording.protocolBytes.empty()) {
        p.hash = hash.empty() ? sha256Hex(recording.protocolBytes) : std::move(hash);
        p.imageSize = static_cast<std::int64_t>(recording.protocolBytes.size());
        p.image = packProtocolImage(recording.protocolBytes, packing);
        p.facts = protocolFacts(record, recording.protocolPath);
    }
    p.recording = std::move(recording);
    return p;
}

// For an image packed elsewhere: the caller must pass the image, the original size and the hash of
// the recording's bytes, which are stored as given. Only the facts are derived here.
PreparedRecording prepareRecording(Recording recording, const protocol::ProtocolRecord& record, QByteArray image,
                                   std::int64_t imageSize, std::string hash) {
    PreparedRecording p;
    p.hash = std::move(hash);
    p.imageSize = imageSize;
    p.image = std::move(image);
    p.facts = protocolFacts(record, recording.protocolPath);
    p.recording = std::move(recording);
    return p;
}

// `size` is the stored original length, and it must lie between 0 and kMaxProtocolFileBytes.
std::optional<std::vector<std::uint8_t>> unpackProtocolImage(const QByteArray& packed, qint64 size, std::string* why) {
    const auto bad = [&](std::string text) -> std::optional<std::vector<std::uint8_t>> {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    if (size < 0 || static_cast<std::uintmax_t>(size) > protocol::kMaxProtocolFileBytes)
        return bad("a stored protocol image of an impossible size");
    if (packed.size() < 4) return bad("a stored protocol image is damaged");
    // qCompress puts the size in front: checked before qUncompress allocates it.
    const auto* p = reinterpret_cast<const unsigned char*>(packed.constData());
    // The big-endian length prefix that packProtocolImage writes. It must equal `size` before
    // qUncompress allocates that many bytes, and the unpacked length is checked once more
    // afterwards.
    const quint64 claimed = (quint64(p[0]) << 24) | (quint64(p[1]) << 16) | (quint64(p[2]) << 8) | p[3];
    if (claimed != quint64(size)) return bad("a stored protocol image is damaged");
    const QByteArray bytes = qUncompress(packed);
    if (bytes.size() != size) return bad("a stored protocol image is damaged");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A value outside the listed kinds maps to the results-stored kind.
const char* auditKindOf(protocol::ArchiveEventKind kind) {
    switch (kind) {
    case protocol::ArchiveEventKind::ResultsStored:
        return kAuditResultsStored;
    case protocol::ArchiveEventKind::CurveStored:
        return kAuditCurveStored;
    case protocol::ArchiveEventKind::CurveEdited:
        return kAuditCurveEdited;
    case protocol::ArchiveEventKind::CurveDeleted:
        return kAuditCurveDeleted;
    case protocol::ArchiveEventKind::SavedAs:
        return kAuditSavedAs;
    case protocol::ArchiveEventKind::MethodApplied:
        return kAuditMethodApplied;
    case protocol::ArchiveEventKind::SampleResultIssued:
        return kAuditSampleResult;
    }
    return kAuditResultsStored;
}

// Null, invalid and non-finite values print as "-". Finite values use the shortest text that reads
// back to the same double: 0.1 → "0.1", 2.50 → "2.5".
std::string numberText(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return "-";
    const double d = value.toDouble();
    if (!std::isfinite(d)) return "-";
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

// Starts from the recording's own detail and appends each part after "; ". A results entry lists
// each element with its sample concentration, or its cell concentration when there is none, with
// the unit following the number directly. Fe at 2.5 in "mg/l" with verdict "ok" gives "Fe =
// 2.5mg/l (ok)". The source part always comes last.
std::string auditDetail(const Recording& r) {
    std::string detail = r.detail;
    const auto add = [&](const std::string& text) {
        if (!detail.empty()) detail += "; ";
        detail += text;
    };
    switch (r.kind) {
    case protocol::ArchiveEventKind::ResultsStored:
        for (const auto& e : r.results) {
            std::string item = e.symbol + " = " +
                               numberText(QVariant(e.sampleConcentration.value_or(e.cellConcentration))) + e.unit;
            if (!e.verdict.empty()) item += " (" + e.verdict + ")";
            add(item);
        }
        break;
    case protocol::ArchiveEventKind::CurveStored:
    case protocol::ArchiveEventKind::CurveEdited:
    case protocol::ArchiveEventKind::CurveDeleted:
        // Only curve kinds 1 to 6 are named in the detail.
        if (r.curveKind >= 1 && r.curveKind <= 6)
            add("кривая " + std::string(protocol::curveKindName(r.curveKind)));
        break;
    case protocol::ArchiveEventKind::SavedAs:
        if (!r.previousPath.empty()) add("прежнее имя " + r.previousPath);
        break;
    case protocol::ArchiveEventKind::MethodApplied:
    case protocol::ArchiveEventKind::SampleResultIssued:
        break;
    }
    add("источник " + r.source);
    return detail;
}

// A text that starts with =, +, -, @, tab, CR or the minus sign named below gets a leading
// apostrophe, so a spreadsheet opening the CSV shows it as text instead of reading a formula: "-5"
// → "'-5".
std::string csvSafeText(std::string_view text) {
    static constexpr std::string_view kMinusSign = "\xE2\x88\x92";
    const bool formula = !text.empty() && (std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos ||
                                           text.starts_with(kMinusSign));
    return formula ? "'" + std::string(text) : std::string(text);
}

namespace {

// The escape character of storedText and readText.
const QChar kEscape(0x10);

// SHA-256 through libcrypto, which uses the processor's SHA instructions (QCryptographicHash does
// not): the audit entries and rows of a batch of thousands are hashed on the archive's thread.
class Sha256 {
public:
    // Any libcrypto failure, here and in the members below, is reported as std::bad_alloc.
    Sha256() : m_ctx(EVP_MD_CTX_new()) {
        if (!m_ctx || EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
    }
    ~Sha256() { EVP_MD_CTX_free(m_ctx); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void addData(QByteArrayView bytes) {
        if (EVP_DigestUpdate(m_ctx, bytes.data(), static_cast<std::size_t>(bytes.size())) != 1) throw std::bad_alloc();
    }
    // The digest of what was added so far; more may be added after.
    QByteArray result() const {
        // The digest is finalised on a copy, so the running context stays open for more data.
        EVP_MD_CTX* copy = EVP_MD_CTX_new();
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        const bool ok = copy && EVP_MD_CTX_copy_ex(copy, m_ctx) == 1 && EVP_DigestFinal_ex(copy, digest, &n) == 1;
        EVP_MD_CTX_free(copy);
        if (!ok) throw std::bad_alloc();
        return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(n));
    }

private:
    EVP_MD_CTX* m_ctx;
};

// Length-prefixed fields ("12:" then the 12 bytes), so no choice of texts can make two inputs hash
// alike; a hash's fields are gathered and go to SHA-256 in one piece.
void appendField(std::string& out, std::string_view bytes) {
    // Twenty digits are enough for any size_t, so the 24 bytes always suffice. "abc" is appended
    // as "3:abc".
    char length[24];
    out.append(length, std::size_t(std::to_chars(length, length + sizeof length, bytes.size()).ptr - length));
    out += ':';
    out.append(bytes);
}

// How each of the 28 stored evaluation values enters the digest.
enum class Column { Text, Integer, Real };
// Mirrors evaluationValues: eleven texts (event id through symbol), slot and signal mode as
// integers, six reals, verdict and reasons as text, the clipped flag as an integer, then six
// texts.
constexpr Column kEvaluationColumns[28] = {
    Column::Text, Column::Text, Column::Text, Column::Text, Column::Text, Column::Text, Column::Text,
    Column::Text, Column::Text, Column::Text, Column::Text, Column::Integer, Column::Integer, Column::Real,
    Column::Real, Column::Real, Column::Real, Column::Real, Column::Real, Column::Text, Column::Text,
    Column::Integer, Column::Text, Column::Text, Column::Text, Column::Text, Column::Text, Column::Text};

// A value in a form both engines give alike: a tag, then the text, the whole number or the
// shortest text that reads back to the same double; appended to `out` as a field (its length, ":",
// then it), so a row's fields go to the hash in one piece.
void appendCanonicalField(std::string& out, const QVariant& v, Column column) {
    // Null → "1:n", integer 3 → "2:i3", real 2.5 → "4:r2.5", text "Fe" → "3:tFe". Reading by
    // column type means an engine returning 3 or "3" in an integer column hashes alike.
    char buf[48];
    std::string_view body;
    QByteArray text;
    if (v.isNull() || !v.isValid()) {
        body = "n";
    } else if (column == Column::Integer) {
        buf[0] = 'i';
        body = std::string_view(buf, std::size_t(std::to_chars(buf + 1, buf + sizeof buf, v.toLongLong()).ptr - buf));
    } else if (column == Column::Real) {
        buf[0] = 'r';
        body = std::string_view(buf, std::size_t(std::to_chars(buf + 1, buf + sizeof buf, v.toDouble()).ptr - buf));
    } else {
        // A QString value is encoded directly, and any other type is converted to text first.
        text = v.typeId() == QMetaType::QString ? static_cast<const QString*>(v.constData())->toUtf8()
                                                 : v.toString().toUtf8();
        text.prepend('t');
        body = std::string_view(text.constData(), std::size_t(text.size()));
    }
    appendField(out, body);
}

} // namespace

// NUL becomes ESC followed by "0", and ESC itself becomes ESC ESC. "a\0b" is stored as a, ESC, 0,
// b. A text holding neither is returned unchanged.
QString storedText(std::string_view text) {
    QString t = q(text);
    if (!t.contains(QChar(0)) && !t.contains(kEscape)) return t;
    QString out;
    out.reserve(t.size() + 8);
    for (const QChar c : t) {
        if (c == QChar(0)) {
            out += kEscape;
            out += QLatin1Char('0');
        } else if (c == kEscape) {
            out += kEscape;
            out += kEscape;
        } else {
            out += c;
        }
    }
    return out;
}

// Reverses storedText. An ESC followed by any other character, or at the very end, is kept as it
// stands.
std::string readText(const QVariant& stored) {
    const QString t = stored.toString();
    if (!t.contains(kEscape)) return t.toStdString();
    QString out;
    out.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == kEscape && i + 1 < t.size() && (t[i + 1] == QLatin1Char('0') || t[i + 1] == kEscape)) {
            out += t[i + 1] == kEscape ? kEscape : QChar(0);
            ++i;
        } else {
            out += t[i];
        }
    }
    return out.toStdString();
}

// True only for well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF)
// without NUL or U+0010. Such text passes q() and storedText unchanged and reads back byte for
// byte. "\xC3\xA9" passes, while "\xC0\x80" and "\xED\xA0\x80" fail.
bool readsAsStored(std::string_view utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (c == 0 || c == 0x10) return false;
            ++i;
            continue;
        }
        std::size_t more = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) more = 1;
        else if (c == 0xE0) more = 2, lo = 0xA0;
        else if (c == 0xED) more = 2, hi = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF) more = 2;
        else if (c == 0xF0) more = 3, lo = 0x90;
        else if (c == 0xF4) more = 3, hi = 0x8F;
        else if (c >= 0xF1 && c <= 0xF3) more = 3;
        else return false;
        // A sequence cut short by the end of the text.
        if (i + more >= n) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (std::size_t k = 2; k <= more; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
        i += more + 1;
    }
    return true;
}

// The nine recording values, with the kind stored as its audit-kind text.
std::vector<QVariant> recordingValues(const Recording& r, const std::string& hash) {
    return {storedText(r.eventId),     QString::fromLatin1(auditKindOf(r.kind)), storedText(r.protocolPath),
            storedText(hash),          storedText(r.operatorName),              storedText(r.workstation),
            storedText(r.recordedAt),  storedText(r.programVersion),            storedText(r.source)};
}

struct EvaluationDigest::State {
    Sha256 hash;
};

EvaluationDigest::EvaluationDigest() : m_state(std::make_unique<State>()) {}
EvaluationDigest::~EvaluationDigest() = default;
EvaluationDigest::EvaluationDigest(EvaluationDigest&&) noexcept = default;
EvaluationDigest& EvaluationDigest::operator=(EvaluationDigest&&) noexcept = default;

// Each row enters as its value count followed by its canonical fields, so the digest depends on
// the order of the rows. Columns past the 28th are hashed as text.
void EvaluationDigest::add(const std::vector<QVariant>& row) {
    std::string fields;
    fields.reserve(1024);
    appendField(fields, std::to_string(row.size()));
    for (std::size_t i = 0; i < row.size(); ++i)
        appendCanonicalField(fields, row[i], i < 28 ? kEvaluationColumns[i] : Column::Text);
    m_state->hash.addData(QByteArrayView(fields.data(), qsizetype(fields.size())));
    ++m_count;
}

// Lowercase hex. It does not end the digest, so rows added later still count.
std::string EvaluationDigest::result() const { return m_state->hash.result().toHex().toStdString(); }

// The version line, the recording's values all hashed as text, the row count and the evaluation
// digest. Any change to this layout gives hashes different from those already stored.
std::string recordingContentHash(const std::vector<QVariant>& row, std::int64_t count, const std::string& digest) {
    std::string fields = "ketra-content-2\n";
    appendField(fields, std::to_string(row.size()));
    for (const QVariant& v : row) appendCanonicalField(fields, v, Column::Text);
    appendField(fields, std::to_string(count));
    appendField(fields, digest);
    Sha256 h;
    h.addData(QByteArrayView(fields.data(), qsizetype(fields.size())));
    return h.result().toHex().toStdString();
}

std::string auditEntryHash(const AuditEntry& e) {
    // Every hashVersion other than 1 uses the version-2 layout.
    std::string fields = e.hashVersion == 1 ? "ketra-audit-1\n" : "ketra-audit-2\n";
    // The texts as Qt's UTF-8 gives them (bytes that are no UTF-8 enter as U+FFFD), as they always have.
    for (const std::string* field : {&e.previousHash, &e.eventId, &e.kind, &e.protocolPath, &e.protocolHash,
                                     &e.detail, &e.operatorName, &e.workstation, &e.recordedAt, &e.programVersion}) {
        const QByteArray utf8 = q(*field).toUtf8();
        appendField(fields, std::string_view(utf8.constData(), std::size_t(utf8.size())));
    }
    // Version 2 also covers the content hash, the row count and the signing key. Because
    // previousHash leads the fields, each entry's hash covers its predecessor's.
    if (e.hashVersion != 1) {
        appendField(fields, e.contentHash);
        appendField(fields, std::to_string(e.evaluationCount));
        appendField(fields, e.signingKey);
    }
    appendField(fields, std::to_string(e.seq));
    Sha256 h;
    h.addData(QByteArrayView(fields.data(), qsizetype(fields.size())));
    return h.result().toHex().toStdString();
}

// A signature over this text covers the entry's hash, and through it every hashed field.
std::string auditSignedText(const AuditEntry& e) { return "ketra-audit-2 signed " + e.hash; }

// Shows the first 6 hex digits of the hash, the minimum that verifyAnchor accepts. A shorter hash
// is shown whole.
std::string anchorText(std::int64_t seq, const std::string& hash) {
    return QCoreApplication::translate("ArchiveRows", "Архив: запись № %1 · %2…")
        .arg(QString::number(seq), QString::fromStdString(hash.substr(0, 6)))
        .toStdString();
}

} // namespace ketra::archive
