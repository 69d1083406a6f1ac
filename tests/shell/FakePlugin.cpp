// A stand-in plug-in with the editor's export: records what it was given. Built again with
// FAKE_PLUGIN_ABI set to another interface version, and with FAKE_PLUGIN_NO_ABI without the version
// export: the loader must refuse both before REdit is called.
#include "plugins/PluginAbi.h"

#include <fstream>
#include <string>
#include <unistd.h>

namespace {
std::string fromShort(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
} // namespace

#if defined(FAKE_PLUGIN_ABI)
extern "C" __attribute__((visibility("default"))) int KetraPluginAbi() noexcept { return FAKE_PLUGIN_ABI; }
#elif !defined(FAKE_PLUGIN_NO_ABI)
KETRA_PLUGIN_ABI_EXPORT
#endif

extern "C" __attribute__((visibility("default"))) void REdit(const unsigned char* number, const unsigned char* dir) {
    char cwd[4096] = {};
    if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = 0;
    std::ofstream out(fromShort(dir) + "/redit-call.txt", std::ios::binary);
    out << fromShort(number) << '|' << fromShort(dir) << '|' << cwd;
}
