// What the results archive reads back from outside: the spool file (lines of recordings), rows of
// its database, stored protocol images, its settings file, and a whole SQLite archive file (opened,
// queried, its audit trail checked). Anything malformed is refused with a reason; nothing crashes,
// and what is accepted keeps the promises of its reader.
#include "FuzzSupport.h"

#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/url/DatabaseUrl.h"
#include "archive/Spool.h"

#include <QCoreApplication>

#include <string_view>

using namespace ketra;

namespace {

// Creates the Qt core application once, on the first input, and never deletes it; argc and argv
// are static because QCoreApplication keeps references to them for its whole life.
void coreApplication() {
    static int argc = 1;
    static char name[] = "fuzz_archive_rows";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Writes the bytes as a spool file and reads them with a filter that takes every recording; a 1
// MiB line limit lets long lines through to the parser.
void spoolFile(std::string_view bytes) {
    const auto file = fuzz::scratchDir() / "spool.jsonl";
    fuzz::putFile(file, bytes);
    archive::SpoolLimits limits;
    limits.maxLineBytes = 1 << 20;
    archive::Spool spool(file, limits);
    std::string error;
    const auto contents = spool.readBatch([](const archive::Recording&) { return true; }, &error);
    if (!contents) return;
    const archive::SpoolInfo info = spool.inspect();
    // Lines refused as unreadable still count as lines, so the inspected count must cover both the
    // recordings read and the refused ones.
    fuzz::check(info.readable() && info.lines >= contents->recordings.size() + contents->unreadable,
                "the count holds at least the lines read");
    for (const archive::Recording& r : contents->recordings) {
        fuzz::check(r.results.size() <= 5, "at most five element results");
        // Written, read and written again, a recording must give the same line text.
        const auto again = archive::parseRecording(archive::recordingToLine(r));
        fuzz::check(again && archive::recordingToLine(*again) == archive::recordingToLine(r),
                    "a recording written again reads back the same");
    }
}

// Fields split by 0x1F; each field's first byte gives its type: n null, i integer, d real, b bytes,
// anything else text.
void databaseRow(std::string_view bytes) {
    std::vector<QVariant> values;
    std::size_t start = 0;
    // The test is `<=` so that a trailing 0x1F yields one more empty field, read as null: "i5\x1f"
    // gives the integer 5, then a null. Empty input gives a single null. At most 40 values are
    // built; an accepted row needs 29.
    while (start <= bytes.size() && values.size() < 40) {
        auto end = bytes.find('\x1f', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view field = bytes.substr(start, end - start);
        // The body leaves out the type byte; an empty field has no type byte and no body.
        const QByteArray body(field.data() + (field.empty() ? 0 : 1), qsizetype(field.empty() ? 0 : field.size() - 1));
        switch (field.empty() ? 'n' : field[0]) {
        case 'n':
            values.emplace_back();
            break;
        case 'i':
            values.emplace_back(body.toLongLong());
            break;
        case 'd':
            values.emplace_back(body.toDouble());
            break;
        case 'b':
            values.emplace_back(body);
            break;
        default:
            values.emplace_back(QString::fromUtf8(body));
        }
        start = end + 1;
    }
    // Stored text whose bytes a reader takes as they are reads back as those bytes.
    if (archive::readsAsStored(bytes))
        fuzz::check(archive::readText(QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))) == bytes,
                    "bytes taken as they are read back the same");
    std::string why;
    const auto row = archive::evaluationFromValues(values, &why);
    // An accepted row must hold exactly 29 values, a slot from 1 to 5 and a signal mode of 1 or 2;
    // a refused row must carry a reason.
    if (row) {
        fuzz::check(values.size() == 29, "a row has 29 values");
        fuzz::check(row->slot >= 1 && row->slot <= 5, "the slot is 1..5");
        fuzz::check(row->signalMode == 1 || row->signalMode == 2, "the signal mode is 1 or 2");
    } else {
        fuzz::check(!why.empty(), "a refused row says why");
    }
}

void protocolImage(std::string_view bytes) {
    // The first 8 bytes are the stored size, most significant byte first: 00 00 00 00 00 00 01 00
    // gives 256. The rest is the packed data. Shorter inputs are skipped.
    if (bytes.size() < 8) return;
    qint64 size = 0;
    for (int i = 0; i < 8; ++i) size = (size << 8) | static_cast<unsigned char>(bytes[std::size_t(i)]);
    const QByteArray packed(bytes.data() + 8, qsizetype(bytes.size() - 8));
    const auto image = archive::unpackProtocolImage(packed, size);
    if (image) fuzz::check(qint64(image->size()) == size, "an unpacked image has its stored size");
}

void settings(std::string_view bytes) {
    const std::string url = archive::urlFromSettingsText(bytes);
    std::string error;
    // A URL that parses must print as text that parses to the same text; a URL that fails must
    // come with a reason.
    const auto parsed = archive::parseDatabaseUrl(url, &error);
    if (parsed) {
        const auto again = archive::parseDatabaseUrl(parsed->text());
        fuzz::check(again && again->text() == parsed->text(), "a URL written again reads back the same");
    } else {
        fuzz::check(!error.empty(), "a refused URL says why");
    }
}

void databaseFile(std::string_view bytes) {
    const auto file = fuzz::scratchDir() / "archive.sqlite";
    std::error_code ec;
    // Clears the database file and its SQLite companion files left by the previous input, so a
    // stale journal or WAL cannot be combined with the new bytes. The error_code overload keeps a
    // missing file from throwing.
    for (const char* extra : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + extra, ec);
    fuzz::putFile(file, bytes);
    std::string error;
    auto archive = archive::Archive::open("sqlite:" + file.string(), &error);
    if (!archive) {
        fuzz::check(!error.empty(), "a refused archive says why");
        return;
    }
    // Each query's result is ignored here; the only checks are that none of them faults and that
    // the audit check names any failure it finds. Up to 50 rows are queried, and each row's stored
    // protocol is fetched.
    archive->status();
    archive::EvaluationFilter filter;
    filter.limit = 50;
    if (const auto rows = archive->query(filter))
        for (const auto& row : *rows) archive->protocolBytes(row.protocolHash);
    archive->count({});
    archive::TrendRequest trend;
    trend.element = "Pb";
    trend.method = "1";
    archive->trend(trend);
    const archive::VerifyResult v = archive->verify();
    fuzz::check(v.ok || !v.message.empty(), "a broken audit trail is named");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    coreApplication();
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The first byte picks the reader by its value mod 5: 7 picks the protocol image, and 4 or 9
    // pick the whole database file.
    switch (data[0] % 5) {
    case 0:
        spoolFile(bytes);
        break;
    case 1:
        databaseRow(bytes);
        break;
    case 2:
        protocolImage(bytes);
        break;
    case 3:
        settings(bytes);
        break;
    default:
        databaseFile(bytes);
    }
    return 0;
}
