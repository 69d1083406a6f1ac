/*
 * Locates the installed program from its own executable path, picks the per-user workspace and
 * configuration folders from environment variables, and fills a workspace from the installed
 * skeleton. installedWorkspace ties these together: thisInstallation decides whether the program
 * is installed at all, userWorkspace names the folder, and prepareWorkspace copies in what is
 * missing. The install folder names default to bin, lib/ketra and share/ketra unless the build
 * defines them.
 */
#include "common/Installation.h"

#include "common/AtomicFile.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#ifndef KETRA_INSTALL_BINDIR
#define KETRA_INSTALL_BINDIR "bin"
#endif
#ifndef KETRA_INSTALL_PLUGINDIR
#define KETRA_INSTALL_PLUGINDIR "lib/ketra"
#endif
#ifndef KETRA_INSTALL_DATADIR
#define KETRA_INSTALL_DATADIR "share/ketra"
#endif

namespace fs = std::filesystem;

namespace ketra::common {

std::optional<Installation> installationOf(const fs::path& executable) {
    std::error_code ec;
    // Symbolic links are resolved first, so a link to the executable leads to its real install
    // prefix. A path that cannot be resolved gives no installation.
    const fs::path exe = fs::weakly_canonical(executable, ec);
    if (ec) return std::nullopt;
    // <prefix>/<bindir>/<exe>: walk up as many components as the bin folder has.
    fs::path prefix = exe.parent_path();
    const fs::path bindir(KETRA_INSTALL_BINDIR);
    for (auto it = bindir.begin(); it != bindir.end(); ++it) {
        // A trailing slash in the folder name yields an empty component, which must not cost a
        // level. With bindir "bin", /usr/bin/ketra gives the prefix /usr.
        if (it->empty()) continue;
        prefix = prefix.parent_path();
    }
    // This fails when the executable does not lie in <prefix>/<bindir>, as in a build tree. Only
    // the skeleton folder is checked afterwards, not the plug-in folder.
    if ((prefix / bindir) != exe.parent_path()) return std::nullopt;
    Installation found{prefix, prefix / KETRA_INSTALL_DATADIR / "Base_Pr", prefix / KETRA_INSTALL_PLUGINDIR};
    if (!fs::is_directory(found.skeleton, ec)) return std::nullopt;
    return found;
}

const std::optional<Installation>& thisInstallation() {
    // Computed once, on the first call, through the language's thread-safe static initialisation,
    // and kept for the life of the process.
    static const std::optional<Installation> installation = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return ec ? std::nullopt : installationOf(exe);
    }();
    return installation;
}

fs::path userWorkspace(const Getenv& getenv) {
    const auto set = [&](const char* name) -> const char* {
        const char* value = getenv(name);
        // An empty variable counts as unset.
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    if (const char* ws = set("KETRA_WORKSPACE")) return fs::path(ws);
    if (const char* data = set("XDG_DATA_HOME")) return fs::path(data) / "ketra";
    if (const char* home = set("HOME")) return fs::path(home) / ".local" / "share" / "ketra";
    return {};
}

fs::path userConfigDir() {
    if (const char* dir = std::getenv("KETRA_CONFIG_DIR"); dir && *dir) return dir;
    // A relative XDG_CONFIG_HOME is passed over. The last fallback needs no variable at all; for
    // example, effective user id 1000 gives /tmp/ketra-1000.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/') return fs::path(xdg) / "ketra";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "ketra";
    return fs::path("/tmp") / ("ketra-" + std::to_string(::geteuid()));
}

fs::path installedDataDir(const Installation& installation) {
    return installation.prefix / KETRA_INSTALL_DATADIR;
}

bool prepareWorkspace(const fs::path& workspace, const fs::path& skeleton, std::string* error) {
    const auto failed = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    const fs::path base = workspace / "Base_Pr";
    fs::create_directories(base, ec);
    if (ec) return failed("cannot create the workspace \"" + base.string() + "\": " + ec.message());
    fs::recursive_directory_iterator it(skeleton, ec), end;
    if (ec) return failed("cannot read the skeleton \"" + skeleton.string() + "\": " + ec.message());
    for (; it != end; it.increment(ec)) {
        // An error from advancing the iterator is picked up here, before the next entry is used.
        if (ec) return failed("cannot read the skeleton \"" + skeleton.string() + "\": " + ec.message());
        const fs::path target = base / fs::relative(it->path(), skeleton);
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
            if (ec) return failed("cannot create \"" + target.string() + "\": " + ec.message());
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        // symlink_status sees any entry already at the target, a dangling link included, so
        // nothing the user has is replaced and a rerun only adds what is missing.
        if (fs::exists(fs::symlink_status(target, ec))) continue; // the user's own file stays
        const auto bytes = readFileBytes(it->path());
        if (!bytes) return failed("cannot read \"" + it->path().string() + "\"");
        std::string why;
        if (!writeFileAtomic(target, *bytes, &why)) return failed(why);
    }
    // The folder is made even when the skeleton lacks it, and its outcome does not change the
    // result.
    fs::create_directories(base / "DLLKTR", ec);
    return true;
}

std::optional<fs::path> installedWorkspace(std::string* error) {
    const auto& installed = thisInstallation();
    // No installation means a build tree, so the function returns nullopt, which callers can tell
    // apart from the empty path returned on failure.
    if (!installed) return std::nullopt;
    const fs::path ws = userWorkspace([](const char* name) { return std::getenv(name); });
    if (ws.empty()) {
        if (error) *error = "no workspace: set HOME, XDG_DATA_HOME or KETRA_WORKSPACE";
        return fs::path();
    }
    if (!prepareWorkspace(ws, installed->skeleton, error)) return fs::path();
    return ws;
}

} // namespace ketra::common
