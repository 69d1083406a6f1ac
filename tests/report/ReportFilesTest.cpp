// The report library's files: its protocol reading, the report settings (.cfr), the spreadsheet
// exchange files and the workbook built from them.
#include "ReportFixture.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "common/TextWriter.h"
#include "report_lib/ExchangeFiles.h"
#include "report_lib/ReportProtocol.h"
#include "report_lib/ReportSettings.h"
#include "report_lib/ReportText.h"
#include "report_lib/pages/Spreadsheet.h"
#include "language/Language.h"

#include <regex>

namespace kt = ketra::testing;
using namespace ketra::report;
using ketra::common::cp1251ToUtf8;
using ketra::common::utf8ToCp1251;
using ketra::protocol::ProtocolRecord;

namespace {

// Splits CP1251 text at each CR LF and converts every line to UTF-8; consecutive CR LF give empty
// lines, and a tail without CR LF fails the test and is dropped.
std::vector<std::string> linesOf(const std::string& cp1251) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < cp1251.size()) {
        const auto end = cp1251.find("\r\n", pos);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF";
        if (end == std::string::npos) break;
        out.push_back(cp1251ToUtf8(cp1251.substr(pos, end - pos)));
        pos = end + 2;
    }
    return out;
}

// Reads a protocol with the report library's reader and fails the test unless the outcome is Ok.
ProtocolRecord readExample(const std::filesystem::path& file) {
    ProtocolRecord r;
    EXPECT_EQ(readReportProtocol(file, r), ReadOutcome::Ok);
    return r;
}

} // namespace

TEST(ReportProtocol, ReadsWithoutCheckingTheFirstLineAndKeepsTheRecordWhenMissing) {
    kt::ReportDir dir("reader");
    const auto file = dir.protocol(true);
    auto text = *ketra::common::readFileBytes(file);
    // The first six bytes are overwritten, yet the read still succeeds with the same record.
    text.replace(0, 6, "XXXXXX");
    const auto odd = dir.path() / "odd.doc";
    ASSERT_TRUE(ketra::common::writeFileAtomic(odd, text));
    ProtocolRecord plain;
    ProtocolRecord variant;
    ASSERT_EQ(readReportProtocol(file, plain), ReadOutcome::Ok);
    ASSERT_EQ(readReportProtocol(odd, variant), ReadOutcome::Ok);
    // The two files have different paths, so filePath is copied over before the rest is compared.
    variant.filePath = plain.filePath;
    EXPECT_EQ(variant, plain);
    EXPECT_EQ(plain.curveCount, 6);
    EXPECT_EQ(protocolFileName(plain), "exm.doc");

    ProtocolRecord untouched = plain;
    // A missing file gives NotOpened and leaves the record exactly as passed in.
    EXPECT_EQ(readReportProtocol(dir.path() / "missing.doc", untouched), ReadOutcome::NotOpened);
    EXPECT_EQ(untouched, plain);
}

TEST(ReportSettingsFile, DefaultsWriteFiftyNineLines) {
    ReportSettings s;
    restoreDefaults(s);
    // cfrText writes one value per line, and the count must match kCfrLines.
    const auto lines = linesOf(cfrText(s));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kCfrLines));
    EXPECT_EQ(lines[0], "0");  // line width of the background
    EXPECT_EQ(lines[2], "1");  // style code of style 0
    EXPECT_EQ(lines[37], "8"); // label font size
    EXPECT_EQ(lines[38], "MS Sans Serif");
    EXPECT_EQ(lines[40], "False");
    EXPECT_EQ(lines[51], "9"); // section-title font size
    EXPECT_EQ(lines[58], "1"); // print line factor
}

TEST(ReportSettingsFile, WrittenThenReadGivesTheSameRecord) {
    ReportSettings s;
    // Every field is set away from its default, so a field lost in writing or reading shows up in
    // the comparison.
    for (int k = 0; k < 6; ++k) {
        s.curveWidth[k] = k + 2;
        s.curveColour[k] = rgbColour(10 * k, 200, 30);
        s.curveStyle[k] = static_cast<std::uint8_t>(k);
        s.fillColour[k] = rgbColour(255, 20 * k, 0);
    }
    s.axisWidth = 3;
    s.axisColour = rgbColour(0, 0, 255);
    s.axisStyle = 6;
    s.gridWidth = 2;
    s.gridColour = rgbColour(128, 128, 128);
    s.separatorWidth = 4;
    s.separatorColour = rgbColour(255, 0, 0);
    s.options = {1, 6, 3, 4, 5};
    s.labelFont = {rgbColour(1, 2, 3), "DejaVu Sans Mono", 11, 1, 0, 1, 0};
    s.numbersFont = {rgbColour(4, 5, 6), "Times New Roman", 7, 0, 1, 0, 1};
    s.titleFont = {rgbColour(7, 8, 9), "Liberation Serif", 14, 1, 1, 1, 1};
    s.printLineFactor = 100;

    kt::ReportDir dir("cfr");
    const auto file = dir.path() / "look.cfr";
    ASSERT_TRUE(writeCfrFile(file, s));
    ReportSettings back;
    ASSERT_TRUE(readCfrFile(file, back));
    EXPECT_EQ(back, s);
    // Index 45 is the numbers font face, right after its size at index 44.
    EXPECT_EQ(linesOf(cfrText(s))[45 - 1 + 1], "Times New Roman"); // a face with blanks is one line
}

TEST(ReportSettingsFile, BadLinesStopOrAreIgnoredAsTheFormatSays) {
    ReportSettings defaults;
    restoreDefaults(defaults);
    auto lines = linesOf(cfrText(defaults));
    lines[2] = "9";     // style code outside 1..7: style unchanged
    lines[40] = "true"; // anything but "True" is off
    lines[33] = "6";    // colouring mode
    lines[44] = "abc";  // numbers font size: not a number, reading stops here
    lines[58] = "50";
    ketra::common::TextWriter w;
    for (const auto& l : lines)
        w.line(utf8ToCp1251(l));
    // s starts from the defaults with curveStyle[0] set to 4, so an ignored line shows as 4 rather
    // than the default.
    ReportSettings s = defaults;
    s.curveStyle[0] = 4;
    std::string error;
    EXPECT_FALSE(parseCfr(w.data(), s, &error));
    EXPECT_NE(error.find("45"), std::string::npos) << error;
    EXPECT_EQ(s.curveStyle[0], 4);
    // The label font's italic flag reads "true" as off.
    EXPECT_EQ(s.labelFont.italic, 0);
    EXPECT_EQ(s.colouringMode(), 6);
    EXPECT_EQ(s.printLineFactor, 1); // after the bad line: not read

    ReportSettings unchanged = defaults;
    // A missing file returns false and leaves the record as it was.
    EXPECT_FALSE(readCfrFile("/nonexistent/look.cfr", unchanged));
    EXPECT_EQ(unchanged, defaults);
}

// The exchange files of the example protocol, written out by hand from the format.
TEST(ExchangeFilesTest, CurrentElementModeIsByteExact) {
    kt::ReportDir dir("xch1");
    const auto file = dir.protocol(false);
    // dir.protocol(false) gives a protocol whose currentElement is 0.
    const ProtocolRecord r = readExample(file);
    ASSERT_EQ(r.currentElement, 0); // nothing processed yet: the main element is described
    // Mode 1 with only the first element selected: each of the 20 parameters takes three lines, a
    // numbered heading, its value and an empty line.
    const auto files = exchangeFiles(r, {1, 0, 0, 0, 0}, 1);
    const std::vector<std::string> expected = {
        "0.Параметр №0 Файл",
        "exm.doc",
        "",
        "0.Параметр №0 Элемент",
        "Zn",
        "",
        "1.Параметр №1 Концентрация",
        "0.000000",
        "",
        "2.Параметр №2 Погрешность",
        " 0.000",
        "",
        "3.Параметр №3 Номер методики",
        "1",
        "",
        "4.Параметр №4 Дата изм.",
        "15.03.2024",
        "",
        "5.Параметр №5 Время изм.",
        "10:42:17",
        "",
        "6.Параметр №6 Вид пробы",
        "Жидкая",
        "",
        "7.Параметр №7 Потенциал накопления",
        "-1.4",
        "",
        "8.Параметр №8 Время накопления",
        "60",
        "",
        "9.Параметр №9 Амплитуда переменного напряжения",
        "10",
        "",
        "10.Параметр №10 Скорость развертки",
        "50",
        "",
        "11.Параметр №11 Амплитуда развертки",
        "1.5",
        "",
        "12.Параметр №12 Диапазон тока",
        "100",
        "",
        "13.Параметр №13 Потенциал электрохимической очистки электрода",
        "0.1",
        "",
        "14.Параметр №14 Обьем минерализированной пробы в ячейке ПУ1",
        "10",
        "",
        "15.Параметр №15 Направление развертки",
        "[+]",
        "",
        "16.Параметр №16 Полный обьем минерализированной пробы",
        "10",
        "",
        "17.Параметр №17 Исходный обьем анализируемого жидкого вещ-ва",
        "25",
        "",
        "18.Параметр №18 Коэффициент усиления",
        "4",
        "",
    };
    const auto lines = linesOf(files.results);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    // The byte size is each expected line in CP1251 plus two for CR LF, so the file holds nothing
    // else.
    EXPECT_EQ(files.results.size(), [&] {
        std::size_t n = 0;
        for (const auto& l : expected)
            n += utf8ToCp1251(l).size() + 2;
        return n;
    }());

    const char* headings[] = {" Файл ",         " Элемент ",
                              " Концентрация ", " Погрешность ",
                              " № мет. ",       " Дата изм. ",
                              " Время изм. ",   " Вид пробы",
                              " Рн ",           " Тн ",
                              " Ап ",           " Vp ",
                              " Ap ",           " Дт ",
                              " Po ",           " Обьем мин. пробы ",
                              " Hp ",           " Полный обьем мин. пробы ",
                              " Исх. обьем ",   " Ky "};
    // The table file starts with two counted fields, the number of parameters and the number of
    // rows, then one numbered entry per parameter from 3 on, each with its column heading and an
    // empty line.
    std::vector<std::string> table = {"1.Количество параметров", "20", "", "2.Количество строк", "1", ""};
    for (int n = 1; n <= 20; ++n) {
        table.push_back(std::to_string(n + 2) + ".Параметр №" + std::to_string(n));
        table.push_back(headings[n - 1]);
        table.push_back("");
    }
    EXPECT_EQ(linesOf(files.table), table);
}

TEST(ExchangeFilesTest, SelectedElementsModeKeepsParametersInTheFirstColumnOnly) {
    kt::ReportDir dir("xch2");
    const auto file = dir.protocol(true);
    ProtocolRecord r = readExample(file);
    r.curveCount = 3;
    r.sampleKind.assignUtf8("Жидкая "); // a trailing blank makes it dry
    // Elements 1 and 3 in mode 2: each group has a heading, one value per selected element and an
    // empty line, four lines for each of the 20 parameters.
    const auto lines = linesOf(exchangeFiles(r, {1, 0, 1, 0, 0}, 2).results);
    ASSERT_EQ(lines.size(), 20u * 4u);
    auto group = [&](int g) {
        return std::vector<std::string>(lines.begin() + 4 * g, lines.begin() + 4 * g + 4);
    };
    EXPECT_EQ(group(0), (std::vector<std::string>{"0.Параметр №0 Файл", "exm.doc", "", ""}));
    EXPECT_EQ(group(1), (std::vector<std::string>{"0.Параметр №0 Элемент", "Zn", "Pb", ""}));
    EXPECT_EQ(group(3), (std::vector<std::string>{"2.Параметр №2 Погрешность", "Недостаточно пиков",
                                                  "Недостаточно пиков", ""}));
    // Measurement parameters fill only the first element's column; the second stays empty.
    EXPECT_EQ(group(5), (std::vector<std::string>{"4.Параметр №4 Дата изм.", "15.03.2024", "", ""}));
    EXPECT_EQ(group(18)[0], "17.Параметр №17 Масса навестки сухого вещества");
    // The concentration in the sample for element 3 is concByHeight[2] × totalSampleVolume /
    // initialAmount, written in seven columns with six decimals.
    const double cd = r.concByHeight[2] * r.totalSampleVolume / r.initialAmount;
    EXPECT_EQ(group(2)[2], cp1251ToUtf8(ketra::common::formatFixed(cd, 7, 6)));

    const auto table = linesOf(exchangeFiles(r, {1, 0, 1, 0, 0}, 2).table);
    EXPECT_EQ(table[4], "2");
    // Index 61 is the column heading of parameter 19, six leading lines then three per parameter:
    // 6 + 3 × 18 + 1 = 61; the dry sample changes it.
    EXPECT_EQ(table[61], " Масса навески ");

    r.initialAmount = 0; // no divisor: an empty concentration line, still 60 lines
    const auto one = linesOf(exchangeFiles(r, {1, 0, 0, 0, 0}, 1).results);
    ASSERT_EQ(one.size(), 60u);
    // Index 7 is the value line of the concentration group: three lines per group in mode 1, with
    // that group starting at 6.
    EXPECT_EQ(one[7], "");
}

TEST(ExchangeFilesTest, GeneralFormatKeepsFiveSignificantDigits) {
    // Five significant digits; large and small values switch to an E exponent with no plus sign
    // and no leading zeros, as 123456 gives 1.2346E5.
    const std::pair<double, const char*> cases[] = {
        {0.05, "0.05"},   {-1.2, "-1.2"},       {30, "30"},
        {0, "0"},         {123456, "1.2346E5"}, {0.000001, "1E-6"},
        {99999, "99999"}, {1.234567, "1.2346"}, {-0.00012, "-0.00012"}};
    for (const auto& [v, text] : cases)
        EXPECT_EQ(generalFormat5(v), text) << v;
    EXPECT_EQ(exchangeMode(3), 2);
    EXPECT_EQ(exchangeMode(2), 1);
    EXPECT_EQ(exchangeMode(1), 0);
}

TEST(ExchangeFilesTest, UnwritableFolderGivesBothMessages) {
    kt::ReportDir dir("xchfail");
    // A file where the Excel folder should be: neither exchange file can be written.
    ASSERT_TRUE(ketra::common::writeFileAtomic(dir.path() / "Base_Pr" / "Excel", "x"));
    // Both files are tried even after the first fails; the messages come back in order, results
    // file first.
    const auto errors = writeExchangeFiles(dir.path(), 1, ExchangeFiles{"a\r\n", "b\r\n"});
    EXPECT_EQ(errors, (std::vector<std::string>{"Ошибка при записи файла sv_Tvlg_res.dat",
                                                "Ошибка при записи файла sv_Tab_CRT.dat"}));
}

// The workbook's cells, read back from the sheet XML inside the .xlsx.
TEST(SpreadsheetTest, WorkbookHoldsTheSameNumbersAndTheDateAsADate) {
    kt::ReportDir dir("xlsx");
    const auto file = dir.protocol(true);
    const ProtocolRecord r = readExample(file);
    // Mode 2 with elements 1 and 2; an empty list of messages means both files were written.
    ASSERT_TRUE(writeExchangeFiles(dir.path(), 2, exchangeFiles(r, {1, 1, 0, 0, 0}, 2)).empty());
    const auto folder = exchangeFolder(dir.path(), 2);
    const auto result = buildSpreadsheet(folder);
    ASSERT_TRUE(result.ok) << result.error;
    // The workbook takes the protocol file's name and is placed in the exchange folder.
    EXPECT_EQ(result.path, folder / "exm.xlsx");

    const auto sheet =
        ketra::test::runCommand("unzip -p '" + result.path.string() + "' xl/worksheets/sheet1.xml");
    ASSERT_EQ(sheet.exitCode, 0);
    auto cell = [&](const std::string& ref) {
        std::smatch m;
        // Matches the cell by its reference, skips an optional formula and captures the stored
        // value; a cell with no value gives (none).
        const std::regex re("<c r=\"" + ref + "\"[^>]*>(?:<f>[^<]*</f>)?<v>([^<]*)</v>");
        return std::regex_search(sheet.output, m, re) ? m[1].str() : std::string("(none)");
    };
    for (int e : {1, 2}) {
        // Row 1 holds the headings, so element e is on row e + 1.
        const std::string row = std::to_string(e + 1);
        const double inSample = r.concByHeight[e - 1] * r.totalSampleVolume / r.initialAmount;
        EXPECT_NEAR(std::stod(cell("C" + row)), inSample, 5e-7) << e; // six decimals in the file
        // The error column is compared with the value as the exchange file rounds it, to three
        // decimals.
        EXPECT_DOUBLE_EQ(std::stod(cell("D" + row)),
                         std::stod(ketra::common::formatFixed(r.errorByHeight[e - 1], 6, 3)));
    }
    EXPECT_EQ(cell("F2"), "45366");                // 15.03.2024 as a date serial
    EXPECT_DOUBLE_EQ(std::stod(cell("I2")), -1.4); // accumulation potential, a number
    EXPECT_EQ(cell("I3"), "(none)");               // second column: parameters left empty
    const auto strings =
        ketra::test::runCommand("unzip -p '" + result.path.string() + "' xl/sharedStrings.xml");
    EXPECT_NE(strings.output.find("Концентрация"), std::string::npos);
    EXPECT_NE(strings.output.find("Zn"), std::string::npos);
}

// A text with values is one template: each marker takes its value once, a value is never read as a
// marker, a marker with no value and a lone percent sign stay as they are.
TEST(ReportTextTest, EachMarkerTakesItsValueOnce) {
    struct Case {
        const char* text;
        std::string_view first, second;
        std::string expected;
    };
    // Each case gives the template and two values, covering reordering, a value that holds a
    // marker, a repeated marker, a marker beyond the values, a lone percent sign and an empty
    // template.
    const Case cases[] = {
        {"Файл %1: %2", "exm.doc", "обрезан", "Файл exm.doc: обрезан"},
        {"%2 before %1", "one", "two", "two before one"},
        {"%1 и %2", "%2", "b", "%2 и b"},
        {"%1, %1", "x", "y", "x, x"},
        {"%1 %3", "a", "b", "a %3"},
        {"Пи:=%1 %", "0.5", "", "Пи:=0.5 %"},
        {"100%", "a", "b", "100%"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillText(c.text, {c.first, c.second}), c.expected) << c.text;
}

// The exchange files are files: Russian, byte for byte, whatever the interface's language. The
// workbook built from them is a report: its headings, their notes and the sheet follow the
// language, the values stay as the files hold them; the messages of a failed write too.
TEST(SpreadsheetTest, HeadingsFollowTheLanguageAndTheExchangeFilesStayRussian) {
    using ketra::language::Language;
    kt::ReportDir dir("xlsx_en");
    const auto file = dir.protocol(true);
    const ProtocolRecord r = readExample(file);
    // The exchange files built under the starting language, kept for comparison after the switch.
    const ExchangeFiles russian = exchangeFiles(r, {1, 1, 0, 0, 0}, 2);
    const auto folder = exchangeFolder(dir.path(), 2);
    // Writes the exchange files again, rebuilds the workbook from them and joins its shared
    // strings, workbook part and comments, so each language gets its own build from the same
    // record.
    const auto bookTexts = [&] {
        EXPECT_TRUE(writeExchangeFiles(dir.path(), 2, exchangeFiles(r, {1, 1, 0, 0, 0}, 2)).empty());
        const auto result = buildSpreadsheet(folder);
        EXPECT_TRUE(result.ok) << result.error;
        const auto unzip = [&](const char* part) {
            return ketra::test::runCommand("unzip -p '" + result.path.string() + "' " + part).output;
        };
        return unzip("xl/sharedStrings.xml") + unzip("xl/workbook.xml") + unzip("xl/comments1.xml");
    };
    kt::ReportDir failing("xlsx_en_fail");
    // A file named Excel under Base_Pr keeps the exchange files from being written, so the failure
    // message can be seen in each language.
    ASSERT_TRUE(ketra::common::writeFileAtomic(failing.path() / "Base_Pr" / "Excel", "x"));

    std::string error;
    // applyLanguage changes the language for every later call in this process; Russian is applied
    // again before the last checks.
    ASSERT_TRUE(ketra::language::applyLanguage(Language::English, &error)) << error;
    const ExchangeFiles english = exchangeFiles(r, {1, 1, 0, 0, 0}, 2);
    // The exchange files are byte for byte the same in English.
    EXPECT_EQ(english.results, russian.results);
    EXPECT_EQ(english.table, russian.table);
    const std::string inEnglish = bookTexts();
    EXPECT_EQ(writeExchangeFiles(failing.path(), 1, english).front(), "Error writing the file sv_Tvlg_res.dat");
    // A known heading is translated without its surrounding blanks, while data such as an element
    // name is shown unchanged.
    EXPECT_EQ(shownExchangeText(" Концентрация "), "Concentration");
    EXPECT_EQ(shownExchangeText("Цинк"), "Цинк"); // data stays as it is
    ASSERT_TRUE(ketra::language::applyLanguage(Language::Russian, &error)) << error;
    const std::string inRussian = bookTexts();

    for (const char* part : {"Concentration", "Accumulation potential", "Results", "Zn"})
        EXPECT_NE(inEnglish.find(part), std::string::npos) << part << "\n" << inEnglish;
    for (const char* part : {"Концентрация", "Потенциал накопления", "Результаты"})
        EXPECT_EQ(inEnglish.find(part), std::string::npos) << part;
    for (const char* part : {"Концентрация", "Потенциал накопления", "Результаты", "Zn"})
        EXPECT_NE(inRussian.find(part), std::string::npos) << part;
    EXPECT_EQ(inRussian.find("Concentration"), std::string::npos);
    // The same failing write now returns the Russian message, so the message follows the language
    // at the time of the call.
    EXPECT_EQ(writeExchangeFiles(failing.path(), 1, english).front(), "Ошибка при записи файла sv_Tvlg_res.dat");
}
