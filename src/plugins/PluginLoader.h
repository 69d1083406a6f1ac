#pragma once
// Binding of plug-in libraries. A plug-in is loaded only by its absolute path in the plug-in folder
// Base_Pr/DLLKTR of the program directory, never through the search path or the current directory.
// Libraries stay mapped after unloading (RTLD_NODELETE): a Qt library cannot be unmapped safely,
// so every export starts from a clean state of its own.
#include "common/Translate.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ketra::plugins {

// what() keeps these Russian texts; boxText() shows them in the interface's language.
inline constexpr std::string_view kLoadFailedText =
    KETRA_TRANSLATE_NOOP("PluginError", "DLL не загрузилась !!!");
inline constexpr std::string_view kExportMissingText =
    KETRA_TRANSLATE_NOOP("PluginError", "Адресс не присвоен !!!");

// what() is the fixed text followed directly by the error number. detail() is the loader's own
// reason, for logs. boxText() is what the error box shows: what() and a second line naming the file
// looked for and its folder (and the export), so a user knows what is missing.
class PluginError : public std::runtime_error {
public:
    PluginError(std::string_view text, int code, std::string detail, std::filesystem::path file = {},
                std::string exportName = {})
        : std::runtime_error(std::string(text) + std::to_string(code)), m_code(code),
          m_detail(std::move(detail)), m_file(std::move(file)), m_export(std::move(exportName)) {}
    // A library that loads but is built for another interface version (`found`), or is no plug-in
    // of this program at all (no version export: `found` empty). kLoadFailedText with ENOEXEC.
    static PluginError abiMismatch(const std::filesystem::path& file, std::optional<int> found);
    int code() const { return m_code; }
    // The version the refused plug-in answered (abiMismatch only).
    std::optional<int> abiFound() const { return m_abiFound; }
    bool isAbiMismatch() const { return m_abiMismatch; }
    const std::string& detail() const { return m_detail; }
    const std::filesystem::path& file() const { return m_file; }
    std::string boxText() const;
    // what() with its fixed text in the interface's language.
    std::string shownWhat() const;

private:
    int m_code;
    std::string m_detail;
    std::filesystem::path m_file;
    std::string m_export;
    bool m_abiMismatch = false;
    std::optional<int> m_abiFound;
};

// The file of plug-in `name` ("Tunvik" -> <programDir>/Base_Pr/DLLKTR/Tunvik.so, folders and file
// matched without regard to case).
std::filesystem::path pluginPath(const std::filesystem::path& programDir, std::string_view name);

// One loaded library; unloaded by the destructor. While loading, the current directory is the
// plug-in folder; afterwards it is the program directory again.
class PluginLibrary {
public:
    // Throws PluginError with kLoadFailedText (ENOENT when the file is missing; ENOEXEC and
    // isAbiMismatch() when the library's KetraPluginAbi is missing or answers another version than
    // kPluginAbiVersion: then nothing else of it has been called).
    PluginLibrary(const std::filesystem::path& programDir, std::string_view name);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // Throws PluginError with kExportMissingText.
    void* symbol(std::string_view exportName) const;
    template <class Fn>
    Fn* exportOf(std::string_view exportName) const {
        return reinterpret_cast<Fn*>(symbol(exportName));
    }
    // Null when missing (exports that are looked up but need not exist).
    void* findSymbol(std::string_view exportName) const;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    void* m_handle = nullptr;
};

// Loads `name`, calls `fn(library)` and unloads it again, also when `fn` throws.
template <class F>
auto withPlugin(const std::filesystem::path& programDir, std::string_view name, F&& fn) {
    PluginLibrary library(programDir, name);
    return fn(library);
}

// A length-prefixed Windows-1251 string as plug-ins take it, from UTF-8 (at most 255 characters).
std::string shortStringArg(std::string_view utf8);

// The method text editor plug-in (Edvira, export REdit) on the text of method `number`. Throws
// PluginError.
void callMethodEditor(const std::filesystem::path& programDir, std::string_view number);

} // namespace ketra::plugins
