// The settings window's logic without the window: line edits, "ОК", named graph sets, the port page.
#include "TestDir.h"

#include "common/AtomicFile.h"
#include "instrument/serial/SerialDevice.h"
#include "instrument/serial/DeviceRegistry.h"
#include "support/ScriptedDialogs.h"
#include "settings_lib/PortPage.h"
#include "settings_lib/SettingsSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace ketra::settings {
namespace {

using testing::TestDir;

// ASSERT_TRUE in a void helper ends only the helper on failure; the calling test keeps running,
// and its later expectations then show the missing files.
void writeDefaults(const std::filesystem::path& dir) {
    ASSERT_TRUE(writeDisplaySettings(dir, defaultDisplaySettings()));
    ASSERT_TRUE(writeGraphDesign(graphDesignPath(dir), defaultGraphDesign()));
}

// lineEditFor builds the line window's starting state from the record: the title suffix, the state
// of the visibility box, and which of the style and width controls may be used. The frame's box
// follows frameVisible, while Curve3, the wall fill and the gradient end colour get kUnchanged.
// The panel's box is kHidden while the gradient is shown, and the back colour's box copies
// backColourUsed. Colour-only targets disable style and width.
TEST(LineEdits, EachElementOffersItsOwnFieldsAndTitle) {
    GraphDesign d = defaultGraphDesign();
    d.frameVisible = kShown;
    d.frameWidth = 3;
    d.gradientShown = 1;
    d.backColourUsed = 0;
    struct Case {
        LineTarget target;
        std::string title;
        std::uint8_t visible;
        bool style, width;
    } cases[] = {
        {LineTarget::Frame, " \"Контур\"", kShown, true, true},
        {LineTarget::BottomAxis, " \"Ось Х\"", d.bottomAxisVisible, true, true},
        {LineTarget::Curve3, " \"Доб. 1\"", kUnchanged, true, true},
        {LineTarget::Panel, " \"Цвет панели\"", kHidden, false, false}, // gradient shown: box cleared
        {LineTarget::Back, " \"Цвет Раб.поля\"", 0, false, false},
        {LineTarget::BottomWallFill, " \"Цвет левой стенки\"", kUnchanged, false, false},
        {LineTarget::LeftWallBorder, " \"Цвет бордюра\"", d.leftWallBorderVisible, true, true},
        {LineTarget::GradientEndMeasurement, " \"Конец цвет\"", kUnchanged, false, false},
    };
    for (const Case& c : cases) {
        const LineEdit e = lineEditFor(d, c.target);
        EXPECT_EQ(e.titleSuffix, c.title);
        EXPECT_EQ(e.visible, c.visible) << c.title;
        EXPECT_EQ(e.styleEnabled, c.style) << c.title;
        EXPECT_EQ(e.widthEnabled, c.width) << c.title;
        // Every target offers a colour, and no edit starts out accepted.
        EXPECT_TRUE(e.colourEnabled);
        EXPECT_FALSE(e.accepted);
    }
    // The starting width and colour are the record's current values for that target.
    EXPECT_EQ(lineEditFor(d, LineTarget::Frame).width, 3);
    EXPECT_EQ(lineEditFor(d, LineTarget::GradientEndMeasurement).colour, d.gradientEndMeasurement);
}

// curveTarget(2) addresses index 1 of the curve arrays. An edit that is not accepted changes
// nothing. An accepted one stores colour, width and pen style, and curveVisible[1] is expected to
// hold kUnchanged afterwards although it was kShown before. The other curves keep their values.
TEST(LineEdits, AcceptedEditsStoreTheirFieldsAndCurvesLeaveVisibilityToTheChart) {
    GraphDesign d = defaultGraphDesign();
    d.curveVisible[1] = kShown;
    LineEdit e = lineEditFor(d, curveTarget(2));
    e.colour = rgb(1, 2, 3);
    e.width = 4;
    e.style = kPenDot;
    const GraphDesign before = d;
    applyLineEdit(d, curveTarget(2), e); // not accepted
    EXPECT_EQ(d, before);
    e.accepted = true;
    applyLineEdit(d, curveTarget(2), e);
    EXPECT_EQ(d.curveColours[1], rgb(1, 2, 3));
    EXPECT_EQ(d.curveWidths[1], 4);
    EXPECT_EQ(d.curvePenStyles[1], kPenDot);
    EXPECT_EQ(d.curveVisible[1], kUnchanged);
    EXPECT_EQ(d.curveColours[0], before.curveColours[0]);

    // The panel's box ticked means the plain panel colour: the gradient goes off, and on again.
    d.gradientShown = 1;
    // For the panel, the box works against gradientShown: ticked sets it to 0 and stores the panel
    // colour, and unticked sets it back to 1.
    LineEdit panel = lineEditFor(d, LineTarget::Panel);
    panel.accepted = true;
    panel.visible = kShown;
    panel.colour = rgb(9, 9, 9);
    applyLineEdit(d, LineTarget::Panel, panel);
    EXPECT_EQ(d.gradientShown, 0);
    EXPECT_EQ(d.panelColour, rgb(9, 9, 9));
    panel.visible = kHidden;
    applyLineEdit(d, LineTarget::Panel, panel);
    EXPECT_EQ(d.gradientShown, 1);

    // The back colour's box is the back-colour flag.
    LineEdit back = lineEditFor(d, LineTarget::Back);
    // An accepted back edit with the box unticked writes 0 into backColourUsed.
    back.accepted = true;
    back.visible = kHidden;
    applyLineEdit(d, LineTarget::Back, back);
    EXPECT_EQ(d.backColourUsed, 0);
}

// Styles need both styleEnabled and a width below 2: width 1 allows them, width 2 does not, and a
// disabled style control forbids them at any width.
TEST(LineEdits, StylesAreUsableOnlyBelowWidthTwo) {
    LineEdit e;
    e.width = 1;
    EXPECT_TRUE(e.stylesUsable());
    e.width = 2;
    EXPECT_FALSE(e.stylesUsable());
    e.width = 1;
    e.styleEnabled = false;
    EXPECT_FALSE(e.stylesUsable());
}

// load on an empty Base_Pr keeps the value-initialised record and reads the port as 0. With files
// present, writeSettings writes the whole design image, carried bytes included, and a display file
// of the full 168 bytes.
TEST(SettingsSessionFiles, OkWritesBothRecordsWholeAndMissingFilesLeaveValues) {
    TestDir dir("ok");
    SettingsSession fresh(dir.path());
    fresh.load(); // nothing there: the zero records stay
    EXPECT_EQ(fresh.design(), GraphDesign{});
    EXPECT_EQ(fresh.portFromFile(), 0);

    writeDefaults(dir.path());
    ASSERT_TRUE(writePortNumber(dir.path(), 3));
    SettingsSession s(dir.path());
    s.load();
    EXPECT_EQ(s.design(), defaultGraphDesign());
    EXPECT_EQ(s.portFromFile(), 3);
    s.design().curveColours[0] = rgb(200, 10, 10);
    s.design().carried0 = {1, 2, 3, 4};
    ASSERT_TRUE(s.writeSettings());
    const auto nas = common::readFileBytes(graphDesignPath(dir.path()));
    const auto nst = common::readFileBytes(displaySettingsPath(dir.path()));
    ASSERT_TRUE(nas && nst);
    const auto image = s.design().toBytes();
    EXPECT_EQ(*nas, std::string(image.begin(), image.end()));
    EXPECT_EQ(nst->size(), DisplaySettings::kSize);
    EXPECT_EQ(static_cast<std::uint8_t>((*nas)[16]), 200); // kind 1 colour at offset 16, red first

    // "Установить" with a number outside 1..4 still writes it, as the file reader takes any number.
    ASSERT_TRUE(s.setPort(7));
    // setPort writes the port file as one CR LF line and keeps the display record's portNumber in
    // step with it.
    EXPECT_EQ(common::readFileBytes(portFilePath(dir.path())), "7\r\n");
    EXPECT_EQ(s.display().portNumber, 7);
}

// ScriptedDialogs plays the file dialogs. An empty save path stands for a cancelled dialog, and
// each call records the filter and start path it was shown. A saved set is exactly 1524 bytes, and
// loading it restores the design field for field. A truncated file and a missing one each fail
// with one message box and leave the design as it was.
TEST(SettingsSessionFiles, NamedSetSavedThenLoadedGivesTheSameRecordAndABadOneChangesNothing) {
    TestDir dir("nas");
    writeDefaults(dir.path());
    SettingsSession s(dir.path());
    s.load();
    s.design().leftMinorTicks = 9;
    s.design().fontNames[2].setUtf8("Шрифт");
    const GraphDesign saved = s.design();
    const auto file = dir.base() / "Мой.NAS";

    ui::ScriptedDialogs dialogs;
    dialogs.savePaths = {std::filesystem::path()}; // cancelled
    EXPECT_FALSE(s.saveNamedSet(dialogs));
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(dialogs.fileChoices.size(), 1u);
    EXPECT_EQ(dialogs.fileChoices[0].filter, "Файл настройки (*.NAS)|*.NAS|Любой файл (*.*)|*.*");
    EXPECT_EQ(dialogs.fileChoices[0].start, graphDesignPath(dir.path()));

    dialogs.savePaths = {file};
    ASSERT_TRUE(s.saveNamedSet(dialogs));
    EXPECT_EQ(std::filesystem::file_size(file), GraphDesign::kSize);

    s.design() = defaultGraphDesign();
    dialogs.openPaths = {file};
    ASSERT_TRUE(s.loadNamedSet(dialogs));
    EXPECT_EQ(s.design(), saved);

    // A truncated set and a missing one are refused whole with a message.
    const auto bytes = common::readFileBytes(file);
    ASSERT_TRUE(common::writeFileAtomic(dir.base() / "short.NAS", bytes->substr(0, 1000)));
    s.design() = defaultGraphDesign();
    // Each loadNamedSet call takes the next scripted open path, so the two calls meet the short
    // file first and then the missing one.
    dialogs.openPaths = {dir.base() / "short.NAS", dir.base() / "none.NAS"};
    EXPECT_FALSE(s.loadNamedSet(dialogs));
    EXPECT_FALSE(s.loadNamedSet(dialogs));
    EXPECT_EQ(s.design(), defaultGraphDesign());
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0], "Файл имеет неправильный формат!");
    EXPECT_NE(dialogs.boxes[1].find("none.NAS"), std::string::npos);
}

// previewRecord keeps points 1..500, and only where the current is above zero. Every point gets 5,
// then point 10 is set to -1 and point 11 to 0, so 500 - 2 = 498 survive. Point 501 and beyond are
// cleared, which is why counting over all kPoints points still gives 498.
TEST(PreviewRecord, KeepsPointsOneTo500WithCurrentAboveZero) {
    protocol::ProtocolRecord r;
    for (int i = 1; i <= protocol::kPoints; ++i)
        r.current(2, i) = 5;
    r.current(2, 10) = -1;
    r.current(2, 11) = 0;
    const auto p = previewRecord(r);
    int kept = 0;
    for (int i = 1; i <= protocol::kPoints; ++i)
        kept += p.current(2, i) > 0;
    EXPECT_EQ(kept, 498);
    EXPECT_EQ(p.current(2, 501), 0);
    EXPECT_EQ(p.current(2, 10), 0);
    EXPECT_EQ(p.current(2, 12), 5);
}

TEST(PortPage, ChoiceIsWrittenToComPortsAndANewStartResolvesToIt) {
    TestDir dir("ports");
    // KETRA_COM3 is removed from the environment so that only ComPorts.txt and the defaults are in
    // play for port 3.
    unsetenv("KETRA_COM3");
    {
        std::ofstream out(dir.base() / "ComPorts.txt", std::ios::binary);
        out << "# ports\r\n2=sim\r\n3=/dev/ttyUSB9\r\n3=/dev/other\r\n";
    }
    // With two lines for port 3, the first one wins.
    EXPECT_EQ(resolvedPortDevice(3, dir.path()), "/dev/ttyUSB9");
    ASSERT_TRUE(writePortDevice(dir.path(), 3, " sim:speed=5 "));
    // Writing port 3 trims the value, replaces the first 3= line and drops the later duplicate.
    // The comment line and the line for port 2 stay as they were.
    EXPECT_EQ(common::readFileBytes(comPortsPath(dir.path())), "# ports\r\n2=sim\r\n3=sim:speed=5\r\n");
    EXPECT_EQ(serial::resolvePortDevice(3, dir.path()), "sim:speed=5");
    // A port without a line gets one, and serial::resolvePortDevice reads it as the next program
    // start would.
    ASSERT_TRUE(writePortDevice(dir.path(), 4, "/dev/ttyACM0"));
    EXPECT_EQ(serial::resolvePortDevice(4, dir.path()), "/dev/ttyACM0");
    EXPECT_EQ(serial::resolvePortDevice(2, dir.path()), "sim");

    std::string error;
    // A value containing a line break, or only spaces, is refused, and the file keeps the earlier
    // mapping for port 4.
    EXPECT_FALSE(writePortDevice(dir.path(), 4, "a\nb", &error));
    EXPECT_FALSE(writePortDevice(dir.path(), 4, "  ", &error));
    EXPECT_EQ(serial::resolvePortDevice(4, dir.path()), "/dev/ttyACM0");

    // Without the file: created, and the default resolution is what an unmapped port gets.
    TestDir bare("ports_bare");
    // With no ComPorts.txt, port 1 resolves to /dev/ttyS0. The first write creates the file
    // holding just that one line.
    EXPECT_EQ(resolvedPortDevice(1, bare.path()), "/dev/ttyS0");
    ASSERT_TRUE(writePortDevice(bare.path(), 1, "sim"));
    EXPECT_EQ(common::readFileBytes(comPortsPath(bare.path())), "1=sim\r\n");
}

// candidateDevices lists registered backends first, in the order of first registration, so
// registering sim again keeps its place. Devices found under the given folder follow: serial/by-id
// entries, then ttyUSB names sorted (ttyUSB0 before ttyUSB1, though created after it), then
// ttyACM. ttyS0 and null are not listed, and a folder that does not exist gives only the backends.
TEST(PortPage, CandidatesAreTheRegisteredBackendsThenSerialDevicesByGroup) {
    // The list follows the table of backends: what is registered appears, in registration order.
    const std::vector<std::string> before = candidateDevices();
    // probe is checked absent before it is registered, since the registry is shared by the whole
    // test process.
    EXPECT_EQ(std::count(before.begin(), before.end(), "probe"), 0);
    // A factory that never opens anything: only the registered names matter for the list.
    const serial::DeviceFactory none = [](std::string_view, const serial::LineSettings&, std::string*,
                                          common::Clock&) { return std::unique_ptr<serial::SerialDevice>(); };
    serial::registerDeviceBackend("sim", none);
    serial::registerDeviceBackend("probe", none);
    serial::registerDeviceBackend("sim", none); // replacing keeps the place
    TestDir dir("devs");
    const auto dev = dir.path() / "dev";
    std::filesystem::create_directories(dev / "serial" / "by-id");
    for (const char* name : {"ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS0", "null"})
        std::ofstream(dev / name).put('x');
    std::ofstream(dev / "serial" / "by-id" / "usb-Maker_Analyser-if00").put('x');
    const std::vector<std::string> expected{"sim", "probe",
                                            (dev / "serial/by-id/usb-Maker_Analyser-if00").string(),
                                            (dev / "ttyUSB0").string(), (dev / "ttyUSB1").string(),
                                            (dev / "ttyACM0").string()};
    EXPECT_EQ(candidateDevices(dev), expected);
    EXPECT_EQ(candidateDevices(dir.path() / "nothing"), (std::vector<std::string>{"sim", "probe"}));
}

} // namespace
} // namespace ketra::settings
