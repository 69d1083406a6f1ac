/*
 * Runs the built ketra-cli as a subprocess against the fixture's program directory. Each test
 * checks the exit code, the captured output and the library files that result. run() appends
 * --base with the directory and sends stdout and stderr to dir/out, which it then reads into
 * output. Refused commands are expected to leave files untouched, so tests compare bytes before
 * and after.
 */
#include "LibraryFixture.h"
#include "methods/AccuracyNorms.h"
#include "common/MessageSink.h"
#include "protocol/ProtocolFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ketra::methods::test {
namespace {

const std::string kCli = std::string(KETRA_BINARY_DIR) + "/src/cli/ketra-cli";

class MethodCliTest : public LibraryDir {
protected:
    int run(const std::string& args) {
        // Single quotes keep paths with spaces as one argument, and 2>&1 puts error messages into
        // the same captured output.
        const std::string cmd =
            kCli + " " + args + " --base '" + dir.string() + "' >'" + (dir / "out").string() + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        output = fileText(dir / "out");
        // std::system returns a wait status. WEXITSTATUS gives the program's exit code, and a
        // process that did not exit normally is reported as -1.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::string output;
};

TEST_F(MethodCliTest, NewProtocolFromAMethod) {
    MethodRecord m = sampleMethod("3", "Zn");
    // Capitalised extras make slot 3 "Pb", the symbol checked below.
    m.extraSymbols = {"Cd", "Pb", "-", "-"};
    addMethod(m);
    const auto file = dir / "new.doc";
    // Additions take the form symbol=concentration:volume,volume,… with ";" between elements. "zn"
    // finds the main slot 1 whatever its case, and Pb is slot 3 because Cd holds slot 2.
    ASSERT_EQ(run("new '" + file.string() +
                  "' --method 3 --sample-kind Сухая --additions 'zn=1.5:0.1,0.2,0.3,0.4; Pb=0.5:0.05'"),
              0)
        << output;
    auto r = std::make_unique<protocol::ProtocolRecord>();
    common::RecordingDialogs sink;
    protocol::readProtocolFile(file, *r, sink);
    ASSERT_NE(r->status, protocol::kStatusReadFailed) << output;
    EXPECT_EQ(r->methodNumber.str(), "3");
    EXPECT_EQ(r->elementSymbol(3).str(), "Pb");
    EXPECT_EQ(r->sampleKind.str(), cp("Сухая"));
    EXPECT_DOUBLE_EQ(r->additionConcentration(1), 1.5);
    EXPECT_DOUBLE_EQ(r->additionVolume(1, 4), 0.4);
    EXPECT_DOUBLE_EQ(r->additionConcentration(3), 0.5);
    EXPECT_DOUBLE_EQ(r->additionVolume(3, 1), 0.05);
    // The accumulation potential comes from the method's first parameter, "-1.300".
    EXPECT_DOUBLE_EQ(r->accumulationPotential, -1.3);

    // An existing file is not replaced without --force; bad additions are refused.
    EXPECT_NE(run("new '" + file.string() + "' --method 3"), 0);
    // Cu is not an element of method 3; "x" is no concentration; method 9 does not exist.
    EXPECT_NE(run("new '" + (dir / "b.doc").string() + "' --method 3 --additions 'Cu=1:0.1'"), 0);
    EXPECT_NE(run("new '" + (dir / "c.doc").string() + "' --method 3 --additions 'Zn=x'"), 0);
    EXPECT_NE(run("new '" + (dir / "d.doc").string() + "' --method 9"), 0);
    // A refused command leaves no protocol file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "b.doc"));
}

TEST_F(MethodCliTest, ListImportDelete) {
    addMethod(sampleMethod("1", "Zn"));
    addMethod(sampleMethod("2", "Cd"));
    // The --element filter keeps method 1 (Zn) and leaves out method 2 (Cd).
    ASSERT_EQ(run("methods list --element Zn --json"), 0) << output;
    EXPECT_NE(output.find("\"number\": \"1\""), std::string::npos) << output;
    EXPECT_EQ(output.find("\"number\": \"2\""), std::string::npos) << output;
    EXPECT_NE(output.find("\"sweepDirection\": \"[+]\""), std::string::npos) << output;

    ASSERT_TRUE(common::writeFileAtomic(dir / "x.met", methodParameterFileText(sampleMethod("40", "Cu"))));
    ASSERT_TRUE(common::writeFileAtomic(dir / "x.txt", "x"));
    const std::string files = "'" + (dir / "x.met").string() + "' '" + (dir / "x.txt").string() + "'";
    // --check tells what would be added and adds nothing.
    ASSERT_EQ(run("methods import " + files + " --check"), 0) << output;
    // The check reports the next free number, 3, after 1 and 2. The name "Методика 40" comes from
    // the source file, not from the number it would get, and the main element line shows Dmin,
    // Dmax and Pвос from range row 1.
    EXPECT_NE(output.find("Номер в библиотеке: 3\nНазвание: Методика 40\nОсновной элемент Cu: Dmin -0.9, Dmax "
                          "-0.5, Pвос -0.7\nСопутствующий элемент cd:"),
              std::string::npos)
        << output;
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(run("methods import " + files), 0) << output;
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_EQ(run("methods show 3"), 0) << output;
    EXPECT_NE(output.find("Cu"), std::string::npos);

    ASSERT_EQ(run("methods delete 1"), 0) << output;
    // A second delete of the same number fails, and a number containing a path is refused.
    EXPECT_NE(run("methods delete 1"), 0);
    EXPECT_NE(run("methods delete ../x"), 0);
    EXPECT_EQ(indexNumbers(), (std::vector<std::string>{"2", "3"}));
}

// Exit code 1 means the library refused the range (overlap or unknown element). Code 2 means the
// command line itself was bad: no colon in --range, a non-numeric --delta, --delta missing, or
// --delta given with --clear.
TEST_F(MethodCliTest, NormsAreEnteredOneRangeACallListedAndCleared) {
    addMethod(sampleMethod("1", "Zn")); // elements Zn, cd, pb
    ASSERT_EQ(run("methods norms 1"), 0) << output;
    EXPECT_NE(output.find("не заданы"), std::string::npos) << output;

    ASSERT_EQ(run("methods norms 1 --element Zn --range 0,0005:0,01 --delta 30 --r 25"), 0) << output;
    ASSERT_EQ(run("methods norms 1 --element Zn --range 0.01:1 --delta 20 --r 18 --R 25"), 0) << output;
    ASSERT_EQ(run("methods norms 1 --element Cd --range 0,001:0,1 --delta 25 --r 22"), 0) << output;
    // Printed after the third add: Zn ranges are listed by their start with comma decimals, and a
    // range without R shows "—".
    EXPECT_NE(output.find("Zn  0,0005 – 0,01  30  25  —\nZn  0,01 – 1  20  18  25\n"), std::string::npos) << output;

    const std::string before = fileText(accuracyNormsPath(dir, "1"));
    struct Refused {
        const char* args;
        int code;
    } refused[] = {
        {"methods norms 1 --element Zn --range 0,5:2 --delta 20 --r 18", 1}, // overlaps 0,01 – 1
        {"methods norms 1 --element Zn --range 2 --delta 20 --r 18", 2},
        {"methods norms 1 --element Zn --range 2:3 --delta x --r 18", 2},
        {"methods norms 1 --element Zn --range 2:3 --r 18", 2},
        {"methods norms 1 --element Hg --range 2:3 --delta 20 --r 18", 1},
        {"methods norms 1 --clear --delta 20", 2},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(run(r.args), r.code) << r.args << "\n" << output;
        EXPECT_EQ(fileText(accuracyNormsPath(dir, "1")), before) << r.args;
    }
    // Method 5 does not exist in the library.
    EXPECT_NE(run("methods norms 5"), 0) << "no such method";

    // The element is matched regardless of case, so "zn" removes both Zn ranges; the plain --clear
    // afterwards removes Cd and deletes the file.
    ASSERT_EQ(run("methods norms 1 --clear --element zn"), 0) << output;
    EXPECT_NE(output.find("Удалено диапазонов: 2"), std::string::npos) << output;
    ASSERT_EQ(run("methods norms 1"), 0) << output;
    EXPECT_NE(output.find("Cd  0,001 – 0,1  25  22"), std::string::npos) << output;
    EXPECT_EQ(output.find("Zn  "), std::string::npos) << output;
    ASSERT_EQ(run("methods norms 1 --clear"), 0) << output;
    EXPECT_FALSE(std::filesystem::exists(accuracyNormsPath(dir, "1")));
}

} // namespace
} // namespace ketra::methods::test
