// The settings plug-in's windows offscreen: the line window, the preview, "ОК" through the real
// plug-in and the main window, the port page, the language of the interface, the windows in English.
#include "shell/Fixture.h"

#include "archive/url/DatabaseUrl.h"
#include "common/AtomicFile.h"
#include "document/windows/ChildMDI.h"
#include "instrument/serial/DeviceRegistry.h"
#include "instrument/serial/SerialDevice.h"
#include "language/Language.h"
#include "plugins/PluginLoader.h"
#include "settings_lib/windows/NST_Tool.h"
#include "settings_lib/windows/Show_Grf.h"
#include "settings_lib/windows/Wid_Col.h"
#include "shell/windows/MDIKetra.h"
#include "simulator/SimulatorBackend.h"
#include "support/ScriptedDialogs.h"
#include "support/VisibleTexts.h"
#include "ui/QtDialogs.h"

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace ketra;
using testing::ProgramDir;
using testing::sampleRecord;

namespace {

// Puts the example data file into Base_Pr/Base so the preview windows have something to draw; the
// tests check exampleRead and a non-empty curve.
void copyExample(const ProgramDir& dir) {
    std::filesystem::copy_file(std::filesystem::path(KETRA_SOURCE_DIR) / "data/Base_Pr/Base/exm.dat",
                               dir.base() / "exm.dat");
}

// Runs `act` on the modal window once it is shown.
void whenModal(std::function<void(QWidget*)> act) {
    // singleShot(0) defers act until the event loop runs again, which is the modal window's own
    // loop once the following click or command opens it. So whenModal must be called before that
    // call. act gets whatever is modal at that moment, possibly null or another window, and each
    // caller checks for that.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* w = QApplication::activeModalWidget();
        act(w);
    });
}

// A missing file reads as "<missing>", so a comparison with a record image fails with a readable
// value instead of throwing on an empty optional.
std::string fileBytes(const std::filesystem::path& p) {
    return common::readFileBytes(p).value_or("<missing>");
}

// The user's configuration folder of this process, for as long as the object lives.
class ConfigDir {
public:
    // Remembers whether KETRA_CONFIG_DIR was set, and its value, before pointing it at dir. m_had
    // tells an empty value apart from no variable, so the destructor restores exactly the earlier
    // state.
    explicit ConfigDir(const std::filesystem::path& dir)
        : m_had(qEnvironmentVariableIsSet("KETRA_CONFIG_DIR")) {
        m_old = qgetenv("KETRA_CONFIG_DIR");
        qputenv("KETRA_CONFIG_DIR", QByteArray::fromStdString(dir.string()));
    }
    ~ConfigDir() {
        if (m_had)
            qputenv("KETRA_CONFIG_DIR", m_old);
        else
            qunsetenv("KETRA_CONFIG_DIR");
    }

private:
    bool m_had;
    QByteArray m_old;
};

// Selects by item data, the int value of the Choice, rather than by position or label, so it works
// whatever language the labels are in.
void chooseLanguage(settings::TAForm_Tunvik& w, language::Choice choice) {
    QComboBox* box = w.comboBox(QStringLiteral("CB_Language"));
    box->setCurrentIndex(box->findData(static_cast<int>(choice)));
}

// The record's bytes as a string, for comparing with fileBytes.
template <class Record> std::string imageOf(const Record& r) {
    const auto image = r.toBytes();
    return std::string(image.begin(), image.end());
}

} // namespace

// QtTest runs initTestCase first and then the slots in declaration order, all within the single
// QApplication that QTEST_MAIN creates.
class TunvikWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lineWindowColourReachesTheRecordAndThePreview();
    void previewWindowDrawsTheExampleAndMovesItsAxes();
    void okThroughThePluginWritesBothFilesAndEveryChartTakesIt();
    void exitLeavesTheFilesAndSetsTheResultByte();
    void portPageWritesThePortAndTheDevice();
    void loadedSetReachesTheControlsAndThePreview();
    void archivePageWritesTheSettingTheProgramsRead();
    void languageChoiceIsKeptInTheUserConfiguration();
    void languageNotWrittenKeepsTheWindowOpenWithTheReason();
    void windowsInEnglishShowNoRussianText();
};

// The backends this process offers, as the program registers its own at start: the simulator, and one
// that only this process knows, so the plug-in can list it only from the table it shares with us.
void TunvikWindowsTest::initTestCase() {
    // The probe backend's factory returns no device. It exists only so the plug-in's list can be
    // checked for a name that this process alone registered, after sim.
    simulator::registerSimulatorBackend();
    serial::registerDeviceBackend("probe", [](std::string_view, const serial::LineSettings&, std::string*,
                                              common::Clock&) { return std::unique_ptr<serial::SerialDevice>(); });
}

// Opens the curve 2 line window through Btn_Curve2 and drives it from whenModal. Width 3 must
// disable the style buttons, and the curve's visibility box must be hidden. The chosen colour and
// width must reach both the record and the preview's kind 2 graph, while pen style and
// curveVisible keep the values that lineEditFor and applyLineEdit give a curve.
void TunvikWindowsTest::lineWindowColourReachesTheRecordAndThePreview() {
    ProgramDir dir;
    copyExample(dir);
    ui::ScriptedDialogs dialogs;
    settings::TAForm_Tunvik w(dir.path(), dialogs);
    w.show();
    QVERIFY(w.preview()->exampleRead());
    QVERIFY(w.preview()->kindGraph(2)->dataCount() > 0);
    QCOMPARE(w.heading()->text(), QStringLiteral("Установка параметров настройки графики"));
    QCOMPARE(w.tabs()->currentIndex(), 0);

    bool seen = false, boxHidden = false, stylesOffAtWidth3 = false;
    QString title;
    whenModal([&](QWidget* modal) {
        auto* lw = qobject_cast<settings::TForm_WidthColor*>(modal);
        if (lw == nullptr) return;
        seen = true;
        title = lw->titleStrip()->text();
        boxHidden = !lw->visibleBox()->isVisibleTo(lw);
        lw->widthBox()->setValue(3);
        stylesOffAtWidth3 = !lw->styleButton(0)->isEnabled();
        lw->setColour(settings::rgb(10, 200, 30));
        lw->okButton()->click();
    });
    // Read before the click, because the modal loop returns only after OK, when the record has
    // already changed.
    const auto styleBefore = w.session().design().curvePenStyles[1];
    w.button(QStringLiteral("Btn_Curve2"))->click();
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Линия и цвет \"Проба\""));
    QVERIFY(boxHidden);
    QVERIFY(stylesOffAtWidth3);
    const auto& d = w.session().design();
    QCOMPARE(d.curveColours[1], settings::rgb(10, 200, 30));
    QCOMPARE(d.curveWidths[1], 3);
    QCOMPARE(d.curvePenStyles[1], styleBefore);
    QCOMPARE(d.curveVisible[1], settings::kUnchanged);
    QCOMPARE(w.preview()->kindGraph(2)->pen().color(), QColor(10, 200, 30));
    QCOMPARE(w.preview()->kindGraph(2)->pen().width(), 3);

    // "Цвет панели" with "Показать" ticked turns the gradient off, also on the other page.
    w.button(QStringLiteral("ChB_Gradient"))->setChecked(true);
    QCOMPARE(w.session().design().gradientShown, 1);
    // setLineEditor replaces the modal line window with a function, so the panel edit is accepted
    // with its box ticked without any window opening.
    w.setLineEditor([](const settings::LineEdit& e, QWidget*) {
        settings::LineEdit r = e;
        r.accepted = true;
        r.visible = settings::kShown;
        return r;
    });
    w.button(QStringLiteral("Btn_Panel"))->click();
    QCOMPARE(w.session().design().gradientShown, 0);
    // Turning the gradient off through the panel edit also unticks ChB_Gradient, so the controls
    // follow the record.
    QVERIFY(!w.button(QStringLiteral("ChB_Gradient"))->isChecked());

    // A control edits its field and the preview follows at once.
    w.comboBox(QStringLiteral("CB_FormatY"))->setCurrentIndex(1);
    // The format combo's index is one less than the stored format: index 1 stores 2.
    QCOMPARE(w.session().design().leftNumberFormat, 2);
    w.button(QStringLiteral("RB_Direction3"))->click();
    // RB_Direction3 sets the flag at index 3 and leaves the other three at 0.
    QCOMPARE(w.session().design().gradientDirections, (std::array<std::uint8_t, 4>{0, 0, 0, 1}));
    w.button(QStringLiteral("ChB_3D"))->click();
    QVERIFY(w.preview()->is3D());

    // Page 2 changes the heading. The outcome stays kClosedOtherwise because OK has not been
    // pressed.
    w.tabs()->setCurrentIndex(2);
    QCOMPARE(w.heading()->text(),
             QStringLiteral("Установка последовательного порта связи компьютера с прибором"));
    QCOMPARE(w.outcome(), int(settings::TAForm_Tunvik::kClosedOtherwise));

    // Only when KETRA_SETTINGS_SCREENSHOT names a file is a second window shown at 1180x640 and
    // grabbed into it; otherwise nothing is written to disk.
    if (const QByteArray shot = qgetenv("KETRA_SETTINGS_SCREENSHOT"); !shot.isEmpty()) {
        settings::TAForm_Tunvik fresh(dir.path(), dialogs);
        fresh.resize(1180, 640);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QVERIFY(fresh.grab().save(QString::fromLocal8Bit(shot)));
    }
}

// Shows the preview window for a design with a recognisable kind 1 colour, then checks its titles,
// its data, the axis buttons, help topic 22, and the exit button that hides it.
void TunvikWindowsTest::previewWindowDrawsTheExampleAndMovesItsAxes() {
    ProgramDir dir;
    copyExample(dir);
    ui::ScriptedDialogs dialogs;
    settings::GraphDesign d = settings::defaultGraphDesign();
    d.curveColours[0] = settings::rgb(1, 2, 250);
    settings::TAForm_Show_Grf w(dir.path(), d, dialogs);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Результат настройки"));
    QCOMPARE(w.titleStrip()->text(), QStringLiteral("Результат настройки графики"));
    QCOMPARE(w.chart()->kindGraph(1)->pen().color(), QColor(1, 2, 250));
    QVERIFY(w.chart()->kindGraph(1)->dataCount() > 0);
    const auto x = w.chart()->potentialAxis();
    w.button(QStringLiteral("График переместить влево"))->click();
    // Moving the graph left shifts both ends of the potential axis up by a tenth of its span: an
    // axis of 0..100 becomes 10..110.
    const double dx = (x.max - x.min) * 0.1;
    QCOMPARE(w.chart()->potentialAxis().min, x.min + dx);
    QCOMPARE(w.chart()->potentialAxis().max, x.max + dx);
    // Restoring the scale brings min back to its value before the move.
    w.button(QStringLiteral("Восстановить масштаб 1:1"))->click();
    QCOMPARE(w.chart()->potentialAxis().min, x.min);
    w.button(QStringLiteral("Справочник Ketra"))->click();
    QCOMPARE(dialogs.helpTopics, std::vector<int>{22});
    QVERIFY(ui::helpPageHtml(std::filesystem::path(KETRA_SOURCE_DIR) / "data", 22)
                .contains(QStringLiteral("<h2>Настройка")));
    w.button(QStringLiteral("Выход из программы"))->click();
    QVERIFY(!w.isVisible());
}

// Runs the real plug-in, copied into Base_Pr/DLLKTR, from the main window with two protocols open:
// one from the start dialog and one from Open. OK on the settings window must write both records
// and the port file, switch every open chart to 3D, and update the model's design. It must also
// close the port that the earlier measurement opened.
void TunvikWindowsTest::okThroughThePluginWritesBothFilesAndEveryChartTakesIt() {
    ProgramDir dir;
    copyExample(dir);
    std::filesystem::copy_file(KETRA_TUNVIK, dir.path() / "Base_Pr" / "DLLKTR" / "Tunvik.so");
    const auto a = dir.writeProtocol("a.doc", sampleRecord(3));
    const auto b = dir.writeProtocol("b.doc", sampleRecord(2));
    ui::ScriptedDialogs dialogs;
    dialogs.startChoices.push_back(dialogs::kStartOpenFile);
    dialogs.startPaths.push_back(common::utf8ToCp1251(a));
    dialogs.openPaths.push_back(b);
    std::filesystem::current_path(dir.path());
    shell::TForm_main window(dir.path(), dialogs);
    window.resize(1280, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // QTRY_COMPARE keeps processing events until the start dialog's file has opened as the first
    // child window.
    QTRY_COMPARE(window.children().size(), 1);
    window.runCommand(shell::Cmd::Open);
    QCOMPARE(window.children().size(), 2);
    for (auto* c : window.children())
        QVERIFY(!c->chart()->is3D());

    // A run opened port 2 and says so in the port box; setting port 3 closes it for the next run.
    window.toolButton(QStringLiteral("Измерение"))->click();
    auto* portBox = window.findChild<QLabel*>(QStringLiteral("portBox"));
    // The port box is set as a run would leave it, so the later check can see it cleared once port
    // 3 is set.
    portBox->setText(QStringLiteral("com 2"));
    unsetenv("KETRA_COM3");

    bool seen = false;
    bool listed = false;
    // Inside the modal settings window: check the device list order, tick 3D, set 7 minor ticks,
    // choose and set port 3, then press OK, which returns control to runCommand.
    whenModal([&](QWidget* modal) {
        if (modal == nullptr || modal->objectName() != QStringLiteral("TAForm_Tunvik")) return;
        seen = true;
        // The plug-in lists the backends registered in the program's process, in their order.
        auto* devices = modal->findChild<QComboBox*>(QStringLiteral("CB_PortDevice"));
        listed = devices->count() >= 2 && devices->itemText(0) == QStringLiteral("sim") &&
                 devices->itemText(1) == QStringLiteral("probe");
        modal->findChild<QCheckBox*>(QStringLiteral("ChB_3D"))->setChecked(true);
        modal->findChild<QSpinBox*>(QStringLiteral("SpinE_TicksY"))->setValue(7);
        modal->findChild<QAbstractButton*>(QStringLiteral("RB_Port3"))->click();
        modal->findChild<QAbstractButton*>(QStringLiteral("Btn_SetPort"))->click();
        modal->findChild<QAbstractButton*>(QStringLiteral("SpdBtn_OK"))->click();
    });
    window.runCommand(shell::Cmd::Settings);
    QVERIFY(seen);
    QVERIFY(listed);
    QVERIFY(dialogs.errors.empty());

    // The expected files are the defaults with only view3D, leftMinorTicks and the port changed,
    // so any other field the window altered would show up as a byte difference.
    settings::GraphDesign expected = settings::defaultGraphDesign();
    expected.view3D = 1;
    expected.leftMinorTicks = 7;
    settings::DisplaySettings display = settings::defaultDisplaySettings();
    display.portNumber = 3;
    QCOMPARE(fileBytes(settings::graphDesignPath(dir.path())), imageOf(expected));
    QCOMPARE(fileBytes(settings::displaySettingsPath(dir.path())), imageOf(display));
    QCOMPARE(fileBytes(settings::portFilePath(dir.path())), std::string("3\r\n"));
    for (auto* c : window.children())
        QVERIFY(c->chart()->is3D());
    QCOMPARE(window.model().graphDesign(), expected);
    // One port closing and the port box showing нет mean the port opened by the run was closed for
    // the next one.
    QCOMPARE(window.model().portClosings(), 1);
    QCOMPARE(portBox->text(), QStringLiteral("нет"));

    // Scripts the answer 1 for a question the main window may ask while closing.
    dialogs.answers = {1};
    window.close();
}

// Calls the plug-in's exported Tunvikka function directly, once closing with SpdBtn_Exit and once
// with Escape, each time after changing SpinE_TicksX. Both files must keep their bytes. The result
// byte must be 0 after the exit button and stay 77 after Escape.
void TunvikWindowsTest::exitLeavesTheFilesAndSetsTheResultByte() {
    ProgramDir dir;
    std::filesystem::copy_file(KETRA_TUNVIK, dir.path() / "Base_Pr" / "DLLKTR" / "Tunvik.so");
    const std::string nas = fileBytes(settings::graphDesignPath(dir.path()));
    const std::string nst = fileBytes(settings::displaySettingsPath(dir.path()));
    using Fn = void(const unsigned char*, unsigned char*);
    std::array<unsigned char, 256> arg{};
    const std::string d = dir.path().string();
    arg[0] = static_cast<unsigned char>(d.size());
    std::copy(d.begin(), d.end(), arg.begin() + 1);

    for (const char* close : {"SpdBtn_Exit", "escape"}) {
        // The library is opened again for each pass.
        plugins::PluginLibrary lib(dir.path(), "Tunvik");
        // 77 is a value the plug-in is not expected to write, so an untouched byte can be told
        // apart from a written 0.
        unsigned char result = 77;
        whenModal([close](QWidget* modal) {
            if (modal == nullptr) return;
            modal->findChild<QSpinBox*>(QStringLiteral("SpinE_TicksX"))->setValue(1);
            if (std::string(close) == "escape")
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->findChild<QAbstractButton*>(QString::fromUtf8(close))->click();
        });
        lib.exportOf<Fn>("Tunvikka")(arg.data(), &result);
        // "Выход" answers 0; closing any other way leaves the byte as it was.
        QCOMPARE(int(result), std::string(close) == "escape" ? 77 : 0);
        QCOMPARE(fileBytes(settings::graphDesignPath(dir.path())), nas);
        QCOMPARE(fileBytes(settings::displaySettingsPath(dir.path())), nst);
    }
}

// Starts from a port file holding 7, a port with no radio button: none is ticked, and Btn_SetPort
// writes 7 back unchanged. Clicking the COM3 label ticks its button and shows the default device
// /dev/ttyS2. Setting the device sim:speed=5 then writes both the port file and the device
// mapping, which serial::resolvePortDevice returns for port 3.
void TunvikWindowsTest::portPageWritesThePortAndTheDevice() {
    ProgramDir dir;
    unsetenv("KETRA_COM3");
    QVERIFY(common::writeFileAtomic(settings::portFilePath(dir.path()), "7\r\n"));
    ui::ScriptedDialogs dialogs;
    settings::TAForm_Tunvik w(dir.path(), dialogs);
    w.show();
    // A port outside 1..4 ticks none, and "Установить" writes it back.
    for (int p = 1; p <= 4; ++p)
        QVERIFY(!w.button(QStringLiteral("RB_Port%1").arg(p))->isChecked());
    w.button(QStringLiteral("Btn_SetPort"))->click();
    QCOMPARE(fileBytes(settings::portFilePath(dir.path())), std::string("7\r\n"));

    w.button(QStringLiteral("Lb_Port3"))->click();
    QVERIFY(w.button(QStringLiteral("RB_Port3"))->isChecked());
    QCOMPARE(w.chosenPortPanel()->text(), QStringLiteral("Выбран порт COM3"));
    QVERIFY(w.portDeviceText()->text().contains(QStringLiteral("/dev/ttyS2")));
    QVERIFY(w.portDeviceBox()->findText(QStringLiteral("sim")) >= 0);
    w.portDeviceBox()->setCurrentText(QStringLiteral("sim:speed=5"));
    w.button(QStringLiteral("Btn_SetPort"))->click();
    QVERIFY(dialogs.errors.empty());
    QCOMPARE(w.chosenPortPanel()->text(), QStringLiteral("Установлен порт C0M3"));
    QCOMPARE(fileBytes(settings::portFilePath(dir.path())), std::string("3\r\n"));
    QCOMPARE(w.session().display().portNumber, 3);
    // What the next program start opens for port 3.
    QCOMPARE(serial::resolvePortDevice(3, dir.path()), std::string("sim:speed=5"));
    QVERIFY(w.portDeviceText()->text().contains(QStringLiteral("sim:speed=5")));
}

// Loads a named set through SpdBtn_Load. The session's design becomes the file's record, the ticks
// spin box and 3D box show its values, and the preview draws kind 4 (curveColours[3]) in blue.
void TunvikWindowsTest::loadedSetReachesTheControlsAndThePreview() {
    ProgramDir dir;
    copyExample(dir);
    settings::GraphDesign set = settings::defaultGraphDesign();
    set.leftMinorTicks = 9;
    set.view3D = 1;
    set.curveColours[3] = settings::rgb(0, 0, 255);
    const auto file = dir.path() / "Base_Pr" / "blue.NAS";
    QVERIFY(settings::writeGraphDesign(file, set));
    ui::ScriptedDialogs dialogs;
    dialogs.openPaths = {file};
    settings::TAForm_Tunvik w(dir.path(), dialogs);
    w.show();
    w.button(QStringLiteral("SpdBtn_Load"))->click();
    QCOMPARE(w.session().design(), set);
    QCOMPARE(w.spinBox(QStringLiteral("SpinE_TicksY"))->value(), 9);
    QVERIFY(w.button(QStringLiteral("ChB_3D"))->isChecked());
    QCOMPARE(w.preview()->kindGraph(4)->pen().color(), QColor(0, 0, 255));
    // Loading writes nothing: the program's files change only with "ОК".
    QCOMPARE(fileBytes(settings::graphDesignPath(dir.path())), imageOf(settings::defaultGraphDesign()));
}

void TunvikWindowsTest::archivePageWritesTheSettingTheProgramsRead() {
    ProgramDir dir;
    ::unsetenv("KETRA_DB");
    const auto settingPath = archive::url::archiveSettingsPath(dir.path());
    ui::ScriptedDialogs dialogs;
    {
        // The window lives only inside this block, so it is destroyed before the setting is read
        // back.
        settings::TAForm_Tunvik w(dir.path(), dialogs);
        w.show();
        int tab = -1;
        for (int i = 0; i < w.tabs()->count(); ++i)
            if (w.tabs()->tabText(i) == QStringLiteral("Архив")) tab = i;
        QVERIFY(tab >= 0);
        w.tabs()->setCurrentIndex(tab);
        // SQLite with the workspace's default file is selected at first, and choosing PostgreSQL
        // enables the server fields.
        QCOMPARE(w.heading()->text(), QStringLiteral("Выбор базы данных архива результатов"));
        // The workspace's own file, the server fields closed until PostgreSQL is chosen.
        QVERIFY(w.button(QStringLiteral("RB_ArchiveSqlite"))->isChecked());
        auto* file = w.findChild<QLabel*>(QStringLiteral("Lb_ArchiveFile"));
        QCOMPARE(file->text(), QString::fromStdString(archive::url::defaultDatabasePath(dir.path()).string()));
        QLineEdit* host = w.lineEdit(QStringLiteral("Ed_PgHost"));
        QVERIFY(!host->isEnabled());
        w.button(QStringLiteral("RB_ArchivePostgres"))->click();
        QVERIFY(host->isEnabled());
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("Lb_ArchiveNote"))->text().contains(QStringLiteral("Archive.ini")));

        // A password typed with the user is refused: the window stays, nothing is written.
        host->setText(QStringLiteral("db.lab"));
        w.lineEdit(QStringLiteral("Ed_PgPort"))->setText(QStringLiteral("6543"));
        w.lineEdit(QStringLiteral("Ed_PgDatabase"))->setText(QStringLiteral("ketra"));
        w.lineEdit(QStringLiteral("Ed_PgUser"))->setText(QStringLiteral("lab:secret"));
        QComboBox* tls = w.comboBox(QStringLiteral("CB_PgSslMode"));
        tls->setCurrentIndex(tls->findData(QStringLiteral("verify-full")));
        // The window is back on page 0 before OK, so the switch to the archive page on refusal can
        // be seen.
        w.tabs()->setCurrentIndex(0);
        w.button(QStringLiteral("SpdBtn_OK"))->click();
        // A user name carrying a password is refused with an error pointing to ~/.pgpass, and no
        // setting file is written.
        QCOMPARE(dialogs.errors.size(), std::size_t(1));
        QVERIFY2(dialogs.errors[0].find("~/.pgpass") != std::string::npos, dialogs.errors[0].c_str());
        QCOMPARE(w.outcome(), int(settings::TAForm_Tunvik::kClosedOtherwise));
        QCOMPARE(w.tabs()->currentIndex(), tab); // the page that needs the correction is shown
        QVERIFY(!std::filesystem::exists(settingPath));

        w.lineEdit(QStringLiteral("Ed_PgUser"))->setText(QStringLiteral("ketra_lab"));
        w.button(QStringLiteral("SpdBtn_OK"))->click();
        QCOMPARE(dialogs.errors.size(), std::size_t(1));
        QCOMPARE(w.outcome(), int(settings::TAForm_Tunvik::kSaved));
    }
    // What the programs use from now on.
    const auto chosen = archive::url::chooseDatabaseUrl("", dir.path());
    QCOMPARE(int(chosen.origin), int(archive::url::UrlOrigin::WorkspaceSetting));
    QCOMPARE(chosen.text, std::string("postgresql://ketra_lab@db.lab:6543/ketra?sslmode=verify-full"));

    // The window opened again shows the choice; back to the workspace's file.
    settings::TAForm_Tunvik again(dir.path(), dialogs);
    again.show();
    QVERIFY(again.button(QStringLiteral("RB_ArchivePostgres"))->isChecked());
    QCOMPARE(again.lineEdit(QStringLiteral("Ed_PgHost"))->text(), QStringLiteral("db.lab"));
    QCOMPARE(again.lineEdit(QStringLiteral("Ed_PgPort"))->text(), QStringLiteral("6543"));
    QCOMPARE(again.lineEdit(QStringLiteral("Ed_PgUser"))->text(), QStringLiteral("ketra_lab"));
    QCOMPARE(again.comboBox(QStringLiteral("CB_PgSslMode"))->currentData().toString(), QStringLiteral("verify-full"));
    // Choosing SQLite again and saving makes chooseDatabaseUrl fall back to the Default origin.
    again.button(QStringLiteral("RB_ArchiveSqlite"))->click();
    again.button(QStringLiteral("SpdBtn_OK"))->click();
    QCOMPARE(again.outcome(), int(settings::TAForm_Tunvik::kSaved));
    QCOMPARE(int(archive::url::chooseDatabaseUrl("", dir.path()).origin), int(archive::url::UrlOrigin::Default));
}

// The choice of "Язык интерфейса" goes to the user's configuration on "ОК" and comes back in the next
// window; "Выход" leaves it.
void TunvikWindowsTest::languageChoiceIsKeptInTheUserConfiguration() {
    ProgramDir dir;
    copyExample(dir);
    const auto config = dir.path() / "user-config";
    // Points the user configuration at a folder inside the program directory for this test only;
    // the variable is restored when env goes out of scope.
    const ConfigDir env(config);
    ui::ScriptedDialogs dialogs;
    {
        settings::TAForm_Tunvik w(dir.path(), dialogs);
        QComboBox* box = w.comboBox(QStringLiteral("CB_Language"));
        QVERIFY(box != nullptr);
        QCOMPARE(box->currentText(), QStringLiteral("Как в системе")); // nothing chosen yet
        QCOMPARE(box->itemText(1), QStringLiteral("Русский"));
        QCOMPARE(box->itemText(2), QStringLiteral("English"));
        chooseLanguage(w, language::Choice::English);
        w.button(QStringLiteral("SpdBtn_OK"))->click();
        QCOMPARE(w.outcome(), int(settings::TAForm_Tunvik::kSaved));
    }
    // The choice is stored as one line, en, and storedChoice reads it back.
    QCOMPARE(fileBytes(config / "language"), std::string("en\n"));
    QVERIFY(language::storedChoice() == language::Choice::English);
    {
        settings::TAForm_Tunvik w(dir.path(), dialogs);
        QCOMPARE(w.comboBox(QStringLiteral("CB_Language"))->currentText(), QStringLiteral("English"));
        chooseLanguage(w, language::Choice::Russian);
        // Exit leaves the stored English in place, although Russian was chosen in the box.
        w.button(QStringLiteral("SpdBtn_Exit"))->click();
    }
    QVERIFY(language::storedChoice() == language::Choice::English);
    for (const auto choice : {language::Choice::Russian, language::Choice::System}) {
        settings::TAForm_Tunvik w(dir.path(), dialogs);
        chooseLanguage(w, choice);
        w.button(QStringLiteral("SpdBtn_OK"))->click();
        QVERIFY(language::storedChoice() == choice);
    }
    // Russian and then System are each saved with OK, so the file ends up holding system.
    QCOMPARE(fileBytes(config / "language"), std::string("system\n"));
    QVERIFY(dialogs.errors.empty());
}

// A choice that cannot be written is said with the reason; the window stays open and the workspace's
// settings files are not written; once the folder can be made, the same "ОК" goes through.
void TunvikWindowsTest::languageNotWrittenKeepsTheWindowOpenWithTheReason() {
    ProgramDir dir;
    copyExample(dir);
    const auto blocker = dir.path() / "a-file";
    QVERIFY(common::writeFileAtomic(blocker, "not a folder"));
    // KETRA_CONFIG_DIR points below an ordinary file, so the configuration folder cannot be
    // created.
    const ConfigDir env(blocker / "ketra");
    const std::string nst = fileBytes(settings::displaySettingsPath(dir.path()));
    ui::ScriptedDialogs dialogs;
    settings::TAForm_Tunvik w(dir.path(), dialogs);
    w.spinBox(QStringLiteral("SpinE_TicksX"))->setValue(7);
    chooseLanguage(w, language::Choice::English);
    w.button(QStringLiteral("SpdBtn_OK"))->click();
    QCOMPARE(w.outcome(), int(settings::TAForm_Tunvik::kClosedOtherwise));
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    QVERIFY2(dialogs.errors[0].starts_with("Язык интерфейса не записан: ") &&
                 dialogs.errors[0].find(blocker.string()) != std::string::npos,
             dialogs.errors[0].c_str());
    // The display settings file keeps its earlier bytes, and nothing stored reads as System.
    QCOMPARE(fileBytes(settings::displaySettingsPath(dir.path())), nst);
    QVERIFY(language::storedChoice() == language::Choice::System);

    // With the blocking file removed, the same window's OK creates the folder and saves, adding no
    // error.
    std::filesystem::remove(blocker);
    w.button(QStringLiteral("SpdBtn_OK"))->click();
    QCOMPARE(w.outcome(), int(settings::TAForm_Tunvik::kSaved));
    QCOMPARE(dialogs.errors.size(), std::size_t(1));
    QVERIFY(language::storedChoice() == language::Choice::English);
}

// The settings window, the line window and the preview in English: not one Cyrillic letter in their
// titles, buttons, labels, tabs, group boxes, tool tips and lists, but the name "Русский" of the
// Russian language. The same scan of the Russian windows finds their texts.
void TunvikWindowsTest::windowsInEnglishShowNoRussianText() {
    ProgramDir dir;
    copyExample(dir);
    const ConfigDir env(dir.path() / "user-config");
    ui::ScriptedDialogs dialogs;
    const QStringList languageName{QStringLiteral("Русский")};
    for (const auto lang : {language::Language::English, language::Language::Russian}) {
        std::string error;
        // applyLanguage switches the process-wide language before the windows are built. English
        // runs first and Russian second, so the process ends in Russian.
        QVERIFY2(language::applyLanguage(lang, &error), error.c_str());
        const bool english = lang == language::Language::English;
        settings::TAForm_Tunvik w(dir.path(), dialogs);
        // Each page is made current and scanned in turn; the name of the Russian language is the
        // only Cyrillic text allowed in English.
        for (int tab = 0; tab < w.tabs()->count(); ++tab) {
            w.tabs()->setCurrentIndex(tab);
            QCOMPARE(test::cyrillicTexts(&w, languageName).isEmpty(), english);
        }
        // In Russian the texts are expected to be there, so the strict check runs only for
        // English.
        QVERIFY(!english || test::expectNoCyrillicTexts(&w, languageName));
        const settings::LineEdit edit =
            settings::lineEditFor(w.session().design(), settings::LineTarget::Curve3);
        // The line window and the preview are built from the same session after the language is
        // applied, so their texts follow it.
        settings::TForm_WidthColor line(edit, dialogs);
        QCOMPARE(test::cyrillicTexts(&line).isEmpty(), english);
        QVERIFY(!english || test::expectNoCyrillicTexts(&line));
        settings::TAForm_Show_Grf preview(dir.path(), w.session().design(), dialogs, nullptr,
                                          &w.session().display());
        QCOMPARE(test::cyrillicTexts(&preview).isEmpty(), english);
        QVERIFY(!english || test::expectNoCyrillicTexts(&preview));
        if (english) {
            QCOMPARE(w.comboBox(QStringLiteral("CB_Language"))->itemText(0),
                     QStringLiteral("As in the system"));
            QCOMPARE(line.windowTitle(), QStringLiteral("Line and colour"));
            QCOMPARE(edit.titleSuffix, std::string(" \"Add. 1\"")); // the core's text, through its hook
        }
    }
}

// QTEST_MAIN creates the QApplication and runs the slots; the .moc include supplies the
// meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TunvikWindowsTest)
#include "TunvikWindowsTest.moc"
