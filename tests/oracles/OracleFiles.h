#pragma once
// The protocol file and the working files, read and written straight from and to the 55,176-byte
// record image by field offsets, independently of the product's record type.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oracle {

using Image = std::vector<std::uint8_t>;

std::string protocolText(const Image& image);

struct ReadOptions {
    bool currentDoc = false; // the current.doc reader: other format message, status kept on it
    std::string displayName; // file name in the format message
    std::string fullPath;    // path in the read-failure message
};
// Reads into `image`; messages (UTF-8) are appended to `messages`.
void readProtocol(std::string_view text, Image& image, const ReadOptions& options,
                  std::vector<std::string>& messages);

std::string curvesText(const Image& image);
// Absent text: the file is missing. True when read to the end.
bool readCurves(const std::optional<std::string>& text, Image& image);

std::string clipboardText(const Image& image, int kind);
// Pasting the clipboard into a kind (absent text: no clipboard file); curveCount raised to the kind.
void readClipboard(const std::optional<std::string>& text, Image& image, int kind);
std::string rawRunText(const std::vector<double>& values, int count);
std::string runCurveText(const std::vector<double>& currents, const std::vector<double>& potentials, int n);
std::string kindCurveText(const std::vector<double>& currents, const std::vector<double>& potentials);

struct RunRead {
    bool ok = false;
    int count = 0;
    double least = 1000000.0;
    double greatest = -1000000.0;
    std::vector<double> currents, potentials;
};
// mode 1: count line first (limited to 0..20000); mode 2: 501 points. Arrays keep their size.
RunRead readRun(std::string_view text, int mode, std::vector<double> currents, std::vector<double> potentials,
                int count);

// Field access by offset (the layout of the image).
double realAt(const Image& im, std::size_t off);
void setReal(Image& im, std::size_t off, double v);
std::string strAt(const Image& im, std::size_t off, std::size_t cap);
void setStr(Image& im, std::size_t off, std::size_t cap, std::string_view s);
std::int32_t intAt(const Image& im, std::size_t off);
void setInt(Image& im, std::size_t off, std::int32_t v);

inline constexpr std::size_t kImage = 55176;
inline std::size_t curveOff(int kind) {
    return 856 + 8016 * static_cast<std::size_t>(kind - 1);
}
inline std::size_t potentialOff(int kind, int i) {
    return curveOff(kind) + 8 * static_cast<std::size_t>(i - 1);
}
inline std::size_t currentOff(int kind, int i) {
    return curveOff(kind) + 4008 + 8 * static_cast<std::size_t>(i - 1);
}
inline constexpr std::size_t kCurveCount = 54072;

} // namespace oracle
