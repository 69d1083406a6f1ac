#pragma once
// The program installed as a system package: the executables in <prefix>/bin, the plug-ins in
// <prefix>/lib/<multiarch>/ketra and the workspace skeleton in <prefix>/share/ketra/Base_Pr. An
// installed program never writes under its prefix: each user works in a workspace of their own,
// made from the skeleton on first use. A program run from its build tree has no installation and
// works in the folder it is started in, as before.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ketra::common {

struct Installation {
    std::filesystem::path prefix;
    std::filesystem::path skeleton;  // <prefix>/share/ketra/Base_Pr
    std::filesystem::path pluginDir; // <prefix>/lib/<multiarch>/ketra
};

// The installation the executable belongs to, when it lies in <prefix>/bin beside a skeleton.
std::optional<Installation> installationOf(const std::filesystem::path& executable);
// The installation of the running process (from /proc/self/exe).
const std::optional<Installation>& thisInstallation();

using Getenv = std::function<const char*(const char*)>;
// The user's workspace: $KETRA_WORKSPACE, else $XDG_DATA_HOME/ketra, else ~/.local/share/ketra.
// Empty when none of these variables is set.
std::filesystem::path userWorkspace(const Getenv& getenv);

// Makes the workspace, or adds to it what the skeleton has and it lacks; never replaces a file the
// user has. Each file is copied to a temporary name and renamed, so an interrupted first start
// leaves no half-copied settings behind. False with a readable reason when something could not be
// written.
bool prepareWorkspace(const std::filesystem::path& workspace, const std::filesystem::path& skeleton,
                      std::string* error);

// Where the user's own configuration lives (the archive's signing key, the language of the
// interface): $KETRA_CONFIG_DIR, else $XDG_CONFIG_HOME/ketra, else ~/.config/ketra, else a folder of
// the user's under /tmp.
std::filesystem::path userConfigDir();

// The folder of the compiled translations (<prefix>/share/ketra/translations for an installed
// program).
std::filesystem::path installedDataDir(const Installation& installation);

// For an installed program: its user's workspace, prepared from the skeleton (an empty path, with
// the reason in `error`, when that failed). For a program run from its build tree: nothing, and it
// works in the current folder.
std::optional<std::filesystem::path> installedWorkspace(std::string* error);

} // namespace ketra::common
