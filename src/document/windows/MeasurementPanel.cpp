/*
 * Builds and drives the measurement panel's widgets. The start picture turns a press and release
 * inside one of its six zones into startRequested. The clickable label emits clicked on a left
 * press. The panel is a two-page stack whose controls mostly forward their clicks as the panel's
 * own signals. The start page holds the picture, the stop and echo buttons and the cycles box. The
 * parameter page holds one label per parameter, the choose button, ten run check boxes, and the
 * averaging and additions buttons. Outside code pushes state in through the set methods. The only
 * state kept here is the picture's highlight and active flag.
 */
#include "document/windows/MeasurementPanel.h"

#include "document/StartZones.h"
#include "protocol/ProtocolRecord.h"
#include "ui/QtText.h"
#include "ui/ToolPanelLook.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace ketra::document {
namespace {

using ui::qs;

// Looks the hint up under the "StartZones" context so the text from startZoneHint is shown
// translated; kind 0 gives the hint used before the mouse has moved over the picture.
QString zoneHint(int kind) {
    return QCoreApplication::translate("StartZones", startZoneHint(kind).data());
}

} // namespace

StartPicture::StartPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("startPicture"));
    setFixedSize(kStartPictureWidth, kStartPictureHeight);
    // Mouse tracking makes mouseMoveEvent arrive without a button held, so the tooltip can follow
    // the zone under the cursor.
    setMouseTracking(true);
    setToolTip(zoneHint(0));
}

QSize StartPicture::sizeHint() const {
    return {kStartPictureWidth, kStartPictureHeight};
}

void StartPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0x2B, 0x3A, 0x4A));
    static const char* const labels[6] = {
        QT_TRANSLATE_NOOP("StartPicture", "Фон"), QT_TRANSLATE_NOOP("StartPicture", "Проба"),
        QT_TRANSLATE_NOOP("StartPicture", "Д 1"), QT_TRANSLATE_NOOP("StartPicture", "Д 2"),
        QT_TRANSLATE_NOOP("StartPicture", "Д 3"), QT_TRANSLATE_NOOP("StartPicture", "Д 4")};
    static const QColor colours[6] = {QColor(0x90, 0x90, 0x90), QColor(0x30, 0x90, 0xE0),
                                      QColor(0x40, 0xB0, 0x50), QColor(0xD0, 0xA0, 0x20),
                                      QColor(0xE0, 0x60, 0x30), QColor(0xB0, 0x40, 0xB0)};
    QFont f = font();
    f.setPointSize(7);
    f.setBold(true);
    p.setFont(f);
    // Labels and colours are taken by position in kStartZones, not by kind, so the two tables must
    // stay in the zones' order.
    for (int i = 0; i < 6; ++i) {
        const StartZone& z = kStartZones[i];
        // Zone bounds are inclusive, hence the +1: a zone with top 10 and bottom 39 is 30 pixels
        // high; the ellipse is then drawn one pixel inside that rectangle.
        const QRect r(kStartZoneLeft, z.top, kStartZoneRight - kStartZoneLeft + 1, z.bottom - z.top + 1);
        // Only the zone whose kind equals m_highlight is lit, drawn lighter with a three-pixel
        // white outline and black text.
        const bool lit = m_highlight == z.kind;
        p.setPen(QPen(lit ? Qt::white : Qt::black, lit ? 3 : 1));
        p.setBrush(lit ? colours[i].lighter(150) : colours[i]);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setPen(lit ? Qt::black : Qt::white);
        p.drawText(r, Qt::AlignCenter, QCoreApplication::translate("StartPicture", labels[i]));
    }
}

void StartPicture::mousePressEvent(QMouseEvent* e) {
    // An inactive picture ignores presses, so no highlight starts; the highlight records which
    // zone the press began in.
    if (!m_active || e->button() != Qt::LeftButton) return;
    m_highlight = startZoneAt(int(e->position().x()), int(e->position().y()));
    update();
}

void StartPicture::mouseReleaseEvent(QMouseEvent* e) {
    // Releases are handled even when inactive, so a highlight set before deactivation is still
    // cleared.
    if (e->button() != Qt::LeftButton) return;
    const int kind = startZoneAt(int(e->position().x()), int(e->position().y()));
    // A start needs the release in the same zone as the press, a non-zero kind and the picture
    // still active: pressing zone 2 and releasing over zone 3 clears the highlight and starts
    // nothing.
    const bool start = m_active && kind != 0 && kind == m_highlight;
    m_highlight = 0;
    update();
    if (start) emit startRequested(kind);
}

void StartPicture::mouseMoveEvent(QMouseEvent* e) {
    // The tooltip is replaced on every move, so it always names the zone now under the cursor.
    setToolTip(zoneHint(startZoneAt(int(e->position().x()), int(e->position().y()))));
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    // Only left presses on an enabled label emit clicked, so setControlsEnabled(false) also
    // silences parameterClicked.
    if (event->button() == Qt::LeftButton && isEnabled()) emit clicked();
}

char MeasurementPanel::parameterCode(instrument::ParameterId id) {
    // Indexed by the ParameterId value, so the table must follow the enumerators' order and id
    // must be below kParameterCount.
    static constexpr char codes[instrument::kParameterCount] = {'1', '2', '3', '4', '5', '7',
                                                                '8', '9', '6', '0', 'k'};
    return codes[std::size_t(id)];
}

MeasurementPanel::MeasurementPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("measurementPanel"));
    setFixedWidth(150);
    auto* mp = new QVBoxLayout(this);
    auto* arrows = new QHBoxLayout();
    auto* toStart = new QToolButton(this);
    toStart->setObjectName(QStringLiteral("toStartPage"));
    toStart->setArrowType(Qt::LeftArrow);
    toStart->setToolTip(QCoreApplication::translate("MeasurementPanel", "Вызов панели \"Пуск измерения\""));
    auto* toParams = new QToolButton(this);
    toParams->setObjectName(QStringLiteral("toParameterPage"));
    toParams->setArrowType(Qt::RightArrow);
    toParams->setToolTip(
        QCoreApplication::translate("MeasurementPanel", "Вызов панели ввода параметров измерения"));
    arrows->addWidget(toStart);
    arrows->addWidget(toParams);
    mp->addLayout(arrows);
    m_pages = new QStackedWidget(this);

    auto* startPage = new QWidget(m_pages);
    startPage->setObjectName(QStringLiteral("Кнопки измерения"));
    auto* sp = new QVBoxLayout(startPage);
    m_picture = new StartPicture(startPage);
    sp->addWidget(m_picture, 0, Qt::AlignHCenter);
    connect(m_picture, &StartPicture::startRequested, this, &MeasurementPanel::startRequested);
    auto* buttons = new QHBoxLayout();
    m_stop = new QToolButton(startPage);
    m_stop->setText(QCoreApplication::translate("MeasurementPanel", "стоп"));
    m_stop->setObjectName(QStringLiteral("стоп"));
    m_echo = new QToolButton(startPage);
    m_echo->setText(QCoreApplication::translate("MeasurementPanel", "эхо"));
    m_echo->setObjectName(QStringLiteral("эхо"));
    for (QToolButton* b : {m_stop, m_echo}) {
        b->setMinimumSize(56, 28);
        // The panel watches both buttons' events to emit their purpose texts when the mouse enters
        // them.
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    sp->addLayout(buttons);
    connect(m_stop, &QToolButton::clicked, this, &MeasurementPanel::stopRequested);
    connect(m_echo, &QToolButton::clicked, this, &MeasurementPanel::echoRequested);
    auto* cyclesRow = new QHBoxLayout();
    cyclesRow->addWidget(new QLabel(QCoreApplication::translate("MeasurementPanel", "Циклы"), startPage));
    m_cycles = new QSpinBox(startPage);
    m_cycles->setObjectName(QStringLiteral("cycles"));
    // Cycles run from 1 to 10, starting at 1; every change is forwarded as cyclesChanged.
    m_cycles->setRange(1, 10);
    m_cycles->setValue(1);
    cyclesRow->addWidget(m_cycles);
    sp->addLayout(cyclesRow);
    connect(m_cycles, &QSpinBox::valueChanged, this, &MeasurementPanel::cyclesChanged);
    sp->addStretch();

    auto* paramPage = new QWidget(m_pages);
    paramPage->setObjectName(QStringLiteral("Окошки зн. параметров"));
    auto* pp = new QVBoxLayout(paramPage);
    pp->setSpacing(2);
    // Until a measurement fills them, the labels show the measurement's own symbols (in the
    // interface's language) with zero values, an anodic sweep, range 1000 and gain 4.
    instrument::MeasurementParameters initial;
    initial.range = 1000;
    initial.gain = 4;
    const auto initialTexts = instrument::parameterLabelTexts(initial);
    for (int i = 0; i < instrument::kParameterCount; ++i) {
        // Each label shows a leading blank and then its text, the same form setParameterLabels
        // writes later.
        auto* l = new ClickableLabel(QStringLiteral(" ") + qs(initialTexts[std::size_t(i)]), paramPage);
        l->setObjectName(QStringLiteral("param%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAutoFillBackground(true);
        l->setCursor(Qt::PointingHandCursor);
        const auto id = instrument::ParameterId(i);
        // The id is captured by value, so each label reports its own parameter.
        connect(l, &ClickableLabel::clicked, this, [this, id] { emit parameterClicked(id); });
        m_labels[std::size_t(i)] = l;
        pp->addWidget(l);
    }
    m_choose = new QPushButton(QCoreApplication::translate("MeasurementPanel", "Выбор "), paramPage);
    connect(m_choose, &QPushButton::clicked, this, &MeasurementPanel::chooseKindRequested);
    pp->addWidget(m_choose);
    pp->addWidget(new QLabel(QCoreApplication::translate("MeasurementPanel", " Выбор ВА "), paramPage));
    auto* runs = new QGridLayout();
    runs->setSpacing(0);
    // Run r sits at row (r-1)/2, column (r-1)%2: run 1 at (0,0), run 2 at (0,1), run 10 at (4,1).
    for (int r = 1; r <= 10; ++r) {
        auto* c = new QCheckBox(QString::number(r), paramPage);
        c->setObjectName(QStringLiteral("run%1").arg(r));
        // Run boxes start disabled until setRunCheckBoxes enables them; a user click emits
        // runToggled with the 1-based run number.
        c->setEnabled(false);
        connect(c, &QCheckBox::clicked, this, [this, r] { emit runToggled(r); });
        m_runs[std::size_t(r - 1)] = c;
        // Two to a row: five in the panel's width left no room for the numbers.
        runs->addWidget(c, (r - 1) / 2, (r - 1) % 2);
    }
    pp->addLayout(runs);
    m_average = new QPushButton(QCoreApplication::translate("MeasurementPanel", "Средняя"), paramPage);
    connect(m_average, &QPushButton::clicked, this, &MeasurementPanel::averageRequested);
    m_additions = new QPushButton(QCoreApplication::translate("MeasurementPanel", "Добавка"), paramPage);
    connect(m_additions, &QPushButton::clicked, this, &MeasurementPanel::additionsRequested);
    pp->addWidget(m_average);
    pp->addWidget(m_additions);
    pp->addStretch();
    // The start page is added first, so index 0 is the start page and 1 the parameter page; the
    // arrow buttons and showPage rely on this order.
    m_pages->addWidget(startPage);
    m_pages->addWidget(paramPage);
    connect(toStart, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(toParams, &QToolButton::clicked, this, [this] { showPage(1); });
    mp->addWidget(m_pages);
}

void MeasurementPanel::paintEvent(QPaintEvent*) { ui::paintToolPanel(*this); }

bool MeasurementPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (watched == m_stop)
            emit purposeText(QCoreApplication::translate(
                "MeasurementPanel", "Назначение, операции: Прекращение процесса измерения"));
        if (watched == m_echo)
            emit purposeText(QCoreApplication::translate(
                "MeasurementPanel", "Назначение, операции: Пуск принудительная  электрохимическая очистка"));
    }
    // The event is always passed on, so the buttons still get their normal enter handling.
    return QWidget::eventFilter(watched, event);
}

void MeasurementPanel::showPage(int page) {
    m_pages->setCurrentIndex(page);
}
int MeasurementPanel::page() const {
    return m_pages->currentIndex();
}

void MeasurementPanel::setParameterLabels(const std::array<std::string, instrument::kParameterCount>& texts) {
    // texts must be in ParameterId order, one per label.
    for (int i = 0; i < instrument::kParameterCount; ++i)
        m_labels[std::size_t(i)]->setText(QStringLiteral(" ") + qs(texts[std::size_t(i)]));
}

void MeasurementPanel::setControlsEnabled(bool enabled) {
    // Only the parameter labels, the cycles box and the start picture follow; stop, echo, the run
    // boxes and the other buttons keep their state.
    for (ClickableLabel* l : m_labels)
        l->setEnabled(enabled);
    m_cycles->setEnabled(enabled);
    m_picture->setActive(enabled);
}

void MeasurementPanel::setRunCheckBoxes(const instrument::RunCheckBoxes& boxes) {
    for (int r = 0; r < 10; ++r) {
        // Signals are blocked while the controller's state is applied, so the programmatic change
        // triggers nothing; runToggled comes from clicked, which only user clicks emit.
        const QSignalBlocker block(m_runs[std::size_t(r)]);
        m_runs[std::size_t(r)]->setChecked(boxes[std::size_t(r)].checked);
        m_runs[std::size_t(r)]->setEnabled(boxes[std::size_t(r)].enabled);
    }
}

void MeasurementPanel::setAveragingEnabled(bool enabled) {
    m_average->setEnabled(enabled);
}
void MeasurementPanel::setForcedCleaningEnabled(bool enabled) {
    m_echo->setEnabled(enabled);
}

} // namespace ketra::document
