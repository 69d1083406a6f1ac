#pragma once
// A fresh archive for each test, on SQLite (a file in a temporary folder) or on the PostgreSQL
// server the test script started (KETRA_TEST_PG_URL names its maintenance database; each test gets
// a database of its own, dropped at the end). Without that server the PostgreSQL cases skip, saying
// so.
#include "archive/Archive.h"
#include "archive/Recording.h"
#include "support/EventLoop.h"
#include "support/TempDir.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ketra::test {

inline std::string pgAdminUrl() {
    const char* url = std::getenv("KETRA_TEST_PG_URL");
    return url ? url : "";
}

// A database of its own for one test; removed when it goes.
class TestDatabase {
public:
    // `createOptions`: what CREATE DATABASE takes after the name (PostgreSQL), such as a ctype.
    explicit TestDatabase(archive::Engine engine, const std::string& createOptions = {}) : m_engine(engine) {
        coreApplication();
        // A workstation of its own: its signing key and receipts in the test's folder.
        ::setenv("KETRA_CONFIG_DIR", (m_dir / "config").c_str(), 1);
        if (engine == archive::Engine::SQLite) {
            m_url = "sqlite:" + (m_dir / "Base_Pr" / "archive.sqlite").string();
            return;
        }
        const auto admin = archive::parseDatabaseUrl(pgAdminUrl());
        if (!admin) return;
        m_admin = *admin;
        m_name = "ketra_test_" + QUuid::createUuid().toString(QUuid::Id128).left(16).toStdString();
        if (!adminExec("CREATE DATABASE " + m_name + (createOptions.empty() ? "" : " " + createOptions))) return;
        archive::DatabaseUrl url = m_admin;
        url.database = m_name;
        m_url = url.text();
    }
    ~TestDatabase() {
        if (!m_name.empty()) adminExec("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    }
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& url() const { return m_url; }
    const std::filesystem::path& dir() const { return m_dir.path(); }
    std::filesystem::path configDir() const { return m_dir / "config"; }
    bool ready() const { return !m_url.empty(); }
    archive::Engine engine() const { return m_engine; }

    // Runs raw SQL on the archive's database from a connection of its own (to play the intruder
    // who edits tables behind the program's back).
    bool exec(const std::string& sql) {
        const auto url = archive::parseDatabaseUrl(m_url);
        return url && run(*url, sql);
    }

    // Puts the database out of reach of every connection, and back (SQLite: a folder in the file's
    // place; PostgreSQL: connections refused). No connection of the test may be open to it.
    bool setReachable(bool reachable) {
        if (m_engine == archive::Engine::PostgreSQL)
            return adminExec("ALTER DATABASE " + m_name + " ALLOW_CONNECTIONS " + (reachable ? "true" : "false"));
        const auto file = m_dir.path() / "Base_Pr" / "archive.sqlite";
        const auto away = m_dir.path() / "Base_Pr" / "archive.sqlite.away";
        std::error_code ec;
        if (reachable) {
            std::filesystem::remove(file, ec);
            std::filesystem::rename(away, file, ec);
        } else {
            std::filesystem::rename(file, away, ec);
            if (!ec) std::filesystem::create_directory(file, ec);
        }
        return !ec;
    }

    // The first value of the first row `sql` gives, as text; nothing when it gives no row or fails.
    std::optional<std::string> text(const std::string& sql) {
        const auto url = archive::parseDatabaseUrl(m_url);
        std::optional<std::string> out;
        if (url) run(*url, sql, &out);
        return out;
    }

private:
    bool adminExec(const std::string& sql) { return run(m_admin, sql); }

    static bool run(const archive::DatabaseUrl& url, const std::string& sql, std::optional<std::string>* first = nullptr) {
        static std::atomic<int> counter{0};
        const QString name = QString("ketra-test-raw-%1").arg(++counter);
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(
                url.engine == archive::Engine::SQLite ? "QSQLITE" : "QPSQL", name);
            if (url.engine == archive::Engine::SQLite) {
                db.setDatabaseName(QString::fromStdString(url.path.string()));
            } else {
                db.setHostName(QString::fromStdString(url.host));
                db.setPort(url.port);
                db.setDatabaseName(QString::fromStdString(url.database));
                db.setUserName(QString::fromStdString(url.user));
            }
            if (db.open()) {
                QSqlQuery q(db);
                ok = q.exec(QString::fromStdString(sql));
                if (!ok) ADD_FAILURE() << sql << ": " << q.lastError().text().toStdString();
                if (ok && first != nullptr && q.next()) *first = q.value(0).toString().toStdString();
                db.close();
            } else {
                ADD_FAILURE() << "cannot connect: " << db.lastError().text().toStdString();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

    archive::Engine m_engine;
    testing::TempProgramDir m_dir;
    archive::DatabaseUrl m_admin;
    std::string m_name;
    std::string m_url;
};

// Takes an archive back to the layout of schema version 4 (before the indexes of the window's
// orders, with the charts' indexes on their keys alone): the migration to version 5 runs at the next
// opening.
inline bool backToSchemaVersion4(TestDatabase& db) {
    for (const char* index : {"evaluations_order_element", "evaluations_order_method", "evaluations_order_workstation",
                              "evaluations_order_concentration", "audit_sample_results",
                              "evaluations_element_recorded"})
        if (!db.exec(std::string("DROP INDEX ") + index)) return false;
    // PostgreSQL's index of the recording time without the id.
    if (db.engine() == archive::Engine::PostgreSQL &&
        !(db.exec("DROP INDEX evaluations_recorded") &&
          db.exec("CREATE INDEX evaluations_recorded ON evaluations (recorded_at)")))
        return false;
    return db.exec("DROP INDEX evaluations_element_sample") && db.exec("DROP INDEX evaluations_element_method") &&
           db.exec("CREATE INDEX evaluations_element_sample ON evaluations (element, sample_name, measured_at)") &&
           db.exec("CREATE INDEX evaluations_element_method ON evaluations (element, method_number, measured_at)") &&
           db.exec("UPDATE schema_info SET version = 4");
}

// Takes an archive back to the layout of schema version 2 (before the table of sample names and its
// trigram index): the migration to version 3 runs at the next opening.
inline bool backToSchemaVersion2(TestDatabase& db, archive::Engine engine) {
    if (!backToSchemaVersion4(db)) return false;
    const std::vector<std::string> steps =
        engine == archive::Engine::SQLite
            ? std::vector<std::string>{"DROP TRIGGER evaluations_sample_name",
                                       "DROP TRIGGER evaluations_sample_name_changed",
                                       "DROP TRIGGER IF EXISTS evaluations_sample_name_removed",
                                       "DROP TABLE IF EXISTS sample_names_fts", "DROP TABLE sample_names"}
            : std::vector<std::string>{"DROP TRIGGER evaluations_sample_name ON evaluations",
                                       "DROP FUNCTION ketra_note_sample_name()", "DROP TABLE sample_names",
                                       "DROP EXTENSION IF EXISTS pg_trgm"};
    for (const std::string& sql : steps)
        if (!db.exec(sql)) return false;
    for (const char* index : {"evaluations_element_sample", "evaluations_element_method",
                              "evaluations_workstation", "evaluations_verdict", "evaluations_measured",
                              "evaluations_element_workstation", "evaluations_element_value", "evaluations_sample",
                              "evaluations_method"})
        if (!db.exec(std::string("DROP INDEX ") + index)) return false;
    return db.exec("CREATE INDEX evaluations_sample ON evaluations (sample_name)") &&
           db.exec("CREATE INDEX evaluations_method ON evaluations (method_number)") &&
           db.exec("UPDATE schema_info SET version = 2");
}

// Takes an archive back to the layout of schema version 3 (sample names without their number of
// evaluations, the triggers that kept the names only): the migration to version 4 runs at the next
// opening.
inline bool backToSchemaVersion3(TestDatabase& db, archive::Engine engine) {
    const std::vector<std::string> steps =
        engine == archive::Engine::SQLite
            ? std::vector<std::string>{
                  "DROP TRIGGER evaluations_sample_name", "DROP TRIGGER evaluations_sample_name_changed",
                  "DROP TRIGGER evaluations_sample_name_removed",
                  "CREATE TRIGGER evaluations_sample_name AFTER INSERT ON evaluations BEGIN "
                  "INSERT INTO sample_names (name) SELECT new.sample_name WHERE NOT EXISTS "
                  "(SELECT 1 FROM sample_names WHERE name = new.sample_name); END",
                  "CREATE TRIGGER evaluations_sample_name_changed AFTER UPDATE OF sample_name ON evaluations BEGIN "
                  "INSERT INTO sample_names (name) SELECT new.sample_name WHERE NOT EXISTS "
                  "(SELECT 1 FROM sample_names WHERE name = new.sample_name); END",
                  "ALTER TABLE sample_names DROP COLUMN evaluations"}
            : std::vector<std::string>{
                  "DROP TRIGGER evaluations_sample_name ON evaluations",
                  "CREATE OR REPLACE FUNCTION ketra_note_sample_name() RETURNS trigger LANGUAGE plpgsql SECURITY "
                  "DEFINER SET search_path FROM CURRENT AS $$ BEGIN INSERT INTO sample_names (name) "
                  "VALUES (NEW.sample_name) ON CONFLICT DO NOTHING; RETURN NULL; END $$",
                  "CREATE TRIGGER evaluations_sample_name AFTER INSERT OR UPDATE OF sample_name ON evaluations "
                  "FOR EACH ROW EXECUTE FUNCTION ketra_note_sample_name()",
                  "ALTER TABLE sample_names DROP COLUMN evaluations"};
    if (!backToSchemaVersion4(db)) return false;
    for (const std::string& sql : steps)
        if (!db.exec(sql)) return false;
    return db.exec("DROP INDEX evaluations_element_sample") && db.exec("DROP INDEX evaluations_element_method") &&
           db.exec("UPDATE schema_info SET version = 3");
}

// What an index of the archive holds, as the engine describes it: SQLite its columns in order
// ("element,method_number,measured_at"), PostgreSQL its definition.
inline std::string indexShape(TestDatabase& db, archive::Engine engine, const std::string& index) {
    const std::string sql =
        engine == archive::Engine::SQLite
            ? "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_index_info('" + index + "') ORDER BY seqno)"
            : "SELECT indexdef FROM pg_indexes WHERE indexname = '" + index + "' AND schemaname = current_schema()";
    return db.text(sql).value_or("");
}

// Skips a PostgreSQL case when no server was started, loudly.
#define KETRA_NEED_ENGINE(engine)                                                                        \
    do {                                                                                                 \
        if ((engine) == archive::Engine::PostgreSQL && ketra::test::pgAdminUrl().empty())                \
            GTEST_SKIP() << "NO POSTGRESQL SERVER: KETRA_TEST_PG_URL is not set (./test.sh starts one); " \
                            "the PostgreSQL case did not run";                                           \
    } while (0)

inline std::string engineName(const ::testing::TestParamInfo<archive::Engine>& info) {
    return info.param == archive::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

} // namespace ketra::test
