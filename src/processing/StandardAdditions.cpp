/*
 * Turns peak marks into heights and areas and computes the element's concentration in the cell by
 * standard additions. ComputeConcentration is called for one addition kind at a time with a single
 * ProcessingResults, which carries the signals, added concentrations and single estimates left by
 * the earlier kinds. From these it derives this kind's estimate, the spread of all estimates so
 * far and the added concentration. It then runs FitAdditionLine and builds the chart with
 * DrawConcentrationChart, whose texts come from ShowResultText scaled by the sample factor.
 */
#include "processing/StandardAdditions.h"

#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/ShownNumber.h"
#include "common/Translate.h"

#include <algorithm>
#include <cmath>

namespace ketra::processing {
namespace {

std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace

ElementContext elementContext(const protocol::ProtocolRecord& record, int element) {
    ElementContext ctx;
    ctx.element = element;
    ctx.name = withoutBlanks(record.elementSymbol(element).str());
    ctx.dmin = record.rangeMin(element);
    ctx.dmax = record.rangeMax(element);
    ctx.additionConcentration = record.additionConcentration(element);
    for (int j = 1; j <= 4; ++j)
        ctx.volumes[j - 1] = record.additionVolume(element, j);
    return ctx;
}

void PeakHeightFromMarks(const PeakMarks& marks, int kind, ProcessingResults& results) {
    const Mark& m1 = marks.mark(kind, 1);
    const Mark& m2 = marks.mark(kind, 2);
    const Mark& m3 = marks.mark(kind, 3);
    if (m2.potential - m1.potential == 0) return;
    // The height is the third mark's current above the base line through marks 1 and 2, taken at
    // the third mark's potential. For example, marks (0.1, 2), (0.3, 4) and (0.2, 10) give a base
    // of 3 and a height of 7.
    results.height[kind] =
        m3.current - (m1.current + (m3.potential - m1.potential) * (m2.current - m1.current) /
                                       (m2.potential - m1.potential));
}

void PeakAreaFromMarks(const PeakWindow& window, const PeakMarks& marks, int kind,
                       ProcessingResults& results) {
    const Mark& m1 = marks.mark(kind, 1);
    const Mark& m2 = marks.mark(kind, 2);
    const double lo = std::min(m1.potential, m2.potential);
    const double hi = std::max(m1.potential, m2.potential);
    std::vector<double> xs;
    std::vector<float> ys;
    // Window points are 1-based. Only those whose potential lies between the base marks,
    // inclusive, enter the sum, and they stay in window order.
    for (int i = 1; i <= window.pointCount; ++i) {
        const double p = window.potentials[i];
        if (p >= lo && p <= hi) {
            xs.push_back(p);
            ys.push_back(window.currents[i]);
        }
    }
    // If both marks share a potential, area[kind] is left unchanged. If fewer than two points are
    // in range, the loop does nothing and the area becomes 0.
    if (m2.potential - m1.potential == 0) return;
    const double a = (m2.current - m1.current) / (m2.potential - m1.potential);
    const double b = m1.current - a * m1.potential;
    double s = 0;
    for (std::size_t j = 0; j + 1 < xs.size(); ++j) {
        // Equal neighbours would give a degenerate trapezoid; the later one is nudged up.
        if (ys[j] == ys[j + 1]) ys[j + 1] = static_cast<float>(double(ys[j + 1]) + 0.001);
        const double ylo = std::min(ys[j], ys[j + 1]);
        const double yhi = std::max(ys[j], ys[j + 1]);
        const double c1 = a * xs[j] + b;
        double c2 = a * xs[j + 1] + b;
        if (c1 == c2) c2 = c2 + 0.001;
        const double clo = std::min(c1, c2);
        const double chi = std::max(c1, c2);
        const double d = std::fabs(xs[j + 1] - xs[j]);
        // Each term is a trapezoid taken by magnitude. Currents 2 and 4 with d = 0.1 give 4·0.1 −
        // 2·0.1/2 = 0.3; the chord's trapezoid is built the same way and subtracted.
        const double curvePart = std::fabs(yhi) * d - std::fabs(yhi - ylo) * d / 2;
        const double chordPart = std::fabs(chi) * d - std::fabs(chi - clo) * d / 2;
        s = s + curvePart - chordPart;
    }
    results.area[kind] = s;
}

bool sampleFactor(const protocol::ProtocolRecord& record, double& factor) {
    if (record.initialAmount == 0) return false;
    factor = record.totalSampleVolume / record.initialAmount;
    return true;
}

std::string sampleUnit(std::string_view sampleKindCp1251, std::string_view previous) {
    const std::string kind = withoutBlanks(std::string(sampleKindCp1251));
    if (!kind.empty()) {
        const std::string first = common::cp1251ToUtf8(kind.substr(0, 1));
        // Stored with the results as they are; translated where shown (context "StandardAdditions").
        if (first == "Ж") return KETRA_TRANSLATE_NOOP("StandardAdditions", " мг/Дм3");
        if (first == "С") return KETRA_TRANSLATE_NOOP("StandardAdditions", " мг/КГ");
    }
    return std::string(previous);
}

std::string peakIndicatorText(double signal, bool area) {
    // The signal named by what it is, rather than the terse "Н\\S" of height or area.
    return (area ? common::trText("StandardAdditions", "Площадь пика:= ")
                 : common::trText("StandardAdditions", "Высота пика:= ")) +
           common::screenFixed(signal, 2);
}

ResultTexts ShowResultText(const ProcessingResults& results, int kind, int mode, double factor,
                           std::string_view elementNameCp1251, std::string_view unit) {
    ResultTexts t;
    const double c = results.cellConcentration(kind, mode);
    t.concentration = common::fillText(common::trText("StandardAdditions", "Концентрация %1 в пробе: = %2%3"),
                                 {common::cp1251ToUtf8(elementNameCp1251), common::screenFixed(c * factor, 4),
                                  common::trText("StandardAdditions", std::string(unit).c_str())});
    // The error is shown only from kind 4 on, the first kind for which ComputeConcentration has
    // two single estimates to spread.
    t.errorVisible = kind >= 4;
    if (t.errorVisible)
        t.error = common::fillText(common::trText("StandardAdditions", "Погрешность измерения Пи: = %1 %"),
                             {common::screenFixed(results.error(kind, mode), 3)});
    return t;
}

ConcentrationChart DrawConcentrationChart(const ProcessingResults& results, int kind, int mode, double factor,
                                          std::string_view elementNameCp1251, std::string_view unit) {
    ConcentrationChart chart;
    const double c = results.cellConcentration(kind, mode);
    const double added = results.currentAdded;
    const double b = c + added;
    const double f = results.fittedSignal;
    chart.yMin = 0;
    chart.yMax = 1.5 * f;
    chart.xMin = -b;
    chart.xMax = b;
    // The addition line runs from (−C, 0) to (ΔC, f), and cellLine ends where it crosses x = 0.
    // With C = 2, ΔC = 3 and f = 10, b = 5, so the end point is (0, 4).
    chart.additionLine = {{-c, 0}, {added, f}};
    chart.xAxisLine = {{-b, 0}, {b, 0}};
    chart.cellLine = {{-c, 0}};
    // If b is 0, the chart returns before dividing by it, holding only the addition line, the x
    // axis and the first cell point.
    if (b == 0) return chart;
    chart.cellLine.push_back({0, c * f / b});
    chart.yAxisLine = {{0, 1.5 * f}, {0, 0}};
    chart.texts = ShowResultText(results, kind, mode, factor, elementNameCp1251, unit);
    chart.points.push_back({-c, 0});
    for (int j = 2; j <= kind; ++j)
        chart.points.push_back({results.addedConcentration[j], results.netSignal(j, mode)});
    chart.complete = true;
    return chart;
}

bool FitAdditionLine(ProcessingResults& r, int kind, int mode) {
    const double m = kind - 1;
    double xbar = 0;
    double ybar = 0;
    for (int j = 2; j <= kind; ++j) {
        xbar += r.addedConcentration[j] / m;
        ybar += r.netSignal(j, mode) / m;
    }
    // Moments about the integer parts of the means keep the sums small.
    const double cx = std::trunc(xbar);
    const double cy = std::trunc(ybar);
    double sxx = 0;
    double sxy = 0;
    for (int j = 2; j <= kind; ++j) {
        const double dx = r.addedConcentration[j] - cx;
        const double dy = r.netSignal(j, mode) - cy;
        sxx += dx * dx / m;
        sxy += dx * dy / m;
    }
    // Subtracting the squared offset of the mean turns moments about cx and cy into the variance
    // and covariance about the means.
    sxx -= (xbar - cx) * (xbar - cx);
    sxy -= (xbar - cx) * (ybar - cy);
    if (sxy == 0) return false;
    // The line crosses y = 0 at xbar − ybar/slope, where slope = sxy/sxx, and the cell
    // concentration is the negative of that crossing.
    const double cell = ybar * sxx / sxy - xbar;
    (mode == kSignalArea ? r.cellByArea : r.cellByHeight)[kind] = cell;
    if (sxx != 0) r.fittedSignal = ybar + (sxy / sxx) * (r.addedConcentration[kind] - xbar);
    return true;
}

ConcentrationOutcome ComputeConcentration(const ConcentrationInput& in, ProcessingResults& r) {
    ConcentrationOutcome out;
    out.unit = std::string(in.unit);
    const int k = in.kind;
    if (k < 2 || k > protocol::kCurveKinds) {
        out.stop = ConcentrationStop::NotAddition;
        return out;
    }
    double factor = 0;
    if (!sampleFactor(in.record, factor)) return out;
    out.sampleFactor = factor;
    // Kind 2 is the sample without additions, so its ΔC is 0 and there is no estimate to make yet.
    if (k == 2) {
        r.addedConcentration[2] = 0;
        r.currentAdded = 0;
        out.stop = ConcentrationStop::SampleOnly;
        return out;
    }
    // With the background zeroed, netSignal returns the raw signal of this mode only.
    if (in.backgroundZeroed) (in.mode == kSignalArea ? r.area : r.height)[1] = 0;
    const double ns = r.netSignal(2, in.mode);
    const double nk = r.netSignal(k, in.mode);
    double vsum = 0;
    // Kind k has had k − 2 additions, so kind 3 sums V1 and kind 6 sums V1..V4.
    for (int j = 1; j <= k - 2; ++j)
        vsum += in.context.volumes[j - 1];
    if (nk - ns == 0) {
        out.stop = ConcentrationStop::EqualSignals;
        return out;
    }
    // For example, net signals 2 and 6 with Cadd = 10 give t = 5. A cell volume of 9 and additions
    // totalling 1 then give an estimate of 1/10·5 = 0.5.
    const double t = ns / (nk - ns) * in.context.additionConcentration;
    const double vcell = in.record.cellSampleVolume;
    if (vcell + vsum == 0) {
        out.stop = ConcentrationStop::ZeroVolume;
        return out;
    }
    r.singleEstimate[k] = vsum / (vcell + vsum) * t;

    const int n = k - 2;
    double sum = 0;
    // The mean covers kinds 3..k as left by earlier calls, and any kind not computed since clear()
    // counts as 0.
    for (int j = 3; j <= k; ++j)
        sum += r.singleEstimate[j];
    const double mean = sum / n;
    if (k > 3) {
        double squares = 0;
        for (int j = 3; j <= k; ++j)
            squares += (r.singleEstimate[j] - mean) * (r.singleEstimate[j] - mean);
        // The error is the sample standard deviation over n − 1 as a percent of the mean, and a
        // zero mean leaves it unset.
        const double sd = std::sqrt(squares / (n - 1));
        if (mean != 0) (in.mode == kSignalArea ? r.errorByArea : r.errorByHeight)[k] = 100 * sd / mean;
    }

    r.addedConcentration[k] = vsum / (vcell + vsum) * in.context.additionConcentration;
    r.currentAdded = r.addedConcentration[k];
    out.fitted = FitAdditionLine(r, k, in.mode);
    out.unit = sampleUnit(in.record.sampleKind.view(), in.unit);
    out.chart = DrawConcentrationChart(r, k, in.mode, factor, in.context.name, out.unit);
    out.stop = ConcentrationStop::Complete;
    return out;
}

} // namespace ketra::processing
