// The import window drives the import session: a file chosen, kinds given in the list and on the
// chart, elements typed, the usual additions table filled, and the protocol it writes processes to
// the concentration the additions imply.
#include "importer/windows/ImportWindow.h"
#include "language/Language.h"
#include "processing/ProcessingSession.h"
#include "protocol/ProtocolFile.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/VisibleTexts.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <cmath>
#include <fstream>

using namespace ketra;

namespace {

const std::filesystem::path kFiles = KETRA_IMPORT_FILES;

class Sink : public common::MessageSink {
public:
    void showMessage(std::string_view text) override { messages += std::string(text) + "\n"; }
    std::string messages;
};

void click(QWidget& window, const char* name) {
    auto* b = window.findChild<QPushButton*>(QString::fromUtf8(name));
    QVERIFY2(b != nullptr, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aTableOfAdditionsBecomesAProtocolThatProcesses() {
        testing::TempProgramDir dir;
        ui::ScriptedDialogs dialogs;
        importer::ImportController controller(dir.path());
        importer::ImportWindow w(controller, dialogs, dir.path());
        w.show();

        // A file that is not one: the status names it and its line; no curve comes in.
        const auto bad = dir / "bad.csv";
        {
            std::ofstream(bad) << "E/V;I/uA\n-0,5;1\n-0,4;?\n-0,3;2\n";
        }
        dialogs.openPaths = {bad, kFiles / "cd_additions_uA.csv"};
        click(w, "addFile");
        auto* status = w.findChild<QLabel*>(QStringLiteral("status"));
        QVERIFY(status->text().contains(QStringLiteral("bad.csv, строка 3, столбец 2")));
        QCOMPARE(controller.curveCount(), 0);
        click(w, "addFile");
        auto* curves = w.findChild<QTableWidget*>(QStringLiteral("curves"));
        QCOMPARE(curves->rowCount(), 7);
        auto* chart = w.findChild<QCustomPlot*>(QStringLiteral("chart"));
        QCOMPARE(chart->graphCount(), 7);

        // The three replicates of the sample selected in the list.
        w.selectCurve(1, false);
        w.selectCurve(2, true);
        w.selectCurve(3, true);
        click(w, "kind2");
        // Additions picked by clicking their curves on the chart.
        for (int n = 4; n <= 7; ++n) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            emit chart->plottableClick(chart->graph(n - 1), 0, &press);
            click(w, ("kind" + std::to_string(n - 1)).c_str());
        }
        QCOMPARE(controller.request().kinds[1], (std::vector<int>{1, 2, 3}));
        for (int k = 3; k <= 6; ++k) QCOMPARE(controller.kindOf(k + 1), k);
        QCOMPARE(curves->item(0, 3)->text(), QStringLiteral("Проба"));
        QCOMPARE(curves->item(6, 3)->text(), QStringLiteral("Добавка №4"));

        // Creating before the additions are known is refused with the reason; nothing is chosen.
        w.findChild<QLineEdit*>(QStringLiteral("elements"))->setText(QStringLiteral("Cd:-0,75:-0,5"));
        w.findChild<QLineEdit*>(QStringLiteral("cellVolume"))->setText(QStringLiteral("10"));
        click(w, "create");
        QVERIFY(status->text().contains(QStringLiteral("концентрация стандарта")));
        QVERIFY(dialogs.fileChoices.size() == 2);

        // The usual additions table, filled for the element the window names.
        dialogs.additions = [](protocol::ProtocolRecord& r) {
            QCOMPARE(r.elementSymbol(1).view(), std::string_view("Cd"));
            r.additionConcentration(1) = 1.0;
            for (int j = 1; j <= 4; ++j) r.additionVolume(1, j) = 0.05;
        };
        click(w, "additions");
        QCOMPARE(dialogs.tables.size(), std::size_t(1));

        // The picture of the window in docs/: KETRA_IMPORT_SHOT=docs/import-window.png.
        if (const QByteArray shot = qgetenv("KETRA_IMPORT_SHOT"); !shot.isEmpty()) {
            w.selectCurve(4, false);
            QVERIFY(w.grab().save(QString::fromLocal8Bit(shot)));
        }

        const auto out = dir / "Base_Pr" / "imported.DOC";
        dialogs.savePaths = {out};
        click(w, "create");
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(w.createdProtocol() && *w.createdProtocol() == out);

        // The file holds what the session builds, and processing finds 0.01 mg/dm3 in the cell.
        auto record = std::make_unique<protocol::ProtocolRecord>();
        Sink sink;
        protocol::readProtocolFile(out, *record, sink);
        QVERIFY2(record->status != protocol::kStatusReadFailed, sink.messages.c_str());
        const auto built = controller.build();
        QVERIFY(built.record);
        QCOMPARE(record->curveCount, built.record->curveCount);
        QCOMPARE(record->additionVolume(1, 3), 0.05);
        processing::ProcessingSession session(*record);
        session.setProtocolPath(out);
        const auto reports = session.runAutomatic({1}, processing::kSignalHeight, false);
        QCOMPARE(reports.size(), std::size_t(1));
        QVERIFY(reports[0].stored);
        const double cell = reports[0].results.cellConcentration(reports[0].lastKind, processing::kSignalHeight);
        QVERIFY2(std::fabs(cell - 0.01) < 0.0002, std::to_string(cell).c_str());
    }

    // The method is picked from the library's list; its elements go to the additions table.
    void aMethodOfTheLibraryGivesTheElements() {
        ui::ScriptedDialogs dialogs;
        const auto data = std::filesystem::path(KETRA_SOURCE_DIR) / "data";
        importer::ImportController controller(data);
        importer::ImportWindow w(controller, dialogs, data);
        auto* method = w.findChild<QComboBox*>(QStringLiteral("method"));
        QCOMPARE(method->count(), 7);
        method->setCurrentIndex(method->findData(QStringLiteral("2")));
        QVERIFY(method->currentText().startsWith(QStringLiteral("2 — Cd: ")));
        std::string symbols;
        dialogs.additions = [&](protocol::ProtocolRecord& r) {
            symbols = r.elementSymbol(1).utf8() + "," + r.elementSymbol(2).utf8();
        };
        click(w, "additions");
        QCOMPARE(symbols, std::string("Cd,Pb"));
        QCOMPARE(controller.request().methodNumber, std::string("2"));
    }

    // The preview draws potentials in mV and currents in a unit that shows them as plain numbers,
    // whatever units the file was written in; the axis titles name those units.
    void thePreviewAxesNameTheirUnits_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("currentTitle");
        QTest::addColumn<double>("firstPotential");
        QTest::addColumn<double>("firstCurrent");
        QTest::newRow("µA, mV") << "cd_additions_uA.csv" << "Ток [мкА]" << -1000.0 << 0.198310;
        QTest::newRow("nA, mV") << "cd_additions_nA.csv" << "Ток [мкА]" << -1000.0 << 0.198310;
        QTest::newRow("A, V") << "rows_A.csv" << "Ток [нА]" << -800.0 << 220.0;
    }
    void thePreviewAxesNameTheirUnits() {
        QFETCH(QString, file);
        QFETCH(QString, currentTitle);
        QFETCH(double, firstPotential);
        QFETCH(double, firstCurrent);
        testing::TempProgramDir dir;
        ui::ScriptedDialogs dialogs;
        importer::ImportController controller(dir.path());
        importer::ImportWindow w(controller, dialogs, dir.path());
        dialogs.openPaths = {kFiles / file.toStdString()};
        click(w, "addFile");
        QVERIFY(controller.curveCount() > 0);
        auto* chart = w.findChild<QCustomPlot*>(QStringLiteral("chart"));
        QCOMPARE(chart->xAxis->label(), QStringLiteral("Потенциал [мВ]"));
        QCOMPARE(chart->yAxis->label(), currentTitle);
        const auto first = chart->graph(0)->data()->at(0);
        QVERIFY2(std::fabs(first->key - firstPotential) < 1e-9, qPrintable(QString::number(first->key)));
        QVERIFY2(std::fabs(first->value - firstCurrent) < 1e-9 * std::fabs(firstCurrent),
                 qPrintable(QString::number(first->value)));
        // Plain numbers on the current axis: its top lies between 1 and 1000 of the unit.
        const double top = std::max(std::fabs(chart->yAxis->range().upper), std::fabs(chart->yAxis->range().lower));
        QVERIFY2(top >= 1 && top < 1000, qPrintable(QString::number(top)));
    }

    void unitsChosenInTheWindowReadAFileThatNamesNone() {
        testing::TempProgramDir dir;
        ui::ScriptedDialogs dialogs;
        importer::ImportController controller(dir.path());
        importer::ImportWindow w(controller, dialogs, dir.path());
        dialogs.openPaths = {kFiles / "tab_no_units.txt"};
        click(w, "addFile");
        QCOMPARE(controller.curveCount(), 0);
        auto* potential = w.findChild<QComboBox*>(QStringLiteral("potentialUnit"));
        auto* current = w.findChild<QComboBox*>(QStringLiteral("currentUnit"));
        potential->setCurrentText(QStringLiteral("мВ"));
        current->setCurrentText(QStringLiteral("мкА"));
        dialogs.openPaths = {kFiles / "tab_no_units.txt"};
        click(w, "addFile");
        QCOMPARE(controller.curveCount(), 2);
        QCOMPARE(controller.curve(1).potential.front().scaled(0), -0.8);
        // Back to "из файла": the file cannot be read so; it stays as it was read.
        potential->setCurrentIndex(0);
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("status"))->text().contains(QStringLiteral("единица потенциала")));
        QCOMPARE(controller.curveCount(), 2);
    }

    // The command's reading options are in the window: the columns picked, the readings the
    // instrument flagged shown, the sign turned and the common grid asked for, the warning of
    // downward peaks shown before the protocol is saved.
    void theCommandsOptionsAreInTheWindow() {
        testing::TempProgramDir dir;
        ui::ScriptedDialogs dialogs;
        importer::ImportController controller(dir.path());
        importer::ImportWindow w(controller, dialogs, dir.path());
        auto* status = w.findChild<QLabel*>(QStringLiteral("status"));

        // Two potential columns: refused until one is picked.
        const auto table = dir / "two_potentials.csv";
        {
            std::ofstream out(table);
            out << "t/s;control/V;Ewe/V;I/uA\n";
            for (int i = 0; i <= 100; ++i) {
                const double e = -1.0 + 0.005 * i;
                out << i << ";" << e << ";" << e + 0.0005 << ";" << 20 - 15 * std::exp(-std::pow((e + 0.6) / 0.03, 2)) << "\n";
            }
        }
        dialogs.openPaths = {table};
        click(w, "addFile");
        QCOMPARE(controller.curveCount(), 0);
        QVERIFY(status->text().contains(QStringLiteral("--potential-column")));
        auto* potentialColumn = w.findChild<QComboBox*>(QStringLiteral("potentialColumn"));
        potentialColumn->setCurrentText(QStringLiteral("Ewe/V"));
        emit potentialColumn->lineEdit()->editingFinished();
        QCOMPARE(controller.readOptions().potentialColumn, std::string("Ewe/V"));
        dialogs.openPaths = {table};
        click(w, "addFile");
        QCOMPARE(controller.curveCount(), 1);
        QCOMPARE(controller.curve(1).potential.front().scaled(0), -0.9995);
        QVERIFY(potentialColumn->findText(QStringLiteral("control/V")) > 0); // the file's titles offered

        // A real file whose instrument flagged two readings: the list says so. (The column chosen
        // above holds for every file read, as the command's option does: back to the titles.)
        potentialColumn->setCurrentIndex(0);
        emit potentialColumn->activated(0);
        QCOMPARE(controller.readOptions().potentialColumn, std::string());
        dialogs.openPaths = {std::filesystem::path(KETRA_FIELD_FILES) / "gamry" / "ocvcurve_data.dta"};
        click(w, "addFile");
        auto* curves = w.findChild<QTableWidget*>(QStringLiteral("curves"));
        QCOMPARE(curves->rowCount(), 2);
        QCOMPARE(curves->item(1, 4)->text(), QStringLiteral("перегрузка 2"));
        QCOMPARE(curves->item(0, 4)->text(), QString());

        // The downward peak is named with the option before anything is saved.
        w.selectCurve(1, false);
        click(w, "kind2");
        w.findChild<QLineEdit*>(QStringLiteral("elements"))->setText(QStringLiteral("Cd:-0,7:-0,5"));
        dialogs.savePaths = {dir / "Base_Pr" / "down.DOC"};
        click(w, "create");
        QCOMPARE(dialogs.boxes.size(), std::size_t(1));
        QVERIFY(dialogs.boxes[0].find("--invert-current") != std::string::npos);

        // The check boxes drive the same request the command's options do; turned, no warning.
        auto* invert = w.findChild<QCheckBox*>(QStringLiteral("invertCurrent"));
        invert->setChecked(true);
        w.findChild<QCheckBox*>(QStringLiteral("commonGrid"))->setChecked(true);
        QVERIFY(controller.request().invertCurrent);
        QVERIFY(controller.request().commonGrid);
        const auto built = controller.build();
        QVERIFY2(built.record, built.error.c_str());
        QVERIFY(built.warnings.empty());
        QVERIFY(built.record->current(2, 1) < 0);
    }

    // In English, with a file read and its curves given kinds: the window's texts, the status after
    // reading and after a refused build, the preview's axes, the kinds in the list and the file
    // choices hold no Russian.
    void speaksEnglishWithAFileRead() {
        std::string error;
        QVERIFY2(language::applyLanguage(language::Language::English, &error), error.c_str());
        {
            testing::TempProgramDir dir;
            ui::ScriptedDialogs dialogs;
            importer::ImportController controller(dir.path());
            importer::ImportWindow w(controller, dialogs, dir.path());
            w.show();
            auto* status = w.findChild<QLabel*>(QStringLiteral("status"));
            dialogs.openPaths = {kFiles / "chi_swv.txt"};
            click(w, "addFile");
            QCOMPARE(controller.curveCount(), 3);
            QVERIFY2(status->text().startsWith(
                         QStringLiteral("Read file chi_swv.txt: curves 3; Square Wave Voltammetry, "
                                        "recorded 03.11.2026 10:21:07, step 4 mV")),
                     qPrintable(status->text()));
            w.selectCurve(1, false);
            click(w, "kind2");
            w.selectCurve(2, false);
            click(w, "kind3");
            auto* curves = w.findChild<QTableWidget*>(QStringLiteral("curves"));
            QCOMPARE(curves->item(0, 3)->text(), QStringLiteral("Sample"));
            QCOMPARE(curves->item(1, 3)->text(), QStringLiteral("Addition 1"));
            QCOMPARE(curves->item(2, 3)->text(), QStringLiteral("No kind"));
            auto* chart = w.findChild<QCustomPlot*>(QStringLiteral("chart"));
            QCOMPARE(chart->xAxis->label(), QStringLiteral("Potential [mV]"));
            QCOMPARE(chart->yAxis->label(), QStringLiteral("Current [nA]"));
            QVERIFY(ketra::test::expectNoCyrillicTexts(&w));

            // Refused: the additions' data are missing; the reason in English.
            w.findChild<QLineEdit*>(QStringLiteral("elements"))->setText(QStringLiteral("Cd:-0.75:-0.5"));
            click(w, "create");
            QVERIFY2(status->text().contains(QStringLiteral(" is not set")) &&
                         !ketra::test::hasCyrillic(status->text()),
                     qPrintable(status->text()));
            w.findChild<QLineEdit*>(QStringLiteral("cellVolume"))->setText(QStringLiteral("x"));
            click(w, "create");
            QCOMPARE(status->text(),
                     QStringLiteral("Sample volume in the cell: «x» is not a number above zero"));
            QCOMPARE(dialogs.fileChoices.size(), std::size_t(1));
            QCOMPARE(dialogs.fileChoices[0].title, std::string("File with curves"));
            QCOMPARE(dialogs.fileChoices[0].filter,
                     std::string("Tables and potentiostat files (*.csv *.txt *.dta *.DTA *.pssession *.mpt)"
                                 "|*.csv *.txt *.dta *.DTA *.pssession *.mpt|All files (*.*)|*"));
        }
        QVERIFY(language::applyLanguage(language::Language::Russian, &error));
    }
};

QTEST_MAIN(ImportWindowTest)
#include "ImportWindowTest.moc"
