// `ketra-cli report` as a user runs it: PDF, pictures and the workbook from a protocol file.
#include "ReportFixture.h"

namespace kt = ketra::testing;
namespace fs = std::filesystem;

namespace {

// Runs the command-line program's report subcommand under Qt's offscreen platform, so no display
// is needed; stderr is merged into the output so error messages can be checked.
ketra::test::CommandRun cli(const std::string& args) {
    return ketra::test::runCommand("QT_QPA_PLATFORM=offscreen " + std::string(KETRA_CLI) + " report " + args +
                                   " 2>&1");
}

} // namespace

TEST(ReportCommand, WritesEveryPageToPdfAndPictures) {
    kt::ReportDir dir("cli");
    const auto file = dir.protocol(true);
    const auto pdf = dir.path() / "all.pdf";
    // Elements 1 and 3 only; the PDF text must hold the reports and both element names.
    const auto run = cli("'" + file.string() + "' --elements 1,3 --pdf '" + pdf.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string text = kt::pdfText(pdf);
    for (const char* part :
         {"( Отчет №1 )", "( Отчет №2 )", "( Отчет №3 )", "Zn-Цинк) в пробе", "Pb-Свинец) в пробе"})
        EXPECT_TRUE(kt::contains(text, part)) << part;
    const auto pages = ketra::test::runCommand("pdfinfo '" + pdf.string() + "' | grep Pages:");
    EXPECT_TRUE(kt::contains(pages.output, " 4")) << pages.output; // 1, 2 for each element, 3

    // --report 1 renders just the first report, so report-2.png must not appear.
    const auto png = cli("'" + file.string() + "' --report 1 --png '" + (dir.path() / "png").string() + "'");
    ASSERT_EQ(png.exitCode, 0) << png.output;
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "png" / "report-1.png"));
    EXPECT_FALSE(fs::exists(dir.path() / "png" / "report-2.png"));

    const auto xlsx = dir.path() / "out.xlsx";
    const auto book = cli("'" + file.string() + "' --elements 1,2 --xlsx '" + xlsx.string() + "'");
    ASSERT_EQ(book.exitCode, 0) << book.output;
    // The workbook is a zip; its first sheet is read out with unzip.
    const auto sheet = ketra::test::runCommand("unzip -p '" + xlsx.string() + "' xl/worksheets/sheet1.xml");
    EXPECT_TRUE(kt::contains(sheet.output, "<c r=\"C3\"")) << "a row for the second element";
}

TEST(ReportCommand, RefusesProtocolsWithoutCurvesAndMissingFiles) {
    kt::ReportDir dir("clibad");
    const auto file = dir.protocol(false);
    ketra::protocol::ProtocolRecord r;
    ketra::common::RecordingDialogs sink;
    // The protocol is rewritten with curveCount 0 so that the report is refused.
    ketra::protocol::readProtocolFile(file, r, sink);
    r.curveCount = 0;
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, r));
    const auto pdf = dir.path() / "none.pdf";
    const auto run = cli("'" + file.string() + "' --pdf '" + pdf.string() + "'");
    // Exit code 1 for a refused protocol, and no PDF is written.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(kt::contains(run.output, "Недостаточное количество В/А для Отчета")) << run.output;
    EXPECT_FALSE(fs::exists(pdf));

    const auto missing = cli("'" + (dir.path() / "nothing.doc").string() + "' --pdf '" + pdf.string() + "'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(kt::contains(missing.output, "невозможно прочитать")) << missing.output;
    // Element 7 is rejected with exit code 2, apart from the 1 used for the refusals above.
    EXPECT_EQ(cli("'" + file.string() + "' --elements 7 --pdf x.pdf").exitCode, 2);
}
