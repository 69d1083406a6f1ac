// The method library's windows in English (offscreen): every text a person reads in them is
// English when the data is, and the same windows in Russian do show Russian (so the scan finds what
// it looks for). The fixture's library holds no Cyrillic: an English method name, element list and
// text.
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "language/Language.h"
#include "methods/AccuracyNorms.h"
#include "methods/ElementTable.h"
#include "methods/MethodLibrary.h"
#include "methods/PeriodicTable.h"
#include "methods/windows/AccuracyNormsWindow.h"
#include "methods/windows/MethodDevelopmentWindow.h"
#include "methods/windows/MethodImportWindow.h"
#include "methods/windows/MethodWindows.h"
#include "methods/windows/PeriodicTableWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/VisibleTexts.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>

using namespace ketra;
using ketra::language::Language;

namespace {

// A program directory with one zinc method (number 1, accompanying Cd) and its accuracy norms, all
// in Latin letters; beside it a parameter file and a text to import.
class EnglishLibrary {
public:
    EnglishLibrary() {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("ketra-methods-en-" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir / "Base_Pr" / "Metod");
        std::filesystem::create_directories(m_dir / "Base_Pr" / "Metodiki");
        ok = common::writeFileAtomic(m_dir / "Base_Pr" / "metodiki.dat", "") &&
             common::writeFileAtomic(m_dir / "Base_Pr" / "spelem.dat", "");
        const methods::MethodRecord m = method("1");
        std::string error;
        ok = ok &&
             common::writeFileAtomic(methods::methodParameterPath(m_dir, "1"),
                                     methods::methodParameterFileText(m)) &&
             common::writeFileAtomic(methods::methodTextPath(m_dir, "1"), "Zinc in water\r\n") &&
             methods::AddToMethodIndex(m_dir, methods::methodIndexLine(m), "1", methods::IndexMode::New,
                                       &error) &&
             methods::AddToElementList(m_dir, methods::elementListLine("Zn-Zinc", "1"), "1", &error);
        methods::AccuracyNorms norms;
        norms.ranges = {{"Zn", 0.001, 1, 20, 18, 25.0}};
        ok = ok && methods::writeAccuracyNorms(m_dir, "1", norms, &error);
        ok = ok &&
             common::writeFileAtomic(importParameters(), methods::methodParameterFileText(method("9"))) &&
             common::writeFileAtomic(importText(), "Copper in food\r\n");
    }
    ~EnglishLibrary() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& path() const { return m_dir; }
    std::filesystem::path importParameters() const { return m_dir / "import.met"; }
    std::filesystem::path importText() const { return m_dir / "import.txt"; }
    bool ok = false;

private:
    static methods::MethodRecord method(const std::string& number) {
        methods::MethodRecord m;
        m.number = number;
        m.elementName = "Zinc       ";
        m.mainSymbol = "Zn";
        m.extraSymbols = {"cd", "-", "-", "-"};
        for (auto& r : m.ranges)
            r = "0.000";
        m.range(1, 0) = "-1.1";
        m.range(1, 1) = "-0.8";
        m.range(1, 2) = "-0.95";
        m.parameters = {"-1.300", " 60", " 20", " 50", " 1.300", " 100", " 0", " 20", " [+]"};
        m.name = "Zinc in drinking water";
        return m;
    }
    std::filesystem::path m_dir;
};

bool noCyrillicInCells(const QTableWidget* t, int lastColumn) {
    bool clean = true;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c <= lastColumn && c < t->columnCount(); ++c)
            if (const QTableWidgetItem* item = t->item(r, c);
                item && ketra::test::hasCyrillic(item->text())) {
                qWarning().noquote() << "untranslated cell" << r << c << item->text();
                clean = false;
            }
    return clean;
}

} // namespace

class MethodWindowsLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listSettingsAndViewInEnglish();
    void tableDevelopmentImportAndNormsInEnglish();

private:
    // Builds a window with `make` in Russian and in English: Russian texts in the first, none in the
    // second (then `english` checks it further).
    template <typename Window>
    void bothLanguages(const std::function<std::unique_ptr<Window>()>& make,
                       const std::function<void(Window&)>& english = {}) {
        language::applyLanguage(Language::Russian); // Qt's own Russian texts may be absent: no matter here
        {
            const auto russian = make();
            QVERIFY(russian);
            QVERIFY2(!ketra::test::cyrillicTexts(russian.get()).isEmpty(),
                     "the Russian window shows no Russian");
        }
        std::string error;
        QVERIFY2(language::applyLanguage(Language::English, &error), error.c_str());
        const auto w = make();
        QVERIFY(w);
        QVERIFY(ketra::test::expectNoCyrillicTexts(w.get()));
        if (english) english(*w);
    }

    std::unique_ptr<EnglishLibrary> m_lib;
    ui::ScriptedDialogs m_dialogs;
};

void MethodWindowsLanguageTest::init() {
    m_lib = std::make_unique<EnglishLibrary>();
    QVERIFY(m_lib->ok);
}

void MethodWindowsLanguageTest::cleanup() {
    language::applyLanguage(Language::Russian);
    m_lib.reset();
}

void MethodWindowsLanguageTest::listSettingsAndViewInEnglish() {
    const auto dir = m_lib->path();
    protocol::ProtocolRecord record;
    bothLanguages<methods::TForm_SpisokMet>(
        [&] {
            auto w =
                std::make_unique<methods::TForm_SpisokMet>(dir, "Все методики", "Выбор", record, m_dialogs);
            // Every column, so every header is read.
            w->flags().fill(true);
            w->filterBox()->setCurrentIndex(1);
            w->filterBox()->setCurrentIndex(0);
            return w;
        },
        [](methods::TForm_SpisokMet& w) {
            QCOMPARE(w.filterBox()->itemText(0), QStringLiteral("All methods"));
            QCOMPARE(w.grid()->rowCount(), 1); // "All methods" still lists every method
            QCOMPARE(w.grid()->columnCount(), methods::kColumnFlags);
            QVERIFY(noCyrillicInCells(w.grid(), w.grid()->columnCount() - 1));
            QCOMPARE(w.statusText(), QStringLiteral("Chosen method No. 1"));
            // The buttons are still found by their Russian names.
            QCOMPARE(w.button(QStringLiteral("Выход"))->text(), QStringLiteral("Exit"));
        });
    bothLanguages<methods::TForm_SpisokNastr>([&] {
        return std::make_unique<methods::TForm_SpisokNastr>(methods::defaultColumnFlags(), m_dialogs, dir);
    });
    bothLanguages<methods::TForm_Metodika>(
        [&] { return std::make_unique<methods::TForm_Metodika>("", "1", dir, m_dialogs); },
        [](methods::TForm_Metodika& w) {
            // The parameter names of the view are the window's texts, its values the method's.
            QVERIFY(noCyrillicInCells(w.table(), 1));
            QCOMPARE(w.table()->item(24, 0)->text().simplified(),
                     QStringLiteral("24.Eacc Accumulation potential V"));
            QVERIFY(w.numberText().startsWith(QStringLiteral("  No.1  Zn")));
        });
    QVERIFY(m_dialogs.errors.empty());
}

void MethodWindowsLanguageTest::tableDevelopmentImportAndNormsInEnglish() {
    const auto dir = m_lib->path();
    protocol::ProtocolRecord record;
    bothLanguages<methods::TForm_Tab_Mendel>(
        [&] {
            auto w = std::make_unique<methods::TForm_Tab_Mendel>(dir, false, record, m_dialogs);
            const methods::CellRectangle r = methods::CellRect(*methods::findElement("Fe"));
            // Iron has no method: its click shows the element and message 1.
            w->clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            const methods::CellRectangle zn = methods::CellRect(*methods::findElement("Zn"));
            w->pointAt((zn.left + zn.right) / 2, (zn.top + zn.bottom) / 2);
            return w;
        },
        [](methods::TForm_Tab_Mendel& w) {
            QCOMPARE(w.nameText(), QStringLiteral("Iron"));
            QCOMPARE(w.picture()->toolTip(), QStringLiteral("Zn-Zinc Mass:65.3800  No.:30"));
        });
    bothLanguages<methods::TForm_CreatMetod>(
        [&] {
            auto w = std::make_unique<methods::TForm_CreatMetod>(dir, m_dialogs);
            if (w->open("Zn", "") != methods::MethodDevelopment::OpenResult::Opened) return decltype(w)();
            w->showTab(1);
            return w;
        },
        [](methods::TForm_CreatMetod& w) {
            QCOMPARE(w.numberText(), QStringLiteral(" No. = 2"));
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Label_OEName"))->text().simplified(),
                     QStringLiteral("ME Zn-Zinc"));
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("Lb_NameElement"))->text(), QStringLiteral("Zinc"));
            // The grid's parameter names and units are the window's texts.
            QVERIFY(noCyrillicInCells(w.parameterGrid(), 3));
            QCOMPARE(w.filterBox()->itemText(0), QStringLiteral("All methods"));
            QCOMPARE(w.listGrid()->rowCount(), 1);
            // The number to write still comes out of the label the core keeps.
            QCOMPARE(w.development().numberToWrite(), std::string("2"));
        });
    std::string error;
    const auto preview = methods::previewImport(dir, m_lib->importParameters(), m_lib->importText(), &error);
    QVERIFY2(preview, error.c_str());
    bothLanguages<methods::TForm_LoadSowMet>(
        [&] {
            return std::make_unique<methods::TForm_LoadSowMet>(dir, *preview, m_lib->importParameters(),
                                                               m_lib->importText(), m_dialogs);
        },
        [](methods::TForm_LoadSowMet& w) {
            QVERIFY(noCyrillicInCells(w.elementTable(), 0));
            QVERIFY(noCyrillicInCells(w.parameterTable(), 2));
            QCOMPARE(w.elementTable()->item(0, 0)->text(), QStringLiteral("Zn - Zinc  (main)"));
        });
    bothLanguages<methods::AccuracyNormsWindow>(
        [&] {
            auto w = std::make_unique<methods::AccuracyNormsWindow>(dir, m_dialogs);
            if (!w->open("1")) return decltype(w)();
            return w;
        },
        [](methods::AccuracyNormsWindow& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("Accuracy norms of method No. 1"));
            // The values are shown with the English separator; the file keeps its comma.
            QCOMPARE(w.table()->item(0, methods::AccuracyNormsEditor::From)->text(), QStringLiteral("0.001"));
        });
    QVERIFY(m_dialogs.errors.empty());
}

QTEST_MAIN(MethodWindowsLanguageTest)
#include "MethodWindowsLanguageTest.moc"
