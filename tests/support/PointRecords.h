#pragma once
// The analyser's 21-byte point record as bytes a test plays down the line: the current (X) and the
// potential (Y) as the analyser writes them, the point's number, and the trailing blanks.
#include "instrument/serial/WireEncoding.h"

#include <cstdint>
#include <string>

namespace ketra::test {

inline std::string pointRecord(double x, double y, int number = 1)
{
    const auto r = serial::encodePointRecord(x, y, static_cast<std::uint16_t>(number));
    return std::string(r.begin(), r.end());
}

} // namespace ketra::test
