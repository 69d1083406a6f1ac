/*
 * Tests the report request kept in Base/NDoc.txt under the program directory. The file holds a
 * protocol path line, five flag lines, an optional selected-element line and an optional
 * archive-anchor line, each ended by CR LF and written in Windows-1251. writeReportRequest writes
 * the whole request, writeReportPath writes the path line alone, and readReportRequest and
 * parseReportRequest read it back with defaults for whatever is missing. When any flag fails to
 * parse, the path is kept, but the flags fall back to {1,0,0,0,0} and the element and anchor are
 * dropped.
 */
#include "report_lib/ReportRequest.h"
#include "TestDir.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ketra::report;
using ketra::common::readFileBytes;
using ketra::common::writeFileAtomic;
using ketra::testing::TestDir;

TEST(ReportRequest, WritesSixLinesAndReadsThemBack) {
    TestDir dir("ndoc");
    ReportRequest r;
    // The path is stored as Windows-1251 bytes, the way the file holds it.
    r.protocolPath = ketra::common::utf8ToCp1251("/дом/Base_Pr/Base/проба 1.doc");
    r.flags = {0, 1, 0, 2, 1};
    ASSERT_TRUE(writeReportRequest(dir.path(), r));
    EXPECT_EQ(readFileBytes(dir.base() / "Base" / "NDoc.txt").value(),
              r.protocolPath + "\r\n0\r\n1\r\n0\r\n2\r\n1\r\n");
    EXPECT_EQ(readReportRequest(dir.path()), r);
    // protocolFile converts the stored path back to UTF-8.
    EXPECT_EQ(readReportRequest(dir.path()).protocolFile(), "/дом/Base_Pr/Base/проба 1.doc");
}

TEST(ReportRequest, PathLineAloneReadsWithTheMainElementOnly) {
    TestDir dir("ndoc_path");
    ASSERT_TRUE(writeReportPath(dir.path(), "/w/a b.doc"));
    EXPECT_EQ(readFileBytes(dir.base() / "Base" / "NDoc.txt").value(), "/w/a b.doc\r\n");
    const ReportRequest r = readReportRequest(dir.path());
    EXPECT_EQ(r.protocolPath, "/w/a b.doc");
    // A path with no flag lines gets the default flags, with only the first one set.
    EXPECT_EQ(r.flags, (std::array<std::uint8_t, 5>{1, 0, 0, 0, 0}));
}

TEST(ReportRequest, MissingFileGivesCurrentDocUnderTheProgramDirectory) {
    TestDir dir("ndoc_missing");
    const ReportRequest r = readReportRequest(dir.path());
    // Without NDoc.txt the request points at current.doc in the Base folder, again with the
    // default flags.
    EXPECT_EQ(r.protocolFile(), dir.base() / "Base" / "current.doc");
    EXPECT_EQ(r.flags, (std::array<std::uint8_t, 5>{1, 0, 0, 0, 0}));
}

TEST(ReportRequest, ParsingFlags) {
    using Flags = std::array<std::uint8_t, 5>;
    const Flags main{1, 0, 0, 0, 0};
    // Flags are read as integers and kept modulo 256, so 256 gives 0 and -1 gives 255. A flag that
    // is text, fractional, missing or beyond 32 bits makes all five fall back to the default.
    const struct {
        const char* text;
        Flags flags;
    } cases[] = {
        {"p\r\n0\r\n1\r\n1\r\n0\r\n1\r\n", {0, 1, 1, 0, 1}},
        {"p\r\n2\r\n0\r\n0\r\n0\r\n7\r\n", {2, 0, 0, 0, 7}},         // kept as written
        {"p\r\n256\r\n-1\r\n1\r\n0\r\n0\r\n", {0, 255, 1, 0, 0}},    // one byte each
        {"p\r\n\r\n  0\r\n\r\n0 x\r\n1\r\n1\r\n0", {0, 0, 1, 1, 0}}, // blanks and empty lines skipped
        {"p\n0\n0\n1\n0\n0\n", {0, 0, 1, 0, 0}},                     // LF alone ends a line
        {"p\r\n0\r\n0\r\nyes\r\n0\r\n0\r\n", main},                  // not a number
        {"p\r\n0\r\n0\r\n1.0\r\n0\r\n0\r\n", main},
        {"p\r\n0\r\n0\r\n0\r\n", main},                     // ends early
        {"p\r\n0\r\n0\r\n0\r\n0\r\n99999999999\r\n", main}, // beyond 32 bits
    };
    for (const auto& c : cases) {
        const ReportRequest r = parseReportRequest(c.text);
        EXPECT_EQ(r.flags, c.flags) << c.text;
        // A bad flag never costs the path.
        EXPECT_EQ(r.protocolPath, "p") << c.text;
    }
}

// The processing window adds the element the chemist has selected after the flags; a request without
// it (the document window's, or one of six lines) leaves the protocol's own current element.
TEST(ReportRequest, SelectedElementLineFollowsTheFlags) {
    TestDir dir("ndoc_element");
    ReportRequest r;
    r.protocolPath = "/w/a.doc";
    r.flags = {1, 1, 1, 1, 0};
    r.element = 2;
    ASSERT_TRUE(writeReportRequest(dir.path(), r));
    // The element goes on the seventh line, right after the flags.
    EXPECT_EQ(readFileBytes(dir.base() / "Base" / "NDoc.txt").value(),
              "/w/a.doc\r\n1\r\n1\r\n1\r\n1\r\n0\r\n2\r\n");
    EXPECT_EQ(readReportRequest(dir.path()), r);

    const struct {
        const char* text;
        int element;
    } cases[] = {
        {"p\r\n1\r\n1\r\n0\r\n0\r\n0\r\n", 0}, // six lines
        {"p\r\n1\r\n1\r\n0\r\n0\r\n0\r\n5\r\n", 5},
        {"p\r\n1\r\n1\r\n0\r\n0\r\n0\r\n6\r\n", 0}, // no such slot
        {"p\r\n1\r\n1\r\n0\r\n0\r\n0\r\nCd\r\n", 0},
        {"p\r\n1\r\nx\r\n0\r\n0\r\n0\r\n2\r\n", 0}, // bad flags: the defaults, no element
    };
    // Values up to 5 are taken, while 6, text or bad flags give 0, which means no element.
    for (const auto& c : cases)
        EXPECT_EQ(parseReportRequest(c.text).element, c.element) << c.text;
}

// The archive anchor goes on the line after the element (0 when none is selected), in Windows-1251;
// a request without it names none.
TEST(ReportRequest, ArchiveAnchorLineFollowsTheElement) {
    const std::string anchor = "Архив: запись № 1234 · 5f3a9c…";
    const std::string anchor1251 = ketra::common::utf8ToCp1251(anchor);
    // The round trip through Windows-1251 must be exact for the comparisons below to hold.
    ASSERT_EQ(ketra::common::cp1251ToUtf8(anchor1251), anchor);
    const struct {
        int element;
        const char* lines; // after the path
    } written[] = {
        {0, "\r\n1\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"},
        {3, "\r\n1\r\n0\r\n0\r\n0\r\n0\r\n3\r\n"},
    };
    // With an anchor, the element line is written even when no element is selected, as 0, so the
    // anchor always stays on the eighth line.
    for (const auto& c : written) {
        TestDir dir("ndoc_anchor");
        ReportRequest r;
        r.protocolPath = "/w/a.doc";
        r.element = c.element;
        r.archiveAnchor = anchor;
        ASSERT_TRUE(writeReportRequest(dir.path(), r));
        EXPECT_EQ(readFileBytes(dir.base() / "Base" / "NDoc.txt").value(),
                  "/w/a.doc" + std::string(c.lines) + anchor1251 + "\r\n");
        EXPECT_EQ(readReportRequest(dir.path()), r) << c.element;
    }

    const struct {
        std::string text;
        int element;
        std::string anchor;
    } cases[] = {
        {"p\r\n1\r\n0\r\n0\r\n0\r\n0\r\n", 0, ""},
        {"p\r\n1\r\n0\r\n0\r\n0\r\n0\r\n2\r\n", 2, ""},
        {"p\r\n1\r\n0\r\n0\r\n0\r\n0\r\n2\r\n" + anchor1251, 2, anchor},   // no line end
        {"p\n1\n0\n0\n0\n0\n0\n" + anchor1251 + "\nmore\n", 0, anchor},         // one line only
        {"p\r\n1\r\nx\r\n0\r\n0\r\n0\r\n0\r\n" + anchor1251 + "\r\n", 0, ""}, // bad flags
    };
    // The anchor is read even without a line end and stops at the first line end, a lone LF
    // included. It is dropped together with the element when a flag is bad.
    for (const auto& c : cases) {
        const ReportRequest r = parseReportRequest(c.text);
        EXPECT_EQ(r.element, c.element) << c.text;
        EXPECT_EQ(r.archiveAnchor, c.anchor) << c.text;
    }

    // The path line a document window writes leaves no anchor of an earlier request behind.
    TestDir dir("ndoc_anchor_path");
    ReportRequest r;
    r.protocolPath = "/w/a.doc";
    r.archiveAnchor = anchor;
    ASSERT_TRUE(writeReportRequest(dir.path(), r));
    // The path-only write replaces the whole file, so the earlier anchor is gone.
    ASSERT_TRUE(writeReportPath(dir.path(), "/w/a.doc"));
    EXPECT_EQ(readReportRequest(dir.path()).archiveAnchor, "");
}

TEST(ReportRequest, LongPathIsCutTo255OnWritingAndReading) {
    const std::string longPath = "/" + std::string(299, 'z');
    // A 300-byte path is cut to its first 255 bytes, and the flag lines after it are still read.
    EXPECT_EQ(parseReportRequest(longPath + "\r\n1\r\n0\r\n0\r\n0\r\n1\r\n").protocolPath,
              longPath.substr(0, 255));
    EXPECT_EQ(parseReportRequest(longPath + "\r\n1\r\n0\r\n0\r\n0\r\n1\r\n").flags,
              (std::array<std::uint8_t, 5>{1, 0, 0, 0, 1}));
    // Empty text gives an empty path.
    EXPECT_EQ(parseReportRequest("").protocolPath, "");

    TestDir dir("ndoc_long");
    ReportRequest r;
    r.protocolPath = longPath;
    ASSERT_TRUE(writeReportRequest(dir.path(), r));
    // The long path that was written reads back cut to 255 bytes.
    EXPECT_EQ(readReportRequest(dir.path()).protocolPath, longPath.substr(0, 255));
}

TEST(ReportRequest, FailedWriteIsReportedAndKeepsTheFile) {
    TestDir dir("ndoc_ro");
    std::string error;
    // The folder does not exist, so the write fails and the error names NDoc.txt.
    EXPECT_FALSE(
        writeReportRequest(dir.path() / "elsewhere", ReportRequest{"/a.doc", {1, 0, 0, 0, 0}}, &error));
    EXPECT_NE(error.find("NDoc.txt"), std::string::npos) << error;
    EXPECT_FALSE(writeReportPath(dir.path() / "elsewhere", "/a.doc"));

    if (::geteuid() == 0) return; // root ignores permission bits
    ASSERT_TRUE(writeReportPath(dir.path(), "/old.doc"));
    const auto base = dir.base() / "Base";
    ::chmod(base.c_str(), 0500);
    EXPECT_FALSE(writeReportRequest(dir.path(), ReportRequest{"/new.doc", {1, 1, 1, 1, 1}}));
    EXPECT_FALSE(writeReportPath(dir.path(), "/new.doc"));
    ::chmod(base.c_str(), 0700);
    EXPECT_EQ(readFileBytes(base / "NDoc.txt").value(), "/old.doc\r\n");
}
