// The detail of a "sample-result" audit entry as the control of repeatability reads it (it comes from
// the archive, which any workstation writes). Besides not faulting: every point is a finite relative
// range of a pair with a positive mean and limits from a positive r, and a point is marked exactly
// when its range lies above its warning limit.
#include "FuzzSupport.h"

#include "archive/charts/Repeatability.h"

#include <cmath>
#include <string>

using namespace ketra;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    archive::AuditEntry entry;
    entry.kind = archive::kAuditSampleResult;
    entry.recordedAt = "2026-12-14T09:00:00.000Z";
    entry.detail.assign(reinterpret_cast<const char*>(data), size);
    archive::charts::RepeatabilityRequest request;
    request.method = "1";
    request.element = "Zn";
    const auto chart = archive::charts::makeRepeatabilityChart(request, {entry, entry});
    fuzz::check(chart.marks.size() == chart.points.size(), "one mark a point");
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const auto& p = chart.points[i];
        fuzz::check(std::isfinite(p.range) && p.range >= 0, "a range is a finite share");
        fuzz::check(p.limits.r > 0 && p.limits.warning < p.limits.action, "limits from a positive r");
        fuzz::check((chart.marks[i] != 0) == (p.range > p.limits.warning), "marked exactly above the warning limit");
    }
    return 0;
}
