/*
 * Makes a unique temp directory through mkdtemp with an empty Base_Pr inside, and removes the
 * whole tree on destruction, ignoring any removal errors.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace ketra::testing {

TempProgramDir::TempProgramDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ketra-meas-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_path = tmpl;
    std::filesystem::create_directories(m_path / "Base_Pr");
}

TempProgramDir::~TempProgramDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace ketra::testing
