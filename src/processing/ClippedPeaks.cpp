/*
 * Two tests for a peak cut off at the top of the scale: one on a peak's top mark, and one that
 * scans a record's stored curve inside an element's range.
 */
#include "processing/ClippedPeaks.h"

namespace ketra::processing {

bool peakTopClipped(const Mark& top) {
    return top.current >= kClippedCurrent;
}


// An out-of-range kind or element answers false. Both range bounds are inclusive, and the first
// clipped point found returns true.
bool curveClippedInRange(const protocol::ProtocolRecord& record, int element, int kind) {
    if (kind < 1 || kind > protocol::kCurveKinds || element < 1 || element > protocol::kElements)
        return false;
    for (int i = 1; i <= protocol::kPoints; ++i) {
        const double x = record.potential(kind, i);
        if (x >= record.rangeMin(element) && x <= record.rangeMax(element) &&
            record.current(kind, i) >= kClippedCurrent)
            return true;
    }
    return false;
}

} // namespace ketra::processing
