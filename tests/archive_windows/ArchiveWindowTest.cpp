// "Архив результатов" on an archive of 100,000 generated evaluations (GeneratedArchive.h): the
// table's count and pages, each filter and their combination, sorting by the archive, the export of
// the filtered rows, the charts and the audit trail of a chosen row, cancelling a query; and on small
// archives of its own: the raw data opened as a read-only copy, the protocol file checked against
// its checksum, an archive that cannot be opened.
#include "GeneratedArchive.h"

#include "archive/Recording.h"
#include "archive/charts/ArchiveCharts.h"
#include "archive/windows/ArchiveExport.h"
#include "archive/windows/ArchiveThread.h"
#include "archive/windows/ArchiveWindow.h"
#include "archive/windows/StoredProtocol.h"
#include "support/EventLoop.h"
#include "support/RunCommand.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <sys/stat.h>

namespace kt = ketra::testing;
using namespace ketra::archive;
using namespace ketra::archive::windows;
using ketra::test::waitUntil;

namespace {

constexpr int kRecordings = 20000; // five evaluations each

std::string generatedUrl() { return std::string("sqlite:") + KETRA_GENERATED_ARCHIVE; }

// How many generated evaluations satisfy `keep(recording, element)`.
template <class Keep>
std::int64_t expected(Keep keep) {
    std::int64_t n = 0;
    for (int k = 0; k < kRecordings; ++k)
        for (int e = 0; e < 5; ++e) n += keep(k, e) ? 1 : 0;
    return n;
}

class GeneratedArchiveWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(KETRA_GENERATED_ARCHIVE)) << "archive_generate has not run";
        window = std::make_unique<ArchiveWindow>(generatedUrl(), dialogs);
        window->show();
        ASSERT_TRUE(settled());
    }

    // The count and the first page are in.
    bool settled() {
        return waitUntil([&] { return !window->busy(); }) && window->model().error().isEmpty();
    }

    template <class T>
    T* child(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void type(const char* field, const QString& text) { child<QLineEdit>(field)->setText(text); }
    void choose(const char* box, const QString& text) { child<QComboBox>(box)->setEditText(text); }
    void pick(const char* box, int index) { child<QComboBox>(box)->setCurrentIndex(index); }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }

    std::int64_t find() {
        click("find");
        EXPECT_TRUE(settled()) << window->model().error().toStdString();
        return window->model().total();
    }

    QString cell(int row, int column) { return window->model().index(row, column).data().toString(); }

    // Chooses a row of the table as a person clicks it.
    void chooseRow(int row) {
        window->table().setCurrentIndex(window->model().index(row, 0));
        ASSERT_EQ(window->currentRow(), row);
    }

    ketra::ui::ScriptedDialogs dialogs;
    std::unique_ptr<ArchiveWindow> window;
};

} // namespace

TEST_F(GeneratedArchiveWindow, TheWholeArchiveCountsAllRowsAndHoldsOnlyThePagesShown) {
    EvaluationTableModel& model = window->model();
    EXPECT_EQ(model.total(), 5LL * kRecordings);
    EXPECT_EQ(model.rowCount(), 5 * kRecordings);
    ASSERT_NE(model.rowAt(0), nullptr);
    EXPECT_EQ(model.rowAt(60000), nullptr); // not asked yet
    EXPECT_LE(model.pagesHeld(), 3u);
    EXPECT_NE(child<QLabel>("status")->text().indexOf(QStringLiteral("Найдено: 100000")), -1);

    // Scrolling far down (once the view has laid out its rows) fetches that page; the row shown
    // there is a real one.
    ASSERT_TRUE(waitUntil([&] { return window->table().verticalScrollBar()->maximum() > 0; }));
    window->table().scrollTo(model.index(60000, 0));
    ASSERT_TRUE(waitUntil([&] { return model.rowAt(60000) != nullptr; }));
    EXPECT_FALSE(model.rowAt(60000)->element.empty());
    // Running down the whole table keeps a bounded number of pages.
    for (int row = 0; row < 5 * kRecordings; row += 5 * EvaluationTableModel::kPageSize) {
        window->table().scrollTo(model.index(row, 0));
        ASSERT_TRUE(waitUntil([&] { return model.rowAt(row) != nullptr; })) << row;
    }
    EXPECT_LE(model.pagesHeld(), EvaluationTableModel::kKeptPages);
}

// Rows asked on the way to others far below (a scroll bar dragged) are not waited for: only the
// page where the view stops is read, not every page passed on the way.
TEST_F(GeneratedArchiveWindow, PagesPassedOnTheWayAreNotRead) {
    EvaluationTableModel& model = window->model();
    std::vector<int> arrived;
    QObject::connect(&model, &EvaluationTableModel::pageArrived, [&](int page) { arrived.push_back(page); });
    const int pages[] = {50, 120, 260, 380, 499};
    for (const int page : pages) model.index(page * EvaluationTableModel::kPageSize, 0).data();
    ASSERT_TRUE(waitUntil([&] { return model.rowAt(499 * EvaluationTableModel::kPageSize) != nullptr; }));
    waitUntil([] { return false; }, 300);
    // The first may have been read already when the next was asked; none after it.
    for (const int page : arrived) EXPECT_TRUE(page == 50 || page == 499) << page;
    EXPECT_EQ(arrived.back(), 499);
    // Rows near each other (the view's rows of two pages) are both read.
    arrived.clear();
    model.index(300 * EvaluationTableModel::kPageSize - 1, 0).data();
    model.index(300 * EvaluationTableModel::kPageSize, 0).data();
    ASSERT_TRUE(waitUntil([&] { return arrived.size() == 2; }));
    EXPECT_NE(model.rowAt(300 * EvaluationTableModel::kPageSize - 1), nullptr);
    EXPECT_NE(model.rowAt(300 * EvaluationTableModel::kPageSize), nullptr);
}

TEST_F(GeneratedArchiveWindow, EachFilterAndTheirCombinationCountTheMatchingRows) {
    const auto sampleOfK = [](int k) { return kt::sampleOf(k % kt::kGeneratedProtocols); };
    const struct {
        const char* name;
        std::function<void()> set;
        std::int64_t expected;
    } cases[] = {
        {"element Pb", [&] { choose("element", "Pb"); }, expected([](int, int e) { return e == 0; })},
        {"sample КО-1 and Pb", [&] { choose("element", "Pb"); type("sample", QStringLiteral("КО-1")); },
         expected([&](int k, int e) { return e == 0 && sampleOfK(k) == "КО-1"; })},
        {"method 12", [&] { choose("method", "12"); },
         expected([](int k, int) { return (k % kt::kGeneratedProtocols) % 4 == 2; })},
        {"measured 01.07.2024 to 10.07.2024",
         [&] { type("dateFrom", QStringLiteral("01.07.2024")); type("dateTo", QStringLiteral("10.07.2024")); },
         expected([](int k, int) { return k % kt::kGeneratedProtocols < 10; })},
        {"verdict надёжно", [&] { pick("verdict", 1); },
         expected([](int k, int e) { return (k + e) % 3 == 0; })},
        {"without verdict", [&] { pick("verdict", 3); },
         expected([](int k, int e) { return (k + e) % 3 == 2; })},
        {"workstation lab-2", [&] { choose("workstation", "lab-2"); },
         expected([](int k, int) { return k % 3 == 1; })},
        // Pb rows of lab-2 are the recordings k % 3 == 1, whose Pb verdict is "проверьте": none надёжно.
        {"Pb, lab-2, надёжно", [&] { choose("element", "Pb"); choose("workstation", "lab-2"); pick("verdict", 1); }, 0},
        {"Pb, lab-2, проверьте", [&] { choose("element", "Pb"); choose("workstation", "lab-2"); pick("verdict", 2); },
         expected([](int k, int e) { return e == 0 && k % 3 == 1; })},
    };
    for (const auto& c : cases) {
        for (const char* f : {"sample", "dateFrom", "dateTo"}) type(f, {});
        for (const char* b : {"element", "method", "workstation"}) choose(b, {});
        pick("verdict", 0);
        c.set();
        EXPECT_EQ(find(), c.expected) << c.name;
        if (c.expected > 0) {
            ASSERT_NE(window->model().rowAt(0), nullptr) << c.name;
        }
    }
    // Every row shown matches the filter it was asked with.
    choose("element", "Pb");
    type("sample", QStringLiteral("КО-1"));
    choose("workstation", {});
    pick("verdict", 0);
    ASSERT_GT(find(), 0);
    for (int row = 0; row < EvaluationTableModel::kPageSize; ++row) {
        const EvaluationRow* r = window->model().rowAt(row);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->element, "Pb");
        EXPECT_EQ(r->sampleName, "КО-1");
    }
}

TEST_F(GeneratedArchiveWindow, ADateThatDoesNotReadIsSaidAndNothingIsAsked) {
    const std::int64_t before = window->model().total();
    type("dateFrom", QStringLiteral("31.02.2026"));
    click("find");
    EXPECT_NE(child<QLabel>("status")->text().indexOf(QStringLiteral("Дата не читается")), -1);
    EXPECT_EQ(window->model().total(), before);
}

TEST_F(GeneratedArchiveWindow, HeaderClicksSortThroughTheArchive) {
    choose("element", "Cd");
    const std::int64_t n = find();
    ASSERT_GT(n, 0);
    QHeaderView* header = window->table().horizontalHeader();
    auto values = [&] {
        std::vector<double> out;
        for (int row = 0; row < EvaluationTableModel::kPageSize; ++row) {
            const EvaluationRow* r = window->model().rowAt(row);
            EXPECT_NE(r, nullptr);
            if (r != nullptr) out.push_back(r->sampleConcentration.value_or(-1));
        }
        return out;
    };
    header->setSortIndicator(EvaluationTableModel::Concentration, Qt::AscendingOrder);
    ASSERT_TRUE(settled());
    const auto up = values();
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    EXPECT_EQ(up.front(), 0.0);
    header->setSortIndicator(EvaluationTableModel::Concentration, Qt::DescendingOrder);
    ASSERT_TRUE(settled());
    const auto down = values();
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    EXPECT_DOUBLE_EQ(down.front(), 9.96); // the largest generated: 0.01 × 996
    EXPECT_EQ(window->model().total(), n);

    // A column the archive cannot order by keeps the order and the mark of the last one.
    header->setSortIndicator(EvaluationTableModel::Operator, Qt::AscendingOrder);
    EXPECT_FALSE(window->busy());
    EXPECT_EQ(header->sortIndicatorSection(), static_cast<int>(EvaluationTableModel::Concentration));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Latest measurement first: the last generated day, shown as a person reads a date.
    header->setSortIndicator(EvaluationTableModel::Measured, Qt::DescendingOrder);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(cell(0, EvaluationTableModel::Measured).startsWith(
        kt::dateOf(kt::kGeneratedProtocols - 1).toString(QStringLiteral("dd.MM.yyyy"))))
        << cell(0, EvaluationTableModel::Measured).toStdString();
}

TEST_F(GeneratedArchiveWindow, FilteredRowsExportToCsvAndXlsx) {
    choose("element", "Pb");
    type("sample", QStringLiteral("КО-1"));
    const std::int64_t n = find();
    ASSERT_EQ(n, expected([](int k, int e) { return e == 0 && k % 5 == 0; }));
    kt::TempDir dir;

    dialogs.savePaths.push_back(dir / "ko1.csv");
    click("exportCsv");
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir / "ko1.csv") && !window->busy(); }));
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    std::ifstream in(dir / "ko1.csv", std::ios::binary);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    ASSERT_EQ(static_cast<std::int64_t>(lines.size()), n + 1);
    EXPECT_EQ(lines[0].rfind("\xEF\xBB\xBFНомер записи;Дата измерения;Время измерения;Элемент;", 0), 0u) << lines[0];
    std::int64_t outliers = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(";Pb;1;КО-1;"), std::string::npos) << lines[i];
        if (lines[i].find(";28.03.2026;") != std::string::npos) {
            ++outliers;
            EXPECT_NE(lines[i].find(";16;"), std::string::npos) << lines[i];
        }
    }
    EXPECT_EQ(outliers, kRecordings / kt::kGeneratedProtocols); // the outlier protocol, recorded 20 times

    dialogs.savePaths.push_back(dir / "ko1.xlsx");
    click("exportXlsx");
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(dir / "ko1.xlsx") && !window->busy(); }));
    // The workbook's sheet: a heading row and a row per evaluation, Pb of КО-1 in each (its texts
    // are written in the rows as they come, not gathered into a table of shared strings first).
    const auto sheet = ketra::test::runCommand(
        "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); s=z.read('xl/worksheets/sheet1.xml').decode();"
        " print(s.count('<row '), s.count('>КО-1<'), 'Номер записи' in s)\" '" +
        (dir / "ko1.xlsx").string() + "'");
    ASSERT_EQ(sheet.exitCode, 0) << sheet.output;
    EXPECT_EQ(sheet.output, std::to_string(n + 1) + " " + std::to_string(n) + " True\n");
}

TEST_F(GeneratedArchiveWindow, ControlChartOfTheCheckSampleMarksTheOutlierAndPrintsToPdf) {
    choose("element", "Pb");
    type("sample", QStringLiteral("КО-1"));
    ASSERT_GT(find(), 0);
    chooseRow(0);
    click("control");
    ChartWindow* chart = window->findChild<ChartWindow*>();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(waitUntil([&] { return chart->loaded(); }));
    const auto& c = chart->control();
    // One point per analysis (each protocol was recorded 20 times), in time order.
    ASSERT_EQ(c.points.size(), static_cast<std::size_t>(kt::kGeneratedProtocols / 5));
    ASSERT_TRUE(c.limits);
    EXPECT_EQ(c.referenceCount, ketra::archive::charts::kDefaultReferencePoints);
    EXPECT_NEAR(c.limits->mean, 10.01, 1e-9);
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < c.marks.size(); ++i)
        if (c.marks[i] != 0) marked.push_back(i);
    ASSERT_EQ(marked, std::vector<std::size_t>{kt::kOutlierProtocol / 5});
    EXPECT_EQ(c.marks[marked[0]], ketra::archive::charts::kBeyondAction);

    // Another reference period: the limits follow it.
    chart->findChild<QLineEdit*>(QStringLiteral("referenceFrom"))->setText(QStringLiteral("01.01.2026"));
    chart->findChild<QLineEdit*>(QStringLiteral("referenceTo"))->setText(QStringLiteral("31.03.2026"));
    const std::size_t before = c.referenceCount;
    QTest::mouseClick(chart->findChild<QPushButton*>(QStringLiteral("recompute")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return chart->control().referenceCount != before; }));
    // 1 January to 31 March 2026: the КО-1 days among them (every fifth day), the outlier included.
    std::size_t inPeriod = 0;
    for (int p = 0; p < kt::kGeneratedProtocols; p += 5)
        inPeriod += kt::dateOf(p) >= QDate(2026, 1, 1) && kt::dateOf(p) <= QDate(2026, 3, 31) ? 1 : 0;
    EXPECT_EQ(chart->control().referenceCount, inPeriod);

    // Saved as PDF, and printed (to a printer that writes PDF): the same page.
    kt::TempDir dir;
    ASSERT_TRUE(chart->savePdf(dir / "control.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "printed.pdf").string()));
    ASSERT_TRUE(chart->print(printer));
    for (const char* file : {"control.pdf", "printed.pdf"}) {
        const auto text = ketra::test::runCommand("pdftotext '" + (dir / file).string() + "' - 2>/dev/null");
        EXPECT_NE(text.output.find("Контрольная карта: Pb"), std::string::npos) << file << "\n" << text.output;
        EXPECT_NE(text.output.find("проба «КО-1»"), std::string::npos) << file << "\n" << text.output;
        const std::string reference = "Опорный период: " + std::to_string(inPeriod) + " результатов";
        EXPECT_NE(text.output.find(reference), std::string::npos) << file << "\n" << text.output;
    }
}

TEST_F(GeneratedArchiveWindow, TrendByMethodHasOnePointPerAnalysisOfThatMethod) {
    choose("element", "Zn");
    choose("method", "31");
    ASSERT_GT(find(), 0);
    chooseRow(0);
    pick("trendBy", 1);
    click("trend");
    ChartWindow* chart = window->findChild<ChartWindow*>();
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(waitUntil([&] { return chart->loaded(); }));
    EXPECT_EQ(chart->kind(), ChartWindow::Kind::Trend);
    EXPECT_EQ(chart->request().method, "31");
    EXPECT_TRUE(chart->request().sampleName.empty());
    EXPECT_EQ(chart->trend().points.size(), static_cast<std::size_t>(kt::kGeneratedProtocols / 4));
    EXPECT_TRUE(std::is_sorted(chart->trend().points.begin(), chart->trend().points.end(),
                               [](const auto& a, const auto& b) { return a.when < b.when; }));
}

TEST_F(GeneratedArchiveWindow, AuditTrailOfAProtocolInItsOrder) {
    type("sample", QStringLiteral("КО-1"));
    ASSERT_GT(find(), 0);
    chooseRow(0);
    const std::string path = window->model().rowAt(0)->protocolPath;
    click("audit");
    AuditWindow* audit = window->findChild<AuditWindow*>();
    ASSERT_NE(audit, nullptr);
    ASSERT_TRUE(waitUntil([&] { return audit->entries() > 0; }));
    // The protocol was recorded 20 times, each time with other values: 20 stores and, from the
    // second on, the change of the stored results; numbered upward, all of that file.
    ASSERT_EQ(audit->entries(), 2 * (kRecordings / kt::kGeneratedProtocols) - 1);
    int stored = 0;
    for (int i = 0; i < audit->entries(); ++i) {
        const QString kind = audit->cell(i, 2);
        stored += kind == QStringLiteral("результаты записаны") ? 1 : 0;
        EXPECT_TRUE(kind == QStringLiteral("результаты записаны") || kind == QStringLiteral("результаты изменены"))
            << kind.toStdString();
        EXPECT_EQ(audit->cell(i, 6).toStdString(), path);
        if (i > 0) {
            EXPECT_LT(audit->cell(i - 1, 0).toLongLong(), audit->cell(i, 0).toLongLong());
        }
    }
    EXPECT_EQ(stored, kRecordings / kt::kGeneratedProtocols);
    EXPECT_EQ(audit->cell(0, 2), QStringLiteral("результаты записаны"));

    // Shown at its size, every entry's details read whole within their row, and every cell holds
    // its whole text in its tool tip (the path is cut in the middle where it is long).
    audit->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(audit));
    QTableWidget* table = audit->table();
    EXPECT_GT(table->columnWidth(3), table->columnWidth(6));
    std::vector<int> heights;
    for (int i = 0; i < audit->entries(); ++i) {
        const QTableWidgetItem* details = table->item(i, 3);
        EXPECT_EQ(details->toolTip(), details->text());
        EXPECT_EQ(table->item(i, 6)->toolTip().toStdString(), path);
        heights.push_back(table->rowHeight(i));
    }
    // Fitting the rows to their contents again at the shown widths makes none taller.
    table->resizeRowsToContents();
    for (int i = 0; i < audit->entries(); ++i)
        EXPECT_GE(heights[static_cast<std::size_t>(i)], table->rowHeight(i)) << table->item(i, 3)->text().toStdString();
}

TEST_F(GeneratedArchiveWindow, ClosingWhileAQueryRunsLeavesNothingBehind) {
    // Questions still on their way when the window goes: the thread stops, nothing answers into
    // the destroyed window.
    choose("element", "Cu");
    click("find");
    click("control"); // no row chosen: said, nothing asked
    ASSERT_TRUE(window->busy());
    window.reset();
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(GeneratedArchiveWindow, CancelStopsWaitingAndTheNextSearchWorks) {
    choose("element", "Hg");
    click("find");
    ASSERT_TRUE(window->busy()); // the answers come through the event loop, not yet turned
    click("cancel");
    EXPECT_FALSE(window->busy());
    // Whatever the archive's thread still answers is dropped.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(window->model().total(), -1);
    EXPECT_EQ(child<QLabel>("status")->text(), QStringLiteral("Запрос отменён"));
    EXPECT_EQ(find(), expected([](int, int e) { return e == 4; }));
}

// An export of every row tells its progress from its first batch on, in the status row as the
// count says it; "Отмена" stops it and leaves no file, nor a scratch file, behind; done again it
// writes every row, its progress growing to the count.
TEST_F(GeneratedArchiveWindow, AnExportShowsItsProgressAndStopsOnCancel) {
    const std::int64_t n = find();
    ASSERT_EQ(n, expected([](int, int) { return true; }));
    std::vector<std::pair<qint64, qint64>> told;
    QObject::connect(window.get(), &ArchiveWindow::exportProgress,
                     [&](qint64 done, qint64 total) { told.emplace_back(done, total); });
    kt::TempDir dir;
    dialogs.savePaths.push_back(dir / "all.csv");
    click("exportCsv");
    ASSERT_TRUE(waitUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told.front(), std::make_pair(qint64(kExportFirstBatch), qint64(n)));
    EXPECT_TRUE(child<QLabel>("status")->text().startsWith(QStringLiteral("Экспорт: 200 из %1 строк").arg(n)))
        << child<QLabel>("status")->text().toStdString();
    click("cancel");
    EXPECT_FALSE(window->busy());
    waitUntil([] { return false; }, 1000); // the export's thread ends its batch and cleans up
    EXPECT_FALSE(std::filesystem::exists(dir / "all.csv"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_TRUE(dialogs.errors.empty());

    told.clear();
    bool finished = false;
    QObject::connect(window.get(), &ArchiveWindow::exportFinished, [&](bool ok) { finished = ok; });
    dialogs.savePaths.push_back(dir / "all.csv");
    click("exportCsv");
    ASSERT_TRUE(waitUntil([&] { return finished; }, 60000));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), std::make_pair(qint64(n), qint64(n)));
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i].first, told[i - 1].first);
    // What was written stays said once the window is idle again, beside the count.
    ASSERT_TRUE(waitUntil([&] { return !window->busy(); }));
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(child<QLabel>("status")->text(), QStringLiteral("Найдено: %1 · Записано строк: %1 в %2")
                                                   .arg(n)
                                                   .arg(QString::fromStdString((dir / "all.csv").string())))
        << child<QLabel>("status")->text().toStdString();
    std::ifstream in(dir / "all.csv", std::ios::binary);
    std::int64_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, n + 1);
}

// The chosen result's place in the audit trail, for a paper record, as the archive has it.
TEST_F(GeneratedArchiveWindow, AChosenResultShowsItsAuditEntry) {
    type("sample", QStringLiteral("КО-1"));
    ASSERT_GT(find(), 0);
    QLabel* anchor = child<QLabel>("anchor");
    EXPECT_EQ(anchor->text(), QString());
    chooseRow(1);
    ASSERT_TRUE(waitUntil([&] { return !anchor->text().isEmpty(); })) << "no entry shown";
    auto archive = Archive::open(generatedUrl());
    ASSERT_TRUE(archive);
    const auto entry = archive->entryOfRecording(window->model().rowAt(1)->eventId);
    ASSERT_TRUE(entry) << archive->lastError();
    EXPECT_EQ(anchor->text().toStdString(), anchorText(entry->seq, entry->hash));
    EXPECT_TRUE(anchor->text().startsWith(QStringLiteral("Архив: запись № "))) << anchor->text().toStdString();
}

// A statement stopped from another thread ends at once with its reason, and the connection serves
// the next one; the archive window's "Отмена" does this through its thread.
TEST(ArchiveInterrupt, AStoppedStatementEndsWithItsReasonAndTheNextOneRuns) {
    ASSERT_TRUE(std::filesystem::exists(KETRA_GENERATED_ARCHIVE)) << "archive_generate has not run";
    auto archive = Archive::open(generatedUrl());
    ASSERT_TRUE(archive);
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        while (!done.load()) {
            archive->interrupt();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const VerifyResult stopped = archive->verify();
    done = true;
    stopper.join();
    EXPECT_FALSE(stopped.ok);
    EXPECT_NE(stopped.message.find("interrupted"), std::string::npos) << stopped.message;
    EXPECT_GT(archive->count({}).value_or(0), 0) << archive->lastError();

    // Through the window's thread: the job running when it is cancelled is stopped.
    ArchiveThread thread(generatedUrl());
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    auto message = std::make_shared<std::string>();
    const auto ticket = thread.run<int>(
        [=](Archive* a, const std::string& openError) {
            started->store(true);
            *message = a ? a->verify().message : openError;
            finished->store(true);
            return 0;
        },
        [](int) {});
    ASSERT_TRUE(waitUntil([&] { return started->load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    thread.cancel(ticket);
    ASSERT_TRUE(waitUntil([&] { return finished->load(); }, 60000));
    EXPECT_NE(message->find("interrupted"), std::string::npos) << *message;
}

namespace {

// An archive of its own with one protocol file on disk, recorded once.
struct SmallArchive {
    kt::TempDir dir;
    std::filesystem::path file = dir / "Вода.doc";
    std::vector<std::uint8_t> bytes = kt::protocolBytesOf(7);
    std::string url = "sqlite:" + (dir / "archive.sqlite").string();

    SmallArchive() {
        { std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size())); }
        std::string error;
        auto a = Archive::open(url, &error);
        EXPECT_TRUE(a) << error;
        Recording r;
        r.eventId = "one";
        r.protocolPath = file.string();
        r.protocolBytes = bytes;
        r.workstation = "lab-1";
        r.recordedAt = "2026-03-01T10:00:00.000Z";
        ketra::protocol::StoredElementResult res;
        res.slot = 1;
        res.symbol = "Cu";
        res.sampleConcentration = 0.5;
        r.results.push_back(res);
        EXPECT_EQ(a->record(r), RecordOutcome::Stored) << a->lastError();
    }
};

} // namespace

TEST(ArchiveWindowFiles, DoubleClickOpensTheStoredDataAsAReadOnlyCopy) {
    SmallArchive archive;
    ketra::ui::ScriptedDialogs dialogs;
    ArchiveWindow window(archive.url, dialogs);
    std::vector<std::filesystem::path> opened;
    window.openDocument = [&](const std::filesystem::path& p) { opened.push_back(p); };
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.model().rowAt(0) != nullptr; }));
    // The file on disk is changed afterwards: the copy still has the bytes the result came from.
    { std::ofstream(archive.file, std::ios::binary) << "something else"; }
    const QRect cellRect = window.table().visualRect(window.model().index(0, 1));
    // A double click as a mouse gives it: press and release, then the second press.
    QTest::mouseClick(window.table().viewport(), Qt::LeftButton, {}, cellRect.center());
    QTest::mouseDClick(window.table().viewport(), Qt::LeftButton, {}, cellRect.center());
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); })) << (dialogs.errors.empty() ? "" : dialogs.errors[0]);
    const std::filesystem::path copy = opened[0];
    EXPECT_NE(copy, archive.file);
    EXPECT_NE(copy.filename().string().find("Вода (архив "), std::string::npos) << copy;
    EXPECT_EQ(copy.extension(), ".doc");
    EXPECT_EQ(protocolFileState(copy, sha256Hex(archive.bytes)), FileState::Same);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u); // no write permission: the document cannot be saved over it
}

TEST(ArchiveWindowFiles, TheProtocolFileOpensAfterItsChecksumAndAChangeIsSaid) {
    SmallArchive archive;
    ketra::ui::ScriptedDialogs dialogs;
    ArchiveWindow window(archive.url, dialogs);
    std::vector<std::filesystem::path> opened;
    window.openDocument = [&](const std::filesystem::path& p) { opened.push_back(p); };
    ASSERT_TRUE(waitUntil([&] { return window.model().rowAt(0) != nullptr; }));
    window.table().setCurrentIndex(window.model().index(0, 0));

    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("openFile")), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], archive.file);
    EXPECT_TRUE(dialogs.boxes.empty()); // unchanged: nothing to say

    { std::ofstream(archive.file, std::ios::app) << " "; }
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("openFile")), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], archive.file);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].find("изменён после записи"), std::string::npos) << dialogs.boxes[0];

    // Gone: said, and the stored data opens instead.
    std::filesystem::remove(archive.file);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("openFile")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 3; }));
    EXPECT_NE(opened[2], archive.file);
    EXPECT_EQ(protocolFileState(opened[2], sha256Hex(archive.bytes)), FileState::Same);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_NE(dialogs.boxes[1].find("нет или он не читается"), std::string::npos) << dialogs.boxes[1];
}

TEST(ArchiveWindowFiles, AnArchiveThatCannotBeOpenedIsSaidInTheStatus) {
    kt::TempDir dir;
    { std::ofstream(dir / "not-a-database.sqlite") << "this is not SQLite at all, just text"; }
    ketra::ui::ScriptedDialogs dialogs;
    ArchiveWindow window("sqlite:" + (dir / "not-a-database.sqlite").string(), dialogs);
    ASSERT_TRUE(waitUntil([&] { return !window.busy(); }));
    EXPECT_FALSE(window.model().error().isEmpty());
    EXPECT_NE(window.findChild<QLabel*>(QStringLiteral("status"))->text().indexOf(QStringLiteral("Запрос к архиву не выполнен")), -1);
    EXPECT_EQ(window.model().rowCount(), 0);
}

// The stored data handed out as files go into a folder only their user can enter, whatever was
// there before: a folder open to others is closed, a link or a file in its place is refused.
TEST(ArchiveWindowFiles, StoredCopiesGoIntoAFolderOnlyTheirUserCanEnter) {
    kt::TempDir dir;
    const std::vector<std::uint8_t> bytes = kt::protocolBytesOf(3);
    const std::string hash = sha256Hex(bytes);
    const auto modeOf = [](const std::filesystem::path& p) {
        struct stat st {};
        EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
        return st.st_mode & 07777;
    };
    std::string error;
    const auto made = writeStoredCopy(dir / "new", "/lab/Вода.doc", hash, bytes, &error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(modeOf(dir / "new"), 0700u);
    EXPECT_EQ(modeOf(*made), 0400u);

    std::filesystem::create_directories(dir / "open");
    ::chmod((dir / "open").c_str(), 0777);
    ASSERT_TRUE(writeStoredCopy(dir / "open", "/lab/Вода.doc", hash, bytes, &error)) << error;
    EXPECT_EQ(modeOf(dir / "open"), 0700u);

    std::filesystem::create_directories(dir / "elsewhere");
    std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "link");
    std::ofstream(dir / "file") << "x";
    for (const char* name : {"link", "file"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(writeStoredCopy(dir / name, "/lab/Вода.doc", hash, bytes, &error));
        EXPECT_NE(error.find((dir / name).string()), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
    // Another user's folder (root can make one to try).
    std::filesystem::create_directories(dir / "theirs");
    if (::chown((dir / "theirs").c_str(), 65534, 65534) == 0) {
        EXPECT_FALSE(writeStoredCopy(dir / "theirs", "/lab/Вода.doc", hash, bytes, &error));
        EXPECT_NE(error.find("другому пользователю"), std::string::npos) << error;
    }
}

// Texts that a spreadsheet would take for a formula are written as text in the CSV export; numbers,
// negative ones too, stay numbers.
TEST(ArchiveWindowFiles, TheCsvExportNeverWritesAFormula) {
    SmallArchive archive;
    std::string error;
    auto a = Archive::open(archive.url, &error);
    ASSERT_TRUE(a) << error;
    Recording r;
    r.eventId = "formulas";
    r.protocolPath = archive.file.string();
    r.protocolBytes = archive.bytes;
    r.operatorName = "=HYPERLINK(\"http://x\")";
    r.workstation = "@SUM(A1)";
    r.source = "+cmd";
    r.programVersion = "\xE2\x88\x92" "1";
    r.recordedAt = "2026-03-02T10:00:00.000Z";
    ketra::protocol::StoredElementResult res;
    res.slot = 2;
    res.symbol = "Pb";
    res.cellConcentration = -0.5;
    res.unit = "\tмг";
    res.verdict = "-";
    r.results.push_back(res);
    ASSERT_EQ(a->record(r), RecordOutcome::Stored) << a->lastError();
    EvaluationFilter f;
    f.element = "Pb";
    const auto out = archive.dir / "export.csv";
    const ExportResult done = exportCsv(*a, f, out);
    ASSERT_TRUE(done.ok) << done.error;
    std::ifstream in(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string field : {"\"'=HYPERLINK(\"\"http://x\"\")\"", ";'@SUM(A1);", ";'+cmd;",
                                    ";'\xE2\x88\x92" "1;", ";'\tмг;", ";'-;", ";-0,5;"})
        EXPECT_NE(text.find(field), std::string::npos) << field << " in " << text;
}

int main(int argc, char** argv) { return ketra::test::runTestsWithApplication<QApplication>(argc, argv); }
