// ketra-cli import as a chemist runs it: a table of a sample in three replicates and four additions
// becomes a protocol that `ketra-cli process` turns into the concentration the additions imply; the
// same curves in another unit give the same stored results to the last digit; a damaged file is
// named with its line and column and nothing is written.
#include "common/AtomicFile.h"
#include "protocol/ProtocolFile.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using ketra::test::runCommand;

namespace {

const fs::path kFiles = KETRA_IMPORT_FILES;
const std::string kCli = KETRA_CLI;
const std::string kCadmium =
    " --kinds sample=1+2+3,add1=4,add2=5,add3=6,add4=7 --element Cd:-0.75:-0.5 --standard Cd=1"
    " --volumes 0.05,0.05,0.05,0.05 --cell-volume 10";

ketra::test::CommandRun cli(const std::string& args) { return runCommand(kCli + " " + args + " 2>&1"); }

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// The part of a protocol file after the curves and comments: the stored results, as text.
std::string storedResults(const fs::path& protocol) {
    const std::string text = ketra::common::readFileBytes(protocol).value();
    std::size_t pos = 0;
    for (int line = 1; line < 6175 && pos != std::string::npos; ++line) pos = text.find('\n', pos + 1);
    return pos == std::string::npos ? std::string() : text.substr(pos);
}

} // namespace

TEST(CliImport, AdditionsTableThroughImportAndProcessGivesTheConcentrationTheAdditionsImply) {
    ketra::testing::TempDir dir;
    const fs::path out = dir / "cd.doc";
    const auto imported = cli("import " + q(kFiles / "cd_additions_uA.csv") + " --out " + q(out) + kCadmium);
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    const auto processed = cli("process " + q(out));
    ASSERT_EQ(processed.exitCode, 0) << processed.output;
    // The curves were made with 0.01 mg/dm³ in the cell; a K of 1 gives the same in the sample.
    const auto at = processed.output.find("cell concentration: ");
    ASSERT_NE(at, std::string::npos) << processed.output;
    const double cell = std::stod(processed.output.substr(at + std::strlen("cell concentration: ")));
    EXPECT_NEAR(cell, 0.01, 0.0002) << processed.output;
    EXPECT_NE(processed.output.find("element 1 Cd: stored"), std::string::npos) << processed.output;
    EXPECT_EQ(processed.output.find("clipped"), std::string::npos) << processed.output;
    // The comment says where the curves came from.
    const auto shown = cli("show " + q(out));
    EXPECT_NE(shown.output.find("cd_additions_uA.csv"), std::string::npos);
    EXPECT_NE(shown.output.find("Фон не измерялся"), std::string::npos);
    EXPECT_NE(shown.output.find("801 точек, шаг 1.00 мВ) приведены к 401 точкам на сетке целых милливольт с шагом 2.0 мВ"), std::string::npos);
}

TEST(CliImport, TheSameCurvesAtTwoScalesGiveTheSameStoredResults) {
    ketra::testing::TempDir dir;
    const fs::path micro = dir / "uA.doc", nano = dir / "nA.doc";
    for (const auto& [file, out] : {std::pair{"cd_additions_uA.csv", micro}, std::pair{"cd_additions_nA.csv", nano}}) {
        const auto r = cli("import " + q(kFiles / file) + " --out " + q(out) + kCadmium);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto p = cli("process " + q(out));
        ASSERT_EQ(p.exitCode, 0) << p.output;
    }
    const std::string a = storedResults(micro), b = storedResults(nano);
    ASSERT_GT(a.size(), 100u);
    EXPECT_EQ(a, b);
    // And the curves themselves, read back, are the same numbers.
    ketra::protocol::ProtocolRecord ra, rb;
    struct : ketra::common::MessageSink {
        void showMessage(std::string_view) override {}
    } sink;
    ketra::protocol::readProtocolFile(micro, ra, sink);
    ketra::protocol::readProtocolFile(nano, rb, sink);
    EXPECT_EQ(ra.curves, rb.curves);
    EXPECT_GT(ra.concByHeight[0], 0.0);
    EXPECT_EQ(ra.concByHeight, rb.concByHeight);
}

TEST(CliImport, ListShowsWhatAFileHoldsAndWritesNothing) {
    ketra::testing::TempDir dir;
    fs::copy_file(kFiles / "gamry_lsv.DTA", dir / "g.DTA");
    const auto r = cli("import " + q(dir / "g.DTA") + " " + q(kFiles / "chi_swv.txt") + " --list");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("g.DTA: таблица DTA Gamry, кривых 2, потенциал в V (из файла), ток в A (из файла)"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("1. CURVE1: точек 201, от -1000.0 до -200.0 мВ"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("chi_swv.txt: текстовый экспорт CH Instruments, кривых 3"), std::string::npos);
    EXPECT_NE(r.output.find("4. For(A)"), std::string::npos) << r.output;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(CliImport, BadInputIsNamedAndNothingIsWritten) {
    ketra::testing::TempDir dir;
    const fs::path bad = dir / "bad.csv", out = dir / "out.doc";
    ASSERT_TRUE(ketra::common::writeFileAtomic(bad, "E/V;I/uA\n-0,5;1\n-0,4;1,5\n-0,3;2;7\n"));
    auto r = cli("import " + q(bad) + " --out " + q(out) + " --kinds sample=1 --element Cd:-0.75:-0.5");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Файл bad.csv, строка 4, столбец 3"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(out));

    // A good file with a request that cannot be met: the reason, and the old protocol untouched.
    ASSERT_TRUE(ketra::common::writeFileAtomic(out, "old"));
    r = cli("import " + q(kFiles / "rows_A.csv") + " --out " + q(out) +
            " --kinds sample=2,add1=3 --element Cd:-0.75:-0.5 --cell-volume 10 --force");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("концентрация стандарта"), std::string::npos) << r.output;
    EXPECT_EQ(ketra::common::readFileBytes(out).value(), "old");
    r = cli("import " + q(kFiles / "rows_A.csv") + " --out " + q(out) +
            " --kinds background=1,sample=2,add1=3 --element Cd:-0.75:-0.5 --standard 1 --volumes 0.1 --cell-volume 10");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("--force"), std::string::npos) << r.output;
    r = cli("import " + q(kFiles / "rows_A.csv") + " --out " + q(out) +
            " --kinds background=1,sample=2,add1=3 --element Cd:-0.75:-0.5 --standard 1 --volumes 0.1 --cell-volume 10 --force");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GT(fs::file_size(out), 10000u);

    for (const char* args : {"--kinds sample=1 --element Cd", "--kinds probe=1 --element Cd:-1:0",
                             "--kinds sample=1 --element Cd:-1:0 --volumes 1,2,3,4,5", "--bogus 1"}) {
        r = cli("import " + q(kFiles / "rows_A.csv") + " --out " + q(dir / "x.doc") + " " + args);
        EXPECT_EQ(r.exitCode, 2) << args << ": " << r.output;
    }
}

namespace {

// A sample and a background of one file each: a cathodic (downward) peak at -600 mV.
void writeCathodic(const fs::path& path, int points, double stepMv) {
    std::string text = "E/mV;I/uA\n";
    for (int i = 0; i < points; ++i) {
        const double e = -1000 + stepMv * i;
        text += std::to_string(e) + ";" + std::to_string(-1 - 30 * std::exp(-std::pow((e + 600) / 25, 2))) + "\n";
    }
    ASSERT_TRUE(ketra::common::writeFileAtomic(path, text));
}

} // namespace

// What the window offers, the command offers: a downward peak named with the option that turns it,
// the option turning it; curves of two grids refused and, asked, put on one; a real file's flagged
// readings and parameters in the listing.
TEST(CliImport, PolarityGridsAndFlaggedReadingsFromTheCommandLine) {
    ketra::testing::TempDir dir;
    const fs::path sample = dir / "s.csv", background = dir / "b.csv", out = dir / "out.doc";
    writeCathodic(sample, 161, 5);
    writeCathodic(background, 101, 8);
    const std::string base = "import " + q(sample) + " --out " + q(out) + " --kinds sample=1 --element Cd:-0.7:-0.5 --force";
    auto r = cli(base);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Внимание: Пики пробы направлены вниз"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("--invert-current"), std::string::npos) << r.output;
    r = cli(base + " --invert-current");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("Внимание"), std::string::npos) << r.output;
    EXPECT_NE(cli("show " + q(out)).output.find("Знак тока обращён"), std::string::npos);

    const std::string two = "import " + q(sample) + " " + q(background) + " --out " + q(out) +
                            " --kinds sample=1,background=2 --element Cd:-0.7:-0.5 --invert-current --force";
    r = cli(two);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("разных сетках"), std::string::npos) << r.output;
    r = cli(two + " --common-grid");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(cli("show " + q(out)).output.find("Общая сетка"), std::string::npos);

    r = cli("import " + q(fs::path(KETRA_FIELD_FILES) / "gamry" / "ocvcurve_data.dta") + " --list");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("отмечено прибором: перегрузка 2"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("снята 15.08.2019"), std::string::npos) << r.output;
    for (const char* bad : {"--pulse-current sideways", "--potential-column"}) {
        r = cli("import " + q(sample) + " --list " + bad);
        EXPECT_EQ(r.exitCode, 2) << bad << ": " << r.output;
    }
}

namespace {

bool hasCyrillic(const std::string& utf8) {
    // Cyrillic letters are U+0400..U+04FF: lead bytes 0xD0..0xD3 in UTF-8.
    return std::any_of(utf8.begin(), utf8.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0xD0 && static_cast<unsigned char>(c) <= 0xD3;
    });
}

} // namespace

// In English the command's messages, listing, warnings and usage are English, numbers keep the point;
// the protocol it writes is the one the Russian command writes, byte for byte.
TEST(CliImport, InEnglishTheCommandSpeaksEnglishAndWritesTheSameProtocol) {
    ketra::testing::TempDir dir;
    const fs::path sample = dir / "s.csv", bad = dir / "bad.csv";
    writeCathodic(sample, 161, 5);
    ASSERT_TRUE(ketra::common::writeFileAtomic(bad, "E/V;I/uA\n-0,5;1\n-0,4;1,5\n-0,3;2;7\n"));

    auto r = cli("--lang en import " + q(kFiles / "chi_swv.txt") + " --list");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(hasCyrillic(r.output)) << r.output;
    EXPECT_NE(
        r.output.find("chi_swv.txt: CH Instruments text export, curves 3, potential in V (from the file)"),
        std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("1. Diff(A): points 201, from -1000.0 to -200.0 mV"), std::string::npos)
        << r.output;

    r = cli("--lang en import " + q(bad) + " --out " + q(dir / "x.doc") +
            " --kinds sample=1 --element Cd:-0.75:-0.5");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("File bad.csv, line 4, column 3: the line has 3 cells, the table 2"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(hasCyrillic(r.output)) << r.output;

    const std::string request = " --kinds sample=1 --element Cd:-0.7:-0.5 --sample-kind ";
    const auto en = cli("--lang en import " + q(sample) + " --out " + q(dir / "en.doc") + request + "dry");
    ASSERT_EQ(en.exitCode, 0) << en.output;
    const auto ru = cli("--lang ru import " + q(sample) + " --out " + q(dir / "ru.doc") + request + "Сухая");
    ASSERT_EQ(ru.exitCode, 0) << ru.output;
    EXPECT_NE(en.output.find("Warning: The sample peaks point down"), std::string::npos) << en.output;
    EXPECT_NE(en.output.find("created from 1 file(s), curves: 1"), std::string::npos) << en.output;
    EXPECT_FALSE(hasCyrillic(en.output)) << en.output;
    EXPECT_NE(ru.output.find("Внимание: Пики пробы направлены вниз"), std::string::npos) << ru.output;
    EXPECT_EQ(ketra::common::readFileBytes(dir / "en.doc").value(),
              ketra::common::readFileBytes(dir / "ru.doc").value());

    // Processing the imported protocol: the kinds and the verdict in English too.
    const fs::path cd = dir / "cd.doc";
    ASSERT_EQ(cli("import " + q(kFiles / "cd_additions_uA.csv") + " --out " + q(cd) + kCadmium).exitCode, 0);
    r = cli("--lang en process " + q(cd));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("kind 2 Sample: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("kind 6 Addition 4: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("  verdict: reliable\n"), std::string::npos) << r.output;
    // (The archive's own line about the entry it made is the archive's text, not the command's.)
    for (const char* russian : {"Фон", "Проба", "Добавка", "надёжно", "мг/Дм3"})
        EXPECT_EQ(r.output.find(russian), std::string::npos) << russian << "\n" << r.output;

    // The usage names the English words the command takes.
    r = cli("--lang en help import");
    EXPECT_NE(r.output.find("[--sample-kind liquid|dry]"), std::string::npos) << r.output;
    EXPECT_FALSE(hasCyrillic(r.output)) << r.output;
    r = cli("--lang ru help import");
    EXPECT_NE(r.output.find("[--sample-kind Жидкая|Сухая]"), std::string::npos) << r.output;
}
