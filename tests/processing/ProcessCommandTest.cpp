// End to end through `ketra-cli process`: generated protocol files processed in place.
#include "ProtocolGenerator.h"
#include "common/AtomicFile.h"
#include "protocol/ProtocolFile.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <charconv>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace kt = ketra::testing;
using ketra::protocol::ProtocolRecord;

namespace {

// Exit code and captured output of one run of the command-line tool; every test below judges the
// tool only through these two values.
struct CliRun {
    int code = -1;
    std::string out;
};

// Runs the ketra-cli from the build tree with the given arguments. The trailing redirection
// discards standard error, so out holds only what the tool prints to standard output, and the text
// searches below are not thrown off by diagnostics.
CliRun cli(const std::string& args) {
    const auto run = ketra::test::runCommand(std::string(KETRA_BINARY_DIR) + "/src/cli/ketra-cli " + args +
                                             " 2>/dev/null");
    return {run.exitCode, run.output};
}

// Gives each test a fresh directory named after the process id. It is removed before creation so
// that files left by an earlier run with the same id cannot reach the test, and it is removed
// again afterwards.
class ProcessCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ketra_process_cli_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The three elements of the command tests, each with a blank of a tenth of its cell concentration,
// e.g. 0.002 for Cd at 0.02.
std::vector<kt::GeneratedElement> elements() {
    std::vector<kt::GeneratedElement> els = {
        {"Cd", -0.65, 0.02, 600}, {"Pb", -0.45, 0.03, 500}, {"Cu", -0.15, 0.04, 300}};
    for (auto& e : els)
        e.blank = e.cellConcentration * 0.1;
    return els;
}

} // namespace

// For each case the protocol is generated, processed in place with --json, and read back. The
// stored processing mode must be 1 for height and 2 for area. Each element's stored concentration
// must lie within tolerance × its cell concentration, e.g. Pb at 0.03 with 0.02 allows 0.0294 to
// 0.0306.
TEST_F(ProcessCommand, ProcessesGeneratedProtocolsInPlace) {
    struct Case {
        int direction;
        const char* mode;
        double noise;
        double tolerance;
    };
    // Rising and falling sweeps in both signal modes; only the noisy case gets the wider
    // tolerance.
    const Case cases[] = {{1, "height", 0, 0.02}, {-1, "area", 0, 0.02}, {-1, "height", 0.03, 0.05}};
    const auto els = elements();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.mode << " " << c.noise);
        kt::GeneratorOptions o;
        o.direction = c.direction;
        o.noise = c.noise;
        o.slope = 6;
        // Every case reuses the same file name, so each case overwrites the previous protocol.
        const fs::path file = dir / "gen.doc";
        ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, kt::generateProtocol(els, o)));
        const CliRun r = cli("process " + file.string() + " --mode " + c.mode + " --json");
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("\"symbol\":\"Pb\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"stored\":true"), std::string::npos);
        EXPECT_EQ(r.out.find("\"stored\":false"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"unit\":\" мг/Дм3\""), std::string::npos);
        // The quality block must report five points; the cell concentration that follows is not
        // checked here.
        EXPECT_NE(r.out.find("\"quality\":{\"available\":true,\"points\":5,\"cellConcentration\":"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\"verdict\":\"надёжно\""), std::string::npos) << r.out;

        ProtocolRecord back;
        ketra::common::RecordingDialogs sink;
        ketra::protocol::readProtocolFile(file, back, sink);
        ASSERT_NE(back.status, ketra::protocol::kStatusReadFailed);
        const bool area = std::string(c.mode) == "area";
        EXPECT_EQ(back.processingMode, area ? 2 : 1);
        for (int e = 1; e <= 3; ++e) {
            const double c0 = els[e - 1].cellConcentration;
            EXPECT_NEAR(area ? back.concByArea[e - 1] : back.concByHeight[e - 1], c0, c.tolerance * c0) << e;
        }
    }
}

// Processes only element 2 with the background zeroed. The text report must name only Pb, the file
// must gain a concentration for element 2 while element 1 keeps 0, and Pb's background height is
// stored as 0.
TEST_F(ProcessCommand, SelectedElementsOnlyAndTextOutput) {
    const fs::path file = dir / "sel.doc";
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, kt::generateProtocol(elements(), {})));
    const CliRun r = cli("process " + file.string() + " --elements 2 --zero-background");
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("element 2 Pb: stored"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("element 1"), std::string::npos);
    EXPECT_NE(r.out.find("in sample: "), std::string::npos);
    EXPECT_NE(r.out.find("Пи: "), std::string::npos);
    // Under the classic figures, those corrected for the dilution, with the interval and the verdict.
    EXPECT_LT(r.out.find("Пи: "), r.out.find("  corrected for dilution: cell "));
    // The interval must give the 95 % level and a t value, and the line must end with n 5.
    EXPECT_NE(r.out.find(" мг/Дм3 (95 %, t "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", n 5)\n"), std::string::npos) << r.out;
    // The marks are points of the single-precision window: each prints as the shortest text that
    // reads back to the same single-precision value, not as 17 digits of its double.
    int marks = 0;
    // Scans each marks line up to the bracket after it. Every number in it, from a sign or digit
    // to the next comma or closing parenthesis, is parsed as a float and printed again with
    // to_chars, whose shortest form must equal the text exactly.
    for (std::size_t at = r.out.find("marks "); at != std::string::npos; at = r.out.find("marks ", at + 1)) {
        const std::string line = r.out.substr(at, r.out.find(" [", at) - at);
        std::size_t p = 0;
        while ((p = line.find_first_of("-0123456789", p)) != std::string::npos) {
            const std::size_t end = line.find_first_of(",)", p);
            const std::string text = line.substr(p, end - p);
            const float value = std::stof(text);
            char shortest[32];
            const auto res = std::to_chars(shortest, shortest + sizeof shortest, value);
            EXPECT_EQ(text, std::string(shortest, res.ptr)) << line;
            ++marks;
            p = end;
        }
    }
    // Six marks lines of six numbers each, so a missing or extra line changes the count.
    EXPECT_EQ(marks, 6 * 6) << r.out;
    EXPECT_NE(r.out.find("  R²: "), std::string::npos);
    EXPECT_NE(r.out.find("  addition 4: residual "), std::string::npos);
    EXPECT_NE(r.out.find("  verdict: надёжно\n"), std::string::npos) << r.out;
    ProtocolRecord back;
    ketra::common::RecordingDialogs sink;
    ketra::protocol::readProtocolFile(file, back, sink);
    // Element 1 was not selected, so its stored concentration stays 0, while element 2's zeroed
    // background is stored as a height of 0.
    EXPECT_EQ(back.concByHeight[0], 0.0);
    EXPECT_NE(back.concByHeight[1], 0.0);
    EXPECT_EQ(back.peakHeight(2, 1), 0.0);
}

// A missing file and a file that is not a protocol both fail, and the failed run leaves the bad
// file byte for byte as it was. An unknown mode or an element number of 7 gives exit code 2.
TEST_F(ProcessCommand, FailuresExitNonZeroAndLeaveTheFile) {
    EXPECT_NE(cli("process " + (dir / "missing.doc").string()).code, 0);
    const fs::path bad = dir / "bad.doc";
    ASSERT_TRUE(ketra::common::writeFileAtomic(bad, "not a protocol\r\n"));
    EXPECT_NE(cli("process " + bad.string()).code, 0);
    EXPECT_EQ(ketra::common::readFileBytes(bad), std::optional<std::string>("not a protocol\r\n"));
    EXPECT_EQ(cli("process " + bad.string() + " --mode sideways").code, 2);
    EXPECT_EQ(cli("process " + bad.string() + " --elements 7").code, 2);
}

// The file is written with a plain stream, since that needs no temporary name. The run must exit
// with code 1, and the bytes read before it must match those read after.
TEST_F(ProcessCommand, WriteFailureExitsNonZeroAndKeepsTheOldFile) {
    // A name one short of the file-name limit: the file itself can be made, but not the temporary file
    // beside it that the atomic replacement needs.
    const fs::path file = dir / (std::string(250, 'p') + ".doc");
    {
        std::ofstream out(file, std::ios::binary);
        out << ketra::protocol::protocolFileText(kt::generateProtocol(elements(), {}));
    }
    const auto before = ketra::common::readFileBytes(file);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(cli("process " + file.string()).code, 1);
    EXPECT_EQ(ketra::common::readFileBytes(file), before);
}

// Pb's peaks are held at the top of the scale. The text report is split at the element headers
// into Cd, Pb and Cu parts, so each flag can be traced to its element.
TEST_F(ProcessCommand, ClippedPeaksAreMarkedAndTheirResultsSaidInvalid) {
    ProtocolRecord rec = kt::generateProtocol(kt::elementsWithClippedPb(), {});
    kt::holdAtTopOfScale(rec);
    const fs::path file = dir / "clipped.doc";
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, rec));

    const CliRun text = cli("process " + file.string());
    ASSERT_EQ(text.code, 0) << text.out;
    const auto pb = text.out.find("element 2 Pb");
    const auto cu = text.out.find("element 3 Cu");
    ASSERT_NE(pb, std::string::npos);
    ASSERT_NE(cu, std::string::npos);
    const std::string cd = text.out.substr(0, pb), lead = text.out.substr(pb, cu - pb);
    // Cd comes before Pb in the report and must carry no clipped flag.
    EXPECT_EQ(cd.find("clipped"), std::string::npos) << cd;
    // Kinds 4 to 6 of Pb, and only they, are marked.
    EXPECT_LT(lead.find("kind 4 Добавка №2: marks"), lead.find(" clipped\n")) << lead;
    std::size_t clippedLines = 0;
    for (std::size_t at = lead.find(" clipped\n"); at != std::string::npos;
         at = lead.find(" clipped\n", at + 1))
        ++clippedLines;
    // Exactly three clipped lines, one each for kinds 4, 5 and 6; the first kind 4 header must
    // come before the first of them.
    EXPECT_EQ(clippedLines, 3u) << lead;
    EXPECT_NE(lead.find("result not valid"), std::string::npos) << lead;
    EXPECT_NE(lead.find("verdict: результат недействителен: пик обрезан"), std::string::npos) << lead;
    EXPECT_EQ(text.out.substr(cu).find("result not valid"), std::string::npos);

    const CliRun json = cli("process " + file.string() + " --json");
    ASSERT_EQ(json.code, 0);
    const auto pbJson = json.out.find("\"symbol\":\"Pb\"");
    const auto cuJson = json.out.find("\"symbol\":\"Cu\"");
    ASSERT_NE(pbJson, std::string::npos);
    const std::string pbPart = json.out.substr(pbJson, cuJson - pbJson);
    // Each of Pb's kind objects in the JSON is found by its opening. The first clipped flag after
    // it is read as 14 characters: enough to hold "clipped":true whole and to tell it from
    // "clipped":fals, the cut-off form of false.
    for (int k = 1; k <= 6; ++k) {
        const auto at = pbPart.find("{\"kind\":" + std::to_string(k) + ",");
        ASSERT_NE(at, std::string::npos) << k;
        const auto flag = pbPart.find("\"clipped\":", at);
        EXPECT_EQ(pbPart.substr(flag, 14), k >= 4 ? "\"clipped\":true" : "\"clipped\":fals") << k;
    }
    EXPECT_NE(pbPart.rfind("\"clipped\":true}"), std::string::npos) << "the element's own flag";
    EXPECT_EQ(json.out.substr(0, pbJson).find("\"clipped\":true"), std::string::npos);
}
