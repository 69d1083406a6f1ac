/*
 * Serialises two fixed-size binary settings records, and reads or writes them and the port number
 * under Base_Pr. Each record has one walk function that visits its fields in file order.
 * ImageWriter and ImageReader offer the same calls to that walk, so toBytes and fromBytes run the
 * same walk over the same little-endian offsets. A file is read only if its size equals the
 * record's kSize, and a write replaces the whole file atomically. The default functions build
 * complete records in code.
 */
#include "settings_lib/SettingsFiles.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/TextReader.h"

#include <cstdlib>
#include <cstring>

namespace ketra::settings {
namespace {

// One list of fields per record drives both directions, so the reader and the writer cannot
// disagree on the layout. `at` states the offset of the next field; a list that strays from the
// layout stops at once rather than writing past the image.
void checkOffset(std::size_t pos, std::size_t expected) {
    if (pos != expected) std::abort();
}

// Writes into a buffer the caller sizes; the walk's at() checks keep the position in step with the
// layout.
class ImageWriter {
public:
    explicit ImageWriter(std::uint8_t* out) : m_out(out) {}
    void at(std::size_t offset) const { checkOffset(m_pos, offset); }
    void u8(const std::uint8_t& v) { m_out[m_pos++] = v; }
    // Little-endian: 0x11223344 is written as 44 33 22 11.
    void u32(const std::uint32_t& v) {
        for (int i = 0; i < 4; ++i)
            m_out[m_pos++] = std::uint8_t(v >> (8 * i));
    }
    // Negative values keep their two's-complement bits, so -1 is written as FF FF FF FF.
    void i32(const std::int32_t& v) { u32(static_cast<std::uint32_t>(v)); }
    template <std::size_t N> void raw(const std::array<std::uint8_t, N>& a) {
        std::memcpy(m_out + m_pos, a.data(), N);
        m_pos += N;
    }
    void str(const SettingsString& s) { raw(s.bytes); }
    std::size_t pos() const { return m_pos; }

private:
    std::uint8_t* m_out;
    std::size_t m_pos = 0;
};

class ImageReader {
public:
    explicit ImageReader(const std::uint8_t* in) : m_in(in) {}
    void at(std::size_t offset) const { checkOffset(m_pos, offset); }
    void u8(std::uint8_t& v) { v = m_in[m_pos++]; }
    // Rebuilds the value with the least significant byte first, the reverse of ImageWriter::u32.
    void u32(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(m_in[m_pos++]) << (8 * i);
    }
    // Reading FF FF FF FF gives -1 again, so signed fields round-trip.
    void i32(std::int32_t& v) {
        std::uint32_t u = 0;
        u32(u);
        v = static_cast<std::int32_t>(u);
    }
    template <std::size_t N> void raw(std::array<std::uint8_t, N>& a) {
        std::memcpy(a.data(), m_in + m_pos, N);
        m_pos += N;
    }
    void str(SettingsString& s) { raw(s.bytes); }
    std::size_t pos() const { return m_pos; }

private:
    const std::uint8_t* m_in;
    std::size_t m_pos = 0;
};

// The record is 12 raw bytes, the port byte at 12, 115 raw bytes up to 128, four colours at
// 128..143 and raw bytes from 144. Raw blocks are copied in both directions, so bytes the record
// does not interpret survive a read and a write.
template <class Io, class Rec> void walkDisplaySettings(Io& io, Rec& r) {
    io.at(0), io.raw(r.carried0);
    io.at(12), io.u8(r.portNumber);
    io.at(13), io.raw(r.carried13);
    io.at(128), io.u32(r.accompanyingMarkFill);
    io.at(132), io.u32(r.accompanyingLabelFont);
    io.at(136), io.u32(r.mainMarkFill);
    io.at(140), io.u32(r.mainLabelFont);
    io.at(144), io.raw(r.carried144);
    io.at(DisplaySettings::kSize);
}

// Groups follow each other without gaps: at(4) plus three colours reaches 16, six curve colours
// reach 40, six widths run 100..124, and the font names fill 156..1436, 1280 bytes. If an array's
// size changes, the next at() sees the wrong position and aborts.
template <class Io, class Rec> void walkGraphDesign(Io& io, Rec& r) {
    io.at(0), io.raw(r.carried0);
    io.at(4), io.u32(r.frameColour);
    io.u32(r.bottomAxisColour);
    io.u32(r.leftAxisColour);
    io.at(16);
    for (auto& c : r.curveColours)
        io.u32(c);
    io.at(40), io.u32(r.gridColour);
    io.u32(r.bottomNumbersColour);
    io.u32(r.leftNumbersColour);
    io.at(52), io.u32(r.panelColour);
    io.u32(r.backColour);
    io.at(60), io.u32(r.gradientStartProcessing);
    io.u32(r.gradientStartMeasurement);
    io.u32(r.gradientEndProcessing);
    io.u32(r.gradientEndMeasurement);
    io.at(76), io.u32(r.bottomTitleColour);
    io.u32(r.leftTitleColour);
    io.u32(r.chartTitleColour);
    io.at(88), io.i32(r.frameWidth);
    io.i32(r.bottomAxisWidth);
    io.i32(r.leftAxisWidth);
    io.at(100);
    for (auto& w : r.curveWidths)
        io.i32(w);
    io.at(124), io.i32(r.gridWidth);
    io.at(128), io.i32(r.bottomNumbersSize);
    io.i32(r.leftNumbersSize);
    io.i32(r.bottomTitleSize);
    io.i32(r.leftTitleSize);
    io.i32(r.chartTitleSize);
    io.at(148), io.i32(r.bottomMinorTicks);
    io.i32(r.leftMinorTicks);
    io.at(156);
    for (auto& f : r.fontNames)
        io.str(f);
    // From here the fields are single bytes: five font styles up to 1441, four gradient directions
    // up to 1445, three pen styles, then six curve pen styles at 1448..1454.
    io.at(1436);
    for (auto& s : r.fontStyles)
        io.u8(s);
    io.at(1441);
    for (auto& d : r.gradientDirections)
        io.u8(d);
    io.at(1445), io.u8(r.framePenStyle);
    io.u8(r.bottomAxisPenStyle);
    io.u8(r.leftAxisPenStyle);
    io.at(1448);
    for (auto& s : r.curvePenStyles)
        io.u8(s);
    io.at(1454), io.u8(r.gridPenStyle);
    io.at(1455), io.u8(r.frameVisible);
    io.u8(r.bottomAxisVisible);
    io.u8(r.leftAxisVisible);
    io.at(1458);
    for (auto& v : r.curveVisible)
        io.u8(v);
    io.at(1464), io.u8(r.gridVisible);
    io.at(1465), io.u8(r.gradientShown);
    io.u8(r.backColourUsed);
    io.u8(r.carried1467);
    io.at(1468), io.i32(r.frameRasterMode);
    io.at(1472), io.u8(r.leftTitleShown);
    io.u8(r.bottomTitleShown);
    io.u8(r.chartTitleShown);
    io.at(1475), io.u8(r.view3D);
    io.u8(r.depth3D);
    io.at(1477), io.u8(r.marginTop);
    io.u8(r.marginBottom);
    io.u8(r.marginLeft);
    io.u8(r.marginRight);
    io.at(1481), io.raw(r.carried1481);
    io.at(1484), io.i32(r.leftWallSize);
    io.i32(r.bottomWallSize);
    io.at(1492), io.u32(r.leftWallFill);
    io.u32(r.bottomWallFill);
    io.u32(r.leftWallBorder);
    io.u32(r.bottomWallBorder);
    io.at(1508), io.u8(r.leftWallBorderVisible);
    io.u8(r.bottomWallBorderVisible);
    io.at(1510), io.raw(r.carried1510);
    io.at(1512), io.i32(r.leftWallBorderWidth);
    io.i32(r.bottomWallBorderWidth);
    io.at(1520), io.u8(r.leftWallBorderPenStyle);
    io.u8(r.bottomWallBorderPenStyle);
    io.at(1522), io.u8(r.leftNumberFormat);
    io.u8(r.bottomNumberFormat);
    io.at(GraphDesign::kSize);
}

// Reads a file that must hold exactly one record of `size` bytes.
ReadResult readRecordFile(const std::filesystem::path& file, std::size_t size, std::string& bytes) {
    // A file that cannot be read is Missing; any other length, longer or shorter, is WrongSize and
    // leaves `bytes` unchanged.
    auto data = common::readFileBytes(file);
    if (!data) return ReadResult::Missing;
    if (data->size() != size) return ReadResult::WrongSize;
    bytes = std::move(*data);
    return ReadResult::Ok;
}

template <std::size_t N>
bool writeImage(const std::filesystem::path& file, const std::array<std::uint8_t, N>& image,
                std::string* error) {
    // The image goes out as raw bytes and replaces the file whole; the file is never patched in
    // place.
    return common::writeFileAtomic(
        file, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), error);
}

} // namespace

std::string SettingsString::text() const {
    // Byte 0 holds the length and the text follows, so "abc" is stored as 3, then a, b, c.
    return std::string(reinterpret_cast<const char*>(bytes.data() + 1), bytes[0]);
}

std::string SettingsString::utf8() const {
    return common::cp1251ToUtf8(text());
}

void SettingsString::setText(std::string_view cp1251) {
    // Texts over 255 bytes are cut to 255 so the length fits in byte 0; CP1251 uses one byte per
    // character.
    const std::size_t n = cp1251.size() < 255 ? cp1251.size() : 255;
    // Clearing first zeroes the tail, so a shorter text leaves no bytes of the previous one in the
    // image.
    bytes.fill(0);
    bytes[0] = std::uint8_t(n);
    std::memcpy(bytes.data() + 1, cp1251.data(), n);
}

void SettingsString::setUtf8(std::string_view utf8) {
    setText(common::utf8ToCp1251(utf8));
}

DisplaySettings::Image DisplaySettings::toBytes() const {
    // Zero-initialised, though the walk writes every byte from 0 up to kSize.
    Image image{};
    ImageWriter w(image.data());
    walkDisplaySettings(w, *this);
    return image;
}

DisplaySettings DisplaySettings::fromBytes(const Image& image) {
    // Starts from a default record, and the walk then overwrites every field.
    DisplaySettings r;
    ImageReader rd(image.data());
    walkDisplaySettings(rd, r);
    return r;
}

GraphDesign::Image GraphDesign::toBytes() const {
    Image image{};
    ImageWriter w(image.data());
    walkGraphDesign(w, *this);
    return image;
}

GraphDesign GraphDesign::fromBytes(const Image& image) {
    GraphDesign r;
    ImageReader rd(image.data());
    walkGraphDesign(rd, r);
    return r;
}

// Maps format codes 1..10 to patterns: code 7 is index 6, "#,##0.###". Zero, negatives and codes
// above 10 give nullopt.
std::optional<std::string_view> numberFormatPattern(int value) {
    static constexpr std::string_view kPatterns[] = {"####0",     "##0",        "#,###0.####", "#,###0.0",
                                                     "#,###0.00", "#,###0.000", "#,##0.###",   "#,##0.0",
                                                     "#,##0.00",  "#,##0.000"};
    if (value < 1 || value > 10) return std::nullopt;
    return kPatterns[value - 1];
}

DisplaySettings defaultDisplaySettings() {
    DisplaySettings d;
    // Only the port and the four colours are set; the raw blocks keep the record's default
    // contents.
    d.portNumber = kDefaultPort;
    d.accompanyingMarkFill = rgb(91, 155, 213);
    d.accompanyingLabelFont = rgb(31, 78, 121);
    d.mainMarkFill = rgb(237, 125, 49);
    d.mainLabelFont = rgb(150, 54, 12);
    return d;
}

GraphDesign defaultGraphDesign() {
    GraphDesign g;
    const Colour ink = rgb(40, 40, 40);
    g.frameColour = rgb(90, 90, 90);
    g.bottomAxisColour = ink;
    g.leftAxisColour = ink;
    // Background, sample, then the four additions: far apart in hue and readable on white.
    g.curveColours = {rgb(110, 110, 110), rgb(31, 119, 180), rgb(214, 39, 40),
                      rgb(44, 160, 44),   rgb(255, 127, 14), rgb(148, 103, 189)};
    g.gridColour = rgb(220, 220, 220);
    g.bottomNumbersColour = ink;
    g.leftNumbersColour = ink;
    g.panelColour = rgb(240, 240, 240);
    g.backColour = rgb(255, 255, 255);
    g.gradientStartProcessing = rgb(255, 255, 255);
    g.gradientEndProcessing = rgb(226, 236, 247);
    g.gradientStartMeasurement = rgb(255, 255, 255);
    g.gradientEndMeasurement = rgb(232, 245, 233);
    g.bottomTitleColour = ink;
    g.leftTitleColour = ink;
    g.chartTitleColour = ink;

    g.frameWidth = 1;
    g.bottomAxisWidth = 1;
    g.leftAxisWidth = 1;
    // std::array assignment: a shorter list would leave zeros in the remaining curves, and a
    // longer one does not compile.
    g.curveWidths = {2, 2, 2, 2, 2, 2};
    g.gridWidth = 1;
    g.bottomNumbersSize = 8;
    g.leftNumbersSize = 8;
    g.bottomTitleSize = 9;
    g.leftTitleSize = 9;
    g.chartTitleSize = 10;
    g.bottomMinorTicks = 4;
    g.leftMinorTicks = 4;
    // Every font name gets the same face, stored as CP1251 through setText.
    for (auto& f : g.fontNames)
        f.setText("DejaVu Sans");
    // Of the five styles, only the last is bold.
    g.fontStyles = {0, 0, 0, 0, kFontBold};

    g.gradientDirections = {1, 0, 0, 0};
    g.framePenStyle = kPenSolid;
    g.bottomAxisPenStyle = kPenSolid;
    g.leftAxisPenStyle = kPenSolid;
    g.curvePenStyles = {kPenSolid, kPenSolid, kPenSolid, kPenSolid, kPenSolid, kPenSolid};
    g.gridPenStyle = kPenDot;
    g.frameVisible = kShown;
    g.bottomAxisVisible = kShown;
    g.leftAxisVisible = kShown;
    g.curveVisible = {kShown, kShown, kShown, kShown, kShown, kShown};
    g.gridVisible = kShown;
    g.gradientShown = 0;
    g.backColourUsed = 1;
    g.frameRasterMode = 2; // pen colour

    g.leftTitleShown = 1;
    g.bottomTitleShown = 1;
    g.chartTitleShown = 0;
    g.view3D = 0;
    g.depth3D = 15;
    g.marginTop = 4;
    g.marginBottom = 4;
    g.marginLeft = 3;
    g.marginRight = 3;

    g.leftWallSize = 8;
    g.bottomWallSize = 8;
    g.leftWallFill = rgb(245, 245, 245);
    g.bottomWallFill = rgb(245, 245, 245);
    g.leftWallBorder = rgb(160, 160, 160);
    g.bottomWallBorder = rgb(160, 160, 160);
    g.leftWallBorderVisible = kShown;
    g.bottomWallBorderVisible = kShown;
    g.leftWallBorderWidth = 1;
    g.bottomWallBorderWidth = 1;
    g.leftWallBorderPenStyle = kPenSolid;
    g.bottomWallBorderPenStyle = kPenSolid;
    g.leftNumberFormat = 7;   // "#,##0.###": currents
    g.bottomNumberFormat = 2; // "##0": potentials in mV
    return g;
}

std::filesystem::path displaySettingsPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\SetKetra.nst");
}

std::filesystem::path graphDesignPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Diz_GRF.nas");
}

std::filesystem::path portFilePath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\port.dat");
}

ReadResult readDisplaySettings(const std::filesystem::path& programDir, DisplaySettings& record) {
    std::string bytes;
    // On any result but Ok, `record` is left as the caller passed it.
    const ReadResult r = readRecordFile(displaySettingsPath(programDir), DisplaySettings::kSize, bytes);
    if (r != ReadResult::Ok) return r;
    DisplaySettings::Image image;
    // readRecordFile has already checked that bytes.size() equals kSize, so this copy fills the
    // image exactly.
    std::memcpy(image.data(), bytes.data(), image.size());
    record = DisplaySettings::fromBytes(image);
    return r;
}

// Takes a file rather than the program directory, so a design can be read from any file;
// graphDesignPath names the workspace's file.
ReadResult readGraphDesign(const std::filesystem::path& file, GraphDesign& record) {
    std::string bytes;
    const ReadResult r = readRecordFile(file, GraphDesign::kSize, bytes);
    if (r != ReadResult::Ok) return r;
    GraphDesign::Image image;
    std::memcpy(image.data(), bytes.data(), image.size());
    record = GraphDesign::fromBytes(image);
    return r;
}

bool writeDisplaySettings(const std::filesystem::path& programDir, const DisplaySettings& record,
                          std::string* error) {
    return writeImage(displaySettingsPath(programDir), record.toBytes(), error);
}

bool writeGraphDesign(const std::filesystem::path& file, const GraphDesign& record, std::string* error) {
    return writeImage(file, record.toBytes(), error);
}

std::optional<int> readPortNumber(const std::filesystem::path& programDir) {
    // A file that does not open gives nullopt, which is distinct from the 0 that unreadable text
    // gives.
    auto reader = common::TextReader::open(portFilePath(programDir));
    if (!reader) return std::nullopt;
    // Text that is not a number reads 0, which names no port.
    return reader->readInt();
}

bool writePortNumber(const std::filesystem::path& programDir, int port, std::string* error) {
    // One decimal line with a CRLF ending; port 3 is written as "3\r\n".
    const std::string text = common::formatInt(port) + "\r\n";
    return common::writeFileAtomic(portFilePath(programDir), text, error);
}

} // namespace ketra::settings
