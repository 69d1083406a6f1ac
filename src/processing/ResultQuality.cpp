#include "processing/ResultQuality.h"

#include "common/NumberFormat.h"
#include "processing/ClippedPeaks.h"
#include "protocol/ResultFreshness.h"

#include <algorithm>
#include <cmath>

namespace ketra::processing {
namespace {

struct Point {
    int kind = 0;
    double x = 0;
    double y = 0;
};

std::string additionName(int kind) {
    return "добавка " + std::to_string(kind - 2);
}

std::string percentText(double share) {
    return common::formatFixed(100.0 * share, 0, 0) + " %";
}

int decimalsFor(double magnitude, int significant) {
    if (!(magnitude > 0) || !std::isfinite(magnitude)) return 4;
    return std::clamp(significant - 1 - int(std::floor(std::log10(magnitude))), 0, 10);
}

} // namespace

std::string ResultQuality::verdictText() const {
    std::string joined;
    for (const auto& r : reasons)
        joined += (joined.empty() ? "" : "; ") + r;
    switch (verdict) {
    case Verdict::Reliable:
        return std::string(kVerdictReliable);
    case Verdict::Check:
        return std::string(kVerdictCheck) + ": " + joined;
    case Verdict::None:
        break;
    }
    return "нет результата" + (joined.empty() ? std::string() : ": " + joined);
}

double studentT95(int df) {
    static constexpr double kTable[] = {12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060,
                                        2.2622,  2.2281, 2.2010, 2.1788, 2.1604, 2.1448, 2.1314, 2.1199,
                                        2.1098,  2.1009, 2.0930, 2.0860, 2.0796, 2.0739, 2.0687, 2.0639,
                                        2.0595,  2.0555, 2.0518, 2.0484, 2.0452, 2.0423};
    if (df < 1) return 0;
    if (df <= 30) return kTable[df - 1];
    // Beyond the table the expansion of t about the normal quantile is good to four digits.
    const double z = 1.959964;
    const double n = df;
    return z + (z * z * z + z) / (4 * n) + (5 * std::pow(z, 5) + 16 * z * z * z + 3 * z) / (96 * n * n);
}

ResultQuality assessResult(const QualityInput& in) {
    ResultQuality q;
    q.hasSampleFactor = in.hasSampleFactor;
    q.sampleFactor = in.sampleFactor;
    const int last = std::min(in.lastKind, protocol::kCurveKinds);
    if (last < 3) {
        q.reasons.push_back("нет добавок");
        return q;
    }
    if (!in.processed[2]) {
        q.reasons.push_back("нет пика пробы");
        return q;
    }
    if (!(in.cellVolume > 0)) {
        q.reasons.push_back("не задан объём пробы в ячейке");
        return q;
    }

    std::vector<std::string> missing;
    std::vector<Point> pts{{2, 0.0, in.netSignal[2]}};
    double vsum = 0;
    for (int k = 3; k <= last; ++k) {
        vsum += in.volumes[std::size_t(k - 3)];
        if (!in.processed[k]) {
            missing.push_back(additionName(k) + " без пика");
            continue;
        }
        const double x = in.additionConcentration * vsum / in.cellVolume;
        const double y = in.netSignal[k] * (in.cellVolume + vsum) / in.cellVolume;
        pts.push_back({k, x, y});
    }
    const int n = int(pts.size());
    q.points = n;
    double xbar = 0, ybar = 0;
    for (const Point& p : pts) {
        xbar += p.x / n;
        ybar += p.y / n;
    }
    double sxx = 0, sxy = 0, syy = 0;
    for (const Point& p : pts) {
        sxx += (p.x - xbar) * (p.x - xbar);
        sxy += (p.x - xbar) * (p.y - ybar);
        syy += (p.y - ybar) * (p.y - ybar);
    }
    if (n < 2 || sxx == 0) {
        q.reasons = missing;
        q.reasons.push_back("нет добавок с объёмом и концентрацией");
        return q;
    }
    const double b = sxy / sxx;
    const double a = ybar - b * xbar;
    if (b == 0 || !std::isfinite(b)) {
        q.reasons.push_back("сигнал не меняется с добавками");
        return q;
    }
    q.available = true;
    q.slope = b;
    q.intercept = a;
    q.cellConcentration = a / b;
    q.sampleConcentration = q.cellConcentration * (in.hasSampleFactor ? in.sampleFactor : 1.0);

    for (int k = 1; k <= last; ++k)
        q.clipped = q.clipped || in.clipped[std::size_t(k)];
    if (q.clipped) q.reasons.push_back("пик обрезан");
    q.reasons.insert(q.reasons.end(), missing.begin(), missing.end());
    if (b < 0) q.reasons.push_back("сигнал не растёт с добавками");
    if (!(q.cellConcentration > 0)) q.reasons.push_back("концентрация не положительна");

    double ssres = 0;
    for (const Point& p : pts)
        ssres += (p.y - (a + b * p.x)) * (p.y - (a + b * p.x));
    const bool checked = n >= 3;
    if (checked) {
        q.hasRSquared = true;
        q.rSquared = syy > 0 ? 1.0 - ssres / syy : 1.0;
        if (q.rSquared < kMinRSquared) q.reasons.push_back("R² " + common::formatFixed(q.rSquared, 0, 3));
        const double sy = std::sqrt(ssres / (n - 2));
        q.standardError = sy / std::fabs(b) * std::sqrt(1.0 / n + ybar * ybar / (b * b * sxx));
        q.degreesOfFreedom = n - 2;
        q.studentT = studentT95(q.degreesOfFreedom);
        q.cellHalfWidth = q.studentT * q.standardError;
        q.sampleHalfWidth = q.cellHalfWidth * (in.hasSampleFactor ? in.sampleFactor : 1.0);
        q.hasInterval = std::isfinite(q.cellHalfWidth);
    } else {
        q.reasons.push_back("одна добавка: линейность и интервал не оценить");
    }

    const Point& sample = pts.front();
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const Point& p = pts[i];
        const Point& prev = pts[i - 1];
        AdditionCheck c;
        c.kind = p.kind;
        c.x = p.x;
        c.y = p.y;
        const double fitted = a + b * p.x;
        c.residual = p.y - fitted;
        c.relativeResidual = fitted != 0 ? c.residual / fitted : 0.0;
        if (p.y != sample.y && p.x != 0) {
            c.hasSingleEstimate = true;
            c.singleEstimate = p.x * sample.y / (p.y - sample.y);
            if (q.cellConcentration != 0)
                c.singleDeviation = (c.singleEstimate - q.cellConcentration) / q.cellConcentration;
        }
        if (p.x != prev.x) {
            c.hasStep = true;
            c.stepRatio = (p.y - prev.y) / (b * (p.x - prev.x));
        }
        if (checked) {
            c.offLine = std::fabs(c.relativeResidual) > kMaxAdditionResidual;
            c.estimateOff = c.hasSingleEstimate && std::fabs(c.singleDeviation) > kMaxSingleDeviation;
            c.stepOff = c.hasStep && (c.stepRatio < kMinStepRatio || c.stepRatio > kMaxStepRatio);
        }
        // One reason per addition, the plainest first.
        if (c.offLine)
            q.reasons.push_back(additionName(p.kind) + " вне линии");
        else if (c.estimateOff)
            q.reasons.push_back(additionName(p.kind) + ": оценка отличается на " +
                                percentText(c.singleDeviation));
        else if (c.stepOff)
            q.reasons.push_back(additionName(p.kind) + ": шаг сигнала " +
                                common::formatFixed(c.stepRatio, 0, 2) + " от ожидаемого");
        q.additions.push_back(c);
    }
    q.verdict = q.reasons.empty() ? Verdict::Reliable : Verdict::Check;
    return q;
}

QualityInput qualityInput(const ProcessingResults& results, const ElementContext& context,
                          const protocol::ProtocolRecord& record, int lastKind, int mode,
                          bool backgroundZeroed) {
    QualityInput in;
    in.lastKind = std::min(lastKind, protocol::kCurveKinds);
    const auto& signal = mode == kSignalArea ? results.area : results.height;
    const double background = backgroundZeroed ? 0.0 : signal[1];
    for (int k = 2; k <= in.lastKind; ++k) {
        in.netSignal[std::size_t(k)] = signal[std::size_t(k)] - background;
        in.processed[std::size_t(k)] = results.marked[std::size_t(k)];
    }
    for (int k = backgroundZeroed ? 2 : 1; k <= in.lastKind; ++k)
        in.clipped[std::size_t(k)] = results.clipped[std::size_t(k)];
    in.cellVolume = record.cellSampleVolume;
    in.additionConcentration = context.additionConcentration;
    in.volumes = context.volumes;
    in.hasSampleFactor = sampleFactor(record, in.sampleFactor);
    return in;
}

ResultQuality assessStoredResult(const protocol::ProtocolRecord& record, int e) {
    if (e < 1 || e > protocol::kElements) return {};
    const int i = e - 1;
    const bool stored =
        record.resultSymbols[std::size_t(i)].view().find_first_not_of(' ') != std::string_view::npos;
    if (!stored) {
        ResultQuality q;
        q.reasons.push_back("результат не записан");
        return q;
    }
    const bool area = record.processingMode == kSignalArea;
    const auto signal = [&](int kind) {
        return area ? record.peakArea(e, kind) : record.peakHeight(e, kind);
    };
    QualityInput in;
    in.lastKind = std::min<int>(record.curveCount, protocol::kCurveKinds);
    for (int k = 2; k <= in.lastKind; ++k) {
        in.netSignal[std::size_t(k)] = signal(k) - signal(1);
        // A kind whose peak was not found keeps no signal.
        in.processed[std::size_t(k)] = signal(k) != 0;
    }
    for (int k = signal(1) == 0 ? 2 : 1; k <= in.lastKind; ++k)
        in.clipped[std::size_t(k)] = curveClippedInRange(record, e, k);
    in.cellVolume = record.cellSampleVolume;
    in.additionConcentration = record.additionConcentration(e);
    for (int j = 1; j <= 4; ++j)
        in.volumes[std::size_t(j - 1)] = record.additionVolume(e, j);
    in.hasSampleFactor = sampleFactor(record, in.sampleFactor);
    ResultQuality q = assessResult(in);
    // A curve measured again after the results were stored: they no longer belong to the curves.
    if (protocol::resultsOutOfDate(record, e)) {
        q.reasons.insert(q.reasons.begin(), std::string(protocol::kResultsOutOfDate));
        if (q.verdict == Verdict::Reliable) q.verdict = Verdict::Check;
    }
    return q;
}

std::string formatWithInterval(double value, bool hasInterval, double halfWidth) {
    if (hasInterval && halfWidth > 0 && std::isfinite(halfWidth)) {
        const int d = decimalsFor(halfWidth, 2);
        return common::formatFixed(value, 0, d) + " ± " + common::formatFixed(halfWidth, 0, d);
    }
    return common::formatFixed(value, 0, decimalsFor(std::fabs(value), 4));
}

std::string qualitySummaryText(const ResultQuality& q, std::string_view unit) {
    std::string text = "С учётом разбавления: ";
    if (!q.available) return text + q.verdictText();
    const bool inSample = q.hasSampleFactor;
    text += formatWithInterval(inSample ? q.sampleConcentration : q.cellConcentration, q.hasInterval,
                               inSample ? q.sampleHalfWidth : q.cellHalfWidth);
    text += inSample ? std::string(unit) : std::string(" в ячейке");
    if (q.hasInterval)
        text += " (P = 95 %, n = " + std::to_string(q.points) + ")";
    else
        text += " (интервал не определён: меньше трёх точек)";
    return text + "; " + q.verdictText();
}

} // namespace ketra::processing
