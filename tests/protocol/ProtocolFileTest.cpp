/*
 * Tests the fixed, line-numbered text layout of protocol files. protocolFileText renders a record
 * as kProtocolFileLines CRLF-ended lines, each value on its own line in a fixed format.
 * readProtocolText and readProtocolFile parse such text back into a record and report problems
 * through a RecordingDialogs sink. writeProtocolFile and readCurrentProtocol work on disk. The
 * local helpers compute curve line numbers and rejoin split lines, so a test can alter single
 * lines of a rendered file before reading it. The cases cover the exact layout, lossless round
 * trips, rounding on read-back, refused first lines, overflowing numbers, truncation and failed
 * writes.
 */
#include "protocol/ProtocolFile.h"
#include "RecordFixtures.h"
#include "support/TempDir.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace ketra::protocol;
using ketra::common::RecordingDialogs;
namespace fs = std::filesystem;

namespace {

// Zero in the scientific layout: a blank sign position, 14 decimals and a four-digit signed
// exponent.
const std::string kSci0 = " 0.00000000000000E+0000";

std::string formatMessage(const std::string& name) {
    // The name and the text are separated by a bare '\r', not by CRLF.
    return "Файл: " + name + "\rимеет неправильный формат!!!";
}

// Lines 89.. hold the six curves: 501 currents, a blank, 501 potentials, a blank per kind.
int currentLine(int kind, int point) {
    return 89 + 1004 * (kind - 1) + point - 1;
}
int potentialLine(int kind, int point) {
    // Potentials start 502 lines after the currents: 89 + 501 currents + 1 blank = 591.
    return 591 + 1004 * (kind - 1) + point - 1;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

} // namespace

// The cleared record's file, built line by line from the file's line table.
TEST(ProtocolFile, ClearedRecordFile) {
    // Maps line number to expected text; any line not filled is expected to be empty.
    std::map<int, std::string> expected;
    auto fill = [&](int first, int last, const std::string& s) {
        for (int i = first; i <= last; ++i)
            expected[i] = s;
    };
    fill(1, 1, "DOCPL2");
    fill(3, 4, "0");
    fill(7, 11, "0");
    fill(18, 25, " 0.000");
    fill(26, 26, "   ");
    fill(27, 28, " 0.000");
    fill(30, 34, "  ");
    fill(35, 39, std::string(12, ' '));
    fill(40, 43, "  ");
    fill(45, 59, kSci0);
    fill(61, 85, kSci0);
    fill(87, 87, kSci0);
    for (int k = 1; k <= 6; ++k) {
        fill(currentLine(k, 1), currentLine(k, 501), " 0.000");
        fill(potentialLine(k, 1), potentialLine(k, 501), " 0.000");
    }
    for (int first : {6140, 6146, 6152})
        fill(first, first + 4, "  0.000000");
    for (int first : {6158, 6164, 6170})
        fill(first, first + 4, " 0.000");
    fill(6175, 6175, "1"); // processingMode 0 is written as 1
    for (int e = 0; e < 5; ++e) {
        fill(6176 + 7 * e, 6181 + 7 * e, " 0.000");
        fill(6211 + 7 * e, 6216 + 7 * e, " 0.000");
        fill(6273 + 6 * e, 6277 + 6 * e, "  0.0000");
    }
    fill(6246, 6250, "  0");
    fill(6252, 6256, "  0");
    fill(6258, 6262, "0");
    fill(6264, 6264, "0");
    fill(6265, 6265, "1");
    fill(6266, 6271, "0");
    fill(6303, 6307, "  0.0000");

    // The vector is indexed from 0, so line n goes to index n-1.
    std::vector<std::string> lines(kProtocolFileLines);
    for (auto& [n, s] : expected)
        lines[std::size_t(n - 1)] = s;
    EXPECT_EQ(protocolFileText(ProtocolRecord{}), joinLines(lines));
}

// Where single values land, and how the fixed formats render them.
TEST(ProtocolFile, ValuesLandOnTheirLines) {
    ProtocolRecord r;
    // Positive numbers keep a blank sign position only when they fit the width: 0.15 gives "
    // 0.150", while 2048.5 gives "2048.500". A tiny negative keeps its minus as "-0.000".
    r.current(4, 17) = 2048.5;
    r.potential(6, 501) = -0.0004;
    r.current(1, 1) = 0.15;
    r.rangeMax(3) = -0.25;
    r.additionVolume(4, 2) = 1;
    r.gain = 4;
    r.elementSymbol(2) = "K";
    r.elementLabel(5) = "Fe";
    r.sweepDirection = "[-]";
    r.peakHeight(2, 3) = 1.5;
    r.peakArea(5, 6) = -2.25;
    r.deltaConcentration(5, 6) = 0.00005;
    r.concByArea[1] = 123.4567891;
    r.windowFirst[2] = 1234;
    r.windowCount[0] = 37;
    r.currentElement = 2;
    r.resultSymbols[1] = "Cd";
    r.commentLines[0].assignUtf8("Заключение");
    r.processingMode = 9;
    r.auxLongs[5] = -5;
    const auto lines = fixtures::splitLines(protocolFileText(r));
    ASSERT_EQ(lines.size(), std::size_t(kProtocolFileLines));
    const std::pair<int, std::string> cases[] = {
        {currentLine(4, 17), "2048.500"},
        {potentialLine(6, 501), "-0.000"},
        {currentLine(1, 1), " 0.150"},
        {45 + 3 * 2 + 1, "-2.50000000000000E-0001"},
        {61 + 5 * 3 + 2, " 1.00000000000000E+0000"},
        {87, " 4.00000000000000E+0000"},
        {31, " K"},
        {39, "          Fe"},
        {26, "[-]"},
        {6176 + 7 * 1 + 2, " 1.500"},
        {6211 + 7 * 4 + 5, "-2.250"},
        {6273 + 6 * 4 + 4, "  0.0001"},
        {6147, "123.456789"},
        {6248, "1234"},
        {6258, "37"},
        {5, "Cd"},
        {6135, "Cd"},
        {6113, ketra::common::utf8ToCp1251("Заключение")},
        {6175, "1"},
        {6264, "2"},
        {6265, "1"},
        {6271, "-5"},
    };
    for (const auto& [line, text] : cases)
        EXPECT_EQ(lines[std::size_t(line - 1)], text) << "line " << line;
}

TEST(ProtocolFile, GeneratedRecordsRoundTrip) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        const ProtocolRecord original = fixtures::generatedRecord(seed);
        // The Cyrillic file names also exercise non-ASCII paths.
        const fs::path path = dir / ("Протокол" + std::to_string(seed) + ".doc");
        ASSERT_TRUE(writeProtocolFile(path, original));

        // back starts from a different generated record, so any field the reader fails to
        // overwrite shows up as a difference.
        ProtocolRecord back = fixtures::generatedRecord(seed + 100);
        const auto tailBefore = back.tail;
        RecordingDialogs sink;
        readProtocolFile(path, back, sink);
        EXPECT_TRUE(sink.messages.empty());
        EXPECT_EQ(back.filePath.utf8(), path.string()); // held in Windows-1251
        // tail is not taken from the file, so it keeps what back held before the read.
        EXPECT_EQ(back.tail, tailBefore);

        // original is adjusted only in filePath and tail, the two fields the reader does not take
        // from the file's contents.
        ProtocolRecord expected = original;
        expected.filePath = back.filePath;
        expected.tail = tailBefore;
        EXPECT_TRUE(back == expected);
        // Read and written back: the identical bytes.
        EXPECT_EQ(protocolFileText(back), ketra::common::readFileBytes(path).value());
    }
}

TEST(ProtocolFile, ReadingBackLosesWhatTheFormatCannotHold) {
    ProtocolRecord r;
    r.current(1, 1) = 12.34567;
    r.elementSymbol(1) = "K";
    r.elementLabel(1) = "Zinc";
    r.processingMode = 0;
    r.currentElement = 0;
    r.resultSymbols[0] = "Zn";
    std::string text = protocolFileText(r);
    // currentElement 0: line 5 is ignored even when it holds something.
    auto lines = fixtures::splitLines(text);
    lines[4] = "Pb";
    RecordingDialogs sink;
    ProtocolRecord back;
    readProtocolText(joinLines(lines), "x.doc", "/d/x.doc", back, sink);
    EXPECT_TRUE(sink.messages.empty());
    // Values are cut to the file's formats: 12.34567 reads back as 12.346, the symbol gets its
    // blank padding and the label its 12-character padding. processingMode 0 comes back as 1.
    EXPECT_EQ(back.current(1, 1), 12.346);
    EXPECT_EQ(back.elementSymbol(1).str(), " K");
    EXPECT_EQ(back.elementLabel(1).str(), "        Zinc");
    EXPECT_EQ(back.processingMode, 1);
    EXPECT_EQ(back.resultSymbols[0].str(), "Zn");

    // currentElement 3: line 5 gives that element's result symbol.
    lines[6263] = "3";
    readProtocolText(joinLines(lines), "x.doc", "/d/x.doc", back, sink);
    EXPECT_EQ(back.currentElement, 3);
    EXPECT_EQ(back.resultSymbols[2].str(), "Pb");
}

TEST(ProtocolFile, BadFirstLineIsAFormatError) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    // substr(6) drops "DOCPL2" and keeps the body from its CRLF on. Each variant (trailing blank,
    // lower case, empty, too short) replaces only the first line.
    const std::string body = protocolFileText(fixtures::generatedRecord(5)).substr(6);
    for (const std::string first : {"DOCPL2 ", "docpl2", "", "DOCPL"}) {
        SCOPED_TRACE(first);
        const fs::path path = dir / "Bad.doc";
        ASSERT_TRUE(ketra::common::writeFileAtomic(path, first + body));
        ProtocolRecord r = fixtures::generatedRecord(9);
        ProtocolRecord expected = r;
        RecordingDialogs sink;
        readProtocolFile(path, r, sink);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0], formatMessage("Bad.doc"));
        EXPECT_EQ(r.status, kStatusReadFailed);
        expected.status = kStatusReadFailed;
        expected.filePath.assign(path.string());
        // After a refused first line, the only changes are the failed status and the file path.
        EXPECT_TRUE(r == expected);
    }
    RecordingDialogs sink;
    ProtocolRecord r;
    readProtocolFile(dir / "missing.doc", r, sink);
    // A missing file reports the same format message as a bad first line.
    EXPECT_EQ(sink.messages, std::vector<std::string>{formatMessage("missing.doc")});
    EXPECT_EQ(r.status, kStatusReadFailed);
}

TEST(ProtocolFile, NumbersOutOfRangeFailTheRead) {
    const auto good = fixtures::splitLines(protocolFileText(fixtures::generatedRecord(11)));
    // Overflowing numbers: 1e400 and -1.0E+309 are beyond the double range, 4294967296 is one past
    // the largest unsigned 32-bit value, and -2147483649 is one below the smallest signed 32-bit
    // value.
    const std::pair<int, std::string> cases[] = {
        {currentLine(2, 5), "1e400"},
        {3, "4294967296"},
        {6249, "-2147483649"},
        {87, "-1.0E+309"},
    };
    for (const auto& [line, value] : cases) {
        SCOPED_TRACE(value);
        auto lines = good;
        lines[std::size_t(line - 1)] = value;
        ProtocolRecord r = fixtures::generatedRecord(12);
        const ProtocolRecord before = r;
        RecordingDialogs sink;
        readProtocolText(joinLines(lines), "a.doc", "/base/a.doc", r, sink);
        EXPECT_EQ(sink.messages,
                  std::vector<std::string>{"Попытка чтения файла \"/base/a.doc\" не удалась!"});
        EXPECT_EQ(r.status, kStatusReadFailed);
        // The read is refused as a whole, so the curves keep what r held before.
        EXPECT_EQ(r.curves, before.curves); // nothing half-read is handed on
    }
}

TEST(ProtocolFile, LenientReading) {
    ProtocolRecord r = fixtures::generatedRecord(21);
    auto lines = fixtures::splitLines(protocolFileText(r));
    // A malformed number reads 0 and reading goes on; a byte field keeps the low 8 bits.
    lines[currentLine(3, 3) - 1] = "12,5";
    lines[2] = "  261 trailing words";
    RecordingDialogs sink;
    ProtocolRecord back;
    readProtocolText(joinLines(lines), "a.doc", "a.doc", back, sink);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_EQ(back.current(3, 3), 0.0);
    EXPECT_EQ(back.current(3, 4), r.current(3, 4));
    EXPECT_EQ(back.curveCount, 5);
    EXPECT_EQ(back.fittedSignal, r.fittedSignal);

    // A truncated file is not read as a whole one: refused, saying what is missing, nothing handed on.
    lines.resize(100);
    back = fixtures::generatedRecord(22);
    const ProtocolRecord before = back;
    readProtocolText(joinLines(lines), "a.doc", "a.doc", back, sink);
    EXPECT_EQ(sink.messages,
              std::vector<std::string>{"Файл: a.doc\rобрывается на строке 101 из 6308: нет части кривой 1 (Фон), "
                                       "кривых 2–6, комментариев, результатов обработки"});
    EXPECT_EQ(back.status, kStatusReadFailed);
    EXPECT_EQ(back.curves, before.curves);
}

TEST(ProtocolFile, CurrentProtocol) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    // readCurrentProtocol takes the base folder and reads BASE_PR/base/current.doc beneath it.
    fs::create_directories(dir / "BASE_PR" / "base");
    const fs::path file = dir / "BASE_PR" / "base" / "current.doc";
    const ProtocolRecord written = fixtures::generatedRecord(31);
    ASSERT_TRUE(writeProtocolFile(file, written));

    ProtocolRecord r;
    r.filePath = "untouched";
    RecordingDialogs sink;
    readCurrentProtocol(dir, r, sink);
    EXPECT_TRUE(sink.messages.empty());
    // Unlike readProtocolFile, this reader leaves filePath as it was.
    EXPECT_EQ(r.filePath.str(), "untouched");
    EXPECT_EQ(r.curves, written.curves);
    EXPECT_EQ(r.status, written.status);

    // A bad first line: the message, status left as it was.
    ASSERT_TRUE(ketra::common::writeFileAtomic(file, "docpl2\r\n"));
    // With a bad first line this reader keeps the caller's status of 1, where readProtocolFile
    // sets kStatusReadFailed.
    r.status = 1;
    readCurrentProtocol(dir, r, sink);
    EXPECT_EQ(sink.messages, std::vector<std::string>{formatMessage("current.doc")});
    EXPECT_EQ(r.status, 1);

    auto lines = fixtures::splitLines(protocolFileText(written));
    lines[20] = "9e999";
    ASSERT_TRUE(ketra::common::writeFileAtomic(file, joinLines(lines)));
    // The sink still holds the previous message, so it is cleared before the next read is
    // compared.
    sink.messages.clear();
    readCurrentProtocol(dir, r, sink);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Попытка чтения файла \"current.doc\" не удалась!"});
    EXPECT_EQ(r.status, kStatusReadFailed);
}

// A write that cannot be done is reported, and the previous file stays as it was.
TEST(ProtocolFile, FailedWriteKeepsThePreviousFile) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    // The temporary file beside a 250-character name exceeds the longest allowed file name, so the
    // replacement fails whatever the permissions.
    const fs::path path = dir / (std::string(246, 'p') + ".doc");
    std::ofstream(path) << "previous";
    std::string error;
    EXPECT_FALSE(writeProtocolFile(path, fixtures::generatedRecord(41), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ketra::common::readFileBytes(path).value(), "previous");

    // Writing into a missing folder fails, and the error text names that folder.
    EXPECT_FALSE(writeProtocolFile(dir / "no-such-folder" / "a.doc", ProtocolRecord{}, &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos);
}
