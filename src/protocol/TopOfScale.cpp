#include "protocol/TopOfScale.h"

#include "common/NumberFormat.h"

namespace ketra::protocol {

bool curveReachesTopOfScale(const ProtocolRecord& record, int kind) {
    if (kind < 1 || kind > kCurveKinds) return false;
    for (int i = 1; i <= kPoints; ++i)
        if (record.current(kind, i) >= kClippedCurrent) return true;
    return false;
}

int widerCurrentRange(double range) {
    for (int r : {10, 100, 1000, 5000})
        if (r > range) return r;
    return 0;
}

std::string topOfScaleAdvice(int kind, double range) {
    const std::string name = kind >= 1 && kind <= kCurveKinds ? std::string(curveKindName(kind)) : "?";
    std::string text = "Кривая \"" + name + "\" достигла верхней границы шкалы на диапазоне тока " +
                       common::formatInt(int(range)) + ": пики на ней обрезаны, ";
    const int wider = widerCurrentRange(range);
    if (wider != 0)
        text += "измерьте её на диапазоне " + common::formatInt(wider) + ".";
    else
        text += "это самый широкий диапазон: разбавьте пробу.";
    return text;
}

} // namespace ketra::protocol
