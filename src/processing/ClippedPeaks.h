#pragma once
// Curves cut off at the top of the analyser's scale. The measurement holds a current beyond the
// scale at the value of the point before, so a peak too high for the current range is stored with
// a flat top just below the scale, and its height, area and concentration are wrong.
#include "processing/PeakDetection.h"
#include "protocol/ProtocolRecord.h"
#include "protocol/TopOfScale.h"

namespace ketra::processing {

using protocol::curveReachesTopOfScale;
using protocol::kClippedCurrent;
using protocol::kFullScaleCurrent;
using protocol::widerCurrentRange;

// The peak's top (mark 3) lies on the cut part of its curve.
bool peakTopClipped(const Mark& top);
// For readers of a protocol file, who have no marks: curve `kind` reaches the top of the scale
// inside element `element`'s potential range.
bool curveClippedInRange(const protocol::ProtocolRecord& record, int element, int kind);

} // namespace ketra::processing
