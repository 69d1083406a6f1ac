/*
 * Checks the byte layout of the two fixed-size settings records, GraphDesign (1524 bytes) and
 * DisplaySettings (168 bytes), along with the free functions that read and write them, the port
 * file and the number-format table. The layout tests set one field at a time to a probe value.
 * Each requires that toBytes puts exactly that field's bytes, little-endian, at the expected
 * offset and zero everywhere else, and that fromBytes(image).toBytes() gives the image back. The
 * file tests work inside a TestDir, whose Base_Pr folder is where the readers and writers look
 * when given the program directory. A failed read reports Missing or WrongSize and leaves the
 * caller's record untouched.
 */
#include "settings_lib/SettingsFiles.h"
#include "TestDir.h"
#include "common/AtomicFile.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/stat.h>

using namespace ketra::settings;
using ketra::common::readFileBytes;
using ketra::common::writeFileAtomic;
using ketra::testing::TestDir;
namespace fs = std::filesystem;

namespace {

// Builds an N-byte image from a seeded mt19937, keeping the low byte of each 32-bit draw, so the
// same seed always yields the same bytes and a failing seed can be rerun. Random bytes reach every
// carried and padding byte, and only a byte-exact round trip survives them.
template <std::size_t N> std::array<std::uint8_t, N> randomImage(unsigned seed) {
    std::mt19937 gen(seed);
    std::array<std::uint8_t, N> image{};
    for (auto& b : image)
        b = std::uint8_t(gen());
    return image;
}

// Copies the image into a std::string so it can be compared with readFileBytes, whose result is an
// optional string. Comparing a nullopt with a string is false, so a missing shipped file fails the
// check instead of crashing.
template <std::size_t N> std::string asString(const std::array<std::uint8_t, N>& image) {
    return std::string(reinterpret_cast<const char*>(image.data()), N);
}

// Every other byte of the image must stay 0, and the field's bytes hold `value` little-endian.
template <std::size_t N>
void expectOnlyField(const std::array<std::uint8_t, N>& image, std::size_t offset, int width,
                     std::uint32_t value, const std::string& what) {
    // Walks all N bytes rather than only the field, which is what catches a setter spilling into a
    // neighbour. Example: offset 4, width 4 and value 0x0A0B0C0D expect bytes 4..7 to be 0D 0C 0B
    // 0A. With width 1 only the byte at offset is in the field, and it must be 0x0D.
    for (std::size_t i = 0; i < N; ++i) {
        const bool inField = i >= offset && i < offset + std::size_t(width);
        const std::uint8_t expected = inField ? std::uint8_t(value >> (8 * (i - offset))) : 0;
        // ASSERT_EQ returns from this helper at the first wrong byte, so one bad field reports one
        // byte rather than hundreds; the calling test still goes on to its next case.
        ASSERT_EQ(image[i], expected) << what << " at byte " << i;
    }
}

// One row of the layout table: the offset and byte width in the record image that the setter's
// field must occupy.
struct FieldCase {
    const char* name;
    std::size_t offset;
    int width;
    std::function<void(GraphDesign&)> set; // stores 0x0A0B0C0D cut to the field's width
};

// The four bytes of the probe are all different and none is zero, so a field written at the wrong
// offset, in the wrong byte order or with the wrong width shows up as a mismatch.
constexpr std::uint32_t kProbe = 0x0A0B0C0Du;

} // namespace

TEST(GraphDesign, FieldsSitAtTheirOffsets) {
    // One-byte fields get the low byte 0x0D, and signed 4-byte fields get 0x0A0B0C0D as an int32,
    // which is positive, so they store the same bytes as the unsigned colour fields.
    const std::uint8_t b = std::uint8_t(kProbe);
    const auto i = std::int32_t(kProbe);
    // The five 256-byte font names run from 156 (the first length byte) to 1435 (the last byte of
    // the fifth, 156 + 5*256 - 1), so the styles start at 1436. Curve colours and widths are
    // arrays of 4-byte values, so kind 6 sits 5*4 = 20 bytes after kind 1: 16 -> 36 and 100 ->
    // 120.
    const FieldCase cases[] = {
        {"carried0", 0, 1, [&](GraphDesign& g) { g.carried0[0] = b; }},
        {"frame colour", 4, 4, [&](GraphDesign& g) { g.frameColour = kProbe; }},
        {"left axis colour", 12, 4, [&](GraphDesign& g) { g.leftAxisColour = kProbe; }},
        {"kind 1 colour", 16, 4, [&](GraphDesign& g) { g.curveColours[0] = kProbe; }},
        {"kind 6 colour", 36, 4, [&](GraphDesign& g) { g.curveColours[5] = kProbe; }},
        {"grid colour", 40, 4, [&](GraphDesign& g) { g.gridColour = kProbe; }},
        {"back colour", 56, 4, [&](GraphDesign& g) { g.backColour = kProbe; }},
        {"gradient start measurement", 64, 4, [&](GraphDesign& g) { g.gradientStartMeasurement = kProbe; }},
        {"gradient end processing", 68, 4, [&](GraphDesign& g) { g.gradientEndProcessing = kProbe; }},
        {"chart title colour", 84, 4, [&](GraphDesign& g) { g.chartTitleColour = kProbe; }},
        {"frame width", 88, 4, [&](GraphDesign& g) { g.frameWidth = i; }},
        {"kind 1 width", 100, 4, [&](GraphDesign& g) { g.curveWidths[0] = i; }},
        {"kind 6 width", 120, 4, [&](GraphDesign& g) { g.curveWidths[5] = i; }},
        {"grid width", 124, 4, [&](GraphDesign& g) { g.gridWidth = i; }},
        {"bottom numbers size", 128, 4, [&](GraphDesign& g) { g.bottomNumbersSize = i; }},
        {"chart title size", 144, 4, [&](GraphDesign& g) { g.chartTitleSize = i; }},
        {"left minor ticks", 152, 4, [&](GraphDesign& g) { g.leftMinorTicks = i; }},
        {"bottom numbers font length", 156, 1, [&](GraphDesign& g) { g.fontNames[0].bytes[0] = b; }},
        {"left numbers font length", 412, 1, [&](GraphDesign& g) { g.fontNames[1].bytes[0] = b; }},
        {"chart title font last byte", 1435, 1, [&](GraphDesign& g) { g.fontNames[4].bytes[255] = b; }},
        {"bottom numbers style", 1436, 1, [&](GraphDesign& g) { g.fontStyles[0] = b; }},
        {"chart title style", 1440, 1, [&](GraphDesign& g) { g.fontStyles[4] = b; }},
        {"gradient top-bottom", 1441, 1, [&](GraphDesign& g) { g.gradientDirections[0] = b; }},
        {"gradient right-left", 1444, 1, [&](GraphDesign& g) { g.gradientDirections[3] = b; }},
        {"frame pen", 1445, 1, [&](GraphDesign& g) { g.framePenStyle = b; }},
        {"kind 1 pen", 1448, 1, [&](GraphDesign& g) { g.curvePenStyles[0] = b; }},
        {"grid pen", 1454, 1, [&](GraphDesign& g) { g.gridPenStyle = b; }},
        {"frame visible", 1455, 1, [&](GraphDesign& g) { g.frameVisible = b; }},
        {"kind 2 visible", 1459, 1, [&](GraphDesign& g) { g.curveVisible[1] = b; }},
        {"grid visible", 1464, 1, [&](GraphDesign& g) { g.gridVisible = b; }},
        {"back colour used", 1466, 1, [&](GraphDesign& g) { g.backColourUsed = b; }},
        {"carried 1467", 1467, 1, [&](GraphDesign& g) { g.carried1467 = b; }},
        {"raster mode", 1468, 4, [&](GraphDesign& g) { g.frameRasterMode = i; }},
        {"left title shown", 1472, 1, [&](GraphDesign& g) { g.leftTitleShown = b; }},
        {"bottom title shown", 1473, 1, [&](GraphDesign& g) { g.bottomTitleShown = b; }},
        {"3D depth", 1476, 1, [&](GraphDesign& g) { g.depth3D = b; }},
        {"top margin", 1477, 1, [&](GraphDesign& g) { g.marginTop = b; }},
        {"right margin", 1480, 1, [&](GraphDesign& g) { g.marginRight = b; }},
        {"carried 1483", 1483, 1, [&](GraphDesign& g) { g.carried1481[2] = b; }},
        {"left wall size", 1484, 4, [&](GraphDesign& g) { g.leftWallSize = i; }},
        {"left wall fill", 1492, 4, [&](GraphDesign& g) { g.leftWallFill = kProbe; }},
        {"bottom wall border", 1504, 4, [&](GraphDesign& g) { g.bottomWallBorder = kProbe; }},
        {"left wall border visible", 1508, 1, [&](GraphDesign& g) { g.leftWallBorderVisible = b; }},
        {"carried 1511", 1511, 1, [&](GraphDesign& g) { g.carried1510[1] = b; }},
        {"left wall border width", 1512, 4, [&](GraphDesign& g) { g.leftWallBorderWidth = i; }},
        {"bottom wall border pen", 1521, 1, [&](GraphDesign& g) { g.bottomWallBorderPenStyle = b; }},
        {"left number format", 1522, 1, [&](GraphDesign& g) { g.leftNumberFormat = b; }},
        {"bottom number format", 1523, 1, [&](GraphDesign& g) { g.bottomNumberFormat = b; }},
    };
    // Each case uses a fresh default-constructed record, because the zero check in expectOnlyField
    // needs every other field to serialise as 0.
    for (const auto& c : cases) {
        GraphDesign g;
        c.set(g);
        const auto image = g.toBytes();
        expectOnlyField(image, c.offset, c.width, kProbe, c.name);
        // And back: the image alone gives the same record.
        EXPECT_EQ(GraphDesign::fromBytes(image).toBytes(), image) << c.name;
    }
}

// The display record is probed with the value 3 in one byte. At offset 12 this also proves that
// bytes 13..15 of the port number stay 0, so it is stored little-endian. The carried arrays pin
// their bounds: carried0 reaches byte 11, carried13 starts at 13 so index 114 is byte 127, and
// carried144[23] is byte 167, the last of the 168.
TEST(DisplaySettings, FieldsSitAtTheirOffsets) {
    const std::pair<std::size_t, std::function<void(DisplaySettings&)>> cases[] = {
        {12, [](DisplaySettings& d) { d.portNumber = 3; }},
        {128, [](DisplaySettings& d) { d.accompanyingMarkFill = 3; }},
        {132, [](DisplaySettings& d) { d.accompanyingLabelFont = 3; }},
        {136, [](DisplaySettings& d) { d.mainMarkFill = 3; }},
        {140, [](DisplaySettings& d) { d.mainLabelFont = 3; }},
        {11, [](DisplaySettings& d) { d.carried0[11] = 3; }},
        {127, [](DisplaySettings& d) { d.carried13[114] = 3; }},
        {167, [](DisplaySettings& d) { d.carried144[23] = 3; }},
    };
    for (const auto& [offset, set] : cases) {
        DisplaySettings d;
        set(d);
        expectOnlyField(d.toBytes(), offset, 1, 3, "offset " + std::to_string(offset));
    }
    DisplaySettings d;
    // rgb(0x11, 0x22, 0x33) with the top bit set must come out as 11 22 33 80. Red is in the
    // lowest byte, and the top byte holds the bit that isSystemColour still sees after fromBytes.
    d.mainMarkFill = rgb(0x11, 0x22, 0x33) | 0x80000000u;
    const auto image = d.toBytes();
    EXPECT_EQ((std::array<std::uint8_t, 4>{image[136], image[137], image[138], image[139]}),
              (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0x80}));
    EXPECT_TRUE(isSystemColour(DisplaySettings::fromBytes(image).mainMarkFill));
}

// Twenty seeds for each record: whatever the bytes, fromBytes followed by toBytes returns them
// unchanged, so no field is normalised on the way through.
TEST(SettingsRecords, AnyImageSurvivesReadingAndWritingUnchanged) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const auto g = randomImage<GraphDesign::kSize>(seed);
        EXPECT_EQ(GraphDesign::fromBytes(g).toBytes(), g) << seed;
        const auto d = randomImage<DisplaySettings::kSize>(seed);
        EXPECT_EQ(DisplaySettings::fromBytes(d).toBytes(), d) << seed;
    }
}

// A SettingsString is a length byte followed by text. The length 11 counts the characters of the
// assigned text, not its 16 UTF-8 bytes, so each character takes one byte. The byte after the text
// must be 0 even though the array was filled with 0x55 first. Text longer than 255 is cut to 255,
// the largest length one byte can hold.
TEST(SettingsString, CutsTo255AndReadsItsLength) {
    SettingsString s;
    s.bytes.fill(0x55); // garbage past the length is replaced on assignment
    s.setUtf8("Шрифт Arial");
    EXPECT_EQ(s.utf8(), "Шрифт Arial");
    EXPECT_EQ(s.bytes[0], 11);
    EXPECT_EQ(s.bytes[12], 0);
    s.setText(std::string(300, 'x'));
    EXPECT_EQ(s.bytes[0], 255);
    EXPECT_EQ(s.text(), std::string(255, 'x'));
}

// Writes random records and reads them back. The files have exactly the record sizes, 168 and 1524
// bytes, and the records read back compare equal to those written.
TEST(SettingsFiles, WriteAndReadBothRecordsExactly) {
    TestDir dir("files");
    DisplaySettings d = DisplaySettings::fromBytes(randomImage<DisplaySettings::kSize>(7));
    GraphDesign g = GraphDesign::fromBytes(randomImage<GraphDesign::kSize>(8));
    ASSERT_TRUE(writeDisplaySettings(dir.path(), d));
    ASSERT_TRUE(writeGraphDesign(graphDesignPath(dir.path()), g));
    EXPECT_EQ(readFileBytes(dir.base() / "SetKetra.nst")->size(), 168u);
    EXPECT_EQ(readFileBytes(dir.base() / "Diz_GRF.nas")->size(), 1524u);

    DisplaySettings d2;
    GraphDesign g2;
    EXPECT_EQ(readDisplaySettings(dir.path(), d2), ReadResult::Ok);
    EXPECT_EQ(readGraphDesign(graphDesignPath(dir.path()), g2), ReadResult::Ok);
    EXPECT_EQ(d2, d);
    EXPECT_EQ(g2, g);

    // Other spellings of the names are the same files.
    fs::rename(dir.base() / "Diz_GRF.nas", dir.base() / "diz_grf.NAS");
    // After a rename to different letter case, graphDesignPath returns the spelling found on disk,
    // so the design file is looked up regardless of case.
    EXPECT_EQ(graphDesignPath(dir.path()), dir.base() / "diz_grf.NAS");
}

// Missing files give Missing. Each size in the loop is zero, double, or one byte off 168 or 1524,
// and never equal to either. Every one gives WrongSize and the records keep their defaults, so a
// read never fills a record partly.
TEST(SettingsFiles, WrongSizeOrMissingFileLeavesTheRecordAsItWas) {
    TestDir dir("wrongsize");
    const DisplaySettings before = defaultDisplaySettings();
    const GraphDesign gBefore = defaultGraphDesign();
    DisplaySettings d = before;
    GraphDesign g = gBefore;
    EXPECT_EQ(readDisplaySettings(dir.path(), d), ReadResult::Missing);
    EXPECT_EQ(readGraphDesign(dir.base() / "none.NAS", g), ReadResult::Missing);

    const fs::path nas = dir.base() / "short.NAS";
    for (const std::size_t size : {std::size_t(0), std::size_t(12), std::size_t(167), std::size_t(169),
                                   std::size_t(1523), std::size_t(1525), std::size_t(2 * 1524)}) {
        // The same 0x7f bytes go to both files, so each size checks both readers at once.
        const std::string bytes(size, '\x7f');
        ASSERT_TRUE(writeFileAtomic(dir.base() / "SetKetra.nst", bytes));
        ASSERT_TRUE(writeFileAtomic(nas, bytes));
        EXPECT_EQ(readDisplaySettings(dir.path(), d), ReadResult::WrongSize) << size;
        EXPECT_EQ(readGraphDesign(nas, g), ReadResult::WrongSize) << size;
        EXPECT_EQ(d, before) << size;
        EXPECT_EQ(g, gBefore) << size;
    }
}

// Two failure paths. In a program directory without Base_Pr, every writer returns false and names
// its file in the error text. With Base_Pr made read-only, the writes fail and the earlier files
// still read back with their old values.
TEST(SettingsFiles, FailedWriteIsReportedAndKeepsThePreviousFile) {
    TestDir dir("readonly");
    // No Base_Pr folder: nothing can be written, and every writer says so.
    const fs::path nowhere = dir.path() / "elsewhere";
    std::string error;
    EXPECT_FALSE(writeDisplaySettings(nowhere, defaultDisplaySettings(), &error));
    EXPECT_NE(error.find("SetKetra.nst"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(writeGraphDesign(graphDesignPath(nowhere), defaultGraphDesign(), &error));
    EXPECT_NE(error.find("Diz_GRF.nas"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(writePortNumber(nowhere, 2, &error));
    EXPECT_NE(error.find("port.dat"), std::string::npos) << error;

    // Root is not stopped by mode bits, so the read-only half would not fail there and is skipped.
    if (::geteuid() == 0) return; // root ignores permission bits
    ASSERT_TRUE(writeDisplaySettings(dir.path(), defaultDisplaySettings()));
    ASSERT_TRUE(writePortNumber(dir.path(), 3));
    ::chmod(dir.base().c_str(), 0500);
    // Mode 0500 on Base_Pr leaves it readable and searchable but not writable, so neither file can
    // be replaced. It is set back to 0700 before the reads, and TestDir's destructor also restores
    // it if an assertion ends the test early.
    DisplaySettings changed = defaultDisplaySettings();
    changed.portNumber = 4;
    EXPECT_FALSE(writeDisplaySettings(dir.path(), changed));
    EXPECT_FALSE(writePortNumber(dir.path(), 4));
    ::chmod(dir.base().c_str(), 0700);
    DisplaySettings d;
    ASSERT_EQ(readDisplaySettings(dir.path(), d), ReadResult::Ok);
    // The port stays at kDefaultPort in the settings file and at 3 in the port file, the values
    // written before the folder was locked.
    EXPECT_EQ(d.portNumber, kDefaultPort);
    EXPECT_EQ(readPortNumber(dir.path()), 3);
}

// With no file the result is nullopt, but a file whose first number cannot be read gives 0. Blank
// lines and spaces before the number are skipped and a missing line ending is accepted. COM2, an
// empty file and a number too large for int all read as 0.
TEST(PortFile, ReadsTheFirstNumberAndWritesOneLine) {
    TestDir dir("port");
    EXPECT_EQ(readPortNumber(dir.path()), std::nullopt);

    const std::pair<const char*, int> cases[] = {
        {"3\r\n", 3},    {"7\r\n", 7}, {"\r\n  4 \r\n", 4},    {"1", 1},
        {"COM2\r\n", 0}, {"", 0},      {"99999999999\r\n", 0},
    };
    for (const auto& [text, port] : cases) {
        ASSERT_TRUE(writeFileAtomic(dir.base() / "Port.dat", text));
        EXPECT_EQ(readPortNumber(dir.path()), port) << text;
    }

    // The file keeps the spelling it already has on disk.
    ASSERT_TRUE(writePortNumber(dir.path(), 7));
    // The port is written as one line ending in CR LF. Once the file is gone, the next write
    // creates it as port.dat.
    EXPECT_EQ(readFileBytes(dir.base() / "Port.dat").value(), "7\r\n");
    fs::remove(dir.base() / "Port.dat");
    ASSERT_TRUE(writePortNumber(dir.path(), 2));
    EXPECT_EQ(readFileBytes(dir.base() / "port.dat").value(), "2\r\n");
}

// Only 1..10 map to a pattern. The values 0, 11 and 255 give nullopt, covering both sides of the
// table up to the largest value of a format byte.
TEST(NumberFormat, OnlyValuesOneToTenNameAPattern) {
    EXPECT_EQ(numberFormatPattern(1), "####0");
    EXPECT_EQ(numberFormatPattern(2), "##0");
    EXPECT_EQ(numberFormatPattern(3), "#,###0.####");
    EXPECT_EQ(numberFormatPattern(10), "#,##0.000");
    EXPECT_EQ(numberFormatPattern(0), std::nullopt);
    EXPECT_EQ(numberFormatPattern(11), std::nullopt);
    EXPECT_EQ(numberFormatPattern(255), std::nullopt);
}

// Compares the data folder shipped with the sources against the defaults in code, byte for byte.
// It then checks that the defaults make a usable chart: six distinct curve colours, none equal to
// the background, every curve shown with a positive width, non-empty font names, known number
// formats and a raster mode from 1 to 11.
TEST(ShippedSettings, FilesMatchTheDefaultsAndLookSensible) {
    const fs::path shipped = fs::path(KETRA_SOURCE_DIR) / "data";
    const auto d = defaultDisplaySettings();
    const auto g = defaultGraphDesign();
    // Regenerate with `ketra-cli make-settings data` when the defaults change.
    EXPECT_TRUE(readFileBytes(shipped / "Base_Pr" / "SetKetra.nst") == asString(d.toBytes()));
    EXPECT_TRUE(readFileBytes(shipped / "Base_Pr" / "Diz_GRF.nas") == asString(g.toBytes()));
    EXPECT_EQ(readPortNumber(shipped), kDefaultPort);
    EXPECT_EQ(d.portNumber, kDefaultPort);

    EXPECT_EQ(std::set<Colour>(g.curveColours.begin(), g.curveColours.end()).size(), 6u);
    EXPECT_NE(g.gridColour, g.backColour);
    EXPECT_NE(d.mainMarkFill, d.accompanyingMarkFill);
    for (int k = 0; k < kCurveKinds; ++k) {
        EXPECT_NE(g.curveColours[std::size_t(k)], g.backColour) << k;
        EXPECT_EQ(g.curveVisible[std::size_t(k)], kShown) << k;
        EXPECT_GT(g.curveWidths[std::size_t(k)], 0) << k;
    }
    for (const auto& f : g.fontNames)
        EXPECT_FALSE(f.text().empty());
    EXPECT_TRUE(numberFormatPattern(g.leftNumberFormat).has_value());
    EXPECT_TRUE(numberFormatPattern(g.bottomNumberFormat).has_value());
    EXPECT_GE(g.frameRasterMode, 1);
    EXPECT_LE(g.frameRasterMode, 11);
}
