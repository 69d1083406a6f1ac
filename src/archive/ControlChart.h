#pragma once
// A control chart of individual results (a check standard measured again and again): the centre
// line, warning limits at ±2σ and action limits at ±3σ, σ estimated from the mean moving range
// (÷ 1.128) or from the standard deviation, over the first points (the baseline) or all of them,
// and the points that break a rule:
//  - "1-3s": a point beyond an action limit;
//  - "2-2s": two points in a row beyond the same warning limit;
//  - "R-4s": two points in a row more than 4σ apart;
//  - "7-x":  seven points in a row on one side of the centre line.
#include "archive/ArchiveTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace ketra::archive {

struct ControlOptions {
    std::size_t baseline = 0;         // points that set the limits (0: all)
    bool sigmaFromMovingRange = true; // else the sample standard deviation
    std::optional<double> centre;     // an assigned value instead of the mean
    std::optional<double> sigma;      // an assigned σ instead of the estimate
};

struct ControlPoint {
    TrendPoint point;
    std::vector<std::string> rules; // the rules this point breaks ("1-3s" ...)
};

struct ControlChart {
    bool available = false; // at least two points (or an assigned σ) and σ > 0
    std::string reason;     // why not
    double centre = 0;
    double sigma = 0;
    double lowerWarning = 0, upperWarning = 0;
    double lowerAction = 0, upperAction = 0;
    std::size_t baselinePoints = 0;
    std::vector<ControlPoint> points;
    bool inControl() const;
};

ControlChart controlChart(const std::vector<TrendPoint>& points, const ControlOptions& options = {});

} // namespace ketra::archive
