// The method development window (offscreen, scripted outside dialogs) on a copy of the shipped
// method library: reached from the periodic table, typed into, checked and written through the core.
#include "methods/windows/MethodDevelopmentWindow.h"
#include "common/CodePage.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/windows/PeriodicTableWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/WhenShown.h"
#include "ShippedLibraryCopy.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <random>

using namespace ketra;

namespace {

using ketra::testing::whenShown;

// setText does not emit editingFinished, so it is emitted by hand to run the window's commit
// handling as leaving the field would.
void type(QLineEdit* field, const QString& text) {
    field->setText(text);
    emit field->editingFinished();
}

// The library stores names in Windows-1251, so expected texts are converted before comparing with
// what was read back.
std::string cp(const char* utf8) {
    return common::utf8ToCp1251(utf8);
}

} // namespace

class MethodDevelopmentWindowTest : public QObject {
    Q_OBJECT
private slots:
    void developingIronFromTheTableWritesTheMethod();
    void editingABaseAndLeavingWritesNothing();
};

void MethodDevelopmentWindowTest::developingIronFromTheTableWritesTheMethod() {
    Library lib;
    ui::ScriptedDialogs dialogs;
    protocol::ProtocolRecord record;
    bool developed = false;
    // The handlers are registered before ChooseElementAndMethod opens the table. The outer one
    // arms the inner handler for the development window, then drives the table. The developed flag
    // afterwards shows the inner handler actually ran.
    whenShown<methods::TForm_Tab_Mendel>([&](methods::TForm_Tab_Mendel* table) {
        whenShown<methods::TForm_CreatMetod>([&](methods::TForm_CreatMetod* w) {
            developed = true;
            QCOMPARE(
                w->windowTitle(),
                QStringLiteral(" Разработка методики   (Разработка новой методики для нового элемента)"));
            QCOMPARE(w->numberText(), QStringLiteral(" № = 7"));
            QCOMPARE(w->field(QStringLiteral("Edit_Zn"))->text(), QStringLiteral(" Fe"));
            QCOMPARE(w->listGrid()->rowCount(), 6);
            auto* name = w->findChild<QLineEdit*>(QStringLiteral("Ed_NameMetodika"));
            name->setText(QStringLiteral("Железо в воде"));
            // textEdited also fires only on user input, so it too is emitted by hand.
            emit name->textEdited(name->text());
            // Typed with a comma or a point, shown with the comma (the method file gets the point).
            type(w->field(QStringLiteral("Edit_Dmin")), QStringLiteral("-0,9"));
            type(w->field(QStringLiteral("Edit_Dmax")), QStringLiteral("-0.5"));
            // Edit_Pv was never typed, yet it reads −0,700 once the range became −0,9 … −0,5.
            QCOMPARE(w->field(QStringLiteral("Edit_Pv"))->text(), QStringLiteral("-0,700"));
            QCOMPARE(w->field(QStringLiteral("Edit_Dmax"))->text(), QStringLiteral("-0,5"));
            // Not a number: beep, the field shows the kept value.
            type(w->field(QStringLiteral("Edit_Dmax")), QStringLiteral("x"));
            QCOMPARE(w->field(QStringLiteral("Edit_Dmax"))->text(), QStringLiteral("-0,5"));
            // Accompanying element 1 is cadmium; its range is no longer shared with iron.
            w->tabs()->setCurrentIndex(1);
            QCOMPARE(w->field(QStringLiteral("Edit_Dmin"))->text(), QStringLiteral("-0,9"));
            type(w->field(QStringLiteral("Edit_Zn")), QStringLiteral("Cd"));
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("Lb_NameElement"))->text().trimmed(),
                     QStringLiteral("Кадмий"));
            type(w->field(QStringLiteral("Edit_Dmin")), QStringLiteral("-0.8"));
            w->tabs()->setCurrentIndex(0);
            QCOMPARE(w->field(QStringLiteral("Edit_Dmin"))->text(), QStringLiteral("-0,9"));

            // The current range is chosen from its list, which shows on the cell only while it is used.
            QTableWidget* grid = w->parameterGrid();
            // The range combo exists only while cell (6, 4) is current.
            QVERIFY(!grid->findChild<QComboBox*>(QStringLiteral("ComboBox_Row6")));
            grid->setCurrentCell(6, 4);
            auto* range = grid->findChild<QComboBox*>(QStringLiteral("ComboBox_Row6"));
            QVERIFY(range);
            QCOMPARE(range->currentText(), QStringLiteral("100"));
            range->setCurrentIndex(range->findText(QStringLiteral("1000")));
            // activated is emitted by hand, since setCurrentIndex alone does not raise it. The
            // cell then takes the chosen value.
            emit range->activated(range->currentIndex());
            QCOMPARE(grid->item(6, 4)->text().trimmed(), QStringLiteral("1000"));
            // QTRY_VERIFY keeps processing events while it retries, so the combo's removal is seen
            // even if it happens later in the event loop.
            QTRY_VERIFY(!grid->findChild<QComboBox*>(QStringLiteral("ComboBox_Row6")));
            grid->setCurrentCell(0, 0);

            // An invalid accumulation potential blocks the write with its row's label.
            w->parameterGrid()->item(1, 4)->setText(QStringLiteral("abc"));
            w->button(QStringLiteral("Ok"))->click();
            // Message 19 carries the offending row's label, converted from Windows-1251 for the
            // comparison. The window stays open and no method text is written.
            QCOMPARE(dialogs.messageNumbers().back(), 19);
            QCOMPARE(QString::fromStdString(dialogs.messages.back().text),
                     QString::fromStdString(
                         common::cp1251ToUtf8(methods::MethodDevelopment::parameterRowLabel(1))));
            QVERIFY(QString::fromStdString(dialogs.messages.back().text)
                        .endsWith(QStringLiteral(" - \"Потенциал накопления\"")));
            QVERIFY(dialogs.questions.empty());
            QVERIFY(w->isVisible());
            QVERIFY(!std::filesystem::exists(methods::methodTextPath(lib.path(), "7")));

            w->parameterGrid()->item(1, 4)->setText(QStringLiteral("-1,2"));
            // A screenshot is saved only when KETRA_SCREENSHOT is set, and its value names the
            // file.
            if (const QByteArray shot = qgetenv("KETRA_SCREENSHOT"); !shot.isEmpty())
                QVERIFY(w->grab().save(QString::fromLocal8Bit(shot)));
            // The two answers are used by questions 5 and 7, checked after the table closes.
            dialogs.answers = {1, 1}; // write it; open the text editor
            w->button(QStringLiteral("Ok"))->click();
        });
        // Development is requested first, so the click on iron opens the development window
        // instead of choosing a method.
        table->chooser().requestDevelopment(dialogs);
        const methods::CellRectangle r = methods::CellRect(*methods::findElement("Fe"));
        QTest::mouseClick(table->picture(), Qt::LeftButton, {},
                          {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        // Exit closes the table, which lets ChooseElementAndMethod return.
        table->button(QStringLiteral("Выход"))->click();
    });
    methods::ChooseElementAndMethod(false, record, lib.path(), dialogs);
    QVERIFY(developed);
    // Question 5 shows the new number and question 7 shows the method text path.
    QCOMPARE(dialogs.questionNumbers(), (std::vector<int>{5, 7}));
    QCOMPARE(dialogs.questions[0].text, std::string("7"));
    QCOMPARE(dialogs.questions[1].text, methods::methodTextPath(lib.path(), "7").string());
    // The copied library has no text editor plug-in: the error box says so.
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(dialogs.errors[0])
                .startsWith(QStringLiteral("Редактор текста методик не вызван")));

    // What the core wrote reads back.
    const auto m = methods::readMethod(lib.path(), "7");
    QVERIFY(m);
    QCOMPARE(m->mainSymbol, std::string("Fe"));
    // The element name is stored padded with spaces to a fixed width.
    QCOMPARE(m->elementName, cp("Железо     "));
    QCOMPARE(m->extraSymbols[0], std::string("cd"));
    QCOMPARE(m->extraSymbols[1], std::string("fe"));
    // Ranges typed with a comma are stored with a point. Range 1 is iron's and range 2 is
    // cadmium's.
    QCOMPARE(m->range(1, 0), std::string("-0.9"));
    QCOMPARE(m->range(2, 0), std::string("-0.8"));
    // Grid row 1, the accumulation potential, is stored as parameter 0. Row 6, the current range,
    // is parameter 5 and is padded, hence the trim.
    QCOMPARE(m->parameters[0], std::string("-1.2"));
    QCOMPARE(methods::trimBoth(m->parameters[5]), std::string("1000"));
    QCOMPARE(m->name, cp("Железо в воде"));
    const auto elements = methods::readElementList(lib.path());
    QVERIFY(elements);
    // The new element-list line is the symbol, a dash and the name, then 17 spaces before the
    // method number.
    QCOMPARE(elements->back(), cp("Fe-Железо") + std::string(17, ' ') + "7");
    QVERIFY(std::filesystem::exists(methods::methodTextPath(lib.path(), "7")));
}

void MethodDevelopmentWindowTest::editingABaseAndLeavingWritesNothing() {
    Library lib;
    ui::ScriptedDialogs dialogs;
    // The single answer, 2, goes to question 15 and makes the window edit method 4 as the base.
    dialogs.answers = {2}; // question 15: edit the base
    const auto indexBefore = methods::readMethodIndex(lib.path());
    bool shown = false;
    whenShown<methods::TForm_CreatMetod>([&](methods::TForm_CreatMetod* w) {
        shown = true;
        QCOMPARE(w->windowTitle(), QStringLiteral(" Разработка методики   (Редактирование методики №4)"));
        QCOMPARE(w->numberText(), QStringLiteral(" № = 4"));
        QCOMPARE(w->countText(), QStringLiteral("Для элемента Zn  =  2"));
        // Copying without a selected row: message 5.
        w->listGrid()->setCurrentCell(-1, -1);
        w->button(QStringLiteral("Копировать методику из списка в новую ..."))->click();
        QCOMPARE(dialogs.messageNumbers().back(), 5);
        w->button(QStringLiteral("Выход"))->click();
    });
    int flag = 5;
    methods::DevelopMethod("Zn", "4", lib.path(), flag, dialogs);
    QVERIFY(shown);
    // The flag passed in as 5 comes back as 0 after leaving through Exit.
    QCOMPARE(flag, 0);
    QCOMPARE(dialogs.questionNumbers(), (std::vector<int>{15}));
    // The index read after leaving must equal the one read before, so nothing was written.
    QVERIFY(methods::readMethodIndex(lib.path()) == indexBefore);
}

QTEST_MAIN(MethodDevelopmentWindowTest)
#include "MethodDevelopmentWindowTest.moc"
