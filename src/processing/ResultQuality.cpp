/*
 * Judges a standard-additions result. assessResult fits a least-squares line through the sample
 * point and each processed addition. From that line it derives the cell and sample concentrations
 * and a 95 % interval built from the line's scatter and an offset shared by every net signal. It
 * also collects reasons, and any reason turns the verdict from Reliable to Check. qualityInput
 * fills a QualityInput from live processing results, while assessStoredResult rebuilds one from
 * the heights or areas a protocol record keeps and can prepend an out-of-date reason. Reasons are
 * added to reasons and shownReasons in pairs so shown() can return the translated list, and
 * verdictText, qualitySummaryText, qualitySummaryLines and storedResultProblem turn the outcome
 * into display text.
 */
#include "processing/ResultQuality.h"

#include "common/NumberFormat.h"
#include "common/Translate.h"
#include "processing/ClippedPeaks.h"
#include "protocol/ResultFreshness.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ketra::processing {
namespace {

// Translates a marked source text in the "ResultQuality" context; the untranslated source is what
// addReason stores in `reasons`.
std::string shownText(const char* source) {
    return common::trText("ResultQuality", source);
}

// A reason in both forms: `reasons` keeps the Russian words the archive stores, `shownReasons` the
// same in the interface's language. `source` is a text marked for translation, with markers %1...
void addReason(ResultQuality& q, const char* source, std::initializer_list<std::string_view> values = {}) {
    // Both pushes happen on every call, so the two lists grow together and shown() can rely on
    // equal sizes meaning they pair up.
    q.reasons.push_back(common::fillText(source, values));
    q.shownReasons.push_back(common::fillText(shownText(source), values));
}

// The number of the addition of curve kind `kind` (3..6).
std::string additionNumber(int kind) {
    // Kind 3 is the first addition, so kind 3 gives "1" and kind 6 gives "4".
    return std::to_string(kind - 2);
}

// Why a concentration cannot be a result, as a text marked for translation; nullptr when it can.
const char* impossibleSource(double value) {
    // A NaN or infinity is checked first, because NaN fails both the `< 0` and `== 0` tests below
    // and would otherwise pass as a valid value.
    if (!std::isfinite(value)) return KETRA_TRANSLATE_NOOP("ResultQuality", "концентрация не определена");
    if (value < 0) return KETRA_TRANSLATE_NOOP("ResultQuality", "концентрация отрицательна");
    if (value == 0) return KETRA_TRANSLATE_NOOP("ResultQuality", "концентрация равна нулю");
    return nullptr;
}

std::string percentText(double share) {
    // Rounds the percentage to whole numbers, e.g. a share of -0.183 becomes "-18 %".
    return common::formatFixed(100.0 * share, 0, 0) + " %";
}

// Decimals that leave `significant` significant digits. For example, magnitude 0.0004 with 2 gives
// floor(log10) = -4, so 2 - 1 + 4 = 5 decimals. The result is clamped to 0..10, and zero, negative
// or non-finite input falls back to 4.
int decimalsFor(double magnitude, int significant) {
    if (!(magnitude > 0) || !std::isfinite(magnitude)) return 4;
    return std::clamp(significant - 1 - int(std::floor(std::log10(magnitude))), 0, 10);
}

} // namespace

const std::vector<std::string>& ResultQuality::shown() const {
    // Reasons put in by hand (without their shown copies) are shown as they are.
    return shownReasons.size() == reasons.size() ? shownReasons : reasons;
}

// The joined reasons are built first because both the Check text and the no-result text end with
// them, separated by "; ".
std::string ResultQuality::verdictText() const {
    std::string joined;
    for (const auto& r : shown())
        joined += (joined.empty() ? "" : "; ") + r;
    // None is the verdict when assessResult stopped before a line could be fitted, or for a
    // default-constructed result.
    switch (verdict) {
    case Verdict::Reliable:
        return shownText(kVerdictReliable.data());
    case Verdict::Check:
        // A clipped peak makes the result wrong, not merely doubtful.
        return shownText(clipped ? kResultNotValid.data() : kVerdictCheck.data()) + ": " + joined;
    case Verdict::None:
        break;
    }
    // A result with no verdict and no reasons reads as a bare "нет результата" in the interface's
    // language.
    return joined.empty() ? common::trText("ResultQuality", "нет результата")
                          : common::fillText(common::trText("ResultQuality", "нет результата: %1"), {joined});
}

std::string impossibleConcentration(double value) {
    const char* source = impossibleSource(value);
    return source != nullptr ? shownText(source) : std::string();
}

// Returns 0 for df below 1. For 1..30 it reads the table, so df 1 gives 12.7062 and df 30 gives
// 2.0423. Above 30 it uses the two-term series in 1/df, which falls toward 1.959964 as df grows.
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

namespace {

// The addition line over the points, each net signal raised by `offset` (a change of the subtracted
// background by −offset) before the dilution factor.
struct LineFit {
    bool ok = false;
    // b is the slope, a the intercept, xbar and ybar the means, sxx and syy the centred sums of
    // squares, and ssres the residual sum of squares. The concentration a / b assumes b was
    // checked to be nonzero.
    double a = 0, b = 0, xbar = 0, ybar = 0, sxx = 0, syy = 0, ssres = 0;
    double concentration() const { return a / b; }
};

struct FitPoint {
    int kind = 0;
    double x = 0;
    double net = 0;    // net signal
    // The factor puts each signal back on the undiluted cell volume. For example, Vcell 10 and
    // Vsum 0.2 give 1.02.
    double factor = 1; // (Vcell + Vsum) / Vcell
    double y(double offset) const { return (net + offset) * factor; }
};

// An ordinary least-squares fit of y(offset) on x. For example, points (0,2), (1,4), (2,6) give
// xbar 1, ybar 4, sxx 2, sxy 4, so b = 2, a = 2 and the concentration is 1. With fewer than two
// points, or all x equal (sxx 0), it returns with ok false and the sums partly filled.
LineFit fitLine(const std::vector<FitPoint>& pts, double offset) {
    LineFit f;
    const int n = int(pts.size());
    if (n < 2) return f;
    for (const FitPoint& p : pts) {
        f.xbar += p.x / n;
        f.ybar += p.y(offset) / n;
    }
    double sxy = 0;
    for (const FitPoint& p : pts) {
        f.sxx += (p.x - f.xbar) * (p.x - f.xbar);
        sxy += (p.x - f.xbar) * (p.y(offset) - f.ybar);
        f.syy += (p.y(offset) - f.ybar) * (p.y(offset) - f.ybar);
    }
    if (f.sxx == 0) return f;
    f.b = sxy / f.sxx;
    f.a = f.ybar - f.b * f.xbar;
    for (const FitPoint& p : pts)
        f.ssres += (p.y(offset) - (f.a + f.b * p.x)) * (p.y(offset) - (f.a + f.b * p.x));
    f.ok = true;
    return f;
}

std::string signalText(double v) {
    return common::formatFixed(v, 0, decimalsFor(std::fabs(v), 3));
}

} // namespace

ResultQuality assessResult(const QualityInput& in) {
    ResultQuality q;
    q.hasSampleFactor = in.hasSampleFactor;
    q.sampleFactor = in.sampleFactor;
    // The clamp keeps the indexing of processed, netSignal and volumes inside their arrays even if
    // lastKind is too large.
    const int last = std::min(in.lastKind, protocol::kCurveKinds);
    // Kinds below 3 mean only the background and the sample exist, so there is no addition to fit.
    if (last < 3) {
        addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "нет добавок"));
        return q;
    }
    if (!in.processed[2]) {
        addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "нет пика пробы"));
        return q;
    }
    // Written as !(> 0) so a NaN volume is refused too, not just zero or negative ones.
    if (!(in.cellVolume > 0)) {
        addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "не задан объём пробы в ячейке"));
        return q;
    }

    std::vector<int> missing; // kinds of the additions without a peak
    // The sample is the first point at x = 0 with factor 1; later code takes it back with
    // pts.front().
    std::vector<FitPoint> pts{{2, 0.0, in.netSignal[2], 1.0}};
    double vsum = 0;
    for (int k = 3; k <= last; ++k) {
        // Volumes build up whether or not the addition's peak was processed, so a later addition's
        // x still includes every earlier volume. For example, Cadd 1, Vcell 10 and V1 = V2 = 0.1
        // give x = 0.02 for the second addition even when the first is missing.
        vsum += in.volumes[std::size_t(k - 3)];
        if (!in.processed[k]) {
            missing.push_back(k);
            continue;
        }
        pts.push_back({k, in.additionConcentration * vsum / in.cellVolume, in.netSignal[k],
                       (in.cellVolume + vsum) / in.cellVolume});
    }
    const int n = int(pts.size());
    q.points = n;
    const LineFit fit = fitLine(pts, 0.0);
    // This fails when no addition was processed or every processed addition has x 0 (zero volume
    // or concentration), leaving sxx at 0.
    if (!fit.ok) {
        for (int k : missing)
            addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "добавка %1 без пика"), {additionNumber(k)});
        addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "нет добавок с объёмом и концентрацией"));
        return q;
    }
    const double a = fit.a;
    const double b = fit.b;
    // A slope of zero or non-finite would make a / b meaningless, so the assessment stops here
    // with `available` still false.
    if (b == 0 || !std::isfinite(b)) {
        addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "сигнал не меняется с добавками"));
        return q;
    }
    // Without a sample factor the sample values equal the cell values.
    const double scale = in.hasSampleFactor ? in.sampleFactor : 1.0;
    q.available = true;
    q.slope = b;
    q.intercept = a;
    q.cellConcentration = a / b;
    q.sampleConcentration = q.cellConcentration * scale;

    for (int k = 1; k <= last; ++k)
        q.clipped = q.clipped || in.clipped[std::size_t(k)];
    if (q.clipped) addReason(q, kPeakClipped.data());
    for (int k : missing)
        addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "добавка %1 без пика"), {additionNumber(k)});
    if (b < 0) addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "сигнал не растёт с добавками"));
    // A negative, zero or undefined concentration is named as a reason but the result stays
    // available.
    if (const char* why = impossibleSource(q.cellConcentration)) addReason(q, why);

    // The subtracted background: is its peak real, is it the element's, and how uncertain is it.
    q.signalNoise = in.signalNoise;
    // Every net signal is read on the noise: a shared offset of about one signal's noise.
    double offsetVariance = kMarkOffsetShare * kMarkOffsetShare * in.signalNoise * in.signalNoise;
    // A zero background signal is treated as nothing subtracted, so no background checks run.
    if (in.blankSubtracted && in.blankSignal != 0) {
        q.blankSubtracted = true;
        q.blankSignal = in.blankSignal;
        double blankVariance = in.signalNoise * in.signalNoise;
        const std::size_t reps = in.blankReplicates.size();
        if (reps >= 2) {
            double mean = 0, squares = 0;
            for (double r : in.blankReplicates)
                mean += r / double(reps);
            for (double r : in.blankReplicates)
                squares += (r - mean) * (r - mean);
            // The spread of the mean of the replicates.
            blankVariance += squares / double(reps - 1) / double(reps);
        }
        // An offset of +blankSignal adds the background back onto every net signal, giving the
        // line that would result with nothing subtracted.
        const LineFit without = fitLine(pts, in.blankSignal);
        if (without.ok && without.b != 0) {
            q.hasWithoutBlank = true;
            q.cellWithoutBlank = without.concentration();
            q.sampleWithoutBlank = q.cellWithoutBlank * scale;
        }
        if (in.signalNoise > 0 && std::fabs(in.blankSignal) < kBlankNoiseFactor * in.signalNoise) {
            q.blankIndistinct = true;
            // It may be noise alone: the true background lies anywhere between none and all of the
            // subtracted signal, evenly; about the subtracted value that spread has a variance of
            // a third of its square.
            blankVariance += in.blankSignal * in.blankSignal / 3;
        }
        // For example, 0.020 with the background subtracted against 0.025 without gives a shift of
        // -0.2. That is not above kMaxIndistinctBlankShift, so no reason is added.
        if (q.hasWithoutBlank && q.cellWithoutBlank != 0)
            q.blankShift = (q.cellConcentration - q.cellWithoutBlank) / q.cellWithoutBlank;
        if (q.blankIndistinct && std::fabs(q.blankShift) > kMaxIndistinctBlankShift) {
            if (q.hasWithoutBlank)
                addReason(q,
                          KETRA_TRANSLATE_NOOP("ResultQuality",
                                               "фон: пик не отличим от шума (вычтено %1, без вычитания %2)"),
                          {signalText(in.blankSignal),
                           formatWithInterval(q.hasSampleFactor ? q.sampleWithoutBlank : q.cellWithoutBlank,
                                              false, 0)});
            else
                addReason(q,
                          KETRA_TRANSLATE_NOOP("ResultQuality", "фон: пик не отличим от шума (вычтено %1)"),
                          {signalText(in.blankSignal)});
        }
        if (in.hasPeakPotentials) {
            q.blankPotential = in.blankPotential;
            q.samplePotential = in.samplePotential;
            const double tolerance = kBlankShiftShare * in.sampleHalfBase;
            // The tolerance is a share of the sample peak's half base. For example, a half base of
            // 0.04 V gives 0.02 V. A zero or unknown half base disables the check.
            if (tolerance > 0 && std::fabs(in.blankPotential - in.samplePotential) > tolerance) {
                q.blankShifted = true;
                // A bump of the noise lies anywhere in the range; only a real peak elsewhere is
                // another substance's, taken off the element's wrongly.
                if (!q.blankIndistinct)
                    addReason(q,
                              KETRA_TRANSLATE_NOOP("ResultQuality",
                                                   "фон: пик при другом потенциале (%1 В, у пробы %2 В)"),
                              {common::formatFixed(in.blankPotential, 0, 3),
                               common::formatFixed(in.samplePotential, 0, 3)});
            }
        }
        q.blankNoise = std::sqrt(blankVariance);
        // The background's own marks sit on the noise the way the others' do: its uncertainty
        // takes the place of the shared offset.
        offsetVariance = std::max(offsetVariance, blankVariance);
    }

    const double ssres = fit.ssres;
    const double sxx = fit.sxx;
    const double ybar = fit.ybar;
    const bool checked = n >= 3;
    if (checked) {
        q.hasRSquared = true;
        // A line through points with no spread in y counts as a perfect fit, R² 1.
        q.rSquared = fit.syy > 0 ? 1.0 - ssres / fit.syy : 1.0;
        if (q.rSquared < kMinRSquared)
            addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "R² %1"),
                      {common::formatFixed(q.rSquared, 0, 3)});
        // Dividing by n - 2 is defined because `checked` needs at least three points.
        const double sy = std::sqrt(ssres / (n - 2));
        // The standard error of the x-intercept a / b. It grows with the residual scatter and with
        // how far ybar lies from the axis relative to the slope.
        q.lineStandardError = sy / std::fabs(b) * std::sqrt(1.0 / n + ybar * ybar / (b * b * sxx));
        // How the concentration moves with a shared offset of the net signals, by a central
        // difference.
        if (offsetVariance > 0) {
            // Shifting every net signal up and down by one standard deviation and halving the
            // spread of the two concentrations gives the concentration's sensitivity to that
            // offset.
            const double h = std::sqrt(offsetVariance);
            const LineFit up = fitLine(pts, h), down = fitLine(pts, -h);
            if (up.ok && down.ok && up.b != 0 && down.b != 0)
                q.offsetStandardError = std::fabs(up.concentration() - down.concentration()) / 2;
        }
        const double line2 = q.lineStandardError * q.lineStandardError;
        const double blank2 = q.offsetStandardError * q.offsetStandardError;
        q.standardError = std::sqrt(line2 + blank2);
        // Effective degrees of freedom of the sum (the background's noise is estimated from many
        // points and counts as known).
        const double df = line2 > 0 ? (line2 + blank2) * (line2 + blank2) / (line2 * line2 / (n - 2)) : 1e9;
        q.degreesOfFreedom = int(std::min(df, 1e6));
        q.studentT = studentT95(q.degreesOfFreedom);
        q.cellHalfWidth = q.studentT * q.standardError;
        q.sampleHalfWidth = q.cellHalfWidth * scale;
        // A non-finite half width leaves hasInterval false, so formatWithInterval prints the value
        // alone.
        q.hasInterval = std::isfinite(q.cellHalfWidth);
    } else {
        // Reached only with exactly two points: the sample and one addition.
        addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "одна добавка: линейность и интервал не оценить"));
    }

    const FitPoint& sample = pts.front();
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const FitPoint& p = pts[i];
        const FitPoint& prev = pts[i - 1];
        AdditionCheck c;
        c.kind = p.kind;
        c.x = p.x;
        c.y = p.y(0);
        const double fitted = a + b * p.x;
        c.residual = c.y - fitted;
        c.relativeResidual = fitted != 0 ? c.residual / fitted : 0.0;
        // The two-point estimate x · y0 / (y - y0) is the x-intercept of the line through the
        // sample and this addition. For example, y0 = 2 and y = 4 at x = 1 give 1. It is skipped
        // when the two signals are equal or x is 0.
        if (c.y != sample.y(0) && p.x != 0) {
            c.hasSingleEstimate = true;
            c.singleEstimate = p.x * sample.y(0) / (c.y - sample.y(0));
            if (q.cellConcentration != 0)
                c.singleDeviation = (c.singleEstimate - q.cellConcentration) / q.cellConcentration;
        }
        // The step ratio compares the rise from the previous point with the fitted slope. For
        // example, a rise of 1.8 over an x step of 1 with b = 2 gives 0.9, which lies inside
        // 0.8..1.25.
        if (p.x != prev.x) {
            c.hasStep = true;
            c.stepRatio = (c.y - prev.y(0)) / (b * (p.x - prev.x));
        }
        // With only two points the line passes through both, so the flags stay false and no
        // addition adds a reason.
        if (checked) {
            c.offLine = std::fabs(c.relativeResidual) > kMaxAdditionResidual;
            c.estimateOff = c.hasSingleEstimate && std::fabs(c.singleDeviation) > kMaxSingleDeviation;
            c.stepOff = c.hasStep && (c.stepRatio < kMinStepRatio || c.stepRatio > kMaxStepRatio);
        }
        // One reason per addition, the plainest first.
        if (c.offLine)
            addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "добавка %1 вне линии"),
                      {additionNumber(p.kind)});
        else if (c.estimateOff)
            addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "добавка %1: оценка отличается на %2"),
                      {additionNumber(p.kind), percentText(c.singleDeviation)});
        else if (c.stepOff)
            addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "добавка %1: шаг сигнала %2 от ожидаемого"),
                      {additionNumber(p.kind), common::formatFixed(c.stepRatio, 0, 2)});
        q.additions.push_back(c);
    }
    // Any reason at all, including an out-of-range R², a missing addition or a single addition,
    // gives Check.
    q.verdict = q.reasons.empty() ? Verdict::Reliable : Verdict::Check;
    return q;
}

double blankSignalNoise(const protocol::ProtocolRecord& record, const ElementContext& context, int mode) {
    // Uses curve 1, the background, to measure the noise in the element's potential range.
    if (record.curveCount < 1) return 0;
    auto w = std::make_unique<PeakWindow>();
    BuildPeakWindow(*w, record, 1, context.dmin, context.dmax, directionFromText(record.sweepDirection.view()));
    const double noise = WindowNoise(*w);
    // Anything other than kSignalArea is treated as a height.
    if (mode != kSignalArea) return kHeightNoiseFactor * noise;
    // An area adds the noise of the points under the peak: over a width W sampled every d volts
    // its spread is about noise × d × sqrt(W / d).
    const int n = std::min(w->pointCount, kWindowCapacity);
    if (n < 2) return 0;
    // The potentials are read from index 1 to n, so the width spans the window's first and last
    // points.
    const double width = std::fabs(double(w->potentials[std::size_t(n)]) - double(w->potentials[1]));
    const double step = width / (n - 1);
    // noise × step × sqrt(n) equals the comment's noise × d × sqrt(W / d) up to the count of
    // points. For example, 101 points over 0.5 V give a step of 0.005, so the result is noise ×
    // 0.005 × sqrt(101) ≈ 0.05 × noise.
    return noise * step * std::sqrt(double(n));
}

QualityInput qualityInput(const ProcessingResults& results, const ElementContext& context,
                          const protocol::ProtocolRecord& record, int lastKind, int mode,
                          bool backgroundZeroed) {
    QualityInput in;
    in.lastKind = std::min(lastKind, protocol::kCurveKinds);
    const auto& signal = mode == kSignalArea ? results.area : results.height;
    // With the background zeroed, net signals are the raw signals and kind 1 takes no part in
    // clipping or blank checks.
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
    in.signalNoise = blankSignalNoise(record, context, mode);
    // The background's details are passed only when its peak was marked and its signal is nonzero.
    // The peak potentials also need the sample's peak marked.
    if (!backgroundZeroed && results.marked[1] && background != 0) {
        in.blankSubtracted = true;
        in.blankSignal = background;
        if (results.marked[2]) {
            in.hasPeakPotentials = true;
            in.blankPotential = results.peakPotential[1];
            in.samplePotential = results.peakPotential[2];
            in.sampleHalfBase = results.peakHalfBase[2];
        }
    }
    return in;
}

ResultQuality assessStoredResult(const protocol::ProtocolRecord& record, int e) {
    // An element outside 1..kElements gives a default result: not available, verdict None, no
    // reasons.
    if (e < 1 || e > protocol::kElements) return {};
    const int i = e - 1;
    // A result counts as stored only when its symbol text holds something other than spaces.
    const bool stored =
        record.resultSymbols[std::size_t(i)].view().find_first_not_of(' ') != std::string_view::npos;
    if (!stored) {
        ResultQuality q;
        addReason(q, KETRA_TRANSLATE_NOOP("ResultQuality", "результат не записан"));
        return q;
    }
    const bool area = record.processingMode == kSignalArea;
    const auto signal = [&](int kind) {
        return area ? record.peakArea(e, kind) : record.peakHeight(e, kind);
    };
    QualityInput in;
    in.lastKind = std::min<int>(record.curveCount, protocol::kCurveKinds);
    for (int k = 2; k <= in.lastKind; ++k) {
        // Stored signals are raw, so the background's signal is subtracted here. A zero background
        // leaves them unchanged.
        in.netSignal[std::size_t(k)] = signal(k) - signal(1);
        // A kind whose peak was not found keeps no signal.
        in.processed[std::size_t(k)] = signal(k) != 0;
    }
    for (int k = signal(1) == 0 ? 2 : 1; k <= in.lastKind; ++k)
        in.clipped[std::size_t(k)] = curveClippedInRange(record, e, k);
    in.cellVolume = record.cellSampleVolume;
    in.additionConcentration = record.additionConcentration(e);
    // Addition volumes are read for additions 1..4, matching kinds 3..6.
    for (int j = 1; j <= 4; ++j)
        in.volumes[std::size_t(j - 1)] = record.additionVolume(e, j);
    in.hasSampleFactor = sampleFactor(record, in.sampleFactor);
    in.signalNoise = blankSignalNoise(record, elementContext(record, e), area ? kSignalArea : kSignalHeight);
    if (signal(1) != 0) {
        in.blankSubtracted = true;
        in.blankSignal = signal(1);
    }
    ResultQuality q = assessResult(in);
    // A curve measured again, or an input of the calculation changed, after the results were stored:
    // they no longer belong to the protocol.
    if (const unsigned causes = protocol::outOfDateCauses(record, e); causes != 0) {
        q.outOfDate = true;
        const std::string why = protocol::outOfDateReason(causes);
        // The same text goes to the front of both lists so they stay paired and shown() keeps
        // using the translated list.
        q.reasons.insert(q.reasons.begin(), why);
        q.shownReasons.insert(q.shownReasons.begin(), why);
        // Only Reliable is raised to Check. A result without a line keeps None, with the
        // out-of-date reason first.
        if (q.verdict == Verdict::Reliable) q.verdict = Verdict::Check;
    }
    return q;
}

bool storedResultClipped(const protocol::ProtocolRecord& record, int e) {
    if (e < 1 || e > protocol::kElements) return false;
    const bool area = record.processingMode == kSignalArea;
    const auto signal = [&](int kind) { return area ? record.peakArea(e, kind) : record.peakHeight(e, kind); };
    const int last = std::min<int>(record.curveCount, protocol::kCurveKinds);
    // The background counts only when something of it was subtracted.
    for (int k = signal(1) == 0 ? 2 : 1; k <= last; ++k)
        if (curveClippedInRange(record, e, k)) return true;
    return false;
}

std::string storedResultProblem(const protocol::ProtocolRecord& record, int e, double concentration) {
    // The checks run in order: out of date, then clipped, then an impossible concentration. Only
    // the first that applies is reported.
    if (protocol::resultsOutOfDate(record, e)) return common::trText("ResultQuality", "результат устарел");
    if (storedResultClipped(record, e))
        return shownText(kResultNotValid.data()) + ": " + shownText(kPeakClipped.data());
    const std::string impossible = impossibleConcentration(concentration);
    // An empty text means the concentration can stand and no problem is reported.
    return impossible.empty()
               ? impossible
               : common::fillText(common::trText("ResultQuality", "результат невозможен: %1"), {impossible});
}

std::string formatWithInterval(double value, bool hasInterval, double halfWidth) {
    if (hasInterval && halfWidth > 0 && std::isfinite(halfWidth)) {
        // For example, 0.02 with half width 0.0004 uses 5 decimals from two significant digits of
        // the half width, giving "0.02000 ± 0.00040".
        const int d = decimalsFor(halfWidth, 2);
        return common::formatFixed(value, 0, d) + " ± " + common::formatFixed(halfWidth, 0, d);
    }
    // With no usable interval the value keeps four significant digits of its own magnitude.
    return common::formatFixed(value, 0, decimalsFor(std::fabs(value), 4));
}

std::string qualitySummaryText(const ResultQuality& q, std::string_view unit) {
    // Without a line there is no value to show, only the verdict text giving the reason.
    if (!q.available)
        return common::fillText(common::trText("ResultQuality", "С учётом разбавления: %1"), {q.verdictText()});
    const bool inSample = q.hasSampleFactor;
    // The unit comes as the archive keeps it (sampleUnit): shown in the interface's language.
    const std::string value =
        formatWithInterval(inSample ? q.sampleConcentration : q.cellConcentration, q.hasInterval,
                           inSample ? q.sampleHalfWidth : q.cellHalfWidth) +
        (inSample ? common::trText("StandardAdditions", std::string(unit).c_str())
                  : common::trText("ResultQuality", " в ячейке"));
    const std::string text =
        q.hasInterval
            ? common::fillText(common::trText("ResultQuality", "С учётом разбавления: %1 (P = 95 %, n = %2)"),
                         {value, std::to_string(q.points)})
            : common::fillText(
                  common::trText("ResultQuality",
                                 "С учётом разбавления: %1 (интервал не определён: меньше трёх точек)"),
                  {value});
    return text + "; " + q.verdictText();
}

std::vector<std::string> qualitySummaryLines(const ResultQuality& q, std::string_view unit, std::size_t maxLines) {
    const std::string whole = qualitySummaryText(q, unit);
    const std::string verdict = q.verdictText();
    // The split relies on the whole text ending in "; " plus the verdict. If it does not, the text
    // is returned whole rather than cut in the wrong place.
    if (!q.available || maxLines < 2 || !whole.ends_with("; " + verdict)) return {whole};
    std::vector<std::string> lines{whole.substr(0, whole.size() - verdict.size() - 2)};
    const std::vector<std::string>& reasons = q.shown();
    if (reasons.empty()) {
        lines.push_back(verdict);
        return lines;
    }
    // The first reason shares a line with the label that verdictText would use, keeping the
    // clipped case's stronger wording.
    lines.push_back(shownText(q.clipped ? kResultNotValid.data() : kVerdictCheck.data()) + ": " +
                    reasons.front());
    // Once maxLines is reached the rest are joined onto the last line. For example, maxLines 3
    // with reasons r1..r4 gives value, label: r1, then "r2; r3; r4".
    for (std::size_t i = 1; i < reasons.size(); ++i) {
        if (lines.size() < maxLines)
            lines.push_back(reasons[i]);
        else
            lines.back() += "; " + reasons[i];
    }
    return lines;
}

} // namespace ketra::processing
