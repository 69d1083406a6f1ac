/*
 * Builds the tool panel and the information line, and keeps the panel's buttons in step with the
 * shell model. The constructor lays out the command buttons on the left and a two-page stack on
 * the right: chart buttons on one page, the element switch on the other. makeButton creates each
 * button and files it under its caption and, when it has one, its command. Clicks and presses go
 * out through the Actions callbacks, while render reads the model to set enabling, check marks and
 * the visible right page. InfoLine only builds labels that other code fills through its getters.
 */
#include "shell/windows/ToolPanel.h"

#include "processing/windows/ProcessingPanel.h"
#include "shell/ShellModel.h"
#include "ui/ToolPanelLook.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>

namespace ketra::shell {

void GradientPanel::paintEvent(QPaintEvent*) { ui::paintToolPanel(*this); }

ToolPanel::ToolPanel(QWidget* parent, Actions actions) : GradientPanel(parent), m_actions(std::move(actions)) {
    auto* tools = new QHBoxLayout(this);
    tools->setContentsMargins(4, 4, 4, 4);
    // Close-set buttons leave room for the training cell beside the documents on a 1280-pixel screen.
    tools->setSpacing(2);
    const struct {
        const char* caption;
        Cmd cmd;
    } left[] = {{QT_TRANSLATE_NOOP("ToolPanel", "Создать"), Cmd::New},
                {QT_TRANSLATE_NOOP("ToolPanel", "Открыть"), Cmd::Open},
                {QT_TRANSLATE_NOOP("ToolPanel", "Сохранить"), Cmd::Save},
                {QT_TRANSLATE_NOOP("ToolPanel", "Отчет"), Cmd::Report}};
    // Each of these four buttons sends its command through Actions::run when clicked, and none of
    // them is checkable.
    for (const auto& l : left)
        tools->addWidget(makeButton(this, l.caption, false, l.cmd));
    // The help button has no command and calls Actions::help instead of run, so button(Cmd) cannot
    // find it; only button(caption) can.
    QToolButton* help = makeButton(this, QT_TRANSLATE_NOOP("ToolPanel", "Справка"), false);
    connect(help, &QToolButton::clicked, this, [this] { m_actions.help(); });
    tools->addWidget(help);
    // The two mode buttons are checkable, but render sets their checks from the model's state each
    // time, so a click's own toggle lasts only until the next render.
    tools->addWidget(
        makeButton(this, QT_TRANSLATE_NOOP("ToolPanel", "Измерение"), true, Cmd::MeasurementMode));
    tools->addWidget(
        makeButton(this, QT_TRANSLATE_NOOP("ToolPanel", "Обработка"), true, Cmd::ProcessingMode));
    // The stretch pushes the right-hand stack to the panel's right edge, with the free space
    // falling between the two groups.
    tools->addStretch();

    // Page 0 holds the chart buttons and page 1 the element switch. render chooses between them by
    // index, so the order of the two addWidget calls below fixes which index is which.
    m_rightPages = new QStackedWidget(this);
    auto* page0 = new QWidget(m_rightPages);
    auto* p0 = new QHBoxLayout(page0);
    p0->setContentsMargins(0, 0, 0, 0);
    p0->setSpacing(2);
    const struct {
        const char* caption;
        Cmd cmd;
        bool toggle;
    } chartButtons[] = {{QT_TRANSLATE_NOOP("ToolPanel", "Реперы"), Cmd::Repers, true},
                        {QT_TRANSLATE_NOOP("ToolPanel", "Удалить"), Cmd::HideKind, false},
                        {QT_TRANSLATE_NOOP("ToolPanel", "Показать"), Cmd::ShowKind, false},
                        {QT_TRANSLATE_NOOP("ToolPanel", "Масштаб"), Cmd::Rescale, false}};
    for (const auto& c : chartButtons)
        p0->addWidget(makeButton(page0, c.caption, c.toggle, c.cmd));
    // The cross button is checkable but has no command: its clicks are left to whoever takes it
    // through crossButton().
    m_cross = makeButton(page0, QT_TRANSLATE_NOOP("ToolPanel", "Кросс"), true);
    p0->addWidget(m_cross);
    m_elementSwitch = new processing::ElementSwitch(m_rightPages);
    m_rightPages->addWidget(page0);
    m_rightPages->addWidget(m_elementSwitch);
    tools->addWidget(m_rightPages);
}

QToolButton* ToolPanel::makeButton(QWidget* parent, const char* source, bool toggle, std::optional<Cmd> cmd) {
    // The button is known by its Russian caption (object name, look-ups, enabling rules) in any
    // language; only the text shown is translated.
    const QString caption = QString::fromUtf8(source);
    auto* b = new QToolButton(parent);
    b->setText(QCoreApplication::translate("ToolPanel", source));
    b->setObjectName(caption);
    b->setCheckable(toggle);
    b->setAutoRaise(false);
    // Never narrower than its caption: a narrow main window must not cut the texts.
    b->setMinimumSize(std::max(64, b->sizeHint().width()), 30);
    // A second button with the same caption or command would replace the first in these maps,
    // since QMap::insert overwrites the value for an existing key.
    m_byCaption.insert(caption, b);
    if (cmd) {
        m_byCommand.insert(*cmd, b);
        connect(b, &QToolButton::clicked, this, [this, c = *cmd] { m_actions.run(c); });
    }
    // The purpose text is looked up by the untranslated caption and then translated in the
    // "Commands" context. It goes out on press, before the click, and a button without a purpose
    // text sends nothing.
    const std::string_view purpose = purposeText(caption.toStdString());
    if (!purpose.empty()) {
        const QString text = QCoreApplication::translate("Commands", std::string(purpose).c_str());
        connect(b, &QToolButton::pressed, this, [this, text] { m_actions.purpose(text); });
    }
    return b;
}

void ToolPanel::render(const ShellModel& model) {
    const auto& st = model.state();
    for (Cmd c : {Cmd::MeasurementMode, Cmd::ProcessingMode, Cmd::Save, Cmd::Report})
        button(c)->setEnabled(model.toolButtonEnabled(button(c)->objectName().toStdString()));
    button(Cmd::MeasurementMode)->setChecked(st.measurementButtonDown);
    button(Cmd::ProcessingMode)->setChecked(st.processingButtonDown);
    button(Cmd::Repers)->setChecked(model.repersShown());
    const bool chart = model.chartButtonsEnabled();
    // Repers, Rescale and the cross share one switch. HideKind and ShowKind also need their own
    // flags from the state.
    for (QToolButton* b : {button(Cmd::Repers), button(Cmd::Rescale), m_cross}) b->setEnabled(chart);
    button(Cmd::HideKind)->setEnabled(chart && st.removeShownEnabled);
    button(Cmd::ShowKind)->setEnabled(chart && st.addShownEnabled);
    // Mode 4 shows the element switch; any other mode shows the chart buttons.
    m_rightPages->setCurrentIndex(st.mode == 4 ? 1 : 0);
}

// Only the four value labels are kept in members for the getters. The caption labels between them
// are not kept and stay as built.
InfoLine::InfoLine(QWidget* parent) : GradientPanel(parent) {
    auto* l2 = new QHBoxLayout(this);
    l2->setContentsMargins(6, 2, 6, 2);
    l2->addWidget(new QLabel(QCoreApplication::translate("ToolPanel", "дополнение >>"), this));
    l2->addWidget(new QLabel(QCoreApplication::translate("ToolPanel", "Порт соединения:"), this));
    m_portBox = new QLabel(QCoreApplication::translate("ToolPanel", "нет"), this);
    m_portBox->setObjectName(QStringLiteral("portBox"));
    m_portBox->setFrameShape(QFrame::Panel);
    m_portBox->setMinimumWidth(50);
    l2->addWidget(m_portBox);
    l2->addWidget(new QLabel(QCoreApplication::translate("ToolPanel", "Количество В/А:"), this));
    m_curveCount = new QLabel(QStringLiteral("0"), this);
    m_curveCount->setObjectName(QStringLiteral("curveCount"));
    m_curveCount->setFrameShape(QFrame::Panel);
    m_curveCount->setMinimumWidth(30);
    l2->addWidget(m_curveCount);
    l2->addWidget(new QLabel(QCoreApplication::translate("ToolPanel", "Координатные точки >>"), this));
    m_coordinates = new QLabel(QStringLiteral("0,0"), this);
    m_coordinates->setObjectName(QStringLiteral("Label_Lb_mXY"));
    m_coordinates->setMinimumWidth(160);
    l2->addWidget(m_coordinates);
    m_reperName = new QLabel(this);
    m_reperName->setObjectName(QStringLiteral("Lb_NameReper"));
    // Stretch factor 1 lets the reper name take whatever width is left on the line.
    l2->addWidget(m_reperName, 1);
}

} // namespace ketra::shell
