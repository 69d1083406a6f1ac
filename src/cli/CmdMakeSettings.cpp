// Writes the shipped settings files (display settings, chart look, port) into DIR/Base_Pr.
#include "cli/Command.h"
#include "common/BasePath.h"
#include "settings_lib/SettingsFiles.h"

#include <iostream>

namespace ketra::cli {
namespace {

// Takes exactly one argument, the program directory, and returns 2 on any other count. The
// settings writers are handed DIR itself, while the Base_Pr folder beneath it is created first so
// that the writers have a folder to write into.
int makeSettings(const Args& argsIn) {
    Args args = argsIn;
    if (args.size() != 1) return fail("usage: ketra-cli make-settings DIR", 2);
    const std::filesystem::path dir = args[0];
    const auto base = common::resolveUnder(dir, "Base_Pr");
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing, and a folder that
    // already exists is not an error here.
    std::filesystem::create_directories(base, ec);
    if (ec) return fail("cannot create " + base.string() + ": " + ec.message());

    std::string error;
    // The three writers run in this order and short-circuit, so the first failure skips the rest
    // and its message in error is reported; any file written before that failure stays on disk.
    if (!settings::writeDisplaySettings(dir, settings::defaultDisplaySettings(), &error) ||
        !settings::writeGraphDesign(settings::graphDesignPath(dir), settings::defaultGraphDesign(), &error) ||
        !settings::writePortNumber(dir, settings::kDefaultPort, &error))
        return fail(error);
    // The three paths are listed only after all three writes succeed.
    std::cout << "written: " << settings::displaySettingsPath(dir).string() << ", "
              << settings::graphDesignPath(dir).string() << ", " << settings::portFilePath(dir).string()
              << "\n";
    return 0;
}

CommandRegistrar reg("make-settings", "make-settings DIR   write the shipped settings files into DIR/Base_Pr",
                     &makeSettings);

} // namespace
} // namespace ketra::cli
