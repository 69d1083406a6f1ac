/*
 * Builds the main window's command table once, in menu order, and routes commands to the handlers
 * registered for them. buildTable lists fixed entries in vectors and appends the per-kind and
 * recent entries in loops between them, so an entry's place in the table follows the order of the
 * appends. commandTable keeps the result in a function-local static that findCommand,
 * CommandHandlers::add and withoutOwner all read. CommandHandlers maps each command to one owner,
 * but lets any registered handler take a command over before its owner would run it. purposeText
 * looks up the operation texts of the tool buttons.
 */
#include "shell/Commands.h"

#include "common/Translate.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace ketra::shell {
namespace {

// The menu captions are kept as source text marked for the translator, so the entries and
// kTopMenus name each menu with the same text.
constexpr std::string_view kFile = KETRA_TRANSLATE_NOOP("Commands", "&Файл");
constexpr std::string_view kTool = KETRA_TRANSLATE_NOOP("Commands", "&Инструмент");
constexpr std::string_view kData = KETRA_TRANSLATE_NOOP("Commands", "&Данные");
constexpr std::string_view kEdit = KETRA_TRANSLATE_NOOP("Commands", "Правка");
constexpr std::string_view kMeasure = KETRA_TRANSLATE_NOOP("Commands", "&Измерение");
constexpr std::string_view kProcess = KETRA_TRANSLATE_NOOP("Commands", "&Обработка");
constexpr std::string_view kHelp = KETRA_TRANSLATE_NOOP("Commands", "&Справка");

// This array alone fixes the order topMenus returns; it is not derived from the table.
const std::array<std::string_view, 7> kTopMenus = {kFile, kTool, kData, kEdit, kMeasure, kProcess, kHelp};

// Items of one menu or submenu are appended together, and param tells apart entries that share a
// Cmd. Entries that leave out the last field are not checkable, by its default.
std::vector<CommandInfo> buildTable() {
    using C = Cmd;
    using R = Rule;
    std::vector<CommandInfo> t = {
        {C::New, 0, kFile, KETRA_TRANSLATE_NOOP("Commands", "&Создать"), "Ctrl+N", R::Always},
        {C::Open, 0, kFile, KETRA_TRANSLATE_NOOP("Commands", "&Открыть  *.DOC"), "Ctrl+O", R::Always},
        {C::ImportCurves, 0, kFile, KETRA_TRANSLATE_NOOP("Commands", "Импорт кривых…"), "", R::Always},
        {C::Close, 0, kFile, KETRA_TRANSLATE_NOOP("Commands", " &Закрыть"), "", R::DocumentStage},
        {C::Save, 0, kFile, KETRA_TRANSLATE_NOOP("Commands", "Со&хранить"), "Ctrl+S", R::DocumentStage},
        {C::SaveAs, 0, kFile, KETRA_TRANSLATE_NOOP("Commands", " Сохранить как"), "Ctrl+A", R::DocumentStage},
    };
    // Ten entries, n = 1..10, all Cmd::Recent in the Пр&едыдущие измерения submenu, each with an
    // empty caption and no shortcut; findCommand(Cmd::Recent, 3) finds the third.
    for (int n = 1; n <= 10; ++n)
        t.push_back({C::Recent, n, {kFile, KETRA_TRANSLATE_NOOP("Commands", "Пр&едыдущие измерения")}, "", "", R::Always});
    // The rest of the file menu, then the tool and data menus, appended after the recent entries
    // so the file menu keeps that order.
    const std::vector<CommandInfo> rest = {
        // The printer the program's reports print on (the printer set-up of the document commands).
        {C::PrinterSetup, 0, kFile, KETRA_TRANSLATE_NOOP("Commands", "Настройка принтера"), "", R::Always},
        {C::Exit, 0, kFile, KETRA_TRANSLATE_NOOP("Commands", "&Выход"), "Ctrl+X", R::Always},

        {C::TileY, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "&Окно")}, KETRA_TRANSLATE_NOOP("Commands", "Мозаика по Y"), "Ctrl+H", R::Always},
        {C::TileX, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "&Окно")}, KETRA_TRANSLATE_NOOP("Commands", "Мозаика по X"), "Ctrl+V", R::Always},
        {C::Cascade, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "&Окно")}, KETRA_TRANSLATE_NOOP("Commands", "Каскад"), "Ctrl+K", R::Always},
        {C::ArrangeIcons, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "&Окно")}, KETRA_TRANSLATE_NOOP("Commands", "Упорядочить иконки"), "", R::Always},
        {C::HideKind, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Удалить В/А с экрана"), "Shift+Del", R::Always},
        {C::ShowKind, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Показать В/А на экране"), "Shift+Ins", R::Always},
        {C::ToggleAllKinds, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Убрать\\Показать все В/А"), "Ctrl+F11", R::Always, true},
        {C::ViewUp, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Движение графика")}, KETRA_TRANSLATE_NOOP("Commands", "График вверх"), "Up", R::Always},
        {C::ViewDown, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Движение графика")}, KETRA_TRANSLATE_NOOP("Commands", "График вниз"), "Down", R::Always},
        {C::ViewLeft, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Движение графика")}, KETRA_TRANSLATE_NOOP("Commands", "График влево"), "Left", R::Always},
        {C::ViewRight, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Движение графика")}, KETRA_TRANSLATE_NOOP("Commands", "График вправо"), "Right", R::Always},
        {C::View3D, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Графики 2D/3D"), "F6", R::Always},
        {C::CrossColour, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Цвет кросса"), "F12", R::Always},
        {C::ToolPanel, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Установить инструмент"), "Ctrl+R", R::ModeGroup},
        {C::Rescale, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Масштаб 1:1"), "Ctrl+J", R::Always},
        {C::ZoomIn, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Лупа")}, KETRA_TRANSLATE_NOOP("Commands", "Лупа \"+\""), "Home", R::Always},
        {C::ZoomOut, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Лупа")}, KETRA_TRANSLATE_NOOP("Commands", "Лупа \"-\""), "End", R::Always},
        {C::ZoomInY, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Лупа")}, KETRA_TRANSLATE_NOOP("Commands", "Лупа \"+\" только по Y"), "Alt+Up", R::Always},
        {C::ZoomOutY, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Лупа")}, KETRA_TRANSLATE_NOOP("Commands", "Лупа \"-\" только по Y"), "Alt+Down", R::Always},
        {C::ZoomInX, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Лупа")}, KETRA_TRANSLATE_NOOP("Commands", "Лупа \"+\" только по  X"), "Alt+Right", R::Always},
        {C::ZoomOutX, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Лупа")}, KETRA_TRANSLATE_NOOP("Commands", "Лупа \"-\" только по X"), "Alt+Left", R::Always},
        {C::AnimatedZoom, 0, {kTool, KETRA_TRANSLATE_NOOP("Commands", "Лупа")}, KETRA_TRANSLATE_NOOP("Commands", "Анимационная Лупа"), "", R::Always, true},
        {C::Settings, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Настройка"), "", R::Settings},
        {C::Calculator, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Калькулятор"), "", R::ModeGroup},
        {C::Memory, 0, kTool, KETRA_TRANSLATE_NOOP("Commands", "Память в компьютере"), "", R::Always},

        {C::ChooseElement, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "&Выбор элемента и методики"), "", R::Always},
        {C::Parameters, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "&Ввод параметров"), "Alt+P", R::Always},
        {C::Additions, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "&Ввод добавок"), "Ctrl+D", R::Always},
        {C::ParameterTable, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "&Таблица параметров"), "Ctrl+T", R::Always},
        {C::PointTable, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "Таблица точек В/А"), "", R::Always},
        {C::Develop, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "&Разработка методик"), "", R::ModeGroup},
        {C::Method, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "&Методика"), "Alt+M", R::Always},
        {C::MethodList, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "&Список методик"), "Alt+S", R::ModeGroup},
        {C::Comments, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "&Комментарии"), "Ctrl+W", R::Always},
        {C::Editor, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "&Редактор методик"), "Ctrl+E", R::Always},
        {C::Report, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "Отчет"), "", R::ModeGroup},
        {C::Archive, 0, kData, KETRA_TRANSLATE_NOOP("Commands", "Архив результатов"), "", R::Always},
    };
    t.insert(t.end(), rest.begin(), rest.end());

    // Keys and captions of each six-entry group are indexed by kind − 1: kind 3 gets copyNames[2],
    // "Добавка 1", with Alt+F3, and its paste entry pasteNames[2] with Alt+F9. Each array holds
    // exactly six, matching the loops' 1..6.
    static const std::array<std::string_view, 6> copyKeys = {"Alt+F1", "Alt+F2", "Alt+F3", "Alt+F4", "Alt+F5", "Alt+F6"};
    static const std::array<std::string_view, 6> pasteKeys = {"Alt+F7", "Alt+F8", "Alt+F9", "Alt+F10", "Alt+F11", "Alt+F12"};
    // Only the peak entries use kindNames; the copy, paste and measurement entries use their own
    // quoted captions.
    static const std::array<std::string_view, 6> kindNames = {KETRA_TRANSLATE_NOOP("Commands", "Фон"), KETRA_TRANSLATE_NOOP("Commands", "Проба"), KETRA_TRANSLATE_NOOP("Commands", "Добавка №1"), KETRA_TRANSLATE_NOOP("Commands", "Добавка №2"), KETRA_TRANSLATE_NOOP("Commands", "Добавка №3"), KETRA_TRANSLATE_NOOP("Commands", "Добавка №4")};
    static const std::array<std::string_view, 6> copyNames = {
        KETRA_TRANSLATE_NOOP("Commands", "\"Фон\""), KETRA_TRANSLATE_NOOP("Commands", "\"Проба\""), KETRA_TRANSLATE_NOOP("Commands", "\"Добавка 1\""), KETRA_TRANSLATE_NOOP("Commands", "\"Добавка 2\""), KETRA_TRANSLATE_NOOP("Commands", "\"Добавка 3\""), KETRA_TRANSLATE_NOOP("Commands", "\"Добавка 4\"")};
    static const std::array<std::string_view, 6> pasteNames = {
        KETRA_TRANSLATE_NOOP("Commands", "Вставить В/А \"Фон\""), KETRA_TRANSLATE_NOOP("Commands", "Вставить В/А \"Проба\""), KETRA_TRANSLATE_NOOP("Commands", "Вставить В/А \"Добавка 1\""),
        KETRA_TRANSLATE_NOOP("Commands", "Вставить В/А \"Добавка 2\""), KETRA_TRANSLATE_NOOP("Commands", "Вставить В/А \"Добавка 3\""), KETRA_TRANSLATE_NOOP("Commands", "Вставить В/А \"Добавка 4\"")};
    // CopyKind entries carry param 1..6, so a lookup with the default param 0 finds none of them.
    for (int k = 1; k <= 6; ++k)
        t.push_back({C::CopyKind, k, {kEdit, KETRA_TRANSLATE_NOOP("Commands", "Копировать В/А")}, copyNames[k - 1], copyKeys[k - 1], R::Always});
    // Appended between the two loops, so Cut sits between the copy and paste submenus in the edit
    // menu.
    t.push_back({C::Cut, 0, kEdit, KETRA_TRANSLATE_NOOP("Commands", "Вырезать В/А"), "Ctrl+Z", R::Always});
    for (int k = 1; k <= 6; ++k)
        t.push_back({C::PasteKind, k, {kEdit, KETRA_TRANSLATE_NOOP("Commands", "Вставить В/А")}, pasteNames[k - 1], pasteKeys[k - 1], R::Always});
    const std::vector<CommandInfo> edit = {
        {C::Restore, 0, kEdit, KETRA_TRANSLATE_NOOP("Commands", "Восстановить"), "Ctrl+U", R::Always},
        {C::CopyAll, 0, kEdit, KETRA_TRANSLATE_NOOP("Commands", "Копировать все"), "Ctrl+C", R::Always},
        {C::PasteAll, 0, kEdit, KETRA_TRANSLATE_NOOP("Commands", "Вставить все"), "Ctrl+M", R::Always},
        {C::Duplicate, 0, kEdit, KETRA_TRANSLATE_NOOP("Commands", "Дублировать"), "", R::Always},
        {C::Delete, 0, kEdit, KETRA_TRANSLATE_NOOP("Commands", "Удалить"), "Ctrl+Del", R::Always},
        {C::DeleteAll, 0, kEdit, KETRA_TRANSLATE_NOOP("Commands", "Удалить все"), "Ctrl+F", R::Always},
        {C::BufferLoadAll, 0, {kEdit, KETRA_TRANSLATE_NOOP("Commands", "Буфер")}, KETRA_TRANSLATE_NOOP("Commands", "Загрузить буферные В/А "), "Ctrl+L", R::RunBuffer},
        {C::BufferLoad, 0, {kEdit, KETRA_TRANSLATE_NOOP("Commands", "Буфер")}, KETRA_TRANSLATE_NOOP("Commands", "Загрузить буферную В/А"), "Ins", R::RunBuffer},
        {C::BufferDelete, 0, {kEdit, KETRA_TRANSLATE_NOOP("Commands", "Буфер")}, KETRA_TRANSLATE_NOOP("Commands", "Удалить буферную В/А"), "Ctrl+Q", R::RunBuffer},
        {C::BufferDeleteAll, 0, {kEdit, KETRA_TRANSLATE_NOOP("Commands", "Буфер")}, KETRA_TRANSLATE_NOOP("Commands", "Удалить все буферные В/А"), "Del", R::RunBuffer},
        {C::CopyAllToFile, 0, kEdit, KETRA_TRANSLATE_NOOP("Commands", "Копировать все В/А в файл"), "Alt+F", R::Always},
        {C::PasteAllFromFile, 0, kEdit, KETRA_TRANSLATE_NOOP("Commands", "Вставить все В/А из файла"), "Alt+O", R::Always},
        {C::MeasurementMode, 0, kMeasure, KETRA_TRANSLATE_NOOP("Commands", "&Режим измерения"), "F7", R::MeasurementMode, true},
    };
    // The last entry of this group belongs to the measurement menu, so Режим измерения comes
    // before the per-kind measurement entries.
    t.insert(t.end(), edit.begin(), edit.end());

    static const std::array<std::string_view, 6> runCaptions = {
        KETRA_TRANSLATE_NOOP("Commands", "В/А \"Фон\""), KETRA_TRANSLATE_NOOP("Commands", "В/А \"Проба\""), KETRA_TRANSLATE_NOOP("Commands", "В/А \"Добавка 1\""), KETRA_TRANSLATE_NOOP("Commands", "В/А \"Добавка 2\""), KETRA_TRANSLATE_NOOP("Commands", "В/А \"Добавка 3\""), KETRA_TRANSLATE_NOOP("Commands", "В/А \"Добавка 4\"")};
    static const std::array<std::string_view, 6> runKeys = {"Ctrl+F1", "Ctrl+F2", "Ctrl+F3", "Ctrl+F4", "Ctrl+F5", "Ctrl+F6"};
    // Kind k gets Ctrl+Fk; all six are enabled by R::MeasurementRun, like Stop and the other run
    // controls that follow.
    for (int k = 1; k <= 6; ++k)
        t.push_back({C::MeasureKind, k, {kMeasure, KETRA_TRANSLATE_NOOP("Commands", "Измерение В/А")}, runCaptions[k - 1], runKeys[k - 1], R::MeasurementRun});
    const std::vector<CommandInfo> measure = {
        {C::Stop, 0, kMeasure, KETRA_TRANSLATE_NOOP("Commands", "Стоп"), "Ctrl+F9", R::MeasurementRun},
        {C::ForcedCleaning, 0, kMeasure, KETRA_TRANSLATE_NOOP("Commands", "Принудительная очистка"), "Ctrl+F10", R::MeasurementRun},
        {C::Averaging, 0, kMeasure, KETRA_TRANSLATE_NOOP("Commands", "Усреднение В/А"), "Ctrl+F8", R::MeasurementRun},
        {C::Repers, 0, kMeasure, KETRA_TRANSLATE_NOOP("Commands", "&Установить реперы"), "F2", R::DocumentStage, true},
        {C::MoveRepers, 0, kMeasure, KETRA_TRANSLATE_NOOP("Commands", "Движение реперов\\диапазонов"), "F3", R::DocumentStage, true},
        {C::Ranges, 0, kMeasure, KETRA_TRANSLATE_NOOP("Commands", "&Диапазоны элементов"), "F4", R::ModeGroup},
        {C::ProcessingMode, 0, kProcess, KETRA_TRANSLATE_NOOP("Commands", "Режим обработки"), "F9", R::ProcessingMode, true},
    };
    // This group ends with the processing menu's Режим обработки, which thus precedes the peak
    // entries appended next.
    t.insert(t.end(), measure.begin(), measure.end());

    static const std::array<std::string_view, 6> peakKeys = {"Shift+F1", "Shift+F2", "Shift+F3", "Shift+F4", "Shift+F5", "Shift+F6"};
    // One checkable entry per kind, Shift+F1 for kind 1 through Shift+F6 for kind 6.
    for (int k = 1; k <= 6; ++k)
        t.push_back({C::SetPeak, k, {kProcess, KETRA_TRANSLATE_NOOP("Commands", "Установить пик")}, kindNames[k - 1], peakKeys[k - 1], R::ProcessingEnded, true});
    const std::vector<CommandInfo> process = {
        {C::Manual, 0, kProcess, KETRA_TRANSLATE_NOOP("Commands", "Ручная"), "Shift+F7", R::ProcessingEnded},
        {C::AutoOne, 0, {kProcess, KETRA_TRANSLATE_NOOP("Commands", "Автоматическая")}, KETRA_TRANSLATE_NOOP("Commands", "Один пик"), "Shift+F8", R::ProcessingEnded},
        {C::AutoAll, 0, {kProcess, KETRA_TRANSLATE_NOOP("Commands", "Автоматическая")}, KETRA_TRANSLATE_NOOP("Commands", "Все пики"), "Shift+F9", R::ProcessingEnded},
        {C::ByHeight, 0, {kProcess, KETRA_TRANSLATE_NOOP("Commands", "Вид расчета")}, KETRA_TRANSLATE_NOOP("Commands", "Пик по высоте (H)"), "Shift+F10", R::ProcessingEnded, true},
        {C::ByArea, 0, {kProcess, KETRA_TRANSLATE_NOOP("Commands", "Вид расчета")}, KETRA_TRANSLATE_NOOP("Commands", "Пик по площади (S)"), "Shift+F11", R::ProcessingEnded, true},
        {C::ZeroBackground, 0, {kProcess, KETRA_TRANSLATE_NOOP("Commands", "Вид расчета")}, KETRA_TRANSLATE_NOOP("Commands", "Занулить В/А \"Фон\" (H = 0  or S=0)"), "Shift+F12", R::ProcessingEnded, true},
        {C::Smoothing, 0, kProcess, KETRA_TRANSLATE_NOOP("Commands", "Сглаживание В/А"), "F5", R::Smoothing},
        {C::MarkersHS, 0, kProcess, KETRA_TRANSLATE_NOOP("Commands", "Маркеры H/S"), "", R::ProcessingEnded, true},
        {C::WindowSize, 0, kProcess, KETRA_TRANSLATE_NOOP("Commands", "Размер окна обработки"), "Alt+L", R::Processing},
        {C::RestorePeak, 0, kProcess, KETRA_TRANSLATE_NOOP("Commands", "Восстановить пик"), "Alt+U", R::Processing},
        {C::HelpAbout, 0, kHelp, KETRA_TRANSLATE_NOOP("Commands", "О программе"), "", R::Always},
        {C::HelpGuide, 0, kHelp, KETRA_TRANSLATE_NOOP("Commands", "О справочнике"), "", R::Always},
        {C::HelpMeasurement, 0, kHelp, KETRA_TRANSLATE_NOOP("Commands", "Измерения"), "F1", R::Always},
        {C::HelpArchive, 0, kHelp, KETRA_TRANSLATE_NOOP("Commands", "Архив результатов"), "", R::Always},
    };
    // The help entries, at the end of the process group, close the table.
    t.insert(t.end(), process.begin(), process.end());
    return t;
}

} // namespace

// Built on the first call; C++ makes that initialisation run once even with concurrent callers,
// and the span stays valid for the rest of the program.
std::span<const CommandInfo> commandTable() {
    static const std::vector<CommandInfo> table = buildTable();
    return table;
}

// Linear search for an exact (cmd, param) pair; null when none matches, e.g.
// findCommand(Cmd::PasteKind) with param 0, since the paste entries use 1..6.
const CommandInfo* findCommand(Cmd cmd, int param) {
    for (const auto& c : commandTable())
        if (c.cmd == cmd && c.param == param) return &c;
    return nullptr;
}

// Every command is checked before any is registered, so an add that throws leaves both containers
// as they were.
void CommandHandlers::add(CommandHandler& handler) {
    const std::vector<Cmd> cmds = handler.commands();
    for (Cmd c : cmds) {
        const std::string id = std::to_string(static_cast<int>(c));
        const auto table = commandTable();
        // A Cmd counts as present if any entry has it, whatever its param.
        if (std::none_of(table.begin(), table.end(), [c](const CommandInfo& i) { return i.cmd == c; }))
            throw std::logic_error("command " + id + " is not in the command table");
        if (m_owners.contains(c)) throw std::logic_error("command " + id + " has two handlers");
    }
    // m_handlers keeps registration order, which decides which handler wins a takeover in run.
    for (Cmd c : cmds) m_owners.emplace(c, &handler);
    m_handlers.push_back(&handler);
}

CommandHandler* CommandHandlers::owner(Cmd cmd) const {
    const auto it = m_owners.find(cmd);
    return it != m_owners.end() ? it->second : nullptr;
}

// Recent, CopyKind and the other per-kind commands appear in several entries; the find keeps each
// Cmd once, at the place of its first entry.
std::vector<Cmd> CommandHandlers::withoutOwner() const {
    std::vector<Cmd> out;
    for (const CommandInfo& c : commandTable())
        if (owner(c.cmd) == nullptr && std::find(out.begin(), out.end(), c.cmd) == out.end()) out.push_back(c.cmd);
    return out;
}

// Takeover is asked first, in registration order, and the first handler that answers true runs the
// command even when another owns it; the owner runs it only when none does. param is passed on
// unchanged.
void CommandHandlers::run(Cmd cmd, int param) {
    for (CommandHandler* h : m_handlers)
        if (h->takesOver(cmd)) {
            h->run(cmd, param);
            return;
        }
    CommandHandler* h = owner(cmd);
    if (h == nullptr) throw std::logic_error("command " + std::to_string(static_cast<int>(cmd)) + " has no handler");
    h->run(cmd, param);
}

// A view of the static array, valid for the program's life.
std::span<const std::string_view> topMenus() { return kTopMenus; }

// Exact, case-sensitive match on the button's text, so "стоп" and "Стоп" differ; an unknown button
// gives an empty view. The text returned is the marked source text, not a translation.
std::string_view purposeText(std::string_view button) {
    struct Entry {
        std::string_view button, text;
    };
    // The twelve entries fill the array exactly; adding one needs the size raised as well.
    static const std::array<Entry, 12> entries = {{
        {"Создать", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Создать новый протокол")},
        {"Открыть", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Загрузить протокол (файл *.DOC)")},
        {"Сохранить", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Запись в протокол (файл *.DOC)")},
        {"Отчет", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Отчет и печать протокола (файл *.DOC)")},
        {"Справка", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Вызов справочника \"Ketra-4.0\"")},
        {"Измерение", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Установка режима измерения")},
        {"Обработка", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Вызов окна обработки (Режим обработки)")},
        {"Реперы", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Установить\\Отменить реперы")},
        {"Удалить", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Удаление кривой В/А с экрана")},
        {"Показать", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Показать кривую В/А на экране")},
        {"стоп", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Прекращение процесса измерения")},
        {"эхо", KETRA_TRANSLATE_NOOP("Commands", "Назначение, операции: Пуск принудительная  электрохимическая очистка")},
    }};
    for (const auto& e : entries)
        if (e.button == button) return e.text;
    return {};
}

} // namespace ketra::shell
