#pragma once
#include <filesystem>

namespace ketra::testing {

// A fresh program directory with an empty Base_Pr, removed at the end of the test.
class TempProgramDir {
public:
    TempProgramDir();
    ~TempProgramDir();
    TempProgramDir(const TempProgramDir&) = delete;
    TempProgramDir& operator=(const TempProgramDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const char* rel) const { return m_path / rel; }

private:
    std::filesystem::path m_path;
};

} // namespace ketra::testing
