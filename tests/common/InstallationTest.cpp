// The installed layout, the user's workspace and its first start from the skeleton.
#include "common/AtomicFile.h"
#include "common/Installation.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

namespace fs = std::filesystem;
using ketra::common::installationOf;
using ketra::common::prepareWorkspace;
using ketra::common::readFileBytes;
using ketra::common::userWorkspace;
using ketra::common::writeFileAtomic;

namespace {

void touch(const fs::path& file, const std::string& bytes = "x") {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(writeFileAtomic(file, bytes));
}

} // namespace

TEST(Installation, ExecutableInBinBesideASkeletonIsInstalled) {
    ketra::testing::TempDir root;
    touch(root / "usr/bin/ketra-cli");
    touch(root / "usr/share/ketra/Base_Pr/port.dat", "2\r\n");
    touch(root / "build/src/cli/ketra-cli");
    touch(root / "other/bin/ketra-cli");

    const auto installed = installationOf(root / "usr/bin/ketra-cli");
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->prefix, fs::canonical(root / "usr"));
    EXPECT_EQ(installed->skeleton, fs::canonical(root / "usr/share/ketra/Base_Pr"));
    EXPECT_EQ(installed->pluginDir.filename(), "ketra");
    EXPECT_EQ(installed->pluginDir.string().rfind((installed->prefix / "lib").string(), 0), 0u);
    // A build tree, and a bin folder with no skeleton beside it, are not installations.
    EXPECT_FALSE(installationOf(root / "build/src/cli/ketra-cli"));
    EXPECT_FALSE(installationOf(root / "other/bin/ketra-cli"));
}

TEST(Installation, WorkspaceFollowsTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        fs::path expected;
    };
    const Case cases[] = {
        {{{"HOME", "/home/chem"}}, "/home/chem/.local/share/ketra"},
        {{{"HOME", "/home/chem"}, {"XDG_DATA_HOME", "/data/chem"}}, "/data/chem/ketra"},
        {{{"HOME", "/home/chem"}, {"XDG_DATA_HOME", ""}}, "/home/chem/.local/share/ketra"},
        {{{"HOME", "/home/chem"}, {"XDG_DATA_HOME", "/d"}, {"KETRA_WORKSPACE", "/lab/ws"}}, "/lab/ws"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        const auto ws = userWorkspace([&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(ws, c.expected);
    }
}

TEST(Installation, FirstStartCopiesTheSkeletonAndLaterStartsKeepTheUsersFiles) {
    ketra::testing::TempDir root;
    const fs::path skeleton = root / "share/ketra/Base_Pr";
    touch(skeleton / "SetKetra.nst", "shipped settings");
    touch(skeleton / "Metodiki/Met00001.txt", "method text");
    touch(skeleton / "Base/exm.dat", "example");
    const fs::path ws = root / "home/.local/share/ketra";

    std::string error;
    ASSERT_TRUE(prepareWorkspace(ws, skeleton, &error)) << error;
    EXPECT_EQ(readFileBytes(ws / "Base_Pr/Metodiki/Met00001.txt"), "method text");
    EXPECT_TRUE(fs::is_directory(ws / "Base_Pr/DLLKTR"));

    // The user's changed settings and a removed example stay as the user left them ... unless the
    // skeleton has the file and the workspace lacks it: then it comes back.
    ASSERT_TRUE(writeFileAtomic(ws / "Base_Pr/SetKetra.nst", "my settings"));
    fs::remove(ws / "Base_Pr/Base/exm.dat");
    ASSERT_TRUE(prepareWorkspace(ws, skeleton, &error)) << error;
    EXPECT_EQ(readFileBytes(ws / "Base_Pr/SetKetra.nst"), "my settings");
    EXPECT_EQ(readFileBytes(ws / "Base_Pr/Base/exm.dat"), "example");
    // No temporary copies are left behind.
    for (const auto& e : fs::recursive_directory_iterator(ws))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(Installation, AWorkspaceThatCannotBeWrittenIsAnError) {
    // A file where the workspace folder must be stops it even for root, who writes through modes.
    ketra::testing::TempDir root;
    touch(root / "share/Base_Pr/port.dat");
    touch(root / "ws", "a file, not a folder");
    std::string error;
    EXPECT_FALSE(prepareWorkspace(root / "ws", root / "share/Base_Pr", &error));
    EXPECT_NE(error.find("ws"), std::string::npos) << error;
    EXPECT_FALSE(prepareWorkspace(root / "ws2", root / "missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}
