#pragma once
// Stand-ins for the method list and the parameter entry, for the shell model driven without windows:
// the method list gives the sample record with `curves` curves, the parameter entry confirms.
#include "Fixture.h"
#include "shell/ShellModel.h"

namespace ketra::testing {

inline void installStandIns(shell::ShellModel& model, int curves) {
    model.hooks.chooseMethod = [curves](protocol::ProtocolRecord& r) {
        r = sampleRecord(curves);
        r.status = 1;
        return true;
    };
    model.hooks.enterParameters = [](protocol::ProtocolRecord& r) {
        r.status = 1;
        return true;
    };
}

} // namespace ketra::testing
