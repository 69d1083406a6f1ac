// The archive's parts that need no database: URLs, spool lines, rows read back, control charts, and
// what the processing tells the archive.
#include "../processing/ProtocolGenerator.h"
#include "archive/Archive.h"
#include "archive/ArchiveRows.h"
#include "archive/url/DatabaseUrl.h"
#include "archive/Recording.h"
#include "processing/ProcessingSession.h"
#include "protocol/ArchiveEvents.h"
#include "protocol/ProtocolFile.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ketra::archive {
namespace {

TEST(DatabaseUrlTest, ReadsWhatItShouldAndRefusesTheRest) {
    struct Case {
        const char* text;
        // A nullptr here means the text must be refused.
        const char* again; // nullptr: refused
        const char* says = "";
    };
    const Case cases[] = {
        {"sqlite:/var/lab/archive.sqlite", "sqlite:/var/lab/archive.sqlite"},
        {"sqlite:///var/lab/a.sqlite", "sqlite:/var/lab/a.sqlite"},
        {"sqlite:relative/a.sqlite", "sqlite:relative/a.sqlite"},
        {"postgresql://lab@db.local:5433/ketra?sslmode=require", "postgresql://lab@db.local:5433/ketra?sslmode=require"},
        {"postgres://lab@db/ketra", "postgresql://lab@db:5432/ketra"},
        {"postgresql://db.local/ketra", "postgresql://db.local:5432/ketra"},
        {"sqlite:", nullptr, "names no file"},
        {"mysql://x/y", nullptr, "unknown database URL"},
        {"postgresql://lab:secret@db/ketra", nullptr, "holds a password"},
        {"postgresql://lab@db:99999/ketra", nullptr, "bad port"},
        {"postgresql://lab@db:54x/ketra", nullptr, "bad port"},
        {"postgresql://lab@db/", nullptr, "names no database"},
        {"postgresql://lab@db/ketra?sslmode=maybe", nullptr, "unknown sslmode"},
        {"postgresql://lab@db/ketra?options=-c", nullptr, "unknown option"},
        {"postgresql://lab@db/ketra dbname=other", nullptr, "letters, digits"},
        {"postgresql://la'b@db/ketra", nullptr, "letters, digits"},
        {"sqlite:/a\nb", nullptr, "control characters"},
        // A password typed where none belongs is never echoed.
        {"mysql://lab:hunter2@x/y", nullptr, "unknown database URL \"mysql://lab:***@x/y\""},
        {"postgresql://lab@db/ketra?password=hunter2", nullptr, "unknown option \"password=***\""},
        {"postgresql://lab:hunter2@db/ketra", nullptr, "holds a password"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto url = parseDatabaseUrl(c.text, &error);
        // This is checked for every case, accepted or refused: the error must never echo a
        // password that was typed in, so refusals show it masked as "***".
        EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
        if (c.again) {
            // ASSERT ends the test at the first wrongly refused URL, so `url` is dereferenced on
            // the next line only when it holds a value.
            ASSERT_TRUE(url) << c.text << ": " << error;
            EXPECT_EQ(url->text(), c.again);
        } else {
            EXPECT_FALSE(url) << c.text;
            // The expected words are searched as a substring, so the message around them can
            // change without breaking the case.
            EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
        }
    }
}

// Stored bytes taken as they are only where reading them as text gives them back: each case on one
// side or the other, and those taken do read back the same.
TEST(StoredTextTest, BytesAreTakenAsTheyAreOnlyWhereTheyReadBackUnchanged) {
    // `asStored` says whether readsAsStored should take the bytes unchanged. The cases cover
    // well-formed UTF-8 of one to four bytes, then one of each kind of bad sequence: an overlong
    // form, a surrogate, a code point past U+10FFFF, a cut-off sequence, a lone continuation byte,
    // a byte never used as a lead, a NUL and the escape sign.
    const struct {
        const char* what;
        std::string bytes;
        bool asStored;
    } cases[] = {
        {"empty", "", true},
        {"Latin letters", "KO-1 net", true},
        {"Cyrillic and a unit", " мг/Дм3 надёжно", true},
        {"three and four bytes", "\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", true},
        {"a NUL", std::string("a\0b", 3), false},
        {"the escape sign", "a\x10" "0b", false},
        {"a lone continuation byte", "a\x80", false},
        {"an overlong slash", "\xC0\xAF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"cut short", "\xD0", false},
        {"cut short in four", "\xF0\x9F\x98", false},
        {"a lead byte never used", "\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readsAsStored(c.bytes), c.asStored);
        // The bytes reach readText as a QVariant holding a QString, the form it takes; bad
        // sequences are already replaced by QString::fromUtf8 on the way in.
        const std::string read = readText(QVariant(QString::fromUtf8(c.bytes.data(), qsizetype(c.bytes.size()))));
        // Taken as they are: what reading gives. The rest go the way of readText (malformed bytes
        // become U+FFFD there, the escape is undone, NUL is left to it however it reads).
        if (c.asStored) {
            // Only the accepted cases are compared byte for byte; the others have no expected
            // result here.
            EXPECT_EQ(read, c.bytes);
        }
    }
}

TEST(CsvSafeTextTest, TextsThatStartAsAFormulaGetAnApostrophe) {
    // Each pair is an input and csvSafeText's output. A leading =, +, -, @, tab, carriage return
    // or the Unicode minus sign gets an apostrophe in front, so a spreadsheet does not read the
    // cell as a formula.
    const std::pair<const char*, const char*> cases[] = {
        {"=1+2", "'=1+2"},         {"+7", "'+7"},           {"-A1", "'-A1"},
        {"@SUM(A1)", "'@SUM(A1)"}, {"\tx", "'\tx"},         {"\rx", "'\rx"},
        {"\xE2\x88\x92" "1", "'\xE2\x88\x92" "1"},
        // Plain texts, and a formula sign inside a text, stay as they are.
        {"Вода", "Вода"},          {"a=b", "a=b"},          {"", ""},
        {"\xE2\x80\x94", "\xE2\x80\x94"}, // a dash is no minus sign
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(csvSafeText(in), out) << in;
}

// The order is traced step by step: with no variable and no setting, the default is sqlite at
// defaultDatabasePath. A workspace setting overrides that, KETRA_DB overrides the setting, and a
// command-line text overrides them all.
TEST(DatabaseUrlTest, CommandLineThenEnvironmentThenWorkspaceThenDefault) {
    testing::TempProgramDir ws;
    ::unsetenv("KETRA_DB");
    EXPECT_EQ(chooseDatabaseUrl("", ws.path()).origin, UrlOrigin::Default);
    EXPECT_EQ(chooseDatabaseUrl("", ws.path()).text, "sqlite:" + defaultDatabasePath(ws.path()).string());
    std::string error;
    ASSERT_TRUE(writeArchiveSetting(ws.path(), *parseDatabaseUrl("postgresql://lab@db/ketra"), &error)) << error;
    // The setting reads back in its normalised form, with port 5432 added.
    EXPECT_EQ(chooseDatabaseUrl("", ws.path()).text, "postgresql://lab@db:5432/ketra");
    EXPECT_EQ(chooseDatabaseUrl("", ws.path()).origin, UrlOrigin::WorkspaceSetting);
    ::setenv("KETRA_DB", "sqlite:/env.sqlite", 1);
    EXPECT_EQ(chooseDatabaseUrl("", ws.path()).text, "sqlite:/env.sqlite");
    EXPECT_EQ(chooseDatabaseUrl("sqlite:/cli.sqlite", ws.path()).text, "sqlite:/cli.sqlite");
    ::unsetenv("KETRA_DB");
    // urlFromSettingsText skips the '#' line, trims spaces and the CR around "url=…" and ignores
    // other keys. Text with no url line gives "".
    EXPECT_EQ(urlFromSettingsText("# x\r\n  url=sqlite:/a  \r\nother=1\n"), "sqlite:/a");
    EXPECT_EQ(urlFromSettingsText("no url here"), "");
}

// Fills every field with values that stress a round trip: Cyrillic paths, a quote and a newline in
// `detail`, a long-fraction double and a tiny one, two reasons, and 3000 protocol bytes. `pi` is
// left unset on purpose.
Recording fullRecording() {
    Recording r;
    r.eventId = "0f1e2d3c-aaaa-bbbb-cccc-000000000001";
    r.kind = protocol::ArchiveEventKind::SavedAs;
    r.protocolPath = "/lab/Проба.doc";
    r.previousPath = "/lab/old.doc";
    r.curveKind = 3;
    r.detail = "строка \"в кавычках\"\nи вторая";
    protocol::StoredElementResult e;
    e.slot = 5;
    e.symbol = "Cu";
    e.signalMode = 2;
    e.cellConcentration = 0.1234567890123;
    e.sampleConcentration = 1e-9;
    e.rSquared = 0.5;
    e.verdict = "проверьте";
    e.reasons = {"a", "б"};
    e.clipped = true;
    e.unit = " мг/КГ";
    r.results = {e};
    // Because 7 is odd, i * 7 modulo 256 passes through all 256 byte values every 256 steps, so
    // every byte, NUL included, appears in the protocol image.
    for (int i = 0; i < 3000; ++i) r.protocolBytes.push_back(std::uint8_t(i * 7));
    r.operatorName = "оператор";
    r.workstation = "host-1";
    r.recordedAt = "2026-12-13T10:00:00.000Z";
    r.programVersion = "4.4";
    r.source = "ketra";
    return r;
}

TEST(SpoolLineTest, ARecordingReadsBackWhole) {
    const Recording r = fullRecording();
    const std::string line = recordingToLine(r);
    // A spool line must stay one line, so the newline in `detail` has to be written in escaped
    // form.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::string error;
    const auto back = parseRecording(line, &error);
    ASSERT_TRUE(back) << error;
    // Serialising the parsed recording again must give the identical line, so no field is lost,
    // changed or reordered.
    EXPECT_EQ(recordingToLine(*back), line);
    EXPECT_EQ(back->protocolBytes, r.protocolBytes);
    // Exact equality is intended: 1e-9 must survive the trip through text bit for bit.
    EXPECT_EQ(back->results[0].sampleConcentration, 1e-9);
    // `pi` was never set, so it must come back absent rather than as 0.
    EXPECT_FALSE(back->results[0].pi.has_value());
    EXPECT_EQ(back->results[0].reasons, r.results[0].reasons);
}

TEST(SpoolLineTest, MalformedLinesAreRefusedWithTheReason) {
    const std::string good = recordingToLine(fullRecording());
    // Builds a case by changing exactly one fragment of the good line; the EXPECT_NE reports a
    // fragment that the serialisation no longer contains.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case {
        std::string line;
        const char* says;
    };
    // The first three cases fail before any field is checked: an empty text, a JSON array and a
    // line cut in half. Each of the others changes one field: slot 9, an rSquared given as text, a
    // protocolSize one byte off or far too large, curve kind 60, or a number where `source` must
    // be text.
    const Case cases[] = {
        {"", "not a recording"},
        {"[1,2]", "not a recording"},
        {good.substr(0, good.size() / 2), "not a recording"},
        {replaced("\"kind\":\"saved-as\"", "\"kind\":\"erased\""), "unknown kind"},
        {replaced("\"eventId\":\"0f1e2d3c-aaaa-bbbb-cccc-000000000001\"", "\"eventId\":\"\""), "event id"},
        {replaced("\"slot\":5", "\"slot\":9"), "malformed element result"},
        {replaced("\"rSquared\":0.5", "\"rSquared\":\"high\""), "malformed element result"},
        {replaced("\"protocolSize\":3000", "\"protocolSize\":3001"), "damaged"},
        {replaced("\"protocolSize\":3000", "\"protocolSize\":2000000000"), "bad protocol size"},
        {replaced("\"curveKind\":3", "\"curveKind\":60"), "curve kind"},
        {replaced("\"source\":\"ketra\"", "\"source\":7"), "missing or mistyped"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Only the first 80 characters are printed on failure, since the full line carries the
        // encoded protocol bytes.
        EXPECT_FALSE(parseRecording(c.line, &error)) << c.line.substr(0, 80);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(EvaluationRowTest, ValuesReadBackAndDamagedOnesAreRefused) {
    test::coreApplication();
    const Recording r = fullRecording();
    ProtocolFacts facts;
    facts.sampleName = "Проба";
    facts.measuredAt = "2026-10-01T09:00:00";
    // evaluationValues gives the row's 28 columns without the id. The test puts 42 in front, so
    // the vector is laid out as a row read back with its id, and then reads it back.
    std::vector<QVariant> values = evaluationValues(r, r.results[0], "abc", facts);
    // This guard comes before any indexing, because the column numbers in the cases below assume
    // this layout.
    ASSERT_EQ(values.size(), 28u);
    values.insert(values.begin(), QVariant(qlonglong(42)));
    std::string why;
    const auto row = evaluationFromValues(values, &why);
    ASSERT_TRUE(row) << why;
    EXPECT_EQ(row->id, 42);
    EXPECT_EQ(row->slot, 5);
    EXPECT_EQ(row->signalMode, 2);
    EXPECT_EQ(row->reasons, r.results[0].reasons);
    EXPECT_FALSE(row->pi.has_value());
    EXPECT_TRUE(row->clipped);
    struct Case {
        int column;
        QVariant value;
        const char* says;
    };
    // Column indexes count the id as 0. As the expected messages show, 12 is the slot, 13 the
    // signal mode, 15 the sample concentration and 22 the clipped flag. Each case puts a wrong
    // type or an unaccepted value into one of them.
    const Case cases[] = {
        {0, QVariant("x"), "id"},
        {12, QVariant(7), "slot"},
        {12, QVariant("Pb"), "slot"},
        {13, QVariant(3), "signal mode"},
        {15, QVariant("много"), "sample concentration"},
        {22, QVariant(2), "clipped"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so only one column is damaged at a time.
        auto bad = values;
        bad[std::size_t(c.column)] = c.value;
        EXPECT_FALSE(evaluationFromValues(bad, &why)) << c.column;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    // A row one column short must be refused as well.
    values.pop_back();
    EXPECT_FALSE(evaluationFromValues(values, &why));
}

// 55000 equal bytes pack into fewer than 1000, so packing is shown to shrink them. Unpacking is
// given the expected length: 54999 is refused, and so are a pack cut to 20 bytes, four bytes
// claiming 0xffffffff, and an empty array.
TEST(ProtocolImageTest, PackedImagesReadBackAndDamagedOnesAreRefused) {
    test::coreApplication();
    const std::vector<std::uint8_t> bytes(55000, 'x');
    const QByteArray packed = packProtocolImage(bytes);
    EXPECT_LT(packed.size(), 1000);
    EXPECT_EQ(unpackProtocolImage(packed, 55000), bytes);
    std::string why;
    EXPECT_FALSE(unpackProtocolImage(packed, 54999, &why));
    EXPECT_FALSE(unpackProtocolImage(packed.left(20), 55000, &why));
    EXPECT_FALSE(unpackProtocolImage(QByteArray("\xff\xff\xff\xff", 4), 0xffffffffLL, &why));
    EXPECT_FALSE(unpackProtocolImage(QByteArray(), 0, &why));
}

TEST(MeasurementTimeTest, ProtocolDatesBecomeSortableTimes) {
    // Protocol dates are day.month.year, and the result is ISO. Surrounding spaces are trimmed; an
    // empty time gives midnight; 31 February, slashes or hour 25 give "".
    EXPECT_EQ(isoMeasurementTime("01.10.2026", "09:05:07"), "2026-10-01T09:05:07");
    EXPECT_EQ(isoMeasurementTime(" 01.10.2026 ", ""), "2026-10-01T00:00:00");
    EXPECT_EQ(isoMeasurementTime("31.02.2026", "09:05:07"), "");
    EXPECT_EQ(isoMeasurementTime("1/10/2026", "09:05:07"), "");
    EXPECT_EQ(isoMeasurementTime("01.10.2026", "25:00:00"), "");
}

// The dates and times as Qt's parser of formats reads them, which isoMeasurementTime must give for
// every text, however it reads the usual ones.
std::string measurementTimeByQt(std::string_view date, std::string_view time) {
    // The date text is trimmed before Qt parses it against "dd.MM.yyyy", so leading or trailing
    // whitespace that trimmed() removes does not make it invalid.
    const QDate d = QDate::fromString(QString::fromUtf8(date.data(), qsizetype(date.size())).trimmed(), "dd.MM.yyyy");
    if (!d.isValid()) return {};
    QTime t(0, 0, 0);
    const QString timeText = QString::fromUtf8(time.data(), qsizetype(time.size())).trimmed();
    if (!timeText.isEmpty()) {
        // The time formats are tried in turn, HH:mm:ss, then H:mm:ss, then HH:mm. The first valid
        // one wins, and a time that fits none empties the whole result.
        t = QTime::fromString(timeText, "HH:mm:ss");
        if (!t.isValid()) t = QTime::fromString(timeText, "H:mm:ss");
        if (!t.isValid()) t = QTime::fromString(timeText, "HH:mm");
        if (!t.isValid()) return {};
    }
    // An "HH:mm" time keeps seconds 0, so "09:05" comes out as "09:05:00".
    return QDateTime(d, t).toString("yyyy-MM-ddTHH:mm:ss").toStdString();
}

TEST(MeasurementTimeTest, EveryDateAndTimeReadsAsQtReadsIt) {
    std::vector<std::string> dates;
    // The years include 0000 and 9999 and the centuries 1600, 1900, 2000 and 2100. Months 0 to 13
    // and days 0 to 32 step past the valid range on both sides: 11 × 14 × 8 = 1232 dates.
    for (const char* year : {"0000", "0001", "0999", "1600", "1752", "1900", "2000", "2024", "2026", "2100", "9999"})
        for (int month = 0; month <= 13; ++month)
            for (int day : {0, 1, 9, 28, 29, 30, 31, 32}) {
                char text[32];
                // %02d pads day and month, so day 0 becomes "00" and month 13 stays "13".
                std::snprintf(text, sizeof text, "%02d.%02d.%s", day, month, year);
                dates.push_back(text);
            }
    // Fifteen odd forms, including a non-breaking space, full-width digits, one-digit parts, a
    // two-digit year, wrong separators and signs. Qt decides whether each one is accepted; the
    // test only requires the same answer.
    for (const char* odd : {" 01.10.2026 ", "\t01.10.2026\r", "1.10.2026", "01.1.2026", "01.10.26", "01/10/2026",
                            "01.10.2026.", "+1.10.2026", "01.10.-026", "\xc2\xa0" "01.10.2026", "01.10.2026\xc2\xa0",
                            "", "  ", "01.10.２０２６", "01 .10.2026"})
        dates.push_back(odd);
    std::vector<std::string> times = {"", " ", "00:00:00", "09:05:07", "23:59:59", "24:00:00", "23:60:00",
                                      "23:59:60", "9:05:07", "09:05", "9:05", " 09:05:07\t", "09:05:07 ",
                                      "09.05.07", "09:05:07:01", "-1:05:07", "+9:05:07", "\xc2\xa0" "09:05:07",
                                      "99:99:99", "0a:05:07"};
    int compared = 0;
    for (const auto& date : dates)
        for (const auto& time : times) {
            EXPECT_EQ(isoMeasurementTime(date, time), measurementTimeByQt(date, time))
                << '"' << date << "\" \"" << time << '"';
            ++compared;
        }
    // This shows that the loops compared every pair: 1247 dates × 20 times = 24940.
    EXPECT_EQ(compared, int(dates.size() * times.size()));
}

// The digests of stored rows are part of every audit entry: whatever computes them, these rows give
// these digests (as the archive has given them since entries were signed), so entries written today
// verify against rows written before and after.
TEST(RowDigestTest, RowsGiveTheDigestsEntriesHold) {
    // The inputs are fixed and the digests literal, so any change in how rows are turned into
    // bytes for hashing fails here, whether in column order, number formatting or text escaping.
    Recording r;
    r.eventId = "6f1c2d3e-0000-4000-8000-000000000001";
    r.protocolPath = "/lab/Проба 1.doc";
    r.operatorName = "Иванова";
    r.workstation = "lab-1";
    r.recordedAt = "2026-12-14T07:00:00.123Z";
    r.programVersion = "1.0";
    r.source = "ketra-cli db index";
    ProtocolFacts facts;
    facts.methodNumber = "12";
    facts.sampleName = "Проба 1";
    // The length of 31 is given explicitly, so the embedded NUL and the bytes after it stay in the
    // string.
    facts.sampleComment = std::string("вода\nс NUL \0 и \x10", 31);
    facts.sampleKind = "Жидкая";
    facts.measurementDate = "01.10.2026";
    facts.measurementTime = "09:05:07";
    facts.measuredAt = "2026-10-01T09:05:07";
    protocol::StoredElementResult full;
    full.slot = 3;
    full.symbol = "Pb";
    full.signalMode = 2;
    full.cellConcentration = 0.1;
    full.sampleConcentration = 1e-300;
    // Negative zero must hash as a value of its own form.
    full.pi = -0.0;
    full.correctedConcentration = 123456789.125;
    // This is the smallest positive subnormal double.
    full.halfWidth95 = 4.9406564584124654e-324;
    // This is the largest double below 1.
    full.rSquared = 0.99999999999999989;
    full.verdict = "надёжно";
    full.reasons = {"первая", "вторая"};
    full.clipped = true;
    full.unit = "мг/л";
    protocol::StoredElementResult bare;
    bare.slot = 1;
    bare.symbol = "Zn";
    bare.signalMode = 1;
    // `bare` leaves every optional unset and gives NaN as the cell concentration.
    bare.cellConcentration = std::nan("");
    const std::string hash(64, 'a');
    EvaluationDigest digest;
    digest.add(evaluationValues(r, bare, hash, facts));
    digest.add(evaluationValues(r, full, hash, facts));
    // A row of other types than the archive's own: whole numbers as text, text where numbers go.
    digest.add({QVariant(QString()), QVariant::fromValue<qlonglong>(-9007199254740993LL), QVariant(7), QVariant("x")});
    // count() counts the rows added, one per add call.
    EXPECT_EQ(digest.count(), 3);
    EXPECT_EQ(digest.result(), "50066c8e5f650dc92db9c34e20db3cf808e278740a8c40966e93a62d5d8198f3");
    // The content hash combines the recording's own values with the row count and the rows'
    // digest, so one entry covers both the recording and its rows.
    EXPECT_EQ(recordingContentHash(recordingValues(r, hash), digest.count(), digest.result()), "1d6a1fd4c95ba334c2ed5bfb0991e03c29b0dc0476099f0a07c5f01eedda0f2d");
}

// Keeps each event it receives, so the test can count and inspect them after each step.
class CollectingObserver : public protocol::ArchiveObserver {
public:
    void protocolEvent(const protocol::ArchiveEvent& event) override { events.push_back(event); }
    std::vector<protocol::ArchiveEvent> events;
};

// The processing tells the archive what it stored, once per store, and nothing when nothing was
// written.
TEST(ProcessingTellsTheArchiveTest, OneEventPerStoreWithTheResultsAsReported) {
    using testing::GeneratedElement;
    const auto record = testing::generateProtocol(
        {GeneratedElement{"Cd", -0.65, 0.02, 50.0}, GeneratedElement{"Pb", -0.45, 0.03, 40.0}}, {});
    testing::TempProgramDir dir;
    const auto file = dir / "Проба.doc";
    CollectingObserver observer;
    // The observer is installed globally; it is uninstalled with nullptr at the end, so later code
    // never calls into this local object.
    protocol::installArchiveObserver(&observer);

    processing::ProcessingSession session(record);
    session.setProtocolPath(file);
    // One automatic run over elements 1 and 2 stores once, so exactly one event carries both
    // results.
    const auto reports = session.runAutomatic({1, 2}, processing::kSignalHeight, false);
    ASSERT_EQ(observer.events.size(), 1u);
    const auto& event = observer.events[0];
    EXPECT_EQ(event.kind, protocol::ArchiveEventKind::ResultsStored);
    EXPECT_EQ(event.protocolPath, file);
    EXPECT_EQ(event.detail, "автоматическая обработка");
    ASSERT_EQ(event.results.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& r = reports[i];
        const auto& e = event.results[i];
        ASSERT_TRUE(r.stored);
        EXPECT_EQ(e.slot, r.element);
        EXPECT_EQ(e.symbol, i == 0 ? "Cd" : "Pb");
        // The event's numbers must match the reports: the sample concentration is the cell
        // concentration times sampleFactor, and the corrected one is the quality's sample
        // concentration.
        EXPECT_DOUBLE_EQ(e.cellConcentration, r.results.cellConcentration(r.lastKind, r.mode));
        ASSERT_TRUE(e.sampleConcentration);
        EXPECT_DOUBLE_EQ(*e.sampleConcentration, e.cellConcentration * r.sampleFactor);
        ASSERT_TRUE(e.correctedConcentration);
        EXPECT_DOUBLE_EQ(*e.correctedConcentration, r.quality.sampleConcentration);
        // Reliable maps to "надёжно"; any other verdict maps to "проверьте".
        EXPECT_EQ(e.verdict, r.quality.verdict == processing::Verdict::Reliable ? "надёжно" : "проверьте");
    }

    // "Все пики" of the window stores the same way and says so.
    processing::ProcessingSession window(record);
    window.setProtocolPath(file);
    window.start(processing::kAllElements, {true, true, false, false, false});
    // autoAll stores both elements together, giving a second event.
    window.autoAll();
    ASSERT_EQ(observer.events.size(), 2u);
    EXPECT_EQ(observer.events[1].detail, "Все пики");
    EXPECT_EQ(observer.events[1].results.size(), 2u);
    // The checked event is dropped, so the counts below start again from 1.
    observer.events.pop_back();

    // "Один пик" curve by curve: the store on the last curve is told, with the one element.
    testing::GeneratorOptions three;
    // Three curves make the one-peak mode walk kinds 1 to 3; only the marking on the last kind
    // stores.
    three.curveCount = 3;
    const auto threeCurves = testing::generateProtocol(
        {GeneratedElement{"Cd", -0.65, 0.02, 50.0}, GeneratedElement{"Pb", -0.45, 0.03, 40.0}}, three);
    processing::ProcessingSession onePeak(threeCurves);
    onePeak.setProtocolPath(dir / "one.doc");
    onePeak.start(processing::kOneElement, {false, true, false, false, false});
    for (int kind = 1; kind <= 3; ++kind) {
        onePeak.selectKind(kind);
        onePeak.autoMarkCurrent();
        // After kinds 1 and 2 the count stays at 1, and kind 3 adds the stored event.
        EXPECT_EQ(observer.events.size(), kind < 3 ? 1u : 2u) << kind;
    }
    ASSERT_EQ(observer.events.size(), 2u);
    EXPECT_EQ(observer.events[1].detail, "Один пик");
    ASSERT_EQ(observer.events[1].results.size(), 1u);
    EXPECT_EQ(observer.events[1].results[0].symbol, "Pb");
    EXPECT_EQ(observer.events[1].results[0].slot, 2);
    EXPECT_FALSE(observer.events[1].results[0].pi.has_value()); // three curves: no Пи
    observer.events.pop_back();

    // In memory only (no file): nothing to record.
    processing::ProcessingSession memoryOnly(record);
    // No protocol path is set, so nothing is written and no event is added.
    memoryOnly.runAutomatic({1}, processing::kSignalHeight, false);
    EXPECT_EQ(observer.events.size(), 1u);

    // A store that could not be written: nothing to record.
    processing::ProcessingSession unwritable(record);
    // The folder does not exist, so the store fails and again no event is added.
    unwritable.setProtocolPath(dir / "no-such-folder" / "x.doc");
    unwritable.runAutomatic({1}, processing::kSignalHeight, false);
    EXPECT_EQ(observer.events.size(), 1u);
    protocol::installArchiveObserver(nullptr);
}

} // namespace
} // namespace ketra::archive
