// Every command of ketra-cli answers --help and -h with its usage on stdout and does nothing else.
#include "support/RunCommand.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Run {
    int exitCode = -1;
    std::string out, err;
};

// Runs ketra-cli in `dir` with these arguments, its standard error kept apart.
Run cli(const fs::path& dir, const std::string& arguments) {
    const fs::path errFile = dir.parent_path() / (dir.filename().string() + ".err");
    const auto r = ketra::test::runCommand("cd '" + dir.string() + "' && '" KETRA_CLI "' " + arguments + " 2>'" +
                                           errFile.string() + "'");
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    fs::remove(errFile);
    return {r.exitCode, r.output, err.str()};
}

// The command table as `ketra-cli help` prints it: each command's name and its usage line.
std::vector<std::pair<std::string, std::string>> commandTable(const fs::path& dir) {
    const auto r = cli(dir, "help");
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::pair<std::string, std::string>> table;
    std::istringstream in(r.out);
    std::string line;
    bool inList = false;
    while (std::getline(in, line)) {
        if (line == "commands:") inList = true;
        else if (inList && line.rfind("  ", 0) == 0) {
            const std::string usage = line.substr(2);
            table.emplace_back(usage.substr(0, usage.find(' ')), usage);
        }
    }
    return table;
}

} // namespace

TEST(CliHelp, EveryCommandAnswersHelpWithItsUsageAndDoesNothingElse) {
    ketra::testing::TempDir root;
    const fs::path dir = root / "work";
    fs::create_directory(dir);
    const auto table = commandTable(dir);
    // The commands a lab uses every day are in the table (it is read from the program, not assumed).
    for (const char* name : {"demo", "new", "process", "report", "db", "import", "show"})
        EXPECT_TRUE(std::any_of(table.begin(), table.end(), [&](const auto& row) { return row.first == name; }))
            << name;
    for (const auto& [name, usage] : table) {
        for (const std::string& asked : {name + " --help", name + " -h", name + " missing.doc --help", "help " + name}) {
            SCOPED_TRACE(asked);
            const auto r = cli(dir, asked);
            EXPECT_EQ(r.exitCode, 0);
            // The usage line first; a command of sub-commands lists their options under it.
            EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "usage: ketra-cli " + usage + "\n");
            if (name == "db") {
                for (const char* option : {"--read-all", "--sample-contains", "--reference-from", "--entry N"})
                    EXPECT_NE(r.out.find(option), std::string::npos) << option;
            } else {
                EXPECT_EQ(r.out, "usage: ketra-cli " + usage + "\n");
            }
            EXPECT_EQ(r.err, "");
            // No workspace prepared, no archive or spool opened, no file written.
            EXPECT_TRUE(fs::is_empty(dir));
        }
    }
}

TEST(CliHelp, UnknownCommandsAreStillRefused) {
    ketra::testing::TempDir root;
    const fs::path dir = root / "work";
    fs::create_directory(dir);
    for (const char* asked : {"nosuch --help", "nosuch -h", "help nosuch"}) {
        SCOPED_TRACE(asked);
        const auto r = cli(dir, asked);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("unknown command \"nosuch\""), std::string::npos) << r.err;
    }
    // Without a command the list goes out with the mark of a wrong call; asked for, with success.
    EXPECT_EQ(cli(dir, "").exitCode, 2);
    for (const char* asked : {"help", "--help", "-h"}) {
        const auto r = cli(dir, asked);
        EXPECT_EQ(r.exitCode, 0) << asked;
        EXPECT_NE(r.out.find("commands:"), std::string::npos) << asked;
    }
}
