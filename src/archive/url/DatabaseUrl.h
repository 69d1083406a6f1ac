#pragma once
// Where the archive lives, as one URL: "sqlite:PATH" or
// "postgresql://USER@HOST:PORT/DBNAME?sslmode=MODE". A password is never part of it: libpq finds it
// in ~/.pgpass or the file PGPASSFILE names.
//
// Which URL is used: `--db URL` of ketra-cli, else the environment variable KETRA_DB, else the
// workspace's setting (Base_Pr/Archive.ini, line "url=..."), else the SQLite file
// Base_Pr/archive.sqlite of the workspace.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ketra::archive::url {

enum class Engine { SQLite, PostgreSQL };

struct DatabaseUrl {
    Engine engine = Engine::SQLite;
    std::filesystem::path path; // SQLite
    std::string host;           // PostgreSQL
    int port = 5432;
    std::string database;
    std::string user;
    std::string sslMode; // "", "disable", "allow", "prefer", "require", "verify-ca", "verify-full"
    // The URL again ("sqlite:/x/archive.sqlite", "postgresql://lab@db:5432/ketra?sslmode=require").
    std::string text() const;
};

// The URL or nullopt with `error` saying what is wrong (unknown scheme, a password in it, a bad
// port, an empty path or database name, an unknown sslmode, characters a connection option cannot
// carry).
std::optional<DatabaseUrl> parseDatabaseUrl(std::string_view text, std::string* error = nullptr);

// The workspace's settings file and its default database.
std::filesystem::path archiveSettingsPath(const std::filesystem::path& programDir);
std::filesystem::path defaultDatabasePath(const std::filesystem::path& programDir);

// The "url=" line of the settings text; "" when it has none. Lines other than "url=" and "#"
// comments are ignored.
std::string urlFromSettingsText(std::string_view text);
// The "url=" of the workspace's setting file; "" when there is none (or no file).
std::string readArchiveSetting(const std::filesystem::path& programDir);
// Writes the workspace's setting atomically; false with `error` on failure.
bool writeArchiveSetting(const std::filesystem::path& programDir, const DatabaseUrl& url, std::string* error);
// Writes the setting without a URL, so the workspace's own SQLite file is used (and follows the
// workspace when it moves).
bool writeDefaultArchiveSetting(const std::filesystem::path& programDir, std::string* error);

enum class UrlOrigin { CommandLine, Environment, WorkspaceSetting, Default };

struct ChosenUrl {
    std::string text;
    UrlOrigin origin = UrlOrigin::Default;
};

// `commandLine` (empty: not given), then KETRA_DB, then the workspace setting, then the default.
ChosenUrl chooseDatabaseUrl(std::string_view commandLine, const std::filesystem::path& programDir);

} // namespace ketra::archive::url
