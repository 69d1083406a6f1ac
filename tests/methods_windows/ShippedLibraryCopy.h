/*
 * Gives a test its own program directory: the constructor copies data/Base_Pr from the source tree
 * recursively into a temporary directory named with a random number, and the destructor removes
 * it, ignoring errors. Copying is deleted, so only one object removes the directory.
 */
#pragma once
// A scratch program directory holding a copy of the shipped skeleton (method library, settings).
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class Library {
public:
    Library() {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("ketra-methods-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
        std::filesystem::copy(std::filesystem::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr", m_dir / "Base_Pr",
                              std::filesystem::copy_options::recursive);
    }
    ~Library() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    const std::filesystem::path& path() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};
