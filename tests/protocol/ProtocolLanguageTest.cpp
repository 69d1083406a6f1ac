// The protocol library's texts in the interface's language: the messages of the data entry, the
// file reading and the parameter table come out in English under English and byte for byte in
// Russian under Russian, while what the protocol stores stays Russian.
#include "language/Language.h"
#include "protocol/ProtocolDataEntry.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolParameters.h"
#include "protocol/ResultFreshness.h"
#include "protocol/TopOfScale.h"

#include <gtest/gtest.h>

namespace ketra::protocol {
namespace {

class ProtocolLanguage : public testing::Test {
protected:
    static void use(language::Language l) {
        std::string error;
        ASSERT_TRUE(language::applyLanguage(l, &error)) << error;
    }
    void TearDown() override { use(language::Language::Russian); }
};

TEST_F(ProtocolLanguage, MessagesFollowTheLanguageAndStoredWordsStayRussian) {
    const RunValues noSweep{-1, 0.5, 0, 0, 0, 0, 60, 0, 1000, 4};
    use(language::Language::English);
    EXPECT_EQ(runParametersProblem(noSweep), "Sweep rate = 0 (allowed from 1 to 2000 mV/s)");
    EXPECT_EQ(fieldProblem(*measurementField('0')), "Current range (allowed 10, 100, 1000 or 5000)");
    EXPECT_EQ(fieldProblem(additionField(2, "Zn")), "Volume of addition 2 for Zn (allowed from 0 to 10 cm3)");
    EXPECT_EQ(parameterName(7), "Sweep rate");
    EXPECT_EQ(parameterUnit(7), "mV/s");
    EXPECT_EQ(shownParameterHead(kParameterHeadUnit), "Unit");
    EXPECT_EQ(missingPartsText(6000), "ends at line 6000 of 6308: missing part of curve 6 (Addition 4), comments, processing results");
    EXPECT_EQ(shownCurveKindName(3), "Addition 1");
    EXPECT_EQ(topOfScaleAdvice(2, 5000),
              "Curve \"Sample\" reached the top of the scale on current range 5000: its peaks are clipped; this is "
              "the widest range: dilute the sample.");
    EXPECT_EQ(markNotWrittenText(), "The out-of-date mark of the processing results was not written: ");
    // The sample kind is shown in English and stored in Russian, whichever way it was typed.
    EXPECT_EQ(shownSampleKind("Сухая"), "Dry");
    EXPECT_EQ(storedSampleKind("Dry"), "Сухая");
    EXPECT_EQ(storedSampleKind("Сухая"), "Сухая");
    ProtocolRecord r;
    EntryValues v = {"01.02.2026", "10:20", storedSampleKind("Liquid"), "-1.2", "60", "20", "50", "1.3",
                     "1000",       "0.1",   "10",                       "[-]",  "25", "0.5", "2"};
    ASSERT_EQ(storeEntryValues(v, r), 0);
    EXPECT_EQ(r.sampleKind.utf8(), "Жидкая");
    // What the archive and the files keep does not follow the language.
    EXPECT_EQ(curveKindName(3), "Добавка №1");
    EXPECT_EQ(outOfDateReason(kCurvesEdited), "результат устарел: кривые изменены после обработки");

    use(language::Language::Russian);
    EXPECT_EQ(runParametersProblem(noSweep), "Скорость развертки = 0 (допустимо от 1 до 2000 мв/сек)");
    EXPECT_EQ(fieldProblem(*measurementField('0')), "Диапазон тока (допустимо 10, 100, 1000 или 5000)");
    EXPECT_EQ(fieldProblem(additionField(2, "Zn")), "Объем добавки №2 для Zn (допустимо от 0 до 10 см3)");
    EXPECT_EQ(parameterUnit(7), "мв/сек");
    EXPECT_EQ(missingPartsText(6000), "обрывается на строке 6000 из 6308: нет части кривой 6 (Добавка №4), комментариев, результатов "
              "обработки");
    EXPECT_EQ(shownSampleKind("Сухая"), "Сухая");
    EXPECT_EQ(storedSampleKind("Dry"), "Dry"); // an English word is no sample kind in Russian
}

} // namespace
} // namespace ketra::protocol
