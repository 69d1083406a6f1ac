/*
 * Applies the settings window's actions directly to a borrowed ReportSettings. It tracks which
 * curve kind the line controls and the fill controls address, and whether the fill box is ticked.
 * The box counts as ticked for colouring mode 4 or 5; ticking it sets mode 5 and clearing it sets
 * mode 0. save and load wrap the settings file functions and turn their failures into translated
 * message texts.
 */
#include "report_lib/ReportSettingsEditor.h"

#include "common/Translate.h"
#include "report_lib/ReportText.h"

#include <algorithm>

namespace ketra::report {

ReportSettingsEditor::ReportSettingsEditor(ReportSettings& settings) : m_s(settings) {}

void ReportSettingsEditor::open() {
    m_lineKind = 1;
    m_fillKind = 1;
    // Modes 4 and 5 both count as filled. Every other mode, including hatched mode 6, leaves the
    // box clear.
    m_fillOn = m_s.colouringMode() == 4 || m_s.colouringMode() == 5;
}

void ReportSettingsEditor::setLineKind(int kind) {
    // Clamping keeps the kind-minus-one index inside the six-entry arrays. For example, 9 selects
    // kind 6.
    m_lineKind = std::clamp(kind, 1, 6);
}

void ReportSettingsEditor::setLineWidth(int width) {
    m_s.curveWidth[m_lineKind - 1] = width;
}

void ReportSettingsEditor::setLineColour(Colour c) {
    m_s.curveColour[m_lineKind - 1] = c;
}

void ReportSettingsEditor::setFillKind(int kind) {
    m_fillKind = std::clamp(kind, 1, 6);
}

void ReportSettingsEditor::setFillColour(Colour c) {
    m_s.fillColour[m_fillKind - 1] = c;
}

void ReportSettingsEditor::setFillEnabled(bool on) {
    m_fillOn = on;
    // Any toggle rewrites the mode, so a loaded mode 4 becomes 5 after the box is cleared and
    // ticked again.
    m_s.setColouringMode(on ? kColourFilled : kColourLines);
}

void ReportSettingsEditor::restore() {
    restoreDefaults(m_s);
    // restoreDefaults zeroes the options, so mode 0 and a cleared box agree.
    m_fillOn = false;
}

std::optional<std::string> ReportSettingsEditor::save(const std::filesystem::path& file) const {
    if (!writeCfrFile(file, m_s))
        return fillText(common::trText("ReportSettingsEditor", "Не удается записать настройки в файл: %1"),
                        {file.string()});
    return std::nullopt;
}

std::optional<std::string> ReportSettingsEditor::load(const std::filesystem::path& file) {
    std::error_code ec;
    // A missing path or a directory gets the plain message, without a parenthesised reason.
    if (!std::filesystem::is_regular_file(file, ec))
        return fillText(common::trText("ReportSettingsEditor", "Не удается прочитать настройки из файла: %1"),
                        {file.string()});
    std::string error;
    const bool ok = readCfrFile(file, m_s, &error);
    // The fill box follows the loaded mode; when that changes the box, its own rule runs too.
    const bool filled = m_s.colouringMode() == 4 || m_s.colouringMode() == 5;
    // setFillEnabled runs only when the box changes, and it also rewrites the mode. Loading mode 4
    // while the box is already on keeps 4. Loading mode 4 while the box is off turns it into 5.
    // This runs even when the reading stopped early.
    if (filled != m_fillOn) setFillEnabled(filled);
    if (!ok)
        return fillText(
            common::trText("ReportSettingsEditor", "Не удается прочитать настройки из файла: %1 (%2)"),
            {file.string(), error});
    return std::nullopt;
}

} // namespace ketra::report
