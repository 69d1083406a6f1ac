// A new protocol made and measured in the windows alone, against the simulator: start choice 1,
// the method list, the parameter entry, the additions table and measurement mode driving the
// measurement controller (offscreen, scripted outside dialogs).
#include "Fixture.h"

#include "document/windows/ChildMDI.h"
#include "document/DocumentSession.h"
#include "document/windows/DataDialogs.h"
#include "document/windows/DocumentMeasurement.h"
#include "document/windows/MeasurementPanel.h"
#include "instrument/ZorvComm.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/windows/MethodWindows.h"
#include "methods/windows/PeriodicTableWindow.h"
#include "messages/MessageTexts.h"
#include "processing/windows/ProtocolDialogs.h"
#include "ui/QtDialogs.h"
#include "support/ScriptedDialogs.h"
#include "protocol/ArchiveEvents.h"
#include "protocol/ResultFreshness.h"
#include "shell/windows/MDIKetra.h"
#include "simulator/AnalyserSimulator.h"
#include "simulator/SimulatorBackend.h"
#include "simulator/windows/TrainingCellDock.h"
#include "support/WhenShown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <qcustomplot.h>
#include <QToolButton>

#include <functional>

using namespace ketra;

namespace {

using ketra::testing::whenShown;

// A program directory holding the shipped skeleton (settings, method library).
class Workspace : public testing::ProgramDir {
public:
    Workspace() {
        std::filesystem::copy(
            std::filesystem::path(KETRA_SOURCE_DIR) / "data" / "Base_Pr", path() / "Base_Pr",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(path());
    }
};

bool hasMessage(const ui::ScriptedDialogs& d, int number, const std::string& text = {}) {
    for (const auto& m : d.messages)
        if (m.number == number && (text.empty() || m.text == text)) return true;
    return false;
}

QString trace(const ui::ScriptedDialogs& d, const instrument::MeasurementRun& run) {
    QString t = QStringLiteral("messages:");
    for (const auto& m : d.messages)
        t += QStringLiteral(" %1").arg(m.number);
    t += QStringLiteral(" questions:");
    for (const auto& q : d.questions)
        t += QStringLiteral(" %1").arg(q.number);
    return t + QStringLiteral(" run %1 stage %2 values %3 underway %4 running %5 kind %6")
                   .arg(run.runNumber())
                   .arg(run.stage())
                   .arg(run.valueCount())
                   .arg(run.runUnderWay())
                   .arg(run.running())
                   .arg(run.currentKind());
}

// The archive's side of the core, as a program installs it: every event the windows tell.
class HeardEvents : public protocol::ArchiveObserver {
public:
    HeardEvents() { protocol::installArchiveObserver(this); }
    ~HeardEvents() override { protocol::installArchiveObserver(nullptr); }
    void protocolEvent(const protocol::ArchiveEvent& event) override { events.push_back(event); }
    std::vector<protocol::ArchiveEvent> of(protocol::ArchiveEventKind kind) const {
        std::vector<protocol::ArchiveEvent> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    std::vector<protocol::ArchiveEvent> events;
};

QPoint centre(const char* symbol) {
    const methods::CellRectangle r = methods::CellRect(*methods::findElement(symbol));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void clickZone(document::MeasurementPanel* panel, int kind) {
    static const int ys[7] = {0, 20, 70, 120, 170, 220, 270};
    QTest::mouseClick(panel->picture(), Qt::LeftButton, {}, QPoint(40, ys[kind]));
}

} // namespace

class MeasureWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // As the program does at start.
        simulator::registerSimulatorBackend();
        ::setenv("KETRA_COM2", "sim:speed=200,seed=3", 1);
    }
    void startChoiceOneMakesANoNameProtocolFromTheChosenMethod();
    void aMethodChosenInThePeriodicTableMakesTheNewProtocolAndTheArchiveHearsIt();
    void measuringInTheWindowStoresCurvesStopsAndAveragesCycles();
    void additionsTableChecksItsCells();
    void parameterEntryKeepsTheDateOfAMeasuredProtocol();
    void methodListFollowsItsCaller();
    void measurementModeStaysWholeThroughRefusedClosesAndKindChanges();
};

void MeasureWindowsTest::startChoiceOneMakesANoNameProtocolFromTheChosenMethod() {
    Workspace dir;
    ui::ScriptedDialogs dialogs;
    dialogs.startChoices.push_back(dialogs::kStartNew);
    bool listSeen = false, entrySeen = false;
    whenShown<methods::TForm_SpisokMet>([&](methods::TForm_SpisokMet* list) {
        listSeen = true;
        QCOMPARE(list->windowTitle(), QStringLiteral("СПИСОК МЕТОДИК"));
        QVERIFY(list->button(QStringLiteral("Ok"))->isEnabled());
        QVERIFY(list->grid()->rowCount() >= 6);
        QVERIFY(list->selectNumber(QStringLiteral("2")));
        list->button(QStringLiteral("Ok"))->click();
    });
    whenShown<document::TForm_LVpar>([&](document::TForm_LVpar* entry) {
        entrySeen = true;
        QCOMPARE(entry->value(15), QStringLiteral("4,000")); // the gain the new protocol starts with
        // Today's date and time in the protocols' own forms, whatever the machine's locale.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$")).match(entry->value(1)).hasMatch(),
                 qPrintable(entry->value(1)));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(entry->value(2)).hasMatch(),
                 qPrintable(entry->value(2)));
        QCOMPARE(entry->value(4), QStringLiteral("-1,000"));
        // A value outside its range: message 19 names the parameter and its range, the dialog stays.
        entry->setValue(5, QStringLiteral("-5"));
        entry->ok();
        QVERIFY(hasMessage(dialogs, 19, "Время накопления (допустимо от 0 до 3600 сек)"));
        QVERIFY(entry->isVisible());
        entry->setValue(5, QStringLiteral("10"));
        entry->setValue(7, QStringLiteral("0"));
        entry->ok();
        QVERIFY(hasMessage(dialogs, 19, "Скорость развертки (допустимо от 1 до 2000 мв/сек)"));
        QVERIFY(entry->isVisible());
        entry->setValue(7, QStringLiteral("50"));
        entry->setValue(13, QStringLiteral("25"));
        entry->setValue(14, QStringLiteral("5"));
        // The value column is found by its heading even after the user moved it; a comma is a
        // decimal point.
        entry->grid()->horizontalHeader()->moveSection(3, 0);
        entry->setValue(5, QStringLiteral("10,0"));
        entry->cellClicked(3);
        QVERIFY(entry->list(3)->isVisible());
        entry->cellClicked(4);
        QVERIFY(!entry->list(3)->isVisible());
        entry->ok();
    });
    shell::TForm_main window(dir.path(), dialogs);
    window.resize(1280, 800);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.children().size(), 1, 30000);
    QVERIFY(listSeen && entrySeen);
    auto* w = window.model().session().find(window.activeChild()->documentId());
    QVERIFY(w != nullptr && w->bound);
    QVERIFY(document::isNoName(w->documentPath));
    const protocol::ProtocolRecord r = testing::readBack(w->documentPath);
    QCOMPARE(r.methodNumber.utf8(), std::string("2"));
    QCOMPARE(r.elementSymbol(1).utf8(), std::string("Cd"));
    QCOMPARE(r.rangeMin(1), -0.85);
    QCOMPARE(r.reductionPotential(1), -0.7);
    QCOMPARE(r.gain, 4.0);
    QCOMPARE(r.accumulationTime, 10.0);
    // A new protocol starts with no comment of its own.
    for (const auto& line : r.commentLines)
        QCOMPARE(line.utf8(), std::string());

    // The additions entered in the windows reach the protocol file.
    dialogs.additions = [](protocol::ProtocolRecord& rec) {
        rec.additionConcentration(1) = 1.0;
        for (int j = 1; j <= 4; ++j)
            rec.additionVolume(1, j) = 0.02;
    };
    window.runCommand(shell::Cmd::Additions);
    QCOMPARE(testing::readBack(w->documentPath).additionVolume(1, 4), 0.02);
    QCOMPARE(testing::readBack(w->documentPath).additionConcentration(1), 1.0);
    dialogs.commentText = "Вода, скважина 3";
    window.runCommand(shell::Cmd::Comments);
    QCOMPARE(testing::readBack(w->documentPath).commentLines[0].utf8(), std::string("Вода, скважина 3"));
    dialogs.answers = {2, 1}; // keep the NoName file unsaved, then allow closing
    window.close();
}

void MeasureWindowsTest::aMethodChosenInThePeriodicTableMakesTheNewProtocolAndTheArchiveHearsIt() {
    Workspace dir;
    ui::ScriptedDialogs dialogs;
    HeardEvents heard;
    shell::TForm_main window(dir.path(), dialogs);
    window.runStartStep();
    QVERIFY(heard.events.empty());

    // "Создать": the method list, its periodic table, zinc's method 4 there and "Ok" twice.
    bool tableSeen = false, innerSeen = false, entrySeen = false;
    whenShown<methods::TForm_SpisokMet>([&](methods::TForm_SpisokMet* list) {
        whenShown<methods::TForm_Tab_Mendel>([&](methods::TForm_Tab_Mendel* table) {
            tableSeen = true;
            whenShown<methods::TForm_SpisokMet>([&](methods::TForm_SpisokMet* inner) {
                innerSeen = true;
                QVERIFY(inner->selectNumber(QStringLiteral("4")));
                inner->button(QStringLiteral("Ok"))->click();
            });
            QTest::mouseClick(table->picture(), Qt::LeftButton, {}, centre("Zn"));
            table->button(QStringLiteral("Ok"))->click();
        });
        list->button(QStringLiteral("Мендел."))->click();
        QCOMPARE(list->statusText(), QStringLiteral("Выбрана методика №4"));
        list->button(QStringLiteral("Ok"))->click();
    });
    whenShown<document::TForm_LVpar>([&](document::TForm_LVpar* entry) {
        entrySeen = true;
        entry->ok();
    });
    window.runCommand(shell::Cmd::New);
    QVERIFY(tableSeen && innerSeen && entrySeen);
    QVERIFY(window.activeChild() != nullptr);
    auto* w = window.model().session().find(window.activeChild()->documentId());
    QVERIFY(w != nullptr && w->bound);
    QCOMPARE(testing::readBack(w->documentPath).methodNumber.utf8(), std::string("4"));
    // One entry, as ketra-cli new makes it, naming the file the window shows.
    const auto applied = heard.of(protocol::ArchiveEventKind::MethodApplied);
    QCOMPARE(applied.size(), std::size_t(1));
    QCOMPARE(applied[0].protocolPath.string(), w->documentPath);
    QCOMPARE(applied[0].detail, std::string("методика №4"));

    // The list left with "Выход": no protocol, nothing told.
    whenShown<methods::TForm_SpisokMet>(
        [&](methods::TForm_SpisokMet* list) { list->button(QStringLiteral("Выход"))->click(); });
    window.runCommand(shell::Cmd::New);
    QCOMPARE(heard.events.size(), applied.size());
    dialogs.answers = {1};
    window.close();
}

void MeasureWindowsTest::measuringInTheWindowStoresCurvesStopsAndAveragesCycles() {
    Workspace dir;
    // Method 2 with a short accumulation so that each run lasts well under a second at speed 200.
    protocol::ProtocolRecord start;
    QVERIFY(methods::ApplyMethodToProtocol(dir.path(), "2", start));
    start.accumulationTime = 10;
    start.gain = 4;
    start.additionConcentration(1) = 1.0;
    for (int j = 1; j <= 4; ++j)
        start.additionVolume(1, j) = 0.02;
    // A sweep rate of 0 that reached the file some other way, and results of an earlier processing.
    start.sweepRate = 0;
    start.measurementDate = "01.02.2020";
    start.measurementTime = "09:00:00";
    start.resultSymbols[0] = "Cd";
    start.concByHeight[0] = 0.0125;
    const std::string file = dir.writeProtocol("water.doc", start);
    ui::ScriptedDialogs dialogs;
    dialogs.startChoices.push_back(dialogs::kStartOpenFile);
    dialogs.startPaths.push_back(common::utf8ToCp1251(file));
    shell::TForm_main window(dir.path(), dialogs);
    window.setMeasurementTiming({100, 10, 10, 1.0});
    window.resize(1280, 800);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.children().size(), 1, 30000);
    // The main window owns the connection; no global one is set.
    auto* instrumentLink = &window.analyserConnection();
    QVERIFY(instrument::instrumentConnection() == nullptr);

    // Measurement mode opens the port of Port.dat (2, mapped to the simulator).
    window.runCommand(shell::Cmd::MeasurementMode);
    QVERIFY(hasMessage(dialogs, 39, "2"));
    QCOMPARE(window.portBoxText(), QStringLiteral("com 2"));
    QVERIFY(instrumentLink->transceiver() && instrumentLink->transceiver()->IsOpen());
    document::TFrmMDIChild* child = window.measuringChild();
    QVERIFY(child != nullptr);
    auto& run = child->measurement()->run();
    auto* panel = window.measurementPanel();
    QVERIFY(panel->isVisible());
    QVERIFY(window.trainingCell()->isVisible());
    QVERIFY(panel->parameterLabel(instrument::ParameterId::Tn)->text().contains(QStringLiteral("10,000")));

    // A sweep rate of 0 would never end a sweep: no run starts, and the reason is given.
    clickZone(panel, 1);
    QVERIFY(!run.runUnderWay());
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    QCOMPARE(dialogs.errors[0], std::string("Измерение не начато: неверное значение параметра Скорость "
                                            "развертки = 0 (допустимо от 1 до 2000 мв/сек)"));
    // The label's entry refuses 0 with the range and takes a comma.
    int entries = 0;
    std::function<void(document::TForm_Par*)> enterRate = [&](document::TForm_Par* entry) {
        ++entries;
        entry->edit()->setText(QStringLiteral("0"));
        QVERIFY(!entry->confirm());
        QCOMPARE(dialogs.errors.back(), std::string("Ошибка при вводе значения: Скорость развертки "
                                                    "(допустимо от 1 до 2000 мв/сек)"));
        entry->edit()->setText(QStringLiteral("50,0"));
        QVERIFY(entry->confirm());
    };
    whenShown<document::TForm_Par>(enterRate);
    emit panel->parameterClicked(instrument::ParameterId::Vp);
    QCOMPARE(entries, 1);
    QCOMPARE(run.parameters().vp, 50.0);
    QCOMPARE(testing::readBack(file).sweepRate, 50.0);

    // Background and sample through the start zones, clicked by position.
    clickZone(panel, 1);
    QVERIFY(run.runUnderWay());
    QTRY_VERIFY_WITH_TIMEOUT(run.idle() && child->measurement()->record().curveCount == 1, 30000);
    QVERIFY(hasMessage(dialogs, 47));
    {
        // The new curve stamps the protocol with the moment of measurement and overtakes the
        // results stored before.
        const protocol::ProtocolRecord measured = testing::readBack(file);
        QVERIFY(measured.measurementDate.utf8() != "01.02.2020");
        QVERIFY(protocol::resultsOutOfDate(file, measured, 1));
        QVERIFY(!protocol::resultsOutOfDate(file, measured, 2));
    }
    clickZone(panel, 2);
    QTRY_VERIFY2_WITH_TIMEOUT(run.idle() && child->measurement()->record().curveCount == 2,
                              qPrintable(trace(dialogs, run)), 30000);
    QVERIFY(window.trainingCell()->contentsText().contains(QStringLiteral("Cd")));
    protocol::ProtocolRecord stored = testing::readBack(file);
    QCOMPARE(int(stored.curveCount), 2);
    QVERIFY(stored.current(2, 250) != 0);
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("curveCount"))->text(), QStringLiteral("2"));

    // Stop mid-run: the run is discarded, nothing is stored.
    clickZone(panel, 3);
    QTRY_VERIFY_WITH_TIMEOUT(run.valueCount() > 20, 30000);
    const int runBefore = run.runNumber() - 1;
    panel->stopButton()->click();
    QVERIFY(!run.runUnderWay());
    QCOMPARE(run.runNumber(), runBefore);
    QCOMPARE(int(testing::readBack(file).curveCount), 2);
    QVERIFY(panel->parameterLabel(instrument::ParameterId::Pn)->isEnabled());

    // Two cycles of the first addition, then "Средняя" averages the two runs into its curve.
    // The analyser takes the stop command before the next start.
    auto* sim = dynamic_cast<simulator::AnalyserSimulator*>(instrumentLink->transceiver()->device());
    QVERIFY(sim != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(instrumentLink->sent() && sim->state() == simulator::AnalyserSimulator::State::Idle, 30000);
    panel->cyclesBox()->setValue(2);
    clickZone(panel, 3);
    QTRY_VERIFY2_WITH_TIMEOUT(run.idle() && hasMessage(dialogs, 49), qPrintable(trace(dialogs, run)), 60000);
    QCOMPARE(run.runNumber(), 2);
    QVERIFY(panel->runBox(1)->isChecked() && panel->runBox(2)->isChecked());
    const auto first = run.runSeries(1);
    const auto second = run.runSeries(2);
    QCOMPARE(int(first.size()), 501);
    panel->showPage(1);
    panel->averageButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(run.idle(), 30000);
    QCOMPARE(run.runNumber(), 0);
    stored = testing::readBack(file);
    QCOMPARE(int(stored.curveCount), 3);
    for (int j : {1, 100, 250, 400}) {
        const double expected = (first[std::size_t(j)].current + second[std::size_t(j)].current) / 2;
        QVERIFY2(std::abs(stored.current(3, j + 1) - expected) < 0.01, qPrintable(QString::number(j)));
    }

    // Saved under another name while measuring: the next runs go into the new file.
    const auto renamed = dir.base() / "water2.doc";
    dialogs.savePaths.push_back(renamed);
    window.runCommand(shell::Cmd::SaveAs);
    QVERIFY(window.measuringChild() != nullptr);
    QCOMPARE(window.measuringChild()->measurement()->protocolFile(), renamed);
    QCOMPARE(int(testing::readBack(renamed.string()).curveCount), 3);

    // "Удалить все" leaves no kind chosen. A forced cleaning then starts without one, and the
    // next measurement begins again with the background, without question 27.
    window.runCommand(shell::Cmd::DeleteAll);
    QCOMPARE(int(testing::readBack(renamed.string()).curveCount), 0);
    QCOMPARE(run.currentKind(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(sim->state() == simulator::AnalyserSimulator::State::Idle, 30000);
    window.runCommand(shell::Cmd::ForcedCleaning);
    QVERIFY(run.forcedCleaningActive());
    QCOMPARE(child->measurementStatus()->field(instrument::StatusField::Kind), QStringLiteral("Очистка"));
    panel->stopButton()->click();
    QVERIFY(run.idle());
    QTRY_VERIFY_WITH_TIMEOUT(sim->state() == simulator::AnalyserSimulator::State::Idle, 30000);
    const auto questions = dialogs.questions.size();
    clickZone(panel, 1);
    QCOMPARE(run.currentKind(), 1);
    QTRY_VERIFY2_WITH_TIMEOUT(run.idle() && child->measurement()->record().curveCount == 1,
                              qPrintable(trace(dialogs, run)), 30000);
    QCOMPARE(dialogs.questions.size(), questions);
    QCOMPARE(int(testing::readBack(renamed.string()).curveCount), 1);

    // Leaving measurement mode closes the port.
    window.runCommand(shell::Cmd::MeasurementMode);
    QVERIFY(window.measuringChild() == nullptr);
    QVERIFY(instrumentLink->transceiver() == nullptr);
    QCOMPARE(window.portBoxText(), QStringLiteral("нет"));

    // Closing the document while it measures closes the port, and the port box says so.
    window.runCommand(shell::Cmd::MeasurementMode);
    QCOMPARE(window.portBoxText(), QStringLiteral("com 2"));
    QVERIFY(window.measuringChild() != nullptr);
    {
        // The measured background's run comes back from the buffer; a click on its curve leaves it
        // out of the averaging.
        instrument::MeasurementRun& again = window.measuringChild()->measurement()->run();
        again.setCurrentKind(1);
        window.runCommand(shell::Cmd::BufferLoad);
        QCOMPARE(again.runNumber(), 1);
        QCOMPARE(again.runStates()[0], instrument::RunState::Included);
        ui::VoltammogramChart* chart = window.measuringChild()->chart();
        QCPGraph* g = chart->runGraph(1);
        QVERIFY(g->visible() && g->dataCount() > 100);
        chart->plot()->replot();
        const auto point = g->data()->at(g->dataCount() / 2);
        const QPoint on(int(chart->plot()->xAxis->coordToPixel(point->key)),
                        int(chart->plot()->yAxis->coordToPixel(point->value)));
        QTest::mouseClick(chart->plot(), Qt::LeftButton, {}, on);
        QCOMPARE(again.runStates()[0], instrument::RunState::LeftOut);
        QVERIFY(!g->visible());
    }
    window.measuringChild()->parentWidget()->close();
    QTRY_VERIFY_WITH_TIMEOUT(window.measuringChild() == nullptr, 30000);
    QVERIFY(instrumentLink->transceiver() == nullptr);
    QCOMPARE(window.portBoxText(), QStringLiteral("нет"));
    dialogs.answers = {1};
    window.close();
}

void MeasureWindowsTest::additionsTableChecksItsCells() {
    protocol::ProtocolRecord r = testing::sampleRecord();
    ui::QtDialogs dialogs;
    bool seen = false;
    whenShown<QDialog>([&](QDialog* d) {
        seen = true;
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("table"));
        QCOMPARE(table->rowCount(), 3); // Zn, Cd and the repeated Zn slot
        for (int row = 0; row < 3; ++row) {
            table->item(row, 1)->setText(QStringLiteral("1"));
            for (int c = 2; c <= 5; ++c)
                table->item(row, c)->setText(QStringLiteral("0.02"));
        }
        table->item(1, 1)->setText(QStringLiteral("abc"));
        table->item(1, 5)->setText(QStringLiteral("0,04"));
        auto* ok = d->findChildren<QPushButton*>().front();
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Ok")) ok = b;
        auto* status = d->findChild<QLabel*>(QStringLiteral("status"));
        ok->click();
        QVERIFY(d->isVisible());
        QCOMPARE(status->text(), QStringLiteral("Ошибка при вводе значения: Концентрация добавки для Cd "
                                                "(допустимо больше 0 и не больше 100000 мг/дм³)"));
        QCOMPARE(table->currentRow(), 1);
        QCOMPARE(table->currentColumn(), 1);
        // An addition volume far beyond the cell is refused the same way.
        table->item(1, 1)->setText(QStringLiteral("2,5"));
        table->item(0, 3)->setText(QStringLiteral("1e30"));
        ok->click();
        QVERIFY(d->isVisible());
        QCOMPARE(status->text(), QStringLiteral("Ошибка при вводе значения: Объем добавки №2 для Zn "
                                                "(допустимо от 0 до 10 см3)"));
        table->item(0, 3)->setText(QStringLiteral("0,02"));
        ok->click();
    });
    const auto before = r;
    dialogs.additionsTable("/tmp/x.doc", r);
    QVERIFY(seen);
    QCOMPARE(int(r.status), int(protocol::kStatusAccepted));
    QCOMPARE(r.additionConcentration(2), 2.5);
    QCOMPARE(r.additionVolume(2, 4), 0.04);
    QCOMPARE(r.additionVolume(1, 2), 0.02);

    // Refused and cancelled: nothing is stored.
    r = before;
    whenShown<QDialog>([&](QDialog* d) {
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("table"));
        table->item(0, 1)->setText(QStringLiteral("0"));
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Ok")) b->click();
        QVERIFY(d->isVisible());
        d->reject();
    });
    dialogs.additionsTable("/tmp/x.doc", r);
    QCOMPARE(r.additionConcentration(1), before.additionConcentration(1));
    QVERIFY(r.status != protocol::kStatusAccepted);
}

void MeasureWindowsTest::parameterEntryKeepsTheDateOfAMeasuredProtocol() {
    Workspace dir;
    protocol::ProtocolRecord start;
    QVERIFY(methods::ApplyMethodToProtocol(dir.path(), "2", start));
    start.gain = 4;
    start.totalSampleVolume = 25;
    start.initialAmount = 5;
    start.measurementDate = "01.02.2020";
    start.measurementTime = "09:00:00";
    start.curveCount = 2;
    for (int k = 1; k <= 2; ++k)
        for (int i = 1; i <= protocol::kPoints; ++i) {
            start.potential(k, i) = -1.0 + (i - 1) / 500.0;
            start.current(k, i) = 10.0 * k + i;
        }
    const std::string file = dir.writeProtocol("dated.doc", start);
    ui::ScriptedDialogs dialogs;
    dialogs.startChoices.push_back(dialogs::kStartOpenFile);
    dialogs.startPaths.push_back(common::utf8ToCp1251(file));
    shell::TForm_main window(dir.path(), dialogs);
    window.resize(1280, 800);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.children().size(), 1, 30000);
    bool seen = false;
    whenShown<document::TForm_LVpar>([&](document::TForm_LVpar* entry) {
        seen = true;
        QCOMPARE(entry->value(1), QStringLiteral("01.02.2020"));
        QCOMPARE(entry->value(2), QStringLiteral("09:00:00"));
        entry->setValue(7, QStringLiteral("30,5"));
        entry->ok();
    });
    window.runCommand(shell::Cmd::Parameters);
    QVERIFY(seen);
    QVERIFY(dialogs.messages.empty());
    const protocol::ProtocolRecord back = testing::readBack(file);
    QCOMPARE(back.sweepRate, 30.5);
    QCOMPARE(back.measurementDate.utf8(), std::string("01.02.2020"));
    QCOMPARE(back.measurementTime.utf8(), std::string("09:00:00"));
    dialogs.answers = {1};
    window.close();
}

void MeasureWindowsTest::methodListFollowsItsCaller() {
    Workspace dir;
    ui::ScriptedDialogs dialogs;
    protocol::ProtocolRecord r;
    methods::TForm_SpisokMet zinc(dir.path(), "Zn", "Мендел", r, dialogs);
    QVERIFY(!zinc.filterBox()->isEnabled());
    QVERIFY(!zinc.button(QStringLiteral("Удалить"))->isEnabled());
    QVERIFY(!zinc.button(QStringLiteral("Мендел."))->isEnabled());
    QCOMPARE(zinc.grid()->rowCount(), 2);
    QCOMPARE(zinc.countText(), QStringLiteral(" 2"));
    QCOMPARE(zinc.grid()->columnCount(), 5);
    methods::TForm_SpisokMet all(dir.path(), "Все методики", "Все", r, dialogs);
    QVERIFY(!all.button(QStringLiteral("Ok"))->isEnabled());
    QVERIFY(!all.button(QStringLiteral("Удалить"))->isEnabled());
    // "Ok" with nothing selected: message 6.
    all.grid()->clearSelection();
    all.controller().choose(-1, dialogs);
    QVERIFY(hasMessage(dialogs, 6));
    // The view of a method: its parameter file in the second column.
    methods::TForm_Metodika view("water.doc", "2", dir.path(), dialogs);
    QCOMPARE(view.windowTitle(), QStringLiteral(" Методика (water.doc)   (Файл : Metod2.met)"));
    QCOMPARE(view.table()->item(4, 1)->text().trimmed(), QStringLiteral("Cd"));
    QVERIFY(view.numberText().startsWith(QStringLiteral("  №2  Cd - Кадмий Pb")));
}

namespace {

// The processing-kind dialog answered "Ok" for the main element, whatever the protocol holds.
class MainElementOnly : public processing::ProtocolDialogs {
public:
    bool Vid_Obrabotki(const std::string&, const protocol::ProtocolRecord&,
                       processing::ProcessingChoice& choice) override {
        choice.kind = 1;
        choice.selected = {true, false, false, false, false};
        return true;
    }
    void Sglagivanie(const std::string&, protocol::ProtocolRecord&) override {}
    void VDiap(const std::string&, protocol::ProtocolRecord&) override {}
};

} // namespace

// A close of the measuring document that is refused or cancelled, an exit answered "Нет" and a
// change of kind with runs not yet averaged leave the measurement as it was: the port open, the
// runs asked about, and the audit trail hearing only of curves measured or changed.
void MeasureWindowsTest::measurementModeStaysWholeThroughRefusedClosesAndKindChanges() {
    Workspace dir;
    protocol::ProtocolRecord start;
    QVERIFY(methods::ApplyMethodToProtocol(dir.path(), "2", start));
    start.accumulationTime = 10;
    start.gain = 4;
    start.sweepRate = 50;
    // A new protocol of an earlier day, not yet saved under a name of its own.
    const std::string file = dir.writeProtocol("NoName5.doc", start);
    ui::ScriptedDialogs dialogs;
    MainElementOnly kinds;
    HeardEvents heard;
    dialogs.startChoices.push_back(dialogs::kStartOpenFile);
    dialogs.startPaths.push_back(common::utf8ToCp1251(file));
    shell::TForm_main window(dir.path(), dialogs);
    window.setProtocolDialogs(kinds);
    window.setMeasurementTiming({100, 10, 10, 1.0});
    window.resize(1280, 800);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.children().size(), 1, 30000);
    window.runCommand(shell::Cmd::MeasurementMode);
    document::TFrmMDIChild* child = window.measuringChild();
    QVERIFY(child != nullptr);
    instrument::TZorvComm& link = window.analyserConnection();
    auto* panel = window.measurementPanel();
    bool ranBefore = false;
    const auto measuresWhole = [&](int kind, const char* step) {
        QVERIFY2(window.measuringChild() == child, step);
        QVERIFY2(link.transceiver() != nullptr && link.transceiver()->IsOpen(), step);
        QCOMPARE(window.portBoxText(), QStringLiteral("com 2"));
        QVERIFY2(panel->isVisible(), step);
        instrument::MeasurementRun& run = child->measurement()->run();
        auto* sim = dynamic_cast<simulator::AnalyserSimulator*>(link.transceiver()->device());
        // The analyser has taken the stop command of the last run before the next start.
        QTRY_VERIFY_WITH_TIMEOUT((!ranBefore || link.sent()) && sim != nullptr &&
                                     sim->state() == simulator::AnalyserSimulator::State::Idle,
                                 30000);
        ranBefore = true;
        clickZone(panel, kind);
        QVERIFY2(run.runUnderWay(), qPrintable(QString::fromUtf8(step) + QLatin1Char(' ') + trace(dialogs, run)));
        QTRY_VERIFY2_WITH_TIMEOUT(run.idle() && run.runNumber() > 0, qPrintable(trace(dialogs, run)), 30000);
    };
    measuresWhole(1, "at the start");

    // Question 16 answered "Отмена": the window stays, measuring, its port open.
    dialogs.answers = {3};
    child->parentWidget()->close();
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.questions.back().number, 16);
    measuresWhole(1, "after question 16 was cancelled");

    // Message 56: the document is being processed, the window stays measuring.
    window.runCommand(shell::Cmd::ProcessingMode);
    QVERIFY(window.processingWindow() != nullptr);
    auto* childSub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    QVERIFY(childSub != nullptr);
    window.mdiArea()->setActiveSubWindow(childSub);
    childSub->close();
    QCoreApplication::processEvents();
    QVERIFY(hasMessage(dialogs, 56));
    window.runCommand(shell::Cmd::ProcessingMode);
    QTRY_VERIFY(window.processingWindow() == nullptr);
    window.mdiArea()->setActiveSubWindow(childSub);
    measuresWhole(1, "after message 56");

    // "Нет" to the exit question: the program and its port stay, the next run starts.
    dialogs.answers = {2};
    window.close();
    QVERIFY(window.isVisible());
    measuresWhole(1, "after the exit was refused");

    // Two runs of the sample, not averaged; starting the background asks about them. "Да" averages
    // them into the sample's curve: the trail hears of a changed curve, not of one measured again.
    instrument::MeasurementRun& run = child->measurement()->run();
    panel->cyclesBox()->setValue(2);
    measuresWhole(2, "the sample's first run");
    QTRY_VERIFY2_WITH_TIMEOUT(run.idle() && hasMessage(dialogs, 49), qPrintable(trace(dialogs, run)), 60000);
    QCOMPARE(run.runNumber(), 2);
    panel->cyclesBox()->setValue(1);
    const auto measuredSamples = heard.of(protocol::ArchiveEventKind::CurveStored).size();
    const auto editedBefore = heard.of(protocol::ArchiveEventKind::CurveEdited).size();
    const auto questionsBefore = dialogs.questions.size();
    dialogs.answers = {1};
    measuresWhole(1, "the background after the sample's runs");
    QCOMPARE(dialogs.questions.size(), questionsBefore + 1);
    QCOMPARE(dialogs.questions.back().number, 31);
    const auto edited = heard.of(protocol::ArchiveEventKind::CurveEdited);
    QCOMPARE(edited.size(), editedBefore + 1);
    QCOMPARE(edited.back().curveKind, 2);
    QCOMPARE(edited.back().detail, std::string("среднее измерений"));
    const auto stored = heard.of(protocol::ArchiveEventKind::CurveStored);
    QCOMPARE(stored.size(), measuredSamples + 1); // the background just measured
    QCOMPARE(stored.back().curveKind, 1);

    // Runs of the background answered "Нет" when the sample starts: they leave the chart, and the
    // operations line says where they are.
    measuresWhole(1, "a second background run");
    QCOMPARE(run.runNumber(), 2);
    dialogs.answers = {2};
    measuresWhole(2, "the sample after the background's runs");
    QCOMPARE(dialogs.questions.back().number, 31);
    QVERIFY2(window.operationsText().contains(QStringLiteral("не усреднены")), qPrintable(window.operationsText()));
    const std::string asked = messages::composeQuestion(31, {});
    QVERIFY(asked.find("остаются только в буфере") != std::string::npos);

    dialogs.answers = {2, 1}; // NoName5.doc of an earlier day is kept; then leave
    window.close();
}

QTEST_MAIN(MeasureWindowsTest)
#include "MeasureWindowsTest.moc"
