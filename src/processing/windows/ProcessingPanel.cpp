#include "processing/windows/ProcessingPanel.h"

#include "processing/windows/Obrabotka.h"

#include "common/Guarded.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ketra::processing {

namespace {

// Runs a panel action on the window; what it throws is shown in the application's error box.
template <class F> void guarded(QPointer<TForm_Obrabotka>& w, F&& f) {
    if (!w) return;
    TForm_Obrabotka* window = w;
    common::guarded([window](const std::string& text) { window->showError(text); }, [&] { f(*window); });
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
        connect(b, &QToolButton::clicked, this,
                [this, k] { guarded(m_window, [k](auto& w) { w.SpdBtn_KindClick(k); }); });
    }
    v->addLayout(kinds);
    auto row = [&](QToolButton* b) { v->addWidget(b); };
    QToolButton* fix = add(QStringLiteral("Ручная"), QStringLiteral("Ручная установка маркеров пика"));
    connect(fix, &QToolButton::clicked, this,
            [this] { guarded(m_window, [](auto& w) { w.SpdBtn_FixClick(); }); });
    row(fix);
    QToolButton* undo =
        add(QStringLiteral("Восстановить пик"), QStringLiteral("Снять маркеры и вернуться к пику"));
    connect(undo, &QToolButton::clicked, this,
            [this] { guarded(m_window, [](auto& w) { w.SpdBtn_UndoClick(); }); });
    row(undo);
    QToolButton* one =
        add(QStringLiteral("Один пик"), QStringLiteral("Автоматическая обработка текущей кривой"));
    connect(one, &QToolButton::clicked, this,
            [this] { guarded(m_window, [](auto& w) { w.BitBtn_avto_OWNClick(); }); });
    row(one);
    QToolButton* all =
        add(QStringLiteral("Все пики"), QStringLiteral("Автоматическая обработка всех кривых и элементов"));
    connect(all, &QToolButton::clicked, this,
            [this] { guarded(m_window, [](auto& w) { w.BitBtn_avto_ALLClick(); }); });
    row(all);
    QToolButton* messages =
        add(QStringLiteral("Подсказки"), QStringLiteral("Вкл\\Выкл подсказки при установке маркеров"), true);
    connect(messages, &QToolButton::toggled, this,
            [this](bool on) { guarded(m_window, [on](auto& w) { w.SpdBtn_DelCoobClick(on); }); });
    row(messages);
    QToolButton* zero =
        add(QStringLiteral("\"Фон\" = 0"), QStringLiteral("Занулить В/А \"Фон\" (H = 0  or S=0)"), true);
    connect(zero, &QToolButton::clicked, this,
            [this](bool on) { guarded(m_window, [on](auto& w) { w.setBackgroundZeroing(on); }); });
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
        connect(b, &QToolButton::clicked, this,
                [this, o, p] { guarded(m_window, [o, p](auto& w) { w.moveChart(o, p); }); });
        arrows->addWidget(b, m.r, m.c);
    }
    v->addLayout(arrows);
    QToolButton* marks =
        add(QStringLiteral("Маркеры H/S"), QStringLiteral("Значения точек графика концентрации"), true);
    connect(marks, &QToolButton::toggled, this,
            [this](bool on) { guarded(m_window, [on](auto& w) { w.SpBtn_MarksClick(on); }); });
    row(marks);
    QToolButton* big = add(QStringLiteral("Размер окна"),
                           QStringLiteral("Размер окна обработки: показать\\скрыть график концентрации"));
    connect(big, &QToolButton::clicked, this,
            [this] { guarded(m_window, [](auto& w) { w.SpdBtn_BigWinClick(); }); });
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
    connect(group, &QButtonGroup::idClicked, this, [this](int e) {
        if (!m_updating) guarded(m_window, [e](auto& w) { w.selectElement(e); });
    });
    connect(m_messages, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating) guarded(m_window, [on](auto& w) { w.CheckBox_MNE_OBRClick(on); });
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
