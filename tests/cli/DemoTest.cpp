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

// Rows of the final table: element -> (given, found, deviation %).
std::map<std::string, std::array<double, 3>> tableRows(const std::string& output) {
    std::map<std::string, std::array<double, 3>> rows;
    std::istringstream in(output);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("Элемент", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.empty()) continue;
        std::istringstream fields(line);
        std::string symbol, given, found, unit, deviation;
        fields >> symbol >> given >> found >> unit >> deviation;
        if (found == "не") continue; // "не найден": no row values
        rows[symbol] = {std::stod(given), std::stod(found), std::stod(deviation)};
    }
    return rows;
}

TEST(Demo, FindsTheSimulatedSampleAgain) {
    const fs::path ws = fs::temp_directory_path() / ("ketra_demo_" + std::to_string(::getpid()));
    fs::remove_all(ws);
    fs::create_directories(ws);
    fs::copy(fs::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr", ws / "Base_Pr", fs::copy_options::recursive);

    const auto r = runTool(std::string(KETRA_CLI) + " demo --base " + ws.string() + " --speed 400");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto rows = tableRows(r.output);
    ASSERT_EQ(rows.size(), 4u) << r.output;
    for (const char* symbol : {"Zn", "Cd", "Pb", "Cu"}) {
        ASSERT_TRUE(rows.count(symbol)) << symbol << "\n" << r.output;
        const auto& [given, found, deviation] = rows.at(symbol);
        EXPECT_NEAR(found, given, 0.05 * given) << symbol << "\n" << r.output;
        EXPECT_LT(std::abs(deviation), 5.0) << symbol;
    }
    // The protocol is kept under its own name and as the processed current.doc.
    EXPECT_TRUE(fs::exists(ws / "Base_Pr" / "Base" / "Demo.doc"));
    const auto demo = ketra::common::readFileBytes(ws / "Base_Pr" / "Base" / "Demo.doc");
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->rfind("DOCPL2\r\n", 0), 0u);
    bool current = false;
    for (const auto& entry : fs::directory_iterator(ws / "Base_Pr" / "Base"))
        current |= entry.path().filename().string() == "current.doc" ||
                   entry.path().filename().string() == "Current.DOC";
    EXPECT_TRUE(current);
    fs::remove_all(ws);
}

TEST(Demo, RefusesBadOptions) {
    for (const char* args : {"demo --speed 0", "demo --sample Zn", "demo extra"}) {
        const auto r = runTool(std::string(KETRA_CLI) + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
    }
}

} // namespace
