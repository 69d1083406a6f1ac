// The document's dialogs and its core texts in the interface's language: the parameter entry shows
// the sample kinds, names, units and numbers in English and still stores the Russian words; the
// dialogs in English keep no Cyrillic letter in their titles, buttons, labels, lists and headers,
// while the same scan of the Russian ones finds their texts.
#include "document/CurveEditing.h"
#include "document/DocumentSession.h"
#include "document/RecentList.h"
#include "document/windows/DataDialogs.h"
#include "document/windows/LoadBufer.h"
#include "document/windows/MeasurementPanel.h"
#include "language/Language.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/VisibleTexts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace ketra;

namespace {

// A protocol whose own data holds no Cyrillic, but the sample kind the files keep in Russian.
protocol::ProtocolRecord fixture() {
    protocol::ProtocolRecord r;
    r.methodNumber = "12";
    r.elementSymbol(1) = "Zn";
    r.elementLabel(1) = "Zinc";
    r.elementSymbol(2) = "Cd";
    r.extraSymbols[0] = "Cd";
    r.sampleKind.assignUtf8("Сухая");
    r.sweepDirection = "[+]";
    r.accumulationPotential = -1.5;
    r.accumulationTime = 60;
    r.acAmplitude = 20;
    r.sweepRate = 50;
    r.sweepAmplitude = 1.3;
    r.currentRange = 1000;
    r.cleaningPotential = 0.1;
    r.cellSampleVolume = 10;
    r.totalSampleVolume = 25;
    r.initialAmount = 0.5;
    r.gain = 2;
    return r;
}

void use(language::Language l) {
    std::string error;
    QVERIFY2(language::applyLanguage(l, &error), error.c_str());
}

QStringList listItems(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

} // namespace

class DocumentWindowsLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { use(language::Language::Russian); }

    // Under English the grid shows "Dry" and "Liquid", English names and units and points in the
    // numbers; what "Ok" stores is the Russian kind, and a refused value is told in English. Under
    // Russian the same grid is as it always was.
    void entryGridShowsEnglishAndStoresRussian() {
        const struct {
            language::Language lang;
            QString dry, liquid, valueHeading, row14Liquid, number, refused;
        } cases[] = {
            {language::Language::English, "Dry", "Liquid", " Value", "Initial volume of the liquid sample analysed ",
             "-1.500", "Sweep rate (allowed from 1 to 2000 mV/s)"},
            {language::Language::Russian, "Сухая", "Жидкая", " Значение", "Исходный обьем анализируемого жидкого вещ-ва ",
             "-1,500", "Скорость развертки (допустимо от 1 до 2000 мв/сек)"},
        };
        for (const auto& c : cases) {
            use(c.lang);
            ui::ScriptedDialogs dialogs;
            document::TForm_LVpar dlg(fixture(), "a.doc", dialogs);
            QCOMPARE(dlg.grid()->horizontalHeaderItem(3)->text(), c.valueHeading);
            QCOMPARE(dlg.valueColumn(), 3);
            QCOMPARE(dlg.value(3), c.dry);
            QCOMPARE(dlg.value(4), c.number);
            QCOMPARE(listItems(dlg.list(3)), QStringList({c.liquid, c.dry}));
            // The kind chosen from the list sets row 14 for a liquid sample.
            dlg.cellClicked(3);
            dlg.list(3)->setCurrentIndex(0);
            emit dlg.list(3)->activated(0);
            QCOMPARE(dlg.value(3), c.liquid);
            QCOMPARE(dlg.grid()->item(13, 1)->text(), c.row14Liquid);
            // A refused sweep rate: message 19 names the field and its range.
            dlg.setValue(7, QStringLiteral("0"));
            dlg.ok();
            QCOMPARE(dialogs.messages.size(), std::size_t(1));
            QCOMPARE(QString::fromStdString(dialogs.messages[0].text), c.refused);
            QVERIFY(dlg.record().status != protocol::kStatusAccepted);
            dlg.setValue(7, QStringLiteral("50"));
            dlg.ok();
            QCOMPARE(int(dlg.record().status), int(protocol::kStatusAccepted));
            QCOMPARE(QString::fromStdString(dlg.record().sampleKind.utf8()), QStringLiteral("Жидкая"));
        }
    }

    // The parameter entry, the one-parameter entry, the kind chooser, the buffer loader and the
    // measurement panel: no Cyrillic letter under English, the Russian texts found under Russian.
    // The measurement labels are left out: they show the analyser's parameter symbols, which the
    // measurement sets.
    void dialogsInEnglishShowNoRussianText() {
        testing::TempDir dir;
        for (const auto lang : {language::Language::English, language::Language::Russian}) {
            use(lang);
            const bool english = lang == language::Language::English;
            ui::ScriptedDialogs dialogs;
            document::TForm_LVpar entry(fixture(), "a.doc", dialogs);
            QCOMPARE(ketra::test::cyrillicTexts(&entry).isEmpty(), english);
            QVERIFY(!english || ketra::test::expectNoCyrillicTexts(&entry));
            QLabel label(QStringLiteral(" Pn = -1.5"));
            document::TForm_Par one('1', &label, dialogs);
            QCOMPARE(ketra::test::cyrillicTexts(&one).isEmpty(), english);
            QVERIFY(!english || ketra::test::expectNoCyrillicTexts(&one));
            document::TForm_ViborVidaVA kinds(dialogs);
            QCOMPARE(ketra::test::cyrillicTexts(&kinds).isEmpty(), english);
            QVERIFY(!english || ketra::test::expectNoCyrillicTexts(&kinds));
            document::TForm_LoadBufer buffer(dir.path(), 2, dialogs);
            QCOMPARE(ketra::test::cyrillicTexts(&buffer).isEmpty(), english);
            QVERIFY(!english || ketra::test::expectNoCyrillicTexts(&buffer));
            document::MeasurementPanel panel;
            QStringList symbols;
            for (int i = 0; i < instrument::kParameterCount; ++i)
                symbols << panel.parameterLabel(instrument::ParameterId(i))->text().trimmed();
            QCOMPARE(ketra::test::cyrillicTexts(&panel, symbols).isEmpty(), english);
            QVERIFY(!english || ketra::test::expectNoCyrillicTexts(&panel, symbols));
            if (english) {
                QCOMPARE(kinds.list()->itemText(2), QStringLiteral("3. Curves of kind \"Addition 1\""));
                QCOMPARE(entry.windowTitle(),
                         QStringLiteral("Parameter entry (Method No.12 for element : Zn-Zinc accompanying: Cd   )"));
                QCOMPARE(panel.picture()->toolTip(), QStringLiteral("Measurement start panel"));
            }
        }
    }

    // The document library's own texts: the kind named in question 30, the window caption and the
    // recent list's empty entries.
    void documentTextsFollowTheLanguage() {
        testing::TempDir dir;
        const protocol::ProtocolRecord r = fixture();
        document::RecentList recent(dir.path());
        use(language::Language::English);
        QCOMPARE(QString::fromStdString(document::kindName(4)), QStringLiteral("Addition 2"));
        QCOMPARE(QString::fromStdString(document::captionSuffixOf(r)),
                 QStringLiteral(" - Measurement protocol (Method No.12 Zn Cd   )"));
        QCOMPARE(QString::fromStdString(recent.menuCaption(3)), QStringLiteral("3.File: None"));
        use(language::Language::Russian);
        QCOMPARE(QString::fromStdString(document::kindName(4)), QStringLiteral("Добавка №2"));
        QCOMPARE(QString::fromStdString(document::captionSuffixOf(r)),
                 QStringLiteral(" - Протокол измерения (Методика №12 Zn Cd   )"));
        QCOMPARE(QString::fromStdString(recent.menuCaption(3)), QStringLiteral("3.Файл: Нет"));
    }
};

QTEST_MAIN(DocumentWindowsLanguageTest)
#include "DocumentWindowsLanguageTest.moc"
