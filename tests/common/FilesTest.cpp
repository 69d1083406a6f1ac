#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/TextWriter.h"
#include "support/TempDir.h"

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
