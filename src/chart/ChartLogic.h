#pragma once
// The arithmetic of the voltammogram chart, kept apart from the widget: which points are drawn,
// the extents of a rescale, axis-only magnification, moving the view, where marks go and what a
// mark drag does to the protocol. Potentials on the chart are in mV (record values × 1000).
#include "protocol/ProtocolRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ketra::chart {

inline constexpr double kCurrentClamp = 2048.0;

struct Extent {
    double min = 0;
    double max = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

// Sweep direction sign: +1 for "[+]", -1 for "[-]" (anything else counts as +1).
int directionSign(const protocol::ProtocolRecord& record);

// Points of kind k as drawn: currents above 2048 at 2048, points with current 0 left out.
std::vector<std::pair<double, double>> kindPoints(const protocol::ProtocolRecord& record, int kind);

// computeScale over kinds 1..shownCount: least current above 0.00001 (at most 10000) and greatest
// current (0 when none is positive).
Extent computeScale(const protocol::ProtocolRecord& record, int shownCount);

// Extents of "Масштаб 1:1": current (left) and potential (bottom, mV) over kinds 1..curveCount,
// widened by the points of the visible run series.
struct RescaleResult {
    Extent current;
    Extent potential;
};
RescaleResult rescaleExtents(const protocol::ProtocolRecord& record,
                             const std::vector<std::vector<std::pair<double, double>>>& runSeries = {});

// Axis-only steps.
Extent yStepExtent(double scaleMin, double scaleMax, int yStep);
Extent xStepExtent(const protocol::ProtocolRecord& record, int xStep);
// Moving the view: both ends grow by span × percent / 100.
Extent moveExtent(Extent e, double percent);
// Zoom about the centre to `percent` (115 magnifies, 85 shrinks).
Extent zoomExtent(Extent e, double percent);
// Zoom to `percent` with the lower end kept, so the baseline of the curves stays in view.
Extent zoomFromBottom(Extent e, double percent);
// The extents an animated zoom shows on its way from `from` to `to`, evenly spaced: `steps` of
// them (at least one), the last being `to`.
std::vector<Extent> zoomSteps(Extent from, Extent to, int steps);
// Scales the extent by `factor` (below 1 magnifies) about `anchor`, which keeps its place.
Extent zoomAbout(Extent e, double anchor, double factor);

// The unit of the current axis: the analyser's units within the protocol's current range.
std::string currentUnit(const protocol::ProtocolRecord& record);

// A unit of current in which the largest magnitude reads from 1 to below 1000 (А, мА, мкА, нА, пА),
// so an axis of currents in amperes shows plain numbers: value in amperes × factor.
struct CurrentScale {
    double factor = 1;
    std::string unit = "А";
};
CurrentScale currentScale(double largestAmperes);
// An axis title as "quantity [unit]", the form of the voltammogram chart's titles; trailing blanks of
// the quantity go.
std::string axisTitle(std::string_view quantity, std::string_view unit);
// The cross-hair read-out "E = … мВ   I = …" with the axes' number pictures.
std::string crossReadout(double potentialMv, double current, std::string_view potentialPicture,
                         std::string_view currentPicture, std::string_view unit);

std::string bottomAxisTitle(const protocol::ProtocolRecord& record);

// Which elements' marks are in use: the main element always; an accompanying one unless its symbol
// equals that of the main element or of an earlier accompanying element still in use, or is blank.
std::array<bool, protocol::kElements> marksInUse(const protocol::ProtocolRecord& record);

// A mark at pixel px is placed when it lies strictly inside the plot shrunk by 2 pixels each side.
bool markInside(double px, double plotLeft, double plotRight);

// End of dragging the reference mark of element e (1..5) to `potentialMv`: sets the reduction
// potential and, when `moveRanges`, shifts both range bounds by the drag distance.
void finishReperDrag(protocol::ProtocolRecord& record, int e, double potentialMv, double dragStartMv, bool moveRanges);

// Formats a number for the screen with a picture such as "#,##0.###" (grouping by blanks, the
// screen's decimal separator, common::screenSeparator).
std::string formatPicture(double value, std::string_view picture);

} // namespace ketra::chart
