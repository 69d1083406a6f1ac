#pragma once
// A small memory file system of one test's own: a disk that fills up after a few kilobytes, or a
// folder nothing can be written into whatever the user. It is mounted on a temporary folder of its
// own or on a given empty folder (inside a program directory, say), and unmounted at the end.
// Mounting needs root; without it `mounted()` is false and the test skips its part.
#include "support/TempDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/mount.h>

namespace ketra::testing {

class SmallTmpfs {
public:
    // `kilobytes` of room on `at` (created when missing; a temporary folder when empty). `prepare`
    // fills it before it is made read-only (`readOnly`).
    template <class Prepare>
    SmallTmpfs(int kilobytes, bool readOnly, Prepare prepare, std::filesystem::path at = {}) {
        if (at.empty()) {
            m_own = std::make_unique<TempDir>();
            at = m_own->path();
        }
        std::filesystem::create_directories(at);
        m_path = at;
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted) return;
        prepare(m_path);
        if (readOnly)
            m_mounted = ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
    }
    explicit SmallTmpfs(int kilobytes, bool readOnly = false)
        : SmallTmpfs(kilobytes, readOnly, [](const std::filesystem::path&) {}) {}
    // Unmounted before the folder itself is removed (a failed unmount of nothing is harmless).
    ~SmallTmpfs() { ::umount2(m_path.c_str(), MNT_DETACH); }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return m_path / rel; }

private:
    std::unique_ptr<TempDir> m_own;
    std::filesystem::path m_path;
    bool m_mounted = false;
};

} // namespace ketra::testing
