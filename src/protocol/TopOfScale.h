#pragma once
// The top of the analyser's current scale. A current beyond it is held at the value of the point
// before, so a peak too high for the current range is stored with a flat top just below the scale.
#include "protocol/ProtocolRecord.h"

#include <string>

namespace ketra::protocol {

// The top of the scale in instrument units, whatever the current range and gain.
inline constexpr double kFullScaleCurrent = 2048;
// A top this close to the scale has been cut: the held value is the last one below the scale and
// the smoothing of the run lowers it further, while an unclipped curve seldom comes this near.
inline constexpr double kClippedCurrent = 0.95 * kFullScaleCurrent;

// Some current of curve `kind` of the protocol reaches the top of the scale.
bool curveReachesTopOfScale(const ProtocolRecord& record, int kind);
// The next wider current range of the analyser (10, 100, 1000, 5000); 0 when there is none.
int widerCurrentRange(double range);
// What the chemist is told about curve `kind` measured on current range `range` that reached the
// top of the scale (UTF-8): the curve, the range and the next wider one, or to dilute the sample
// on the widest.
std::string topOfScaleAdvice(int kind, double range);

} // namespace ketra::protocol
