/*
 * Parses, prints and chooses the archive's database URL, and reads and writes the workspace file
 * that holds it. parseDatabaseUrl splits a PostgreSQL URL into query, database, user, host and
 * port, checks the names against a narrow character set, and accepts sslmode as the only option;
 * text() builds the URL again from the parsed fields. chooseDatabaseUrl takes the command line
 * first, then KETRA_DB, then the settings file's "url=" line, then the workspace's SQLite file.
 * Messages that repeat the whole URL or an unknown option pass it through masked() first.
 */
#include "archive/url/DatabaseUrl.h"

#include "common/AtomicFile.h"
#include "common/BasePath.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace ketra::archive::url {
namespace {

constexpr std::string_view kSqliteScheme = "sqlite:";
// Both spellings are accepted, and neither is a prefix of the other, so at most one of them
// matches in the loop below.
constexpr std::string_view kPostgresSchemes[] = {"postgresql://", "postgres://"};
// These are the only sslmode values the parser accepts; any other value is refused rather than
// passed on.
constexpr std::string_view kSslModes[] = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
// The settings file is a few lines; anything larger is not ours.
constexpr std::uintmax_t kMaxSettingsBytes = 64 * 1024;

// A null `error` means the caller does not want the text.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Host names, user and database names go into libpq's connection string: letters, digits and a
// few signs only, so nothing can smuggle in another option.
bool plainName(std::string_view s) {
    return !s.empty() && s.size() <= 255 && std::all_of(s.begin(), s.end(), [](char c) {
        // Bytes from 0x80 up pass, so the bytes of UTF-8 letters are accepted one by one. Every
        // other byte must be a letter, digit, '.', '-' or '_', which rejects '=', spaces and
        // quotes.
        const auto u = static_cast<unsigned char>(c);
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_' || u >= 0x80;
    });
}

bool controlFree(std::string_view s) {
    // Any byte below 0x20 (tab, newline, NUL) fails the check; bytes from 0x20 up pass.
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// The text with anything that may be a password hidden: the part after ':' before '@' behind
// "://", and the values of query options. For messages: a URL is never echoed with its secret.
std::string masked(std::string_view text) {
    std::string out(text);
    // The query is cut off and rebuilt item by item: each "key=value" becomes "key=***" and an
    // item without '=' is kept whole, so "?sslmode=require&x" gives "?sslmode=***&x".
    if (const auto q = out.find('?'); q != std::string::npos) {
        std::string query = out.substr(q + 1), shown;
        out.erase(q);
        std::size_t pos = 0;
        // After a trailing '&', pos equals query.size() and the loop makes one more, empty item,
        // so "a=b&" is masked as "a=***&".
        while (pos <= query.size()) {
            const auto amp = std::min(query.find('&', pos), query.size());
            const std::string item = query.substr(pos, amp - pos);
            const auto eq = item.find('=');
            shown += (shown.empty() ? "" : "&") + (eq == std::string::npos ? item : item.substr(0, eq + 1) + "***");
            pos = amp + 1;
        }
        out += "?" + shown;
    }
    const auto scheme = out.find("://");
    const auto start = scheme == std::string::npos ? 0 : scheme + 3;
    const auto at = out.find('@', start);
    if (at != std::string::npos) {
        const auto colon = out.find(':', start);
        if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    return out;
}

} // namespace

std::string DatabaseUrl::text() const {
    if (engine == Engine::SQLite) return std::string(kSqliteScheme) + path.string();
    std::string s = "postgresql://";
    if (!user.empty()) s += user + "@";
    s += host + ":" + std::to_string(port) + "/" + database;
    if (!sslMode.empty()) s += "?sslmode=" + sslMode;
    return s;
}

std::optional<DatabaseUrl> parseDatabaseUrl(std::string_view text, std::string* error) {
    DatabaseUrl url;
    // The whole text is checked first, so neither engine's branch ever sees a control character.
    if (!controlFree(text)) {
        setError(error, "the database URL holds control characters");
        return std::nullopt;
    }
    if (text.starts_with(kSqliteScheme)) {
        std::string_view path = text.substr(kSqliteScheme.size());
        // "sqlite:///abs/path" is read as the absolute path too.
        if (path.starts_with("//")) path.remove_prefix(2);
        if (path.empty()) {
            setError(error, "the SQLite URL names no file (sqlite:PATH)");
            return std::nullopt;
        }
        url.engine = Engine::SQLite;
        url.path = std::filesystem::path(std::string(path));
        return url;
    }
    std::string_view rest;
    for (std::string_view scheme : kPostgresSchemes)
        if (text.starts_with(scheme)) rest = text.substr(scheme.size());
    if (rest.data() == nullptr) {
        setError(error, "unknown database URL \"" + masked(text) +
                            "\": use sqlite:PATH or postgresql://USER@HOST:PORT/DBNAME?sslmode=MODE");
        return std::nullopt;
    }
    url.engine = Engine::PostgreSQL;
    std::string_view query;
    // The query is split off first, so a '/' or '@' inside it cannot be taken for the path or user
    // separator.
    if (const auto q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    // Everything after the first '/' is the database name, and a missing or trailing '/' leaves no
    // name and is refused. For example, "lab@db:5432/ketra" gives database "ketra" and authority
    // "lab@db:5432".
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos || slash + 1 >= rest.size()) {
        setError(error, "the PostgreSQL URL names no database (postgresql://USER@HOST:PORT/DBNAME)");
        return std::nullopt;
    }
    url.database = std::string(rest.substr(slash + 1));
    std::string_view authority = rest.substr(0, slash);
    // The last '@' separates the user, so the host part holds no '@'. A ':' in the user part would
    // be a password and is refused rather than kept.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        if (userInfo.find(':') != std::string_view::npos) {
            setError(error, "the database URL holds a password: Ketra never keeps one; put it into ~/.pgpass "
                            "(or the file PGPASSFILE names)");
            return std::nullopt;
        }
        url.user = std::string(userInfo);
        authority = authority.substr(at + 1);
    }
    std::string_view host = authority;
    // Without a ':' the port keeps the struct's 5432. from_chars must consume the whole text and
    // the value must lie in 1–65535, so "54x", "" and "0" are all refused.
    if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        const std::string_view portText = authority.substr(colon + 1);
        int port = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535) {
            setError(error, "bad port \"" + std::string(portText) + "\" in the database URL");
            return std::nullopt;
        }
        url.port = port;
    }
    url.host = host.empty() ? "localhost" : std::string(host);
    // The user is checked only when one was given; the host and database are always checked.
    if (!plainName(url.host) || !plainName(url.database) || (!url.user.empty() && !plainName(url.user))) {
        setError(error, "the host, user and database names of the URL take letters, digits, '.', '-' and '_' only");
        return std::nullopt;
    }
    // Empty items from "&&" or a trailing '&' are skipped. A repeated sslmode is accepted, and the
    // last one wins.
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (item.empty()) continue;
        if (!item.starts_with("sslmode=")) {
            // The item is masked as if it were a query ('?' added, then cut off again), so an
            // unknown option's value shows as ***.
            setError(error, "unknown option \"" + masked("?" + std::string(item)).substr(1) +
                                "\" in the database URL (only sslmode)");
            return std::nullopt;
        }
        const std::string_view mode = item.substr(8);
        if (std::find(std::begin(kSslModes), std::end(kSslModes), mode) == std::end(kSslModes)) {
            setError(error, "unknown sslmode \"" + std::string(mode) +
                                "\" (disable, allow, prefer, require, verify-ca, verify-full)");
            return std::nullopt;
        }
        url.sslMode = std::string(mode);
    }
    return url;
}

std::filesystem::path archiveSettingsPath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\Archive.ini");
}

std::filesystem::path defaultDatabasePath(const std::filesystem::path& programDir) {
    return common::resolveUnder(programDir, "\\Base_Pr\\archive.sqlite");
}

// Each line is trimmed of spaces, tabs and a trailing CR, so CRLF files read the same. When
// several lines start with "url=", the last one wins; "#" lines fall through because they do not
// match.
std::string urlFromSettingsText(std::string_view text) {
    std::string url;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.starts_with("url=")) url = std::string(line.substr(4));
    }
    return url;
}

namespace {

constexpr std::string_view kSettingsHeading =
    "# The results archive: sqlite:PATH or postgresql://USER@HOST:PORT/DBNAME?sslmode=MODE\n";

bool writeSettingText(const std::filesystem::path& programDir, const std::string& text, std::string* error) {
    const auto path = archiveSettingsPath(programDir);
    common::ensureParentDir(path);
    return common::writeFileAtomic(path, text, error);
}

} // namespace

std::string readArchiveSetting(const std::filesystem::path& programDir) {
    // When readRegularFile returns nothing, the result is "", which chooseDatabaseUrl treats as no
    // setting.
    if (const auto bytes = common::readRegularFile(archiveSettingsPath(programDir), kMaxSettingsBytes))
        return urlFromSettingsText(*bytes.bytes);
    return {};
}

bool writeArchiveSetting(const std::filesystem::path& programDir, const DatabaseUrl& url, std::string* error) {
    // The file is rewritten whole: the heading comment, then one url= line holding the URL as
    // text() prints it.
    return writeSettingText(programDir, std::string(kSettingsHeading) + "url=" + url.text() + "\n", error);
}

bool writeDefaultArchiveSetting(const std::filesystem::path& programDir, std::string* error) {
    // No url= line is written, so readArchiveSetting returns "" and chooseDatabaseUrl derives the
    // SQLite path from programDir each time.
    return writeSettingText(programDir,
                            std::string(kSettingsHeading) + "# No url: the workspace's Base_Pr/archive.sqlite\n",
                            error);
}

ChosenUrl chooseDatabaseUrl(std::string_view commandLine, const std::filesystem::path& programDir) {
    // A non-empty command line wins, and an empty KETRA_DB counts as unset. The result is unparsed
    // text that the caller still has to run through parseDatabaseUrl.
    if (!commandLine.empty()) return {std::string(commandLine), UrlOrigin::CommandLine};
    if (const char* env = std::getenv("KETRA_DB"); env != nullptr && *env != '\0')
        return {env, UrlOrigin::Environment};
    if (std::string url = readArchiveSetting(programDir); !url.empty())
        return {std::move(url), UrlOrigin::WorkspaceSetting};
    return {std::string(kSqliteScheme) + defaultDatabasePath(programDir).string(), UrlOrigin::Default};
}

} // namespace ketra::archive::url
