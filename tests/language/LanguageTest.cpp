/*
 * Tests the language module's public calls: turning a name or locale into a language, reading the
 * system language from the locale variables, taking a --lang option out of argv, ranking the
 * stored choice against the environment and the command line, and applying a language to both the
 * core's texts and Qt's. Tests that change variables go through Environment, so each case starts
 * from what it sets and the process gets its old values back. The translation test needs the
 * single QCoreApplication that application() makes.
 */
#include "language/Language.h"

#include "common/ShownNumber.h"
#include "common/Translate.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ketra::language::Choice;
using ketra::language::Language;

namespace {

// Sets the variables for one test and puts back what was there.
class Environment {
public:
    void set(const char* name, const char* value) {
        // Only the first set of a name saves the old value, so setting one variable twice in a
        // test still restores the value from before the test, not the one in between.
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value means the variable is removed, which is how the cases ask for "unset".
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Variables that were unset before are unset again. Because each loop pass makes its own
    // Environment, every case starts from the process's original variables.
    ~Environment() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

fs::path freshFolder(const std::string& name) {
    // The process id in the name keeps two runs at the same time apart. Removing the folder first
    // clears anything a run with the same id left there.
    const fs::path dir = fs::temp_directory_path() / ("ketra-language-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

QCoreApplication& application() {
    // These are static because QCoreApplication holds on to argc and argv, so they must outlive
    // it. The static local also means the app is built once, however many tests call this.
    static int argc = 1;
    static char name[] = "language_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace

TEST(Language, NamesAndLocales) {
    const std::vector<std::pair<const char*, std::optional<Language>>> cases = {
        {"ru", Language::Russian},      {"en", Language::English},         {"EN", Language::English},
        {"en_US.UTF-8", Language::English}, {"ru_RU.UTF-8", Language::Russian}, {"en_GB@euro", Language::English},
        {"de_DE.UTF-8", std::nullopt},  {"C", std::nullopt},               {"", std::nullopt},
        {"eng", std::nullopt},          {"english", std::nullopt},
    };
    // The cases show that case is ignored and only the part before '_', '.' or '@' counts. "C", an
    // empty string, three-letter codes and full names give no language.
    for (const auto& [text, expected] : cases) EXPECT_EQ(ketra::language::parseLanguage(text), expected) << text;
}

TEST(Language, SystemLanguageFollowsThePosixOrder) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    // The cases give LC_ALL priority over LC_MESSAGES, and LC_MESSAGES over LANG, with an empty
    // value treated as unset. A locale that names no known language, such as C.UTF-8 or de_DE,
    // gives Russian, the same as when nothing is set.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Language::Russian},
        {nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, "C.UTF-8", Language::Russian},
        {nullptr, "en_US.UTF-8", "ru_RU.UTF-8", Language::English},
        {"ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::Russian},
        {"", "", "en_US.UTF-8", Language::English}, // empty counts as unset
        {nullptr, nullptr, "de_DE.UTF-8", Language::Russian},
    };
    for (const Case& c : cases) {
        Environment env;
        env.set("LC_ALL", c.lcAll);
        env.set("LC_MESSAGES", c.lcMessages);
        env.set("LANG", c.lang);
        EXPECT_EQ(ketra::language::systemLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST(Language, OptionIsTakenOutOfTheArguments) {
    struct Case {
        std::vector<std::string> args;
        std::optional<Language> expected;
        std::vector<std::string> rest;
        bool error;
    };
    // Both the "--lang en" and "--lang=en" forms are removed. A missing or unknown value is
    // removed too, but it returns no language and fills the error.
    const Case cases[] = {
        {{"ketra", "--lang", "en", "file.doc"}, Language::English, {"ketra", "file.doc"}, false},
        {{"ketra", "--lang=ru"}, Language::Russian, {"ketra"}, false},
        {{"ketra", "show", "x.doc"}, std::nullopt, {"ketra", "show", "x.doc"}, false},
        {{"ketra", "--lang", "de"}, std::nullopt, {"ketra"}, true},
        {{"ketra", "--lang"}, std::nullopt, {"ketra"}, true},
        {{"ketra", "--lang=en_US"}, std::nullopt, {"ketra"}, true},
    };
    for (const Case& c : cases) {
        // The strings are copied so argv points into writable buffers. The final nullptr lets the
        // last check confirm that argv is still null-terminated after argc shrinks.
        std::vector<std::string> storage = c.args;
        std::vector<char*> argv;
        for (auto& a : storage) argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = int(storage.size());
        std::string error;
        EXPECT_EQ(ketra::language::takeLanguageOption(argc, argv.data(), &error), c.expected);
        EXPECT_EQ(!error.empty(), c.error) << error;
        // The call lowers argc in place, so only the first argc entries are compared with the
        // expected arguments that remain.
        std::vector<std::string> rest(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(argv[argc], nullptr);
    }
}

TEST(Language, ChoiceIsKeptAndOrdered) {
    Environment env;
    // Pointing KETRA_CONFIG_DIR at an empty folder makes storedChoice start from System.
    // KETRA_LANG is unset so that the setting and the system decide until the test sets it.
    const fs::path config = freshFolder("config");
    env.set("KETRA_CONFIG_DIR", config.c_str());
    env.set("KETRA_LANG", nullptr);
    env.set("LC_ALL", nullptr);
    env.set("LC_MESSAGES", nullptr);
    env.set("LANG", "en_US.UTF-8");

    EXPECT_EQ(ketra::language::storedChoice(), Choice::System);
    EXPECT_EQ(ketra::language::chosenLanguage(std::nullopt), Language::English); // the system's

    std::string error;
    ASSERT_TRUE(ketra::language::storeChoice(Choice::Russian, &error)) << error;
    EXPECT_EQ(ketra::language::storedChoice(), Choice::Russian);
    EXPECT_EQ(ketra::language::chosenLanguage(std::nullopt), Language::Russian); // the setting over the system

    env.set("KETRA_LANG", "en");
    EXPECT_EQ(ketra::language::chosenLanguage(std::nullopt), Language::English); // the environment over the setting
    EXPECT_EQ(ketra::language::chosenLanguage(Language::Russian), Language::Russian); // the command line over all

    ASSERT_TRUE(ketra::language::storeChoice(Choice::System, &error)) << error;
    EXPECT_EQ(ketra::language::storedChoice(), Choice::System);

    // Whatever else the file holds is no choice.
    std::ofstream(config / "language") << "klingon\n";
    EXPECT_EQ(ketra::language::storedChoice(), Choice::System);

    // A configuration that cannot be written is said, not passed over.
    const fs::path blocked = config / "blocked";
    // A plain file where a folder must be created means writing under blocked/ketra has to fail,
    // and the failure must come back through error.
    std::ofstream(blocked) << "a file where the folder should be";
    env.set("KETRA_CONFIG_DIR", (blocked / "ketra").c_str());
    error.clear();
    EXPECT_FALSE(ketra::language::storeChoice(Choice::English, &error));
    EXPECT_FALSE(error.empty());
    fs::remove_all(config);
}

TEST(Language, AppliedLanguageTranslatesTheCoreAndTheScreen) {
    // The app only has to exist for Qt's translator and QCoreApplication::translate to work. The
    // (void) at the end only marks the reference as used.
    QCoreApplication& app = application();
    Environment env;
    env.set("KETRA_TRANSLATIONS_DIR", KETRA_TEST_QM_DIR);

    std::string error;
    ASSERT_TRUE(ketra::language::applyLanguage(Language::English, &error)) << error;
    EXPECT_EQ(ketra::language::currentLanguage(), Language::English);
    EXPECT_EQ(ketra::common::trText("LanguageTest", "Фон"), "Background");
    EXPECT_EQ(ketra::common::trText("LanguageTest", "Добавка %1"), "Addition %1");
    EXPECT_EQ(QCoreApplication::translate("LanguageTest", "Фон"), QStringLiteral("Background"));
    // A text without a translation stays as it is written.
    EXPECT_EQ(ketra::common::trText("LanguageTest", "Проба"), "Проба");
    EXPECT_EQ(ketra::common::screenSeparator(), '.');

    // The result is ignored because the test checks only the switch of current language, the
    // core's texts and the separator, not whether Qt's own Russian files loaded.
    ketra::language::applyLanguage(Language::Russian); // Qt's Russian texts may be missing: no matter here
    EXPECT_EQ(ketra::language::currentLanguage(), Language::Russian);
    EXPECT_EQ(ketra::common::trText("LanguageTest", "Фон"), "Фон");
    EXPECT_EQ(QCoreApplication::translate("LanguageTest", "Фон"), QStringLiteral("Фон"));
    EXPECT_EQ(ketra::common::screenSeparator(), ',');

    // English without its translations: refused with the folder named, and Russian stays.
    const fs::path empty = freshFolder("empty");
    // An empty folder holds no translation files, so switching to English must fail, name this
    // folder in the error, and leave the Russian state as it was.
    env.set("KETRA_TRANSLATIONS_DIR", empty.c_str());
    error.clear();
    EXPECT_FALSE(ketra::language::applyLanguage(Language::English, &error));
    EXPECT_NE(error.find(empty.string()), std::string::npos) << error;
    EXPECT_EQ(ketra::language::currentLanguage(), Language::Russian);
    EXPECT_EQ(ketra::common::trText("LanguageTest", "Фон"), "Фон");
    EXPECT_EQ(ketra::common::screenSeparator(), ',');
    fs::remove_all(empty);
    (void)app;
}
