#pragma once
// The look of the report pages (RNastroyka): curve pens and fills, axes, grid, separators, the three
// fonts, the colouring mode and the print line factor, and its settings files (*.cfr).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ketra::report {

// Colours are the platform's 32-bit colour values: 0x00BBGGRR.
using Colour = std::int32_t;
inline constexpr Colour kBlack = 0;
inline constexpr Colour kWhite = 0x00FFFFFF;
constexpr Colour rgbColour(int r, int g, int b) {
    return static_cast<Colour>((b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF));
}
constexpr int colourRed(Colour c) {
    return c & 0xFF;
}
constexpr int colourGreen(Colour c) {
    return (c >> 8) & 0xFF;
}
constexpr int colourBlue(Colour c) {
    return (c >> 16) & 0xFF;
}

struct RFont {
    Colour colour = kBlack;
    std::string face = "MS Sans Serif"; // UTF-8
    std::int32_t size = 8;              // points
    std::uint8_t bold = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeout = 0;
    friend bool operator==(const RFont&, const RFont&) = default;
};

enum ColouringMode : int { kColourLines = 0, kColourFilled = 5, kColourHatched = 6 };

// The curve and fill colours a visit starts with, by kind: those of the document chart's legend
// (background grey, sample blue, additions red, green, orange and purple), so that a report tells
// the curves apart as the screen does.
inline constexpr std::array<Colour, 6> kCurveColours = {rgbColour(110, 110, 110), rgbColour(31, 119, 180),
                                                        rgbColour(214, 39, 40),   rgbColour(44, 160, 44),
                                                        rgbColour(255, 127, 14),  rgbColour(148, 103, 189)};

struct ReportSettings {
    std::array<std::int32_t, 6> curveWidth{}; // by curve kind 1..6 as 0..5
    std::array<Colour, 6> curveColour = kCurveColours;
    std::array<std::uint8_t, 6> curveStyle{};
    std::array<Colour, 6> fillColour = kCurveColours;
    std::int32_t axisWidth = 1;
    Colour axisColour = kBlack;
    std::uint8_t axisStyle = 0;
    std::int32_t gridWidth = 1;
    Colour gridColour = kBlack;
    std::uint8_t gridStyle = 0;
    RFont labelFont;
    RFont numbersFont;
    std::int32_t separatorWidth = 1;
    Colour separatorColour = kBlack;
    RFont titleFont{kBlack, "MS Sans Serif", 9, 0, 0, 0, 0};
    std::array<std::uint8_t, 5> options{}; // [1] is the colouring mode (0: lines, as 1 to 3)
    std::uint8_t printLineFactor = 1;

    int colouringMode() const { return options[1]; }
    void setColouringMode(int mode) { options[1] = static_cast<std::uint8_t>(mode); }
    friend bool operator==(const ReportSettings&, const ReportSettings&) = default;
};

// The defaults of the settings window, "Восстановление", "Отмена" and of each activation of the
// report window. Curve line and fill colours are left as they are.
void restoreDefaults(ReportSettings& s);

inline constexpr int kCfrLines = 59;

// The 59 lines of a settings file (Windows-1251, CR LF).
std::string cfrText(const ReportSettings& s);
// Reads the lines in order into `s`. A line that is not a number where one is expected stops the
// reading: false, the values read before it stay and `error` says which line.
bool parseCfr(std::string_view text, ReportSettings& s, std::string* error = nullptr);

bool writeCfrFile(const std::filesystem::path& path, const ReportSettings& s, std::string* error = nullptr);
// False when the file cannot be opened (the record unchanged) or a line stopped the reading.
bool readCfrFile(const std::filesystem::path& path, ReportSettings& s, std::string* error = nullptr);

} // namespace ketra::report
