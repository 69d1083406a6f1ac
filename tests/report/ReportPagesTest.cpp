// The report pages rendered to PDF and read back as text: what a chemist reads on paper.
#include "ReportFixture.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "common/Version.h"
#include "language/Language.h"
#include "processing/ResultQuality.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ResultFreshness.h"
#include "report_lib/pages/ReportExport.h"
#include "settings_lib/SettingsFiles.h"
#include "support/EventLoop.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>

namespace kt = ketra::testing;
using namespace ketra::report;
using ketra::protocol::ProtocolRecord;

namespace {

// Writes the given pages to a PDF and returns its layout text. A failed write adds a failure
// carrying the writer's error, yet the file is still read back, so the text checks that follow
// fail as well.
std::string pdfOf(ReportDocument& doc, const std::vector<PageSpec>& pages, const std::filesystem::path& out) {
    std::string error;
    EXPECT_TRUE(writePdf(doc, pages, out, &error)) << error;
    return kt::pdfText(out);
}

// pdftotext may spread one drawn text over columns: compare with runs of blanks squeezed.
std::string squeezed(const std::string& s) {
    // For example "Имя   пробы" becomes "Имя пробы". Expected strings with double blanks must be
    // squeezed the same way before searching.
    return std::regex_replace(s, std::regex(" +"), " ");
}

} // namespace

TEST(ReportPages, MeasurementReportHoldsHeaderParametersAndComments) {
    kt::ReportDir dir("r1");
    const auto file = dir.protocol(false);
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 0, 0, 0, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    // The requisites are filled in after readFresh and before the PDF is written, and both must
    // show on the page.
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

    // Each label is paired with the value fixedNoBlanks(…, 6, 3) gives for the record's field.
    // Rows 9 and 15 are fixed texts.
    const std::pair<const char*, std::string> rows[] = {
        {"1. Потенциал накопления", fixedNoBlanks(r.accumulationPotential, 6, 3)},
        {"2. Время накопления", fixedNoBlanks(r.accumulationTime, 6, 3)},
        {"3. Амплитуда переменного напряжения", fixedNoBlanks(r.acAmplitude, 6, 3)},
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
        // The row must end with its value: the label, any dots or blanks, anything up to a blank,
        // then the value and a newline. The characters [ ] . + in the value are escaped, so "[+]"
        // matches literally and "1.500" cannot match "1x500".
        const std::regex line(std::string(label) + "[ .]*[^\\n]* " +
                              std::regex_replace(value, std::regex(R"([\[\]\.\+])"), R"(\$&)") + "\\n");
        EXPECT_TRUE(std::regex_search(text, line)) << label << " = " << value << "\n" << text;
    }
    // Empty comment lines are skipped, since an empty text is found anywhere and would prove
    // nothing.
    for (const auto& c : r.commentLines)
        if (!c.empty()) {
            EXPECT_TRUE(kt::contains(text, squeezed(c.utf8()))) << c.utf8();
        }
}

// The program line names this program and its version; the alternating-voltage amplitude is in
// millivolts.
TEST(ReportPages, ProgramLineAndAmplitudeUnit) {
    kt::ReportDir dir("r1v");
    const auto file = dir.protocol(false);
    // Flags {1, 1, 1} select elements 1 to 3, and the three reports go into one PDF, so both
    // header forms can be searched in one text.
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 1, 1, 0, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    const std::string text = squeezed(pdfOf(doc, {{1}, {2}, {3}}, dir.path() / "r1v.pdf"));
    // The expected program name is built from the version constant, so the test follows the
    // version without edits.
    const std::string program = std::string("Программа \"Ketra ") + ketra::common::kProgramVersion + "\"";
    EXPECT_TRUE(kt::contains(text, program + " файл : exm.doc")) << text;
    // Report 3's header names the base file. Both header forms must carry the same program name.
    EXPECT_TRUE(kt::contains(text, program + " файл БАЗЫ: exm.doc")) << text;
    EXPECT_FALSE(kt::contains(text, "Windows"));
    // The unit after the amplitude row's dots must be "мв", bounded by blanks.
    EXPECT_TRUE(std::regex_search(text, std::regex("3\\. Амплитуда переменного напряжения[ .]* мв ")))
        << text;
}

// A visit starts with the document chart's colours per kind, and the legend boxes show them.
TEST(ReportPages, CurvesAndLegendBoxesTakeTheDocumentChartsColours) {
    // The expected colours come from the chart design file in the source data, read apart from the
    // report code.
    ketra::settings::GraphDesign chart;
    ASSERT_EQ(ketra::settings::readGraphDesign(
                  std::filesystem::path(KETRA_SOURCE_DIR) / "data/Base_Pr/Diz_GRF.nas", chart),
              ketra::settings::ReadResult::Ok);
    kt::ReportDir dir("legend");
    const auto file = dir.protocol(false);
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 0, 0, 0, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    restoreDefaults(doc.settings()); // as each activation of the report window does
    for (int report : {1, 2}) {
        // Reports 1 and 2 both draw a legend, and report 2 wraps it into two rows of three.
        const QImage page = renderPage(doc, PageSpec(report));
        for (int k = 0; k < 6; ++k) {
            const auto want = chart.curveColours[std::size_t(k)];
            // The settings must hold each chart colour themselves, not only show it on the page.
            EXPECT_EQ(doc.settings().curveColour[std::size_t(k)], static_cast<Colour>(want));
            // Inside the colour box of entry k (two rows on report 2).
            const QPoint inBox = report == 2 && k >= 3 ? QPoint(90 * k - 207, 258) : QPoint(63 + 90 * k, 238);
            // On report 1 the boxes sit 90 pixels apart from x = 63: kind 1 is sampled at (63,
            // 238) and kind 6 at (513, 238). On report 2, kinds 4 to 6 move to y = 258 at x = 90k
            // − 207, which gives 63, 153 and 243, the columns of the first row.
            const QColor got = page.pixelColor(inBox);
            EXPECT_EQ(got, QColor(ketra::settings::redOf(want), ketra::settings::greenOf(want),
                                  ketra::settings::blueOf(want)))
                << "report " << report << " kind " << k + 1 << " " << got.name().toStdString();
        }
    }
    // The kinds differ from each other: the sample can be told from the additions.
    std::set<Colour> distinct(doc.settings().curveColour.begin(), doc.settings().curveColour.end());
    // Six members in the set means no two kinds share a colour.
    EXPECT_EQ(distinct.size(), 6u);
}

// The element the chemist selected in the processing window (the request's element) is the one
// reports 1 and 2 describe, whatever element the protocol names as processed last.
TEST(ReportPages, ReportsOneAndTwoFollowTheSelectedElement) {
    kt::ReportDir dir("r12e");
    // A processed protocol is used so every element has stored results to describe.
    const auto file = dir.protocol(true);
    auto request = kt::requestFor(file, {1, 1, 1, 1, 0});
    ReportDocument plain(dir.path(), request);
    ASSERT_EQ(plain.readFresh(), ReadOutcome::Ok);
    ASSERT_EQ(plain.record().currentElement, 4); // the last element the processing stored
    // Only the request's element changes, and a second document is built from it. The first
    // document served to show what the protocol itself names.
    request.element = 2;
    ReportDocument doc(dir.path(), request);
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    const ProtocolRecord& r = doc.record();
    // If elements 2 and 4 had equal standards, the concentration check below could pass for the
    // wrong element.
    ASSERT_NE(r.additionConcentration(2), r.additionConcentration(4));
    // A title is the symbol, a dash and the label without blanks, as in "Cd-Кадмий".
    const std::string cd = r.elementSymbol(2).utf8() + "-" + noBlanks(r.elementLabel(2).utf8());
    const std::string cu = r.elementSymbol(4).utf8() + "-" + noBlanks(r.elementLabel(4).utf8());
    for (int report : {1, 2}) {
        const std::string text =
            squeezed(pdfOf(doc, {{report}}, dir.path() / ("r12e" + std::to_string(report) + ".pdf")));
        EXPECT_TRUE(kt::contains(text, "Анализ наличия в пробе элемента : " + cd)) << report << "\n" << text;
        // Element 4's title must appear nowhere on the page, not only in the heading.
        EXPECT_FALSE(kt::contains(text, cu)) << report;
        // Only the dot is escaped here, since a formatted number holds no other regex
        // metacharacter.
        const std::regex standard("10\\. Концентрация добавки стандартного раствора[ .]*[^\\n]* " +
                                  std::regex_replace(fixedNoBlanks(r.additionConcentration(2), 6, 3),
                                                     std::regex(R"(\.)"), R"(\.)") +
                                  "\\n");
        EXPECT_TRUE(std::regex_search(text, standard)) << report << "\n" << text;
        if (report == 2) {
            EXPECT_TRUE(kt::contains(text, "Концентрация (" + cd + ") в пробе:"));
            // errorByHeight is indexed from zero, so index 1 belongs to element 2.
            EXPECT_TRUE(kt::contains(text, "Пи:=" + fixedNoBlanks(r.errorByHeight[1], 6, 3) + " %"));
        }
    }
}

TEST(ReportPages, PeakReportShowsEachSelectedElementsStoredResult) {
    kt::ReportDir dir("r2");
    const auto file = dir.protocol(true);
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 1, 0, 1, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    // PageSpec {2, e} asks report 2 for element e. Elements 1, 2 and 4 are the ones flags {1, 1,
    // 0, 1} select.
    const std::vector<PageSpec> pages{{2, 1}, {2, 2}, {2, 4}};
    const std::string text = squeezed(pdfOf(doc, pages, dir.path() / "r2.pdf"));
    const ProtocolRecord& r = doc.record();
    // A zero first result means processing stored nothing, and every check below would test an
    // empty result.
    ASSERT_NE(r.concByHeight[0], 0.0) << "the fixture's processing stored nothing";
    for (int e : {1, 2, 4}) {
        const std::string title = r.elementSymbol(e).utf8() + "-" + noBlanks(r.elementLabel(e).utf8());
        // The sample concentration is the stored value times the total sample volume over the
        // initial amount. For example, 0.01 with volume 10 and amount 5 gives 0.02.
        const double inSample = r.concByHeight[e - 1] * r.totalSampleVolume / r.initialAmount;
        EXPECT_TRUE(kt::contains(text, "Концентрация (" + title + ") в пробе:")) << title;
        // Co is printed with fixedNoBlanks(…, 7, 6) and the error with (…, 6, 3).
        EXPECT_TRUE(kt::contains(text, "Co:= " + fixedNoBlanks(inSample, 7, 6) + " мг/Дм3")) << title << "\n"
                                                                                             << text;
        EXPECT_TRUE(kt::contains(text, "Пи:=" + fixedNoBlanks(r.errorByHeight[e - 1], 6, 3) + " %")) << title;
        EXPECT_TRUE(kt::contains(text, "График концентрации элемента " + r.elementSymbol(e).utf8()));
        // The verdict lines come from the processing module itself, so the report must print
        // exactly what that module would, squeezed like the page text.
        const auto quality = ketra::processing::assessStoredResult(r, e);
        ASSERT_TRUE(quality.available) << title;
        // Over two lines: the value, then the verdict with its reasons.
        for (const auto& line : ketra::processing::qualitySummaryLines(quality, " мг/Дм3", 2))
            EXPECT_TRUE(kt::contains(text, squeezed(line))) << title << ": " << line << "\n" << text;
    }
    EXPECT_FALSE(kt::contains(text, "Pb-Свинец) в пробе")); // element 3 was not selected
    // The calculation method and the report number must also appear in the header.
    EXPECT_TRUE(kt::contains(text, "Расчет по высоте пика"));
    EXPECT_TRUE(kt::contains(text, "( Отчет №2 )"));
}

// A curve measured again after processing: the report says the stored result is out of date.
TEST(ReportPages, PeakReportSaysAResultIsOutOfDate) {
    kt::ReportDir dir("r2s");
    const auto file = dir.protocol(true);
    {
        ketra::common::RecordingDialogs sink;
        ProtocolRecord stored;
        ketra::protocol::readProtocolFile(file, stored, sink);
        ASSERT_TRUE(ketra::protocol::markResultsOutOfDate(file, stored));
    }
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 0, 0, 0, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    const std::string text = squeezed(pdfOf(doc, {{2, 1}}, dir.path() / "r2s.pdf"));
    // Only the reason text is checked; the bold weight is checked by the test further on.
    EXPECT_TRUE(kt::contains(text, "результат устарел")) << text;
}

// The texts report 2 draws for element 1, with their type.
std::vector<DrawnText> peakReportTexts(ReportDocument& doc) {
    // The image only gives the painter a target; the captured texts are what the callers check.
    QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    PageCanvas canvas(painter);
    std::vector<DrawnText> texts;
    canvas.keepTexts(&texts);
    // Element 1 is forced before drawing, so report 2 describes it whatever the request names.
    doc.setElementOverride(1);
    doc.draw(2, canvas);
    return texts;
}

// Returns the first text with that start, or nullptr. The pointer points into texts and is valid
// only while that vector lives.
const DrawnText* textStarting(const std::vector<DrawnText>& texts, std::string_view start) {
    for (const auto& t : texts)
        if (t.text.starts_with(start)) return &t;
    return nullptr;
}

// Report 2 prints the archive anchor the request carries, and none when it carries none; the other
// reports never do.
TEST(ReportPages, PeakReportNamesTheArchiveEntryItWasGiven) {
    kt::ReportDir dir("r2a");
    const auto file = dir.protocol(true);
    // The anchor mixes Cyrillic, a middle dot and an ellipsis. The empty string is the round in
    // which the request carries none.
    const std::string anchor = "Архив: запись № 1234 · 5f3a9c…";
    for (const std::string& given : {anchor, std::string()}) {
        ReportRequest request = kt::requestFor(file, {1, 0, 0, 0, 0});
        request.archiveAnchor = given;
        ReportDocument doc(dir.path(), request);
        ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
        const auto texts = peakReportTexts(doc);
        const DrawnText* shown = textStarting(texts, "Архив:");
        if (given.empty()) {
            EXPECT_EQ(shown, nullptr);
        } else {
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->text, anchor);
        }
        // Reports 1, 2 for element 1, and 3 go into one PDF, written over the same file in both
        // rounds.
        const std::string pdf = squeezed(pdfOf(doc, {{1}, {2, 1}, {3}}, dir.path() / "r2a.pdf"));
        // On report 2 alone: once in the three pages, or not at all.
        std::size_t times = 0;
        // Each search restarts one byte after the last match, so every occurrence is counted.
        for (std::size_t at = pdf.find("Архив:"); at != std::string::npos; at = pdf.find("Архив:", at + 1))
            ++times;
        EXPECT_EQ(times, given.empty() ? 0u : 1u) << pdf;
        // The PDF check stops before the ellipsis and looks for the rest of the anchor.
        EXPECT_EQ(kt::contains(pdf, "Архив: запись № 1234 · 5f3a9c"), !given.empty()) << pdf;
    }
}

// A result that is out of date or cannot be is not printed as one: the concentration and the error
// lose their bold type and the concentration says why, as in the processing window.
TEST(ReportPages, PeakReportPrintsOnlyAStandingResultInBold) {
    // Each case changes the processed protocol and names the reason the concentration text must
    // end with. An empty reason is the standing result: bold, with no parenthesis.
    struct Case {
        const char* name;
        // Lambdas without captures convert to this pointer. An ASSERT inside one returns only from
        // the lambda, so the case goes on after such a failure.
        void (*change)(const std::filesystem::path& file, ProtocolRecord& stored);
        std::string reason; // "" for a standing result
    };
    const Case cases[] = {
        {"processed", [](const std::filesystem::path&, ProtocolRecord&) {}, ""},
        {"measured again",
         [](const std::filesystem::path& file, ProtocolRecord& r) {
             ASSERT_TRUE(ketra::protocol::markResultsOutOfDate(file, r));
         },
         "результат устарел"},
        {"negative concentration",
         [](const std::filesystem::path& file, ProtocolRecord& r) {
             r.concByHeight[0] = -0.0042;
             ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, r));
         },
         "результат невозможен: концентрация отрицательна"},
        {"no concentration",
         [](const std::filesystem::path& file, ProtocolRecord& r) {
             r.concByHeight[0] = 0;
             ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, r));
         },
         "результат невозможен: концентрация равна нулю"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own directory and a freshly processed protocol, so one case's change
        // never reaches the next.
        kt::ReportDir dir("r2b");
        const auto file = dir.protocol(true);
        {
            ketra::common::RecordingDialogs sink;
            ProtocolRecord stored;
            ketra::protocol::readProtocolFile(file, stored, sink);
            // Without curves there would be no result left to judge.
            ASSERT_NE(stored.curveCount, 0);
            c.change(file, stored);
        }
        ReportDocument doc(dir.path(), kt::requestFor(file, {1, 0, 0, 0, 0}));
        ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
        const auto texts = peakReportTexts(doc);
        const DrawnText* co = textStarting(texts, "Co:= ");
        const DrawnText* error = textStarting(texts, "Пи:=");
        ASSERT_NE(co, nullptr);
        ASSERT_NE(error, nullptr);
        // The number itself is printed in every case; only its weight and the trailing reason
        // differ.
        const double inSample = doc.record().concByHeight[0] * doc.record().totalSampleVolume / doc.record().initialAmount;
        EXPECT_TRUE(co->text.starts_with("Co:= " + fixedNoBlanks(inSample, 7, 6) + " мг/Дм3")) << co->text;
        EXPECT_EQ(co->font.bold != 0, c.reason.empty()) << co->text;
        EXPECT_EQ(error->font.bold != 0, c.reason.empty()) << error->text;
        if (c.reason.empty())
            EXPECT_EQ(co->text.find('('), std::string::npos) << co->text;
        else
            EXPECT_TRUE(co->text.ends_with("(" + c.reason + ")")) << co->text;
        // The PDF says the same.
        if (!c.reason.empty()) {
            // Only the cases with a reason are also rendered to PDF.
            const std::string text = squeezed(pdfOf(doc, {{2, 1}}, dir.path() / "r2b.pdf"));
            EXPECT_TRUE(kt::contains(text, c.reason)) << text;
        }
    }
}

// The summary report and the spreadsheet files tell a result that is none from one that stands, as
// the peak report does: the table shows the word in place of the number, a line under it and a last
// group of the files give the verdict, and the files' concentration says why beside its number.
TEST(ReportPages, SummaryAndSpreadsheetFilesShowWhatIsNoResult) {
    // Each case names the summary table's concentration cell, the note after the number in the
    // exchange files, and how Zn's verdict begins. Empty fields mean the number stands.
    struct Case {
        const char* name;
        void (*change)(const std::filesystem::path& file, ProtocolRecord& stored);
        std::string cell;    // the table's concentration cell; "" for the number
        std::string problem; // in the files, after the number
        std::string verdict; // how the verdict begins
    };
    const Case cases[] = {
        {"processed", [](const std::filesystem::path&, ProtocolRecord&) {}, "", "", ""},
        {"standard changed after processing",
         [](const std::filesystem::path& file, ProtocolRecord& r) {
             // The standard is doubled and saved as an edit, without processing again; the case
             // expects the stored result to become out of date.
             r.additionConcentration(1) *= 2;
             ASSERT_TRUE(ketra::protocol::writeEditedProtocol(file, r).written);
         },
         "устарел", "результат устарел",
         "проверьте: результат устарел: изменена концентрация стандарта после обработки"},
        {"clipped sample",
         [](const std::filesystem::path& file, ProtocolRecord& r) {
             // This sets the first point of curve 2 whose potential lies in element 1's range to
             // 2040, which the case expects to read as a clipped peak.
             for (int i = 1; i <= ketra::protocol::kPoints; ++i)
                 if (r.potential(2, i) >= r.rangeMin(1) && r.potential(2, i) <= r.rangeMax(1)) {
                     r.current(2, i) = 2040;
                     break;
                 }
             ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, r));
         },
         "пик обрезан", "результат недействителен: пик обрезан", "результат недействителен: пик обрезан"},
        {"negative concentration",
         [](const std::filesystem::path& file, ProtocolRecord& r) {
             r.concByHeight[0] = -0.0042;
             ASSERT_TRUE(ketra::protocol::writeProtocolFile(file, r));
         },
         "невозможен", "результат невозможен: концентрация отрицательна",
         "результат невозможен: концентрация отрицательна"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kt::ReportDir dir("r3b");
        const auto file = dir.protocol(true);
        {
            ketra::common::RecordingDialogs sink;
            ProtocolRecord stored;
            ketra::protocol::readProtocolFile(file, stored, sink);
            ASSERT_NE(stored.curveCount, 0);
            c.change(file, stored);
        }
        ReportDocument doc(dir.path(), kt::requestFor(file, {1, 1, 0, 0, 0}));
        ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
        const ProtocolRecord& r = doc.record();
        // The summary table prints the number with 5 decimals, while the files print it with 6.
        const std::string number =
            fixedNoBlanks(r.concByHeight[0] * r.totalSampleVolume / r.initialAmount, 7, 5);
        QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        PageCanvas canvas(painter);
        std::vector<DrawnText> texts;
        canvas.keepTexts(&texts);
        // Report 3 is the summary table checked here.
        doc.draw(3, canvas);
        const auto drawn = [&](const std::string& t) {
            return std::any_of(texts.begin(), texts.end(), [&](const DrawnText& d) { return d.text == t; });
        };
        // The number must be drawn exactly when the case has no cell word, and the word is drawn
        // otherwise.
        EXPECT_EQ(drawn(number), c.cell.empty()) << number;
        EXPECT_TRUE(c.cell.empty() || drawn(c.cell)) << c.cell;
        const DrawnText* verdicts = textStarting(texts, "Оценка: ");
        ASSERT_NE(verdicts, nullptr);
        // Zn comes first in the verdict line, and "надёжно" marks a standing result. Cd, which no
        // case touches, must stay reliable throughout.
        const std::string zn = "Zn — " + (c.verdict.empty() ? std::string("надёжно") : c.verdict);
        EXPECT_TRUE(verdicts->text.starts_with("Оценка: " + zn)) << verdicts->text;
        EXPECT_TRUE(kt::contains(verdicts->text, "; Cd — надёжно")) << verdicts->text;
        // The peak report drawn after it judges the same, although the curve graph has laid the
        // potentials of the drawn record out anew.
        const auto peakTexts = peakReportTexts(doc);
        const DrawnText* co = textStarting(peakTexts, "Co:= ");
        ASSERT_NE(co, nullptr);
        // The peak report's concentration ends with the problem in parentheses exactly when the
        // case has one.
        EXPECT_EQ(co->text.ends_with("(" + c.problem + ")"), !c.problem.empty()) << co->text;

        // Judged on the record as read: drawing the curve graph lays its potentials out anew.
        const ResultNotes notes = resultNotes(doc.recordAsRead());
        // The notes are passed so that the files gain their verdict group.
        const auto files = exchangeFiles(doc.recordAsRead(), {1, 1, 0, 0, 0}, 2, &notes);
        const std::string results = ketra::common::cp1251ToUtf8(files.results);
        // Group 2 ("1.Параметр №1 Концентрация") holds Zn's value, then Cd's.
        const std::string zincLine = "\r\n" + ketra::common::formatFixed(r.concByHeight[0] * r.totalSampleVolume /
                                                                             r.initialAmount, 7, 6) +
                                     (c.problem.empty() ? "" : " (" + c.problem + ")") + "\r\n";
        EXPECT_TRUE(kt::contains(results, "1.Параметр №1 Концентрация" + zincLine)) << results;
        // Group 19 holds the verdicts without Zn's "Zn — " prefix.
        EXPECT_TRUE(kt::contains(results, "19.Параметр №19 Оценка\r\n" + zn.substr(std::string("Zn — ").size())))
            << results;
        // With notes, the table counts 21 parameters, and its last entry, numbered 23, is the
        // verdict.
        EXPECT_TRUE(kt::contains(ketra::common::cp1251ToUtf8(files.table), "1.Количество параметров\r\n21\r\n"));
        EXPECT_TRUE(kt::contains(ketra::common::cp1251ToUtf8(files.table), "23.Параметр №21\r\n Оценка \r\n"));
    }
    // Without the notes the files keep their twenty groups.
    kt::ReportDir dir("r3n");
    ReportDocument doc(dir.path(), kt::requestFor(dir.protocol(true), {1, 0, 0, 0, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    // The same call without the notes argument must write no verdict group.
    EXPECT_FALSE(kt::contains(ketra::common::cp1251ToUtf8(exchangeFiles(doc.record(), {1, 0, 0, 0, 0}, 2).results),
                              "Оценка"));
}

TEST(ReportPages, FewCurvesGiveTheNotEnoughTexts) {
    kt::ReportDir dir("few");
    auto file = dir.protocol(true);
    ketra::common::RecordingDialogs sink;
    ProtocolRecord r;
    ketra::protocol::readProtocolFile(file, r, sink);
    // Three curves are too few for a result, and the unusual sample kind drops the concentration
    // line too. Neither the error, the method nor Co may show.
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
    // The 80 bytes after the label hold the error row; with elements 1 and 2 selected, it reads
    // "--- ---".
    const auto errorLine = text.substr(text.find("Погрешность %"), 80);
    EXPECT_NE(errorLine.find("--- ---"), std::string::npos) << errorLine;
    std::size_t nets = 0;
    for (auto p = text.find("Нет"); p != std::string::npos; p = text.find("Нет", p + 1))
        ++nets;
    EXPECT_EQ(nets, 3u);
    // The document keeps the curve count written to the file.
    EXPECT_EQ(doc.record().curveCount, 3);
}

TEST(ReportPages, SummaryListsSelectedElementsOnTwoLines) {
    kt::ReportDir dir("r3");
    const auto file = dir.protocol(true);
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 1, 1, 1, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    const std::string text = squeezed(pdfOf(doc, {{3}}, dir.path() / "r3.pdf"));
    // Elements 1 to 3 share the first line, and Cu follows on the second.
    EXPECT_TRUE(kt::contains(text, "Zn-Цинк Cd-Кадмий Pb-Свинец")) << text;
    EXPECT_TRUE(kt::contains(text, "Cu-Медь"));
    EXPECT_TRUE(kt::contains(text, "файл БАЗЫ: exm.doc"));
    const ProtocolRecord& r = doc.record();
    for (int e = 1; e <= 4; ++e) {
        const double inSample = r.concByHeight[e - 1] * r.totalSampleVolume / r.initialAmount;
        // Both concentration and error are printed with fixedNoBlanks(…, 7, 5) in the table.
        EXPECT_TRUE(kt::contains(text, fixedNoBlanks(inSample, 7, 5))) << e;
        EXPECT_TRUE(kt::contains(text, fixedNoBlanks(r.errorByHeight[e - 1], 7, 5))) << e;
    }
    std::size_t nets = 0;
    for (auto p = text.find("Нет"); p != std::string::npos; p = text.find("Нет", p + 1))
        ++nets;
    // With all four elements selected, one "Нет" remains, against three when only two are
    // selected.
    EXPECT_EQ(nets, 1u);
}

TEST(ReportPages, PageListFollowsTheSelection) {
    kt::ReportDir dir("pages");
    const auto file = dir.protocol(false);
    ReportDocument one(dir.path(), kt::requestFor(file, {1, 0, 0, 0, 0}));
    // The page list is taken without readFresh. With a single element, report 2 is one page with
    // no element part.
    EXPECT_EQ(visitPages(one, false), (std::vector<PageSpec>{{1}, {2}}));
    ReportDocument two(dir.path(), kt::requestFor(file, {0, 1, 0, 1, 0}));
    // With several elements, report 2 gets a page per selected element; only the calls passing
    // true end with report 3.
    EXPECT_EQ(visitPages(two, true), (std::vector<PageSpec>{{1}, {2, 2}, {2, 4}, {3}}));
    ReportDocument flagTwo(dir.path(), kt::requestFor(file, {2, 0, 0, 0, 0})); // a flag of 2 is no selection
    // A flag of 2 selects no element, so report 2 stays one page.
    EXPECT_EQ(visitPages(flagTwo, true), (std::vector<PageSpec>{{1}, {2}, {3}}));
}

// The texts of the three reports for the elements 1 to 4, drawn in order.
std::vector<std::string> allReportTexts(ReportDocument& doc) {
    std::vector<std::string> out;
    for (int report = 1; report <= 3; ++report) {
        QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
        QPainter painter(&image);
        PageCanvas canvas(painter);
        std::vector<DrawnText> texts;
        canvas.keepTexts(&texts);
        // The override is set before each report, so report 2 always draws element 1.
        doc.setElementOverride(1);
        doc.draw(report, canvas);
        for (const DrawnText& t : texts)
            out.push_back(t.text);
    }
    return out;
}

bool hasCyrillic(const std::string& utf8) {
    const QString s = QString::fromStdString(utf8);
    // QString decodes the UTF-8, so each letter is one QChar and is tested against the Cyrillic
    // block U+0400 to U+04FF.
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

// In English the pages speak English: a Cyrillic letter is left only in what the protocol holds (the
// element names, the sample type, the comments) and in the processing's own verdicts. The numbers
// keep the point of the printed report, and Russian comes back unchanged.
TEST(ReportPages, PagesFollowTheLanguageAndKeepTheirNumbers) {
    using ketra::language::Language;
    kt::ReportDir dir("english");
    const auto file = dir.protocol(true);
    ReportDocument doc(dir.path(), kt::requestFor(file, {1, 1, 1, 1, 0}));
    ASSERT_EQ(doc.readFresh(), ReadOutcome::Ok);
    doc.requisites().fields[Requisites::Sample] = "River water";
    // The Russian texts are taken first; switching back must reproduce them exactly.
    const std::vector<std::string> russian = allReportTexts(doc);

    std::string error;
    ASSERT_TRUE(ketra::language::applyLanguage(Language::English, &error)) << error;
    const std::vector<std::string> english = allReportTexts(doc);
    // data collects every text that may stay Cyrillic on English pages: the protocol's strings,
    // the notes' verdicts and the quality lines.
    std::vector<std::string> data;
    const ProtocolRecord& r = doc.recordAsRead();
    // The protocol holds CP1251 strings. Both the UTF-8 form and its form without blanks are kept,
    // since the pages print some of them either way.
    const auto held = [&](std::string_view cp1251) {
        data.push_back(ketra::common::cp1251ToUtf8(cp1251));
        data.push_back(noBlanks(data.back()));
    };
    for (int e = 1; e <= 5; ++e)
        held(r.elementLabel(e).view());
    held(r.sampleKind.view());
    for (const auto& c : r.commentLines)
        held(c.view());
    // These are gathered while English is active, so the verdicts and quality lines are the ones
    // the English pages draw.
    for (const ResultNote& n : resultNotes(r))
        data.push_back(n.verdict);
    for (int e = 1; e <= 4; ++e)
        for (const std::string& line : ketra::processing::qualitySummaryLines(
                 ketra::processing::assessStoredResult(r, e), " mg/dm3", 2))
            data.push_back(line);
    ASSERT_TRUE(ketra::language::applyLanguage(Language::Russian, &error)) << error;
    EXPECT_EQ(allReportTexts(doc), russian);

    for (const std::string& text : english) {
        std::string left = text;
        for (const std::string& d : data) {
            // Entries without content are skipped: find("") always finds position 0, so the erase
            // loop would never end.
            if (noBlanks(d).empty()) continue;
            // The search restarts from the front after each erase, so pieces that join once text
            // between them is gone are removed too.
            for (auto at = left.find(d); at != std::string::npos; at = left.find(d))
                left.erase(at, d.size());
        }
        EXPECT_FALSE(hasCyrillic(left)) << text;
    }
    for (const char* part : {"Measurement Protocol", "( Report No. 2 )", "Curve colours:", " 1. Accumulation potential",
                             "Sample name: River water", "1.Table of results"})
        EXPECT_TRUE(std::any_of(english.begin(), english.end(), [&](const std::string& t) { return kt::contains(t, part); }))
            << part;
    // The same numbers, drawn the same way, in both languages.
    const auto numbers = [](const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (const std::string& t : texts)
            if (std::regex_match(t, std::regex(R"(-?[0-9]+[.,][0-9]+)"))) out.push_back(t);
        return out;
    };
    // More than twenty numbers rules out two empty lists passing as equal.
    EXPECT_GT(numbers(russian).size(), 20u);
    EXPECT_EQ(numbers(english), numbers(russian));
    // English keeps the point as the decimal separator, as in -1.400.
    EXPECT_TRUE(std::any_of(english.begin(), english.end(), [](const std::string& t) { return t == "-1.400"; }));
}

// The tests run under a QGuiApplication, which drawing pages with fonts needs.
int main(int argc, char** argv) { return ketra::test::runTestsWithApplication<QGuiApplication>(argc, argv); }
