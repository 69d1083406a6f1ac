#pragma once
// The main window's menu commands: caption, shortcut, place in the menus and the rule that enables
// them. The window builds its menus from this table; the enabling rules are tested on it.
#include <span>
#include <string_view>

namespace ketra::shell {

enum class Cmd {
    New, Open, Close, Save, SaveAs, Recent, Exit,
    TileY, TileX, Cascade, ArrangeIcons,
    HideKind, ShowKind, ToggleAllKinds,
    ViewUp, ViewDown, ViewLeft, ViewRight,
    View3D, CrossColour, ToolPanel, Rescale,
    ZoomIn, ZoomOut, ZoomInY, ZoomOutY, ZoomInX, ZoomOutX, AnimatedZoom,
    Settings, Calculator, Memory,
    ChooseElement, Parameters, Additions, ParameterTable, PointTable, Develop, Method, MethodList,
    Comments, Editor, Report,
    CopyKind, Cut, PasteKind, Restore, CopyAll, PasteAll, Duplicate, Delete, DeleteAll,
    BufferLoadAll, BufferLoad, BufferDelete, BufferDeleteAll, CopyAllToFile, PasteAllFromFile,
    MeasurementMode, MeasureKind, Stop, ForcedCleaning, Averaging, Repers, MoveRepers, Ranges,
    ProcessingMode, SetPeak, Manual, AutoOne, AutoAll, ByHeight, ByArea, ZeroBackground, Smoothing,
    MarkersHS, WindowSize, RestorePeak,
    HelpAbout, HelpGuide, HelpMeasurement,
    PrinterSetup,
};

// How a command is enabled.
enum class Rule {
    Always,
    DocumentStage,  // disabled in S0
    ModeGroup,      // disabled in mode 1 (the group listed with mode 1)
    Settings,       // mode group, also disabled in mode 4
    MeasurementMode,// mode group and the measurement controls
    ProcessingMode, // mode group and the processing controls, disabled in mode 5
    MeasurementRun, // only in S2
    Processing,     // only in S3; some also off in mode 5
    ProcessingEnded,// only in S3 and not in mode 5
    Smoothing,      // S2 or S3
    RunBuffer,      // a document window is active (modes 2, 3 and 5): the runs are drawn on its chart
};

// Where an item sits: its top menu and, for items of a submenu, the submenu's caption. Captions may
// hold "/" ("Копировать В/А"), so the levels are kept apart rather than joined into one text.
struct MenuPath {
    constexpr MenuPath(std::string_view topMenu) : top(topMenu) {}
    constexpr MenuPath(std::string_view topMenu, std::string_view subMenu) : top(topMenu), sub(subMenu) {}
    std::string_view top;
    std::string_view sub; // empty: directly in the top menu
};

struct CommandInfo {
    Cmd cmd;
    int param;                // kind 1..6 for the per-kind items, 0 otherwise
    MenuPath menu;
    std::string_view caption;
    std::string_view shortcut; // portable key text ("Ctrl+N"), empty for none
    Rule rule;
    bool checkable = false;
};

std::span<const CommandInfo> commandTable();
const CommandInfo* findCommand(Cmd cmd, int param = 0);

// Top menus in their order.
std::span<const std::string_view> topMenus();

// Purpose texts of the tool buttons (shown in the operations line when pressed).
std::string_view purposeText(std::string_view button);

} // namespace ketra::shell
