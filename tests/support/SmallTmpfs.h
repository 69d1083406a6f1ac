#pragma once
// A small memory file system of one test's own, mounted on a temporary folder: a disk that fills
// up after a few kilobytes, or a folder nothing can be written into whatever the user. Mounting
// needs root; without it `mounted()` is false and the test skips its part.
#include "support/TempDir.h"

#include <string>
#include <sys/mount.h>

namespace ketra::testing {

class SmallTmpfs {
public:
    // `kilobytes` of room; `readOnly` mounts it read-only after `prepare` has filled it.
    template <class Prepare>
    SmallTmpfs(int kilobytes, bool readOnly, Prepare prepare) {
        const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
        m_mounted = ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!m_mounted) return;
        prepare(m_dir.path());
        if (readOnly)
            m_mounted = ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
    }
    explicit SmallTmpfs(int kilobytes, bool readOnly = false)
        : SmallTmpfs(kilobytes, readOnly, [](const std::filesystem::path&) {}) {}
    // Unmounted before the folder itself is removed (a failed unmount of nothing is harmless).
    ~SmallTmpfs() { ::umount2(m_dir.path().c_str(), MNT_DETACH); }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    const std::filesystem::path& path() const { return m_dir.path(); }
    std::filesystem::path operator/(const std::filesystem::path& rel) const { return m_dir.path() / rel; }

private:
    TempDir m_dir;
    bool m_mounted = false;
};

} // namespace ketra::testing
