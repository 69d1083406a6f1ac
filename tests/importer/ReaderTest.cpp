// The readers on files of their formats, and the line and column they name for damaged ones.
#include "common/AtomicFile.h"
#include "importer/Readers.h"
#include "importer/Sha256.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using namespace ketra::importer;
namespace fs = std::filesystem;

namespace {

const fs::path kFiles = KETRA_IMPORT_FILES;

std::string fileText(const std::string& name) { return ketra::common::readFileBytes(kFiles / name).value(); }

double v(const DecimalValue& d) { return d.scaled(0); }

} // namespace

TEST(Decimal, PowersOfTenAreAppliedToTheTextNotToTheRoundedNumber) {
    // 1.2345 µA and 1234.5 nA are one current; in any unit of ten they give the same double.
    const auto micro = parseDecimal("1,2345");
    const auto nano = parseDecimal("1234.5");
    ASSERT_TRUE(micro && nano);
    EXPECT_EQ(micro->scaled(2), nano->scaled(-1));
    EXPECT_EQ(micro->scaled(2), 123.45);
    EXPECT_EQ(parseDecimal("-2.5e-3")->scaled(3), -2.5);
    EXPECT_EQ(parseDecimal(" +7 ")->scaled(0), 7.0);
    for (const char* bad : {"", "-", "1.2.3", "1,2,3", "abc", "1e", "1e+", "12x", "nan", "inf", "1e99999"})
        EXPECT_FALSE(parseDecimal(bad)) << bad;
}

TEST(Units, TitlesNameTheirUnits) {
    EXPECT_EQ(potentialUnitInTitle("E, mV")->exponent, -3);
    EXPECT_EQ(potentialUnitInTitle("Potential/V")->exponent, 0);
    EXPECT_EQ(currentUnitInTitle("Проба 1, µA")->exponent, -6);
    EXPECT_EQ(currentUnitInTitle("I (uA)")->exponent, -6);
    EXPECT_EQ(currentUnitInTitle("Current [nA]")->exponent, -9);
    EXPECT_EQ(currentUnitInTitle("Diff(A)")->exponent, 0);
    EXPECT_EQ(currentUnitInTitle("I/mA")->exponent, -3);
    // A title that is a unit alone names it; a title without a unit names none.
    EXPECT_EQ(currentUnitInTitle("µA")->exponent, -6);
    EXPECT_EQ(potentialUnitInTitle("V")->exponent, 0);
    EXPECT_FALSE(currentUnitInTitle("I1"));
    EXPECT_FALSE(potentialUnitInTitle("Потенциал"));
}

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first padded block.
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256Hex(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(DelimitedReader, SemicolonsDecimalCommaHeaderLinesAndUnitsFromTitles) {
    const auto r = readCurveFile(kFiles / "cd_additions_uA.csv", {});
    ASSERT_TRUE(r) << r.error.text("cd_additions_uA.csv");
    const CurveFile& f = *r.file;
    EXPECT_EQ(f.format, Format::Delimited);
    EXPECT_EQ(f.name, "cd_additions_uA.csv");
    EXPECT_EQ(f.sha256, sha256Hex(fileText("cd_additions_uA.csv")));
    EXPECT_EQ(f.potentialUnit.name, "mV");
    EXPECT_EQ(f.currentUnit.name, "µA");
    EXPECT_TRUE(f.potentialUnitFromFile && f.currentUnitFromFile);
    ASSERT_EQ(f.curves.size(), 7u);
    EXPECT_EQ(f.curves[0].label, "Проба 1, µA");
    EXPECT_EQ(f.curves[6].label, "Добавка 4, µA");
    ASSERT_EQ(f.curves[0].potential.size(), 801u);
    EXPECT_EQ(v(f.curves[0].potential.front()), -1.0);
    EXPECT_EQ(v(f.curves[0].potential.back()), -0.2);
    // The first row of numbers stands on line 5 (three lines of text and the titles above it):
    // "-1000,0;198,310;..." in mV and µA.
    EXPECT_EQ(f.curves[0].sourceLine, 5);
    EXPECT_EQ(v(f.curves[0].current.front()), 0.198310e-6);
}

TEST(DelimitedReader, OneCurvePerRowWithPotentialsInTheHeaderRow) {
    const auto r = readCurveFile(kFiles / "rows_A.csv", {});
    ASSERT_TRUE(r) << r.error.text("rows_A.csv");
    ASSERT_EQ(r.file->curves.size(), 3u);
    EXPECT_EQ(r.file->curves[1].label, "Проба (A)");
    EXPECT_EQ(r.file->curves[1].potential.size(), 31u);
    EXPECT_EQ(v(r.file->curves[1].potential[1]), -0.79);
    EXPECT_EQ(v(r.file->curves[0].current[0]), 2.2e-7);
    EXPECT_EQ(r.file->currentUnit.name, "A");
}

TEST(DelimitedReader, UnitsTheFileDoesNotNameComeFromTheOptions) {
    const auto without = readCurveFile(kFiles / "tab_no_units.txt", {});
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error.line, 1);
    EXPECT_NE(without.error.message.find("единица потенциала"), std::string::npos);

    ReadOptions options;
    options.potentialUnit = potentialUnit("mV");
    options.currentUnit = currentUnit("uA");
    const auto r = readCurveFile(kFiles / "tab_no_units.txt", options);
    ASSERT_TRUE(r) << r.error.text("tab_no_units.txt");
    ASSERT_EQ(r.file->curves.size(), 2u);
    EXPECT_FALSE(r.file->currentUnitFromFile);
    EXPECT_EQ(v(r.file->curves[0].potential[0]), -0.8);
    EXPECT_EQ(v(r.file->curves[1].current[0]), 0.22e-6);

    // No titles at all: the columns are named by their place.
    const auto bare = readCurveBytes("-500;1\n-400;2\n-300;3\n", "bare.csv", options);
    ASSERT_TRUE(bare) << bare.error.message;
    ASSERT_EQ(bare.file->curves.size(), 1u);
    EXPECT_EQ(bare.file->curves[0].label, "Столбец 2");
    EXPECT_EQ(v(bare.file->curves[0].current[2]), 3e-6);
}

TEST(ChiReader, TheTextExportWithItsHeaderLines) {
    const std::string text = fileText("chi_swv.txt");
    EXPECT_EQ(detectFormat(text), Format::ChiText);
    const auto r = readCurveFile(kFiles / "chi_swv.txt", {});
    ASSERT_TRUE(r) << r.error.text("chi_swv.txt");
    EXPECT_EQ(r.file->format, Format::ChiText);
    ASSERT_EQ(r.file->curves.size(), 3u);
    EXPECT_EQ(r.file->curves[0].label, "Diff(A)");
    EXPECT_EQ(r.file->curves[0].potential.size(), 201u);
    EXPECT_EQ(r.file->curves[0].sourceLine, 19);
    EXPECT_EQ(v(r.file->curves[0].potential[1]), -0.996);
    EXPECT_EQ(v(r.file->curves[0].current[0]), 2.0e-7);
    // Units are the export's own: options do not change them.
    ReadOptions options;
    options.currentUnit = currentUnit("nA");
    EXPECT_EQ(v(readCurveFile(kFiles / "chi_swv.txt", options).file->curves[0].current[0]), 2.0e-7);
    // The header's date, technique and parameters, in the protocol's units.
    const MeasurementInfo& info = r.file->info;
    EXPECT_EQ(info.date, "03.11.2026");
    EXPECT_EQ(info.time, "10:21:07");
    EXPECT_EQ(info.technique, "Square Wave Voltammetry");
    EXPECT_EQ(info.step, 4.0);
    EXPECT_EQ(info.pulseAmplitude, 25.0);
    EXPECT_EQ(info.frequency, 15.0);
    EXPECT_EQ(info.quietTime, 2.0);
    EXPECT_FALSE(info.sweepRate);
}

TEST(GamryReader, CurveBlocksTakeVfAgainstIm) {
    const std::string text = fileText("gamry_lsv.DTA");
    EXPECT_EQ(detectFormat(text), Format::GamryDta);
    const auto r = readCurveFile(kFiles / "gamry_lsv.DTA", {});
    ASSERT_TRUE(r) << r.error.text("gamry_lsv.DTA");
    ASSERT_EQ(r.file->curves.size(), 2u);
    EXPECT_EQ(r.file->curves[0].label, "CURVE1");
    EXPECT_EQ(r.file->curves[1].label, "CURVE2");
    ASSERT_EQ(r.file->curves[0].potential.size(), 201u);
    // Vf, not the time or the point number before it.
    EXPECT_EQ(v(r.file->curves[0].potential[1]), -0.996);
    EXPECT_EQ(v(r.file->curves[0].current[0]), 2.0e-7);
}

// Damaged files: every reader names the line and the column where the text stops being its format,
// and reads nothing.
TEST(Readers, DamagedFilesNameLineAndColumn) {
    struct Case {
        const char* what;
        std::string text;
        int line, column;
        const char* says;
    };
    const std::string chiHead = "Nov. 3, 2026\nLinear Sweep Voltammetry\nInit E (V) = -1.0\n\nPotential/V, Current/A\n";
    const std::string dtaHead = "EXPLAIN\nTAG\tLSV\nCURVE\tTABLE\t3\n\tPt\tVf\tIm\n\t#\tV vs. Ref.\tA\n";
    const std::vector<Case> cases = {
        {"a word among numbers", "E/V;I/uA\n-0,5;1,2\n-0,4;abc\n-0,3;1,0\n", 3, 2, "«abc»"},
        {"a row cut short", "E/V,I/uA,I2/uA\n-0.5,1.2,1.3\n-0.4,1.1\n", 3, 3, "2 ячеек"},
        {"text after the table", "E/V\tI/uA\n-0.5\t1\n-0.4\t2\n-0.3\t3\n\nитого\t6\n", 6, 1, "продолжается"},
        {"no table at all", "просто текст\nи ещё строка\n", 0, 0, "нет таблицы"},
        {"a curve of two points", "E/V;I/uA\n-0,5;1,2\n-0,4;1,1\n", 2, 2, "меньше трёх точек"},
        {"a row of the rows layout cut short", "E/V,-0.5,-0.4,-0.3\nПроба (uA),1,2,3\nДобавка (uA),1,2\n", 3, 4,
         "3 ячеек"},
        {"export with a bad number", chiHead + "-1.000, 1.0e-7\n-0.996, 1.1e-7\n-0.992, 1.2e-7x\n", 8, 2, "«1.2e-7x»"},
        {"export with a column that is no current", "Init E (V) = -1\nPotential/V, Charge/C\n-1, 1\n", 2, 2,
         "не ток"},
        {"DTA row cut short", dtaHead + "\t0\t-1.0\t1e-7\n\t1\t-0.9\n", 7, 4, "3 ячеек"},
        {"DTA with a bad number", dtaHead + "\t0\t-1.0\t1e-7\n\t1\t-0.9\t1e-7\n\t2\t-0,8x\t1e-7\n", 8, 3, "«-0,8x»"},
        {"DTA without Vf", "EXPLAIN\nCURVE\tTABLE\n\tPt\tT\tIm\n\t#\ts\tA\n\t0\t0\t1\n", 3, 1, "Vf"},
        {"DTA whose only table is of something else", "EXPLAIN\nTAG\tCV\nOCVCURVE\tTABLE\n\tPt\tT\tVf\n\t#\ts\tV\n\t0\t0\t1\n",
         4, 1, "«Pt», «T», «Vf»"},
        {"DTA with an unknown current unit", "EXPLAIN\nCURVE\tTABLE\n\tVf\tIm\n\tV vs. Ref.\tkA\n\t0\t1\n", 4, 3,
         "«kA»"},
        {"DTA without a curve", "EXPLAIN\nTAG\tCV\n", 0, 0, "CURVE"},
        {"UTF-16 of an odd length", std::string("\xFF\xFE" "E\0/\0V", 7), 0, 0, "UTF-16"},
        {"session that is no JSON", "{\"measurements\": [\n {\"curves\": []}\n {\"curves\": []}]}", 3, 2,
         "ожидалось «,» или «]»"},
        {"session without measurements", "{\"type\": \"x\"}", 1, 1, "measurements"},
        {"session value without a number",
         "{\"measurements\": [{\"curves\": [{\"xaxisdataarray\": {\"unit\": {\"s\": \"V\"}, \"datavalues\": "
         "[{\"v\": 1}, {\"v\": 2}, {\"v\": 3}]},\n \"yaxisdataarray\": {\"unit\": {\"s\": \"A\"}, \"datavalues\": "
         "[{\"v\": 1}, {\"v\": \"2\"}, {\"v\": 3}]}}]}]}",
         2, 72, "«v» не число"},
    };
    for (const Case& c : cases) {
        const auto r = readCurveBytes(c.text, "damaged.txt", {});
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error.line, c.line) << c.what << ": " << r.error.message;
        EXPECT_EQ(r.error.column, c.column) << c.what << ": " << r.error.message;
        EXPECT_NE(r.error.message.find(c.says), std::string::npos) << c.what << ": " << r.error.message;
        const std::string text = r.error.text("damaged.txt");
        EXPECT_EQ(text.rfind("Файл damaged.txt", 0), 0u) << text;
        if (c.line > 0) {
            EXPECT_NE(text.find("строка " + std::to_string(c.line)), std::string::npos) << text;
        }
    }
}

TEST(PsSessionReader, CurvesOfCurrentAgainstPotentialFromTheUtf16Json) {
    const auto r = readCurveFile(kFiles / "session.pssession", {});
    ASSERT_TRUE(r) << r.error.text("session.pssession");
    EXPECT_EQ(r.file->format, Format::PsSession);
    // The third measurement is a potential against time: no voltammogram, left out.
    ASSERT_EQ(r.file->curves.size(), 2u);
    EXPECT_EQ(r.file->curves[0].label, "Cd проба: SWV i vs E");
    EXPECT_EQ(r.file->currentUnit.name, "µA");
    ASSERT_EQ(r.file->curves[1].potential.size(), 201u);
    EXPECT_EQ(v(r.file->curves[1].potential[1]), -0.996);
    EXPECT_EQ(v(r.file->curves[0].current[0]), 0.2e-6);
    // The same text in UTF-16 big-endian.
    const std::string little = fileText("session.pssession");
    std::string big = little;
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
    const auto same = readCurveBytes(big, "big.pssession", {});
    ASSERT_TRUE(same) << same.error.message;
    EXPECT_EQ(v(same.file->curves[1].current[100]), v(r.file->curves[1].current[100]));
}

TEST(ChiReader, AnExportWithoutItsHeaderLinesIsRefused) {
    const auto r = readChiText("Potential/V, Current/A\n-1.0, 1e-7\n-0.9, 1e-7\n-0.8, 1e-7\n", {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error.line, 1);
    EXPECT_NE(r.error.message.find("Init E"), std::string::npos);
    // Without them the text is no export and is read as a plain table.
    EXPECT_EQ(detectFormat("Potential/V, Current/A\n-1.0, 1e-7\n"), Format::Delimited);
}

// A file cut off in the middle of its last row (an interrupted copy) is refused at that row.
TEST(Readers, FixtureFilesCutOffInTheirLastRowAreRefusedThere) {
    for (const char* name : {"cd_additions_uA.csv", "chi_swv.txt", "gamry_lsv.DTA"}) {  // line-based formats
        std::string text = fileText(name);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        const std::size_t lastLineStart = text.find_last_of('\n') + 1;
        const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
        // Keep the last row up to the middle of its second cell.
        const std::size_t cut = text.find_first_of(";,\t", text.find_first_of(";,\t", lastLineStart + 1) + 1);
        text.resize(cut - 2);
        const auto r = readCurveBytes(text, name, {});
        ASSERT_FALSE(r) << name;
        EXPECT_EQ(r.error.line, lines) << name << ": " << r.error.message;
        EXPECT_GT(r.error.column, 0) << name;
    }
}

// A session cut off anywhere is refused with the place where its JSON ends.
TEST(PsSessionReader, ASessionCutOffIsRefused) {
    const std::string whole = fileText("session.pssession");
    for (std::size_t keep : {whole.size() / 3, whole.size() / 2, whole.size() - 200}) {
        const auto r = readCurveBytes(whole.substr(0, keep & ~std::size_t(1)), "cut.pssession", {});
        ASSERT_FALSE(r) << keep;
        EXPECT_GT(r.error.line, 1) << r.error.message;
        EXPECT_NE(r.error.message.find("не JSON"), std::string::npos) << r.error.message;
    }
}

TEST(Readers, TextInWindows1251IsRead) {
    // "Потенциал, мВ;Ток, мкА" in Windows-1251.
    const std::string text = "\xCF\xEE\xF2\xE5\xED\xF6\xE8\xE0\xEB, \xEC\xC2;\xD2\xEE\xEA, \xEC\xEA\xC0\n-500;1\n-400;2\n-300;3\n";
    const auto r = readCurveBytes(text, "cp1251.csv", {});
    ASSERT_TRUE(r) << r.error.message;
    EXPECT_EQ(r.file->curves[0].label, "Ток, мкА");
    EXPECT_EQ(v(r.file->curves[0].potential[0]), -0.5);
    EXPECT_EQ(v(r.file->curves[0].current[2]), 3e-6);
}

TEST(Readers, MissingFileAndFolderSayWhy) {
    const auto missing = readCurveFile(kFiles / "no_such_file.csv", {});
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error.message.empty());
    EXPECT_FALSE(readCurveFile(kFiles, {}));
}

namespace {

// UTF-16LE with its byte-order mark, of a text whose characters are all in the first plane.
std::string utf16le(const std::u16string& text) {
    std::string out = "\xFF\xFE";
    for (const char16_t c : text) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

ReadOptions columns(std::string potential, std::string current) {
    ReadOptions o;
    o.potentialColumn = std::move(potential);
    o.currentColumn = std::move(current);
    return o;
}

} // namespace

// A pulse table ("Vfwd Vrev Vstep Ifwd Irev Idif") in a block whose name holds a blank, after a
// table of something else: the difference current by default, either other current when asked; the
// Over column flags overloaded readings, the auxiliary channel's letter does not.
TEST(GamryReader, PulseTablesAndTablesWhoseNameHoldsABlank) {
    const std::string text =
        "EXPLAIN\nTAG\tSQUARE_WAVE\nDATE\tLABEL\t2/3/2024\tDate\nFREQUENCY\tQUANT\t1,5E+1\tFrequency (Hz)\n"
        "OCVCURVE\tTABLE\t2\n\tPt\tT\tVf\n\t#\ts\tV\n\t0\t0\t0.1\n\t1\t1\t0.1\n"
        "CURVE GENERATOR\tTABLE\t4\n\tPt\tVfwd\tVrev\tVstep\tIfwd\tIrev\tIdif\tOver\n\t#\tV\tV\tV\tA\tA\tA\tbits\n"
        "\t0\t-0.975\t-1.025\t-1.000\t3e-6\t1e-6\t2e-6\t..........a\n"
        "\t1\t-0.973\t-1.023\t-0.998\t3.5e-6\t1e-6\t2.5e-6\t....i......\n"
        "\t2\t-0.971\t-1.021\t-0.996\t4e-6\t1e-6\t3e-6\t...........\n"
        "\t3\t-0.969\t-1.019\t-0.994\t4.5e-6\t1e-6\t3.5e-6\t...........\n";
    struct Case {
        ReadOptions::PulseCurrent which;
        double second;
        const char* label;
    };
    for (const Case& c : {Case{ReadOptions::PulseCurrent::Difference, 2.5e-6, "CURVE GENERATOR (Idif)"},
                          Case{ReadOptions::PulseCurrent::Forward, 3.5e-6, "CURVE GENERATOR (Ifwd)"},
                          Case{ReadOptions::PulseCurrent::Reverse, 1e-6, "CURVE GENERATOR (Irev)"}}) {
        ReadOptions o;
        o.pulseCurrent = c.which;
        const auto r = readCurveBytes(text, "swv.DTA", o);
        ASSERT_TRUE(r) << r.error.text("swv.DTA");
        ASSERT_EQ(r.file->curves.size(), 1u);
        const Curve& curve = r.file->curves[0];
        EXPECT_EQ(curve.label, c.label);
        EXPECT_EQ(v(curve.potential[1]), -0.998); // Vstep
        EXPECT_EQ(v(curve.current[1]), c.second);
        EXPECT_EQ(curve.flag(0), ReadingFlag::None);
        EXPECT_EQ(curve.flag(1), ReadingFlag::Overload);
        EXPECT_EQ(flagCounts(curve).overload, 1);
        EXPECT_EQ(r.file->info.date, "03.02.2024");
        EXPECT_EQ(r.file->info.frequency, 15.0);
    }
}

// The CSV export of PalmSens software: UTF-16, a title row of units, a line of nothing but a
// byte-order mark at the end.
TEST(DelimitedReader, Utf16ExportWithAUnitsRowAndAByteOrderMarkLineAtTheEnd) {
    const std::string bytes = utf16le(u"Date and time measurement:,2024-03-05 14:07:09\r\n"
                                      u"SWV i vs E Scan 1\r\n"
                                      u"V,µA\r\n"
                                      u"-1.000,0.512\r\n-0.995,0.530\r\n-0.990,0.561\r\n"
                                      u"\r\n\uFEFF");
    const auto r = readCurveBytes(bytes, "export.csv", {});
    ASSERT_TRUE(r) << r.error.text("export.csv");
    ASSERT_EQ(r.file->curves.size(), 1u);
    EXPECT_EQ(r.file->potentialUnit.name, "V");
    EXPECT_EQ(r.file->currentUnit.name, "µA");
    EXPECT_EQ(v(r.file->curves[0].current[2]), 0.561e-6);
    EXPECT_EQ(r.file->info.date, "05.03.2024");
    EXPECT_EQ(r.file->info.time, "14:07:09");
}

// Columns found by their titles wherever they stand, or chosen by title or number; a question only
// the user can answer is asked, naming the columns.
TEST(DelimitedReader, ColumnsByTitleOrChosenAndAmbiguityRefused) {
    const std::string table = "t/s;control/V;Ewe/V;I/uA;cycle\n0;-1;-0,999;1,5;1\n1;-0,9;-0,899;1,6;1\n2;-0,8;-0,799;1,7;1\n";
    struct Case {
        ReadOptions options;
        double potential1, current1; // the values of the second row, or NaN when refused
        const char* says;
    };
    const double refused = std::nan("");
    const std::vector<Case> cases = {
        {{}, refused, refused, "control/V"},
        {columns("Ewe/V", ""), -0.899, 1.6e-6, ""},
        {columns(" ewe / v ", "4"), -0.899, 1.6e-6, ""},
        {columns("2", "I/uA"), -0.9, 1.6e-6, ""},
        {columns("Ewe/V", "5"), -0.899, 1.0, ""}, // the cycle column, in the unit the user names
        {columns("E/V", ""), refused, refused, "столбца потенциала «E/V» нет"},
        {columns("Ewe/V", "Ewe/V"), refused, refused, "один и тот же столбец"},
    };
    for (const Case& c : cases) {
        ReadOptions o = c.options;
        o.currentUnit = currentUnit("A");
        const auto r = readCurveBytes(table, "cols.csv", o);
        if (std::isnan(c.potential1)) {
            ASSERT_FALSE(r) << c.says;
            EXPECT_EQ(r.error.line, 1) << c.says;
            EXPECT_NE(r.error.message.find(c.says), std::string::npos) << r.error.message;
            continue;
        }
        ASSERT_TRUE(r) << r.error.text("cols.csv");
        ASSERT_EQ(r.file->curves.size(), 1u);
        EXPECT_EQ(v(r.file->curves[0].potential[1]), c.potential1);
        EXPECT_EQ(v(r.file->curves[0].current[1]), c.current1);
    }
}

// One curve per row with several label columns before the potentials; a second table in the file
// is named as such.
TEST(DelimitedReader, RowsWithLabelColumnsAndASecondTableNamed) {
    const auto r = readCurveBytes("Проба;Дата;-0.5;-0.4;-0.3\nCd-1 (uA);01.02.2024;1;2;3\nCd-2 (uA);01.02.2024;4;5;6\n",
                                  "rows.csv", [] {
                                      ReadOptions o;
                                      o.potentialUnit = potentialUnit("V");
                                      return o;
                                  }());
    ASSERT_TRUE(r) << r.error.text("rows.csv");
    ASSERT_EQ(r.file->curves.size(), 2u);
    EXPECT_EQ(r.file->curves[1].label, "Cd-2 (uA) / 01.02.2024");
    EXPECT_EQ(v(r.file->curves[1].current[2]), 6e-6);
    EXPECT_EQ(v(r.file->curves[1].potential[0]), -0.5);

    const auto two = readCurveBytes("E/V;I/uA\n-0.5;1\n-0.4;2\n-0.3;3\n\nE/V;I/uA\n-0.5;1\n-0.4;2\n", "two.csv", {});
    ASSERT_FALSE(two);
    EXPECT_EQ(two.error.line, 6);
    EXPECT_NE(two.error.message.find("вторая таблица"), std::string::npos) << two.error.message;
}

// A session's readings carry their status: overload, underload, close to overload.
TEST(PsSessionReader, ReadingStatusesAreKept) {
    const std::string json =
        "{\"measurements\":[{\"title\":\"SWV\",\"method\":\"E_STEP=5.0E-003\\r\\nT_DEP=3.0E+001\\r\\nE_DEP=-1.2E+000\\r\\n\","
        "\"curves\":[{\"xaxisdataarray\":{\"unit\":{\"type\":\"PalmSens.Units.Volt\",\"s\":\"V\"},\"datavalues\":"
        "[{\"v\":-1.0},{\"v\":-0.995},{\"v\":-0.99},{\"v\":-0.985}]},\"yaxisdataarray\":{\"unit\":{\"type\":"
        "\"PalmSens.Units.MicroAmpere\",\"s\":\"A\"},\"datavalues\":[{\"v\":1,\"s\":0},{\"v\":2,\"s\":1},{\"v\":3,\"s\":2},"
        "{\"v\":4,\"s\":3}]}}]}]}";
    const auto r = readCurveBytes(json, "s.pssession", {});
    ASSERT_TRUE(r) << r.error.message;
    const Curve& c = r.file->curves[0];
    EXPECT_EQ(c.flag(0), ReadingFlag::None);
    EXPECT_EQ(c.flag(1), ReadingFlag::Overload);
    EXPECT_EQ(c.flag(2), ReadingFlag::Underload);
    EXPECT_EQ(c.flag(3), ReadingFlag::OverloadWarning);
    EXPECT_EQ(flagSummary(flagCounts(c)), "перегрузка 1, недогрузка 1, близко к перегрузке 1");
    EXPECT_EQ(r.file->info.step, 5.0);
    EXPECT_EQ(r.file->info.accumulationTime, 30.0);
    EXPECT_EQ(r.file->info.accumulationPotential, -1.2);
}

// An EC-Lab text file whose header count does not fit is refused at its second line; a file without
// the working electrode's potential names the columns it has.
TEST(EcLabReader, HeaderCountAndColumnsAreChecked) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"no count", "EC-Lab ASCII FILE\nsomething\n", 2, "Nb header lines"},
        {"a count past the end", "EC-Lab ASCII FILE\nNb header lines : 40\n\nmode\tEwe/V\t<I>/mA\n", 2, "Nb header lines"},
        {"no potential column", "EC-Lab ASCII FILE\nNb header lines : 3\nmode\tEce/V\t<I>/mA\n1\t0,1\t1\n", 3, "«Ece/V»"},
    };
    for (const Case& c : cases) {
        const auto r = readCurveBytes(c.text, "x.mpt", {});
        ASSERT_FALSE(r) << c.what;
        EXPECT_EQ(r.error.line, c.line) << c.what;
        EXPECT_NE(r.error.message.find(c.says), std::string::npos) << c.what << ": " << r.error.message;
    }
    const auto r = readCurveBytes("EC-Lab ASCII FILE\nNb header lines : 3\nmode\tEwe/V\t<I>/mA\n2\t0,1\t1,5\n2\t0,2\t1,6\n2\t0,3\t1,7\n",
                                  "ok.mpt", {});
    ASSERT_TRUE(r) << r.error.message;
    EXPECT_EQ(r.file->format, Format::EcLabText);
    EXPECT_EQ(v(r.file->curves[0].current[2]), 1.7e-3);
}

// Scans side by side in pairs of columns ("V,µA,V,µA"): a curve each, named by the line above, a
// shorter scan ending in empty cells; half a point is refused where it stands.
TEST(DelimitedReader, ScansInPairsOfColumns) {
    const std::string head = "Scan 1,,Scan 2,\nDate and time measurement:,2024-11-07,Date and time measurement:,2024-11-07\nV,µA,V,µA\n";
    const auto r = readCurveBytes(head + "0.1,1,0.1,5\n0.2,2,0.2,6\n0.3,3,0.3,7\n0.4,4,,\n", "pairs.csv", {});
    ASSERT_TRUE(r) << r.error.text("pairs.csv");
    ASSERT_EQ(r.file->curves.size(), 2u);
    EXPECT_EQ(r.file->curves[0].label, "Scan 1");
    EXPECT_EQ(r.file->curves[1].label, "Scan 2");
    EXPECT_EQ(r.file->curves[0].potential.size(), 4u);
    EXPECT_EQ(r.file->curves[1].potential.size(), 3u);
    EXPECT_EQ(v(r.file->curves[1].current[2]), 7e-6);
    struct Case {
        const char* what;
        std::string rows;
        int line, column;
        const char* says;
    };
    for (const Case& c : {Case{"a point without its current", "0.1,1,0.1,5\n0.2,2,0.2,\n0.3,3,0.3,7\n", 5, 4, "нет тока"},
                          Case{"a scan going on after a gap", "0.1,1,0.1,5\n0.2,2,,\n0.3,3,0.3,7\n", 6, 3, "продолжается"}}) {
        const auto bad = readCurveBytes(head + c.rows, "pairs.csv", {});
        ASSERT_FALSE(bad) << c.what;
        EXPECT_EQ(bad.error.line, c.line) << c.what;
        EXPECT_EQ(bad.error.column, c.column) << c.what;
        EXPECT_NE(bad.error.message.find(c.says), std::string::npos) << bad.error.message;
    }
}
