// The private runtime folder the programs hand Qt when the session gives none.
#include "common/RuntimeDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;
using ketra::common::privateRuntimeDir;
using ketra::common::provideRuntimeDir;

namespace {

// Uses lstat, so a symbolic link reports its own mode rather than its target's, and a path with
// nothing at it gives 0.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // The old value is saved before it is overwritten, and a null value unsets the variable. Only
    // the name pointer is kept, so the name must outlive the object; string literals here do.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    // If the variable was unset before, it is unset again rather than left empty.
    ~ScopedEnv() {
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }
    // Copying is deleted so that two objects never restore the same variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(RuntimeDir, OnlyAFolderPrivateToTheUserIsUsed) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> prepare;
        bool used;
        unsigned modeAfter; // of what stands at the path afterwards (0: nothing)
    };
    // Only a missing path, which gets made, and a folder already private to the user are used.
    // Anything else is returned as unused and left untouched.
    const Case cases[] = {
        {"missing: made private", [](const fs::path&) {}, true, 0700},
        {"ours and private", [](const fs::path& d) { fs::create_directory(d); ::chmod(d.c_str(), 0700); }, true, 0700},
        {"ours but readable by others: left alone",
         [](const fs::path& d) { fs::create_directory(d); ::chmod(d.c_str(), 0755); }, false, 0755},
        {"a file", [](const fs::path& d) { std::ofstream(d) << "x"; ::chmod(d.c_str(), 0700); }, false, 0700},
        {"a link to a private folder",
         [](const fs::path& d) {
             fs::create_directory(d.string() + "-target");
             ::chmod((d.string() + "-target").c_str(), 0700);
             // In the link case the link's own mode, 0777, afterwards shows that the link was
             // neither replaced nor followed.
             fs::create_directory_symlink(d.string() + "-target", d);
         },
         false, 0777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh base so that no case sees another's folder.
        ketra::testing::TempDir base;
        const fs::path dir = base / "runtime-someone";
        c.prepare(dir);
        const auto got = privateRuntimeDir(base.path(), "someone");
        EXPECT_EQ(got.has_value(), c.used);
        if (got) {
            EXPECT_EQ(*got, dir);
        }
        EXPECT_EQ(modeOf(dir), c.modeAfter);
    }
    // A base folder that does not exist is not made.
    ketra::testing::TempDir base;
    EXPECT_FALSE(privateRuntimeDir(base / "missing", "someone"));
    EXPECT_FALSE(fs::exists(base / "missing"));
}

TEST(RuntimeDir, SetOnlyWhenTheSessionGivesNone) {
    ketra::testing::TempDir tmp;
    // TMPDIR points into the temporary folder so that any folder provideRuntimeDir makes can be
    // found and checked.
    const ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
    {
        const ScopedEnv given("XDG_RUNTIME_DIR", "/run/user/given");
        provideRuntimeDir();
        EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), "/run/user/given");
        EXPECT_TRUE(fs::is_empty(tmp.path()));
    }
    // An unset variable and an empty one both count as the session giving none.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        const ScopedEnv given("XDG_RUNTIME_DIR", unset);
        provideRuntimeDir();
        const char* now = std::getenv("XDG_RUNTIME_DIR");
        ASSERT_NE(now, nullptr);
        const fs::path dir(now);
        EXPECT_EQ(dir.parent_path(), tmp.path());
        EXPECT_EQ(dir.filename().string().rfind("runtime-", 0), 0u) << dir;
        EXPECT_EQ(modeOf(dir), 0700u);
    }
}
