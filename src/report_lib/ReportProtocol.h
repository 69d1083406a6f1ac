#pragma once
// The report library's reading of a protocol file (its own variant: no format check, no messages,
// every line taken as far as it converts).
#include "protocol/ProtocolRecord.h"

#include <filesystem>
#include <string>

namespace ketra::report {

enum class ReadOutcome {
    Ok,
    NotOpened, // the record is left as it was
    Stopped,   // a number did not fit; the record holds what was read
    Incomplete, // truncated or not in the protocol's coding: not to be reported on
};

// Stores `path` in filePath, reads the lines into `record`, corrects the processing mode to 1 or 2
// and copies line 5 into the current element's result symbol.
// NotOpened and Incomplete store the reason in `why` (UTF-8) when given.
ReadOutcome readReportProtocol(const std::filesystem::path& path, protocol::ProtocolRecord& record,
                               std::string* why = nullptr);

// The protocol file name without its folder (either separator), as the reports show it.
std::string protocolFileName(const protocol::ProtocolRecord& record); // UTF-8

} // namespace ketra::report
