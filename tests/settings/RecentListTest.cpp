/*
 * Tests RecentList, which keeps up to ten recently opened paths, newest first, both in memory and
 * in NumLoad.dat under the workspace. The file is exactly ten 256-byte blocks, each a length byte
 * followed by the path's bytes and zero padding, so paths are cut to 255 bytes and a file of any
 * other size is not read. A failed load or write keeps the list held in memory in use, and the
 * next successful addRecent writes a whole file again. An empty slot's caption is a placeholder
 * while no file has been read, and empty once one has.
 */
#include "document/RecentList.h"
#include "TestDir.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using ketra::common::readFileBytes;
using ketra::common::utf8ToCp1251;
using ketra::common::writeFileAtomic;
using ketra::document::cleanMenuCaption;
using ketra::document::RecentList;
using ketra::testing::TestDir;

TEST(RecentList, AfterABAReadsABAAndStoresTheExactBlock) {
    TestDir dir("recent_aba");
    RecentList list(dir.path());
    ASSERT_TRUE(list.addRecent("/w/A.doc"));
    ASSERT_TRUE(list.addRecent("/w/B.doc"));
    // Adding a path that is already listed adds it again at the top rather than moving it, so
    // three adds give three entries.
    ASSERT_TRUE(list.addRecent("/w/A.doc"));

    // A fresh reader (the next start of the program) sees the same.
    RecentList again(dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.entry(1), "/w/A.doc");
    EXPECT_EQ(again.entry(2), "/w/B.doc");
    EXPECT_EQ(again.entry(3), "/w/A.doc");
    // Slots are numbered 1 to 10; an empty slot gives an empty entry and no path to open.
    for (int n = 4; n <= 10; ++n) {
        EXPECT_EQ(again.entry(n), "") << n;
        EXPECT_EQ(again.pathForItem(n), std::nullopt) << n;
    }

    const std::string bytes = readFileBytes(dir.base() / "NumLoad.dat").value();
    // Ten blocks of 256 bytes each.
    ASSERT_EQ(bytes.size(), 2560u);
    std::string expected(2560, '\0');
    // Slot n starts at byte 256*(n-1); here 0x08 is the length of the eight-character path.
    expected.replace(0, 9, std::string("\x08/w/A.doc", 9));
    expected.replace(256, 9, std::string("\x08/w/B.doc", 9));
    expected.replace(512, 9, std::string("\x08/w/A.doc", 9));
    EXPECT_EQ(bytes, expected);
}

TEST(RecentList, TenEntriesKeptNewestFirstAndLongPathsCut) {
    TestDir dir("recent_ten");
    RecentList list(dir.path());
    for (int i = 1; i <= 11; ++i)
        ASSERT_TRUE(list.addRecent("p" + std::to_string(i)));
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(list.entry(n), "p" + std::to_string(12 - n));

    ASSERT_TRUE(list.addRecent(std::string(300, 'x')));
    RecentList again(dir.path());
    ASSERT_TRUE(again.load());
    // The 300-character path is cut to 255 so that its length fits the block's length byte, and
    // this new top entry pushes p2 out, leaving p3 last.
    EXPECT_EQ(again.entry(1), std::string(255, 'x'));
    EXPECT_EQ(again.entry(2), "p11");
    EXPECT_EQ(again.entry(10), "p3");
}

TEST(RecentList, MissingFileShowsTheNoFileCaptionsAndAddingCreatesIt) {
    TestDir dir("recent_missing");
    RecentList list(dir.path());
    EXPECT_FALSE(list.load());
    EXPECT_EQ(list.menuCaption(1), "1.Файл: Нет");
    // While no file has been read, an empty slot shows the numbered placeholder caption.
    EXPECT_EQ(list.menuCaption(10), "10.Файл: Нет");
    EXPECT_EQ(list.pathForItem(1), std::nullopt);

    // Paths are held as Windows-1251 bytes, and menuCaption gives them back in UTF-8.
    ASSERT_TRUE(list.addRecent(utf8ToCp1251("/дом/Протокол 1.doc")));
    EXPECT_TRUE(list.fileRead());
    EXPECT_EQ(list.menuCaption(1), "/дом/Протокол 1.doc");
    // Once the file exists, an empty slot's caption is empty instead of the placeholder.
    EXPECT_EQ(list.menuCaption(2), "");
    EXPECT_EQ(readFileBytes(dir.base() / "NumLoad.dat")->size(), 2560u);
}

TEST(RecentList, PathsWithBlanksAndAmpersandsReopenUnchanged) {
    TestDir dir("recent_blanks");
    RecentList list(dir.path());
    const std::string path = "/home/op/my data/R&D  run.doc";
    ASSERT_TRUE(list.addRecent(path));
    RecentList menu(dir.path());
    ASSERT_TRUE(menu.load());
    EXPECT_EQ(menu.pathForItem(1), path);
    EXPECT_EQ(menu.menuCaption(1), path);
}

TEST(RecentList, UnreadableFileKeepsTheListHeldInMemory) {
    TestDir dir("recent_bad");
    RecentList list(dir.path());
    ASSERT_TRUE(list.addRecent("A"));
    ASSERT_TRUE(list.addRecent("B"));

    // A truncated or overlong file is not a list: the held one is used and the file made whole.
    for (const std::size_t size : {std::size_t(100), std::size_t(2561)}) {
        // 100 bytes is too short and 2561 is one byte too long; both sizes must be rejected.
        ASSERT_TRUE(writeFileAtomic(list.filePath(), std::string(size, '\x05')));
        EXPECT_FALSE(list.load());
        EXPECT_EQ(list.menuCaption(3), "3.Файл: Нет");
        EXPECT_EQ(list.entry(1), "B");
    }
    // The next add writes the held list, with C on top, back as a full file.
    ASSERT_TRUE(list.addRecent("C"));
    RecentList again(dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.entry(1), "C");
    EXPECT_EQ(again.entry(2), "B");
    EXPECT_EQ(again.entry(3), "A");
}

TEST(RecentList, FailedWriteIsReportedAndKeepsTheFile) {
    TestDir dir("recent_ro");
    std::string error;
    RecentList nowhere(dir.path() / "elsewhere");
    // The folder does not exist, so the write fails. The error must name the file, and the entry
    // is still added in memory.
    EXPECT_FALSE(nowhere.addRecent("A", &error));
    EXPECT_NE(error.find("NumLoad.dat"), std::string::npos) << error;
    EXPECT_EQ(nowhere.entry(1), "A"); // still offered by the list held in memory

    if (::geteuid() == 0) return; // root ignores permission bits
    RecentList list(dir.path());
    ASSERT_TRUE(list.addRecent("A"));
    ::chmod(dir.base().c_str(), 0500);
    EXPECT_FALSE(list.addRecent("B"));
    ::chmod(dir.base().c_str(), 0700);
    RecentList again(dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.entry(1), "A");
}

TEST(RecentList, MenuMarkersAreStrippedButBlanksKept) {
    const std::pair<const char*, const char*> cases[] = {
        {"&1.Файл: Нет", "1.Файл: Нет"},
        {"/a b/&c.doc", "/a b/c.doc"},
        {"/R&&D/x y.doc", "/R&D/x y.doc"},
        {"trailing&", "trailing"},
        {"", ""},
    };
    // A single '&' is dropped, '&&' becomes one '&', and a trailing '&' is removed, while blanks
    // stay.
    for (const auto& [caption, clean] : cases)
        EXPECT_EQ(cleanMenuCaption(caption), clean) << caption;
}
