#include "processing/ClippedPeaks.h"

namespace ketra::processing {

bool peakTopClipped(const Mark& top) {
    return top.current >= kClippedCurrent;
}

bool curveReachesTopOfScale(const protocol::ProtocolRecord& record, int kind) {
    if (kind < 1 || kind > protocol::kCurveKinds) return false;
    for (int i = 1; i <= protocol::kPoints; ++i)
        if (record.current(kind, i) >= kClippedCurrent) return true;
    return false;
}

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

int widerCurrentRange(double range) {
    for (int r : {10, 100, 1000, 5000})
        if (r > range) return r;
    return 0;
}

} // namespace ketra::processing
