#pragma once
// What the settings window edits, without the window: the two records, the port number, the line
// and colour edits of each chart element, "ОК", the named graph sets and the example protocol of
// the preview. The settings plug-in's windows render this and forward input to it.
#include "common/Translate.h"
#include "dialogs/Dialogs.h"
#include "protocol/ProtocolRecord.h"
#include "settings_lib/SettingsFiles.h"

#include <filesystem>
#include <string>

namespace ketra::settings {

// The exchange values of the line and colour window: set by the caller, read back after "ОК".
struct LineEdit {
    std::string titleSuffix; // UTF-8, after "Линия и цвет"
    bool accepted = false;
    std::uint8_t visible = kUnchanged; // 0 cleared, 1 ticked, 255 hides the "Показать" box
    std::uint8_t style = kPenSolid;    // 0 to 4
    Colour colour = 0;
    std::int32_t width = 1; // 1 to 10
    // Which controls the caller lets the user change.
    bool styleEnabled = true;
    bool colourEnabled = true;
    bool widthEnabled = true;

    // The five style choices can be used only while the line is thinner than 2.
    bool stylesUsable() const { return styleEnabled && width < 2; }
};

// The chart elements edited through the line and colour window.
enum class LineTarget {
    Frame,
    BottomAxis,
    LeftAxis,
    Grid,
    Panel,
    Back,
    LeftWallFill,
    BottomWallFill,
    LeftWallBorder,
    BottomWallBorder,
    Curve1,
    Curve2,
    Curve3,
    Curve4,
    Curve5,
    Curve6,
    GradientStartProcessing,
    GradientEndProcessing,
    GradientStartMeasurement,
    GradientEndMeasurement,
};

inline LineTarget curveTarget(int kind) {
    return static_cast<LineTarget>(static_cast<int>(LineTarget::Curve1) + kind - 1);
}

// The caption of the curve-kind button of `kind` ("Фон", "Проба", "Доб. 1" ...), UTF-8.
std::string curveButtonCaption(int kind);

// The window's values for `target`, taken from the record.
LineEdit lineEditFor(const GraphDesign& design, LineTarget target);
// Stores an accepted edit into the record; an edit that was not accepted changes nothing.
void applyLineEdit(GraphDesign& design, LineTarget target, const LineEdit& edit);

// The example protocol of the preview: \Base_pr\exm.dat, or the shipped Base\exm.dat.
std::filesystem::path examplePath(const std::filesystem::path& programDir);
// The record the preview draws: points 1 to 500 of each kind whose current is above 0; every
// other point is cleared so the chart leaves it out.
protocol::ProtocolRecord previewRecord(const protocol::ProtocolRecord& example);

// The state of one settings window, from its opening to its closing.
class SettingsSession {
public:
    explicit SettingsSession(std::filesystem::path programDir);

    // Reads SetKetra.nst, Diz_GRF.nas and port.dat. A file that is missing or not exactly one record
    // leaves its values as they were.
    void load();

    const std::filesystem::path& programDir() const { return m_programDir; }
    DisplaySettings& display() { return m_display; }
    GraphDesign& design() { return m_design; }
    const GraphDesign& design() const { return m_design; }
    // The port number read from port.dat (any number; 1 to 4 name a port), 0 when none was read.
    int portFromFile() const { return m_port; }

    // "Установить": the port into the display settings and port.dat at once.
    bool setPort(int port, std::string* error = nullptr);
    // "ОК": both settings files, each replaced atomically. False (and `error`) when one failed.
    bool writeSettings(std::string* error = nullptr);

    // "Запись" and "Загрузка" of a named graph set. Each asks for a file through `dialogs`; a
    // cancelled choice does nothing. Failures are shown through `dialogs`. True when the set was
    // written or taken over.
    bool saveNamedSet(dialogs::Dialogs& dialogs);
    bool loadNamedSet(dialogs::Dialogs& dialogs);
    // What the file dialogs are asked with.
    dialogs::FileChoice namedSetChoice(bool save) const;

private:
    std::filesystem::path m_programDir;
    DisplaySettings m_display;
    GraphDesign m_design;
    int m_port = 0;
};

// The texts of a graph set file that is not exactly one record.
// The source text (context "SettingsSession"); the message shows it in the interface's language.
inline constexpr std::string_view kWrongFormatText =
    KETRA_TRANSLATE_NOOP("SettingsSession", "Файл имеет неправильный формат!");

} // namespace ketra::settings
