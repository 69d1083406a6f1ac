#pragma once
// One thing to record: an event of the core (protocol/ArchiveEvents.h) with who, where and when,
// and the protocol file's bytes at that moment. The recorder makes it on the thread of the event,
// the spool keeps it as one line, the archive writes it in one transaction.
#include "protocol/ArchiveEvents.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ketra::archive {

struct Recording {
    std::string eventId; // unique (a UUID): a recording sent twice is stored once
    protocol::ArchiveEventKind kind = protocol::ArchiveEventKind::ResultsStored;
    std::string protocolPath;
    std::string previousPath;
    int curveKind = 0;
    std::string detail;
    std::vector<protocol::StoredElementResult> results;
    std::vector<std::uint8_t> protocolBytes; // empty when the file could not be read
    std::string operatorName;
    std::string workstation;
    std::string recordedAt; // UTC
    std::string programVersion;
    std::string source;
    // The archive it is meant for: its identity when the recorder knew it, and the URL it used.
    // Both empty in lines of older programs (meant for the workspace's own choice).
    std::string archiveId;
    std::string archiveUrl;
};

// A recording of `event` now, by this user on this host, with the protocol file's bytes read from
// its path.
Recording makeRecording(const protocol::ArchiveEvent& event, const std::string& source);

// Spool lines: one recording a line (JSON), and back. parseRecording refuses anything malformed
// with the reason.
std::string recordingToLine(const Recording& recording);
std::optional<Recording> parseRecording(std::string_view line, std::string* error = nullptr);

// Lower-case hex SHA-256 of the bytes.
std::string sha256Hex(std::span<const std::uint8_t> bytes);
std::string sha256Hex(const std::vector<std::uint8_t>& bytes);

} // namespace ketra::archive
