#pragma once
// Choices of processing that belong to one protocol and that its file has no room for, kept in a
// small file beside it: "<protocol file>.fon0" while "\"Фон\" = 0" (the background not subtracted)
// is chosen for the protocol.
#include <filesystem>
#include <string>

namespace ketra::protocol {

std::filesystem::path backgroundZeroMemoPath(const std::filesystem::path& protocolFile);
// True when "\"Фон\" = 0" was chosen for the protocol and not taken back.
bool backgroundZeroRemembered(const std::filesystem::path& protocolFile);
// Keeps (on) or forgets (off) the choice; false and `error` when the file could not be written or
// removed.
bool rememberBackgroundZero(const std::filesystem::path& protocolFile, bool on, std::string* error = nullptr);

} // namespace ketra::protocol
