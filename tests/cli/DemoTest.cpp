// The whole road of one analysis, headless, against the accelerated simulator: every element the
// simulator was given is found again within 5 %.
#include "common/AtomicFile.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

ketra::test::CommandRun runTool(const std::string& command) {
    return ketra::test::runCommand(command + " 2>&1");
}

// Rows of the final table: element -> the classic value and its deviation, the value corrected for
// the dilution with its half-interval, and the verdict.
struct Row {
    double given = 0, found = 0, deviation = 0, corrected = 0, halfWidth = 0;
    std::string verdict;
};

std::map<std::string, Row> tableRows(const std::string& output) {
    std::map<std::string, Row> rows;
    std::istringstream in(output);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("Элемент", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.empty() || line[0] == ' ') continue;
        std::istringstream fields(line);
        std::string symbol, given, found, unit, deviation, percent, pi, piPercent, corrected, pm, half;
        fields >> symbol >> given >> found >> unit >> deviation >> percent >> pi >> piPercent >> corrected >>
            pm >> half;
        if (found == "не") continue; // "не найден": no row values
        Row row{std::stod(given), std::stod(found), std::stod(deviation), std::stod(corrected), 0, ""};
        if (pm == "±") row.halfWidth = std::stod(half);
        const auto last = line.find_last_of(' ');
        row.verdict = line.substr(last + 1);
        rows[symbol] = row;
    }
    return rows;
}

TEST(Demo, FindsTheSimulatedSampleAgain) {
    const fs::path ws = fs::temp_directory_path() / ("ketra_demo_" + std::to_string(::getpid()));
    fs::remove_all(ws);
    fs::create_directories(ws);
    fs::copy(fs::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr", ws / "Base_Pr", fs::copy_options::recursive);

    const auto r = runTool(std::string(KETRA_CLI) + " demo --base " + ws.string() + " --speed 400,0");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // One run a kind is the stored curve itself: nothing is left unaveraged, so nothing is said.
    EXPECT_EQ(r.output.find("не усреднены"), std::string::npos) << r.output;
    const auto rows = tableRows(r.output);
    ASSERT_EQ(rows.size(), 4u) << r.output;
    for (const char* symbol : {"Zn", "Cd", "Pb", "Cu"}) {
        ASSERT_TRUE(rows.count(symbol)) << symbol << "\n" << r.output;
        const Row& row = rows.at(symbol);
        EXPECT_NEAR(row.found, row.given, 0.05 * row.given) << symbol << "\n" << r.output;
        EXPECT_LT(std::abs(row.deviation), 5.0) << symbol;
        // Beside it the corrected value, its interval and the verdict.
        EXPECT_NEAR(row.corrected, row.given, 0.05 * row.given) << symbol << "\n" << r.output;
        EXPECT_GT(row.halfWidth, 0.0) << symbol << "\n" << r.output;
        EXPECT_LT(row.halfWidth, 0.2 * row.given) << symbol;
        EXPECT_EQ(row.verdict, "надёжно") << symbol << "\n" << r.output;
    }
    // The protocol is kept under its own name and as the processed current.doc.
    EXPECT_TRUE(fs::exists(ws / "Base_Pr" / "Base" / "Demo.doc"));
    const auto demo = ketra::common::readFileBytes(ws / "Base_Pr" / "Base" / "Demo.doc");
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->rfind("DOCPL2\r\n", 0), 0u);
    int current = 0;
    for (const auto& entry : fs::directory_iterator(ws / "Base_Pr" / "Base")) {
        const std::string name = entry.path().filename().string();
        if (name != "current.doc" && name != "Current.DOC") continue;
        ++current;
        EXPECT_EQ(ketra::common::readFileBytes(entry.path()), demo) << name;
    }
    EXPECT_EQ(current, 1);
    fs::remove_all(ws);
}

TEST(Demo, RefusesBadOptions) {
    // A speed is typed with a comma or a point (the run above takes "400,0"), but it is one number.
    for (const char* args : {"demo --speed 0", "demo --speed 4,0,0", "demo --sample Zn", "demo extra"}) {
        const auto r = runTool(std::string(KETRA_CLI) + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
    }
}

} // namespace
