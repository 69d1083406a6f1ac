#pragma once
// The simulated cell made ready for a curve kind of a protocol, as a chemist would fill it: the
// electrolyte for the background, then the sample, then each standard addition of the protocol.
// Shared by the command-line tool and the training cell panel of the workstation.
#include "protocol/ProtocolRecord.h"
#include "simulator/AnalyserSimulator.h"

#include <map>
#include <string>

namespace ketra::simulator {

// Total sample volume over the initial amount: concentrations processing reports (in the sample)
// are this many times those in the cell. 1 when either is 0.
double sampleFactor(const protocol::ProtocolRecord& record);

// The solution for `kind`, built from scratch: electrolyte of the protocol's cell volume (10 cm3
// when it holds none), the sample with `cellSample` (concentrations in the cell), then the
// standards of the additions up to this kind.
void setCellForKind(serial::TrainingCell& cell, const protocol::ProtocolRecord& record,
                    const std::map<std::string, double>& cellSample, int kind);

// Standard additions as a chemist plans them for a simulated sample: for every element of the
// protocol, four additions of `additionVolume` cm3 of a standard of a round strength chosen so that
// one addition roughly doubles the element's signal in the cell (`sample` holds concentrations in the
// sample as processing reports them; an element it does not name is planned for 0.01 in the cell).
inline constexpr double kPlannedAdditionVolume = 0.02; // cm3, as a micropipette gives
void planStandardAdditions(protocol::ProtocolRecord& record, const std::map<std::string, double>& sample,
                           double additionVolume = kPlannedAdditionVolume);

// "Zn=0.05,Cd=0.002" or, with decimal commas, "Zn=0,05; Cd=0,002" -> concentrations (not negative):
// items apart by a semicolon or by a comma before an element's symbol, values as typed (a comma or a
// point); false on bad text. An empty text gives none.
bool parseConcentrations(const std::string& text, std::map<std::string, double>& out);

} // namespace ketra::simulator
