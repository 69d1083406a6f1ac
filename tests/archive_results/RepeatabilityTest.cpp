// The control of repeatability from sample results issued by `ketra-cli result`: `ketra-cli db
// repeatability` to PDF, PNG and text, and the archive window's "Повторяемость" on a chosen row.
#include "SampleFixture.h"

#include "archive/windows/ArchiveWindow.h"
#include "support/EventLoop.h"
#include "support/ScriptedDialogs.h"

#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace kt = ketra::testing;
namespace fs = std::filesystem;
using namespace ketra;
using ketra::test::runCommand;
using ketra::test::waitUntil;

namespace {

// Two samples of method 1, each of two determinations recorded in the archive, and their results
// issued: the first pair agrees (r_k 8,41 %), the second does not (r_k 37,6 %, above the action
// limit of r = 18 %: 23,95 %).
struct Issued {
    kt::ReportDir dir{"repeatability"};
    std::string url = "sqlite:" + (dir.path() / "archive.sqlite").string();

    Issued() {
        kt::writeNorms(dir.path());
        const fs::path a = kt::determination(dir, "s1-a.doc", 0.0410, 0.0272);
        const fs::path b = kt::determination(dir, "s1-b.doc", 0.0446, 0.0276);
        const fs::path c = kt::determination(dir, "s2-a.doc", 0.0410, 0.0272);
        const fs::path d = kt::determination(dir, "s2-b.doc", 0.0600, 0.0276);
        {
            std::string error;
            auto archive = archive::Archive::open(url, &error);
            EXPECT_TRUE(archive) << error;
            int minute = 0;
            for (const fs::path& f : {a, b, c, d})
                kt::recordResults(*archive, f, 0, 0, "2026-12-14T09:0" + std::to_string(minute++) + ":00.000Z");
        }
        for (const auto& [first, second] : {std::pair{a, b}, std::pair{c, d}}) {
            const auto run = runCommand("QT_QPA_PLATFORM=offscreen '" + std::string(KETRA_CLI) + "' result '" +
                                        first.string() + "' '" + second.string() + "' --pdf '" +
                                        (dir.path() / "report.pdf").string() + "' --db '" + url + "' --base '" +
                                        dir.path().string() + "' 2>&1");
            EXPECT_EQ(run.exitCode, 0) << run.output;
        }
    }

    test::CommandRun db(const std::string& arguments) {
        return runCommand("QT_QPA_PLATFORM=offscreen '" + std::string(KETRA_CLI) + "' db repeatability " + arguments +
                          " --db '" + url + "' 2>&1");
    }
};

} // namespace

TEST(RepeatabilityOfIssuedResults, TheCommandDrawsThePairsAndMarksTheOneAboveTheActionLimit) {
    Issued issued;
    const fs::path pdf = issued.dir.path() / "r.pdf";
    const fs::path png = issued.dir.path() / "r.png";
    const auto run = issued.db("--method 1 --element Zn --pdf '" + pdf.string() + "' --png '" + png.string() + "'");
    EXPECT_EQ(run.exitCode, 3) << run.output; // a pair above the action limit
    EXPECT_TRUE(kt::contains(run.output, "2 pairs, 1 above a limit, 1 above the action limit")) << run.output;
    // The command line draws its numbers with a point, as its listings print them.
    const std::string text = kt::pdfText(pdf);
    for (const char* part : {"Контроль повторяемости: Zn", "методика 1", "предел действия 23.95",
                             "предел предупреждения 18.42", "средняя линия 7.33", "№2", "s2-a", "r_k = 37.6 %",
                             "выше предела действия", "Пар параллельных определений: 2"})
        EXPECT_TRUE(kt::contains(text, part)) << part << "\n" << text;
    EXPECT_FALSE(kt::contains(text, "s1-a")) << text; // the agreeing pair is not listed as marked
    EXPECT_EQ(QImage(QString::fromStdString(png.string())).width(), 1650);

    // As text: every pair with its limits; lead's pairs both agree, and nothing is out of control.
    const auto zinc = issued.db("--method 1 --element Zn");
    EXPECT_EQ(zinc.exitCode, 3) << zinc.output;
    for (const char* part : {"s1-a  0.041 0.0446  r_k 8.41121 %  (r 18 %: centre 7.32996, warning 18.4159, action 23.9523)",
                             "s2-a  0.041 0.06  r_k 37.6238 %", "выше предела действия", "out of control"})
        EXPECT_TRUE(kt::contains(zinc.output, part)) << part << "\n" << zinc.output;
    const auto lead = issued.db("--method 1 --element Pb");
    EXPECT_EQ(lead.exitCode, 0) << lead.output;
    EXPECT_TRUE(kt::contains(lead.output, "in control")) << lead.output;
    EXPECT_FALSE(kt::contains(lead.output, "выше предела")) << lead.output;

    // Wrong requests are refused before anything is written.
    const fs::path none = issued.dir.path() / "none.pdf";
    for (const std::string& args : {"--element Zn --pdf '" + none.string() + "'",
                                    "--method 1 --element Zn --from 31.02.2026 --pdf '" + none.string() + "'",
                                    std::string("--method 1 --element Zn --bogus 1")}) {
        const auto refused = issued.db(args);
        EXPECT_EQ(refused.exitCode, 2) << args << "\n" << refused.output;
    }
    EXPECT_FALSE(fs::exists(none));
}

TEST(RepeatabilityOfIssuedResults, TheArchiveWindowShowsItForTheChosenRow) {
    Issued issued;
    ui::ScriptedDialogs dialogs;
    archive::windows::ArchiveWindow window(issued.url, dialogs);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return !window.busy() && window.model().rowAt(0) != nullptr; }));
    ASSERT_EQ(window.model().rowAt(0)->element, "Zn");
    window.table().setCurrentIndex(window.model().index(0, 0));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("repeatability")), Qt::LeftButton);
    auto* chart = window.findChild<archive::windows::ChartWindow*>();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(waitUntil([&] { return chart->loaded(); }));
    EXPECT_EQ(chart->windowTitle(), QStringLiteral("Контроль повторяемости: Zn"));
    const auto& r = chart->repeatability();
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_EQ(r.marks, (std::vector<unsigned>{0, archive::charts::kAboveAction}));
    // Saved as the other charts are.
    const fs::path pdf = issued.dir.path() / "window.pdf";
    ASSERT_TRUE(chart->savePdf(pdf));
    EXPECT_TRUE(kt::contains(kt::pdfText(pdf), "выше предела действия"));
}
