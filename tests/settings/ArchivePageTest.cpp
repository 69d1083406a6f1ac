// The archive page without the window: what it writes is what the programs read (the same
// Base_Pr/Archive.ini through archive/url), and what it refuses leaves the setting as it was.
#include "TestDir.h"

#include "archive/url/DatabaseUrl.h"
#include "common/AtomicFile.h"
#include "settings_lib/ArchivePage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ketra::settings {
namespace {

using testing::TestDir;
namespace url = archive::url;

class ArchivePageTest : public ::testing::Test {
protected:
    // KETRA_DB overrides the workspace setting, so a value left in the environment would hide what
    // the page wrote.
    void SetUp() override { ::unsetenv("KETRA_DB"); }
    TestDir dir{"archive_page"};

    // Starts from what a fresh page loads, so fields not given here, such as the SQLite path, keep
    // their loaded values. The given texts are passed untrimmed so that the page's own trimming
    // and checks are exercised.
    ArchiveChoice shared(std::string host, std::string port, std::string database, std::string user,
                         std::string sslMode) const {
        ArchiveChoice c = ArchiveSettingPage(dir.path()).loaded();
        c.shared = true;
        c.host = std::move(host);
        c.port = std::move(port);
        c.database = std::move(database);
        c.user = std::move(user);
        c.sslMode = std::move(sslMode);
        return c;
    }
};

TEST_F(ArchivePageTest, WhatThePageSavesIsWhatTheProgramsChooseAndThePageReadsBack) {
    // With no setting the page shows the workspace's own file and the programs use it.
    const ArchiveSettingPage fresh(dir.path());
    EXPECT_FALSE(fresh.loaded().shared);
    // With no Archive.ini, the page offers the workspace's default SQLite file and the programs
    // fall back to the default origin.
    EXPECT_EQ(fresh.loaded().sqlitePath, url::defaultDatabasePath(dir.path()));
    EXPECT_EQ(url::chooseDatabaseUrl("", dir.path()).origin, url::UrlOrigin::Default);

    ArchiveChoice otherFile = fresh.loaded();
    // This folder is never created, yet saving must succeed; only the path text goes into the
    // setting.
    otherFile.sqlitePath = dir.path() / "elsewhere" / "lab archive.sqlite";
    const struct {
        const char* what;
        ArchiveChoice choice;
        std::string programsRead; // "" : the default, no url in the file
    } cases[] = {
        {"every field", shared("db.lab.local", "6543", "ketra", "ketra_lab", "verify-full"),
         "postgresql://ketra_lab@db.lab.local:6543/ketra?sslmode=verify-full"},
        {"no user, libpq's TLS mode, blanks around", shared("  dbhost ", " 5432 ", "archive", "", ""),
         "postgresql://dbhost:5432/archive"},
        {"another SQLite file", otherFile, "sqlite:" + otherFile.sqlitePath.string()},
        {"back to the workspace's file", fresh.loaded(), ""},
    };
    // The cases run in order on the same directory, each save replacing the previous one, so the
    // last case must turn a shared setting back into the default.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveSettingPage page(dir.path());
        std::string error;
        ASSERT_TRUE(page.save(c.choice, &error)) << error;
        // Reads the result the way the programs choose their archive, not through the page.
        const auto chosen = url::chooseDatabaseUrl("", dir.path());
        if (c.programsRead.empty()) {
            EXPECT_EQ(chosen.origin, url::UrlOrigin::Default);
            // Saving the default over an earlier setting still leaves Archive.ini on disk, unlike
            // a page that was never changed.
            EXPECT_TRUE(std::filesystem::exists(url::archiveSettingsPath(dir.path())));
        } else {
            EXPECT_EQ(chosen.origin, url::UrlOrigin::WorkspaceSetting);
            EXPECT_EQ(chosen.text, c.programsRead);
            EXPECT_TRUE(url::parseDatabaseUrl(chosen.text).has_value());
        }
        // A second page (the next time the window opens) shows the same choice, trimmed.
        const ArchiveSettingPage again(dir.path());
        EXPECT_TRUE(again.loadProblem().empty()) << again.loadProblem();
        // The url the saving page builds must match the one a new page builds from what it loaded,
        // so trimming and empty fields have to survive the round trip through the file.
        const auto expected = page.urlOf(c.choice);
        const auto reread = again.urlOf(again.loaded());
        ASSERT_TRUE(expected && reread);
        EXPECT_EQ(reread->text(), expected->text());
        EXPECT_EQ(again.loaded().shared, c.choice.shared);
    }
    // KETRA_DB still wins over the setting, and the page can say so.
    ::setenv("KETRA_DB", "sqlite:/env.sqlite", 1);
    // environmentOverride returns the KETRA_DB text so that the page can show the setting is
    // overridden.
    EXPECT_EQ(ArchiveSettingPage::environmentOverride(), "sqlite:/env.sqlite");
    EXPECT_EQ(url::chooseDatabaseUrl("", dir.path()).text, "sqlite:/env.sqlite");
    ::unsetenv("KETRA_DB");
}

TEST_F(ArchivePageTest, RefusedChoicesSayWhyAndLeaveTheSettingAsItWas) {
    std::string error;
    // A valid shared setting is saved first; every refused case below must leave these exact bytes
    // in place.
    ASSERT_TRUE(ArchiveSettingPage(dir.path()).save(shared("db", "5432", "ketra", "lab", "require"), &error)) << error;
    const auto before = common::readFileBytes(url::archiveSettingsPath(dir.path()));
    ASSERT_TRUE(before.has_value());

    ArchiveChoice noFile = ArchiveSettingPage(dir.path()).loaded();
    noFile.shared = false;
    noFile.sqlitePath.clear();
    ArchiveChoice controlInPath = noFile;
    // A line break in the SQLite path would start a second key=value line in Archive.ini, so the
    // page must refuse it.
    controlInPath.sqlitePath = dir.path() / "a\nurl=postgresql://evil/x";
    // Each case breaks one rule and names a fragment the refusal message must contain. The rules
    // covered are: a password beside the user, a blank host, an empty database name, port 0,
    // 65536, letters or empty, a blank, '=', '@' or '?' inside a server field, an unknown TLS
    // mode, and an empty or multi-line SQLite path.
    const struct {
        const char* what;
        ArchiveChoice choice;
        const char* says;
    } cases[] = {
        {"a password with the user", shared("db", "5432", "ketra", "lab:secret", ""), "~/.pgpass"},
        {"no server", shared("  ", "5432", "ketra", "lab", ""), "сервер"},
        {"no database", shared("db", "5432", "", "lab", ""), "имя базы данных"},
        {"port 0", shared("db", "0", "ketra", "lab", ""), "Порт"},
        {"port too large", shared("db", "65536", "ketra", "lab", ""), "Порт"},
        {"port with letters", shared("db", "54x", "ketra", "lab", ""), "Порт"},
        {"port empty", shared("db", "", "ketra", "lab", ""), "Порт"},
        {"another option smuggled into the host", shared("db host=evil", "5432", "ketra", "lab", ""), "букв"},
        {"a user with an @", shared("db", "5432", "ketra", "lab@x", ""), "букв"},
        {"a database with a query", shared("db", "5432", "ketra?sslmode=disable", "lab", ""), "букв"},
        {"an unknown TLS mode", shared("db", "5432", "ketra", "lab", "always"), "TLS"},
        {"no SQLite file", noFile, "SQLite"},
        {"a line break in the SQLite file", controlInPath, "файла"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveSettingPage page(dir.path());
        error.clear();
        // urlOf and save apply the same checks. urlOf must give the reason, and save must fail
        // with some message and leave the file byte for byte as before.
        EXPECT_FALSE(page.urlOf(c.choice, &error).has_value());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(page.save(c.choice, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(common::readFileBytes(url::archiveSettingsPath(dir.path())), before);
    }
}

TEST_F(ArchivePageTest, ASettingWithAPasswordIsNotShownAndTheDefaultReplacesIt) {
    const auto path = url::archiveSettingsPath(dir.path());
    // A file written by hand with a password in its url, which the page itself would refuse to
    // save.
    ASSERT_TRUE(common::writeFileAtomic(path, "url=postgresql://lab:secret@db:5432/ketra\n"));
    ArchiveSettingPage page(dir.path());
    // The page does not load such a line: loadProblem names Archive.ini and the fields fall back
    // to the default, so the password is never shown.
    EXPECT_NE(page.loadProblem().find("Archive.ini"), std::string::npos);
    EXPECT_FALSE(page.loaded().shared);
    EXPECT_TRUE(page.loaded().host.empty() && page.loaded().user.empty());
    // Keeping the page as shown replaces the refused line: the password leaves the file.
    std::string error;
    // Saving the default as shown overwrites the refused line, which removes the password from
    // disk.
    ASSERT_TRUE(page.save(page.loaded(), &error)) << error;
    const auto bytes = common::readFileBytes(path);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->find("secret"), std::string::npos);
    EXPECT_EQ(url::chooseDatabaseUrl("", dir.path()).origin, url::UrlOrigin::Default);
}

TEST_F(ArchivePageTest, AnUnchangedPageWritesNothing) {
    ArchiveSettingPage page(dir.path());
    std::string error;
    // When nothing was loaded from a file and the default is kept, save succeeds without creating
    // Archive.ini.
    ASSERT_TRUE(page.save(page.loaded(), &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(url::archiveSettingsPath(dir.path())));
}

} // namespace
} // namespace ketra::settings
