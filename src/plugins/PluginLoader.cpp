/*
 * Loads plug-in libraries by absolute path, checks their interface version before anything else in
 * them runs, and turns every failure into a PluginError whose box text names the missing file or
 * export. pluginPath picks the file, preferring the workspace copy and falling back to the
 * installation's plug-in folder. The PluginLibrary constructor makes that folder the current
 * directory while dlopen and the version call run, then restores the absolute program directory.
 * symbol and exportOf throw on a missing export, while findSymbol returns null. callMethodEditor
 * shows the calling pattern: arguments built with shortStringArg inside withPlugin, whose library
 * is closed by its destructor even when the call throws.
 */
#include "plugins/PluginLoader.h"

#include "plugins/PluginAbi.h"

#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/Installation.h"
#include "common/Translate.h"

#include <dlfcn.h>
#include <unistd.h>

#include <system_error>

namespace ketra::plugins {
namespace {

// Sets the current directory for the duration of a load and puts the program directory back.
class CurrentDirScope {
public:
    // Failure to change directory is swallowed through the error_code, so it never stops a load;
    // dlopen gets an absolute path anyway.
    CurrentDirScope(const std::filesystem::path& during, const std::filesystem::path& after) : m_after(after) {
        std::error_code ec;
        std::filesystem::current_path(during, ec);
    }
    // Runs on every exit from the constructor, throws included, so a failed load also leaves the
    // program directory current.
    ~CurrentDirScope() {
        std::error_code ec;
        std::filesystem::current_path(m_after, ec);
    }

private:
    std::filesystem::path m_after;
};

// dlopen and dlsym need not set errno; callers clear it first, so 0 here means it was left
// untouched and the fallback code ends what() instead.
int errnoOr(int fallback) {
    const int e = errno;
    return e != 0 ? e : fallback;
}

} // namespace

// what() in the interface's language: its fixed text translated, the error number after it.
std::string PluginError::shownWhat() const {
    // Compares the start of what() with each fixed text and translates only that prefix: a what()
    // of the load text followed by "2" becomes the translated text followed by "2". Any other text
    // is returned unchanged.
    const std::string_view text(what());
    for (const std::string_view fixed : {kLoadFailedText, kExportMissingText})
        if (text.substr(0, fixed.size()) == fixed)
            return common::trText("PluginError", std::string(fixed).c_str()) +
                   std::string(text.substr(fixed.size()));
    return std::string(text);
}

// The second line comes from the first case that holds, in this order: no file, a named export,
// ENOENT, a version mismatch with a version, a mismatch without one, otherwise a damaged file.
// symbol() falls back to ENOENT, so an export error can carry that code; checking m_export first
// keeps it from reading as a missing file.
std::string PluginError::boxText() const {
    const std::string head = shownWhat();
    if (m_file.empty()) return head;
    const std::string name = "\"" + m_file.filename().string() + "\"";
    const std::string folder = "\"" + m_file.parent_path().string() + "\"";
    if (!m_export.empty())
        return head + common::fillText(
                          common::trText("PluginError", "\nВ библиотеке %1 (папка %2) нет функции \"%3\""),
                          {name, folder, m_export});
    if (m_code == ENOENT)
        return head + common::fillText(common::trText("PluginError", "\nНе найден файл %1 в папке %2"),
                                       {name, folder});
    if (m_abiMismatch && m_abiFound)
        return head + common::fillText(
                          common::trText("PluginError",
                                         "\nФайл %1 в папке %2 собран для другой версии программы (версия "
                                         "интерфейса модулей %3, нужна %4): установите модуль из того же "
                                         "выпуска, что и программа"),
                          {name, folder, std::to_string(*m_abiFound), std::to_string(kPluginAbiVersion)});
    if (m_abiMismatch)
        return head +
               common::fillText(common::trText("PluginError", "\nФайл %1 в папке %2 не является модулем этой "
                                                              "программы: в нём нет функции \"%3\""),
                                {name, folder, std::string(kPluginAbiExport)});
    return head +
           common::fillText(common::trText("PluginError", "\nФайл %1 в папке %2 есть, но не загружается: он "
                                                          "повреждён или собран не для этой программы"),
                            {name, folder});
}

// ENOEXEC keeps boxText out of the missing-file branch; detail reads "missing" when no version was
// answered.
PluginError PluginError::abiMismatch(const std::filesystem::path& file, std::optional<int> found) {
    PluginError e(kLoadFailedText, ENOEXEC,
                  file.string() + ": plug-in interface " + (found ? std::to_string(*found) : "missing") +
                      ", expected " + std::to_string(kPluginAbiVersion),
                  file);
    e.m_abiMismatch = true;
    e.m_abiFound = found;
    return e;
}

std::filesystem::path pluginPath(const std::filesystem::path& programDir, std::string_view name) {
    std::string relative = "\\Base_Pr\\DLLKTR\\";
    relative.append(name).append(".so");
    auto path = common::resolveUnder(programDir, relative);
    // An installed program keeps its plug-ins beside its libraries; a plug-in the user put into the
    // workspace still comes first.
    std::error_code ec;
    // The installation copy is used only when the workspace path is not a regular file. If neither
    // exists, the workspace path is returned, so the ENOENT error names that location.
    if (!std::filesystem::is_regular_file(path, ec)) {
        if (const auto& installed = common::thisInstallation()) {
            auto shipped = installed->pluginDir / (std::string(name) + ".so");
            if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
        }
    }
    return path;
}

PluginLibrary::PluginLibrary(const std::filesystem::path& programDir, std::string_view name) {
    // Made absolute before the current directory changes, so the restore target and the plug-in
    // path do not resolve against the plug-in folder.
    const std::filesystem::path absoluteDir = std::filesystem::absolute(programDir);
    m_path = pluginPath(absoluteDir, name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(m_path, ec))
        throw PluginError(kLoadFailedText, ENOENT, m_path.string() + ": no such file", m_path);

    // Created only after the existence check, so a missing file throws without touching the
    // current directory. Lives until the constructor ends, so abi() also runs inside the plug-in
    // folder.
    CurrentDirScope scope(m_path.parent_path(), absoluteDir);
    // Cleared so errnoOr can tell whether dlopen set errno.
    errno = 0;
    // An absolute path: the dynamic loader then never searches the current directory or the
    // library path for the plug-in itself.
    m_handle = dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_handle == nullptr) {
        const int code = errnoOr(ENOEXEC);
        const char* why = dlerror();
        throw PluginError(kLoadFailedText, code, why != nullptr ? why : m_path.string(), m_path);
    }
    // Before anything of the plug-in is called: it must be built for this program's interface.
    using AbiFn = int();
    // findSymbol rather than symbol, so a missing version export becomes an empty optional and the
    // abiMismatch error instead of an export error.
    auto* abi = reinterpret_cast<AbiFn*>(findSymbol(kPluginAbiExport));
    const std::optional<int> found = abi != nullptr ? std::optional<int>(abi()) : std::nullopt;
    // An empty optional never equals the version, so both a missing export and a wrong version
    // land here. The handle is closed here because a throwing constructor never reaches the
    // destructor.
    if (found != kPluginAbiVersion) {
        dlclose(m_handle);
        m_handle = nullptr;
        throw PluginError::abiMismatch(m_path, found);
    }
}

PluginLibrary::~PluginLibrary() {
    if (m_handle != nullptr) dlclose(m_handle);
}

// Calling dlerror first discards any stale message, so dlerror after a null result describes this
// lookup.
void* PluginLibrary::findSymbol(std::string_view exportName) const {
    dlerror();
    return dlsym(m_handle, std::string(exportName).c_str());
}

// errno is cleared before the lookup; when dlsym leaves it at 0, ENOENT becomes the code.
void* PluginLibrary::symbol(std::string_view exportName) const {
    errno = 0;
    void* p = findSymbol(exportName);
    if (p == nullptr) {
        const int code = errnoOr(ENOENT);
        const char* why = dlerror();
        throw PluginError(kExportMissingText, code, why != nullptr ? why : std::string(exportName), m_path,
                          std::string(exportName));
    }
    return p;
}

// Builds a fixed 256-byte buffer: byte 0 holds the length, capped at 255, followed by the
// Windows-1251 bytes, then zero padding. "Cu" gives length 2, 'C', 'u' and 253 zero bytes. The cap
// counts converted bytes, not UTF-8 bytes.
std::string shortStringArg(std::string_view utf8) {
    const std::string cp = common::utf8ToCp1251(utf8);
    const std::size_t n = cp.size() < 255 ? cp.size() : 255;
    std::string s(1, static_cast<char>(n));
    s.append(cp, 0, n);
    s.resize(256, '\0');
    return s;
}

void callMethodEditor(const std::filesystem::path& programDir, std::string_view number) {
    using REditFn = void(const unsigned char* methodNumber, const unsigned char* programDir);
    // Both buffers live inside the lambda until REdit returns; return 0 gives withPlugin a value
    // to return. The library is loaded and unloaded on each call.
    withPlugin(programDir, "Edvira", [&](PluginLibrary& lib) {
        auto* fn = lib.exportOf<REditFn>("REdit");
        const std::string num = shortStringArg(number);
        const std::string dir = shortStringArg(programDir.string());
        fn(reinterpret_cast<const unsigned char*>(num.data()), reinterpret_cast<const unsigned char*>(dir.data()));
        return 0;
    });
}

} // namespace ketra::plugins
