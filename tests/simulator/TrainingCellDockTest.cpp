// The training cell panel in the interface's language (offscreen): every text of the panel and what
// it says about the cell in English under the English interface, in Russian under the Russian one.
#include "simulator/windows/TrainingCellDock.h"
#include "language/Language.h"
#include "support/ScriptedDialogs.h"
#include "support/VisibleTexts.h"

#include "instrument/serial/SerialDevice.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <map>
#include <string>

using namespace ketra;
using language::Language;

namespace {

// A cell that only keeps what is put in.
class PlainCell : public serial::TrainingCell {
public:
    // Resets the volume and forgets every concentration.
    void setElectrolyte(double volume) override {
        m_volume = volume;
        m_c.clear();
    }
    void addSample(const std::map<std::string, double>& c, double volume) override {
        // The sample's values overwrite the stored ones, with no dilution by the volume already
        // present.
        m_volume += volume;
        for (const auto& [e, v] : c)
            m_c[e] = v;
    }
    void addStandard(const std::string& element, double concentration, double volume) override {
        m_volume += volume;
        // The volume grows first, so for example 1.0 × 0.1 into 10 cm3 adds 0.1 / 10.1.
        m_c[element] += concentration * volume / m_volume;
    }
    void addStandard(const std::map<std::string, double>& c, double volume) override {
        // Each element is added with zero volume against the current volume, and the volume then
        // grows once by the given amount.
        for (const auto& [e, v] : c)
            addStandard(e, v, 0);
        m_volume += volume;
    }
    double volume() const override { return m_volume; }
    // A missing element reads as 0 without being inserted.
    double concentration(const std::string& e) const override { return m_c.count(e) ? m_c.at(e) : 0; }
    std::map<std::string, double> concentrations() const override { return m_c; }
    // Accepts every element name, so the panel's checks do not depend on a real element table.
    bool knowsElement(const std::string&) const override { return true; }

private:
    double m_volume = 0;
    std::map<std::string, double> m_c;
};

// The panel's red line (the one label without a name and with a colour of its own).
QString errorLine(const simulator::TrainingCellDock& dock) {
    for (const QLabel* l : dock.findChildren<QLabel*>())
        if (l->styleSheet().contains(QStringLiteral("darkred"))) return l->text();
    return QStringLiteral("<none>");
}

} // namespace

class TrainingCellDockTest : public QObject {
    Q_OBJECT
private slots:
    // Russian is restored after each slot, so underRussianThePanelIsRussian can rely on Russian
    // without applying it itself.
    void cleanup() { language::applyLanguage(Language::Russian); }

    void underEnglishThePanelAndWhatItSaysAreEnglish() {
        QVERIFY(language::applyLanguage(Language::English));
        ui::ScriptedDialogs dialogs;
        simulator::TrainingCellDock dock(dialogs);
        // Before any cell is set, the panel reports that there is no simulator.
        QCOMPARE(dock.contentsText(), QStringLiteral("no simulator"));
        PlainCell cell;
        dock.setCell(&cell);
        dock.electrolyteOnly();
        // electrolyteOnly leaves the 10 cm³ volume shown here and no elements.
        QCOMPARE(dock.contentsText(), QStringLiteral("Volume: 10 cm³\nelectrolyte only"));
        dock.sampleEdit()->setText(QStringLiteral("Zn=0.05; Pb"));
        // "Pb" has no value, so addSample refuses the whole composition and the red line shows an
        // example of the expected form.
        QVERIFY(!dock.addSample());
        QCOMPARE(errorLine(dock),
                 QStringLiteral("The sample composition is not understood: expected Zn=0.05; Cd=0.002"));
        QVERIFY(ketra::test::expectNoCyrillicTexts(&dock));
        QCOMPARE(dock.windowTitle(), QStringLiteral("Training cell"));
    }

    void underRussianThePanelIsRussian() {
        ui::ScriptedDialogs dialogs;
        simulator::TrainingCellDock dock(dialogs);
        PlainCell cell;
        dock.setCell(&cell);
        dock.electrolyteOnly();
        // The Russian texts write decimals with a comma, as the sample text below also does.
        QCOMPARE(dock.contentsText(), QStringLiteral("Объем: 10 см³\nтолько электролит"));
        dock.sampleEdit()->setText(QStringLiteral("Zn=0,05; Pb"));
        QVERIFY(!dock.addSample());
        QCOMPARE(errorLine(dock), QStringLiteral("Состав пробы не понят: ожидается Zn=0,05; Cd=0,002"));
        QCOMPARE(dock.windowTitle(), QStringLiteral("Учебная ячейка"));
        QVERIFY(!ketra::test::cyrillicTexts(&dock).isEmpty());
    }
};

// QTEST_MAIN supplies the main that runs these slots.
QTEST_MAIN(TrainingCellDockTest)
#include "TrainingCellDockTest.moc"
