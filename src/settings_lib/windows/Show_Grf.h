#pragma once
// TAForm_Show_Grf, "Результат настройки": the example protocol drawn with the chart look being
// edited, on the program's own chart widget. The settings window keeps a small one beside its
// pages that follows every change.
#include "ui/VoltammogramChart.h"
#include "dialogs/Dialogs.h"
#include "settings_lib/SettingsSession.h"
#include "settings_lib/windows/FramedDialog.h"

#include <QMap>
#include <memory>

class QToolButton;

namespace ketra::settings {

// A chart showing the example protocol of a program directory.
class ExamplePreview : public ui::VoltammogramChart {
    Q_OBJECT
public:
    explicit ExamplePreview(const std::filesystem::path& programDir, QWidget* parent = nullptr);
    // Applies the look; `measurementView` picks the measurement gradient colours.
    void showDesign(const GraphDesign& design, bool measurementView);
    bool exampleRead() const { return m_read; }

private:
    std::unique_ptr<protocol::ProtocolRecord> m_example;
    bool m_read = false;
};

class TAForm_Show_Grf : public FramedDialog {
    Q_OBJECT
public:
    // `display` gives the colours of the element marks (the chart's own when null).
    TAForm_Show_Grf(const std::filesystem::path& programDir, const GraphDesign& design, dialogs::Dialogs& dialogs,
                    QWidget* parent = nullptr, const DisplaySettings* display = nullptr);

    ExamplePreview* chart() const { return m_chart; }
    // Toolbar buttons by their hints.
    QToolButton* button(const QString& hint) const { return m_buttons.value(hint); }

private:
    QToolButton* addButton(const QString& text, const QString& hint, const QString& status,
                           bool toggle = false);

    ExamplePreview* m_chart;
    GraphDesign m_design;
    QMap<QString, QToolButton*> m_buttons;
    dialogs::Dialogs& m_dialogs;
};

} // namespace ketra::settings
