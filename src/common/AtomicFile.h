#pragma once
// Whole-file reading and atomic replacement: a file is written to a temporary file beside the
// target, flushed to disk and renamed over it, so a failed write never leaves a half-written file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::common {

std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// Replaces (or creates) the file. On failure returns false, leaves any previous file intact and,
// when `error` is given, stores a readable reason.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

} // namespace ketra::common
