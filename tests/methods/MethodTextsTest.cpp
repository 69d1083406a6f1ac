// The texts of the method library in the interface's language: what a person reads goes through the
// translation hook, what the files, the index and the results archive keep stays Russian whatever the
// language, and a label the library reads back still reads back.
#include "LibraryFixture.h"
#include "common/Translate.h"
#include "methods/AccuracyNorms.h"
#include "methods/ElementTable.h"
#include "methods/ImportCheck.h"
#include "methods/MethodDevelopment.h"
#include "methods/PeriodicTable.h"
#include "methods/SampleResult.h"
#include "methods/TextArgs.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace ketra::methods::test {
namespace {

// Stands in for the program's translators: English for the texts below (as the translation file has
// them), the source for any other, so a text asked for under a wrong context stays Russian.
std::string english(const char* context, const char* source) {
    static const std::map<std::pair<std::string, std::string>, std::string> table = {
        {{"SampleResult", "менее %1"}, "below %1"},
        {{"SampleResult", "показатели точности не заданы"}, "accuracy norms not set"},
        {{"SampleResult", "показатели точности для элемента не заданы"},
         "no accuracy norms are set for the element"},
        {{"SampleResult", ": принято"}, ": accepted"},
        {{"MethodDevelopment", " № ="}, " No. ="},
        {{"MethodDevelopment", " ОЭ"}, " ME"},
        {{"MethodDevelopment", "Нет"}, "None"},
        {{"ElementTable", "Цинк"}, "Zinc"},
        {{"ElementTable", "Кадмий"}, "Cadmium"},
        {{"PeriodicTable", "%1-%2 Масса:%3  №:%4"}, "%1-%2 Mass:%3  No.:%4"},
        {{"ImportCheck", "Файл %1 пуст"}, "File %1 is empty"},
        {{"AccuracyNorms", "%1, строка %2: %3"}, "%1, line %2: %3"},
        {{"AccuracyNorms", "r должно быть больше 0"}, "r must be greater than 0"},
    };
    const auto it = table.find({context, source});
    return it == table.end() ? std::string(source) : it->second;
}

// English for the life of the object.
struct EnglishTexts {
    EnglishTexts() { common::setTextTranslator(&english); }
    ~EnglishTexts() { common::setTextTranslator(nullptr); }
};

TEST(MethodTexts, MarkersAreFilledOnceAndValuesKeptAsTheyAre) {
    EXPECT_EQ(fillArgs("Файл %1 пуст", {"a.met"}), "Файл a.met пуст");
    // A value that holds a marker is not read again; a marker without a value stays.
    EXPECT_EQ(fillArgs("%1 – %2", {"%2", "x"}), "%2 – x");
    EXPECT_EQ(fillArgs("%1 и %3", {"a"}), "a и %3");
    EXPECT_EQ(fillArgs("δ, % (P = 0,95)", {"a"}), "δ, % (P = 0,95)");
}

TEST(MethodTexts, SampleResultKeepsRussianForTheArchiveAndShowsTheLanguage) {
    AccuracyNorms norms;
    norms.ranges = {{"Zn", 0.0005, 0.01, 30, 25, {}}};
    struct Case {
        const char* element;
        std::vector<double> values;
        const char* stored;
        const char* shownResult;
        const char* storedCheckEnd;
        const char* shownCheckEnd;
    } cases[] = {
        {"Zn", {0.0001, 0.0001}, "менее 0,0005", "below 0,0005", ": принято", ": accepted"},
        {"Pb",
         {0.1, 0.1},
         "показатели точности не заданы",
         "accuracy norms not set",
         "показатели точности для элемента не заданы",
         "no accuracy norms are set for the element"},
    };
    for (const Case& c : cases) {
        const ElementResult russian = evaluateElement(c.element, c.values, norms);
        EXPECT_EQ(russian.resultText, c.stored);
        EXPECT_EQ(russian.shownResultText, c.stored);
        EXPECT_EQ(russian.shownCheckText, russian.checkText);
        EnglishTexts en;
        const ElementResult r = evaluateElement(c.element, c.values, norms);
        EXPECT_EQ(r.resultText, c.stored) << c.element;
        EXPECT_EQ(r.shownResultText, c.shownResult) << c.element;
        EXPECT_TRUE(r.checkText.ends_with(c.storedCheckEnd)) << r.checkText;
        EXPECT_TRUE(r.shownCheckText.ends_with(c.shownCheckEnd)) << r.shownCheckText;
        EXPECT_EQ(r.checkText, russian.checkText);
    }
}

TEST(MethodTexts, MessagesFollowTheLanguageFilesStayRussian) {
    EXPECT_EQ(checkImportedTextFile("", "a%2.txt"), "Файл a%2.txt пуст");
    NormRange bad{"Zn", 0.1, 1, 20, 0, {}};
    const std::string file = "x.norms";
    {
        EnglishTexts en;
        EXPECT_EQ(checkImportedTextFile("", "a%2.txt"), "File a%2.txt is empty");
        EXPECT_EQ(rangeProblem(bad), "r must be greater than 0");
        std::string error;
        EXPECT_FALSE(parseAccuracyNorms("# c\r\n\r\nZn; 0,1; 1; 20; 0;\r\n", file, &error));
        EXPECT_EQ(error, "x.norms, line 3: r must be greater than 0");
        // The norms file is written with its Russian header whatever the language.
        AccuracyNorms norms;
        norms.ranges = {{"Zn", 0.1, 1, 20, 18, {}}};
        EXPECT_TRUE(accuracyNormsText(norms).starts_with("# Показатели точности методики (P = 0,95)\r\n"));
        EXPECT_EQ(elementHintText(*findElement("Zn")), "Zn-Zinc Mass:65.3800  No.:30");
    }
    EXPECT_EQ(rangeProblem(bad), "r должно быть больше 0");
    EXPECT_EQ(elementHintText(*findElement("Zn")), cp("Zn-Цинк Масса:65.3800  №:30"));
}

using MethodDevelopmentTexts = LibraryDir;

// The number and element labels are read back when the method is written: shown in English, they
// must still give the number and the Russian element list entry.
TEST_F(MethodDevelopmentTexts, EnglishLabelsStillWriteTheRussianMethod) {
    addMethod(sampleMethod("1", "Cd"));
    common::RecordingDialogs dialogs;
    EnglishTexts en;
    MethodDevelopment dev(dir);
    ASSERT_EQ(dev.open("Zn", " ", dialogs), MethodDevelopment::OpenResult::Opened);
    EXPECT_EQ(dev.shownNumberLabel(), " No. = 2");
    EXPECT_EQ(dev.shownElementLabel(), " ME Zn-Zinc");
    EXPECT_EQ(dev.numberLabel(), cp(" № = 2"));
    EXPECT_EQ(dev.numberToWrite(), "2");
    EXPECT_EQ(dev.tabView(0).shownName, "Zinc");
    EXPECT_EQ(dev.tabView(0).elementName, cp("Цинк       "));
    ASSERT_TRUE(dev.changeSymbol(1, "cd"));
    EXPECT_EQ(dev.tabView(1).shownName, "Cadmium");
    ASSERT_TRUE(dev.changeSymbol(2, "-"));
    EXPECT_EQ(dev.tabView(2).shownName, "None");
    EXPECT_EQ(dev.tabView(2).elementName, cp("Нет        "));

    dialogs.answers = {1, 2};
    ASSERT_EQ(dev.write(dialogs), MethodDevelopment::WriteResult::Written);
    EXPECT_EQ(elementLines().back(), cp("Zn-Цинк") + std::string(19, ' ') + "2");
    const auto m = readMethod(dir, "2");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->elementName, cp("Цинк       "));
}

} // namespace
} // namespace ketra::methods::test
