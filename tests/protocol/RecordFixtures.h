#pragma once
// Shared helpers of the protocol tests: generated records.
#include "protocol/ProtocolRecord.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ketra::protocol::fixtures {

// A record with every stored field filled from `seed`. Values are chosen so that they survive the
// protocol file unchanged: numbers on the file's decimal grid, right-aligned texts as wide as their
// fields, processingMode 1 or 2. `tail` and `filePath` are filled too (the file does not hold them).
ProtocolRecord generatedRecord(std::uint32_t seed);

// The lines of a CR LF text (without the line ends); a text ending in CR LF gives no extra line.
std::vector<std::string> splitLines(const std::string& text);

} // namespace ketra::protocol::fixtures
