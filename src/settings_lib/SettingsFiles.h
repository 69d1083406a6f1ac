#pragma once
// The display settings, the chart look and the port number: their records and files under
// Base_Pr. The records are whole binary images; bytes that nothing here gives a meaning are kept
// as they were read, so a file read and written back is byte for byte the same.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::settings {

// A colour value as the files store it: red in the low byte, then green, then blue; a value with
// the top bit set names a system colour.
using Colour = std::uint32_t;
constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return Colour(r) | (Colour(g) << 8) | (Colour(b) << 16);
}
constexpr bool isSystemColour(Colour c) {
    return (c & 0x80000000u) != 0;
}
constexpr std::uint8_t redOf(Colour c) {
    return std::uint8_t(c);
}
constexpr std::uint8_t greenOf(Colour c) {
    return std::uint8_t(c >> 8);
}
constexpr std::uint8_t blueOf(Colour c) {
    return std::uint8_t(c >> 16);
}

// Font style flags.
inline constexpr std::uint8_t kFontBold = 1;
inline constexpr std::uint8_t kFontItalic = 2;
inline constexpr std::uint8_t kFontUnderline = 4;
inline constexpr std::uint8_t kFontStrikeOut = 8;

// Pen styles.
inline constexpr std::uint8_t kPenSolid = 0;
inline constexpr std::uint8_t kPenDash = 1;
inline constexpr std::uint8_t kPenDot = 2;
inline constexpr std::uint8_t kPenDashDot = 3;
inline constexpr std::uint8_t kPenDashDotDot = 4;

// Visible flags: any value other than these leaves the element as it is.
inline constexpr std::uint8_t kHidden = 0;
inline constexpr std::uint8_t kShown = 1;
inline constexpr std::uint8_t kUnchanged = 255;

// A 256-byte string field: a length byte and Windows-1251 characters. The bytes past the length are
// kept as read.
struct SettingsString {
    std::array<std::uint8_t, 256> bytes{};

    std::string text() const; // Windows-1251
    std::string utf8() const;
    // Keeps the first 255 characters and clears the bytes past them.
    void setText(std::string_view cp1251);
    void setUtf8(std::string_view utf8);
};

// The display and port settings (the whole of SetKetra.nst).
struct DisplaySettings {
    static constexpr std::size_t kSize = 168;
    using Image = std::array<std::uint8_t, kSize>;

    std::array<std::uint8_t, 12> carried0{};
    std::uint8_t portNumber = 0; // COM port of the instrument, 1 to 4
    std::array<std::uint8_t, 115> carried13{};
    Colour accompanyingMarkFill = 0;  // reference marks of the accompanying elements
    Colour accompanyingLabelFont = 0; // their labels
    Colour mainMarkFill = 0;          // reference mark of the main element
    Colour mainLabelFont = 0;         // its label
    std::array<std::uint8_t, 24> carried144{};

    Image toBytes() const;
    static DisplaySettings fromBytes(const Image& image);
    friend bool operator==(const DisplaySettings&, const DisplaySettings&) = default;
};

// Indices of the five fonts of the chart, in the order of the record.
enum class ChartFont { BottomNumbers = 0, LeftNumbers, BottomTitle, LeftTitle, ChartTitle };
inline constexpr int kChartFonts = 5;
inline constexpr int kCurveKinds = 6;

// The look of the voltammogram charts (Diz_GRF.nas and any *.NAS file). The bottom axis is the
// potential axis, the left axis the current axis. Arrays over curve kinds are indexed by kind - 1.
struct GraphDesign {
    static constexpr std::size_t kSize = 1524;
    using Image = std::array<std::uint8_t, kSize>;

    std::array<std::uint8_t, 4> carried0{};
    Colour frameColour = 0;
    Colour bottomAxisColour = 0;
    Colour leftAxisColour = 0;
    std::array<Colour, kCurveKinds> curveColours{}; // kind 1 also colours the spare series
    Colour gridColour = 0;
    Colour bottomNumbersColour = 0;
    Colour leftNumbersColour = 0;
    Colour panelColour = 0;
    Colour backColour = 0; // the working field
    Colour gradientStartProcessing = 0;
    Colour gradientStartMeasurement = 0;
    Colour gradientEndProcessing = 0;
    Colour gradientEndMeasurement = 0;
    Colour bottomTitleColour = 0;
    Colour leftTitleColour = 0;
    Colour chartTitleColour = 0;

    std::int32_t frameWidth = 0;
    std::int32_t bottomAxisWidth = 0;
    std::int32_t leftAxisWidth = 0;
    std::array<std::int32_t, kCurveKinds> curveWidths{};
    std::int32_t gridWidth = 0;
    std::int32_t bottomNumbersSize = 0;
    std::int32_t leftNumbersSize = 0;
    std::int32_t bottomTitleSize = 0;
    std::int32_t leftTitleSize = 0;
    std::int32_t chartTitleSize = 0;
    std::int32_t bottomMinorTicks = 0; // 0 to 10
    std::int32_t leftMinorTicks = 0;

    std::array<SettingsString, kChartFonts> fontNames{}; // indexed by ChartFont
    std::array<std::uint8_t, kChartFonts> fontStyles{};

    // Gradient direction bytes in the order top-bottom, bottom-top, left-right, right-left.
    std::array<std::uint8_t, 4> gradientDirections{};

    std::uint8_t framePenStyle = 0;
    std::uint8_t bottomAxisPenStyle = 0;
    std::uint8_t leftAxisPenStyle = 0;
    std::array<std::uint8_t, kCurveKinds> curvePenStyles{};
    std::uint8_t gridPenStyle = 0;

    std::uint8_t frameVisible = 0;
    std::uint8_t bottomAxisVisible = 0;
    std::uint8_t leftAxisVisible = 0;
    std::array<std::uint8_t, kCurveKinds> curveVisible{};
    std::uint8_t gridVisible = 0;

    std::uint8_t gradientShown = 0;
    std::uint8_t backColourUsed = 0; // 0: the platform's default back
    std::uint8_t carried1467 = 0;
    std::int32_t frameRasterMode = 0; // 1 to 11

    std::uint8_t leftTitleShown = 0;
    std::uint8_t bottomTitleShown = 0;
    std::uint8_t chartTitleShown = 0;
    std::uint8_t view3D = 0;
    std::uint8_t depth3D = 0;   // percent, 1 to 100
    std::uint8_t marginTop = 0; // percent
    std::uint8_t marginBottom = 0;
    std::uint8_t marginLeft = 0;
    std::uint8_t marginRight = 0;
    std::array<std::uint8_t, 3> carried1481{};

    std::int32_t leftWallSize = 0;
    std::int32_t bottomWallSize = 0;
    Colour leftWallFill = 0;
    Colour bottomWallFill = 0;
    Colour leftWallBorder = 0;
    Colour bottomWallBorder = 0;
    std::uint8_t leftWallBorderVisible = 0;
    std::uint8_t bottomWallBorderVisible = 0;
    std::array<std::uint8_t, 2> carried1510{};
    std::int32_t leftWallBorderWidth = 0;
    std::int32_t bottomWallBorderWidth = 0;
    std::uint8_t leftWallBorderPenStyle = 0;
    std::uint8_t bottomWallBorderPenStyle = 0;
    std::uint8_t leftNumberFormat = 0; // 1 to 10, see numberFormatPattern
    std::uint8_t bottomNumberFormat = 0;

    Image toBytes() const;
    static GraphDesign fromBytes(const Image& image);
    bool operator==(const GraphDesign& o) const { return toBytes() == o.toBytes(); }
};

// The picture of an axis number format value ("####0" for 1 ... "#,##0.000" for 10); no value for
// any other, which leaves the axis format unchanged.
std::optional<std::string_view> numberFormatPattern(int value);

// The records and files shipped with the program; also what the program goes on with when the
// settings files are missing.
DisplaySettings defaultDisplaySettings();
GraphDesign defaultGraphDesign();
inline constexpr int kDefaultPort = 2;

// The files under the program directory.
std::filesystem::path displaySettingsPath(const std::filesystem::path& programDir); // SetKetra.nst
std::filesystem::path graphDesignPath(const std::filesystem::path& programDir);     // Diz_GRF.nas
std::filesystem::path portFilePath(const std::filesystem::path& programDir);        // port.dat

enum class ReadResult {
    Ok,
    Missing,   // the file cannot be opened
    WrongSize, // not exactly one record: rejected whole
};

// Each reader changes the record only when it returns Ok.
ReadResult readDisplaySettings(const std::filesystem::path& programDir, DisplaySettings& record);
ReadResult readGraphDesign(const std::filesystem::path& file, GraphDesign& record);

// Each writer creates the file anew as exactly one record, atomically. On failure the previous file
// stays, false is returned and `error` (when given) says why.
bool writeDisplaySettings(const std::filesystem::path& programDir, const DisplaySettings& record,
                          std::string* error = nullptr);
bool writeGraphDesign(const std::filesystem::path& file, const GraphDesign& record,
                      std::string* error = nullptr);

// The first line of port.dat as an integer (any value; only 1 to 4 name a port). No value when the
// file cannot be opened.
std::optional<int> readPortNumber(const std::filesystem::path& programDir);
// One line, the number in decimal, CR LF.
bool writePortNumber(const std::filesystem::path& programDir, int port, std::string* error = nullptr);

} // namespace ketra::settings
