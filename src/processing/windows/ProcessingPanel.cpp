#include "processing/windows/ProcessingPanel.h"

#include "processing/windows/Obrabotka.h"

#include "common/Guarded.h"
#include "ui/QtGuarded.h"

#include <type_traits>

#include <QButtonGroup>
#include <QCheckBox>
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
    const auto report = [&window](const std::string& text) {
        if (window)
            window->showError(text);
        else
            common::reportToStderr(text);
    };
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
    const char* const captions[6] = {"Фон", "Проба", "Доб.1", "Доб.2", "Доб.3", "Доб.4"};
    const char* const names[6] = {"Фон", "Проба", "Добавка №1", "Добавка №2", "Добавка №3", "Добавка №4"};
    for (int k = 1; k <= 6; ++k) {
        QToolButton* b =
            add(QString::fromUtf8(captions[k - 1]),
                QStringLiteral("Установить пик: \"") + QString::fromUtf8(names[k - 1]) + QLatin1Char('"'));
        kinds->addWidget(b, (k - 1) / 2, (k - 1) % 2);
        connectToWindow(b, &QToolButton::clicked, this, m_window, [k](auto& w) { w.selectKind(k); });
    }
    v->addLayout(kinds);
    auto row = [&](QToolButton* b) { v->addWidget(b); };
    QToolButton* fix = add(QStringLiteral("Ручная"), QStringLiteral("Ручная установка маркеров пика"));
    connectToWindow(fix, &QToolButton::clicked, this, m_window, [](auto& w) { w.fixPeak(); });
    row(fix);
    QToolButton* undo =
        add(QStringLiteral("Восстановить пик"), QStringLiteral("Снять маркеры и вернуться к пику"));
    connectToWindow(undo, &QToolButton::clicked, this, m_window, [](auto& w) { w.restorePeak(); });
    row(undo);
    QToolButton* one =
        add(QStringLiteral("Один пик"), QStringLiteral("Автоматическая обработка текущей кривой"));
    connectToWindow(one, &QToolButton::clicked, this, m_window, [](auto& w) { w.processCurrentCurve(); });
    row(one);
    QToolButton* all =
        add(QStringLiteral("Все пики"), QStringLiteral("Автоматическая обработка всех кривых и элементов"));
    connectToWindow(all, &QToolButton::clicked, this, m_window, [](auto& w) { w.processAllElements(); });
    row(all);
    QToolButton* messages =
        add(QStringLiteral("Подсказки"), QStringLiteral("Вкл\\Выкл подсказки при установке маркеров"), true);
    connectToWindow(messages, &QToolButton::toggled, this, m_window,
                    [](auto& w, bool on) { w.setPeakMessages(on); });
    row(messages);
    QToolButton* zero =
        add(QStringLiteral("\"Фон\" = 0"), QStringLiteral("Занулить В/А \"Фон\" (H = 0  or S=0)"), true);
    connectToWindow(zero, &QToolButton::clicked, this, m_window,
                    [](auto& w, bool on) { w.setBackgroundZeroing(on); });
    row(zero);
    auto* arrows = new QGridLayout();
    const struct {
        const char* caption;
        const char* hint;
        Qt::Orientation o;
        double percent;
        int r, c;
    } moves[] = {{"←", "График влево", Qt::Horizontal, 10, 1, 0},
                 {"→", "График вправо", Qt::Horizontal, -10, 1, 2},
                 {"↑", "График вверх", Qt::Vertical, -10, 0, 1},
                 {"↓", "График вниз", Qt::Vertical, 10, 2, 1}};
    for (const auto& m : moves) {
        QToolButton* b = add(QString::fromUtf8(m.caption), QString::fromUtf8(m.hint));
        const Qt::Orientation o = m.o;
        const double p = m.percent;
        connectToWindow(b, &QToolButton::clicked, this, m_window, [o, p](auto& w) { w.moveChart(o, p); });
        arrows->addWidget(b, m.r, m.c);
    }
    v->addLayout(arrows);
    QToolButton* marks =
        add(QStringLiteral("Маркеры H/S"), QStringLiteral("Значения точек графика концентрации"), true);
    connectToWindow(marks, &QToolButton::toggled, this, m_window,
                    [](auto& w, bool on) { w.showValueMarks(on); });
    row(marks);
    QToolButton* big = add(QStringLiteral("Размер окна"),
                           QStringLiteral("Размер окна обработки: показать\\скрыть график концентрации"));
    connectToWindow(big, &QToolButton::clicked, this, m_window,
                    [](auto& w) { w.toggleConcentrationChart(); });
    row(big);
    QToolButton* help = add(QStringLiteral("Справка"), QStringLiteral("Вызов справочника: обработка"));
    connect(help, &QToolButton::clicked, this, &ProcessingPanel::helpRequested);
    row(help);
    QToolButton* exit = add(QStringLiteral("Выход"), QStringLiteral("Выход из режима обработки"));
    connect(exit, &QToolButton::clicked, this, &ProcessingPanel::exitRequested);
    row(exit);
    v->addStretch();
    attach(nullptr);
}

QToolButton* ProcessingPanel::add(const QString& caption, const QString& hint, bool toggle) {
    auto* b = new QToolButton(this);
    b->setText(caption);
    b->setObjectName(caption);
    b->setToolTip(hint);
    b->setCheckable(toggle);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_buttons << b;
    return b;
}

QToolButton* ProcessingPanel::button(const QString& caption) const {
    for (QToolButton* b : m_buttons)
        if (b->text() == caption) return b;
    return nullptr;
}

void ProcessingPanel::attach(TForm_Obrabotka* window) {
    m_window = window;
    if (window) {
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
        b->setEnabled(s != nullptr || b->text() == QStringLiteral("Выход") || b->text() == QStringLiteral("Справка"));
    if (!s) return;
    const char* const captions[6] = {"Фон", "Проба", "Доб.1", "Доб.2", "Доб.3", "Доб.4"};
    for (int k = 1; k <= 6; ++k)
        button(QString::fromUtf8(captions[k - 1]))->setEnabled(k <= s->record().curveCount);
    button(QStringLiteral("\"Фон\" = 0"))->setChecked(s->backgroundZeroed());
}

ElementSwitch::ElementSwitch(QWidget* parent)
    : QWidget(parent), m_messages(new QCheckBox(QStringLiteral("Вкл\\Выкл Сообщения"), this)) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(this);
    const char* const captions[5] = {"Оэ", "Сэ1", "Сэ2", "Сэ3", "Сэ4"};
    const char* const names[5] = {"RBoe", "RBce1", "RBce2", "RBce3", "RBce4"};
    for (int e = 1; e <= 5; ++e) {
        auto* r = new QRadioButton(QString::fromUtf8(captions[e - 1]), this);
        r->setObjectName(QString::fromUtf8(names[e - 1]));
        group->addButton(r, e);
        h->addWidget(r);
        m_radios[e - 1] = r;
    }
    m_messages->setObjectName(QStringLiteral("CheckBox_MNE_OBR"));
    h->addWidget(m_messages);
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
    m_updating = true;
    m_messages->setChecked(false);
    m_updating = false;
    refresh();
}

void ElementSwitch::refresh() {
    ProcessingSession* s = m_window ? m_window->session() : nullptr;
    m_updating = true;
    for (int e = 1; e <= 5; ++e) {
        m_radios[e - 1]->setEnabled(s != nullptr && s->selected()[e - 1]);
        if (s && s->currentElement() == e) m_radios[e - 1]->setChecked(true);
    }
    // Store notices can be switched only when more than one element may be processed.
    m_messages->setEnabled(s != nullptr && s->processingKind() >= kSelectedElements);
    m_updating = false;
}

} // namespace ketra::processing
