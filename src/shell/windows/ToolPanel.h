#pragma once
// The main window's panels above the documents: the tool panel (command buttons on the left, the
// chart buttons or the element switch on the right) and the information line under it.
#include "shell/Commands.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace ketra::processing {
class ElementSwitch;
}

namespace ketra::shell {

class ShellModel;

// A panel painted with the two-colour gradient of the tool area.
class GradientPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

class ToolPanel : public GradientPanel {
public:
    struct Actions {
        std::function<void(Cmd)> run;                  // a command button was clicked
        std::function<void()> help;                    // "Справка"
        std::function<void(const QString&)> purpose;   // a button was pressed: its purpose text
    };
    ToolPanel(QWidget* parent, Actions actions);

    QToolButton* button(const QString& caption) const { return m_byCaption.value(caption); }
    QToolButton* button(Cmd cmd) const { return m_byCommand.value(cmd); }
    // "Кросс": the cross on every chart.
    QToolButton* crossButton() const { return m_cross; }
    processing::ElementSwitch* elementSwitch() const { return m_elementSwitch; }
    // Enabling and check marks from the model; the element switch in processing mode.
    void render(const ShellModel& model);

private:
    QToolButton* makeButton(QWidget* parent, const char* source, bool toggle, std::optional<Cmd> cmd = {});

    Actions m_actions;
    QMap<QString, QToolButton*> m_byCaption;
    QMap<Cmd, QToolButton*> m_byCommand;
    QToolButton* m_cross = nullptr;
    QStackedWidget* m_rightPages = nullptr;
    processing::ElementSwitch* m_elementSwitch = nullptr;
};

// The second line: the port, the number of curves, the chart's coordinates and the mark's name.
class InfoLine : public GradientPanel {
public:
    explicit InfoLine(QWidget* parent);
    QLabel* portBox() const { return m_portBox; }
    QLabel* curveCount() const { return m_curveCount; }
    QLabel* coordinates() const { return m_coordinates; }
    QLabel* reperName() const { return m_reperName; }

private:
    QLabel* m_portBox;
    QLabel* m_curveCount;
    QLabel* m_coordinates;
    QLabel* m_reperName;
};

} // namespace ketra::shell
