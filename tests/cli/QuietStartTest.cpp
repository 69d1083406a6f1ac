// Without a runtime folder from the session, Qt's complaint about it does not reach the terminal;
// a runtime folder that is really wrong is still reported.
#include "support/RunCommand.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Draws the example protocol's reports into pictures (a command that starts Qt's GUI side) with no
// XDG_RUNTIME_DIR and the temporary folder `tmp`; returns what it printed on stderr.
std::string reportErrors(const fs::path& work, const fs::path& tmp) {
    const std::string cd = "cd '" + work.string() + "' && ";
    if (!fs::exists(work / "exm.dat")) {
        EXPECT_EQ(ketra::test::runCommand(cd + "'" KETRA_CLI "' make-example exm.dat >/dev/null 2>&1").exitCode, 0);
    }
    const fs::path errFile = work / "stderr.txt";
    const auto r = ketra::test::runCommand(cd + "env -u XDG_RUNTIME_DIR TMPDIR='" + tmp.string() + "' '" KETRA_CLI
                                           "' report exm.dat --report 1 --png pictures >/dev/null 2>'" +
                                           errFile.string() + "'");
    EXPECT_EQ(r.exitCode, 0);
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    return err.str();
}

} // namespace

TEST(QuietStart, NoRuntimeFolderGivenIsNotTheUsersBusiness) {
    ketra::testing::TempDir root;
    fs::create_directories(root / "work");
    fs::create_directories(root / "tmp");
    const std::string err = reportErrors(root / "work", root / "tmp");
    EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
    EXPECT_EQ(err.find("QStandardPaths"), std::string::npos) << err;
    // The folder Qt would have used is there, private.
    struct stat st {};
    const fs::path runtime = *fs::directory_iterator(root / "tmp");
    ASSERT_EQ(::lstat(runtime.c_str(), &st), 0);
    EXPECT_EQ(runtime.filename().string().rfind("runtime-", 0), 0u) << runtime;
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(QuietStart, ARuntimeFolderOthersCanReadIsStillReported) {
    ketra::testing::TempDir root;
    fs::create_directories(root / "work");
    fs::create_directories(root / "tmp");
    // First run: the private folder is made; then it is opened to others.
    reportErrors(root / "work", root / "tmp");
    const fs::path runtime = *fs::directory_iterator(root / "tmp");
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    const std::string err = reportErrors(root / "work", root / "tmp");
    EXPECT_NE(err.find("QStandardPaths"), std::string::npos) << err;
}
