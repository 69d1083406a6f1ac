// The working files: curve clipboard, all-curves files and run files, against the second reading.
#include "Gen.h"
#include "OracleFiles.h"
#include "OracleText.h"

#include "protocol/WorkingFiles.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using ketra::protocol::ProtocolRecord;
namespace fs = std::filesystem;

// Holds the working-file writers and readers for the curve clipboard, the all-curves file and the
// run files to the oracle. The fixture makes a per-process temporary folder with Base_Pr/Copy
// inside, and removes it after each test. Writer output must equal the oracle's text. Readers are
// given written, damaged and missing files. They must return the same results and leave the same
// record image or destination arrays. Each read starts from a second random record or from
// marker-filled vectors, so untouched values show. damage alters a few CRLF-ended lines, and
// firstDifference names the first differing line.
class DiffWorkingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ketra_oracle_wf_" + std::to_string(::getpid()));
        fs::create_directories(dir / "Base_Pr" / "Copy");
    }
    // Removes the folder and everything a test left in it.
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode writes CRLF endings to the file unchanged.
    void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    fs::path dir;
};

// A few damages to a number file: a line replaced, removed, blank lines added, the end cut off.
std::string damage(oracle::Gen& g, std::string text) {
    static const char* const kTokens[] = {"1e999", "-1e400",     "x",     "",   "99999",
                                          "-5",    "2147483648", "0.5e1", "300"};
    // Zero to three damages, so some texts come back unchanged.
    for (int i = g.uniform(0, 3); i > 0; --i) {
        const std::size_t at = static_cast<std::size_t>(g.uniform(0, static_cast<int>(text.size())));
        // Searching back from at - 1 finds the start of the line holding at. A position just after
        // an LF counts as the start of the next line. For example, in "1\r\n2\r\n" with at = 4,
        // the LF at 2 starts the line at 3 and the CRLF at 4 ends it, so "2" is the line altered.
        const std::size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
        const std::size_t to = text.find("\r\n", from);
        // A last line without CRLF gets no damage.
        if (to == std::string::npos) continue;
        switch (g.uniform(0, 3)) {
        case 0:
            text.replace(from, to - from, kTokens[g.uniform(0, 8)]);
            break;
        case 1:
            // The erase takes the CRLF too, so the following lines move up by one.
            text.erase(from, to + 2 - from);
            break;
        case 2:
            text.insert(from, "\r\n\r\n");
            break;
        default:
            // Cutting at the line start drops this line and everything after it.
            text.resize(from);
            break;
        }
    }
    return text;
}

// Empty when equal, else the first differing line.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    // line counts the LFs passed before the first differing byte, which makes it the 1-based
    // number of that line.
    std::size_t line = 1, i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        if (a[i++] == '\n') ++line;
    const auto around = [&](const std::string& s) {
        const std::size_t from = s.rfind('\n', i == 0 ? 0 : i - 1);
        const std::size_t start = from == std::string::npos ? 0 : from + 1;
        // Each side's line is shown up to its next CR, or to its end if it has none.
        return s.substr(start, s.find('\r', start) - start);
    };
    return "line " + std::to_string(line) + ": product '" + around(a) + "' oracle '" + around(b) + "'";
}

void expectSameImage(const ProtocolRecord& got, const oracle::Image& want, const std::string& what) {
    const auto image = got.toImage();
    // Comparing byte by byte names the offset of the first differing image byte in the failure.
    for (std::size_t i = 0; i < image.size(); ++i)
        ASSERT_EQ(image[i], want[i]) << what << ": image byte " << i;
}

TEST_F(DiffWorkingFiles, CurveFileWritersGiveIdenticalBytes) {
    oracle::Gen g(404);
    for (int n = 0; n < 25; ++n) {
        const ProtocolRecord r = g.record();
        const auto image = r.toImage();
        ASSERT_EQ(firstDifference(ketra::protocol::curvesFileText(r), oracle::curvesText(image)), "")
            << "record #" << n;
        // Clipboard kinds run from 1 to 6.
        const int kind = g.uniform(1, 6);
        ASSERT_EQ(
            firstDifference(ketra::protocol::clipboardText(r, kind), oracle::clipboardText(image, kind)), "");

        std::vector<double> cur(501), pot(501);
        for (int i = 0; i < 501; ++i) {
            cur[static_cast<std::size_t>(i)] = g.real();
            pot[static_cast<std::size_t>(i)] = g.real();
        }
        // Sometimes the count lies outside 0 to 501. It is capped at 501 below, but a negative
        // count reaches both writers.
        const int count = g.chance(20) ? g.uniform(-3, 600) : g.uniform(0, 501);
        const int points = g.uniform(0, 501);
        ASSERT_EQ(firstDifference(ketra::protocol::rawRunText(cur, std::min(count, 501)),
                                  oracle::rawRunText(cur, std::min(count, 501))),
                  "");
        ASSERT_EQ(firstDifference(ketra::protocol::runCurveText(cur, pot, points),
                                  oracle::runCurveText(cur, pot, points)),
                  "");
        ASSERT_EQ(firstDifference(ketra::protocol::kindCurveText(cur, pot), oracle::kindCurveText(cur, pot)),
                  "");
    }
}

TEST_F(DiffWorkingFiles, AllCurvesAndClipboardReadersAgree) {
    oracle::Gen g(505);
    const fs::path cva = dir / "a.cva";
    for (int n = 0; n < 120; ++n) {
        const ProtocolRecord written = g.record();
        const ProtocolRecord start = g.record();
        // Every fifteenth pass removes the file and gives the oracle no text, so missing files are
        // compared too; n = 0 is missing rather than undamaged.
        const bool missing = n % 15 == 0;
        std::optional<std::string> text;
        if (!missing)
            text = n % 5 == 0 ? ketra::protocol::curvesFileText(written)
                              : damage(g, ketra::protocol::curvesFileText(written));
        fs::remove(cva);
        if (text) put(cva, *text);
        // got starts as start, so fields the reader leaves alone match the oracle's start image.
        ProtocolRecord got = start;
        const bool ok = ketra::protocol::readCurvesFile(cva, got);
        oracle::Image want = start.toImage();
        EXPECT_EQ(ok, oracle::readCurves(text, want)) << "curves #" << n;
        ASSERT_NO_FATAL_FAILURE(expectSameImage(got, want, "curves #" + std::to_string(n)));

        // The one-curve clipboard, pasted into a kind.
        const int kind = g.uniform(1, 6);
        std::optional<std::string> clip;
        // Every eleventh pass leaves no clipboard file.
        if (n % 11 != 0) clip = damage(g, ketra::protocol::clipboardText(written, kind));
        const fs::path clipFile = ketra::protocol::clipboardPath(dir);
        fs::remove(clipFile);
        if (clip) put(clipFile, *clip);
        ProtocolRecord pasted = start;
        const int newCount = ketra::protocol::pasteCurve(dir, pasted, kind);
        oracle::Image wantPasted = start.toImage();
        oracle::readClipboard(clip, wantPasted, kind);
        // The returned count must equal the curve-count entry of the oracle's image after the
        // paste.
        EXPECT_EQ(newCount, wantPasted[oracle::kCurveCount]);
        ASSERT_NO_FATAL_FAILURE(expectSameImage(pasted, wantPasted, "clipboard #" + std::to_string(n)));
    }
}

TEST_F(DiffWorkingFiles, RunCurveReadersAgree) {
    oracle::Gen g(606);
    const fs::path file = dir / "run.dat";
    for (int n = 0; n < 300; ++n) {
        // Some runs have only 0 to 3 points, so empty and tiny curves are written.
        const int points = g.chance(20) ? g.uniform(0, 3) : g.uniform(1, 501);
        std::vector<double> cur(static_cast<std::size_t>(points)), pot(static_cast<std::size_t>(points));
        for (auto& v : cur)
            v = g.chance(90) ? g.between(-50, 900) : g.real();
        for (auto& v : pot)
            v = g.between(-2, 2);
        // Even passes write a run file with its count. Odd passes write a kind curve of 501
        // constant points and ignore cur and pot.
        const int mode = n % 2 == 0 ? 1 : 2;
        std::string text = mode == 1 ? ketra::protocol::runCurveText(cur, pot, points)
                                     : ketra::protocol::kindCurveText(std::vector<double>(501, 1.5),
                                                                      std::vector<double>(501, -0.25));
        if (n % 4 != 0) text = damage(g, text);
        // n = 1, 26, 51 and so on are missing files; all of them are odd and so are read in
        // kind-curve mode.
        const bool missing = n % 25 == 1;
        fs::remove(file);
        if (!missing) put(file, text);

        // Destinations of assorted sizes, filled with a marker so that untouched values show.
        const std::size_t size = static_cast<std::size_t>(g.uniform(0, 600));
        std::vector<double> gc(size, 7.0), gp(size, -7.0);
        int count = -42;
        const auto res = ketra::protocol::readRunCurve(file,
                                                       mode == 1 ? ketra::protocol::RunFileMode::WithCount
                                                                 : ketra::protocol::RunFileMode::KindCurve,
                                                       gc, gp, count);
        const std::string what = "run #" + std::to_string(n) + " mode " + std::to_string(mode);
        // For a missing file nothing is touched: the count keeps -42 and the extremes keep their
        // starting values of 1000000 and -1000000.
        if (missing) {
            EXPECT_FALSE(res.opened) << what;
            EXPECT_EQ(count, -42);
            EXPECT_EQ(res.leastCurrent, 1000000.0);
            EXPECT_EQ(res.greatestCurrent, -1000000.0);
            EXPECT_EQ(gc, std::vector<double>(size, 7.0));
            continue;
        }
        // The oracle starts from the same markers and count.
        const auto want =
            oracle::readRun(text, mode, std::vector<double>(size, 7.0), std::vector<double>(size, -7.0), -42);
        EXPECT_EQ(res.ok, want.ok) << what;
        // The count is compared only when the oracle's read succeeded.
        if (want.ok) {
            EXPECT_EQ(count, want.count) << what;
        }
        // The least current is compared by bits, so -0.0 and 0.0 are told apart.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(res.leastCurrent), std::bit_cast<std::uint64_t>(want.least))
            << what << ": least " << res.leastCurrent << " vs " << want.least;
        EXPECT_EQ(res.greatestCurrent, want.greatest) << what;
        ASSERT_EQ(gc, want.currents) << what;
        ASSERT_EQ(gp, want.potentials) << what;
    }
}

} // namespace
