#pragma once
// The report library's reading of a protocol file (its own variant: no format check, no messages,
// every line taken as far as it converts).
#include "protocol/ProtocolRecord.h"

#include <filesystem>

namespace ketra::report {

enum class ReadOutcome {
    Ok,
    NotOpened, // the record is left as it was
    Stopped,   // a number did not fit; the record holds what was read
};

// Stores `path` in filePath, reads the lines into `record`, corrects the processing mode to 1 or 2
// and copies line 5 into the current element's result symbol.
ReadOutcome readReportProtocol(const std::filesystem::path& path, protocol::ProtocolRecord& record);

// The protocol file name without its folder (either separator), as the reports show it.
std::string protocolFileName(const protocol::ProtocolRecord& record); // UTF-8

} // namespace ketra::report
