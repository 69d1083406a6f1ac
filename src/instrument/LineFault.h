#pragma once

namespace ketra::instrument {

// A fault of the line or of the analyser's output, named as soon as it is seen. It stays until the
// next start or the next opening of the port.
enum class LineFault {
    None,
    DeviceGone,   // the port hung up or failed (an adapter pulled out, the far end closed)
    NoModemLines, // the device has no RTS/CTS lines: no command can be handed to the analyser
    NoCts,        // the analyser did not answer the handshake of the start
    Garbage,      // bytes keep arriving and none of them makes a record
    EmptyRun,     // STOP came without a single point
    Overflow,     // more points than one run can hold
};

} // namespace ketra::instrument
