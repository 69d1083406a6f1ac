#pragma once
// The main window's menu commands: caption, shortcut, place in the menus and the rule that enables
// them. The window builds its menus from this table; the enabling rules are tested on it.
#include <map>
#include <span>
#include <string_view>
#include <vector>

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
    HelpAbout, HelpGuide, HelpMeasurement, HelpArchive,
    PrinterSetup,
    Archive,
    ImportCurves,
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

// Carries out the commands it owns. Each group of commands (files, window arrangement, chart view,
// measurement, processing, ...) has one handler; the main window registers them and only routes.
class CommandHandler {
public:
    virtual ~CommandHandler() = default;
    // The commands this handler owns (each command has exactly one owner).
    virtual std::vector<Cmd> commands() const = 0;
    virtual void run(Cmd cmd, int param) = 0;
    // True while this handler carries out `cmd` although another owns it (the processing window,
    // while active, takes the view and file commands over).
    virtual bool takesOver(Cmd cmd) const {
        (void)cmd;
        return false;
    }
};

// The handler column of the command table.
class CommandHandlers {
public:
    // Registers `handler` for its commands; throws std::logic_error when one of them has an owner
    // already or is not in the table.
    void add(CommandHandler& handler);
    // The owner of `cmd`, or none.
    CommandHandler* owner(Cmd cmd) const;
    // Commands of the table without an owner.
    std::vector<Cmd> withoutOwner() const;
    // Runs `cmd` on the handler that takes it over, else on its owner; throws std::logic_error
    // when it has none.
    void run(Cmd cmd, int param);

private:
    std::vector<CommandHandler*> m_handlers;
    std::map<Cmd, CommandHandler*> m_owners;
};

// Purpose texts of the tool buttons (shown in the operations line when pressed).
std::string_view purposeText(std::string_view button);

} // namespace ketra::shell
