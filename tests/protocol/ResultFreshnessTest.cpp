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
    d[0] = StaleEntry{0x0123456789abcdefULL, kCurvesMeasured};
    d[4] = StaleEntry{0, kCellVolumeChanged | kStandardChanged};
    const auto back = parseStaleMark(staleMarkText(d));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
    // A mark of the first form knew one cause: a new measurement.
    const auto first = parseStaleMark("KETRA-STALE-1\n3 ff\n");
    ASSERT_TRUE(first);
    ASSERT_TRUE((*first)[2]);
    EXPECT_EQ(*(*first)[2], (StaleEntry{0xff, kCurvesMeasured}));
    for (const char* bad : {"", "KETRA-STALE-3\r\n", "KETRA-STALE-1\r\n6 ff\r\n", "KETRA-STALE-1\r\n1 \r\n",
                            "KETRA-STALE-1\r\n1 xyz\r\n", "KETRA-STALE-1\r\n1 10000000000000000\r\n",
                            "KETRA-STALE-1\r\n12 ff\r\n", "KETRA-STALE-1\r\n1 ff 1\r\n",
                            "KETRA-STALE-2\r\n1 ff\r\n", "KETRA-STALE-2\r\n1 ff 0\r\n",
                            "KETRA-STALE-2\r\n1 ff 200\r\n", "KETRA-STALE-2\r\n1 ff zz\r\n"})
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

// Data typed after processing: an element is marked when an input of its own calculation changed,
// with a reason that names it; a change below the written digits, or of something no calculation
// reads, marks nothing.
TEST(ResultFreshness, ChangedInputsMarkTheElementsTheyFeedAndSayWhatChanged) {
    struct Case {
        const char* name;
        void (*edit)(ProtocolRecord&);
        bool zn, cd;
        const char* reason; // of the marked elements
    };
    const Case cases[] = {
        {"comment", [](ProtocolRecord& r) { r.commentLines[0] = "note"; }, false, false, ""},
        {"cell volume below the written digits", [](ProtocolRecord& r) { r.cellSampleVolume += 1e-9; }, false, false, ""},
        {"cell volume", [](ProtocolRecord& r) { r.cellSampleVolume = 12; }, true, true,
         "результат устарел: изменён объём пробы в ячейке после обработки"},
        {"initial amount", [](ProtocolRecord& r) { r.initialAmount = 2; }, true, true,
         "результат устарел: изменены объём или масса пробы после обработки"},
        {"standard of Cd", [](ProtocolRecord& r) { r.additionConcentration(2) = 2; }, false, true,
         "результат устарел: изменена концентрация стандарта после обработки"},
        {"third volume of Zn", [](ProtocolRecord& r) { r.additionVolume(1, 3) = 0.05; }, true, false,
         "результат устарел: изменены объёмы добавок после обработки"},
        {"range of Zn", [](ProtocolRecord& r) { r.rangeMax(1) = -0.8; }, true, false,
         "результат устарел: изменён диапазон элемента после обработки"},
        {"standard and volume of Zn",
         [](ProtocolRecord& r) {
             r.additionConcentration(1) = 20;
             r.additionVolume(1, 1) = 0.04;
         },
         true, false, "результат устарел: изменена концентрация стандарта, изменены объёмы добавок после обработки"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ketra::testing::TempDir dir;
        const auto file = dir / "a.doc";
        auto r = processed();
        r.cellSampleVolume = 10;
        r.initialAmount = 1;
        r.additionConcentration(1) = 10;
        r.additionConcentration(2) = 1;
        for (int j = 1; j <= 4; ++j)
            r.additionVolume(1, j) = r.additionVolume(2, j) = 0.02;
        r.rangeMin(1) = -1.2;
        r.rangeMax(1) = -0.9;
        ASSERT_TRUE(writeEditedProtocol(file, r).written);
        c.edit(r);
        const auto done = writeEditedProtocol(file, r);
        ASSERT_TRUE(done.written) << done.error;
        EXPECT_FALSE(done.curvesChanged);
        EXPECT_EQ(done.inputsChanged, c.zn || c.cd);
        EXPECT_EQ(resultsOutOfDate(file, r, 1), c.zn);
        EXPECT_EQ(resultsOutOfDate(file, r, 2), c.cd);
        EXPECT_EQ(outOfDateReason(outOfDateCauses(file, r, 1)), c.zn ? c.reason : "");
        EXPECT_EQ(outOfDateReason(outOfDateCauses(file, r, 2)), c.cd ? c.reason : "");
    }
}

// What overtook the results adds up while they stay as they are; new results end all of it, and a
// new measurement alone keeps its own words.
TEST(ResultFreshness, CausesAddUpUntilTheResultsAreStoredAgain) {
    ketra::testing::TempDir dir;
    const auto file = dir / "a.doc";
    auto r = processed();
    r.cellSampleVolume = 10;
    ASSERT_TRUE(writeProtocolFile(file, r));
    ASSERT_TRUE(markResultsOutOfDate(file, r));
    EXPECT_EQ(outOfDateReason(outOfDateCauses(file, r, 1)), kResultsOutOfDate);

    r.current(2, 10) = 7; // edited curves
    r.cellSampleVolume = 11;
    ASSERT_TRUE(writeEditedProtocol(file, r).written);
    EXPECT_EQ(outOfDateCauses(file, r, 1), kCurvesMeasured | kCurvesEdited | kCellVolumeChanged);
    EXPECT_EQ(outOfDateReason(outOfDateCauses(file, r, 2)),
              "результат устарел: кривые измерены заново, кривые изменены, изменён объём пробы в ячейке после "
              "обработки");

    // Zn processed anew: its mark ends; Cd keeps all of its causes through another edit of Zn alone.
    r.concByHeight[0] = 0.02;
    r.additionVolume(1, 1) = 0.03;
    ASSERT_TRUE(writeEditedProtocol(file, r).written);
    EXPECT_EQ(outOfDateCauses(file, r, 1), unsigned(kVolumesChanged));
    r.concByHeight[0] = 0.021;
    ASSERT_TRUE(writeProtocolFile(file, r));
    EXPECT_EQ(outOfDateCauses(file, r, 1), 0u);
    EXPECT_EQ(outOfDateCauses(file, r, 2), kCurvesMeasured | kCurvesEdited | kCellVolumeChanged);
    EXPECT_EQ(outOfDateReason(0), "");
}
