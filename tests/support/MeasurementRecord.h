#pragma once
// A measurement record holding what a run sends the analyser. A test names only the settings it
// cares about (designated initialisers); the rest keep the values of an ordinary short run.
#include "protocol/ProtocolRecord.h"

#include <string>
#include <string_view>

namespace ketra::test {

struct RunSettings {
    double accumulationPotential = -1.0; // V
    double sweepAmplitude = 1.0;         // V
    double sweepRate = 500;              // mV/s
    double cleaningPotential = 0.1;      // V
    double acAmplitude = 20;             // mV
    double accumulationTime = 1;         // s
    std::string sweepDirection = "[+]";
    double currentRange = 1000;
    double gain = 1;
};

inline protocol::ProtocolRecord measurementRecord(const RunSettings& s = {})
{
    protocol::ProtocolRecord r;
    r.accumulationPotential = s.accumulationPotential;
    r.sweepAmplitude = s.sweepAmplitude;
    r.sweepRate = s.sweepRate;
    r.cleaningPotential = s.cleaningPotential;
    r.acAmplitude = s.acAmplitude;
    r.accumulationTime = s.accumulationTime;
    r.sweepDirection = std::string_view(s.sweepDirection);
    r.currentRange = s.currentRange;
    r.gain = s.gain;
    r.curveCount = 0;
    return r;
}

} // namespace ketra::test
