/*
 * Detects curves that hit the current-scale ceiling and builds the translated advice naming the
 * next wider current range.
 */
#include "protocol/TopOfScale.h"

#include "common/NumberFormat.h"
#include "common/Translate.h"

namespace ketra::protocol {

// True when any point of the curve reaches kClippedCurrent; a kind outside 1..kCurveKinds gives
// false.
bool curveReachesTopOfScale(const ProtocolRecord& record, int kind) {
    if (kind < 1 || kind > kCurveKinds) return false;
    for (int i = 1; i <= kPoints; ++i)
        if (record.current(kind, i) >= kClippedCurrent) return true;
    return false;
}

// Returns the first listed range strictly above `range`: 100 gives 1000, 50 gives 100, and 5000 or
// more gives 0.
int widerCurrentRange(double range) {
    for (int r : {10, 100, 1000, 5000})
        if (r > range) return r;
    return 0;
}

std::string topOfScaleAdvice(int kind, double range) {
    // An invalid kind is named "?" rather than rejected. The range is truncated to an integer for
    // the text.
    const std::string name = kind >= 1 && kind <= kCurveKinds ? shownCurveKindName(kind) : "?";
    const int wider = widerCurrentRange(range);
    if (wider != 0)
        return common::fillText(common::trText("TopOfScale",
                                               "Кривая \"%1\" достигла верхней границы шкалы на диапазоне "
                                               "тока %2: пики на ней обрезаны, измерьте её на диапазоне %3."),
                                {name, common::formatInt(int(range)), common::formatInt(wider)});
    return common::fillText(
        common::trText("TopOfScale",
                       "Кривая \"%1\" достигла верхней границы шкалы на диапазоне тока "
                       "%2: пики на ней обрезаны, это самый широкий диапазон: разбавьте пробу."),
        {name, common::formatInt(int(range))});
}

} // namespace ketra::protocol
