// The core's texts of the shared libraries in the interface's language: Russian as the code writes
// them, English once the English interface is applied, Russian again when it is put back. What goes
// to logs (a plug-in error's what()) keeps the Russian whatever the language.
#include "chart/ChartLogic.h"
#include "common/AtomicFile.h"
#include "common/Guarded.h"
#include "language/Language.h"
#include "plugins/PluginLoader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

using ketra::language::Language;

namespace {

// Each row pairs a way to produce one core text with the Russian and English strings it must
// equal; `what` names the row in a failure message.
struct Case {
    const char* what;
    // The text is built again at each call, so it picks up whatever language is applied at that
    // moment.
    std::function<std::string()> text;
    std::string russian;
    std::string english;
};

std::vector<Case> cases() {
    return {
        {"common: a file that is not there",
         [] { return ketra::common::readRegularFile("/nonexistent-ketra/a.doc").reason; },
         "Файл \"/nonexistent-ketra/a.doc\" не найден", "File \"/nonexistent-ketra/a.doc\" not found"},
        {"common: an exception of no known kind",
         [] {
             try {
                 // An int is no known exception type, so currentExceptionText falls back to its
                 // generic unknown-error text.
                 throw 42;
             } catch (...) {
                 return ketra::common::currentExceptionText();
             }
         },
         "неизвестная ошибка", "unknown error"},
        {"chart: the unit of a current axis", [] { return ketra::chart::currentScale(2.5e-6).unit; }, "мкА",
         "µA"},
        {"chart: the cross-hair read-out",
         [] { return ketra::chart::crossReadout(-120, 35, "0", "0", "nA"); }, "E = -120 мВ   I = 35 nA",
         "E = -120 mV   I = 35 nA"},
        {"plugins: a plug-in file that is missing",
         [] {
             // Given the full path, the box text splits it into file name and folder, e.g.
             // "Tunvik.so" in "/opt/ketra/Base_Pr/DLLKTR".
             return ketra::plugins::PluginError(ketra::plugins::kLoadFailedText, ENOENT, "no such file",
                                                "/opt/ketra/Base_Pr/DLLKTR/Tunvik.so")
                 .boxText();
         },
         "DLL не загрузилась !!!2\nНе найден файл \"Tunvik.so\" в папке \"/opt/ketra/Base_Pr/DLLKTR\"",
         "DLL did not load !!!2\nThe file \"Tunvik.so\" was not found in the folder "
         "\"/opt/ketra/Base_Pr/DLLKTR\""},
    };
}

class CoreTexts : public ::testing::Test {
protected:
    // Putting Russian back after each test means one that stops early under English does not leave
    // the next test running in English.
    void TearDown() override { ketra::language::applyLanguage(Language::Russian); }
};

} // namespace

TEST_F(CoreTexts, RussianAsWrittenEnglishUnderEnglishAndRussianAgain) {
    for (const Case& c : cases())
        EXPECT_EQ(c.text(), c.russian) << c.what;

    std::string error;
    // ASSERT ends the test if switching fails, since the English checks below would then only
    // repeat that failure; `error` carries the reason.
    ASSERT_TRUE(ketra::language::applyLanguage(Language::English, &error)) << error;
    for (const Case& c : cases())
        EXPECT_EQ(c.text(), c.english) << c.what;

    ASSERT_TRUE(ketra::language::applyLanguage(Language::Russian, &error)) << error;
    for (const Case& c : cases())
        EXPECT_EQ(c.text(), c.russian) << c.what;
}

TEST_F(CoreTexts, APluginErrorKeepsItsRussianTextForTheLogUnderEnglish) {
    ASSERT_TRUE(ketra::language::applyLanguage(Language::English));
    const ketra::plugins::PluginError e(ketra::plugins::kExportMissingText, 0, "no export", "/p/Repvant.so",
                                        "Visit");
    // The same error gives Russian through what(), for the log, and English through shownWhat();
    // boxText adds a second line naming the library, its folder and the missing function.
    EXPECT_STREQ(e.what(), "Адресс не присвоен !!!0");
    EXPECT_EQ(e.shownWhat(), "Address not assigned !!!0");
    EXPECT_EQ(
        e.boxText(),
        "Address not assigned !!!0\nThe library \"Repvant.so\" (folder \"/p\") has no function \"Visit\"");
}
