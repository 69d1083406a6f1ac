#pragma once
// How far a result of the method of standard additions can be trusted, beside the classic chain of
// StandardAdditions.h (whose numbers and stored fields stay as they are):
//  - a concentration corrected for the sample's dilution by the additions: least squares over the
//    sample and each processed addition j with x_j = Cadd × Vsum_j / Vcell and
//    y_j = N_j × (Vcell + Vsum_j) / Vcell, the cell concentration being intercept / slope;
//  - its standard error and 95 % confidence interval (Student's t, n − 2 degrees of freedom);
//  - checks of the line (R², each addition's residual, single estimates, signal steps, clipped
//    peaks) and of the subtracted background (a peak within its noise, a peak at another
//    potential than the sample's) that end in a verdict "надёжно" or "проверьте" with the reasons;
//    "надёжно" only when no check objects.
// The interval carries the scatter of the addition line and the uncertainty of an offset shared by
// every net signal: the marks read on the noise, the subtracted background's noise and replicate
// backgrounds' spread, and, when the background's peak cannot be told from the noise, the whole
// subtracted signal (it may be noise alone).
// Nothing here is stored in the protocol.
#include "common/Translate.h"
#include "processing/StandardAdditions.h"
#include "protocol/ProtocolRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::processing {

// Below this R² the additions do not lie on a line well enough to extrapolate to the x axis; good
// stripping data give 0.999 and more.
inline constexpr double kMinRSquared = 0.99;
// An addition whose signal lies further than this share of the fitted value from the line was most
// likely added, stirred or measured wrongly.
inline constexpr double kMaxAdditionResidual = 0.05;
// A two-point estimate (sample and one addition) this far from the fitted concentration points at
// that addition; looser than the residual because a two-point estimate carries more noise.
inline constexpr double kMaxSingleDeviation = 0.15;
// The rise of the signal from one addition to the next against what the fitted sensitivity
// expects; outside these bounds the added volume or the standard is suspect.
inline constexpr double kMinStepRatio = 0.8;
inline constexpr double kMaxStepRatio = 1.25;
inline constexpr double kConfidenceLevel = 0.95;
// A background peak below this many standard deviations of its noise cannot be told from it. A
// little above three: the automatic search takes the largest bump of the range, and on noise alone
// that bump already reaches about three standard deviations.
inline constexpr double kBlankNoiseFactor = 4.0;
// A background peak within its noise is taken off like any other: the automatic search finds such a
// bump on every clean background, and the interval carries its uncertainty. It is named only when
// taking it off moves the result by more than this share: then the sample's own peak is not much
// above the noise either, and the result rests on it.
inline constexpr double kMaxIndistinctBlankShift = 0.2;
// The offset the marks on a noisy curve share across the curves, as a share of one signal's noise.
inline constexpr double kMarkOffsetShare = 0.8;
// The peak height read on noise of standard deviation s scatters by about this many s: the top and
// the chord under it each carry the noise, and the marks sit on the extremes of the noisy curve.
inline constexpr double kHeightNoiseFactor = 1.5;
// A background peak whose top lies further from the sample's than this share of the sample peak's
// half base is another peak.
inline constexpr double kBlankShiftShare = 0.5;

enum class Verdict { None, Reliable, Check };

// The words the archive stores (Russian in any language); shown translated (context "ResultQuality").
inline constexpr std::string_view kVerdictReliable = KETRA_TRANSLATE_NOOP("ResultQuality", "надёжно");
inline constexpr std::string_view kVerdictCheck = KETRA_TRANSLATE_NOOP("ResultQuality", "проверьте");
// Said instead of kVerdictCheck when a peak the result rests on is clipped: the result is wrong.
inline constexpr std::string_view kResultNotValid =
    KETRA_TRANSLATE_NOOP("ResultQuality", "результат недействителен");
inline constexpr std::string_view kPeakClipped = KETRA_TRANSLATE_NOOP("ResultQuality", "пик обрезан");

// One processed addition (curve kind 3..6) against the fitted line.
struct AdditionCheck {
    int kind = 0;                // 3..6; the addition's number is kind − 2
    double x = 0;                // Cadd × Vsum / Vcell
    double y = 0;                // net signal × (Vcell + Vsum) / Vcell
    double residual = 0;         // y − fitted value
    double relativeResidual = 0; // residual / fitted value (0 when the fitted value is 0)
    bool hasSingleEstimate = false;
    double singleEstimate = 0;  // cell concentration from the sample and this addition alone
    double singleDeviation = 0; // (single estimate − fitted concentration) / fitted concentration
    bool hasStep = false;       // a previous point with a different x exists
    double stepRatio = 0;       // (y − y_prev) / (slope × (x − x_prev))
    bool offLine = false;
    bool estimateOff = false;
    bool stepOff = false;
};

struct ResultQuality {
    // False when there is no line at all (no sample peak, no addition, no volume); `verdict` is None
    // and `reasons` says why.
    bool available = false;
    int points = 0; // sample plus processed additions
    double slope = 0;
    double intercept = 0;
    double cellConcentration = 0; // intercept / slope: the magnitude of the x-intercept
    bool hasSampleFactor = false;
    double sampleFactor = 0;
    double sampleConcentration = 0; // cellConcentration × sampleFactor
    bool hasRSquared = false;       // three points or more
    double rSquared = 0;
    bool hasInterval = false; // three points or more and a finite standard error
    double standardError = 0; // of the cell concentration
    int degreesOfFreedom = 0;
    double studentT = 0;
    double cellHalfWidth = 0;   // 95 % half-width, cell concentration
    double sampleHalfWidth = 0; // the same in the sample (× sampleFactor)
    std::vector<AdditionCheck> additions;
    bool clipped = false;   // a peak it rests on is clipped: the result is not valid
    bool outOfDate = false; // the stored result was overtaken (assessStoredResult; the first reason says how)
    // The subtracted background (all 0 / false when it was zeroed or has no peak).
    bool blankSubtracted = false;
    double blankSignal = 0;      // the height or area taken off every curve
    double blankNoise = 0;       // standard uncertainty of that signal (noise, replicate spread)
    bool blankIndistinct = false; // below kBlankNoiseFactor × its noise
    double blankShift = 0;        // (result − result without it) / result without it; 0 unknown
    bool blankShifted = false;    // its top lies at another potential than the sample's (named when
                                  // the peak is not indistinct)
    double blankPotential = 0;    // volts, when the marks are known
    double samplePotential = 0;
    bool hasWithoutBlank = false; // the result with nothing subtracted
    double cellWithoutBlank = 0;
    double sampleWithoutBlank = 0;
    double signalNoise = 0;        // as QualityInput::signalNoise
    double lineStandardError = 0;  // the part of standardError from the line's scatter
    // The part from an offset shared by every net signal: the subtracted background's uncertainty
    // and the marks read on the noisy curve (an automatic search sits on the noise's extremes, the
    // same way on every curve).
    double offsetStandardError = 0;
    Verdict verdict = Verdict::None;
    // UTF-8, e.g. "добавка 3 вне линии", "пик обрезан", "R² 0.962": Russian in any language, the
    // words the archive stores.
    std::vector<std::string> reasons;
    // The same reasons, one for one, in the interface's language: what a window or a report shows.
    std::vector<std::string> shownReasons;

    // The reasons to show: shownReasons, or reasons when the two do not pair up (reasons put in by
    // hand).
    const std::vector<std::string>& shown() const;
    // In the interface's language: "надёжно", "проверьте: <reason>; <reason>" ("результат
    // недействителен: пик обрезан; ..." for a clipped peak), or the reason there is no result.
    std::string verdictText() const;
};

// What the assessment needs, by curve kind 1..6 (index 0 unused).
struct QualityInput {
    int lastKind = 0;                  // the last kind processed (3..6 for a result)
    std::array<double, 7> netSignal{}; // kinds 2..lastKind, background already taken off
    std::array<bool, 7> processed{};   // the kind's peak was marked and measured
    std::array<bool, 7> clipped{};     // kinds the result rests on with a clipped peak
    double cellVolume = 0;             // Vcell
    double additionConcentration = 0;  // Cadd
    std::array<double, 4> volumes{};   // V1..V4
    bool hasSampleFactor = false;
    double sampleFactor = 0;
    // The background signal taken off kinds 2..lastKind (netSignal already has it off).
    bool blankSubtracted = false;
    double blankSignal = 0;
    // Standard deviation of one peak signal read on the background curve's noise in the element's
    // range; 0 unknown. Every curve's signal is read on such noise, the background's too.
    double signalNoise = 0;
    std::vector<double> blankReplicates; // signals of replicate backgrounds, when measured
    bool hasPeakPotentials = false;      // the background's and the sample's marks are known
    double blankPotential = 0;
    double samplePotential = 0;
    double sampleHalfBase = 0;
};

ResultQuality assessResult(const QualityInput& in);

// The input from the processing state of one element (see ProcessingSession::quality).
QualityInput qualityInput(const ProcessingResults& results, const ElementContext& context,
                          const protocol::ProtocolRecord& record, int lastKind, int mode,
                          bool backgroundZeroed);

// The standard deviation of a peak signal read on the background curve's noise in the element's
// range: for heights kHeightNoiseFactor × the window's noise, for areas that noise over the range's
// width. 0 when the curve has too few points there.
double blankSignalNoise(const protocol::ProtocolRecord& record, const ElementContext& context, int mode);

// The assessment of element `element`'s result as the protocol stores it, for readers of protocol
// files (reports): the stored heights or areas of the record's processing mode; a peak counts as
// clipped when its curve reaches the top of the scale inside the element's range.
ResultQuality assessStoredResult(const protocol::ProtocolRecord& record, int element);

// Why a concentration cannot be a result, in the interface's language, or "" when it can:
// "концентрация отрицательна",
// "концентрация равна нулю", "концентрация не определена" (not a finite number).
std::string impossibleConcentration(double value);

// A curve element `element`'s stored result rests on reaches the top of the scale in its range (the
// background only when its signal was subtracted).
bool storedResultClipped(const protocol::ProtocolRecord& record, int element);

// Why element `element`'s stored result, whose concentration is `concentration`, is no result to
// print as one, in the words the processing window uses (in the interface's language): "результат устарел"
// when its curves or the inputs of its calculation changed after it was stored, "результат недействителен:
// пик обрезан" when a peak it rests on is clipped, "результат невозможен: <why>" for a concentration that
// cannot be (impossibleConcentration), "" when it stands.
std::string storedResultProblem(const protocol::ProtocolRecord& record, int element, double concentration);

// Student's t for a two-sided 95 % interval with `degreesOfFreedom` ≥ 1.
double studentT95(int degreesOfFreedom);

// "0.0200 ± 0.0004" with the interval to two significant digits and the value to the same
// decimals; without an interval four significant digits.
std::string formatWithInterval(double value, bool hasInterval, double halfWidth);

// One line for a report or a panel, in the interface's language: "С учётом разбавления: 0.0200 ± 0.0004
// мг/Дм3 (P = 95 %, n = 5); надёжно" (UTF-8). `unit` as ShowResultText takes it (the Russian of sampleUnit).
std::string qualitySummaryText(const ResultQuality& q, std::string_view unit);

// The same text over at most `maxLines` lines for a page: the value with its interval, then the
// verdict ("надёжно", or "проверьте: " with the first reason), then a reason a line; the last line
// takes the rest. One line when there is no result or `maxLines` is below 2.
std::vector<std::string> qualitySummaryLines(const ResultQuality& q, std::string_view unit, std::size_t maxLines);

} // namespace ketra::processing
