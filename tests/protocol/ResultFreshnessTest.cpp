// Results that a later measurement overtook: the mark beside the protocol file, and how storing new
// results ends it.
#include "protocol/ResultFreshness.h"
#include "common/AtomicFile.h"
#include "common/MessageSink.h"
#include "protocol/ProtocolFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ketra::protocol;

namespace {

ProtocolRecord processed() {
    ProtocolRecord r;
    r.curveCount = 6;
    r.elementSymbol(1) = "Zn";
    r.elementSymbol(2) = "Cd";
    r.resultSymbols[0] = "Zn";
    r.concByHeight[0] = 0.012345;
    r.peakHeight(1, 3) = 45.25;
    r.windowFirst[0] = 120;
    r.resultSymbols[1] = "Cd";
    r.concByHeight[1] = 0.0021;
    return r; // element 3 has no results
}

TEST(ResultFreshness, AMeasurementMarksStoredResultsUntilTheyAreStoredAgain) {
    ketra::testing::TempDir dir;
    const auto file = dir / "a.doc";
    auto r = processed();
    std::string error;
    ASSERT_TRUE(writeProtocolFile(file, r, &error)) << error;
    EXPECT_FALSE(resultsOutOfDate(file, r, 1)); // no mark yet

    ASSERT_TRUE(markResultsOutOfDate(file, r, &error)) << error;
    // The protocol file itself is untouched by the mark.
    ProtocolRecord back;
    ketra::common::RecordingDialogs sink;
    readProtocolFile(file, back, sink);
    ASSERT_NE(back.status, kStatusReadFailed);
    EXPECT_TRUE(resultsOutOfDate(file, back, 1)); // survives the file's rounding
    EXPECT_TRUE(resultsOutOfDate(back, 2));       // found through the path the record was read from
    EXPECT_FALSE(resultsOutOfDate(file, back, 3)); // nothing stored, nothing out of date

    // Processing stores element 1 again: its results are current, element 2's stay out of date.
    back.concByHeight[0] = 0.013;
    back.peakHeight(1, 6) = 80.5;
    ASSERT_TRUE(writeProtocolFile(file, back, &error));
    readProtocolFile(file, back, sink);
    EXPECT_FALSE(resultsOutOfDate(back, 1));
    EXPECT_TRUE(resultsOutOfDate(back, 2));

    // A record not read from a file, or handed over with the base directory in filePath, has no mark.
    EXPECT_FALSE(resultsOutOfDate(r, 2));
    back.filePath.assign(dir.path().string());
    EXPECT_FALSE(resultsOutOfDate(back, 2));

    // A protocol without any results leaves no mark behind.
    ProtocolRecord empty;
    ASSERT_TRUE(markResultsOutOfDate(file, empty, &error));
    EXPECT_FALSE(std::filesystem::exists(staleMarkPath(file)));
}

TEST(ResultFreshness, MarkFileReadsBackAndRefusesOtherBytes) {
    StaleDigests d{};
    d[0] = 0x0123456789abcdefULL;
    d[4] = 0;
    const auto back = parseStaleMark(staleMarkText(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
    EXPECT_TRUE(parseStaleMark("KETRA-STALE-1\n3 ff\n"));
    for (const char* bad : {"", "KETRA-STALE-2\r\n", "KETRA-STALE-1\r\n6 ff\r\n", "KETRA-STALE-1\r\n1 \r\n",
                            "KETRA-STALE-1\r\n1 xyz\r\n", "KETRA-STALE-1\r\n1 10000000000000000\r\n",
                            "KETRA-STALE-1\r\n12 ff\r\n"})
        EXPECT_FALSE(parseStaleMark(bad)) << bad;
    // A damaged mark marks nothing.
    ketra::testing::TempDir dir;
    const auto file = dir / "a.doc";
    const auto r = processed();
    ASSERT_TRUE(ketra::common::writeFileAtomic(staleMarkPath(file), "KETRA-STALE-1\r\n1 zz\r\n"));
    EXPECT_FALSE(resultsOutOfDate(file, r, 1));
}

} // namespace

// An edited protocol written over its file: only other curves (another count, another point as the
// file keeps it) mark the results; a file that was not there has no results to mark.
TEST(ResultFreshness, WritingEditedCurvesMarksOnlyWhenTheFileHeldOtherCurves) {
    struct Case {
        const char* name;
        void (*edit)(ProtocolRecord&);
        bool marked;
    };
    const Case cases[] = {
        {"unchanged", [](ProtocolRecord&) {}, false},
        {"below the written digits", [](ProtocolRecord& r) { r.current(2, 100) += 0.0001; }, false},
        {"one current", [](ProtocolRecord& r) { r.current(4, 250) += 0.01; }, true},
        {"one potential", [](ProtocolRecord& r) { r.potential(1, 1) = -1.2; }, true},
        {"the last curve dropped", [](ProtocolRecord& r) { r.curveCount = 5; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ketra::testing::TempDir dir;
        const auto file = dir / "a.doc";
        auto r = processed();
        for (int k = 1; k <= 6; ++k)
            for (int i = 1; i <= kPoints; ++i) {
                r.current(k, i) = k + i / 100.0;
                r.potential(k, i) = -1.0 + i / 500.0;
            }
        auto first = writeEditedProtocol(file, r);
        ASSERT_TRUE(first.written) << first.error;
        EXPECT_FALSE(first.curvesChanged); // nothing was there before
        EXPECT_FALSE(std::filesystem::exists(staleMarkPath(file)));

        c.edit(r);
        const auto done = writeEditedProtocol(file, r);
        ASSERT_TRUE(done.written) << done.error;
        EXPECT_TRUE(done.markError.empty()) << done.markError;
        EXPECT_EQ(done.curvesChanged, c.marked);
        EXPECT_EQ(resultsOutOfDate(file, r, 1), c.marked);
        EXPECT_EQ(resultsOutOfDate(file, r, 2), c.marked);
    }
}

// The protocol that could not be written keeps its file and gets no mark.
TEST(ResultFreshness, AnEditedProtocolThatCannotBeWrittenIsNotMarked) {
    ketra::testing::TempDir dir;
    const auto file = dir / "missing" / "a.doc";
    auto r = processed();
    r.current(1, 1) = 5;
    const auto done = writeEditedProtocol(file, r);
    EXPECT_FALSE(done.written);
    EXPECT_FALSE(done.error.empty());
    EXPECT_FALSE(std::filesystem::exists(staleMarkPath(file)));
}

// The mark reaches the disk before the protocol does: a program killed between the two writes
// finds old results marked, never new curves with results shown as current. Seen as the order in
// which the two files are renamed into place; a protocol that cannot be written leaves the mark as
// it was.
TEST(ResultFreshness, TheMarkIsWrittenBeforeTheProtocol) {
    ketra::testing::TempDir dir;
    const auto file = dir / "a.doc";
    auto r = processed();
    ASSERT_TRUE(writeEditedProtocol(file, r).written);

    const int fd = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_GE(::inotify_add_watch(fd, dir.path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    r.current(3, 10) += 1;
    const auto done = writeEditedProtocol(file, r);
    ASSERT_TRUE(done.written) << done.error;
    ASSERT_TRUE(done.curvesChanged);
    std::vector<std::string> renamed;
    alignas(inotify_event) char buf[8192];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if ((e->mask & IN_MOVED_TO) != 0 && e->len > 0) renamed.emplace_back(e->name);
            p += sizeof(inotify_event) + e->len;
        }
    ::close(fd);
    EXPECT_EQ(renamed, (std::vector<std::string>{"a.doc.stale", "a.doc"}));
    EXPECT_TRUE(resultsOutOfDate(file, r, 1));

    // Edited again, but the protocol is read-only now: the mark stays what it was.
    const auto markBefore = ketra::common::readFileBytes(staleMarkPath(file));
    ASSERT_TRUE(markBefore);
    ::chmod(file.c_str(), 0444);
    r.current(3, 11) += 1;
    r.concByHeight[0] = 0.5; // other results, another digest, were the mark rewritten
    const auto refused = writeEditedProtocol(file, r);
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(ketra::common::readFileBytes(staleMarkPath(file)), markBefore);
}
