/*
 * Checks the working-file functions that move a ProtocolRecord and its measured curves between
 * memory and files under one base folder: the binary prepared-protocol image, the raw and per-run
 * curve buffers, the kind curve files, the clipboard and undo copies, and the all-curves text
 * files. Each test writes through the function under test or through writeFileAtomic, then reads
 * the bytes back with readFileBytes and compares exact text, CR LF line ends included. Paste calls
 * save an undo copy before they change the record, so restoreUndo returns the state from before
 * the latest paste.
 */
#include "protocol/WorkingFiles.h"
#include "RecordFixtures.h"
#include "support/TempDir.h"
#include "common/AtomicFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace ketra::protocol;
namespace fs = std::filesystem;
using ketra::common::readFileBytes;
using ketra::common::writeFileAtomic;

namespace {

// Currents of the all-curves files keep two decimals.
constexpr double kHalfCent = 0.005 + 1e-9;

// A fresh temporary folder for each test; tmp is declared before dir because members are
// initialised in declaration order and dir is taken from tmp.path().
class WorkingFiles : public ::testing::Test {
protected:
    ketra::testing::TempDir tmp;
    fs::path dir = tmp.path();
};

} // namespace

// The prepared protocol is stored under Base_Pr as the record's exact image, with nothing around
// it, and reads back to the same image.
TEST_F(WorkingFiles, PreparedProtocolIsTheRecordImage) {
    const ProtocolRecord r = fixtures::generatedRecord(1);
    ASSERT_TRUE(writePreparedProtocol(dir, r));
    const fs::path file = dir / "Base_Pr" / "Vprb_Nrz.new";
    const auto image = r.toImage();
    EXPECT_EQ(readFileBytes(file).value(), std::string(image.begin(), image.end()));

    ProtocolRecord back;
    ASSERT_TRUE(readPreparedProtocol(dir, back));
    EXPECT_EQ(back.toImage(), image);

    // Missing or of the wrong size: rejected whole, the record stays as it was.
    const ProtocolRecord kept = fixtures::generatedRecord(2);
    // Empty, one byte short and one byte long all fail with a message; back is reset to kept
    // before each try, so an unchanged record shows that nothing was partly copied in.
    for (std::size_t size : {std::size_t(0), kImageSize - 1, kImageSize + 1}) {
        ASSERT_TRUE(writeFileAtomic(file, std::string(size, '\1')));
        back = kept;
        std::string error;
        EXPECT_FALSE(readPreparedProtocol(dir, back, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(back == kept);
    }
    // With the file gone the read also fails and the record again stays as it was.
    fs::remove(file);
    EXPECT_FALSE(readPreparedProtocol(dir, back));
    EXPECT_TRUE(back == kept);
}

TEST_F(WorkingFiles, Paths) {
    // The folders on disk are spelled BASE_PR and bufer, while other tests expect Base_Pr and
    // Bufer; the expected paths show existing folders reused as spelled, while Fon, which is not
    // created, keeps the function's own spelling.
    fs::create_directories(dir / "BASE_PR" / "bufer" / "DB2");
    EXPECT_EQ(runCurvePath(dir, 4, 10), dir / "BASE_PR" / "bufer" / "DB2" / "db2_10.dat");
    EXPECT_EQ(runCurvePath(dir, 1, 3), dir / "BASE_PR" / "bufer" / "Fon" / "fon_3.dat");
    // Kinds 3 to 6 map to db1 to db4: kind 4 gave db2, so kind 6 gives db4.
    EXPECT_EQ(runCurvePath(dir, 6, 42).filename(), "db4_42.dat");
    EXPECT_EQ(rawRunPath(dir, 10).filename(), "buf_10.dat");
    // Run numbers outside 1..10 fall back to buf_1: 11 and 0 both give it, and writeRawRun with 12
    // below writes buf_1.dat.
    EXPECT_EQ(rawRunPath(dir, 11).filename(), "buf_1.dat");
    EXPECT_EQ(rawRunPath(dir, 0).filename(), "buf_1.dat");
    EXPECT_EQ(kindCurvePath(dir, 3), dir / "BASE_PR" / "bufer" / "Db1_tk.izm");
    EXPECT_EQ(undoPath(dir), dir / "BASE_PR" / "Copy" / "Undo_VA.dat");
}

TEST_F(WorkingFiles, RawRun) {
    // The header holds one less than the count, in five columns, then that many values in seven
    // columns with three decimals: count 3 gives a header of 2, then 1.5 and -0.25, and 2048.0 is
    // left out.
    EXPECT_EQ(rawRunText(std::vector<double>{1.5, -0.25, 2048.0}, 3), "    2\r\n  1.500\r\n -0.250\r\n");
    std::vector<double> values(20003, 0.5);
    const auto lines = [](const std::string& t) { return fixtures::splitLines(t); };
    auto l = lines(rawRunText(values, 1001));
    ASSERT_EQ(l.size(), 1001u);
    EXPECT_EQ(l[0], " 1000");
    // With count 20003 the header stops at 20000, and 20000 values follow the header line.
    l = lines(rawRunText(values, 20003));
    EXPECT_EQ(l[0], "20000");
    EXPECT_EQ(l.size(), 20001u);
    // Never more than the buffer holds, never a negative count.
    EXPECT_EQ(lines(rawRunText(std::span(values).first(7), 100))[0], "    6");
    EXPECT_EQ(rawRunText(values, -3), "    0\r\n");

    // Run 12 lands in buf_1.dat; here a count of 4 gives a header of 4 and four values.
    ASSERT_TRUE(writeRawRun(dir, 12, values, 4));
    EXPECT_EQ(readFileBytes(dir / "Base_Pr" / "Bufer" / "buf_1.dat").value(),
              "    4\r\n  0.500\r\n  0.500\r\n  0.500\r\n  0.500\r\n");
}

TEST_F(WorkingFiles, RunCurveWriteAndRead) {
    const std::vector<double> cur{-1.5, 20.25, 3.0};
    const std::vector<double> pot{-1.0, -0.9995, -0.999};
    // Layout: the count in seven columns, the currents, one empty line, then the potentials, each
    // value in seven columns with three decimals, so -0.9995 is written as -1.000.
    ASSERT_TRUE(writeRunCurve(dir, 2, 7, cur, pot, 3));
    const fs::path file = dir / "Base_Pr" / "Bufer" / "Prb" / "prb_7.dat";
    EXPECT_EQ(readFileBytes(file).value(),
              "      3\r\n -1.500\r\n 20.250\r\n  3.000\r\n\r\n -1.000\r\n -1.000\r\n -0.999\r\n");

    // Both arrays start full of 9 so that slots the reader leaves alone can be seen.
    std::vector<double> c(kMaxRunValues, 9), p(kMaxRunValues, 9);
    int count = -1;
    auto res = readRunCurve(file, RunFileMode::WithCount, c, p, count);
    EXPECT_TRUE(res.ok);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(c[1], 20.25);
    EXPECT_EQ(c[3], 9); // beyond the count: untouched
    EXPECT_EQ(p[2], -0.999);
    EXPECT_EQ(res.leastCurrent, 0.0); // -1.5: a negative least is reported as 0
    EXPECT_EQ(res.greatestCurrent, 20.25);

    // The count line is limited to 0..20000.
    ASSERT_TRUE(writeFileAtomic(file, "  25000\r\n  1.0\r\n"));
    res = readRunCurve(file, RunFileMode::WithCount, c, p, count);
    // A count of 25000 is cut to kMaxRunValues although the file holds one value.
    EXPECT_EQ(count, kMaxRunValues);
    EXPECT_EQ(res.leastCurrent, 0.0); // the missing values read as 0
    EXPECT_EQ(res.greatestCurrent, 1.0);
    ASSERT_TRUE(writeFileAtomic(file, "     -5\r\n"));
    res = readRunCurve(file, RunFileMode::WithCount, c, p, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(res.leastCurrent, kLeastCurrentStart);

    // A number out of range is reported.
    ASSERT_TRUE(writeFileAtomic(file, "      2\r\n 1.0\r\n 1e999\r\n"));
    // 1e999 overflows a double: the file opened, yet the read is not ok and carries a message.
    res = readRunCurve(file, RunFileMode::WithCount, c, p, count);
    EXPECT_TRUE(res.opened);
    EXPECT_FALSE(res.ok);
    EXPECT_FALSE(res.error.empty());

    // A missing file: count and arrays unchanged, the starting extremes.
    count = 77;
    c[0] = 5;
    res = readRunCurve(dir / "nothing.dat", RunFileMode::WithCount, c, p, count);
    EXPECT_FALSE(res.opened);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(c[0], 5);
    // Start values of the extremes, so any current between them replaces each one.
    EXPECT_EQ(res.leastCurrent, 1000000.0);
    EXPECT_EQ(res.greatestCurrent, -1000000.0);
}

TEST_F(WorkingFiles, KindCurveFileHasNoCountLine) {
    // Potentials rise by 0.002 from -1.0; index 500 is -1.0 + 500 × 0.002 = 0.0, which is checked
    // after reading.
    std::vector<double> cur(kPoints, 0.0), pot(kPoints);
    for (int i = 0; i < kPoints; ++i)
        pot[std::size_t(i)] = -1.0 + i * 0.002;
    cur[10] = 5.5;
    cur[20] = 7.25;
    // Kind 4 goes to Db2_tk.izm with no count line: 501 currents, one empty line and 501
    // potentials make 1003 lines.
    ASSERT_TRUE(writeKindCurve(dir, 4, cur, pot));
    const fs::path file = dir / "Base_Pr" / "Bufer" / "Db2_tk.izm";
    const auto lines = fixtures::splitLines(readFileBytes(file).value());
    ASSERT_EQ(lines.size(), 1003u);
    EXPECT_EQ(lines[10], "  5.500");
    EXPECT_EQ(lines[501], "");
    EXPECT_EQ(lines[502], " -1.000");

    std::vector<double> c(kPoints), p(kPoints);
    int count = 0;
    const auto res = readRunCurve(file, RunFileMode::KindCurve, c, p, count);
    EXPECT_TRUE(res.ok);
    EXPECT_EQ(count, kPoints);
    EXPECT_EQ(c[20], 7.25);
    EXPECT_EQ(p[500], 0.0);
    EXPECT_EQ(res.leastCurrent, 0.0); // empty points count in mode 2
    EXPECT_EQ(res.greatestCurrent, 7.25);
}

TEST_F(WorkingFiles, CopyAndPasteOneCurveWithUndo) {
    ProtocolRecord r = fixtures::generatedRecord(3);
    r.curveCount = 2;
    const ProtocolRecord before = r;
    ASSERT_TRUE(copyCurve(dir, r, 2));
    // The clipboard holds 1002 lines for one kind, two for each point.
    EXPECT_EQ(fixtures::splitLines(readFileBytes(clipboardPath(dir)).value()).size(), 1002u);
    // Pasting into kind 4 returns 4 and raises curveCount from 2 to 4; kind 4 is curves[3], as the
    // curve array is indexed from 0.
    EXPECT_EQ(pasteCurve(dir, r, 4), 4);
    EXPECT_EQ(r.curveCount, 4);
    EXPECT_EQ(r.curves[3], before.curves[1]); // the generated values sit on the 3-decimal grid
    EXPECT_EQ(r.curves[2], before.curves[2]);

    // Pasting a lower kind leaves curveCount alone.
    EXPECT_EQ(pasteCurve(dir, r, 1), 4);

    // Undo holds the state before the last paste.
    ProtocolRecord undone = r;
    restoreUndo(dir, undone);
    EXPECT_EQ(undone.curveCount, 4);
    // Compared within kHalfCent, so the undo copy is checked only to two decimals.
    EXPECT_NEAR(undone.current(4, 100), before.current(2, 100), kHalfCent);

    // No clipboard file: the kind becomes zeros and curveCount still rises.
    fs::remove(clipboardPath(dir));
    // With no clipboard file kind 6 is filled with zeros, potential 501 included.
    EXPECT_EQ(pasteCurve(dir, r, 6), 6);
    EXPECT_TRUE(r.curveIsEmpty(6));
    EXPECT_EQ(r.potential(6, 501), 0.0);
}

TEST_F(WorkingFiles, CurvesFileFormat) {
    ProtocolRecord r;
    r.current(1, 1) = 0.125;
    r.potential(1, 1) = -0.00005;
    r.current(1, 2) = 2.675;
    r.potential(1, 2) = 1.23456;
    r.current(2, 1) = -0.0004;
    r.current(6, 501) = 2048.5;
    r.potential(6, 501) = 9.0;
    r.curveCount = 123;
    const auto lines = fixtures::splitLines(curvesFileText(r));
    // Each kind writes 501 currents and 500 potentials interleaved point by point, since potential
    // 501 is not written: 6 × 1001 lines plus the count line make 6007.
    ASSERT_EQ(lines.size(), 6007u);
    // 0.125 becomes 0.13 and -0.00005 becomes -0.0001: currents with two decimals in six columns,
    // potentials with four decimals.
    EXPECT_EQ(lines[0], "  0.13");
    EXPECT_EQ(lines[1], "-0.0001");
    EXPECT_EQ(lines[2], "  2.67"); // 2.675 is stored just below the half
    EXPECT_EQ(lines[3], "1.2346");
    // The current of kind k, point i sits at index (k - 1) × 1001 + 2 × (i - 1); kind 2, point 1
    // is at 1001, and -0.0004 prints as -0.00.
    EXPECT_EQ(lines[1001], " -0.00");
    EXPECT_EQ(lines[6005], "2048.50"); // current 501 of kind 6; its potential is not in the format
    // The last line is curveCount, written without padding.
    EXPECT_EQ(lines[6006], "123");
}

TEST_F(WorkingFiles, CurvesFileRoundTripAndMissingFile) {
    ProtocolRecord r = fixtures::generatedRecord(4);
    r.curveCount = 5;
    const fs::path file = dir / "user.CVA";
    ASSERT_TRUE(writeCurvesFile(file, r));

    ProtocolRecord back = fixtures::generatedRecord(5);
    const ProtocolRecord other = back;
    // back starts from a different record, so values read can be told from values that stayed.
    EXPECT_TRUE(readCurvesFile(file, back));
    EXPECT_EQ(back.curveCount, 5);
    for (int k = 1; k <= 6; ++k) {
        for (int i = 1; i <= kPoints; ++i) {
            ASSERT_NEAR(back.current(k, i), r.current(k, i), kHalfCent) << k << "/" << i;
            if (i < kPoints) {
                // Potential 501 is skipped because the file does not hold it; the tolerance is
                // half of the fourth decimal.
                ASSERT_NEAR(back.potential(k, i), r.potential(k, i), 0.00005 + 1e-12) << k << "/" << i;
            }
        }
        EXPECT_EQ(back.potential(k, 501), other.potential(k, 501));
    }
    EXPECT_EQ(back.gain, other.gain); // nothing but the curves and their count

    // Missing: all zeros, curveCount included; potential 501 keeps its value.
    back = other;
    // A missing file returns false and clears the curves and curveCount.
    EXPECT_FALSE(readCurvesFile(dir / "none.CVA", back));
    EXPECT_EQ(back.curveCount, 0);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_TRUE(back.curveIsEmpty(k));
        EXPECT_EQ(back.potential(k, 500), 0.0);
        EXPECT_EQ(back.potential(k, 501), other.potential(k, 501));
    }

    // A number out of range stops reading silently; what was read stays.
    auto lines = fixtures::splitLines(curvesFileText(r));
    // Index 2 is the current of kind 1, point 2; reading stops there.
    lines[2] = "1e999";
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    ASSERT_TRUE(writeFileAtomic(file, text));
    back = other;
    EXPECT_FALSE(readCurvesFile(file, back));
    EXPECT_NEAR(back.current(1, 1), r.current(1, 1), kHalfCent);
    EXPECT_EQ(back.current(1, 2), other.current(1, 2));
    // curveCount is the last line of the file, so a read stopped early keeps the old value.
    EXPECT_EQ(back.curveCount, other.curveCount);
}

TEST_F(WorkingFiles, PasteAllSavesUndoFirst) {
    ProtocolRecord source = fixtures::generatedRecord(6);
    source.curveCount = 6;
    ASSERT_TRUE(copyAllCurves(dir, source));
    ProtocolRecord target;
    target.current(1, 1) = 1.25;
    target.curveCount = 1;
    EXPECT_TRUE(pasteAllCurves(dir, target));
    EXPECT_EQ(target.curveCount, 6);
    EXPECT_NEAR(target.current(3, 3), source.current(3, 3), kHalfCent);
    // restoreUndo brings the target back to its state before pasteAllCurves: curveCount 1, the
    // exact 1.25 and an empty kind 3.
    EXPECT_TRUE(restoreUndo(dir, target));
    EXPECT_EQ(target.curveCount, 1);
    EXPECT_EQ(target.current(1, 1), 1.25);
    EXPECT_TRUE(target.curveIsEmpty(3));
}

// Writers report a failure and leave the previous file intact.
TEST_F(WorkingFiles, FailedWritesAreReported) {
    ProtocolRecord r = fixtures::generatedRecord(7);
    // A plain file named Base_Pr keeps every writer from creating the folders below it.
    ASSERT_TRUE(writeFileAtomic(dir / "Base_Pr", "a file where the folder should be"));
    std::string error;
    EXPECT_FALSE(writePreparedProtocol(dir, r, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(writeRawRun(dir, 1, std::vector<double>{1, 2}, 2, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(copyCurve(dir, r, 1, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    // The return value is not checked here, only the message about the undo copy.
    pasteCurve(dir, r, 1, &error); // the undo copy could not be saved
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFileBytes(dir / "Base_Pr").value(), "a file where the folder should be");

    // A 252-character name that a plain stream can create; writeCurvesFile still fails for it, and
    // the old contents stay.
    const fs::path longName = dir / (std::string(248, 'c') + ".CVA");
    std::ofstream(longName) << "old";
    EXPECT_FALSE(writeCurvesFile(longName, r, &error));
    EXPECT_EQ(readFileBytes(longName).value(), "old");
}
