// The report window's side: a protocol that is not whole is not reported on, and a picture saved
// onto a full disk leaves the earlier one as it was.
#include "report/ReportFixture.h"
#include "report_lib/windows/ReportVisit.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallTmpfs.h"

#include "common/AtomicFile.h"

#include <QApplication>

namespace kt = ketra::testing;
namespace fs = std::filesystem;
using namespace ketra::report;

TEST(ReportWindowFiles, ATruncatedProtocolIsNotReportedOn) {
    kt::ReportDir dir("files_cut");
    const auto file = dir.protocol(true);
    const std::string whole = ketra::common::readFileBytes(file).value();
    ASSERT_TRUE(ketra::common::writeFileAtomic(file, whole.substr(0, whole.size() / 2)));
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 0, 0, 0, 0}));
    ketra::ui::ScriptedDialogs dialogs;
    EXPECT_FALSE(openVisit(doc, dialogs));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(kt::contains(dialogs.boxes[0], "exm.doc: обрывается на строке")) << dialogs.boxes[0];
    EXPECT_TRUE(kt::contains(dialogs.boxes[0], "результатов обработки")) << dialogs.boxes[0];
}

TEST(ReportWindowFiles, APictureOnAFullDiskKeepsTheEarlierOne) {
    kt::ReportDir dir("files_full");
    const auto file = dir.protocol(true);
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 0, 0, 0, 0}));
    ketra::ui::ScriptedDialogs dialogs;
    ASSERT_TRUE(openVisit(doc, dialogs));
    ReportVisit visit(doc, dialogs);
    int opened = 0;
    visit.setOpener([&](const fs::path&) { return ++opened, true; });
    const fs::path first = visit.exportPicture();
    ASSERT_FALSE(first.empty());
    const std::string good = ketra::common::readFileBytes(first).value();
    ASSERT_GT(good.size(), 8192u);

    // The picture folder on a disk with room for the old picture and little more.
    kt::SmallTmpfs disk(int(good.size() / 1024) + 4, false,
                        [&](const fs::path& d) { ASSERT_TRUE(ketra::common::writeFileAtomic(d / first.filename(), good)); },
                        first.parent_path());
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    EXPECT_TRUE(visit.exportPicture().empty());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(kt::contains(dialogs.errors[0], "нет места на диске")) << dialogs.errors[0];
    EXPECT_EQ(ketra::common::readFileBytes(first).value(), good);
    EXPECT_EQ(opened, 1); // the failed picture is not opened
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1);
}

int main(int argc, char** argv) { return ketra::test::runTestsWithApplication<QApplication>(argc, argv); }
