#pragma once
// The potential ranges of the elements (Dmin, Dmax and the reference potential), as the ranges
// dialog edits them: checked against each other and against the sweep before they are stored.
#include "protocol/ProtocolRecord.h"

#include <array>
#include <optional>
#include <string>

namespace ketra::processing {

struct ElementRange {
    double dmin = 0; // volts
    double dmax = 0;
    double reference = 0; // the reduction potential the reference mark shows
    friend bool operator==(const ElementRange&, const ElementRange&) = default;
};

struct SweepExtent {
    double low = 0; // volts
    double high = 0;
};

// The potentials the sweep covers: from the accumulation potential over the sweep amplitude in the
// sweep direction. None when the amplitude is 0 (no sweep to check against).
std::optional<SweepExtent> sweepExtent(const protocol::ProtocolRecord& record);

// Elements whose symbol is not blank: only those have ranges to edit.
bool elementInUse(const protocol::ProtocolRecord& record, int element);

ElementRange elementRange(const protocol::ProtocolRecord& record, int element);

// Why the range of `element` cannot be stored (UTF-8), empty when it can: Dmin must lie below Dmax
// and all three potentials inside the sweep.
std::string rangeProblem(const protocol::ProtocolRecord& record, int element, const ElementRange& range);

// Checks every element in use and stores the ranges only when all pass; returns the first problem,
// prefixed with the element's symbol, or empty.
std::string applyRanges(protocol::ProtocolRecord& record,
                        const std::array<ElementRange, protocol::kElements>& ranges);

} // namespace ketra::processing
