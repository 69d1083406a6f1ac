/*
 * Makes a fresh program directory in the temp folder with Base_Pr/Base inside, and removes it when
 * destroyed.
 */
#pragma once
// A fresh program directory with a Base_Pr folder, removed when the test ends.
#include <filesystem>
#include <string>
#include <unistd.h>

namespace ketra::testing {

class TestDir {
public:
    explicit TestDir(const std::string& name) {
        // The process id keeps parallel test processes apart; remove_all clears any leftover with
        // the same name.
        m_path = std::filesystem::temp_directory_path() /
                 ("ketra_settings_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path / "Base_Pr" / "Base");
    }
    ~TestDir() {
        std::error_code ec;
        // Owner rights come back first since a test may leave Base_Pr read-only; the error_code
        // overloads never throw.
        std::filesystem::permissions(m_path / "Base_Pr", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path base() const { return m_path / "Base_Pr"; }

private:
    std::filesystem::path m_path;
};

} // namespace ketra::testing
