#pragma once
// What the report settings window does to the settings record, without the window: every control
// writes straight into the record.
#include "report_lib/ReportSettings.h"

#include <filesystem>
#include <optional>
#include <string>

namespace ketra::report {

class ReportSettingsEditor {
public:
    explicit ReportSettingsEditor(ReportSettings& settings);

    ReportSettings& settings() { return m_s; }

    // Opening the window: both kind choices on the background, the fill box from the mode.
    void open();

    int lineKind() const { return m_lineKind; } // 1..6
    int fillKind() const { return m_fillKind; }
    bool fillEnabled() const { return m_fillOn; }

    void setLineKind(int kind);
    void setLineWidth(int width);
    void setLineColour(Colour c);
    void setFillKind(int kind);
    void setFillColour(Colour c);
    // Ticked: filled areas (colouring mode 5); cleared: lines (mode 0).
    void setFillEnabled(bool on);

    // "Восстановление" and "Отмена".
    void restore();

    // The error box text when the file cannot be written or read; nothing on success. A file that
    // stops at a bad line keeps what was read and returns its message too.
    std::optional<std::string> save(const std::filesystem::path& file) const;
    std::optional<std::string> load(const std::filesystem::path& file);

private:
    ReportSettings& m_s;
    int m_lineKind = 1;
    int m_fillKind = 1;
    bool m_fillOn = false;
};

} // namespace ketra::report
