/*
 * Checks and stores the elements' potential ranges. sweepExtent gives the potentials the sweep
 * covers, rangeProblem tests one range against itself and that extent, and applyRanges tests every
 * element in use before writing any. A single failing element therefore leaves the record
 * unchanged. Messages are translated text.
 */
#include "processing/ElementRanges.h"

#include "common/CodePage.h"
#include "common/ShownNumber.h"
#include "common/Translate.h"
#include "processing/PeakDetection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ketra::processing {

namespace {

// Three decimals show the volts to the millivolt.
std::string volts(double v) {
    return common::screenFixed(v, 3);
}

} // namespace

// A non-finite amplitude or accumulation potential also gives no extent. min/max orders the ends
// for either direction: accumulation -1.2 V, amplitude 1.4 V and a direction factor of 1 give an
// end of 0.2 V and an extent from -1.2 to 0.2.
std::optional<SweepExtent> sweepExtent(const protocol::ProtocolRecord& r) {
    if (r.sweepAmplitude == 0 || !std::isfinite(r.sweepAmplitude) || !std::isfinite(r.accumulationPotential))
        return std::nullopt;
    const double end =
        r.accumulationPotential + directionFromText(r.sweepDirection.view()) * r.sweepAmplitude;
    return SweepExtent{std::min(r.accumulationPotential, end), std::max(r.accumulationPotential, end)};
}

bool elementInUse(const protocol::ProtocolRecord& r, int e) {
    // In use when the symbol holds any non-space character.
    return r.elementSymbol(e).view().find_first_not_of(' ') != std::string_view::npos;
}

ElementRange elementRange(const protocol::ProtocolRecord& r, int e) {
    return {r.rangeMin(e), r.rangeMax(e), r.reductionPotential(e)};
}

std::string rangeProblem(const protocol::ProtocolRecord& r, int, const ElementRange& g) {
    if (!std::isfinite(g.dmin) || !std::isfinite(g.dmax) || !std::isfinite(g.reference))
        return common::trText("ElementRanges", "Значение потенциала не является числом.");
    // Written negated, so equal bounds are refused as well.
    if (!(g.dmin < g.dmax))
        return common::trText("ElementRanges", "Начало диапазона Dmin должно быть меньше его конца Dmax.");
    // With no sweep extent, the sweep checks are skipped and the range passes.
    if (const auto s = sweepExtent(r)) {
        // The bounds are compared at the precision they are entered with (millivolts).
        const double eps = 0.5e-3;
        // With a sweep high of 0.2 V, a Dmax of 0.2004 passes and 0.2006 fails.
        auto inside = [&](double v) { return v >= s->low - eps && v <= s->high + eps; };
        if (!inside(g.dmin) || !inside(g.dmax))
            return common::fillText(
                common::trText("ElementRanges",
                               "Диапазон элемента выходит за пределы развертки (развертка от %1 до %2 В)."),
                {volts(s->low), volts(s->high)});
        if (!inside(g.reference))
            return common::fillText(
                common::trText("ElementRanges",
                               "Потенциал репера выходит за пределы развертки (развертка от %1 до %2 В)."),
                {volts(s->low), volts(s->high)});
    }
    return {};
}

std::string applyRanges(protocol::ProtocolRecord& r,
                        const std::array<ElementRange, protocol::kElements>& ranges) {
    // First pass only checks; the second writes, so storing is all or nothing.
    for (int e = 1; e <= protocol::kElements; ++e) {
        if (!elementInUse(r, e)) continue;
        const std::string why = rangeProblem(r, e, ranges[e - 1]);
        // The stored symbol is Windows-1251 and is converted so the message is all UTF-8.
        if (!why.empty()) return common::cp1251ToUtf8(r.elementSymbol(e).str()) + ": " + why;
    }
    for (int e = 1; e <= protocol::kElements; ++e) {
        if (!elementInUse(r, e)) continue;
        r.rangeMin(e) = ranges[e - 1].dmin;
        r.rangeMax(e) = ranges[e - 1].dmax;
        r.reductionPotential(e) = ranges[e - 1].reference;
    }
    return {};
}

} // namespace ketra::processing
