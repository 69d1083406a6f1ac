#pragma once
// Qt wants a private runtime folder, $XDG_RUNTIME_DIR. Where the session gives none (su, sudo, a
// container, a service, a bare console), Qt falls back to <tmp>/runtime-<user> and says so on every
// start ("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ..."), noise in the user's terminal
// that asks nothing of them. The programs name that same folder themselves before Qt starts. It is
// made private (0700) when missing; one that exists but is not this user's own folder with mode 0700
// is left alone, so that Qt's warning about it, a real one, still shows.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ketra::common {

// <base>/runtime-<user>, made when missing; nothing when it cannot be made or is not private to the
// user running this process (a link, a file, another owner, other modes).
inline std::optional<std::filesystem::path> privateRuntimeDir(const std::filesystem::path& base,
                                                              const std::string& user) {
    const std::filesystem::path dir = base / ("runtime-" + user);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 07777) != 0700)
        return std::nullopt;
    return dir;
}

// Sets XDG_RUNTIME_DIR to the folder Qt would fall back to, when it is unset or empty and that
// folder is private. Call it before the first Qt object.
inline void provideRuntimeDir() {
    if (const char* given = std::getenv("XDG_RUNTIME_DIR"); given && *given) return;
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path base = tmp && *tmp ? tmp : "/tmp";
    const passwd* pw = ::getpwuid(::geteuid());
    const std::string user = pw && pw->pw_name ? std::string(pw->pw_name) : std::to_string(::geteuid());
    if (const auto dir = privateRuntimeDir(base, user)) ::setenv("XDG_RUNTIME_DIR", dir->c_str(), 1);
}

} // namespace ketra::common
