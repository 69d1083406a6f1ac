// ketra-cli show / convert / make-example, run as the user runs them.
#include "RecordFixtures.h"
#include "support/TempDir.h"
#include "common/AtomicFile.h"
#include "common/MessageSink.h"
#include "protocol/ProtocolFile.h"
#include "protocol/WorkingFiles.h"
#include "support/RunCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace ketra::protocol;
namespace fs = std::filesystem;
using ketra::common::readFileBytes;

namespace {

// Result of one run of the built command-line tool: its exit status (-1 until a run fills it) and
// everything it printed.
struct CliRun {
    int code = -1;
    std::string out;
};

// Builds a shell command from the build-tree binary and the raw argument text, with stderr merged
// into stdout by 2>&1. Error messages therefore land in out alongside normal output. Arguments are
// pasted in unquoted, so every path must go through q.
CliRun cli(const std::string& args) {
    const auto run =
        ketra::test::runCommand(std::string(KETRA_BINARY_DIR) + "/src/cli/ketra-cli " + args + " 2>&1");
    return {run.exitCode, run.output};
}

// Single quotes keep paths with blanks or Cyrillic letters as one shell word. The precondition is
// that the path holds no single quote itself.
std::string q(const fs::path& p) {
    return "'" + p.string() + "'";
}

// The example protocol kept in the source tree; several tests read it directly and compare
// generated output against it.
const fs::path kExample = fs::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr" / "Base" / "exm.dat";

// Each test gets its own fresh temporary directory. dir is initialised from tmp, which works only
// because tmp is declared first and members are initialised in declaration order.
class Cli : public ::testing::Test {
protected:
    ketra::testing::TempDir tmp;
    fs::path dir = tmp.path();
};

} // namespace

// make-example must reproduce the shipped data file byte for byte, so any change to the generator
// also needs a regenerated exm.dat in the source tree.
TEST_F(Cli, ShippedExampleIsWhatTheGeneratorWrites) {
    ASSERT_EQ(cli("make-example " + q(dir / "exm.dat")).code, 0);
    EXPECT_EQ(readFileBytes(dir / "exm.dat").value(), readFileBytes(kExample).value());
}

// Each element's peak stands inside its range on every curve, and grows with each addition.
TEST_F(Cli, ExamplePeaksSitInTheirRanges) {
    ProtocolRecord r;
    ketra::common::RecordingDialogs sink;
    readProtocolFile(kExample, r, sink);
    ASSERT_TRUE(sink.messages.empty());
    EXPECT_EQ(r.curveCount, 6);
    // Only the four element slots 1..4 are checked; slot 5 is left out of this test.
    for (int e = 1; e <= 4; ++e) {
        SCOPED_TRACE(e);
        // The reduction potential must lie strictly inside the element's range; an equal value
        // fails.
        EXPECT_LT(r.rangeMin(e), r.reductionPotential(e));
        EXPECT_LT(r.reductionPotential(e), r.rangeMax(e));
        // Height of the peak on the previous curve of this element. It starts at 0, so the first
        // curve only has to rise 0.5 above the chord.
        double previous = 0;
        for (int k = 1; k <= 6; ++k) {
            EXPECT_FALSE(r.curveIsEmpty(k));
            int first = 0, last = 0, top = 0;
            // Scans all points of curve k and keeps those whose potential lies in [rangeMin,
            // rangeMax]. first and last are the first and last such indexes, and top is the one
            // with the largest current. Indexes start at 1, so 0 means not found yet.
            for (int i = 1; i <= kPoints; ++i) {
                if (r.potential(k, i) < r.rangeMin(e) || r.potential(k, i) > r.rangeMax(e)) continue;
                if (first == 0) first = i;
                last = i;
                if (top == 0 || r.current(k, i) > r.current(k, top)) top = i;
            }
            // More than 20 points must fall in the range, or the peak test below has nothing to
            // measure.
            ASSERT_GT(last - first, 20);
            // The maximum must sit at least four points away from either end of the range, so that
            // a curve merely rising towards an edge does not pass as a peak.
            EXPECT_GT(top, first + 3);
            EXPECT_LT(top, last - 3);
            // Height above the chord between the range's ends.
            const double t = double(top - first) / double(last - first);
            // Linear interpolation of the straight line from the range's first point to its last,
            // taken at top's position. With first=10, last=50 and top=30, t=0.5, so chord is the
            // mean of the two end currents.
            const double chord = r.current(k, first) + t * (r.current(k, last) - r.current(k, first));
            const double height = r.current(k, top) - chord;
            // Curve 1 needs only 0.5 more than the previous height (0). Every later curve must top
            // the previous curve's height by more than 20.
            EXPECT_GT(height, previous + (k == 1 ? 0.5 : 20.0)) << "kind " << k;
            previous = height;
        }
    }
}

TEST_F(Cli, ConvertRoundTripsGiveIdenticalBytes) {
    // A second source with different content, written by the library rather than taken from the
    // shipped example.
    ASSERT_TRUE(writeProtocolFile(dir / "gen.doc", fixtures::generatedRecord(77)));
    for (const fs::path& source : {kExample, dir / "gen.doc"}) {
        SCOPED_TRACE(source);
        // --force is needed because a.doc, a.NEW and b.doc are reused across the two sources.
        // Without it, the second pass would stop at "exists; pass --force".
        ASSERT_EQ(cli("convert " + q(source) + " " + q(dir / "a.doc") + " --force").code, 0);
        EXPECT_EQ(readFileBytes(dir / "a.doc"), readFileBytes(source));
        // The .NEW target is the fixed-size binary image, whatever the source holds.
        ASSERT_EQ(cli("convert " + q(source) + " " + q(dir / "a.NEW") + " --force").code, 0);
        EXPECT_EQ(readFileBytes(dir / "a.NEW")->size(), kImageSize);
        // Going from .doc to binary and back must give the source's exact bytes, so the binary
        // image loses nothing the text file holds.
        ASSERT_EQ(cli("convert " + q(dir / "a.NEW") + " " + q(dir / "b.doc") + " --force").code, 0);
        EXPECT_EQ(readFileBytes(dir / "b.doc"), readFileBytes(source));
    }
}

TEST_F(Cli, ConvertCurvesAndRunFiles) {
    ProtocolRecord r = fixtures::generatedRecord(5);
    ASSERT_TRUE(writeProtocolFile(dir / "p.doc", r));
    ASSERT_EQ(cli("convert " + q(dir / "p.doc") + " " + q(dir / "p.cva")).code, 0);
    ProtocolRecord fromFile;
    ketra::common::RecordingDialogs sink;
    // The expected text comes from the record as read back from p.doc, not from r, because writing
    // the file rounds values to its fixed formats.
    readProtocolFile(dir / "p.doc", fromFile, sink);
    EXPECT_EQ(readFileBytes(dir / "p.cva").value(), curvesFileText(fromFile));

    // A processed run goes into the kind asked for; the CSV gives potentials in mV.
    const std::vector<double> cur{1.5, 2.5}, pot{-0.5, -0.25};
    ASSERT_TRUE(writeRunCurve(dir, 3, 2, cur, pot, 2));
    const fs::path run = runCurvePath(dir, 3, 2);
    // The .csv has one header line and then one line per point, 501 in all.
    ASSERT_EQ(cli("convert " + q(run) + " " + q(dir / "run.csv") + " --kind 3").code, 0);
    const auto lines = fixtures::splitLines(readFileBytes(dir / "run.csv").value());
    ASSERT_EQ(lines.size(), 502u);
    // Point 1: -0.5 from pot appears as -500.000 (volts turned into mV), followed by 1.5 from cur;
    // every other column is 0.000.
    EXPECT_EQ(lines[1], "1,0.000,0.000,0.000,0.000,-500.000,1.500,0.000,0.000,0.000,0.000,0.000,0.000");
    // Only the prefix up to the potential is compared for point 2: -0.25 V gives -250.000.
    EXPECT_EQ(lines[2].substr(0, 34), "2,0.000,0.000,0.000,0.000,-250.000");
}

TEST_F(Cli, ShowSummaryAndJson) {
    CliRun r = cli("show " + q(kExample));
    ASSERT_EQ(r.code, 0) << r.out;
    // Each fragment must occur somewhere in the summary; their order and the surrounding lines are
    // not checked.
    for (const char* part : {"4. Потенциал накопления = -1.4 вольт", "1 Оэ Zn-Цинк: range -1.15 .. -0.82 V",
                             "6 Добавка №4: 501 points", "Results\n  none"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;

    r = cli("show " + q(kExample) + " --json");
    ASSERT_EQ(r.code, 0);
    // rfind at position 0 checks that the JSON output starts with exactly this prefix.
    EXPECT_EQ(r.out.rfind("{\"status\":0,\"headerBytes\":[0,0,0,0],\"methodNumber\":\"1\"", 0), 0u);
    EXPECT_NE(r.out.find("\"elementSymbols\":[\"Zn\",\"Cd\",\"Pb\",\"Cu\",\"  \"]"), std::string::npos);
    EXPECT_NE(r.out.find("\"curves\":[{\"potential\":[-1.4,"), std::string::npos);
    // Counting '{' pins the number of JSON objects: the outer one plus 5, 5 and 6 nested ones, the
    // 6 matching the six curves. An object added or lost anywhere fails the count.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '{'), 1 + 5 + 5 + 6);
}

TEST_F(Cli, MissingAndMalformedFilesFailWithOneLine) {
    // "DOCPL2 " with a trailing blank is a wrong first line, and 100 zero bytes are too short to
    // be a binary image.
    ASSERT_TRUE(ketra::common::writeFileAtomic(dir / "bad.doc", "DOCPL2 \r\n12\r\n"));
    ASSERT_TRUE(ketra::common::writeFileAtomic(dir / "short.new", std::string(100, '\0')));
    const std::pair<std::string, std::string> cases[] = {
        {"show " + q(dir / "none.doc"), "cannot open"},
        {"show " + q(dir / "bad.doc"), "имеет неправильный формат!!!"},
        {"convert " + q(dir / "bad.doc") + " " + q(dir / "x.doc"), "имеет неправильный формат!!!"},
        {"process " + q(dir / "bad.doc"), "Файл: bad.doc имеет неправильный формат!!!"},
        {"convert " + q(dir / "short.new") + " " + q(dir / "x.doc"), "bytes"},
        {"convert " + q(kExample) + " " + q(dir / "x.txt"), "cannot tell the format"},
        {"convert " + q(kExample) + " " + q(dir / "no" / "x.doc"), "no/x.doc"},
        {"process " + q(dir / "none.doc"), "none.doc: no such file"},
        // An existing output is replaced only when asked, as new and import do it.
        {"convert " + q(kExample) + " " + q(dir / "kept.doc"), "kept.doc exists; pass --force"},
        {"make-example " + q(dir / "kept.doc"), "kept.doc exists; pass --force"},
    };
    // kept.doc is written only after the case table is built but before any case runs. The convert
    // and make-example cases must then refuse to replace it.
    ASSERT_TRUE(ketra::common::writeFileAtomic(dir / "kept.doc", "earlier"));
    for (const auto& [args, text] : cases) {
        SCOPED_TRACE(args);
        const CliRun r = cli(args);
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
        // Each failure prints exactly one line. The reader's format message contains a bare '\r'
        // (see formatMessage in ProtocolFileTest), so the tool must not pass it through.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
    }
    // No failed command may leave an output file behind or create its missing input; the refused
    // overwrites must keep kept.doc's earlier contents.
    EXPECT_FALSE(fs::exists(dir / "x.doc"));
    EXPECT_FALSE(fs::exists(dir / "none.doc"));
    EXPECT_EQ(readFileBytes(dir / "kept.doc").value(), "earlier");
}
