#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/TextWriter.h"
#include "support/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace ketra::common;
namespace fs = std::filesystem;

TEST(BasePath, ResolvesComponentsWithoutRegardToCase) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    fs::create_directories(dir / "Base_Pr" / "Base");
    EXPECT_EQ(resolveUnder(dir, "\\BASE_PR\\base\\current.doc"), dir / "Base_Pr" / "Base" / "current.doc");
    EXPECT_EQ(resolveUnder(dir, "Base_pr/Bufer/Fon/fon_1.dat"), dir / "Base_Pr" / "Bufer" / "Fon" / "fon_1.dat");
    fs::create_directories(dir / "Base_Pr" / "Протоколы");
    EXPECT_EQ(resolveUnder(dir, "\\base_pr\\ПРОТОКОЛЫ"), dir / "Base_Pr" / "Протоколы");
}

TEST(AtomicFile, ReplacesWholeAndKeepsTheOldFileOnFailure) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    const fs::path file = dir / "a.txt";
    TextWriter w;
    w.line("one");
    w.fixed(-0.0004, 6, 3);
    ASSERT_TRUE(w.save(file));
    EXPECT_EQ(readFileBytes(file).value(), "one\r\n-0.000\r\n");
    // A folder that cannot be written: the write fails, is reported, and the old file stays.
    ::chmod(dir.c_str(), 0500);
    std::string error;
    const bool ok = writeFileAtomic(file, "new", &error);
    ::chmod(dir.c_str(), 0700);
    if (::geteuid() != 0) { // root ignores permission bits
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(readFileBytes(file).value(), "one\r\n-0.000\r\n");
    }
    EXPECT_FALSE(writeFileAtomic(dir / "missing" / "b.txt", "x", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(readFileBytes(dir / "missing" / "b.txt").has_value());
}

// A scratch file written piece by piece replaces its target by a rename: the bytes whole, the
// target's permissions kept, nothing left beside it; a read-only target or a folder in its place is
// refused and left as it was, and the scratch file goes when its object does.
TEST(AtomicFile, AScratchFileIsMovedOverItsTarget) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    const fs::path file = dir / "export.csv";
    ASSERT_TRUE(writeFileAtomic(file, "old"));
    ::chmod(file.c_str(), 0640);
    const auto write = [](const ScratchFile& s, const std::string& bytes) {
        FILE* f = std::fopen(s.path().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        ASSERT_EQ(std::fclose(f), 0);
    };
    {
        ScratchFile scratch(file);
        ASSERT_TRUE(scratch.ok()) << scratch.error();
        write(scratch, "new bytes");
        std::string error;
        ASSERT_TRUE(scratch.moveOverTarget(&error)) << error;
    }
    EXPECT_EQ(readFileBytes(file).value(), "new bytes");
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    ::chmod(file.c_str(), 0444);
    {
        ScratchFile scratch(file);
        write(scratch, "refused");
        std::string error;
        EXPECT_FALSE(scratch.moveOverTarget(&error));
        EXPECT_NE(error.find("export.csv"), std::string::npos) << error;
    }
    EXPECT_EQ(readFileBytes(file).value(), "new bytes");
    fs::create_directory(dir / "folder.csv");
    {
        ScratchFile scratch(dir / "folder.csv");
        write(scratch, "refused");
        EXPECT_FALSE(scratch.moveOverTarget());
    }
    EXPECT_TRUE(fs::is_directory(dir / "folder.csv"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// A symbolic link stays a link: the file it points to gets the bytes, relative links, chains of
// links and a link to a file not made yet alike.
TEST(AtomicFile, WritesThroughASymbolicLinkToItsTarget) {
    const ketra::testing::TempDir tmp;
    const fs::path dir = tmp.path();
    fs::create_directories(dir / "store");
    ASSERT_TRUE(writeFileAtomic(dir / "store" / "real.txt", "old"));
    struct Case {
        const char* name;
        fs::path link;
        fs::path pointsTo; // as written into the link
        fs::path target;   // the file that must get the bytes
    };
    fs::create_symlink("store/real.txt", dir / "relative.txt");
    fs::create_symlink(dir / "relative.txt", dir / "chain.txt");
    fs::create_symlink(dir / "store" / "later.txt", dir / "dangling.txt");
    const Case cases[] = {
        {"relative", dir / "relative.txt", "store/real.txt", dir / "store" / "real.txt"},
        {"chain", dir / "chain.txt", dir / "relative.txt", dir / "store" / "real.txt"},
        {"to a file not made yet", dir / "dangling.txt", dir / "store" / "later.txt", dir / "store" / "later.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = std::string("new through ") + c.name;
        std::string error;
        ASSERT_TRUE(writeFileAtomic(c.link, bytes, &error)) << error;
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link), c.pointsTo);
        EXPECT_EQ(readFileBytes(c.target).value(), bytes);
    }
    // A plain file is replaced as before.
    ASSERT_TRUE(writeFileAtomic(dir / "plain.txt", "x"));
    EXPECT_FALSE(fs::is_symlink(dir / "plain.txt"));
}
