// The element and method chooser in its window (offscreen, scripted outside dialogs), on a copy of
// the shipped method library.
#include "methods/windows/PeriodicTableWindow.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "common/ShownNumber.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/windows/MethodImportWindow.h"
#include "methods/windows/MethodWindows.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "ShippedLibraryCopy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <random>

using namespace ketra;

namespace {

using ketra::testing::whenShown;

// Returns the pixel at the middle of the element's cell in the table picture; it dereferences
// findElement's result, so the symbol must be one the element table knows.
QPoint centre(const char* symbol) {
    const methods::CellRectangle r = methods::CellRect(*methods::findElement(symbol));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// True if any message the scripted dialogs recorded so far carries this number. The tests never
// clear the messages, so a check also sees messages from earlier steps of the same test.
bool hasMessage(const ui::ScriptedDialogs& d, int number) {
    for (const auto& m : d.messages)
        if (m.number == number) return true;
    return false;
}

} // namespace

// Each test builds its own copy of the shipped library, so a method one test imports never reaches
// another.
class PeriodicTableWindowTest : public QObject {
    Q_OBJECT
private slots:
    void choosingZincThroughTheTableFillsTheRecord();
    void lookUpOnlyPointsAndCancels();
    void importWritesAMethodAndADamagedFileNothing();
    void theLoaderShowsTheMethodBeforeItIsImported();
    void methodListReachesTheTable();
};

void PeriodicTableWindowTest::choosingZincThroughTheTableFillsTheRecord() {
    Library lib;
    ui::ScriptedDialogs dialogs;
    protocol::ProtocolRecord record;
    // The record starts at method 2 so that the expected record below can be built from the same
    // start. Applying method 4 to it, then setting number 4 and status 1, must give exactly what
    // the chooser wrote back.
    record.methodNumber.assign("2");
    bool listSeen = false, tableSeen = false;
    // Handlers given to whenShown run once a window of that type appears. The list's handler is
    // registered inside the table's handler before the click on zinc, because that click shows the
    // list and listSeen is checked as soon as the click returns.
    whenShown<methods::TForm_Tab_Mendel>([&](methods::TForm_Tab_Mendel* table) {
        tableSeen = true;
        QCOMPARE(table->windowTitle(), QStringLiteral("Выбор элемента и методики измерения"));
        QVERIFY(table->button(QStringLiteral("Ok"))->isEnabled());
        whenShown<methods::TForm_SpisokMet>([&](methods::TForm_SpisokMet* list) {
            listSeen = true;
            QCOMPARE(list->grid()->rowCount(), 2); // zinc only
            QVERIFY(list->selectNumber(QStringLiteral("4")));
            list->button(QStringLiteral("Ok"))->click();
        });
        QTest::mouseClick(table->picture(), Qt::LeftButton, {}, centre("Zn"));
        QVERIFY(listSeen);
        QCOMPARE(table->symbolText(), QStringLiteral("Zn"));
        QCOMPARE(table->nameText(), QStringLiteral("Цинк"));
        QVERIFY(table->chosenText().startsWith(QStringLiteral("Метод № 4 Zn")));
        // Copper while zinc's method is chosen: message 3 and the choice stays.
        QTest::mouseClick(table->picture(), Qt::LeftButton, {}, centre("Cu"));
        QVERIFY(hasMessage(dialogs, 3));
        QVERIFY(table->chooser().methodChosen());
        // KETRA_SCREENSHOT, when set and not empty, names a file the table's picture is saved to;
        // otherwise no picture is taken.
        if (const QByteArray shot = qgetenv("KETRA_SCREENSHOT"); !shot.isEmpty())
            QVERIFY(table->grab().save(QString::fromLocal8Bit(shot)));
        table->button(QStringLiteral("Ok"))->click();
    });
    // The call returns only after the table handler has clicked Ok, so tableSeen and the record
    // can be checked straight after it.
    methods::ChooseElementAndMethod(true, record, lib.path(), dialogs);
    QVERIFY(tableSeen);
    protocol::ProtocolRecord expected;
    expected.methodNumber.assign("2");
    QVERIFY(methods::ApplyMethodToProtocol(lib.path(), "4", expected));
    expected.methodNumber.assign("4");
    expected.status = 1;
    QCOMPARE(record.methodNumber.utf8(), std::string("4"));
    QCOMPARE(record.elementSymbol(1).utf8(), std::string("Zn"));
    // The whole-record comparison catches any field the chooser filled differently from
    // ApplyMethodToProtocol, beyond the two fields checked above.
    QVERIFY(record == expected);
}

void PeriodicTableWindowTest::lookUpOnlyPointsAndCancels() {
    Library lib;
    ui::ScriptedDialogs dialogs;
    protocol::ProtocolRecord record;
    record.methodNumber.assign("6");
    record.status = 1;
    // Built with false: the table is for looking up only, as the disabled Ok below shows.
    methods::TForm_Tab_Mendel table(lib.path(), false, record, dialogs);
    table.show();
    // Looking up only: "Ok" stays disabled and its hint says why.
    QVERIFY(!table.button(QStringLiteral("Ok"))->isEnabled());
    QVERIFY(table.button(QStringLiteral("Ok"))->toolTip().startsWith(QStringLiteral("Таблица открыта для просмотра")));
    // Pointing: the hint, and with continuous display the element's labels.
    table.pointAt(centre("Fe").x(), centre("Fe").y());
    // The hint writes the mass with a comma before its decimals, the separator the Russian screen
    // uses.
    QCOMPARE(table.picture()->toolTip(), QStringLiteral("Fe-Железо Масса:55,8400  №:26"));
    // Without continuous display, pointing changes only the hint; the labels appear once the box
    // is checked and the same cell is pointed at again.
    QVERIFY(!table.elementShown());
    table.continuousBox()->setChecked(true);
    table.pointAt(centre("Fe").x(), centre("Fe").y());
    QVERIFY(table.elementShown());
    // This point falls between cells, so the hint is emptied.
    table.pointAt(65, 60);
    QVERIFY(table.picture()->toolTip().isEmpty());
    // A click on cerium's cell in the lanthanide row; then between two cells hides the labels.
    table.clickAt(10, 283);
    QCOMPARE(table.symbolText(), QStringLiteral("Ce"));
    QVERIFY(!table.continuousBox()->isChecked());
    // Cerium has no methods: message 1, kept away while continuous display was on.
    QVERIFY(!hasMessage(dialogs, 1));
    table.clickAt(10, 283);
    QVERIFY(hasMessage(dialogs, 1));
    table.clickAt(65, 60);
    QVERIFY(!table.elementShown());
    table.button(QStringLiteral("Справка"))->click();
    // Help records topic 3 in the scripted dialogs.
    QCOMPARE(dialogs.helpTopics, std::vector<int>{3});
    table.button(QStringLiteral("Выход"))->click();
    // Exit leaves the chooser's record cleared to status 0 and method "0", although it started
    // with method 6 and status 1.
    QCOMPARE(table.chooser().record().status, std::uint8_t(0));
    QCOMPARE(table.chooser().record().methodNumber.utf8(), std::string("0"));
}

void PeriodicTableWindowTest::importWritesAMethodAndADamagedFileNothing() {
    Library lib;
    // The index bytes are kept to prove later that the refused and cancelled imports leave it
    // unchanged.
    const auto indexBefore = common::readFileBytes(methods::methodIndexPath(lib.path()));
    const auto damaged = lib.path() / "damaged.met";
    const auto text = lib.path() / "text.txt";
    QVERIFY(common::writeFileAtomic(damaged, "12\r\n"));
    // A method text as the library keeps it: Windows-1251 (a UTF-8 one is refused by the import).
    QVERIFY(common::writeFileAtomic(text, common::utf8ToCp1251("Текст\r\n")));
    ui::ScriptedDialogs dialogs;
    // The scripted open dialogs hand out these paths in order, parameter file first, then text;
    // answers reply to questions in the same way.
    dialogs.openPaths = {damaged, text};
    dialogs.answers = {2};
    protocol::ProtocolRecord record;
    methods::TForm_Tab_Mendel table(lib.path(), true, record, dialogs);
    table.importMethod();
    // The damaged file brings one error, messages 8 and 9 and question 10, and the index stays as
    // it was.
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    QCOMPARE(common::readFileBytes(methods::methodIndexPath(lib.path())), indexBefore);
    QVERIFY(hasMessage(dialogs, 8) && hasMessage(dialogs, 9));
    QCOMPARE(dialogs.questionNumbers(), std::vector<int>{10});

    // A missing file: message 10, nothing asked.
    dialogs.openPaths = {lib.path() / "absent.met"};
    table.importMethod();
    QVERIFY(hasMessage(dialogs, 10));
    QCOMPARE(dialogs.questionNumbers(), std::vector<int>{10});

    // Question 10 cancelled: nothing is imported.
    methods::MethodRecord cancelled = *methods::readMethod(lib.path(), "1");
    // Method 1 with W as its main element; answer 3 to question 10 cancels, so the index keeps its
    // bytes.
    cancelled.mainSymbol = "W";
    const auto wMet = lib.path() / "w.met";
    QVERIFY(common::writeFileAtomic(wMet, methods::methodParameterFileText(cancelled)));
    dialogs.openPaths = {wMet, text};
    dialogs.answers = {3};
    table.importMethod();
    QCOMPARE(common::readFileBytes(methods::methodIndexPath(lib.path())), indexBefore);

    // A sound parameter file: the method is in the library and its element gets a frame.
    const int ta = *methods::findElement("Ta");
    // Tantalum has no method before the import. The check afterwards reads the chooser, so the
    // table learns of the new method without being reopened.
    QVERIFY(!table.chooser().hasMethods(ta));
    methods::MethodRecord m = *methods::readMethod(lib.path(), "1");
    m.mainSymbol = "Ta";
    const auto good = lib.path() / "good.met";
    QVERIFY(common::writeFileAtomic(good, methods::methodParameterFileText(m)));
    dialogs.openPaths = {good, text};
    // Answer 2 confirms question 10, as in the first import.
    dialogs.answers = {2};
    table.importMethod();
    // Still the single error from the damaged file: this import added none.
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    QVERIFY(table.chooser().hasMethods(ta));
    // The last box names the number the library gave the method, 7 here.
    QCOMPARE(dialogs.boxes.back(), std::string("Методика загружена в библиотеку под № 7."));
}

void PeriodicTableWindowTest::theLoaderShowsTheMethodBeforeItIsImported() {
    Library lib;
    const auto indexBefore = common::readFileBytes(methods::methodIndexPath(lib.path()));
    const auto shippedParams = methods::methodParameterPath(lib.path(), "1");
    const auto shippedText = methods::methodTextPath(lib.path(), "1");
    const methods::MethodRecord shipped = *methods::readMethod(lib.path(), "1");
    ui::ScriptedDialogs dialogs;
    protocol::ProtocolRecord record;
    methods::TForm_Tab_Mendel table(lib.path(), true, record, dialogs);

    // Method 1's own files again: the loader names the number it would get and warns that the library
    // already holds the method; cancelling writes nothing.
    dialogs.openPaths = {shippedParams, shippedText};
    dialogs.answers = {1};
    bool shown = false;
    // The loader window is checked while it shows, then rejected. Afterwards the index must be
    // unchanged and no parameter file for number 7 may exist.
    whenShown<methods::TForm_LoadSowMet>([&](methods::TForm_LoadSowMet* w) {
        shown = true;
        QCOMPARE(w->numberLabel()->text(), QStringLiteral("Методика будет записана в библиотеку под № 7"));
        QVERIFY(w->warningLabel()->isVisibleTo(w));
        QVERIFY(w->warningLabel()->text().contains(QStringLiteral("с тем же названием: № 1")));
        QVERIFY(w->elementTable()->item(0, 0)->text().startsWith(
            QString::fromStdString(methods::removeBlanks(shipped.mainSymbol)) + QStringLiteral(" - ")));
        // The method's numbers with the screen's comma (its files keep the point).
        QCOMPARE(shipped.range(1, 0).find('.') != std::string::npos, true);
        QCOMPARE(w->elementTable()->item(0, 1)->text().toStdString(),
                 common::screenNumbersInText(methods::removeBlanks(shipped.range(1, 0))));
        QVERIFY(w->elementTable()->item(0, 1)->text().contains(QLatin1Char(',')));
        // The first parameter, trimmed at both ends, is shown in column 3 with the same number
        // conversion.
        QCOMPARE(w->parameterTable()->item(0, 3)->text().toStdString(),
                 common::screenNumbersInText(methods::trimBoth(shipped.parameters[0])));
        QCOMPARE(w->parameterTable()->item(5, 0)->text(), QStringLiteral("Dт"));
        QVERIFY(!w->textView()->toPlainText().trimmed().isEmpty());
        if (const QByteArray shot = qgetenv("KETRA_SCREENSHOT"); !shot.isEmpty())
            QVERIFY(w->grab().save(QString::fromLocal8Bit(shot)));
        w->reject();
    });
    table.importMethod();
    QVERIFY(shown);
    QCOMPARE(common::readFileBytes(methods::methodIndexPath(lib.path())), indexBefore);
    QVERIFY(!std::filesystem::exists(methods::methodParameterPath(lib.path(), "7")));

    // A method for tantalum, confirmed: it is in the library under the number shown, with its text,
    // and tantalum gets its frame.
    methods::MethodRecord ta = shipped;
    // With -0.2 as the first bound and -0.6 as the second, the first is not below the second. The
    // loader therefore warns that the main range is empty, yet still allows loading.
    ta.mainSymbol = "Ta";
    ta.range(1, 0) = "-0.2";
    ta.range(1, 1) = "-0.6";
    const auto params = lib.path() / "ta.met";
    QVERIFY(common::writeFileAtomic(params, methods::methodParameterFileText(ta)));
    dialogs.openPaths = {params, shippedText};
    dialogs.answers = {1};
    shown = false;
    whenShown<methods::TForm_LoadSowMet>([&](methods::TForm_LoadSowMet* w) {
        shown = true;
        QCOMPARE(w->warningLabel()->text(),
                 QStringLiteral("Проверьте:\nДиапазон основного элемента пуст: Dmin не меньше Dmax"));
        // The warning does not block loading: the load button still writes the method.
        w->loadButton()->click();
    });
    table.importMethod();
    QVERIFY(shown);
    QVERIFY(dialogs.errors.empty());
    // The chooser sees the new tantalum method at once, and readMethod finds it under number 7.
    QVERIFY(table.chooser().hasMethods(*methods::findElement("Ta")));
    const auto loaded = methods::readMethod(lib.path(), "7");
    QVERIFY(loaded);
    QCOMPARE(loaded->mainSymbol, std::string("Ta"));
    // The text file is stored under number 7 byte for byte as it was imported.
    QCOMPARE(common::readFileBytes(methods::methodTextPath(lib.path(), "7")), common::readFileBytes(shippedText));
}

void PeriodicTableWindowTest::methodListReachesTheTable() {
    Library lib;
    ui::ScriptedDialogs dialogs;
    protocol::ProtocolRecord record;
    // The list's table button opens the periodic table. In the table, the copper click shows an
    // inner list, which picks method 3; the table's Ok then hands that choice back to the outer
    // list.
    methods::TForm_SpisokMet list(lib.path(), "Все методики", "Выбор", record, dialogs);
    bool tableSeen = false;
    whenShown<methods::TForm_Tab_Mendel>([&](methods::TForm_Tab_Mendel* table) {
        tableSeen = true;
        QVERIFY(table->button(QStringLiteral("Ok"))->isEnabled());
        whenShown<methods::TForm_SpisokMet>([&](methods::TForm_SpisokMet* inner) {
            QVERIFY(inner->selectNumber(QStringLiteral("3")));
            inner->button(QStringLiteral("Ok"))->click();
        });
        table->clickAt(centre("Cu").x(), centre("Cu").y());
        table->button(QStringLiteral("Ok"))->click();
    });
    list.button(QStringLiteral("Мендел."))->click();
    QVERIFY(tableSeen);
    // After the table closes, the outer list keeps its filter text, shows method 3 as chosen, and
    // its controller's record holds method 3 with Cu as element 1.
    QCOMPARE(list.filterBox()->currentText(), QStringLiteral("Все методики"));
    QCOMPARE(list.statusText(), QStringLiteral("Выбрана методика №3"));
    QCOMPARE(list.controller().record().methodNumber.utf8(), std::string("3"));
    QCOMPARE(list.controller().record().elementSymbol(1).utf8(), std::string("Cu"));
}

QTEST_MAIN(PeriodicTableWindowTest)
#include "PeriodicTableWindowTest.moc"
