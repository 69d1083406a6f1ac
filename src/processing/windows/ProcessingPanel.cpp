/*
 * Builds the two controls of the main window that drive a processing window: the panel of tool
 * buttons and the element switch with its store-notice box. Each control is wired through
 * connectToWindow to a method of whichever window is attached. While none is attached, the slots
 * do nothing and refresh leaves only help and exit enabled. attach must be called each time the
 * processing window changes: it remembers the window, subscribes refresh to the window's
 * stateChanged signal and resets the toggles. refresh reads the window's session to enable the
 * curve kinds present and the elements selected, and mirrors zeroing and the current element back
 * into the controls.
 */
#include "processing/windows/ProcessingPanel.h"

#include "processing/windows/Obrabotka.h"

#include "common/Guarded.h"
#include "ui/QtGuarded.h"

#include <type_traits>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ketra::processing {

namespace {

// Connects a control to an action on the attached window, `action(window)` or, for a signal with
// arguments, `action(window, args...)`; what it throws is shown in the window's error box. Nothing
// happens while no window is attached.
template <class Sender, class Signal, class Action>
void connectToWindow(Sender* control, Signal signal, QObject* panel, const QPointer<TForm_Obrabotka>& window,
                     Action action) {
    // Errors go to the window's error box while a window is attached, and to standard error when
    // none is, so a throw is reported either way.
    const auto report = [&window](const std::string& text) {
        if (window)
            window->showError(text);
        else
            common::reportToStderr(text);
    };
    // The pointer is checked on every call, not once at connect time, because window refers to the
    // panel's QPointer member, and that member changes with each attach. if constexpr passes the
    // signal's arguments only when the action takes them: clicked(bool) reaches [](auto& w) {
    // w.fixPeak(); } as action(w), while toggled(bool) reaches [](auto& w, bool on) with on.
    ui::connectGuarded(control, signal, panel, report, [&window, action](auto&&... args) -> void {
        if (!window) return;
        if constexpr (std::is_invocable_v<const Action&, TForm_Obrabotka&, decltype(args)...>)
            action(*window, args...);
        else
            action(*window);
    });
}

} // namespace

ProcessingPanel::ProcessingPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("processingButtons"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(3);
    auto* kinds = new QGridLayout();
    // The short captions are shown on the buttons and become their object names; the longer names
    // below only go into the tooltips.
    const char* const captions[6] = {
        QT_TRANSLATE_NOOP("ProcessingPanel", "Фон"),   QT_TRANSLATE_NOOP("ProcessingPanel", "Проба"),
        QT_TRANSLATE_NOOP("ProcessingPanel", "Доб.1"), QT_TRANSLATE_NOOP("ProcessingPanel", "Доб.2"),
        QT_TRANSLATE_NOOP("ProcessingPanel", "Доб.3"), QT_TRANSLATE_NOOP("ProcessingPanel", "Доб.4")};
    const char* const names[6] = {QT_TRANSLATE_NOOP("ProcessingPanel", "Фон"),
                                  QT_TRANSLATE_NOOP("ProcessingPanel", "Проба"),
                                  QT_TRANSLATE_NOOP("ProcessingPanel", "Добавка №1"),
                                  QT_TRANSLATE_NOOP("ProcessingPanel", "Добавка №2"),
                                  QT_TRANSLATE_NOOP("ProcessingPanel", "Добавка №3"),
                                  QT_TRANSLATE_NOOP("ProcessingPanel", "Добавка №4")};
    // Kind k goes to row (k-1)/2, column (k-1)%2 of a three-row, two-column grid: k = 5 ("Доб.3")
    // lands at row 2, column 0.
    for (int k = 1; k <= 6; ++k) {
        QToolButton* b =
            add(captions[k - 1], QCoreApplication::translate("ProcessingPanel", "Установить пик: \"%1\"")
                                     .arg(QCoreApplication::translate("ProcessingPanel", names[k - 1])));
        kinds->addWidget(b, (k - 1) / 2, (k - 1) % 2);
        connectToWindow(b, &QToolButton::clicked, this, m_window, [k](auto& w) { w.selectKind(k); });
    }
    v->addLayout(kinds);
    auto row = [&](QToolButton* b) { v->addWidget(b); };
    QToolButton* fix = add(QT_TRANSLATE_NOOP("ProcessingPanel", "Ручная"),
                           QCoreApplication::translate("ProcessingPanel", "Ручная установка маркеров пика"));
    connectToWindow(fix, &QToolButton::clicked, this, m_window, [](auto& w) { w.fixPeak(); });
    row(fix);
    QToolButton* undo =
        add(QT_TRANSLATE_NOOP("ProcessingPanel", "Восстановить пик"),
            QCoreApplication::translate("ProcessingPanel", "Снять маркеры и вернуться к пику"));
    connectToWindow(undo, &QToolButton::clicked, this, m_window, [](auto& w) { w.restorePeak(); });
    row(undo);
    QToolButton* one =
        add(QT_TRANSLATE_NOOP("ProcessingPanel", "Один пик"),
            QCoreApplication::translate("ProcessingPanel", "Автоматическая обработка текущей кривой"));
    connectToWindow(one, &QToolButton::clicked, this, m_window, [](auto& w) { w.processCurrentCurve(); });
    row(one);
    QToolButton* all = add(
        QT_TRANSLATE_NOOP("ProcessingPanel", "Все пики"),
        QCoreApplication::translate("ProcessingPanel", "Автоматическая обработка всех кривых и элементов"));
    connectToWindow(all, &QToolButton::clicked, this, m_window, [](auto& w) { w.processAllElements(); });
    row(all);
    QToolButton* messages = add(
        QT_TRANSLATE_NOOP("ProcessingPanel", "Подсказки"),
        QCoreApplication::translate("ProcessingPanel", "Вкл\\Выкл подсказки при установке маркеров"), true);
    connectToWindow(messages, &QToolButton::toggled, this, m_window,
                    [](auto& w, bool on) { w.setPeakMessages(on); });
    row(messages);
    QToolButton* zero =
        add(QT_TRANSLATE_NOOP("ProcessingPanel", "\"Фон\" = 0"),
            QCoreApplication::translate("ProcessingPanel", "Занулить В/А \"Фон\" (H = 0  or S=0)"), true);
    // This button listens to clicked, not toggled, so refresh can call setChecked to show the
    // session's state without calling setBackgroundZeroing back; clicked still carries the new
    // checked state as on.
    connectToWindow(zero, &QToolButton::clicked, this, m_window,
                    [](auto& w, bool on) { w.setBackgroundZeroing(on); });
    row(zero);
    auto* arrows = new QGridLayout();
    // The four arrows form a cross in a 3×3 grid: up at 0,1, left at 1,0, right at 1,2, down at
    // 2,1. The percent handed to moveChart is +10 for left and down and -10 for right and up.
    const struct {
        const char* caption;
        const char* hint;
        Qt::Orientation o;
        double percent;
        int r, c;
    } moves[] = {{"←", QT_TRANSLATE_NOOP("ProcessingPanel", "График влево"), Qt::Horizontal, 10, 1, 0},
                 {"→", QT_TRANSLATE_NOOP("ProcessingPanel", "График вправо"), Qt::Horizontal, -10, 1, 2},
                 {"↑", QT_TRANSLATE_NOOP("ProcessingPanel", "График вверх"), Qt::Vertical, -10, 0, 1},
                 {"↓", QT_TRANSLATE_NOOP("ProcessingPanel", "График вниз"), Qt::Vertical, 10, 2, 1}};
    for (const auto& m : moves) {
        QToolButton* b = add(m.caption, QCoreApplication::translate("ProcessingPanel", m.hint));
        const Qt::Orientation o = m.o;
        const double p = m.percent;
        connectToWindow(b, &QToolButton::clicked, this, m_window, [o, p](auto& w) { w.moveChart(o, p); });
        arrows->addWidget(b, m.r, m.c);
    }
    v->addLayout(arrows);
    QToolButton* marks =
        add(QT_TRANSLATE_NOOP("ProcessingPanel", "Маркеры H/S"),
            QCoreApplication::translate("ProcessingPanel", "Значения точек графика концентрации"), true);
    connectToWindow(marks, &QToolButton::toggled, this, m_window,
                    [](auto& w, bool on) { w.showValueMarks(on); });
    row(marks);
    QToolButton* big =
        add(QT_TRANSLATE_NOOP("ProcessingPanel", "Размер окна"),
            QCoreApplication::translate("ProcessingPanel",
                                        "Размер окна обработки: показать\\скрыть график концентрации"));
    connectToWindow(big, &QToolButton::clicked, this, m_window,
                    [](auto& w) { w.toggleConcentrationChart(); });
    row(big);
    QToolButton* help = add(QT_TRANSLATE_NOOP("ProcessingPanel", "Справка"),
                            QCoreApplication::translate("ProcessingPanel", "Вызов справочника: обработка"));
    // Help and exit bypass connectToWindow and only raise the panel's own signals, so they work
    // with no window attached.
    connect(help, &QToolButton::clicked, this, &ProcessingPanel::helpRequested);
    row(help);
    QToolButton* exit = add(QT_TRANSLATE_NOOP("ProcessingPanel", "Выход"),
                            QCoreApplication::translate("ProcessingPanel", "Выход из режима обработки"));
    connect(exit, &QToolButton::clicked, this, &ProcessingPanel::exitRequested);
    row(exit);
    v->addStretch();
    // The panel starts detached: every button but help and exit is disabled until a window is
    // attached.
    attach(nullptr);
}

QToolButton* ProcessingPanel::add(const char* source, const QString& hint, bool toggle) {
    // Known by its Russian caption (object name, look-ups) in any language; the text shown is translated.
    auto* b = new QToolButton(this);
    b->setText(QCoreApplication::translate("ProcessingPanel", source));
    b->setObjectName(QString::fromUtf8(source));
    b->setToolTip(hint);
    b->setCheckable(toggle);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_buttons << b;
    return b;
}

// This is a linear search by object name, which is the untranslated caption, and an unknown
// caption gives nullptr. attach and refresh dereference the result directly, so the captions they
// pass must match ones given to add.
QToolButton* ProcessingPanel::button(const QString& caption) const {
    for (QToolButton* b : m_buttons)
        if (b->objectName() == caption) return b;
    return nullptr;
}

void ProcessingPanel::attach(TForm_Obrabotka* window) {
    // m_window is set before the toggles are reset, so the toggled signals raised by
    // setChecked(false) reach the new window through connectToWindow. A window attached after
    // hints or value marks were on therefore starts with both off.
    m_window = window;
    if (window) {
        // UniqueConnection keeps a window attached twice from running refresh twice per
        // stateChanged.
        connect(window, &TForm_Obrabotka::stateChanged, this, &ProcessingPanel::refresh,
                Qt::UniqueConnection);
        for (const char* c : {"Подсказки", "Маркеры H/S"})
            button(QString::fromUtf8(c))->setChecked(false);
    }
    refresh();
}

void ProcessingPanel::refresh() {
    ProcessingSession* s = m_window ? m_window->session() : nullptr;
    for (QToolButton* b : m_buttons)
        b->setEnabled(s != nullptr || b->objectName() == QStringLiteral("Выход") ||
                      b->objectName() == QStringLiteral("Справка"));
    if (!s) return;
    const char* const captions[6] = {"Фон", "Проба", "Доб.1", "Доб.2", "Доб.3", "Доб.4"};
    // Only kinds up to the protocol's curve count are enabled: with curveCount 3, Фон, Проба and
    // Доб.1 are active and Доб.2 to Доб.4 are not.
    for (int k = 1; k <= 6; ++k)
        button(QString::fromUtf8(captions[k - 1]))->setEnabled(k <= s->record().curveCount);
    button(QStringLiteral("\"Фон\" = 0"))->setChecked(s->backgroundZeroed());
}

ElementSwitch::ElementSwitch(QWidget* parent)
    : QWidget(parent),
      m_messages(new QCheckBox(QCoreApplication::translate("ProcessingPanel", "Вкл\\Выкл Сообщения"), this)) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    // The group ids are the element numbers 1 to 5, so idClicked hands selectElement the element
    // directly.
    auto* group = new QButtonGroup(this);
    const char* const captions[5] = {
        QT_TRANSLATE_NOOP("ProcessingPanel", "Оэ"), QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ1"),
        QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ2"), QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ3"),
        QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ4")};
    const char* const names[5] = {"RBoe", "RBce1", "RBce2", "RBce3", "RBce4"};
    for (int e = 1; e <= 5; ++e) {
        auto* r = new QRadioButton(QCoreApplication::translate("ProcessingPanel", captions[e - 1]), this);
        r->setObjectName(QString::fromUtf8(names[e - 1]));
        group->addButton(r, e);
        h->addWidget(r);
        m_radios[e - 1] = r;
    }
    m_messages->setObjectName(QStringLiteral("CheckBox_MNE_OBR"));
    h->addWidget(m_messages);
    // m_updating is true while attach and refresh set the controls, so changes they make in code
    // are not sent to the window as user choices.
    connectToWindow(group, &QButtonGroup::idClicked, this, m_window, [this](TForm_Obrabotka& w, int e) {
        if (!m_updating) w.selectElement(e);
    });
    connectToWindow(m_messages, &QCheckBox::toggled, this, m_window, [this](TForm_Obrabotka& w, bool on) {
        if (!m_updating) w.setStoreNotices(on);
    });
    attach(nullptr);
}

void ElementSwitch::attach(TForm_Obrabotka* window) {
    m_window = window;
    if (window)
        connect(window, &TForm_Obrabotka::stateChanged, this, &ElementSwitch::refresh, Qt::UniqueConnection);
    // Clearing the box under m_updating resets the display without switching the new window's
    // store notices off.
    m_updating = true;
    m_messages->setChecked(false);
    m_updating = false;
    refresh();
}

void ElementSwitch::refresh() {
    ProcessingSession* s = m_window ? m_window->session() : nullptr;
    m_updating = true;
    for (int e = 1; e <= 5; ++e) {
        // An element's radio is enabled only if the session selected that element. The current
        // element's radio is checked, and the exclusive group unchecks the others.
        m_radios[e - 1]->setEnabled(s != nullptr && s->selected()[e - 1]);
        if (s && s->currentElement() == e) m_radios[e - 1]->setChecked(true);
    }
    // Store notices can be switched only when more than one element may be processed.
    m_messages->setEnabled(s != nullptr && s->processingKind() >= kSelectedElements);
    m_updating = false;
}

} // namespace ketra::processing
