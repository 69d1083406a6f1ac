/*
 * Computes the geometry and text of the voltammogram chart from a ProtocolRecord and never touches
 * a widget. It provides point lists per curve kind and current and potential extents for scaling.
 * View moves and zooms are pure transforms of Extent, and it also builds axis titles, the choice
 * of current unit and the cross-hair read-out. It decides which element marks show and writes a
 * finished mark drag back into the record. The record holds potentials in volts, and every place
 * that feeds the chart multiplies them by 1000 to get mV. Curve kinds, points and elements are
 * 1-based indices into the record. formatPicture turns numbers into screen text for the read-out
 * and the current unit.
 */
#include "chart/ChartLogic.h"

#include "common/ShownNumber.h"
#include "common/Translate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ketra::chart {

using protocol::ProtocolRecord;

// Only the exact text "[-]" gives -1; a blank or any other value counts as anodic.
int directionSign(const ProtocolRecord& record) { return record.sweepDirection.view() == "[-]" ? -1 : 1; }

// Keeps loops over shownCount or curveCount inside the record's curve kinds, even for a negative
// or oversized count.
static int clampKinds(int n) { return std::clamp(n, 0, protocol::kCurveKinds); }

std::vector<std::pair<double, double>> kindPoints(const ProtocolRecord& record, int kind) {
    std::vector<std::pair<double, double>> out;
    // A kind outside 1..kCurveKinds gives an empty list instead of reading past the record.
    if (kind < 1 || kind > protocol::kCurveKinds) return out;
    out.reserve(protocol::kPoints);
    for (int i = 1; i <= protocol::kPoints; ++i) {
        double y = record.current(kind, i);
        // The clamp comes before the zero test, so 3000 is drawn at 2048; negative currents are
        // kept and a current of exactly 0 is dropped.
        if (y > kCurrentClamp) y = kCurrentClamp;
        if (y != 0) out.emplace_back(record.potential(kind, i) * 1000.0, y);
    }
    return out;
}

// When shownCount is 0 or less, the loop does not run and the result stays {0, 0}.
Extent computeScale(const ProtocolRecord& record, int shownCount) {
    Extent e{0, 0};
    bool first = true;
    for (int k = 1; k <= clampKinds(shownCount); ++k) {
        // A kind with no current above 0.00001 contributes {10000, 0}; with currents {0, 5, 12} it
        // contributes {5, 12}.
        double mn = 10000, mx = 0;
        for (int i = 1; i <= protocol::kPoints; ++i) {
            const double c = record.current(k, i);
            if (c > 0.00001 && c < mn) mn = c;
            if (c > mx) mx = c;
        }
        // The first kind sets the extent and each later kind only widens it.
        if (first) {
            e = {mn, mx};
            first = false;
        } else {
            e.min = std::min(e.min, mn);
            e.max = std::max(e.max, mx);
        }
    }
    return e;
}

RescaleResult rescaleExtents(const ProtocolRecord& record,
                             const std::vector<std::vector<std::pair<double, double>>>& runSeries) {
    // Both extents start inverted, so the first value folded in always narrows them.
    RescaleResult r{{100000, -100000}, {100000, -100000}};
    for (int k = 1; k <= clampKinds(record.curveCount); ++k) {
        double mn = 10000, mx = 0;
        for (int i = 1; i <= protocol::kPoints; ++i) {
            const double c = record.current(k, i);
            if (c > 0.00001 && c < mn) mn = c;
            if (c > mx) mx = c;
            const double p = record.potential(k, i) * 1000.0;
            r.potential.min = std::min(r.potential.min, p);
            r.potential.max = std::max(r.potential.max, p);
        }
        // A kind with no positive current still folds in its {10000, 0}, so current.min never ends
        // above 10000.
        r.current.min = std::min(r.current.min, mn);
        r.current.max = std::max(r.current.max, mx);
    }
    // The points of the run series widen both extents without the 0.00001 filter.
    for (const auto& series : runSeries) {
        for (const auto& [x, y] : series) {
            r.potential.min = std::min(r.potential.min, x);
            r.potential.max = std::max(r.potential.max, x);
            r.current.min = std::min(r.current.min, y);
            r.current.max = std::max(r.current.max, y);
        }
    }
    // Nothing to show: a neutral frame rather than an inverted axis.
    if (r.current.min > r.current.max) r.current = {0, 2000};
    if (r.potential.min > r.potential.max) r.potential = {0, 1000};
    // An extent of zero width is widened by 1 so the axis always has a span.
    if (r.current.min == r.current.max) r.current.max += 1;
    if (r.potential.min == r.potential.max) r.potential.max += 1;
    return r;
}

Extent yStepExtent(double scaleMin, double scaleMax, int yStep) {
    // yStep 0 keeps the maximum, yStep 5 gives 1.5 × the maximum, and a negative step shrinks it.
    return {scaleMin, (1.0 + 0.1 * yStep) * scaleMax};
}

Extent xStepExtent(const ProtocolRecord& record, int xStep) {
    const double a = 1000.0 * record.accumulationPotential;
    // For example, accumulation -0.8 V, amplitude 1.2 V, "[+]" and xStep 2 give a = -800 and b =
    // -800 + 1200 × 1.2 = 640, so {-800, 640}; with "[-]" the result is {-2240, -800}.
    const double b = a + directionSign(record) * 1000.0 * record.sweepAmplitude * (1.0 + 0.1 * xStep);
    return {std::min(a, b), std::max(a, b)};
}

Extent moveExtent(Extent e, double percent) {
    // For example, {0, 200} moved by 10 % becomes {20, 220}; a negative percent moves the view
    // down.
    const double d = (e.max - e.min) * percent / 100.0;
    return {e.min + d, e.max + d};
}

Extent zoomExtent(Extent e, double percent) {
    const double centre = (e.min + e.max) / 2;
    // For example, {0, 230} at 115 has its centre at 115 and a half-width of 115 × 100 / 115 =
    // 100, giving {15, 215}.
    const double half = (e.max - e.min) / 2 * 100.0 / percent;
    return {centre - half, centre + half};
}

// For example, {100, 300} at 200 gives {100, 200}.
Extent zoomFromBottom(Extent e, double percent) { return {e.min, e.min + (e.max - e.min) * 100.0 / percent}; }

std::vector<Extent> zoomSteps(Extent from, Extent to, int steps) {
    steps = std::max(steps, 1);
    std::vector<Extent> out;
    // With steps 4 from {0, 100} to {0, 20}, t is 0.25, 0.5 and 0.75, which gives {0, 80}, {0, 60}
    // and {0, 40}, and then `to` itself is added.
    for (int i = 1; i < steps; ++i) {
        const double t = double(i) / steps;
        out.push_back({from.min + (to.min - from.min) * t, from.max + (to.max - from.max) * t});
    }
    out.push_back(to);
    return out;
}

Extent zoomAbout(Extent e, double anchor, double factor) {
    // For example, {0, 100} with anchor 50 and factor 0.5 gives {25, 75}.
    return {anchor - (anchor - e.min) * factor, anchor + (e.max - anchor) * factor};
}

std::string currentUnit(const ProtocolRecord& record) {
    // The analyser counts current in its own units, 2048 at the top of the range Dт.
    if (record.currentRange <= 0) return common::trText("ChartLogic", "отн. ед.");
    // The range is shown with the picture "0", as a whole number with no decimals.
    return common::fillText(common::trText("ChartLogic", "отн. ед., Dт = %1 мА"),
                            {formatPicture(record.currentRange, "0")});
}

CurrentScale currentScale(double largestAmperes) {
    static const std::pair<double, const char*> kUnits[] = {{1.0, KETRA_TRANSLATE_NOOP("ChartLogic", "А")},
                                                            {1e3, KETRA_TRANSLATE_NOOP("ChartLogic", "мА")},
                                                            {1e6, KETRA_TRANSLATE_NOOP("ChartLogic", "мкА")},
                                                            {1e9, KETRA_TRANSLATE_NOOP("ChartLogic", "нА")},
                                                            {1e12, KETRA_TRANSLATE_NOOP("ChartLogic", "пА")}};
    const double largest = std::fabs(largestAmperes);
    // A zero or non-finite value is shown in amperes.
    if (!std::isfinite(largest) || largest == 0) return {1.0, common::trText("ChartLogic", kUnits[0].second)};
    for (const auto& [factor, unit] : kUnits)
        // The margin keeps a value of exactly 1 µA (whose product may round just below 1) in µA.
        if (largest * factor >= 1 - 1e-9) return {factor, common::trText("ChartLogic", unit)};
    // A value too small even for pA, such as 3e-13 A, is still shown in pA and reads as 0.3.
    return {kUnits[4].first, common::trText("ChartLogic", kUnits[4].second)};
}

std::string axisTitle(std::string_view quantity, std::string_view unit) {
    std::string title(quantity);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    // With an empty unit, no brackets are added.
    if (!unit.empty()) title += " [" + std::string(unit) + "]";
    return title;
}

std::string crossReadout(double potentialMv, double current, std::string_view potentialPicture,
                         std::string_view currentPicture, std::string_view unit) {
    return common::fillText(
               common::trText("ChartLogic", "E = %1 мВ   I = %2"),
               {formatPicture(potentialMv, potentialPicture), formatPicture(current, currentPicture)}) +
           (unit.empty() ? "" : " ") + std::string(unit);
}

std::string bottomAxisTitle(const ProtocolRecord& record) {
    if (directionSign(record) < 0)
        return common::trText("ChartLogic",
                              "U - Развертка - значения развертки  [мв] -\"Катодная развертка\" [-]");
    return common::trText("ChartLogic",
                          "U - Развертка - значения развертки  [мв] - \"Анодная развертка\" [+]");
}

std::array<bool, protocol::kElements> marksInUse(const ProtocolRecord& record) {
    std::array<bool, protocol::kElements> use{};
    // The main element's mark is always in use, even when its symbol is blank.
    use[0] = true;
    for (int e = 2; e <= protocol::kElements; ++e) {
        bool clash = false;
        for (int f = 1; f < e && !clash; ++f)
            clash = use[f - 1] && record.elementSymbol(f) == record.elementSymbol(e);
        // An empty slot has no element to mark.
        const bool blank = record.elementSymbol(e).view().find_first_not_of(' ') == std::string_view::npos;
        use[e - 1] = !clash && !blank;
    }
    return use;
}

// With a plot spanning 50 to 450, a mark at px 52 is left out and one at 53 is placed.
bool markInside(double px, double plotLeft, double plotRight) { return px > plotLeft + 2 && px < plotRight - 2; }

void finishReperDrag(ProtocolRecord& record, int e, double potentialMv, double dragStartMv, bool moveRanges) {
    // The mV value from the chart is stored in volts.
    record.reductionPotential(e) = potentialMv / 1000.0;
    if (moveRanges) {
        // The shift is measured from where the drag began: a drag from 300 to 350 mV sets the
        // reduction potential to 0.35 and moves both bounds by +0.05.
        const double shift = (potentialMv - dragStartMv) / 1000.0;
        record.rangeMin(e) += shift;
        record.rangeMax(e) += shift;
    }
}

std::string formatPicture(double value, std::string_view picture) {
    const auto dot = picture.find('.');
    int maxDec = 0, minDec = 0;
    if (dot != std::string_view::npos) {
        for (char c : picture.substr(dot + 1)) {
            // After the dot, each '0' is a decimal that is always shown and each '#' is one shown
            // only when it is not zero; "#,##0.###" gives 3 at most and 0 at least.
            if (c == '0') ++minDec, ++maxDec;
            else if (c == '#') ++maxDec;
        }
    }
    // Grouping is on when a comma appears before the dot, or anywhere in the picture when it has
    // no dot.
    const bool grouping = picture.substr(0, dot).find(',') != std::string_view::npos;
    char buf[64];
    // The magnitude is formatted and the sign is added back at the end, so a value that rounds to
    // zero shows no minus.
    std::snprintf(buf, sizeof buf, "%.*f", maxDec, std::fabs(value));
    std::string s = buf;
    std::string intPart = s, frac;
    if (const auto p = s.find('.'); p != std::string::npos) {
        intPart = s.substr(0, p);
        frac = s.substr(p + 1);
    }
    while (static_cast<int>(frac.size()) > minDec && !frac.empty() && frac.back() == '0') frac.pop_back();
    if (grouping) {
        std::string g;
        const int n = static_cast<int>(intPart.size());
        for (int i = 0; i < n; ++i) {
            // A blank goes before each group of three digits counted from the right: "1234567"
            // becomes "1 234 567".
            if (i > 0 && (n - i) % 3 == 0) g += ' ';
            g += intPart[i];
        }
        intPart = g;
    }
    // Zero is judged on the rounded digits: -0.001 with "0.##" gives "0" and not "-0".
    const bool zero = (intPart + frac).find_first_not_of("0 ") == std::string::npos;
    std::string out = intPart;
    if (!frac.empty()) out += common::screenSeparator() + frac;
    if (value < 0 && !zero) out = "-" + out;
    return out;
}

} // namespace ketra::chart
