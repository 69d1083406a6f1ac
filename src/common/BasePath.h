#pragma once
// Paths under the program directory. Stored paths are written like "\Base_Pr\Base\current.doc",
// with backslashes and in varying letter case; they are resolved component by component without
// regard to case. A component that does not exist keeps the spelling given.
#include <filesystem>
#include <string_view>

namespace ketra::common {

std::filesystem::path resolveUnder(const std::filesystem::path& programDir, std::string_view relative);

// Creates the folders of a resolved path's parent when missing (for writers of new files).
bool ensureParentDir(const std::filesystem::path& file);

} // namespace ketra::common
