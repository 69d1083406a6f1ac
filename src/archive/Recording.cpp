/*
 * Makes recordings from core events and converts them to and from the spool's one-line JSON.
 * makeRecording stamps a new UUID, absolute paths, the protocol file's bytes, user, host, UTC time
 * and program version. recordingToLine writes every field, with the protocol bytes compressed by
 * qCompress and base64-encoded. parseRecording reads such a line back, refusing any missing,
 * mistyped or out-of-range field with a reason; kinds travel by name through kKindNames. sha256Hex
 * hashes bytes with libcrypto.
 */
#include "archive/Recording.h"

#include "common/Version.h"
#include "protocol/ProtocolFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cmath>
#include <openssl/sha.h>
#include <pwd.h>
#include <unistd.h>

namespace ketra::archive {
namespace {

// q and s convert between UTF-8 std::string data and QString.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string s(const QString& q) { return q.toStdString(); }

// The effective user's account name, else the USER variable, else "uid" and the number.
std::string operatingSystemUser() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
    if (const char* user = std::getenv("USER")) return user;
    return "uid " + std::to_string(::geteuid());
}

std::string hostName() {
    char buf[256] = {};
    // Passing one byte less than the zeroed buffer keeps a terminating zero even if the name is
    // cut short.
    if (::gethostname(buf, sizeof buf - 1) != 0) return "unknown";
    return buf;
}

constexpr const char* kKindNames[] = {"results-stored", "curve-stored",   "curve-edited", "curve-deleted",
                                      "saved-as",       "method-applied", "sample-result"};

// Indexes by the enum's integer value, so the array's order must follow the enum's.
const char* kindName(protocol::ArchiveEventKind kind) { return kKindNames[static_cast<int>(kind)]; }

// The reverse of kindName; an unknown name gives nullopt, which parseRecording refuses.
std::optional<protocol::ArchiveEventKind> kindFromName(const QString& name) {
    for (int i = 0; i < int(std::size(kKindNames)); ++i)
        if (name == QLatin1String(kKindNames[i])) return static_cast<protocol::ArchiveEventKind>(i);
    return std::nullopt;
}

QJsonValue optionalNumber(const std::optional<double>& v) {
    // JSON has no NaN or infinity, so these, like an empty optional, are written as null.
    return v && std::isfinite(*v) ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// A number or null; false for anything else.
bool readOptional(const QJsonObject& o, const char* key, std::optional<double>& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing key and an explicit null both mean no value.
    if (v.isNull() || v.isUndefined()) {
        out.reset();
        return true;
    }
    if (!v.isDouble()) return false;
    out = v.toDouble();
    return true;
}

// Returns false so callers can report and fail in one statement.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

} // namespace

std::string sha256Hex(std::span<const std::uint8_t> bytes) {
    // libcrypto's SHA-256 uses the processor's SHA instructions where there are some: indexing a
    // folder of protocols hashes every file each time, and this is several times faster than
    // QCryptographicHash there.
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    // Two hex digits per byte, high nibble first: a byte 0xa5 becomes "a5".
    std::string hex(2 * SHA256_DIGEST_LENGTH, '0');
    for (std::size_t i = 0; i < SHA256_DIGEST_LENGTH; ++i) {
        hex[2 * i] = kHex[digest[i] >> 4];
        hex[2 * i + 1] = kHex[digest[i] & 0xf];
    }
    return hex;
}

std::string sha256Hex(const std::vector<std::uint8_t>& bytes) { return sha256Hex(std::span<const std::uint8_t>(bytes)); }

Recording makeRecording(const protocol::ArchiveEvent& event, const std::string& source) {
    Recording r;
    r.eventId = s(QUuid::createUuid().toString(QUuid::WithoutBraces));
    r.kind = event.kind;
    std::error_code ec;
    // An empty path stays empty; if absolute() fails the path is kept as given, otherwise it is
    // normalized, e.g. "/data/./run/../p.ktr" becomes "/data/p.ktr".
    const auto absolute = [&](const std::filesystem::path& p) {
        if (p.empty()) return std::string();
        const auto abs = std::filesystem::absolute(p, ec);
        return (ec ? p : abs.lexically_normal()).string();
    };
    r.protocolPath = absolute(event.protocolPath);
    r.previousPath = absolute(event.previousPath);
    r.curveKind = event.curveKind;
    r.detail = event.detail;
    r.results = event.results;
    if (!event.protocolPath.empty()) {
        // An unreadable file leaves protocolBytes empty; the recording is still made.
        if (const auto bytes = protocol::readProtocolBytes(event.protocolPath))
            r.protocolBytes.assign(bytes.bytes->begin(), bytes.bytes->end());
    }
    r.operatorName = operatingSystemUser();
    r.workstation = hostName();
    // recordedAt is ISO 8601 in UTC with milliseconds.
    r.recordedAt = s(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    r.programVersion = common::kProgramVersion;
    r.source = source;
    return r;
}

std::string recordingToLine(const Recording& r) {
    QJsonObject o;
    o.insert("eventId", q(r.eventId));
    o.insert("kind", QLatin1String(kindName(r.kind)));
    o.insert("protocolPath", q(r.protocolPath));
    o.insert("previousPath", q(r.previousPath));
    o.insert("curveKind", r.curveKind);
    o.insert("detail", q(r.detail));
    QJsonArray results;
    for (const auto& e : r.results) {
        QJsonObject j;
        j.insert("slot", e.slot);
        j.insert("symbol", q(e.symbol));
        j.insert("signalMode", e.signalMode);
        // A non-finite cell concentration is written as null, and parseRecording reads null back
        // as NaN.
        j.insert("cell", std::isfinite(e.cellConcentration) ? QJsonValue(e.cellConcentration) : QJsonValue());
        j.insert("sample", optionalNumber(e.sampleConcentration));
        j.insert("pi", optionalNumber(e.pi));
        j.insert("corrected", optionalNumber(e.correctedConcentration));
        j.insert("halfWidth95", optionalNumber(e.halfWidth95));
        j.insert("rSquared", optionalNumber(e.rSquared));
        j.insert("verdict", q(e.verdict));
        QJsonArray reasons;
        for (const auto& reason : e.reasons) reasons.append(q(reason));
        j.insert("reasons", reasons);
        j.insert("clipped", e.clipped);
        j.insert("unit", q(e.unit));
        results.append(j);
    }
    o.insert("results", results);
    const QByteArray bytes(reinterpret_cast<const char*>(r.protocolBytes.data()),
                           static_cast<qsizetype>(r.protocolBytes.size()));
    // qCompress prefixes a four-byte big-endian uncompressed length, which parseRecording checks
    // against protocolSize before decompressing.
    o.insert("protocol", QString::fromLatin1(qCompress(bytes).toBase64()));
    o.insert("protocolSize", static_cast<qint64>(r.protocolBytes.size()));
    o.insert("operator", q(r.operatorName));
    o.insert("workstation", q(r.workstation));
    o.insert("recordedAt", q(r.recordedAt));
    o.insert("programVersion", q(r.programVersion));
    o.insert("source", q(r.source));
    // Written only when set, so lines stay like those of older programs; parseRecording reads an
    // absent key as empty.
    if (!r.archiveId.empty()) o.insert("archiveId", q(r.archiveId));
    if (!r.archiveUrl.empty()) o.insert("archiveUrl", q(r.archiveUrl));
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<Recording> parseRecording(std::string_view line, std::string* error) {
    QJsonParseError pe;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(line.data(), static_cast<qsizetype>(line.size())), &pe);
    // Syntax errors and a top level that is not an object are both refused.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        fail(error, "not a recording (JSON: " + s(pe.errorString()) + ")");
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    Recording r;
    const auto text = [&](const char* key, std::string& out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString()) return false;
        out = s(v.toString());
        return true;
    };
    // The event id must be a non-empty string of at most 64 bytes.
    if (!text("eventId", r.eventId) || r.eventId.empty() || r.eventId.size() > 64) {
        fail(error, "a recording without its event id");
        return std::nullopt;
    }
    // A missing or non-string kind reads as an empty name, which matches no kind.
    const auto kind = kindFromName(o.value("kind").toString());
    if (!kind) {
        fail(error, "a recording of an unknown kind");
        return std::nullopt;
    }
    r.kind = *kind;
    if (!text("protocolPath", r.protocolPath) || !text("previousPath", r.previousPath) ||
        !text("detail", r.detail) || !text("operator", r.operatorName) || !text("workstation", r.workstation) ||
        !text("recordedAt", r.recordedAt) || !text("programVersion", r.programVersion) ||
        !text("source", r.source)) {
        fail(error, "a recording with a missing or mistyped field");
        return std::nullopt;
    }
    // Each archive field is optional: absent is skipped, present must be a string.
    for (const auto& [key, out] : {std::pair{"archiveId", &r.archiveId}, std::pair{"archiveUrl", &r.archiveUrl}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) continue;
        if (!v.isString()) {
            fail(error, "a recording with a mistyped archive");
            return std::nullopt;
        }
        *out = s(v.toString());
    }
    // A missing or non-integer curveKind reads as 0.
    r.curveKind = o.value("curveKind").toInt(0);
    if (r.curveKind < 0 || r.curveKind > 6) {
        fail(error, "a recording with a curve kind outside 1..6");
        return std::nullopt;
    }
    const QJsonValue results = o.value("results");
    // At most five results, one per slot; slots are checked below.
    if (!results.isArray() || results.toArray().size() > 5) {
        fail(error, "a recording whose results are not a list of at most five elements");
        return std::nullopt;
    }
    for (const QJsonValue& v : results.toArray()) {
        if (!v.isObject()) {
            fail(error, "a recording with a malformed element result");
            return std::nullopt;
        }
        const QJsonObject j = v.toObject();
        protocol::StoredElementResult e;
        // Missing fields take defaults: slot 0, which is refused below, signal mode 1, NaN cell,
        // empty text, not clipped.
        e.slot = j.value("slot").toInt(0);
        e.symbol = s(j.value("symbol").toString());
        e.signalMode = j.value("signalMode").toInt(1);
        const QJsonValue cell = j.value("cell");
        e.cellConcentration = cell.isDouble() ? cell.toDouble() : std::nan("");
        e.verdict = s(j.value("verdict").toString());
        for (const QJsonValue& reason : j.value("reasons").toArray()) e.reasons.push_back(s(reason.toString()));
        e.clipped = j.value("clipped").toBool(false);
        e.unit = s(j.value("unit").toString());
        // The slot must be 1 to 5, the signal mode 1 or 2, and each optional number a number or
        // null.
        if (e.slot < 1 || e.slot > 5 || (e.signalMode != 1 && e.signalMode != 2) ||
            !readOptional(j, "sample", e.sampleConcentration) || !readOptional(j, "pi", e.pi) ||
            !readOptional(j, "corrected", e.correctedConcentration) ||
            !readOptional(j, "halfWidth95", e.halfWidth95) || !readOptional(j, "rSquared", e.rSquared)) {
            fail(error, "a recording with a malformed element result");
            return std::nullopt;
        }
        r.results.push_back(std::move(e));
    }
    const QByteArray packed = QByteArray::fromBase64(o.value("protocol").toString().toLatin1());
    // toInteger(-1) makes a missing or non-integer size -1, which the check below refuses.
    const qint64 size = o.value("protocolSize").toInteger(-1);
    // A protocol file is at most 1 MiB: a larger claimed size is not one of ours (and qUncompress
    // would allocate it).
    if (size < 0 || static_cast<std::uintmax_t>(size) > protocol::kMaxProtocolFileBytes) {
        fail(error, "a recording with a bad protocol size");
        return std::nullopt;
    }
    // A size of 0 leaves protocolBytes empty whatever the packed data holds.
    if (size > 0) {
        // At least the four-byte length header is needed.
        if (packed.size() < 4) {
            fail(error, "a recording whose protocol bytes are damaged");
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(packed.constData());
        // The big-endian header: bytes 00 00 10 00 claim 4096. qUncompress runs only when the
        // claim equals the size already checked against the limit, so it is asked for no more than
        // that.
        const quint32 claimed = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
        const QByteArray bytes = claimed == quint64(size) ? qUncompress(packed) : QByteArray();
        // A claim that differs, or a decompression that fails and yields empty bytes, is refused
        // the same way.
        if (bytes.size() != size) {
            fail(error, "a recording whose protocol bytes are damaged");
            return std::nullopt;
        }
        r.protocolBytes.assign(bytes.begin(), bytes.end());
    }
    return r;
}

} // namespace ketra::archive
