/*
 * Holds the settings window's editing logic apart from the window itself. fieldsOf maps each
 * LineTarget to pointers into a GraphDesign. lineEditFor reads through those pointers into a
 * LineEdit, and applyLineEdit writes an accepted edit back through the same map, so reading and
 * writing always agree on which values an element has. SettingsSession keeps the program
 * directory, the two records and the port number: load fills them from the files, setPort and
 * writeSettings write them, and the named-set methods exchange the graph record with a chosen
 * *.NAS file through the Dialogs interface. examplePath and previewRecord prepare the protocol the
 * preview draws.
 */
#include "settings_lib/SettingsSession.h"

#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/Translate.h"
#include "protocol/ProtocolFile.h"

#include <algorithm>

namespace ketra::settings {
namespace {

// Where each element keeps its values in the record; null where the element has no such value.
struct LineFields {
    // A null pointer greys out the matching control in lineEditFor and makes applyLineEdit skip
    // that value; the colour pointer is set for every target fieldsOf handles.
    std::uint8_t* visible = nullptr;
    std::uint8_t* style = nullptr;
    Colour* colour = nullptr;
    std::int32_t* width = nullptr;
};

// The pointers point into `d`, so they are valid only while that record lives; callers use them at
// once and keep none.
LineFields fieldsOf(GraphDesign& d, LineTarget t) {
    switch (t) {
    case LineTarget::Frame:
        return {&d.frameVisible, &d.framePenStyle, &d.frameColour, &d.frameWidth};
    case LineTarget::BottomAxis:
        return {&d.bottomAxisVisible, &d.bottomAxisPenStyle, &d.bottomAxisColour, &d.bottomAxisWidth};
    case LineTarget::LeftAxis:
        return {&d.leftAxisVisible, &d.leftAxisPenStyle, &d.leftAxisColour, &d.leftAxisWidth};
    case LineTarget::Grid:
        return {&d.gridVisible, &d.gridPenStyle, &d.gridColour, &d.gridWidth};
    case LineTarget::Panel:
        return {nullptr, nullptr, &d.panelColour, nullptr};
    case LineTarget::Back:
        // For the working field the "Показать" box is backColourUsed: cleared, the chart uses the
        // platform's default back instead of backColour.
        return {&d.backColourUsed, nullptr, &d.backColour, nullptr};
    case LineTarget::LeftWallFill:
        return {nullptr, nullptr, &d.leftWallFill, nullptr};
    case LineTarget::BottomWallFill:
        return {nullptr, nullptr, &d.bottomWallFill, nullptr};
    case LineTarget::LeftWallBorder:
        return {&d.leftWallBorderVisible, &d.leftWallBorderPenStyle, &d.leftWallBorder,
                &d.leftWallBorderWidth};
    case LineTarget::BottomWallBorder:
        return {&d.bottomWallBorderVisible, &d.bottomWallBorderPenStyle, &d.bottomWallBorder,
                &d.bottomWallBorderWidth};
    case LineTarget::GradientStartProcessing:
        return {nullptr, nullptr, &d.gradientStartProcessing, nullptr};
    case LineTarget::GradientEndProcessing:
        return {nullptr, nullptr, &d.gradientEndProcessing, nullptr};
    case LineTarget::GradientStartMeasurement:
        return {nullptr, nullptr, &d.gradientStartMeasurement, nullptr};
    case LineTarget::GradientEndMeasurement:
        return {nullptr, nullptr, &d.gradientEndMeasurement, nullptr};
    default:
        break;
    }
    // Only Curve1 to Curve6 get here, since every other enumerator has its own case; they are
    // consecutive, so Curve3 gives k = 2, the index of kind 3 in the kind - 1 arrays.
    const int k = static_cast<int>(t) - static_cast<int>(LineTarget::Curve1);
    // A curve's own visibility is never offered: the button leaves it to the chart.
    return {nullptr, &d.curvePenStyles[k], &d.curveColours[k], &d.curveWidths[k]};
}

// Relies on Curve1 to Curve6 being declared one after another in LineTarget.
bool isCurve(LineTarget t) {
    return t >= LineTarget::Curve1 && t <= LineTarget::Curve6;
}

// `source` is the Russian source text; trText returns its version in the interface's language
// under the context "SettingsSession".
std::string shownText(const char* source) {
    return common::trText("SettingsSession", source);
}

// A title in the interface's language, in quotes.
std::string inQuotes(const char* source) {
    // The leading space separates the suffix from the window caption it follows: Frame gives `
    // "Контур"`.
    return " \"" + shownText(source) + "\"";
}

// Some pairs of targets share one title: both gradient starts, both gradient ends, both wall fills
// and both wall borders.
std::string titleOf(LineTarget t) {
    switch (t) {
    case LineTarget::Frame:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Контур"));
    case LineTarget::BottomAxis:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Ось Х"));
    case LineTarget::LeftAxis:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Ось Y"));
    case LineTarget::Grid:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Сетка"));
    case LineTarget::Panel:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Цвет панели"));
    case LineTarget::Back:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Цвет Раб.поля"));
    case LineTarget::LeftWallFill:
    case LineTarget::BottomWallFill:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Цвет левой стенки"));
    case LineTarget::LeftWallBorder:
    case LineTarget::BottomWallBorder:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Цвет бордюра"));
    case LineTarget::GradientStartProcessing:
    case LineTarget::GradientStartMeasurement:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Старт цвет"));
    case LineTarget::GradientEndProcessing:
    case LineTarget::GradientEndMeasurement:
        return inQuotes(KETRA_TRANSLATE_NOOP("SettingsSession", "Конец цвет"));
    default:
        break;
    }
    // curveButtonCaption already translates, so the quotes are added here rather than through
    // inQuotes; Curve2 gives kind 2 and ` "Проба"`.
    return " \"" + curveButtonCaption(static_cast<int>(t) - static_cast<int>(LineTarget::Curve1) + 1) + "\"";
}

} // namespace

// The captions are in kind order, so kind 3 takes kCaptions[2], "Доб. 1"; a kind outside 1 to 6
// gives an empty string instead of reading past the array.
std::string curveButtonCaption(int kind) {
    static constexpr const char* kCaptions[] = {
        KETRA_TRANSLATE_NOOP("SettingsSession", "Фон"),    KETRA_TRANSLATE_NOOP("SettingsSession", "Проба"),
        KETRA_TRANSLATE_NOOP("SettingsSession", "Доб. 1"), KETRA_TRANSLATE_NOOP("SettingsSession", "Доб. 2"),
        KETRA_TRANSLATE_NOOP("SettingsSession", "Доб. 3"), KETRA_TRANSLATE_NOOP("SettingsSession", "Доб. 4")};
    if (kind < 1 || kind > kCurveKinds) return {};
    return shownText(kCaptions[kind - 1]);
}

LineEdit lineEditFor(const GraphDesign& design, LineTarget target) {
    // fieldsOf needs a record it may write to, so it is handed a copy; only reads go through the
    // pointers, and their values are copied into `e` before the copy goes out of scope.
    GraphDesign copy = design;
    const LineFields f = fieldsOf(copy, target);
    LineEdit e;
    e.titleSuffix = titleOf(target);
    // Elements without a visible value get 255, which hides the window's "Показать" box.
    e.visible = f.visible != nullptr ? *f.visible : kUnchanged;
    // The panel's box stands for the plain panel colour: ticked while no gradient is shown.
    if (target == LineTarget::Panel) e.visible = design.gradientShown == 1 ? kHidden : kShown;
    // Elements without a style or width still get in-range values (solid, width 1) for the
    // disabled controls to show.
    e.style = f.style != nullptr ? *f.style : kPenSolid;
    e.colour = *f.colour;
    e.width = f.width != nullptr ? *f.width : 1;
    e.styleEnabled = f.style != nullptr;
    e.widthEnabled = f.width != nullptr;
    // Every target fieldsOf handles has a colour, so the colour control is always offered.
    e.colourEnabled = true;
    return e;
}

void applyLineEdit(GraphDesign& design, LineTarget target, const LineEdit& edit) {
    if (!edit.accepted) return;
    // The edit goes back through the same field map that lineEditFor read, so a value the window
    // showed greyed out is never written.
    const LineFields f = fieldsOf(design, target);
    *f.colour = edit.colour;
    // A style above kPenDashDotDot (4) is dropped and the old one kept; the width is stored as
    // given, without a range check.
    if (f.style != nullptr && edit.style <= kPenDashDotDot) *f.style = edit.style;
    if (f.width != nullptr) *f.width = edit.width;
    // 255 means the box was hidden, so the stored flag is left alone.
    if (f.visible != nullptr && edit.visible != kUnchanged) *f.visible = edit.visible;
    // The inverse of the panel mapping in lineEditFor: ticked stores gradientShown 0, any other
    // value but 255 stores 1.
    if (target == LineTarget::Panel && edit.visible != kUnchanged)
        design.gradientShown = edit.visible == kShown ? 0 : 1;
    // After any accepted curve edit that curve's visible byte holds 255, so the record neither
    // shows nor hides it and the chart keeps what it has.
    if (isCurve(target))
        design.curveVisible[static_cast<int>(target) - static_cast<int>(LineTarget::Curve1)] = kUnchanged;
}

// The std::error_code overload makes a failed status check count as "not a file" instead of
// throwing; the fallback path is returned without being checked.
std::filesystem::path examplePath(const std::filesystem::path& programDir) {
    const auto direct = common::resolveUnder(programDir, "\\Base_pr\\exm.dat");
    std::error_code ec;
    if (std::filesystem::is_regular_file(direct, ec)) return direct;
    return common::resolveUnder(programDir, "\\Base_Pr\\Base\\exm.dat");
}

// Points are numbered from 1 for each kind; the last point is always zeroed, and so is any current
// that fails "greater than 0": a current of -0.3 or 0 at point 10 becomes 0.
protocol::ProtocolRecord previewRecord(const protocol::ProtocolRecord& example) {
    protocol::ProtocolRecord r = example;
    for (int k = 1; k <= protocol::kCurveKinds; ++k) {
        for (int i = 1; i <= protocol::kPoints; ++i) {
            if (i == protocol::kPoints || !(r.current(k, i) > 0)) r.current(k, i) = 0;
        }
    }
    return r;
}

// Both records start zero-filled and the port at 0 until load is called.
SettingsSession::SettingsSession(std::filesystem::path programDir) : m_programDir(std::move(programDir)) {}

// The read results are not looked at: each reader changes its record only on Ok, so a missing or
// wrong-size file leaves the value already there.
void SettingsSession::load() {
    readDisplaySettings(m_programDir, m_display);
    readGraphDesign(graphDesignPath(m_programDir), m_design);
    // When port.dat cannot be opened, m_port keeps its value, 0 right after construction.
    m_port = readPortNumber(m_programDir).value_or(m_port);
}

// The stored value and the display record change even when the write fails; SetKetra.nst gets the
// new number only at the next writeSettings. The byte cast wraps: port 300 is stored as 44.
bool SettingsSession::setPort(int port, std::string* error) {
    m_port = port;
    m_display.portNumber = static_cast<std::uint8_t>(port);
    return writePortNumber(m_programDir, port, error);
}

// The && stops after a failed SetKetra.nst, leaving Diz_GRF.nas untouched; when the first write
// succeeds and the second fails, the first file is already replaced and `error` holds the second
// reason.
bool SettingsSession::writeSettings(std::string* error) {
    return writeDisplaySettings(m_programDir, m_display, error) &&
           writeGraphDesign(graphDesignPath(m_programDir), m_design, error);
}

dialogs::FileChoice SettingsSession::namedSetChoice(bool save) const {
    dialogs::FileChoice c;
    c.title = save ? common::trText("SettingsSession", "Запись параметров настройки в отдельный файл")
                   : common::trText("SettingsSession", "Загрузка параметров настройки из файла");
    // The save dialog offers the current chart look's own file by name.
    c.start = save ? graphDesignPath(m_programDir) : common::resolveUnder(m_programDir, "\\Base_Pr");
    c.filter = common::trText("SettingsSession", "Файл настройки (*.NAS)|*.NAS|Любой файл (*.*)|*.*");
    c.defaultSuffix = "NAS";
    return c;
}

// A cancelled choice returns false without writing; otherwise SetKetra.nst in the program
// directory is written as well as the graph record into the chosen file.
bool SettingsSession::saveNamedSet(dialogs::Dialogs& dialogs) {
    const auto file = dialogs.chooseSaveFile(namedSetChoice(true));
    if (!file) return false;
    std::string error;
    if (!writeDisplaySettings(m_programDir, m_display, &error) ||
        !writeGraphDesign(*file, m_design, &error)) {
        // The box names the chosen file even when it was SetKetra.nst that failed.
        dialogs.errorBox(common::fillText(common::trText("SettingsSession", "Файл %1 не записан: %2"),
                                          {file->string(), error}));
        return false;
    }
    return true;
}

bool SettingsSession::loadNamedSet(dialogs::Dialogs& dialogs) {
    const auto file = dialogs.chooseOpenFile(namedSetChoice(false));
    if (!file) return false;
    // A file that is not exactly one record is refused whole: nothing of it is taken over.
    GraphDesign loaded = m_design;
    // `loaded` stays a copy of m_design unless the read returns Ok, and m_design is assigned only
    // after that.
    const ReadResult read = readGraphDesign(*file, loaded);
    if (read != ReadResult::Ok) {
        dialogs.showMessage(
            read == ReadResult::WrongSize
                ? shownText(kWrongFormatText.data())
                : common::fillText(common::trText("SettingsSession", "Файл %1 не открывается."),
                                   {file->string()}));
        return false;
    }
    // SetKetra.nst is read again into m_display; when it is missing or of wrong size the display
    // record keeps its values.
    readDisplaySettings(m_programDir, m_display);
    m_design = loaded;
    return true;
}

} // namespace ketra::settings
