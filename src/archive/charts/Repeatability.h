#pragma once
// Control of repeatability: a Shewhart chart of the relative ranges of parallel determinations, one
// element of one method, from the sample results the archive keeps (each "sample-result" entry holds
// the parallel values and the accuracy norms they were issued with).
//
// Each pair of parallel determinations X1, X2 gives the relative range
//     r_k = |X1 − X2| / X̄ · 100 %,  X̄ = (X1 + X2) / 2.
// The limits come from the method's repeatability limit r, % (two determinations, P = 0,95), through
// the repeatability standard deviation σr = r / 2,77 (r = 1,96·√2·σr = 2,77·σr). For the range of two
// results the Shewhart constants are d2 = 1,128, d3 = 0,853, D4 = 3,267, so
//     centre line    d2·σr                    = 1,128·σr
//     warning limit  (d2 + 2·d3)·σr           = 2,834·σr
//     action limit   D4·d2·σr ≈ (d2 + 3·d3)·σr = 3,686·σr
// (there is no lower limit for n = 2). The limits of a point are those of the r its result was issued
// with, so a later change of the norms changes no point; points of different ranges may have
// different limits, and the chart draws each point's own.
//
// A result of four determinations gives two pairs (the first two, the last two). A pair counts once,
// however many results name it (a result of two that asked for two more, then the result of four).
// A result issued without norms for the element has no r and is left out.
#include "archive/Archive.h"
#include "archive/charts/ChartPainter.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace ketra::archive::charts {

inline constexpr double kRangeFromSigma = 2.77; // r = 2,77·σr
inline constexpr double kCentreFactor = 1.128;  // d2 for n = 2
inline constexpr double kWarningFactor = 2.834; // d2 + 2·d3
inline constexpr double kActionFactor = 3.686;  // D4·d2 = d2 + 3·d3

struct RepeatabilityLimits {
    double r = 0;       // %, as the norm gives it
    double sigma = 0;   // σr, %
    double centre = 0;  // %
    double warning = 0; // %
    double action = 0;  // %
};
RepeatabilityLimits repeatabilityLimits(double r);

struct RepeatabilityPoint {
    QDateTime when; // when the result was issued (UTC)
    double x1 = 0;
    double x2 = 0;
    double range = 0; // r_k, %
    RepeatabilityLimits limits;
    QString label; // the sample, for the list of marked points
};

enum RepeatabilityMark : unsigned {
    kAboveWarning = 1u << 0, // r_k above the warning limit (and not above the action limit)
    kAboveAction = 1u << 1,  // r_k above the action limit
};
// "выше предела предупреждения", "выше предела действия"; "" for no mark.
std::string repeatabilityMarkText(unsigned mark);

struct RepeatabilityRequest {
    std::string method;  // required
    std::string element; // required, symbol
    std::string dateFrom; // when issued: "2026-10-01" or "01.10.2026", inclusive; "" open
    std::string dateTo;
};

struct RepeatabilityChart {
    QString title;    // "Контроль повторяемости: Zn"
    QString subtitle; // "методика 1, с 01.10.2026 по 31.12.2026"
    std::vector<RepeatabilityPoint> points; // in the order issued
    std::vector<unsigned> marks;            // one per point
    std::size_t resultsWithoutNorms = 0;    // results of the element left out for want of r
};

// The pairs of the request's element and method in these "sample-result" entries (others, and
// entries whose detail does not read, are passed over).
RepeatabilityChart makeRepeatabilityChart(const RepeatabilityRequest& request, const std::vector<AuditEntry>& entries);
std::optional<RepeatabilityChart> readRepeatabilityChart(Archive& archive, const RepeatabilityRequest& request,
                                                         std::string* error = nullptr);

// The marked points, one line each: "№3  14.12.2026 10:20  w-a  r_k = 31,2 %  выше предела действия".
std::vector<QString> markedRepeatabilityLines(const RepeatabilityChart& chart);

void drawRepeatabilityChart(QPainter& painter, const QRectF& area, const RepeatabilityChart& chart);
ChartDrawing repeatabilityDrawing(RepeatabilityChart chart);

} // namespace ketra::archive::charts
