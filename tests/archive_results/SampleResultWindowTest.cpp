// "Результат пробы…" in the archive window, offscreen: two rows of a sample's determinations chosen,
// the result read from the window, the test report printed (to a PDF file, through a printer set up
// by the test in place of the print dialog) and saved, the result recorded once in the archive; and
// the choices that give no sample result.
#include "SampleFixture.h"

#include "archive/windows/ArchiveExport.h"
#include "archive/windows/ArchiveWindow.h"
#include "archive/windows/ChartWindow.h"
#include "archive/windows/SampleResultWindow.h"
#include "language/Language.h"
#include "protocol/ResultFreshness.h"
#include "support/EventLoop.h"
#include "support/FileBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/VisibleTexts.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace kt = ketra::testing;
namespace fs = std::filesystem;
using namespace ketra;
using namespace ketra::archive::windows;
using ketra::test::waitUntil;

namespace {

// A program directory with the norms, three determinations recorded in its archive (a and b of one
// sample by method 1, c by method 2) and the archive window over it.
struct Fixture {
    kt::ReportDir dir{"window"};
    std::string url = "sqlite:" + (dir.path() / "archive.sqlite").string();
    fs::path a, b, c;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ArchiveWindow> window;

    Fixture() {
        kt::writeNorms(dir.path());
        a = kt::determination(dir, "w-a.doc", 0.0410, 0.0272);
        b = kt::determination(dir, "w-b.doc", 0.0446, 0.0276);
        c = kt::determination(dir, "w-c.doc", 0.0446, 0.0276, "2");
        std::string error;
        auto archive = archive::Archive::open(url, &error);
        EXPECT_TRUE(archive) << error;
        kt::recordResults(*archive, a, 0.0410, 0.0272, "2026-12-14T09:00:00.000Z");
        kt::recordResults(*archive, b, 0.0446, 0.0276, "2026-12-14T09:30:00.000Z");
        kt::recordResults(*archive, c, 0.0446, 0.0276, "2026-12-14T10:00:00.000Z");
        window = std::make_unique<ArchiveWindow>(url, dialogs);
        window->programDir = dir.path();
        window->show();
        EXPECT_TRUE(waitUntil([&] { return !window->busy() && window->model().rowAt(5) != nullptr; }));
    }

    // The row of `element` of protocol `file`.
    int rowOf(const fs::path& file, const std::string& element) {
        for (int i = 0; i < window->model().rowCount(); ++i) {
            const archive::EvaluationRow* r = window->model().rowAt(i);
            if (r != nullptr && r->protocolPath == file.string() && r->element == element) return i;
        }
        ADD_FAILURE() << "no row of " << file << " " << element;
        return -1;
    }

    // Chooses these rows as a person does with Ctrl held, and asks for the sample's result.
    SampleResultWindow* result(const std::vector<int>& rows) {
        QItemSelectionModel* selection = window->table().selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(window->model().index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("sampleResult")), Qt::LeftButton);
        auto* w = window->findChild<SampleResultWindow*>();
        if (w != nullptr) {
            EXPECT_TRUE(waitUntil([&] { return w->loaded(); }));
        }
        return w;
    }

    std::size_t issuedInArchive() {
        std::string error;
        auto archive = archive::Archive::open(url, &error);
        EXPECT_TRUE(archive) << error;
        const auto entries = archive->auditOfKind(archive::kAuditSampleResult);
        EXPECT_TRUE(entries) << archive->lastError();
        return entries ? entries->size() : 0;
    }
};

} // namespace

TEST(SampleResultWindow, TwoRowsGiveTheResultWhichPrintsAndIsRecordedOnce) {
    Fixture f;
    // The Zn row of one protocol and the Pb row of the other: each protocol is one determination.
    SampleResultWindow* w = f.result({f.rowOf(f.a, "Zn"), f.rowOf(f.b, "Pb")});
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->controller(), nullptr) << w->status().toStdString();
    ASSERT_EQ(w->elements(), 4); // Zn, Cd, Pb, Cu of the example, Cd and Cu without norms
    int zn = -1, pb = -1;
    for (int i = 0; i < w->elements(); ++i) {
        if (w->cell(i, 0) == QStringLiteral("Zn")) zn = i;
        if (w->cell(i, 0) == QStringLiteral("Pb")) pb = i;
    }
    ASSERT_GE(zn, 0);
    ASSERT_GE(pb, 0);
    EXPECT_EQ(w->cell(zn, 1), QStringLiteral("0,041 (w-a.doc); 0,0446 (w-b.doc); X̄ = 0,0428"));
    EXPECT_EQ(w->cell(zn, 2), QStringLiteral("|X1 − X2| = 0,00360 ≤ r = 0,00770 (r = 18 %): принято"));
    EXPECT_EQ(w->cell(zn, 3), QStringLiteral("0,043 ± 0,009 мг/дм³ (P = 0,95)"));
    EXPECT_EQ(w->cell(pb, 3), QStringLiteral("0,0274 ± 0,0027 мг/дм³ (P = 0,95)"));
    EXPECT_EQ(f.issuedInArchive(), 0u); // shown, not issued

    // "Печать…" with a printer that writes a PDF, as the print dialog would set it up.
    const fs::path printed = f.dir.path() / "printed.pdf";
    int printers = 0;
    w->choosePrinter = [&](QPrinter& printer) {
        ++printers;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed.string()));
        return true;
    };
    QSignalSpy recorded(w, &SampleResultWindow::recorded);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("print")), Qt::LeftButton);
    EXPECT_EQ(printers, 1);
    ASSERT_TRUE(waitUntil([&] { return recorded.count() == 1; }));
    EXPECT_TRUE(recorded.at(0).at(0).toBool()) << f.dialogs.errors.size();
    const std::string text = kt::pdfText(printed);
    for (const char* part : {"Протокол результатов анализа", "Проба: w-a", "Методика: №1",
                             "Результат: 0,043 ± 0,009 мг/дм³ (P = 0,95)", "Результат: 0,0274 ± 0,0027 мг/дм³ (P = 0,95)",
                             "Записи архива результатов:", "w-a.doc: записи № 1, 2", "Анализ выполнил:"})
        EXPECT_TRUE(kt::contains(text, part)) << part << "\n" << text;
    EXPECT_TRUE(w->status().contains(QStringLiteral("Результат записан в архив: Архив: запись №")))
        << w->status().toStdString();
    EXPECT_EQ(f.issuedInArchive(), 1u);

    // "PDF…" of the same result: written, and not recorded a second time.
    const fs::path saved = f.dir.path() / "saved.pdf";
    f.dialogs.savePaths.push_back(saved);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("pdf")), Qt::LeftButton);
    EXPECT_TRUE(kt::contains(kt::pdfText(saved), "Результат: 0,043 ± 0,009 мг/дм³ (P = 0,95)"));
    EXPECT_EQ(f.issuedInArchive(), 1u);
    EXPECT_TRUE(f.dialogs.errors.empty()) << f.dialogs.errors[0];
}

TEST(SampleResultWindow, ChoicesThatAreNoSampleAreRefusedWithTheReason) {
    Fixture f;
    // One protocol (two of its rows): no parallel determinations.
    EXPECT_EQ(f.result({f.rowOf(f.a, "Zn"), f.rowOf(f.a, "Pb")}), nullptr);
    ASSERT_EQ(f.dialogs.boxes.size(), 1u);
    EXPECT_EQ(f.dialogs.boxes[0],
              "Выберите в таблице строки параллельных определений одной пробы: не менее двух протоколов");

    // Two methods: the window says why and issues nothing.
    SampleResultWindow* w = f.result({f.rowOf(f.a, "Zn"), f.rowOf(f.c, "Zn")});
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->controller(), nullptr);
    EXPECT_EQ(w->status(), QStringLiteral("Результат пробы не получен: определения выполнены по разным методикам: "
                                          "№1 (w-a.doc) и №2 (w-c.doc)"));
    EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("print"))->isEnabled());
    EXPECT_FALSE(w->savePdf(f.dir.path() / "none.pdf"));
    EXPECT_FALSE(fs::exists(f.dir.path() / "none.pdf"));
    EXPECT_EQ(f.issuedInArchive(), 0u);
}

TEST(SampleResultWindow, ARefusedDeterminationIsShownAndNothingIsIssued) {
    Fixture f;
    // The second protocol's results overtaken after they were recorded: its mark lies beside it.
    common::RecordingDialogs sink;
    auto r = std::make_unique<protocol::ProtocolRecord>();
    protocol::readProtocolFile(f.b, *r, sink);
    ASSERT_TRUE(protocol::markResultsOutOfDate(f.b, *r));
    SampleResultWindow* w = f.result({f.rowOf(f.a, "Zn"), f.rowOf(f.b, "Zn")});
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->controller(), nullptr) << w->status().toStdString();
    EXPECT_EQ(w->status(), QStringLiteral("протокол результатов не выпущен: есть непринятые определения"));
    EXPECT_TRUE(w->cell(0, 2).startsWith(QStringLiteral("Не принято: w-b.doc: результат устарел")))
        << w->cell(0, 2).toStdString();
    EXPECT_EQ(w->cell(0, 3), QStringLiteral("нет результата: определение не принято"));
    const fs::path pdf = f.dir.path() / "refused.pdf";
    f.dialogs.savePaths.push_back(pdf);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("pdf")), Qt::LeftButton);
    EXPECT_FALSE(fs::exists(pdf));
    ASSERT_EQ(f.dialogs.errors.size(), 1u);
    EXPECT_TRUE(kt::contains(f.dialogs.errors[0], "Zn, w-b.doc: результат устарел")) << f.dialogs.errors[0];
    EXPECT_EQ(f.issuedInArchive(), 0u);
}

// Under the English interface the archive window, a sample's result, a trend and an audit trail show
// no Russian, and the words the archive stores (a verdict, a unit) read in English in the table;
// the archive and an export keep them Russian. Back in Russian the table shows them as stored.
TEST(SampleResultWindow, UnderEnglishTheWindowsSpeakEnglishAndTheArchiveStaysRussian) {
    struct Russian {
        ~Russian() { language::applyLanguage(language::Language::Russian); }
    } putBack;
    std::string error;
    ASSERT_TRUE(language::applyLanguage(language::Language::English, &error)) << error;
    Fixture f;
    {
        auto archive = archive::Archive::open(f.url, &error);
        ASSERT_TRUE(archive) << error;
        archive::Recording r;
        r.eventId = "assessed";
        r.protocolPath = (f.dir.path() / "w-d.doc").string();
        r.protocolBytes = {1, 2, 3};
        r.workstation = "lab-1";
        r.recordedAt = "2026-12-14T11:00:00.000Z";
        r.source = "ketra";
        protocol::StoredElementResult res;
        res.slot = 1;
        res.symbol = "Cd";
        res.sampleConcentration = 0.5;
        res.unit = " мг/Дм3";
        res.verdict = "надёжно";
        r.results.push_back(res);
        ASSERT_EQ(archive->record(r), archive::RecordOutcome::Stored) << archive->lastError();
    }
    QTest::mouseClick(f.window->findChild<QPushButton*>(QStringLiteral("find")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !f.window->busy() && f.window->model().rowAt(6) != nullptr; }));
    EXPECT_TRUE(test::expectNoCyrillicTexts(f.window.get()));
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Results archive"));
    const int cd = f.rowOf(f.dir.path() / "w-d.doc", "Cd");
    ASSERT_GE(cd, 0);
    auto shown = [&](int column) { return f.window->model().index(cd, column).data().toString(); };
    EXPECT_EQ(shown(EvaluationTableModel::Verdict), QStringLiteral("reliable"));
    EXPECT_EQ(shown(EvaluationTableModel::Unit), QStringLiteral(" mg/dm3"));
    EXPECT_EQ(f.window->model().headerData(EvaluationTableModel::Element, Qt::Horizontal).toString(),
              QStringLiteral("Element"));

    // The export is a file: Russian headings and the stored words as they are.
    const fs::path csv = f.dir.path() / "export.csv";
    {
        auto archive = archive::Archive::open(f.url, &error);
        ASSERT_TRUE(archive) << error;
        const ExportResult exported = exportCsv(*archive, archive::EvaluationFilter{}, csv);
        ASSERT_TRUE(exported.ok) << exported.error;
    }
    const std::string text = kt::readAll(csv);
    for (const char* part : {"Номер записи", "Элемент", "Оценка", "надёжно", "мг/Дм3"})
        EXPECT_TRUE(kt::contains(text, part)) << part;
    for (const char* part : {"Element", "reliable", "mg/dm3"})
        EXPECT_FALSE(kt::contains(text, part)) << part;

    SampleResultWindow* w = f.result({f.rowOf(f.a, "Zn"), f.rowOf(f.b, "Pb")});
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->controller(), nullptr) << w->status().toStdString();
    EXPECT_TRUE(test::expectNoCyrillicTexts(w));
    EXPECT_EQ(w->status(), QStringLiteral("The test report can be issued: “Print…” or “PDF…”"));
    // The check and the result in the cells are the shown ones; the archive keeps the Russian.
    auto* cells = w->findChild<QTableWidget*>();
    ASSERT_NE(cells, nullptr);
    ASSERT_GT(cells->rowCount(), 0);
    for (int row = 0; row < cells->rowCount(); ++row)
        for (int column : {2, 3}) {
            const QString text = cells->item(row, column)->text();
            EXPECT_FALSE(test::hasCyrillic(text)) << text.toStdString();
        }

    f.window->table().setCurrentIndex(f.window->model().index(f.rowOf(f.a, "Zn"), 0));
    ChartWindow* trend = f.window->showTrend(f.window->currentRow());
    ASSERT_NE(trend, nullptr);
    ASSERT_TRUE(waitUntil([&] { return trend->loaded(); }));
    EXPECT_TRUE(test::expectNoCyrillicTexts(trend));
    EXPECT_EQ(trend->windowTitle(), QStringLiteral("Trend: Zn"));
    ChartWindow* control = f.window->showControlChart(f.window->currentRow());
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(waitUntil([&] { return control->loaded(); }));
    EXPECT_TRUE(test::expectNoCyrillicTexts(control));
    ChartWindow* repeatability = f.window->showRepeatability(f.window->currentRow());
    ASSERT_NE(repeatability, nullptr);
    ASSERT_TRUE(waitUntil([&] { return repeatability->loaded(); }));
    EXPECT_TRUE(test::expectNoCyrillicTexts(repeatability));
    AuditWindow* audit = f.window->showAudit(f.window->currentRow());
    ASSERT_NE(audit, nullptr);
    ASSERT_TRUE(waitUntil([&] { return audit->entries() > 0; }));
    EXPECT_TRUE(test::expectNoCyrillicTexts(audit));
    EXPECT_EQ(audit->cell(0, 2), QStringLiteral("results recorded"));
    EXPECT_TRUE(audit->cell(0, 3).contains(QStringLiteral("источник ketra")))
        << audit->cell(0, 3).toStdString();

    // In Russian the table shows the stored words themselves.
    ASSERT_TRUE(language::applyLanguage(language::Language::Russian, &error)) << error;
    EXPECT_EQ(shown(EvaluationTableModel::Verdict), QStringLiteral("надёжно"));
    EXPECT_EQ(shown(EvaluationTableModel::Unit), QStringLiteral(" мг/Дм3"));
}

int main(int argc, char** argv) { return ketra::test::runTestsWithApplication<QApplication>(argc, argv); }
