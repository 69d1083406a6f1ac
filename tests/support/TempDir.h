#pragma once
// A directory of one test's own under the system's temporary directory, unique even when tests run
// in parallel, removed with its contents when the test ends. TempProgramDir adds an empty Base_Pr:
// a program directory.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace ketra::testing {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ketra-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return m_path / rel; }

private:
    std::filesystem::path m_path;
};

class TempProgramDir : public TempDir {
public:
    TempProgramDir() { std::filesystem::create_directories(path() / "Base_Pr"); }
};

} // namespace ketra::testing
