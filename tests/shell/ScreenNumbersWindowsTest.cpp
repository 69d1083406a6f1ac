// Numbers in the windows: the decimal separator of the screen (a comma, one switch for the process)
// in fields, tables, labels and axis numbers; typed with a comma or a point; written to the files with
// the point, byte for byte as before.
#include "shell/Fixture.h"

#include "common/AtomicFile.h"
#include "common/ShownNumber.h"
#include "document/windows/DataDialogs.h"
#include "simulator/AnalyserSimulator.h"
#include "simulator/windows/TrainingCellDock.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "ui/ScreenNumbers.h"
#include "ui/VoltammogramChart.h"

#include <qcustomplot.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>

using namespace ketra;
using testing::ProgramDir;
using testing::readBack;

namespace {

// The screen's separator for one test; the one before is put back.
struct SeparatorFor {
    explicit SeparatorFor(char c) : before(common::screenSeparator()) { common::setScreenSeparator(c); }
    ~SeparatorFor() { common::setScreenSeparator(before); }
    char before;
};

std::string copyExample(const ProgramDir& dir) {
    const auto to = dir.base() / "exm.dat";
    std::filesystem::copy_file(std::string(KETRA_SOURCE_DIR) + "/data/Base_Pr/Base/exm.dat", to,
                               std::filesystem::copy_options::overwrite_existing);
    return to.string();
}

QStringList tickLabels(QCPAxis* axis) {
    axis->parentPlot()->replot();
    QStringList labels;
    for (const QString& l : axis->tickVectorLabels())
        labels << l;
    return labels;
}

bool anyHas(const QStringList& texts, QChar c) {
    for (const QString& t : texts)
        if (t.contains(c)) return true;
    return false;
}

// The parameter entry opened on `record`, `edit` run on it, then "Ok"; the protocol is written to
// Base_Pr/Base/exm.dat of the record's program folder.
void enterParameters(protocol::ProtocolRecord& record, ui::ScriptedDialogs& dialogs,
                     const std::function<void(document::TForm_LVpar*)>& edit) {
    bool seen = false;
    testing::whenShown<document::TForm_LVpar>([&](document::TForm_LVpar* entry) {
        seen = true;
        edit(entry);
        entry->ok();
        if (entry->isVisible()) entry->cancel();
    });
    document::Vvod_PAR(record, "exm.dat", dialogs);
    QVERIFY(seen);
}

} // namespace

class ScreenNumbersWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void parameterEntryShowsCommasAndTheProtocolKeepsItsPoints();
    void trainingCellShowsAndTakesCommas();
    void numberBoxesShowTheSwitchAndTakeBoth();
    void axisNumbersFollowTheSwitch();
};

void ScreenNumbersWindowsTest::parameterEntryShowsCommasAndTheProtocolKeepsItsPoints() {
    ProgramDir dir;
    const std::string file = copyExample(dir);
    protocol::ProtocolRecord record = readBack(file);
    record.filePath.assignUtf8(dir.path().string());
    ui::ScriptedDialogs dialogs;
    const auto commas = [](const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), ','); };

    // Every number of the entry with a comma; "Ok" as it opened writes the protocol as it stands.
    constexpr int kCellVolumeRow = 11;
    QString shownVolume;
    enterParameters(record, dialogs, [&](document::TForm_LVpar* entry) {
        for (int row : {4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15}) {
            QVERIFY2(entry->value(row).contains(QLatin1Char(',')) &&
                         !entry->value(row).contains(QLatin1Char('.')),
                     qPrintable(QStringLiteral("%1: %2").arg(row).arg(entry->value(row))));
        }
        shownVolume = entry->value(kCellVolumeRow);
    });
    QVERIFY(dialogs.errors.empty());
    const auto before = common::readFileBytes(file);
    QVERIFY(before.has_value());
    QCOMPARE(readBack(file).cellSampleVolume, record.cellSampleVolume);

    // The cell volume typed with a comma.
    enterParameters(record, dialogs, [&](document::TForm_LVpar* entry) {
        entry->setValue(kCellVolumeRow, QStringLiteral("12,5"));
    });
    QVERIFY(dialogs.errors.empty());
    QCOMPARE(record.cellSampleVolume, 12.5);
    const auto edited = common::readFileBytes(file);
    QVERIFY(edited && *edited != *before);
    QCOMPARE(readBack(file).cellSampleVolume, 12.5);
    // The file has the point: no comma more than before.
    QCOMPARE(commas(*edited), commas(*before));
    QVERIFY(edited->find("12.500") != std::string::npos);

    // The old volume typed back as the entry showed it: the protocol is again byte for byte what it was.
    enterParameters(record, dialogs, [&](document::TForm_LVpar* entry) {
        QCOMPARE(entry->value(kCellVolumeRow), QStringLiteral("12,500"));
        entry->setValue(kCellVolumeRow, shownVolume);
    });
    QVERIFY(dialogs.errors.empty());
    QVERIFY(common::readFileBytes(file) == before);

    // One switch: with the point the same entry shows points, and writes the same bytes.
    SeparatorFor point('.');
    enterParameters(record, dialogs, [&](document::TForm_LVpar* entry) {
        QCOMPARE(entry->value(kCellVolumeRow),
                 QString(shownVolume).replace(QLatin1Char(','), QLatin1Char('.')));
    });
    QVERIFY(common::readFileBytes(file) == before);
}

void ScreenNumbersWindowsTest::trainingCellShowsAndTakesCommas() {
    ui::ScriptedDialogs dialogs;
    simulator::SimCell cell;
    simulator::TrainingCellDock dock(dialogs);
    dock.setCell(&cell);
    // The composition as a Russian chemist reads and types it: decimal commas, items apart by ";".
    QCOMPARE(dock.sampleEdit()->text(), QStringLiteral("Zn=0,05; Cd=0,002; Pb=0,01; Cu=0,02"));
    auto* sampleVolume = dock.findChildren<QDoubleSpinBox*>().at(0);
    sampleVolume->clear();
    QTest::keyClicks(sampleVolume, QStringLiteral("0,5"));
    QCOMPARE(sampleVolume->value(), 0.5);
    QVERIFY(dock.addSample());
    QCOMPARE(cell.volume(), 10.5);
    QCOMPARE(cell.concentration("Cd"), 0.002);
    const QString contents = dock.contentsText();
    QVERIFY2(contents.contains(QStringLiteral("Объем: 10,5 см³")), qPrintable(contents));
    QVERIFY2(contents.contains(QStringLiteral("Cd: 0,002 мг/дм³")), qPrintable(contents));
    QVERIFY2(!contents.contains(QLatin1Char('.')), qPrintable(contents));

    // The point form of the command line is still understood; a list it cannot read is refused with
    // an example in the screen's notation.
    cell.setElectrolyte(10);
    dock.sampleEdit()->setText(QStringLiteral("Zn=0.05,Cd=0.002"));
    QVERIFY(dock.addSample());
    QCOMPARE(cell.concentration("Zn"), 0.05);
    QCOMPARE(cell.concentration("Cd"), 0.002);
    dock.sampleEdit()->setText(QStringLiteral("Zn=0,05;;Cd"));
    QVERIFY(!dock.addSample());
    QVERIFY(dock.findChildren<QLabel*>().size() > 0);
    bool said = false;
    for (QLabel* l : dock.findChildren<QLabel*>())
        said = said || l->text() == QStringLiteral("Состав пробы не понят: ожидается Zn=0,05; Cd=0,002");
    QVERIFY(said);
}

void ScreenNumbersWindowsTest::numberBoxesShowTheSwitchAndTakeBoth() {
    struct Case {
        char separator;
        const char* typed;
        double value;
        const char* shown;
    };
    const Case cases[] = {
        {',', "0,150", 0.15, "0,150"}, {',', "0.150", 0.15, "0,150"}, {',', "-1,5", -1.5, "-1,500"},
        {'.', "0,150", 0.15, "0.150"}, {'.', "2.25", 2.25, "2.250"},
    };
    for (const Case& c : cases) {
        SeparatorFor s(c.separator);
        ui::ScreenNumberBox box;
        box.setDecimals(3);
        box.setRange(-5, 5);
        box.clear();
        QTest::keyClicks(&box, QString::fromLatin1(c.typed));
        box.interpretText();
        QCOMPARE(box.value(), c.value);
        QCOMPARE(box.text(), QString::fromLatin1(c.shown));
    }
    // As it is typed: a number on its way is let through, more decimals than the box keeps, letters
    // and two separators are refused, a value out of range waits for more.
    ui::ScreenNumberBox box;
    box.setDecimals(2);
    box.setRange(0, 100);
    const std::pair<const char*, QValidator::State> typed[] = {
        {"12,25", QValidator::Acceptable}, {"12.25", QValidator::Acceptable},
        {"0,", QValidator::Intermediate},  {",", QValidator::Intermediate},
        {"", QValidator::Intermediate},    {"250,5", QValidator::Intermediate},
        {"1,234", QValidator::Invalid},    {"1,2,3", QValidator::Invalid},
        {"1.2.3", QValidator::Invalid},    {"1,2,", QValidator::Invalid},
        {"abc", QValidator::Invalid},
    };
    for (const auto& [text, state] : typed) {
        QString input = QString::fromLatin1(text);
        int pos = 0;
        QVERIFY2(box.validate(input, pos) == state, text);
    }
}

void ScreenNumbersWindowsTest::axisNumbersFollowTheSwitch() {
    {
        QCustomPlot plot;
        ui::useScreenNumbers(&plot);
        plot.resize(400, 300);
        plot.xAxis->setRange(0, 1);
        const QStringList labels = tickLabels(plot.xAxis);
        QVERIFY2(labels.contains(QStringLiteral("0,2")), qPrintable(labels.join(QLatin1Char(' '))));
        QVERIFY2(!anyHas(labels, QLatin1Char('.')), qPrintable(labels.join(QLatin1Char(' '))));
    }
    {
        SeparatorFor point('.');
        QCustomPlot plot;
        ui::useScreenNumbers(&plot);
        plot.resize(400, 300);
        plot.xAxis->setRange(0, 1);
        const QStringList labels = tickLabels(plot.xAxis);
        QVERIFY2(labels.contains(QStringLiteral("0.2")), qPrintable(labels.join(QLatin1Char(' '))));
    }
    // The voltammogram chart's axis numbers (its picture notation) and the readout of the cross.
    ui::VoltammogramChart chart;
    chart.resize(600, 400);
    settings::GraphDesign d = settings::defaultGraphDesign();
    d.leftNumberFormat = 9; // "#,##0.00"
    chart.applyDesign(d, false);
    chart.plot()->yAxis->setRange(0, 1);
    const QStringList labels = tickLabels(chart.plot()->yAxis);
    QVERIFY2(labels.contains(QStringLiteral("0,20")), qPrintable(labels.join(QLatin1Char(' '))));
    QVERIFY2(!anyHas(labels, QLatin1Char('.')), qPrintable(labels.join(QLatin1Char(' '))));
}

QTEST_MAIN(ScreenNumbersWindowsTest)
#include "ScreenNumbersWindowsTest.moc"
