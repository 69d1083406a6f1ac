#pragma once
// TForm_WidthColor, "Линия и цвет": one line's visibility, style, colour and width, or a single
// colour, as the caller offers them.
#include "dialogs/Dialogs.h"
#include "settings_lib/SettingsSession.h"
#include "settings_lib/windows/FramedDialog.h"

#include <array>

class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace ketra::settings {

class TForm_WidthColor : public FramedDialog {
    Q_OBJECT
public:
    TForm_WidthColor(const LineEdit& edit, dialogs::Dialogs& dialogs, QWidget* parent = nullptr);

    // The values as the window holds them; `accepted` is set by "ОК".
    const LineEdit& edit() const { return m_edit; }
    void setColour(Colour colour);

    QCheckBox* visibleBox() const { return m_visible; }
    QRadioButton* styleButton(int style) const { return m_styles[style]; }
    QSpinBox* widthBox() const { return m_width; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void updateEnabling();
    void okClick();

    dialogs::Dialogs& m_dialogs;
    LineEdit m_edit;
    QCheckBox* m_visible;
    std::array<QRadioButton*, 5> m_styles{};
    QFrame* m_swatch;
    QPushButton* m_choose;
    QSpinBox* m_width;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Opens the window modally for `edit` and returns what it holds when it closes.
LineEdit runLineWindow(const LineEdit& edit, dialogs::Dialogs& dialogs, QWidget* parent);

} // namespace ketra::settings
