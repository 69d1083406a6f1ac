// The processing window and its dialogs, offscreen, with scripted outside dialogs.
#include "shell/Fixture.h"
#include "support/EnglishInterface.h"
#include "support/RunCommand.h"

#include "common/AtomicFile.h"
#include "common/NumberFormat.h"
#include "document/windows/ChildMDI.h"
#include "language/Language.h"
#include "processing/ElementResultFile.h"
#include "processing/ResultQuality.h"
#include "processing/windows/Obrabotka.h"
#include "processing/windows/ProcessingPanel.h"
#include "processing/windows/ProtocolDialogs.h"
#include "protocol/ResultFreshness.h"
#include "report_lib/ReportRequest.h"
#include "shell/windows/MDIKetra.h"
#include "support/ScriptedDialogs.h"
#include "support/VisibleTexts.h"

#include <qcustomplot.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <optional>

using namespace ketra;
using processing::TForm_Obrabotka;
using testing::ProgramDir;
using testing::readBack;

namespace {

// Answers the processing-kind dialog by setting our own dialog as a user would; smoothing and ranges
// run what the test gives them.
class ScriptedProtocolDialogs : public processing::ProtocolDialogs {
public:
    bool Vid_Obrabotki(const std::string& path, const protocol::ProtocolRecord& record,
                       processing::ProcessingChoice& choice) override {
        ++kindDialogs;
        if (cancelKind) return false;
        processing::ProcessingKindDialog d(path, record);
        d.setKind(kind);
        for (int e = 1; e <= protocol::kElements && elements; ++e)
            d.elementBox(e)->setChecked((*elements)[e - 1]);
        if (!d.okButton()->isEnabled()) return false;
        choice = d.choice();
        return true;
    }
    void Sglagivanie(const std::string& fileName, protocol::ProtocolRecord& record) override {
        if (smoothing) smoothing(fileName, record);
    }
    void VDiap(const std::string& fileName, protocol::ProtocolRecord& record) override {
        if (ranges) ranges(fileName, record);
    }

    int kind = 3;
    std::optional<std::array<bool, 5>> elements;
    bool cancelKind = false;
    int kindDialogs = 0;
    std::function<void(const std::string&, protocol::ProtocolRecord&)> smoothing;
    std::function<void(const std::string&, protocol::ProtocolRecord&)> ranges;
};

std::string example() {
    return std::string(KETRA_SOURCE_DIR) + "/data/Base_Pr/Base/exm.dat";
}

std::string copyExample(const ProgramDir& dir, const std::string& name) {
    const auto to = dir.base() / name;
    std::filesystem::copy_file(example(), to, std::filesystem::copy_options::overwrite_existing);
    return to.string();
}

} // namespace

class ProcessingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void allPeaksFromTheMainWindowStoreWhatTheToolStores();
    void threeHandClicksGiveTheHeightOfTheMarks();
    void smoothingPreviewThenCancelLeavesTheFileAndAcceptedSmoothingKeepsTheKind();
    void elementRangesAreCheckedBeforeTheyAreWritten();
    void clippedPeakAndMissingPeakAreSaid();
    void resultFilesGoWithTheWindowEvenWhenItIsNotClosed();
    void eachElementShowsItsOwnStoredResultOnItsLastCurve();
    void allPeaksDrawTheResultAndSayWhenTheProtocolWasNotWritten();
    void documentWindowStaysClearOfThePanelsAfterProcessing();
    void theProcessingWindowAndItsDialogsSpeakEnglish();
};

void ProcessingWindowTest::allPeaksFromTheMainWindowStoreWhatTheToolStores() {
    ProgramDir dir;
    const std::string windowFile = copyExample(dir, "win.doc");
    const std::string toolFile = copyExample(dir, "tool.doc");
    ui::ScriptedDialogs dialogs;
    dialogs.startChoices.push_back(dialogs::kStartOpenFile);
    dialogs.startPaths.push_back(common::utf8ToCp1251(windowFile));
    ScriptedProtocolDialogs protocolDialogs;
    std::filesystem::current_path(dir.path());
    shell::TForm_main main(dir.path(), dialogs);
    main.setProtocolDialogs(protocolDialogs);
    main.resize(1280, 800);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_COMPARE(main.children().size(), 1);

    // A cancelled processing-kind dialog opens nothing and releases the button.
    protocolDialogs.cancelKind = true;
    main.runCommand(shell::Cmd::ProcessingMode);
    QVERIFY(main.processingWindow() == nullptr);
    QVERIFY(!main.toolButton(QStringLiteral("Обработка"))->isChecked());

    protocolDialogs.cancelKind = false;
    main.runCommand(shell::Cmd::ProcessingMode);
    TForm_Obrabotka* w = main.processingWindow();
    QVERIFY(w != nullptr && w->loaded());
    QVERIFY(w->windowTitle().startsWith(
        QStringLiteral("Обработка В/А  - Определение концентрации элемента (Методика №1 Zn Cd Pb Cu")));
    QCOMPARE(w->kindLabelText(), QStringLiteral(" Полная обработка элементов файла : win.doc"));
    QCOMPARE(w->elementLabelText(), QStringLiteral("Оэ - Zn"));
    QVERIFY(main.toolButton(QStringLiteral("Обработка"))->isChecked());
    QVERIFY(main.findChild<QWidget*>(QStringLiteral("processingPanel"))->isVisible());
    QVERIFY(main.action(shell::Cmd::AutoAll)->isEnabled());
    QVERIFY(main.elementSwitch()->radio(4)->isEnabled());
    QVERIFY(!main.elementSwitch()->radio(5)->isEnabled()); // the protocol names four elements
    QVERIFY(main.processingPanel()->button(QStringLiteral("Доб.4"))->isEnabled()); // six curves

    main.runCommand(shell::Cmd::AutoAll);
    QCOMPARE(dialogs.messageNumbers(), std::vector<int>{54});
    QCOMPARE(dialogs.messages.back().text, std::string("Zn-Цинк Cd-Кадмий Pb-Свинец Cu-Медь "));
    QVERIFY(w->concentrationText().startsWith(QStringLiteral("Концентрация Cu в пробе: = ")));
    // A plain result: bold, not struck out.
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("concentration"))->font().bold());
    QVERIFY(!w->findChild<QLabel*>(QStringLiteral("concentration"))->font().strikeOut());
    QVERIFY(w->errorText().startsWith(QStringLiteral("Погрешность измерения Пи: = ")));
    // Every axis names its quantity and unit: potentials of the window in V, currents in the
    // analyser's units of the protocol's range, concentrations in the cell per volume.
    for (QCustomPlot* peak : {w->rawChart(), w->processedChart()}) {
        QCOMPARE(peak->xAxis->label(), QStringLiteral("Развертка [В]"));
        QCOMPARE(peak->yAxis->label(), QStringLiteral("Амплитуда тока [отн. ед., Dт = 100 мА]"));
    }
    QCOMPARE(w->concentrationChart()->xAxis->label(), QStringLiteral("Co  - Концентрации [мг/дм³]"));
    QCOMPARE(w->concentrationChart()->yAxis->label(), QStringLiteral("Высота пика [отн. ед.]"));
    QVERIFY(w->noteText().isEmpty());
    QVERIFY2(w->qualityText().startsWith(QStringLiteral("С учётом разбавления: ")),
             qPrintable(w->qualityText()));
    QVERIFY(w->qualityText().contains(QStringLiteral("R² = ")));
    // Every number the window shows has the decimal comma: the result, its error, the verdict with
    // its interval and R², the peak's height, the value marks and the axis numbers of the
    // concentration chart.
    for (const QString& text :
         {w->concentrationText(), w->errorText(), w->qualityText(), w->indicatorText()}) {
        QVERIFY2(QRegularExpression(QStringLiteral("\\d,\\d")).match(text).hasMatch(), qPrintable(text));
        QVERIFY2(!QRegularExpression(QStringLiteral("\\d\\.\\d")).match(text).hasMatch(), qPrintable(text));
    }
    {
        auto* konc = w->findChild<QCustomPlot*>(QStringLiteral("Chart_Konc"));
        QVERIFY(konc != nullptr);
        konc->replot();
        QStringList ticks;
        for (const QString& t : konc->xAxis->tickVectorLabels())
            ticks << t;
        const QString all = ticks.join(QLatin1Char(' '));
        QVERIFY2(all.contains(QLatin1Char(',')) && !all.contains(QLatin1Char('.')), qPrintable(all));
    }
    // The processed peak stays readable: no point of it lies under the legend.
    QCustomPlot* peak = w->processedChart();
    for (auto it = peak->graph(0)->data()->constBegin(); it != peak->graph(0)->data()->constEnd(); ++it) {
        const QPoint px(int(peak->xAxis->coordToPixel(it->key)), int(peak->yAxis->coordToPixel(it->value)));
        QVERIFY2(!peak->legend->outerRect().contains(px), qPrintable(QString::number(it->key)));
    }

    const auto run =
        ketra::test::runCommand(std::string(KETRA_BINARY_DIR) + "/src/cli/ketra-cli process " + toolFile);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(common::readFileBytes(windowFile) == common::readFileBytes(toolFile));
    QVERIFY(common::readFileBytes((dir.base() / "Current.DOC").string()) ==
            common::readFileBytes(windowFile));

    if (const QByteArray shot = qgetenv("KETRA_PROCESSING_SCREENSHOT"); !shot.isEmpty()) {
        // The picture for the README: the last element of the run with its processed peak.
        main.processingPanel()->button(QStringLiteral("Маркеры H/S"))->click();
        QTest::qWait(50);
        QVERIFY(main.grab().save(QString::fromLocal8Bit(shot)));
    }

    // The element switch shows the stored result of the element from its result file.
    main.elementSwitch()->radio(1)->click();
    QCOMPARE(w->session()->currentElement(), 1);
    QCOMPARE(w->elementLabelText(), QStringLiteral("Оэ - Zn"));
    // The same number: with the point in the terminal, with the comma in the window.
    QVERIFY(run.output.find("in sample:  0.0144 мг/Дм3") != std::string::npos);
    QCOMPARE(w->concentrationText(), QStringLiteral("Концентрация Zn в пробе: = 0,0144 мг/Дм3"));
    // The quality of the stored result, as the protocol holds it.
    QVERIFY(w->qualityText().contains(QStringLiteral("мг/Дм3")));

    // The report of the processing window names its protocol and the elements chosen. No report
    // library is installed here: the missing library is reported.
    main.runCommand(shell::Cmd::Report);
    const auto request = report::readReportRequest(dir.path());
    QCOMPARE(request.protocolPath, common::utf8ToCp1251(windowFile));
    QVERIFY((request.flags == std::array<std::uint8_t, 5>{1, 1, 1, 1, 0}));
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    // Reports 1 and 2 describe the element selected in the window, not the one processed last.
    QCOMPARE(request.element, 1);
    main.elementSwitch()->radio(2)->click();
    main.runCommand(shell::Cmd::Report);
    QCOMPARE(report::readReportRequest(dir.path()).element, 2);

    // F9 again ends processing: the window goes, the element files are cleared.
    main.runCommand(shell::Cmd::ProcessingMode);
    QTRY_VERIFY(main.processingWindow() == nullptr);
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 1);
    QVERIFY(!main.toolButton(QStringLiteral("Обработка"))->isChecked());
    QVERIFY(!processing::ReadElementFile(dir.path(), 1).has_value());
    QVERIFY(main.model().state().processingDocumentPath.empty());
    dialogs.answers = {1};
    main.close();
}

void ProcessingWindowTest::threeHandClicksGiveTheHeightOfTheMarks() {
    ProgramDir dir;
    const std::string file = copyExample(dir, "hand.doc");
    const auto before = common::readFileBytes(file);
    ui::ScriptedDialogs dialogs;
    ScriptedProtocolDialogs protocolDialogs;
    processing::ProcessingChoice choice;
    choice.kind = 1;
    choice.selected = {false, true, false, false, false};
    TForm_Obrabotka w(dir.path(), file, choice, dialogs, protocolDialogs);
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.elementLabelText(), QStringLiteral("Сэ1 - Cd"));
    w.setPeakMessages(true);
    w.selectKind(2);
    const processing::ProcessingSession& s = *w.session();
    const processing::PeakWindow& win = s.window();
    auto pixelAt = [&](double potential) {
        return w.rawPixel(potential, (win.maxCurrent + win.currents[1]) / 2);
    };
    const double clicks[3] = {-0.72, -0.55, -0.62};
    double x[3], y[3];
    for (int n = 0; n < 3; ++n) {
        const QPoint p = pixelAt(clicks[n]);
        QTest::mouseClick(w.rawChart(), Qt::LeftButton, {}, p);
        QCOMPARE(s.marks().markCount, n + 1);
        x[n] = w.rawChart()->xAxis->pixelToCoord(p.x());
        QCOMPARE(s.marks().mark(2, n + 1).potential, x[n]);
        // The current is the curve's, at the first window point at or past the click.
        int i = 1;
        while (win.potentials[i] < x[n])
            ++i;
        y[n] = win.currents[i];
        QCOMPARE(s.marks().mark(2, n + 1).current, y[n]);
    }
    QCOMPARE(dialogs.messageNumbers(), (std::vector<int>{17, 18}));
    const double height = y[2] - (y[0] + (x[2] - x[0]) * (y[1] - y[0]) / (x[1] - x[0]));
    QCOMPARE(s.results().height[2], height);
    QVERIFY(height > 10);
    QCOMPARE(w.indicatorText().toStdString(), processing::peakIndicatorText(height));
    QVERIFY(w.processedPageShown());
    QCOMPARE(w.processedChart()->graph(0)->dataCount(), win.pointCount);
    // A fourth click changes nothing.
    QTest::mouseClick(w.rawChart(), Qt::LeftButton, {}, pixelAt(-0.60));
    QCOMPARE(s.marks().markCount, 3);
    QCOMPARE(s.results().height[2], height);
    // Back to the raw peak: marks gone. A sample curve alone stores nothing.
    w.restorePeak();
    QVERIFY(!w.processedPageShown());
    QCOMPARE(s.marks().markCount, 0);
    QVERIFY(common::readFileBytes(file) == before);

    // Saving to an existing file answered "no" writes nothing; "yes" writes the window's protocol.
    const auto other = dir.base() / "other.doc";
    std::filesystem::copy_file(example(), other);
    dialogs.savePaths = {other, other};
    dialogs.answers = {2, 1};
    w.saveProtocolAs();
    QVERIFY(common::readFileBytes(other.string()) == before);
    w.setBackgroundZeroing(true);
    w.saveProtocolAs();
    QCOMPARE(dialogs.questionNumbers(), (std::vector<int>{1, 1}));
    QCOMPARE(dialogs.fileChoices.back().title, std::string(" Запись протокола измерений в *.DOC файл"));
    QVERIFY(readBack(other.string()).curveCount == 6);
    QVERIFY(w.zeroOverlayShown());
    // The mark stands clear of the legend, whichever corner the legend took, and reads whole; where
    // even a line of its own is too narrow it is cut with the whole text in its tool tip.
    {
        QCustomPlot* raw = w.rawChart();
        QLabel* zero = w.zeroOverlay();
        const QString whole = QStringLiteral("\"ФОН\" Занулен");
        const QSize before = raw->size();
        for (const int width : {900, 450, 330, 160}) {
            raw->resize(width, 320);
            raw->replot();
            const QRect legend = raw->legend->outerRect();
            QVERIFY2(!zero->geometry().intersects(legend), qPrintable(QStringLiteral("%1 px").arg(width)));
            QVERIFY2(raw->rect().contains(zero->geometry()), qPrintable(QStringLiteral("%1 px").arg(width)));
            if (zero->text() == whole) {
                QVERIFY2(zero->width() >= zero->sizeHint().width(), qPrintable(QStringLiteral("%1 px").arg(width)));
                QVERIFY(zero->toolTip().isEmpty());
            } else {
                QVERIFY2(zero->text().endsWith(QChar(0x2026)), qPrintable(zero->text()));
                QCOMPARE(zero->toolTip(), whole);
            }
            if (width >= 330) QCOMPARE(zero->text(), whole);
        }
        raw->resize(before);
        raw->replot();
    }
    // After saving, clicks place no marks until marking by hand is chosen again.
    w.selectKind(3);
    QTest::mouseClick(w.rawChart(), Qt::LeftButton, {}, pixelAt(-0.70));
    QCOMPARE(s.marks().markCount, 0);
    w.fixPeak();
    QTest::mouseClick(w.rawChart(), Qt::LeftButton, {}, pixelAt(-0.70));
    QCOMPARE(s.marks().markCount, 1);
}

void ProcessingWindowTest::smoothingPreviewThenCancelLeavesTheFileAndAcceptedSmoothingKeepsTheKind() {
    ProgramDir dir;
    const std::string file = copyExample(dir, "smooth.doc");
    {
        // Element 1 processed before the smoothing.
        protocol::ProtocolRecord processed = readBack(file);
        processed.resultSymbols[0] = "Zn";
        processed.concByHeight[0] = 0.0125;
        QVERIFY(protocol::writeProtocolFile(file, processed));
    }
    const auto before = common::readFileBytes(file);
    const protocol::ProtocolRecord original = readBack(file);
    ui::ScriptedDialogs dialogs;
    ScriptedProtocolDialogs protocolDialogs;
    processing::SmoothingOptions options;
    options.method = processing::SmoothingMethod::SavitzkyGolay;
    options.window = 11;
    options.order = 2;
    options.kinds = {false, false, false, true, true, false};
    bool accept = false;
    protocolDialogs.smoothing = [&](const std::string& fileName, protocol::ProtocolRecord& record) {
        QCOMPARE(fileName, std::string("smooth.doc"));
        processing::SmoothingDialog d(fileName, record);
        d.setOptions(options);
        QVERIFY(d.preview());
        // The preview draws the smoothed curve over the original, which stays as it was.
        QCPGraph* raw = d.chart()->graph(0);
        QCPGraph* smooth = d.chart()->graph(1);
        QCOMPARE(smooth->dataCount(), raw->dataCount());
        QVERIFY(smooth->data()->at(250)->value != raw->data()->at(250)->value);
        QVERIFY(record.curves == original.curves);
        if (accept)
            d.accept();
        else
            d.reject();
    };
    processing::ProcessingChoice choice = processing::defaultChoice(original);
    TForm_Obrabotka w(dir.path(), file, choice, dialogs, protocolDialogs);
    w.selectKind(5);
    w.smoothCurves();
    QVERIFY(dialogs.questions.empty());
    QVERIFY(common::readFileBytes(file) == before);
    QVERIFY(!std::filesystem::exists(protocol::staleMarkPath(file)));

    // Accepted in the smoothing panel, the curves are written at once: no further question.
    accept = true;
    w.smoothCurves();
    QVERIFY(dialogs.questions.empty());
    const protocol::ProtocolRecord after = readBack(file);
    QCOMPARE(after.curveCount, original.curveCount);
    for (int k = 1; k <= 6; ++k) {
        QVERIFY(after.curves[k - 1].potential == original.curves[k - 1].potential);
        QCOMPARE(after.curves[k - 1].current != original.curves[k - 1].current, k == 4 || k == 5);
    }
    QCOMPARE(w.session()->currentKind(), 5);
    QVERIFY(w.session()->record().curves[4].current == after.curves[4].current);
    // The results stored in the protocol were processed on the curves before smoothing.
    int stored = 0;
    for (int e = 1; e <= protocol::kElements; ++e)
        if (protocol::hasStoredResults(after, e)) {
            ++stored;
            QVERIFY(protocol::resultsOutOfDate(file, after, e));
            QVERIFY(processing::assessStoredResult(after, e).verdictText().find(
                        "результат устарел: кривые изменены после обработки") != std::string::npos);
        }
    QVERIFY(stored > 0);
}

void ProcessingWindowTest::elementRangesAreCheckedBeforeTheyAreWritten() {
    protocol::ProtocolRecord record = readBack(example());
    const protocol::ProtocolRecord original = record;
    {
        processing::ElementRangesDialog d("exm.dat", record);
        d.setRange(2, {-0.52, -0.74, -0.61}); // Dmin above Dmax
        d.accept();
        QVERIFY(d.result() != QDialog::Accepted);
        QVERIFY(d.problemText().contains(QStringLiteral("Cd")));
        d.setRange(2, {-0.74, 0.3, -0.61}); // beyond the end of the sweep at 0.1 V
        d.accept();
        QVERIFY(d.problemText().contains(QStringLiteral("развертки")));
        QVERIFY(record == original);
        QCOMPARE(record.status, protocol::kStatusNone);
    }
    {
        processing::ElementRangesDialog d("exm.dat", record);
        d.setRange(2, {-0.75, -0.5, -0.62});
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(record.status, protocol::kStatusAccepted);
        QCOMPARE(record.rangeMin(2), -0.75);
        QCOMPARE(record.rangeMax(2), -0.5);
        QCOMPARE(record.reductionPotential(2), -0.62);
        QCOMPARE(record.rangeMin(1), original.rangeMin(1));
    }

    // F4 on a document: accepted ranges are written to its file and the marks follow.
    ProgramDir dir;
    const std::string file = copyExample(dir, "ranges.doc");
    ui::ScriptedDialogs dialogs;
    dialogs.startChoices.push_back(dialogs::kStartOpenFile);
    dialogs.startPaths.push_back(common::utf8ToCp1251(file));
    ScriptedProtocolDialogs protocolDialogs;
    protocolDialogs.ranges = [](const std::string&, protocol::ProtocolRecord& r) {
        processing::ElementRangesDialog d("ranges.doc", r);
        d.setRange(1, {-1.2, -0.8, -0.95});
        d.accept();
    };
    std::filesystem::current_path(dir.path());
    shell::TForm_main main(dir.path(), dialogs);
    main.setProtocolDialogs(protocolDialogs);
    main.resize(1200, 800);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_COMPARE(main.children().size(), 1);
    main.runCommand(shell::Cmd::Ranges);
    const protocol::ProtocolRecord stored = readBack(file);
    QCOMPARE(stored.rangeMin(1), -1.2);
    QCOMPARE(stored.reductionPotential(1), -0.95);
    QCOMPARE(main.activeChild()->chart()->record()->rangeMin(1), -1.2);
    dialogs.answers = {1};
    main.close();
}

void ProcessingWindowTest::clippedPeakAndMissingPeakAreSaid() {
    ProgramDir dir;
    protocol::ProtocolRecord r = readBack(example());
    // The last addition measured on too small a range: the zinc peak is cut flat near the scale.
    for (int i = 1; i <= protocol::kPoints; ++i)
        if (r.current(6, i) > 450) r.current(6, i) = 2040;
    const std::string file = dir.writeProtocol("clip.doc", r);
    ui::ScriptedDialogs dialogs;
    ScriptedProtocolDialogs protocolDialogs;
    TForm_Obrabotka w(dir.path(), file, {1, {true, false, false, false, false}}, dialogs, protocolDialogs);
    w.processAllElements();
    QVERIFY(w.concentrationText().startsWith(QStringLiteral("Концентрация Zn в пробе: = ")));
    QVERIFY2(w.noteText().contains(QStringLiteral("Результат недействителен")), qPrintable(w.noteText()));
    QVERIFY(w.noteText().contains(QStringLiteral("\"Добавка №4\" обрезана")));
    QVERIFY(dialogs.messages.empty()); // one element: no message 54
    QVERIFY(w.qualityWarns());
    // Not valid, as the command-line tool says: not merely "проверьте", and not printed as a result.
    QVERIFY2(w.qualityText().contains(QStringLiteral("результат недействителен: пик обрезан")),
             qPrintable(w.qualityText()));
    const auto* clippedShown = w.findChild<QLabel*>(QStringLiteral("concentration"));
    QVERIFY(clippedShown);
    QVERIFY(clippedShown->font().strikeOut());
    QVERIFY(!clippedShown->font().bold());
    // The stored result says the same when the protocol is processed again.
    TForm_Obrabotka again(dir.path(), file, {1, {true, false, false, false, false}}, dialogs, protocolDialogs);
    QVERIFY2(again.noteText().contains(QStringLiteral("Результат недействителен")), qPrintable(again.noteText()));
    QVERIFY(again.findChild<QLabel*>(QStringLiteral("concentration"))->font().strikeOut());
    QVERIFY(again.qualityText().contains(QStringLiteral("результат недействителен: пик обрезан")));

    // A last curve without a peak in the element's range: the window says so.
    for (int i = 1; i <= protocol::kPoints; ++i)
        r.current(6, i) = 40;
    const std::string flat = dir.writeProtocol("flat.doc", r);
    TForm_Obrabotka f(dir.path(), flat, {1, {true, false, false, false, false}}, dialogs, protocolDialogs);
    f.processAllElements();
    QCOMPARE(f.noteText(), QStringLiteral("Zn: пик на последней кривой не найден, результат не записан"));
    f.selectKind(6);
    f.processCurrentCurve();
    QCOMPARE(f.noteText(), QStringLiteral("Пик не найден на кривой \"Добавка №4\""));

    // A background larger than the sample (a damaged or mixed-up protocol) gives a negative
    // concentration: struck out and grey instead of the bold result, the note and the verdict say why.
    protocol::ProtocolRecord swapped = readBack(example());
    swapped.curves[0] = swapped.curves[5];
    const std::string negative = dir.writeProtocol("negative.doc", swapped);
    TForm_Obrabotka n(dir.path(), negative, {1, {true, false, false, false, false}}, dialogs, protocolDialogs);
    n.processAllElements();
    QVERIFY2(n.concentrationText().startsWith(QStringLiteral("Концентрация Zn в пробе: = -")),
             qPrintable(n.concentrationText()));
    const auto* shown = n.findChild<QLabel*>(QStringLiteral("concentration"));
    QVERIFY(shown);
    QVERIFY(shown->font().strikeOut());
    QVERIFY(!shown->font().bold());
    QVERIFY2(n.noteText().contains(QStringLiteral("Результат невозможен: концентрация отрицательна")),
             qPrintable(n.noteText()));
    QVERIFY(n.qualityWarns());
    QVERIFY2(n.qualityText().contains(QStringLiteral("концентрация отрицательна")), qPrintable(n.qualityText()));
}

void ProcessingWindowTest::resultFilesGoWithTheWindowEvenWhenItIsNotClosed() {
    ProgramDir dir;
    const std::string file = copyExample(dir, "gone.doc");
    ui::ScriptedDialogs dialogs;
    ScriptedProtocolDialogs protocolDialogs;
    {
        TForm_Obrabotka w(dir.path(), file, {1, {true, false, false, false, false}}, dialogs,
                          protocolDialogs);
        w.processAllElements();
        QVERIFY(processing::ReadElementFile(dir.path(), 1).has_value());
    } // taken away as when the program ends with processing open: no close
    QVERIFY(!processing::ReadElementFile(dir.path(), 1).has_value());
}

namespace {

// What the window shows of element `e`'s stored result: its own signal on its last curve, the marks
// with the tangent and height lines, and its concentration.
void checkStoredResultShown(TForm_Obrabotka& w, int e, bool withMarks, const QString& concentration) {
    const processing::ProcessingSession& s = *w.session();
    const protocol::ProtocolRecord& r = s.record();
    const QString symbol = QString::fromStdString(r.elementSymbol(e).utf8()).trimmed();
    QCOMPARE(s.currentElement(), e);
    QCOMPARE(s.currentKind(), int(r.curveCount));
    QCOMPARE(w.indicatorText().toStdString(), processing::peakIndicatorText(r.peakHeight(e, r.curveCount)));
    QCOMPARE(w.concentrationText(), concentration);
    QVERIFY2(w.concentrationText().contains(QStringLiteral(" ") + symbol + QStringLiteral(" ")),
             qPrintable(w.concentrationText()));
    QCustomPlot* raw = w.rawChart();
    if (!withMarks) {
        QCOMPARE(s.marks().markCount, 0);
        QCOMPARE(raw->graph(1)->dataCount(), 0);
        QVERIFY(!w.processedPageShown());
        QVERIFY2(w.noteText().contains(QStringLiteral("не восстановлены")), qPrintable(w.noteText()));
        return;
    }
    QCOMPARE(s.marks().markCount, 3);
    QVERIFY(w.processedPageShown());
    QVERIFY(w.noteText().isEmpty());
    // Tangent through the base marks, height from the top down to the chord: the stored height.
    const int k = s.currentKind();
    const processing::Mark& m1 = s.marks().mark(k, 1);
    const processing::Mark& m2 = s.marks().mark(k, 2);
    const processing::Mark& top = s.marks().mark(k, 3);
    QCOMPARE(raw->graph(1)->dataCount(), 2);
    QCOMPARE(raw->graph(2)->dataCount(), 2);
    for (QCustomPlot* chart : {raw, w.processedChart()}) {
        const int tangent = chart == raw ? 1 : 2;
        const int height = chart == raw ? 2 : 3;
        QCOMPARE(chart->graph(tangent)->data()->at(0)->key, m1.potential);
        QCOMPARE(chart->graph(tangent)->data()->at(1)->value, m2.current);
        const double upper = chart->graph(height)->data()->at(0)->value;
        const double lower = chart->graph(height)->data()->at(1)->value;
        QCOMPARE(chart->graph(height)->data()->at(0)->key, top.potential);
        QVERIFY(std::fabs((upper - lower) - r.peakHeight(e, k)) <= 0.0005 + 1e-9);
    }
}

} // namespace

// Every element shows its own result: after "Все пики" in the same window (from its result file),
// and after the protocol is opened again (from the protocol, which keeps no marks: they come back
// when automatic marking measures the stored height again, and are said to be missing otherwise).
void ProcessingWindowTest::eachElementShowsItsOwnStoredResultOnItsLastCurve() {
    ProgramDir dir;
    const std::string file = copyExample(dir, "stored.doc");
    ui::ScriptedDialogs dialogs;
    ScriptedProtocolDialogs protocolDialogs;
    const processing::ProcessingChoice all{3, {true, true, true, true, false}};
    std::array<QString, 5> concentration;
    {
        TForm_Obrabotka w(dir.path(), file, all, dialogs, protocolDialogs);
        w.resize(1200, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Nothing stored yet: the first element opens on the background, empty.
        QCOMPARE(w.session()->currentKind(), 1);
        QVERIFY(w.indicatorText().isEmpty());
        QVERIFY(w.concentrationText().isEmpty());
        w.processAllElements();
        const protocol::ProtocolRecord& r = w.session()->record();
        QVERIFY(r.peakHeight(1, 6) != r.peakHeight(4, 6));
        for (int e : {2, 1, 4, 3}) {
            w.selectElement(e);
            concentration[std::size_t(e)] = w.concentrationText();
            checkStoredResultShown(w, e, true, concentration[std::size_t(e)]);
        }
        // Another kind: the raw peak without marks; the stored result stays beside it.
        w.selectKind(3);
        QCOMPARE(w.session()->marks().markCount, 0);
        QCOMPARE(w.rawChart()->graph(1)->dataCount(), 0);
        QCOMPARE(w.concentrationText(), concentration[3]);
        w.close();
    }
    QVERIFY(!processing::ReadElementFile(dir.path(), 1).has_value());
    {
        // Opened again: the lowest selected element at once, then each on its switch.
        TForm_Obrabotka w(dir.path(), file, all, dialogs, protocolDialogs);
        w.resize(1200, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        checkStoredResultShown(w, 1, true, concentration[1]);
        for (int e : {3, 2, 4}) {
            w.selectElement(e);
            checkStoredResultShown(w, e, true, concentration[std::size_t(e)]);
        }
        // Marking the last curve again goes on from the stored signals of the other kinds (kept to
        // three decimals by the protocol): the same concentration within that rounding.
        w.restorePeak();
        w.processCurrentCurve();
        const auto value = [](const QString& text) {
            return common::parseTypedNumber(
                       text.section(QStringLiteral("= "), 1).section(' ', 0, 0).toStdString())
                .value_or(0);
        };
        QVERIFY2(value(concentration[4]) > 0.001, qPrintable(concentration[4]));
        QVERIFY2(std::fabs(value(w.concentrationText()) - value(concentration[4])) <= 0.00011,
                 qPrintable(w.concentrationText()));
        w.close();
    }
    // A height the automatic marking does not give (placed by hand): no tangent is made up.
    protocol::ProtocolRecord r = readBack(file);
    r.peakHeight(2, 6) += 3.25;
    const std::string hand = dir.writeProtocol("hand.doc", r);
    TForm_Obrabotka w(dir.path(), hand, all, dialogs, protocolDialogs);
    w.selectElement(2);
    const protocol::ProtocolRecord& shown = w.session()->record();
    QCOMPARE(shown.peakHeight(2, 6), r.peakHeight(2, 6));
    checkStoredResultShown(w, 2, false, concentration[2]);
}

// "Все пики" draws the result before the protocol is written (once, at the end of the run); a write
// that fails is said for every element, and the result stays on screen.
void ProcessingWindowTest::allPeaksDrawTheResultAndSayWhenTheProtocolWasNotWritten() {
    ProgramDir dir;
    const auto folder = dir.base() / "moved";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "w.doc").string();
    std::filesystem::copy_file(example(), file);
    ui::ScriptedDialogs dialogs;
    ScriptedProtocolDialogs protocolDialogs;
    TForm_Obrabotka w(dir.path(), file, {2, {true, false, false, true, false}}, dialogs, protocolDialogs);
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QString drawn;
    connect(&w, &TForm_Obrabotka::stateChanged, this, [&] {
        if (drawn.isEmpty()) drawn = w.concentrationText();
    });
    std::filesystem::rename(folder, dir.base() / "elsewhere"); // the protocol's folder is gone
    w.processAllElements();
    QVERIFY2(drawn.startsWith(QStringLiteral("Концентрация Cu в пробе: = ")), qPrintable(drawn));
    QCOMPARE(w.concentrationText(), drawn);
    const QStringList notes = w.noteText().split(QLatin1Char('\n'));
    QCOMPARE(notes.size(), 2);
    QVERIFY2(notes[0].startsWith(QStringLiteral("Zn: протокол не записан: ")), qPrintable(notes[0]));
    QVERIFY2(notes[1].startsWith(QStringLiteral("Cu: протокол не записан: ")), qPrintable(notes[1]));
    QVERIFY(notes[0].contains(QStringLiteral("w.doc")));
    // One box for the one write; the summary, message 54, still lists both elements.
    QCOMPARE(dialogs.boxes.size(), std::size_t(1));
    QVERIFY(dialogs.boxes[0].starts_with("Протокол не записан: "));
    QCOMPARE(dialogs.messageNumbers(), std::vector<int>{54});
    QVERIFY(!std::filesystem::exists(file));
}

// Processing a document in measurement mode and ending it: the document window comes back inside the
// work area beside the measurement panel, not partly under it.
void ProcessingWindowTest::documentWindowStaysClearOfThePanelsAfterProcessing() {
    ProgramDir dir;
    const std::string file = copyExample(dir, "placed.doc");
    ui::ScriptedDialogs dialogs;
    dialogs.startChoices.push_back(dialogs::kStartOpenFile);
    dialogs.startPaths.push_back(common::utf8ToCp1251(file));
    ScriptedProtocolDialogs protocolDialogs;
    std::filesystem::current_path(dir.path());
    shell::TForm_main main(dir.path(), dialogs);
    main.setProtocolDialogs(protocolDialogs);
    main.resize(1280, 800);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QTRY_COMPARE(main.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* document = main.mdiArea()->subWindowList().front();
    QWidget* measurementPanel = main.findChild<QWidget*>(QStringLiteral("measurementPanel"));
    main.toolButton(QStringLiteral("Измерение"))->click();
    QTRY_VERIFY(measurementPanel->isVisible());
    main.runCommand(shell::Cmd::ProcessingMode);
    QVERIFY(main.processingWindow() != nullptr);
    main.runCommand(shell::Cmd::AutoAll);
    main.runCommand(shell::Cmd::ProcessingMode);
    QTRY_VERIFY(main.processingWindow() == nullptr);
    main.mdiArea()->setActiveSubWindow(document);
    QTest::qWait(50);
    auto inside = [&] {
        const QRect area = main.mdiArea()->viewport()->rect();
        for (QWidget* panel : {measurementPanel, main.findChild<QWidget*>(QStringLiteral("processingPanel"))})
            if (panel->isVisible() && main.mdiArea()->geometry().intersects(panel->geometry())) return false;
        return area.contains(document->geometry());
    };
    QTRY_VERIFY2(inside(),
                 qPrintable(QStringLiteral("document %1..%2, work area %3 wide, measurement panel %4")
                                .arg(document->geometry().left())
                                .arg(document->geometry().right())
                                .arg(main.mdiArea()->viewport()->width())
                                .arg(measurementPanel->isVisible() ? "shown" : "hidden")));
    dialogs.answers = {1, 1, 1};
    main.close();
}

// Under English the processing window, its panel and its dialogs show no Russian word; the result,
// its verdict and the notes come in English. (In Russian the tests above read the same places.)
void ProcessingWindowTest::theProcessingWindowAndItsDialogsSpeakEnglish() {
    const ketra::test::EnglishInterface english;
    QVERIFY2(english.ok, english.error.c_str());
    ProgramDir dir;
    const auto folder = dir.base() / "moved";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "w.doc").string();
    std::filesystem::copy_file(example(), file);
    ui::ScriptedDialogs dialogs;
    ScriptedProtocolDialogs protocolDialogs;
    TForm_Obrabotka w(dir.path(), file, {2, {true, false, false, true, false}}, dialogs, protocolDialogs);
    processing::ProcessingPanel panel;
    processing::ElementSwitch elements;
    panel.attach(&w);
    elements.attach(&w);
    w.resize(1200, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    std::filesystem::rename(folder, dir.base() / "elsewhere"); // the write fails: its notes are shown
    w.processAllElements();
    QVERIFY2(w.concentrationText().startsWith(QStringLiteral("Concentration of Cu in the sample: = ")),
             qPrintable(w.concentrationText()));
    QVERIFY2(w.noteText().startsWith(QStringLiteral("Zn: the protocol was not written: ")),
             qPrintable(w.noteText()));
    QVERIFY2(w.qualityText().startsWith(QStringLiteral("Corrected for dilution: ")),
             qPrintable(w.qualityText()));
    QVERIFY(dialogs.boxes.size() == 1 && dialogs.boxes[0].starts_with("The protocol was not written: "));
    // The reason the file layer gives for the failed write is its own text, not the window's.
    QVERIFY(ketra::test::expectNoCyrillicTexts(&w, {QStringLiteral("Не удаётся создать временный файл")}));
    QVERIFY(ketra::test::expectNoCyrillicTexts(&panel));
    QVERIFY(ketra::test::expectNoCyrillicTexts(&elements));
    // The charts' titles, axes and legends, which the scan of the widgets does not read.
    for (QCustomPlot* plot : w.findChildren<QCustomPlot*>()) {
        // The peak charts' current unit is the chart library's (chart::currentUnit): their quantity only.
        const QString y = plot->yAxis->label();
        QStringList texts{plot->xAxis->label(),
                          plot == w.findChild<QCustomPlot*>(QStringLiteral("Chart_Konc"))
                              ? y
                              : y.section(QLatin1Char('['), 0, 0)};
        for (int g = 0; g < plot->graphCount(); ++g)
            texts << plot->graph(g)->name();
        for (int i = 0; i < plot->plotLayout()->elementCount(); ++i)
            if (auto* title = qobject_cast<QCPTextElement*>(plot->plotLayout()->elementAt(i)))
                texts << title->text();
        for (const QString& t : texts)
            QVERIFY2(!ketra::test::hasCyrillic(t), qPrintable(plot->objectName() + QStringLiteral(": ") + t));
    }
    // The look-ups by the Russian captions still find the buttons.
    QVERIFY(panel.button(QStringLiteral("Все пики")) != nullptr);
    QCOMPARE(panel.button(QStringLiteral("Все пики"))->text(), QStringLiteral("All peaks"));

    protocol::ProtocolRecord record = readBack(example());
    // The element names the example protocol holds are its data, shown as they are.
    const QStringList names = {QStringLiteral("Цинк"), QStringLiteral("Кадмий"), QStringLiteral("Свинец"),
                               QStringLiteral("Медь")};
    processing::ProcessingKindDialog kind("exm.dat", record);
    QVERIFY(ketra::test::expectNoCyrillicTexts(&kind, names));
    processing::SmoothingDialog smoothing("exm.dat", record);
    QVERIFY(ketra::test::expectNoCyrillicTexts(&smoothing));
    processing::ElementRangesDialog ranges("exm.dat", record);
    ranges.setRange(2, {-0.74, 0.3, -0.61}); // beyond the end of the sweep
    ranges.accept();
    QVERIFY2(ranges.problemText().contains(QStringLiteral("outside the sweep")),
             qPrintable(ranges.problemText()));
    QVERIFY(ketra::test::expectNoCyrillicTexts(&ranges, names));
}

QTEST_MAIN(ProcessingWindowTest)
#include "ProcessingWindowTest.moc"
