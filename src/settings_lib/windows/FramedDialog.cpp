/*
 * Draws and drives the frameless frame shared by the settings windows. FramedDialog stacks the
 * title strip, the body layout and the status line vertically, masks the window to the cut-corner
 * outline on every resize and paints a border along it. TitleStrip paints its gradient and
 * shadowed title, keeps the close box at its right end, and moves the whole window while the left
 * button drags it. Status texts are stored as a property on each control, and the dialog's event
 * filter copies that text to the status line when the mouse enters the control.
 */
#include "settings_lib/windows/FramedDialog.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QToolButton>
#include <QVBoxLayout>

namespace ketra::settings {
namespace {

// Six corners clockwise from the left end of the top edge: for a 400×300 window with the 14-pixel
// cut they are (14,0), (386,0), (400,14), (400,300), (0,300), (0,14).
QPolygon outline(const QSize& s) {
    const int w = s.width(), h = s.height(), c = kCornerCut;
    return QPolygon({QPoint(c, 0), QPoint(w - c, 0), QPoint(w, c), QPoint(w, h), QPoint(0, h), QPoint(0, c)});
}

} // namespace

TitleStrip::TitleStrip(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text), m_close(new QToolButton(this)) {
    setObjectName(QStringLiteral("titleStrip"));
    setFixedHeight(30);
    setCursor(Qt::SizeAllCursor);
    m_close->setObjectName(QStringLiteral("closeBox"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setAutoRaise(true);
    // The strip shows the move cursor, so the close box sets the plain arrow over itself.
    m_close->setCursor(Qt::ArrowCursor);
    m_close->setStyleSheet(QStringLiteral("QToolButton{color:white;font-weight:bold;border:none}"
                                          "QToolButton:hover{background:#b03030}"));
}

void TitleStrip::setText(const QString& text) {
    m_text = text;
    update();
}

void TitleStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The box is 24 pixels wide with its right edge 16 pixels from the strip's right end, clear of
    // the corner cut; on the fixed 30-pixel strip it is 24 pixels high.
    m_close->setGeometry(width() - kCornerCut - 26, 3, 24, height() - 6);
}

void TitleStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(58, 86, 140));
    g.setColorAt(1, QColor(20, 36, 78));
    // The strip follows the window's cut corners, so they show also where no mask is applied.
    const int w = width(), h = height(), c = kCornerCut;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(
        QPolygon({QPoint(c, 0), QPoint(w - c, 0), QPoint(w, c), QPoint(w, h), QPoint(0, h), QPoint(0, c)}));
    QFont f = font();
    f.setBold(true);
    f.setPointSize(10);
    p.setFont(f);
    // The left inset clears the corner cut; the right one also clears the close box.
    const QRect r = rect().adjusted(kCornerCut + 6, 0, -kCornerCut - 30, 0);
    // The same text 2 pixels off in a dark colour is the title's shadow.
    p.setPen(QColor(8, 14, 30));
    p.drawText(r.translated(2, 2), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

void TitleStrip::mousePressEvent(QMouseEvent* event) {
    // m_grab is the cursor's offset from the window's outer top-left corner; moving keeps that
    // offset, so the window does not jump under the cursor.
    if (event->button() == Qt::LeftButton)
        m_grab = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TitleStrip::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) window()->move(event->globalPosition().toPoint() - m_grab);
}

FramedDialog::FramedDialog(const QString& caption, const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_title(new TitleStrip(title, this)),
      m_body(new QVBoxLayout), m_status(new QLabel(this)) {
    setWindowTitle(caption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_title);
    layout->addLayout(m_body, 1);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setMinimumHeight(20);
    layout->addWidget(m_status);
}

// The text is kept as the dynamic property "statusText" on the widget, which eventFilter reads
// back.
void FramedDialog::setStatusText(QWidget* w, const QString& text) {
    w->setProperty("statusText", text);
    w->installEventFilter(this);
}

bool FramedDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        const QVariant text = watched->property("statusText");
        // Only entering changes the line: leaving a control keeps its text until another control
        // with a text is entered.
        if (text.isValid()) m_status->setText(text.toString());
    }
    // The event is passed on, never consumed, so the watched control still gets it.
    return QDialog::eventFilter(watched, event);
}

void FramedDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The mask is rebuilt from the new size each time, so the cut corners follow resizing.
    setMask(QRegion(outline(size())));
}

void FramedDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(QColor(20, 36, 78), 2));
    // The border follows the same outline as the mask, 2 pixels wide, in the dark end colour of
    // the title gradient.
    p.drawPolygon(outline(size()));
}

} // namespace ketra::settings
