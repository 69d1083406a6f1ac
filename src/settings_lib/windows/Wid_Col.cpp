/*
 * Shows a modal window that edits a copy of one LineEdit: a visibility check box, five style
 * buttons, a colour swatch with a chooser, and a width spin box. The style, colour and width
 * controls write each change into m_edit as it happens, through handlers connected with
 * ui::connectGuarded and m_dialogs. okClick alone reads the check box and marks the copy accepted.
 * Cancel and the close box only reject, so the caller tells the outcomes apart by accepted.
 */
#include "settings_lib/windows/Wid_Col.h"

#include "ui/VoltammogramChart.h"
#include "ui/QtGuarded.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace ketra::settings {
namespace {

// QColor gives each channel as 0..255, so the casts lose nothing; any alpha the dialog returns is
// dropped.
Colour fromQColor(const QColor& c) {
    return rgb(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

} // namespace

TForm_WidthColor::TForm_WidthColor(const LineEdit& edit, dialogs::Dialogs& dialogs, QWidget* parent)
    : FramedDialog(QCoreApplication::translate("TForm_WidthColor", "Линия и цвет"),
                   QCoreApplication::translate("TForm_WidthColor", "Линия и цвет") +
                       QString::fromStdString(edit.titleSuffix),
                   parent),
      m_dialogs(dialogs), m_edit(edit) {
    setObjectName(QStringLiteral("TForm_WidthColor"));
    // The caller's copy may arrive with accepted already true; only okClick sets it again, so any
    // other close returns false.
    m_edit.accepted = false;
    auto* grid = new QHBoxLayout;
    body()->addLayout(grid);

    auto* left = new QVBoxLayout;
    grid->addLayout(left);
    m_visible = new QCheckBox(QCoreApplication::translate("TForm_WidthColor", "Показать"), this);
    // Tri-state: kShown checks the box, kHidden leaves it clear, and kUnchanged hides it, which
    // okClick honours by leaving visible as it came.
    m_visible->setChecked(edit.visible == kShown);
    m_visible->setVisible(edit.visible != kUnchanged);
    setStatusText(m_visible, QCoreApplication::translate("TForm_WidthColor",
                                                         "Назначение : Ключ показа линии - Да\\Нет"));
    left->addWidget(m_visible);

    auto* styles = new QGroupBox(QCoreApplication::translate("TForm_WidthColor", " Стиль "), this);
    auto* sl = new QVBoxLayout(styles);
    const char* names[5] = {QT_TRANSLATE_NOOP("TForm_WidthColor", "Сплошная"),
                            QT_TRANSLATE_NOOP("TForm_WidthColor", "Пунктирная 1"),
                            QT_TRANSLATE_NOOP("TForm_WidthColor", "Пунктирная 2"),
                            QT_TRANSLATE_NOOP("TForm_WidthColor", "Пунктирная 3"),
                            QT_TRANSLATE_NOOP("TForm_WidthColor", "Пунктирная 4")};
    for (int i = 0; i < 5; ++i) {
        m_styles[i] = new QRadioButton(QCoreApplication::translate("TForm_WidthColor", names[i]), styles);
        setStatusText(m_styles[i],
                      QCoreApplication::translate("TForm_WidthColor", "Назначение : Выбор стиля линии"));
        sl->addWidget(m_styles[i]);
        // Only the button being switched on writes, so its index becomes the style (button 2
        // stores style 2); the toggled(false) of the button losing the check is ignored.
        ui::connectGuarded(m_styles[i], &QRadioButton::toggled, this, m_dialogs, [this, i](bool on) {
            if (on) m_edit.style = std::uint8_t(i);
        });
    }
    // The handler is already connected, so this also writes the same style back. A style of 5 or
    // more checks no button and stays as given until one is picked.
    if (edit.style < 5) m_styles[edit.style]->setChecked(true);
    left->addWidget(styles);

    auto* right = new QVBoxLayout;
    grid->addLayout(right);
    auto* colour = new QGroupBox(QCoreApplication::translate("TForm_WidthColor", " Цвет "), this);
    auto* cl = new QHBoxLayout(colour);
    m_swatch = new QFrame(colour);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    m_swatch->setFixedSize(48, 24);
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setAutoFillBackground(true);
    m_choose = new QPushButton(QCoreApplication::translate("TForm_WidthColor", "Выбор"), colour);
    setStatusText(colour, QCoreApplication::translate("TForm_WidthColor", "Назначение : Выбор цвета линии"));
    setStatusText(m_choose,
                  QCoreApplication::translate("TForm_WidthColor", "Назначение : Выбор цвета линии"));
    cl->addWidget(m_swatch);
    cl->addWidget(m_choose);
    right->addWidget(colour);
    ui::connectGuarded(m_choose, &QPushButton::clicked, this, m_dialogs, [this] {
        const QColor c = QColorDialog::getColor(ui::toQColor(m_edit.colour), this,
                                                QCoreApplication::translate("TForm_WidthColor", "Цвет"));
        // getColor returns an invalid colour when the user cancels, so the swatch and
        // m_edit.colour keep their values.
        if (c.isValid()) setColour(fromQColor(c));
    });

    auto* wl = new QHBoxLayout;
    wl->addWidget(new QLabel(QCoreApplication::translate("TForm_WidthColor", "Ширина"), this));
    m_width = new QSpinBox(this);
    m_width->setRange(1, 10);
    // Pulled into the spin box's range, e.g. 0 becomes 1 and 15 becomes 10.
    m_width->setValue(std::clamp<int>(edit.width, 1, 10));
    // Written by hand because valueChanged is connected only below, so the clamped value would
    // otherwise never reach m_edit.
    m_edit.width = m_width->value();
    setStatusText(m_width,
                  QCoreApplication::translate("TForm_WidthColor", "Назначение : Выбор тощины линии"));
    wl->addWidget(m_width);
    right->addLayout(wl);
    ui::connectGuarded(m_width, &QSpinBox::valueChanged, this, m_dialogs, [this](int v) {
        m_edit.width = v;
        // m_edit.stylesUsable() is re-evaluated with the new width already stored.
        updateEnabling();
    });

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QCoreApplication::translate("TForm_WidthColor", "ОК"), this);
    m_cancel = new QPushButton(QCoreApplication::translate("TForm_WidthColor", "Отмена"), this);
    setStatusText(m_ok, QCoreApplication::translate("TForm_WidthColor",
                                                    "Назначение : Ввод параметров и выход из панели"));
    setStatusText(m_cancel, QCoreApplication::translate("TForm_WidthColor",
                                                        "Назначение : Отмена ввода и выход из панели"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    right->addStretch(1);
    right->addLayout(buttons);
    ui::connectGuarded(m_ok, &QPushButton::clicked, this, m_dialogs, [this] { this->okClick(); });
    // Changes already written to m_edit stay in the returned copy; only accepted stays false.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(titleStrip()->closeBox(), &QToolButton::clicked, this, &QDialog::reject);

    setColour(edit.colour);
    // Disabling the group also disables the swatch and the Выбор button inside it.
    colour->setEnabled(edit.colourEnabled);
    m_width->setEnabled(edit.widthEnabled);
    updateEnabling();
    resize(420, 260);
}

// Keeps the swatch and m_edit.colour in step for both the constructor and the chooser.
void TForm_WidthColor::setColour(Colour colour) {
    m_edit.colour = colour;
    QPalette p = m_swatch->palette();
    p.setColor(QPalette::Window, ui::toQColor(colour));
    m_swatch->setPalette(p);
}

void TForm_WidthColor::updateEnabling() {
    const bool usable = m_edit.stylesUsable();
    for (QRadioButton* b : m_styles)
        b->setEnabled(usable);
}

void TForm_WidthColor::okClick() {
    m_edit.accepted = true;
    if (m_edit.visible != kUnchanged) m_edit.visible = m_visible->isChecked() ? kShown : kHidden;
    accept();
}

// Returns the copy whatever the outcome; its accepted flag says whether ОК was pressed.
LineEdit runLineWindow(const LineEdit& edit, dialogs::Dialogs& dialogs, QWidget* parent) {
    TForm_WidthColor w(edit, dialogs, parent);
    w.exec();
    return w.edit();
}

} // namespace ketra::settings
