// A stand-in plug-in with the editor's export: records what it was given.
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
std::string fromShort(const unsigned char* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
} // namespace

extern "C" __attribute__((visibility("default"))) void REdit(const unsigned char* number, const unsigned char* dir) {
    char cwd[4096] = {};
    if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = 0;
    std::ofstream out(fromShort(dir) + "/redit-call.txt", std::ios::binary);
    out << fromShort(number) << '|' << fromShort(dir) << '|' << cwd;
}
