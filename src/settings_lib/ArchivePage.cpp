/*
 * Turns the archive setting file into an editable ArchiveChoice and back again. The constructor
 * starts from the workspace's SQLite path and overlays whatever parseDatabaseUrl accepts from the
 * setting text. When the text is refused, it records the reason in m_loadProblem. urlOf checks a
 * choice field by field, then passes the built URL back through the same parser. save calls urlOf
 * first and writes only a checked choice that differs from m_loaded or that replaces a refused
 * setting.
 */
#include "settings_lib/ArchivePage.h"

#include "common/Translate.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace ketra::settings {
namespace {

namespace url = archive::url;

// Callers may pass a null error pointer, and the message is then dropped.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Strips spaces, tabs and line ends at both ends only, so inner blanks stay and are judged later
// by the round trip; all-blank input gives "".
std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}

} // namespace

const std::vector<std::string>& archiveSslModes() {
    // The leading "" lets the page offer libpq's default; urlOf accepts only these seven texts.
    static const std::vector<std::string> modes = {"",        "disable",   "allow",      "prefer",
                                                   "require", "verify-ca", "verify-full"};
    return modes;
}

ArchiveSettingPage::ArchiveSettingPage(std::filesystem::path programDir) : m_programDir(std::move(programDir)) {
    // Set before the file is read, so an empty setting or a refused one leaves the page on the
    // workspace file.
    m_loaded.sqlitePath = url::defaultDatabasePath(m_programDir);
    const std::string text = url::readArchiveSetting(m_programDir);
    if (text.empty()) return;
    std::string error;
    const auto parsed = url::parseDatabaseUrl(text, &error);
    if (!parsed) {
        m_loadProblem = common::fillText(
            common::trText(
                "ArchiveSettingPage",
                "Адрес базы данных в Base_Pr\\Archive.ini не принят (%1); показан файл рабочего места."),
            {error});
        return;
    }
    if (parsed->engine == url::Engine::SQLite) {
        m_loaded.sqlitePath = parsed->path;
        return;
    }
    // The port is kept as text because the page edits it as typed; urlOf converts it back.
    m_loaded.shared = true;
    m_loaded.host = parsed->host;
    m_loaded.port = std::to_string(parsed->port);
    m_loaded.database = parsed->database;
    m_loaded.user = parsed->user;
    m_loaded.sslMode = parsed->sslMode;
}

std::string ArchiveSettingPage::environmentOverride() {
    const char* env = std::getenv("KETRA_DB");
    return env != nullptr ? std::string(env) : std::string();
}

std::optional<url::DatabaseUrl> ArchiveSettingPage::urlOf(const ArchiveChoice& choice, std::string* error) const {
    url::DatabaseUrl u;
    if (!choice.shared) {
        if (choice.sqlitePath.empty()) {
            setError(error, common::trText("ArchiveSettingPage", "Не указан файл базы данных SQLite."));
            return std::nullopt;
        }
        u.engine = url::Engine::SQLite;
        u.path = choice.sqlitePath;
    } else {
        u.engine = url::Engine::PostgreSQL;
        // Only the typed text fields are trimmed; the SSL mode must match an entry of the fixed
        // list exactly.
        u.host = trimmed(choice.host);
        u.database = trimmed(choice.database);
        u.user = trimmed(choice.user);
        u.sslMode = choice.sslMode;
        const std::string port = trimmed(choice.port);
        if (u.host.empty()) {
            setError(error, common::trText("ArchiveSettingPage", "Укажите сервер базы данных PostgreSQL."));
            return std::nullopt;
        }
        if (u.database.empty()) {
            setError(error, common::trText("ArchiveSettingPage", "Укажите имя базы данных."));
            return std::nullopt;
        }
        if (u.user.find(':') != std::string::npos) {
            setError(error,
                     common::trText(
                         "ArchiveSettingPage",
                         "Пароль в настройках Ketra не хранится: запишите его в ~/.pgpass (или в файл, "
                         "названный переменной PGPASSFILE), а в поле «Пользователь» оставьте только имя."));
            return std::nullopt;
        }
        // Only the whole trimmed text counts as a number: "5432" passes, "5432x" stops early so
        // end differs, and "", "0" and "65536" fail the empty or range checks.
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), u.port);
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || u.port < 1 || u.port > 65535) {
            setError(error, common::trText("ArchiveSettingPage", "Порт — целое число от 1 до 65535."));
            return std::nullopt;
        }
        const auto& modes = archiveSslModes();
        if (std::find(modes.begin(), modes.end(), u.sslMode) == modes.end()) {
            setError(error,
                     common::fillText(common::trText("ArchiveSettingPage", "Неизвестный режим TLS «%1»."),
                                      {u.sslMode}));
            return std::nullopt;
        }
    }
    // What is written must read back as the same database: the programs read it with this parser.
    std::string parseError;
    // Any field that does not come back unchanged from u.text() and the parser refuses the choice,
    // so nothing is written that would read back as a different database.
    const auto again = url::parseDatabaseUrl(u.text(), &parseError);
    const bool same = again && again->engine == u.engine && again->path == u.path && again->host == u.host &&
                      again->port == u.port && again->database == u.database && again->user == u.user &&
                      again->sslMode == u.sslMode;
    if (!same) {
        setError(error,
                 u.engine == url::Engine::SQLite
                     ? common::fillText(
                           common::trText("ArchiveSettingPage", "Имя файла базы данных не подходит: %1"),
                           {parseError})
                     : common::trText(
                           "ArchiveSettingPage",
                           "Имена сервера, базы данных и пользователя состоят из букв, цифр и знаков «.», "
                           "«-», «_»."));
        return std::nullopt;
    }
    return u;
}

bool ArchiveSettingPage::save(const ArchiveChoice& choice, std::string* error) {
    const auto u = urlOf(choice, error);
    if (!u) return false;
    // Validation runs before the unchanged check, so an unchanged invalid choice is still refused.
    // After a refused setting was loaded, even the same choice is written so that the bad URL is
    // replaced.
    if (choice == m_loaded && m_loadProblem.empty()) return true;
    // Choosing the workspace's own SQLite file goes through writeDefaultArchiveSetting instead of
    // writing its URL.
    const bool written = !choice.shared && choice.sqlitePath == url::defaultDatabasePath(m_programDir)
                             ? url::writeDefaultArchiveSetting(m_programDir, error)
                             : url::writeArchiveSetting(m_programDir, *u, error);
    if (!written) return false;
    // Updated only after a successful write, so a failed save keeps comparing against what is on
    // disk.
    m_loaded = choice;
    m_loadProblem.clear();
    return true;
}

} // namespace ketra::settings
