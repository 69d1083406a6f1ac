// The report pages rendered to PDF and read back as text: what a chemist reads on paper.
#include "ReportFixture.h"
#include "common/NumberFormat.h"
#include "processing/ResultQuality.h"
#include "report_lib/ReportExport.h"

#include <QGuiApplication>

#include <cstdlib>
#include <regex>

namespace kt = ketra::testing;
using namespace ketra::report;
using ketra::protocol::ProtocolRecord;

namespace {

std::string pdfOf(ReportDocument& doc, const std::vector<PageSpec>& pages, const std::filesystem::path& out) {
    std::string error;
    EXPECT_TRUE(writePdf(doc, pages, out, &error)) << error;
    return kt::pdfText(out);
}

// pdftotext may spread one drawn text over columns: compare with runs of blanks squeezed.
std::string squeezed(const std::string& s) {
    return std::regex_replace(s, std::regex(" +"), " ");
}

} // namespace

TEST(ReportPages, MeasurementReportHoldsHeaderParametersAndComments) {
    kt::ReportDir dir("r1");
    const auto file = dir.protocol(false);
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 0, 0, 0, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    doc.requisites().fields[Requisites::Sample] = "Вода речная";
    doc.requisites().fields[Requisites::Checker] = "ЦСМ";
    const std::string text = squeezed(pdfOf(doc, {{1}}, dir.path() / "r1.pdf"));
    const ProtocolRecord& r = doc.record();

    for (const char* part :
         {"Протокол измерений", "( Отчет №1 )", "файл : exm.doc", "Дата измерения: 15.03.2024",
          "2.Время измерения: 10:42:17", "Имя пробы: Вода речная", "Окраска кривых:", "\"Доб.№4\"",
          "1. Графики вольтамперометрических кривых", "2. Параметры измерения кривых",
          "3. Комментарии к измерениям", "Проверяющая организация: ЦСМ",
          "По оси Х - значения Up развертки в вольтах"})
        EXPECT_TRUE(kt::contains(text, part)) << part << "\n" << text;

    const std::pair<const char*, std::string> rows[] = {
        {"1. Потенциал накопления", fixedNoBlanks(r.accumulationPotential, 6, 3)},
        {"2. Время накопления", fixedNoBlanks(r.accumulationTime, 6, 3)},
        {"3. Аплитуда переменного напряжения", fixedNoBlanks(r.acAmplitude, 6, 3)},
        {"4. Скорость развертки", fixedNoBlanks(r.sweepRate, 6, 3)},
        {"5. Амплитуда развертки", fixedNoBlanks(r.sweepAmplitude, 6, 3)},
        {"6. Диапазон тока", fixedNoBlanks(r.currentRange, 6, 3)},
        {"7. Потенциал электрохимической очистки", fixedNoBlanks(r.cleaningPotential, 6, 3)},
        {"8. Обьем пробы в ячейке полярографа", fixedNoBlanks(r.cellSampleVolume, 6, 3)},
        {"9. Направление развертки", "[+]"},
        {"10. Концентрация добавки стандартного раствора", fixedNoBlanks(r.additionConcentration(1), 6, 3)},
        {"11. Обьем раствора добавки №1", fixedNoBlanks(r.additionVolume(1, 1), 6, 3)},
        {"14. Обьем раствора добавки №4", fixedNoBlanks(r.additionVolume(1, 4), 6, 3)},
        {"15. Вид пробы", "Жидкая"},
    };
    for (const auto& [label, value] : rows) {
        const std::regex line(std::string(label) + "[ .]*[^\\n]* " +
                              std::regex_replace(value, std::regex(R"([\[\]\.\+])"), R"(\$&)") + "\\n");
        EXPECT_TRUE(std::regex_search(text, line)) << label << " = " << value << "\n" << text;
    }
    for (const auto& c : r.commentLines)
        if (!c.empty()) {
            EXPECT_TRUE(kt::contains(text, squeezed(c.utf8()))) << c.utf8();
        }
}

TEST(ReportPages, PeakReportShowsEachSelectedElementsStoredResult) {
    kt::ReportDir dir("r2");
    const auto file = dir.protocol(true);
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 1, 0, 1, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    const std::vector<PageSpec> pages{{2, 1}, {2, 2}, {2, 4}};
    const std::string text = squeezed(pdfOf(doc, pages, dir.path() / "r2.pdf"));
    const ProtocolRecord& r = doc.record();
    ASSERT_NE(r.concByHeight[0], 0.0) << "the fixture's processing stored nothing";
    for (int e : {1, 2, 4}) {
        const std::string title = r.elementSymbol(e).utf8() + "-" + noBlanks(r.elementLabel(e).utf8());
        const double inSample = r.concByHeight[e - 1] * r.totalSampleVolume / r.initialAmount;
        EXPECT_TRUE(kt::contains(text, "Концентрация (" + title + ") в пробе:")) << title;
        EXPECT_TRUE(kt::contains(text, "Co:= " + fixedNoBlanks(inSample, 7, 6) + " мг/Дм3")) << title << "\n"
                                                                                             << text;
        EXPECT_TRUE(kt::contains(text, "Пи:=" + fixedNoBlanks(r.errorByHeight[e - 1], 6, 3) + " %")) << title;
        EXPECT_TRUE(kt::contains(text, "График концентрации элемента " + r.elementSymbol(e).utf8()));
        const auto quality = ketra::processing::assessStoredResult(r, e);
        ASSERT_TRUE(quality.available) << title;
        // Over two lines: the value, then the verdict with its reasons.
        for (const auto& line : ketra::processing::qualitySummaryLines(quality, " мг/Дм3", 2))
            EXPECT_TRUE(kt::contains(text, squeezed(line))) << title << ": " << line << "\n" << text;
    }
    EXPECT_FALSE(kt::contains(text, "Pb-Свинец) в пробе")); // element 3 was not selected
    EXPECT_TRUE(kt::contains(text, "Расчет по высоте пика"));
    EXPECT_TRUE(kt::contains(text, "( Отчет №2 )"));
}

TEST(ReportPages, FewCurvesGiveTheNotEnoughTexts) {
    kt::ReportDir dir("few");
    auto file = dir.protocol(true);
    ketra::common::RecordingDialogs sink;
    ProtocolRecord r;
    ketra::protocol::readProtocolFile(file, r, sink);
    r.curveCount = 3;
    r.sampleKind.assignUtf8("Пульпа"); // neither liquid nor dry: no concentration line
    ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, r));

    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 1, 0, 0, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    const std::string text = squeezed(pdfOf(doc, {{1}, {2}, {3}}, dir.path() / "few.pdf"));
    EXPECT_TRUE(kt::contains(text, "Недостаточно пиков"));
    EXPECT_FALSE(kt::contains(text, "Пи:="));
    EXPECT_FALSE(kt::contains(text, "Расчет по"));
    EXPECT_FALSE(kt::contains(text, "Co:="));
    // Report 3: the error of every selected element is "---"; three empty columns say "Нет".
    EXPECT_NE(text.find("Погрешность %"), std::string::npos);
    const auto errorLine = text.substr(text.find("Погрешность %"), 80);
    EXPECT_NE(errorLine.find("--- ---"), std::string::npos) << errorLine;
    std::size_t nets = 0;
    for (auto p = text.find("Нет"); p != std::string::npos; p = text.find("Нет", p + 1))
        ++nets;
    EXPECT_EQ(nets, 3u);
    EXPECT_EQ(doc.record().curveCount, 3);
}

TEST(ReportPages, SummaryListsSelectedElementsOnTwoLines) {
    kt::ReportDir dir("r3");
    const auto file = dir.protocol(true);
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 1, 1, 1, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    const std::string text = squeezed(pdfOf(doc, {{3}}, dir.path() / "r3.pdf"));
    EXPECT_TRUE(kt::contains(text, "Zn-Цинк Cd-Кадмий Pb-Свинец")) << text;
    EXPECT_TRUE(kt::contains(text, "Cu-Медь"));
    EXPECT_TRUE(kt::contains(text, "файл БАЗЫ: exm.doc"));
    const ProtocolRecord& r = doc.record();
    for (int e = 1; e <= 4; ++e) {
        const double inSample = r.concByHeight[e - 1] * r.totalSampleVolume / r.initialAmount;
        EXPECT_TRUE(kt::contains(text, fixedNoBlanks(inSample, 7, 5))) << e;
        EXPECT_TRUE(kt::contains(text, fixedNoBlanks(r.errorByHeight[e - 1], 7, 5))) << e;
    }
    std::size_t nets = 0;
    for (auto p = text.find("Нет"); p != std::string::npos; p = text.find("Нет", p + 1))
        ++nets;
    EXPECT_EQ(nets, 1u);
}

TEST(ReportPages, PageListFollowsTheSelection) {
    kt::ReportDir dir("pages");
    const auto file = dir.protocol(false);
    ReportDocument one(dir.path(), kt::requestFor(file, {1, 0, 0, 0, 0}));
    EXPECT_EQ(visitPages(one, false), (std::vector<PageSpec>{{1}, {2}}));
    ReportDocument two(dir.path(), kt::requestFor(file, {0, 1, 0, 1, 0}));
    EXPECT_EQ(visitPages(two, true), (std::vector<PageSpec>{{1}, {2, 2}, {2, 4}, {3}}));
    ReportDocument flagTwo(dir.path(), kt::requestFor(file, {2, 0, 0, 0, 0})); // a flag of 2 is no selection
    EXPECT_EQ(visitPages(flagTwo, true), (std::vector<PageSpec>{{1}, {2}, {3}}));
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
