#pragma once
// The method library shipped with the program (data/Base_Pr), written by the library's own writers.
#include <filesystem>
#include <string>

namespace ketra::methods {

// Writes a fresh index and element list under `programDir`/Base_Pr and every shipped method's
// parameter file and text. Existing files of the same names are replaced.
bool writeShippedLibrary(const std::filesystem::path& programDir, std::string* error = nullptr);

// Number of shipped methods.
int shippedMethodCount();

} // namespace ketra::methods
