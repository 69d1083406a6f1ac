// Results that a later measurement overtook: the mark beside the protocol file, and how storing new
// results ends it.
#include "protocol/ResultFreshness.h"
#include "common/AtomicFile.h"
#include "common/MessageSink.h"
#include "protocol/ProtocolFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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
