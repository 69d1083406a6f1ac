#pragma once
// The archive page of the settings window without the window: which database the results archive
// uses, the workspace's SQLite file or a shared PostgreSQL, kept in Base_Pr/Archive.ini in the form
// the programs read (archive/url). No password is ever part of it: libpq reads it from ~/.pgpass or
// the file PGPASSFILE names.
#include "archive/url/DatabaseUrl.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ketra::settings {

// What the page shows and the chemist edits (UTF-8 texts as typed).
struct ArchiveChoice {
    bool shared = false;             // PostgreSQL instead of the SQLite file
    std::filesystem::path sqlitePath; // the SQLite file (the workspace's unless the setting names another)
    std::string host;
    std::string port = "5432";
    std::string database;
    std::string user;
    std::string sslMode; // "" (libpq's default) or one of archiveSslModes()
    bool operator==(const ArchiveChoice&) const = default;
};

// "", then disable, allow, prefer, require, verify-ca, verify-full.
const std::vector<std::string>& archiveSslModes();

class ArchiveSettingPage {
public:
    // Reads the workspace's setting of `programDir`.
    explicit ArchiveSettingPage(std::filesystem::path programDir);

    // The choice as the setting holds it.
    const ArchiveChoice& loaded() const { return m_loaded; }
    // Why the setting file's URL was not taken (the page then shows the default); "" when it was.
    const std::string& loadProblem() const { return m_loadProblem; }
    // The value of KETRA_DB when set: it wins over the setting.
    static std::string environmentOverride();

    // The database the choice names, or nullopt with `error` saying in Russian what to correct.
    std::optional<archive::url::DatabaseUrl> urlOf(const ArchiveChoice& choice, std::string* error = nullptr) const;
    // Writes the setting when the choice differs from the one loaded (an unchanged page writes
    // nothing); false with `error` when the choice is refused or the file is not written.
    bool save(const ArchiveChoice& choice, std::string* error = nullptr);

private:
    std::filesystem::path m_programDir;
    ArchiveChoice m_loaded;
    std::string m_loadProblem;
};

} // namespace ketra::settings
