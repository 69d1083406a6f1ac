#pragma once
// Curves cut off at the top of the analyser's scale. The measurement holds a current beyond the
// scale at the value of the point before, so a peak too high for the current range is stored with
// a flat top just below the scale, and its height, area and concentration are wrong.
#include "processing/PeakDetection.h"
#include "protocol/ProtocolRecord.h"

namespace ketra::processing {

// The top of the scale in instrument units, whatever the current range and gain.
inline constexpr double kFullScaleCurrent = 2048;
// A top this close to the scale has been cut: the held value is the last one below the scale and
// the smoothing of the run lowers it further, while an unclipped curve seldom comes this near.
inline constexpr double kClippedCurrent = 0.95 * kFullScaleCurrent;

// The peak's top (mark 3) lies on the cut part of its curve.
bool peakTopClipped(const Mark& top);
// Some current of curve `kind` of the protocol reaches the top of the scale.
bool curveReachesTopOfScale(const protocol::ProtocolRecord& record, int kind);
// For readers of a protocol file, who have no marks: curve `kind` reaches the top of the scale
// inside element `element`'s potential range.
bool curveClippedInRange(const protocol::ProtocolRecord& record, int element, int kind);
// The next wider current range of the analyser (10, 100, 1000, 5000); 0 when there is none.
int widerCurrentRange(double range);

} // namespace ketra::processing
