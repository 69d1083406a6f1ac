#pragma once
// The session file of PalmSens potentiostats (.pssession): JSON text in UTF-16 with a byte-order
// mark. Its measurements hold curves, each an x and a y array of values ("datavalues", each {"v": …})
// with their units; the curves of current against potential are read, others (against time,
// impedance) are left out. Text after the JSON object is ignored.
#include "importer/CurveData.h"

#include <optional>
#include <string>
#include <string_view>

namespace ketra::importer {

// UTF-16 bytes with their byte-order mark as UTF-8; no value for bytes that are no such text (odd
// length, a lone surrogate, no mark).
std::optional<std::string> utf16ToUtf8(std::string_view bytes);

// Reads the session's JSON text (already UTF-8).
ReadResult readPsSession(std::string_view text, const ReadOptions& options);

} // namespace ketra::importer
