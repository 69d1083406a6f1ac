#pragma once
// Peak height and area from the marks, and the concentration of the element in the cell by the
// method of standard additions, with its error and the data of the concentration chart.
#include "common/Translate.h"
#include "processing/PeakDetection.h"
#include "protocol/ProtocolRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::processing {

enum : int { kSignalHeight = 1, kSignalArea = 2 };

// Results of the element being processed. Arrays are indexed by curve kind 1..6 (element 0 unused).
struct ProcessingResults {
    std::array<double, 7> height{};
    std::array<double, 7> area{};
    std::array<double, 7> addedConcentration{}; // ΔC, kinds 2..6
    std::array<double, 7> singleEstimate{};     // kinds 3..6
    std::array<double, 7> cellByHeight{};       // kinds 3..6
    std::array<double, 7> cellByArea{};
    std::array<double, 7> errorByHeight{}; // Пи in percent, kinds 4..6
    std::array<double, 7> errorByArea{};
    double currentAdded = 0; // ΔC of the kind last computed
    double fittedSignal = 0; // the fitted line at that ΔC
    // The peak of a kind has its top on the part of the curve cut at the top of the scale (see
    // ClippedPeaks.h); set with each kind's marks. Never stored in the protocol.
    std::array<bool, 7> clipped{};
    // The peak of a kind has been marked and measured for this element. Never stored either.
    std::array<bool, 7> marked{};
    // Where the marks of a kind put its peak: the top's potential and half the distance between the
    // base marks (volts). Never stored.
    std::array<double, 7> peakPotential{};
    std::array<double, 7> peakHalfBase{};

    void clear() { *this = ProcessingResults{}; }
    double cellConcentration(int kind, int mode) const {
        return mode == kSignalArea ? cellByArea[kind] : cellByHeight[kind];
    }
    double error(int kind, int mode) const {
        return mode == kSignalArea ? errorByArea[kind] : errorByHeight[kind];
    }
    // Some kind the result of `lastKind` rests on (the background only when it is not zeroed) has a
    // clipped peak: that result is not valid.
    bool resultClipped(int lastKind, bool backgroundZeroed) const {
        for (int k = backgroundZeroed ? 2 : 1; k <= lastKind && k < 7; ++k)
            if (clipped[k]) return true;
        return false;
    }
    // Signal of a kind minus that of the background.
    double netSignal(int kind, int mode) const {
        return mode == kSignalArea ? area[kind] - area[1] : height[kind] - height[1];
    }
};

struct ElementContext {
    int element = 1;  // slot 1..5
    std::string name; // the element's symbol without blanks (Windows-1251)
    double dmin = 0;
    double dmax = 0;
    double additionConcentration = 0; // Cadd
    std::array<double, 4> volumes{};  // V1..V4
};
ElementContext elementContext(const protocol::ProtocolRecord& record, int element);

// Sets height[kind] from the three marks; leaves it when the base points share a potential.
void PeakHeightFromMarks(const PeakMarks& marks, int kind, ProcessingResults& results);
// Sets area[kind]: the area between the window's curve and the chord of the base marks.
void PeakAreaFromMarks(const PeakWindow& window, const PeakMarks& marks, int kind,
                       ProcessingResults& results);

// (total volume with electrolyte) / (initial volume or mass); false when the denominator is 0.
bool sampleFactor(const protocol::ProtocolRecord& record, double& factor);
// The unit after the result for a sample kind text: " мг/Дм3" for a liquid, " мг/КГ" for a dry
// sample, else `previous` unchanged. Russian in any language (it is stored with the results);
// ShowResultText and qualitySummaryText show it translated.
std::string sampleUnit(std::string_view sampleKindCp1251, std::string_view previous);

// The height/area indicator of the processing window (UTF-8).
std::string peakIndicatorText(double signal, bool area = false);

struct ResultTexts {
    std::string concentration; // UTF-8
    bool errorVisible = false;
    std::string error;
};
ResultTexts ShowResultText(const ProcessingResults& results, int kind, int mode, double sampleFactor,
                           std::string_view elementNameCp1251, std::string_view unit);

struct ChartPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// The concentration chart's titles, translated where drawn (context "StandardAdditions").
inline constexpr std::string_view kConcentrationChartTitle =
    KETRA_TRANSLATE_NOOP("StandardAdditions", "График концентрации");
inline constexpr std::string_view kConcentrationAxisX =
    KETRA_TRANSLATE_NOOP("StandardAdditions", "Co  - Концентрации");
inline constexpr std::string_view kConcentrationAxisY =
    KETRA_TRANSLATE_NOOP("StandardAdditions", "Высота пика ");
inline constexpr std::string_view kAdditionSeriesTitle =
    KETRA_TRANSLATE_NOOP("StandardAdditions", "Cд концентрация добавок");
inline constexpr std::string_view kCellSeriesTitle =
    KETRA_TRANSLATE_NOOP("StandardAdditions", "Co концентрация в ячейке");

// The concentration chart as numbers; the window only draws it.
struct ConcentrationChart {
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    std::vector<ChartPoint> additionLine; // "Cд концентрация добавок"
    std::vector<ChartPoint> xAxisLine;    // unnamed area along the x axis
    std::vector<ChartPoint> cellLine;     // "Co концентрация в ячейке"
    std::vector<ChartPoint> yAxisLine;    // unnamed line along the y axis
    std::vector<ChartPoint> points;       // (-C, 0), then (ΔC[j], net signal j) for j = 2..k
    ResultTexts texts;
    // False when the x extent is 0: the drawing stops after the cell series and the element result
    // file is not rewritten.
    bool complete = false;
};
ConcentrationChart DrawConcentrationChart(const ProcessingResults& results, int kind, int mode,
                                          double sampleFactor, std::string_view elementNameCp1251,
                                          std::string_view unit);

// Where ComputeConcentration stopped.
enum class ConcentrationStop {
    Complete,       // fit done and chart drawn
    NotAddition,    // kind outside 2..6: nothing to do
    NoSampleFactor, // initial amount is 0
    SampleOnly,     // kind 2: only ΔC[2] := 0
    EqualSignals,   // net signals of the sample and the addition are equal
    ZeroVolume,     // cell volume plus additions is 0
};

struct ConcentrationOutcome {
    ConcentrationStop stop = ConcentrationStop::NoSampleFactor;
    double sampleFactor = 0;
    bool fitted = false; // false when the covariance was 0
    std::string unit;    // the unit after this computation (see sampleUnit)
    ConcentrationChart chart;
};

struct ConcentrationInput {
    const protocol::ProtocolRecord& record;
    const ElementContext& context;
    int kind = 0;
    int mode = kSignalHeight;
    bool backgroundZeroed = false;
    std::string_view unit; // the unit shown so far (see sampleUnit)
};

// For an addition kind: the single estimate, Пи, ΔC, the line fit and the chart. With background
// zeroing the background's signal of the current mode is set to 0 first.
ConcentrationOutcome ComputeConcentration(const ConcentrationInput& in, ProcessingResults& results);
// Least-squares line through (ΔC[j], net signal j), j = 2..kind; false when the covariance is 0.
bool FitAdditionLine(ProcessingResults& results, int kind, int mode);

} // namespace ketra::processing
