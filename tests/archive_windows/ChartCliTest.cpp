// `ketra-cli db trend|control --pdf|--png` on the archive of generated evaluations: the files hold
// the chart the window draws, and wrong options are refused before anything is written.
#include "GeneratedArchive.h"

#include "support/RunCommand.h"
#include "support/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

namespace kt = ketra::testing;
using ketra::test::runCommand;

namespace {

std::string cli(const std::string& arguments) {
    return std::string("'") + KETRA_CLI + "' db " + arguments + " --db 'sqlite:" + KETRA_GENERATED_ARCHIVE + "' 2>&1";
}

} // namespace

TEST(ChartCli, ControlChartOfTheCheckSampleToPdfAndPng) {
    kt::TempDir dir;
    const auto run = runCommand(cli("control --element Pb --sample КО-1 --pdf '" + (dir / "c.pdf").string() +
                                    "' --png '" + (dir / "c.png").string() + "'"));
    ASSERT_EQ(run.exitCode, 3) << run.output; // a point breaks a rule
    EXPECT_NE(run.output.find("200 results, 1 breaking a rule"), std::string::npos) << run.output;
    const auto text = runCommand("pdftotext -layout '" + (dir / "c.pdf").string() + "' - 2>/dev/null");
    // The outlier is the 128th КО-1 analysis (protocol 635), measured 28.03.2026.
    for (const char* part : {"Контрольная карта: Pb", "проба «КО-1»", "Опорный период: 20 результатов",
                             "№128", "28.03.2026", "выход за 3s"})
        EXPECT_NE(text.output.find(part), std::string::npos) << part << "\n" << text.output;
    const QImage png(QString::fromStdString((dir / "c.png").string()));
    EXPECT_EQ(png.width(), 1650);

    // Without files the same chart is printed: limits from the same 20 results, the same one point
    // marked, the same exit code.
    const auto plain = runCommand(cli("control --element Pb --sample КО-1"));
    EXPECT_EQ(plain.exitCode, 3) << plain.output;
    EXPECT_NE(plain.output.find("(from 20 reference points)"), std::string::npos) << plain.output;
    std::size_t marked = 0;
    for (auto at = plain.output.find("выход за 3s"); at != std::string::npos; at = plain.output.find("выход за 3s", at + 1))
        ++marked;
    EXPECT_EQ(marked, 1u) << plain.output;
    EXPECT_NE(plain.output.find("out of control"), std::string::npos) << plain.output;

    // A reference period of the last quarter of 2026, given in both spellings of a date: its КО-1
    // analyses (every fifth day) set the limits; the outlier lies beyond them as well.
    std::size_t inPeriod = 0;
    for (int p = 0; p < kt::kGeneratedProtocols; p += 5)
        inPeriod += kt::dateOf(p) >= QDate(2026, 10, 1) && kt::dateOf(p) <= QDate(2026, 12, 31) ? 1 : 0;
    const auto quarter = runCommand(cli("control --element Pb --sample КО-1 --reference-from 2026-10-01 "
                                        "--reference-to 31.12.2026 --pdf '" + (dir / "q4.pdf").string() + "'"));
    EXPECT_EQ(quarter.exitCode, 3) << quarter.output;
    const auto text4 = runCommand("pdftotext -layout '" + (dir / "q4.pdf").string() + "' - 2>/dev/null");
    EXPECT_NE(text4.output.find("Опорный период: " + std::to_string(inPeriod) + " результатов"), std::string::npos)
        << text4.output;
}

TEST(ChartCli, TrendByMethodToPng) {
    kt::TempDir dir;
    const auto run = runCommand(cli("trend --element Zn --method 31 --png '" + (dir / "t.png").string() + "'"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("250 results"), std::string::npos) << run.output;
    EXPECT_FALSE(QImage(QString::fromStdString((dir / "t.png").string())).isNull());
}

TEST(ChartCli, WrongOptionsAreRefusedAndNothingIsWritten) {
    kt::TempDir dir;
    const std::string out = (dir / "x.pdf").string();
    const struct {
        std::string arguments;
        const char* says;
    } cases[] = {
        {"control --element Pb --sample КО-1 --pdf '" + out + "' --bogus 1", "unknown argument --bogus"},
        {"control --element Pb --sample КО-1 --pdf '" + out + "' --reference-from 31.02.2026", "reference period"},
        {"trend --element Pb --sample КО-1 --pdf '" + out + "' --reference-from 2026-01-01",
         "unknown argument --reference-from"},
        {"control --element Pb --pdf '" + out + "'", "name the sample"},
        // --from and --to are checked as db query checks them: a date it refuses is refused here too.
        {"trend --element Pb --sample КО-1 --pdf '" + out + "' --from 31.12.2023", "dates are written 2026-10-01"},
        {"control --element Pb --sample КО-1 --pdf '" + out + "' --to 31.12.2023", "dates are written 2026-10-01"},
        {"trend --element Pb --sample КО-1 --from 2023-12", "dates are written 2026-10-01"},
    };
    for (const auto& c : cases) {
        const auto run = runCommand(cli(c.arguments));
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments;
    }
}
