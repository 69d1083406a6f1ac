#pragma once
// The measurement protocol: one plain value of fixed layout, exchanged whole between all parts of
// the system. Its byte image (55,176 bytes) is itself a file format.
#include "protocol/ShortString.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ketra::protocol {

inline constexpr int kCurveKinds = 6;
inline constexpr int kElements = 5;
inline constexpr int kPoints = 501;
inline constexpr int kCommentLines = 20;
inline constexpr std::size_t kImageSize = 55176;

// Hand-over flag values of `status`.
enum : std::uint8_t { kStatusNone = 0, kStatusAccepted = 1, kStatusReadFailed = 13, kStatusChangedSaved = 250 };

enum class CurveKind : int { Background = 1, Sample = 2, Addition1 = 3, Addition2 = 4, Addition3 = 5, Addition4 = 6 };

// Names of the kinds and their series titles (UTF-8), kind 1..6: the source texts, as the archive's
// entries and the files keep them (context "ProtocolRecord"); shownCurveKindName is the name in the
// interface's language.
std::string_view curveKindName(int kind);
std::string_view curveKindSeriesTitle(int kind);
std::string shownCurveKindName(int kind);

struct CurveSlot {
    std::array<double, kPoints> potential{};
    std::array<double, kPoints> current{};
    friend bool operator==(const CurveSlot&, const CurveSlot&) = default;
};

struct ElementRange {
    double rangeMin = 0;
    double rangeMax = 0;
    double reductionPotential = 0;
    friend bool operator==(const ElementRange&, const ElementRange&) = default;
};

struct ElementAdditions {
    double additionConcentration = 0;
    std::array<double, 4> additionVolume{};
    friend bool operator==(const ElementAdditions&, const ElementAdditions&) = default;
};

// Fields in image order. Arrays are 0-based here; the accessors below take the 1-based numbers the
// rest of the system speaks (kinds 1..6, elements 1..5, points 1..501, additions 1..4).
struct ProtocolRecord {
    std::uint8_t status = 0;
    std::array<std::uint8_t, 4> headerBytes{};
    ShortString<3> methodNumber;
    ShortString<7> auxText7;
    ShortString<3> auxText3;
    ShortString<255> filePath;
    ShortString<15> measurementDate;
    ShortString<15> measurementTime;
    ShortString<15> sampleKind;
    double accumulationPotential = 0;
    double accumulationTime = 0;
    double acAmplitude = 0;
    double sweepRate = 0;
    double sweepAmplitude = 0;
    double currentRange = 0;
    double cleaningPotential = 0;
    double cellSampleVolume = 0;
    ShortString<3> sweepDirection;
    double totalSampleVolume = 0;
    double initialAmount = 0;
    std::array<ShortString<2>, kElements> elementSymbols;
    std::array<ShortString<15>, kElements> elementLabels;
    std::array<ShortString<2>, 4> extraSymbols;
    std::array<ElementRange, kElements> elementRanges{};
    std::array<ElementAdditions, kElements> additions{};
    double gain = 0;
    std::array<CurveSlot, kCurveKinds> curves{};
    std::array<ShortString<255>, kCommentLines> commentLines;
    std::uint8_t curveCount = 0;
    std::array<ShortString<2>, kElements> resultSymbols;
    std::array<double, kElements> concByHeight{};
    std::array<double, kElements> concByArea{};
    std::array<double, kElements> addedConcentration{};
    std::array<double, kElements> netSignal{};
    std::array<double, kElements> errorByHeight{};
    std::array<double, kElements> errorByArea{};
    std::array<std::array<double, kCurveKinds>, kElements> peakHeights{}; // [element][kind]
    std::array<std::array<double, kCurveKinds>, kElements> peakAreas{};   // [element][kind]
    std::array<std::int32_t, kElements> windowFirst{};
    std::array<std::int32_t, kElements> windowLast{};
    std::array<std::int32_t, kElements> windowCount{};
    std::uint8_t auxByte = 0;
    std::uint8_t currentElement = 0;
    std::uint8_t processingMode = 0;
    std::array<std::int32_t, 6> auxLongs{};
    std::array<std::array<double, 5>, kElements> deltaConcentrations{}; // [element][kind 2..6 as 0..4]
    std::array<double, kElements> fittedSignal{};
    std::array<double, 5> tail{};

    // All bytes 0.
    void clear() { *this = ProtocolRecord{}; }

    // The 55,176-byte image. Alignment gaps, bytes past each string's length, `filePath` and `tail`
    // carry no meaning and are written as 0.
    std::vector<std::uint8_t> toImage() const;
    // Takes exactly kImageSize bytes; anything else is refused and the record is left unchanged.
    bool fromImage(std::span<const std::uint8_t> image);

    double& potential(int kind, int point) { return curves[kind - 1].potential[point - 1]; }
    double potential(int kind, int point) const { return curves[kind - 1].potential[point - 1]; }
    double& current(int kind, int point) { return curves[kind - 1].current[point - 1]; }
    double current(int kind, int point) const { return curves[kind - 1].current[point - 1]; }

    ShortString<2>& elementSymbol(int e) { return elementSymbols[e - 1]; }
    const ShortString<2>& elementSymbol(int e) const { return elementSymbols[e - 1]; }
    ShortString<15>& elementLabel(int e) { return elementLabels[e - 1]; }
    const ShortString<15>& elementLabel(int e) const { return elementLabels[e - 1]; }
    double& rangeMin(int e) { return elementRanges[e - 1].rangeMin; }
    double rangeMin(int e) const { return elementRanges[e - 1].rangeMin; }
    double& rangeMax(int e) { return elementRanges[e - 1].rangeMax; }
    double rangeMax(int e) const { return elementRanges[e - 1].rangeMax; }
    double& reductionPotential(int e) { return elementRanges[e - 1].reductionPotential; }
    double reductionPotential(int e) const { return elementRanges[e - 1].reductionPotential; }
    double& additionConcentration(int e) { return additions[e - 1].additionConcentration; }
    double additionConcentration(int e) const { return additions[e - 1].additionConcentration; }
    double& additionVolume(int e, int j) { return additions[e - 1].additionVolume[j - 1]; }
    double additionVolume(int e, int j) const { return additions[e - 1].additionVolume[j - 1]; }

    double& peakHeight(int e, int kind) { return peakHeights[e - 1][kind - 1]; }
    double peakHeight(int e, int kind) const { return peakHeights[e - 1][kind - 1]; }
    double& peakArea(int e, int kind) { return peakAreas[e - 1][kind - 1]; }
    double peakArea(int e, int kind) const { return peakAreas[e - 1][kind - 1]; }
    // ΔC of kind 2..6 of element e.
    double& deltaConcentration(int e, int kind) { return deltaConcentrations[e - 1][kind - 2]; }
    double deltaConcentration(int e, int kind) const { return deltaConcentrations[e - 1][kind - 2]; }

    // 1 by height, 2 by area; any other stored value counts as 1.
    int effectiveProcessingMode() const { return processingMode == 2 ? 2 : 1; }
    // True when every current of the kind is 0 (an empty slot, whatever curveCount says).
    bool curveIsEmpty(int kind) const;

    friend bool operator==(const ProtocolRecord&, const ProtocolRecord&) = default;
};

} // namespace ketra::protocol
