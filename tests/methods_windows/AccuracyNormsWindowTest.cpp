// The page "Показатели точности" (offscreen): what is typed into the table reaches the editor, a
// wrong row is shown and nothing written, a right table is written.
#include "methods/windows/AccuracyNormsWindow.h"
#include "common/AtomicFile.h"
#include "methods/AccuracyNorms.h"
#include "support/ScriptedDialogs.h"
#include "ShippedLibraryCopy.h"

#include <QTableWidget>
#include <QTest>

using namespace ketra;

class AccuracyNormsWindowTest : public QObject {
    Q_OBJECT
private slots:
    void typedRowsAreCheckedThenWritten();
};

void AccuracyNormsWindowTest::typedRowsAreCheckedThenWritten() {
    Library lib;
    ui::ScriptedDialogs dialogs;
    methods::AccuracyNormsWindow w(lib.path(), dialogs);
    QVERIFY(w.open("1"));
    QCOMPARE(w.table()->rowCount(), 0); // shipped methods carry no norms
    const QString main = QString::fromStdString(w.editor().elements().front());

    w.addRow();
    QCOMPARE(w.table()->rowCount(), 1);
    QCOMPARE(w.table()->item(0, 0)->text(), main);
    const char* typed[] = {nullptr, "0,01", "1", "20", "x", ""};
    for (int c = 1; c < methods::AccuracyNormsEditor::Columns; ++c)
        w.table()->item(0, c)->setText(QString::fromUtf8(typed[c]));
    QVERIFY(!w.save());
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    QVERIFY2(dialogs.errors.front().starts_with("Строка 1: r, %: не число"), dialogs.errors.front().c_str());
    QVERIFY(!std::filesystem::exists(methods::accuracyNormsPath(lib.path(), "1")));

    w.table()->item(0, 4)->setText(QStringLiteral("18"));
    QVERIFY(w.save());
    const auto norms = methods::readAccuracyNorms(lib.path(), "1");
    QVERIFY(norms);
    QCOMPARE(norms->ranges.size(), std::size_t(1));
    QCOMPARE(norms->ranges.front().r, 18.0);
    QCOMPARE(norms->ranges.front().from, 0.01);

    // Read again by a new page: the row is there.
    methods::AccuracyNormsWindow again(lib.path(), dialogs);
    QVERIFY(again.open("1"));
    QCOMPARE(again.table()->rowCount(), 1);
    QCOMPARE(again.table()->item(0, 1)->text(), QStringLiteral("0,01"));
    again.table()->setCurrentCell(0, 0);
    again.removeSelectedRow();
    QVERIFY(again.save());
    QVERIFY(!std::filesystem::exists(methods::accuracyNormsPath(lib.path(), "1")));

    // A method that is not in the library is refused with the reason.
    methods::AccuracyNormsWindow missing(lib.path(), dialogs);
    QVERIFY(!missing.open("999"));
    QCOMPARE(dialogs.errors.size(), std::size_t(2));
}

QTEST_MAIN(AccuracyNormsWindowTest)
#include "AccuracyNormsWindowTest.moc"
