#pragma once
// What the program does first with a record it has just read: the chart's points and extents, the
// marks in use and the parameter table. Values come straight from a file, so counts and texts in
// them may be anything; none of this may step outside its arrays.
#include "chart/ChartLogic.h"
#include "protocol/ProtocolParameters.h"
#include "protocol/ProtocolRecord.h"

namespace ketra::fuzz {

inline void useRecord(const protocol::ProtocolRecord& record) {
    for (int kind = 1; kind <= protocol::kCurveKinds; ++kind)
        chart::kindPoints(record, kind);
    chart::computeScale(record, record.curveCount);
    chart::rescaleExtents(record);
    chart::bottomAxisTitle(record);
    chart::marksInUse(record);
    chart::directionSign(record);
    protocol::isDrySample(record);
    for (int n = 1; n <= protocol::kParameterCount; ++n)
        protocol::parameterValueText(record, n);
}

} // namespace ketra::fuzz
