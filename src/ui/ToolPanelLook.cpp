/*
 * Fills a widget with a vertical gradient, colour a at the top and bottom and b in the middle,
 * then draws a 2-pixel black frame along its edge.
 */
#include "ui/ToolPanelLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace ketra::ui {

void paintToolPanel(QWidget& widget) {
    QPainter p(&widget);
    QLinearGradient g(0, 0, 0, widget.height());
    const QColor a(0xF8, 0xEE, 0xCB), b(0xCE, 0xCE, 0xCE); // 13364728 and 13553358 as BGR
    g.setColorAt(0, a);
    g.setColorAt(0.5, b);
    g.setColorAt(1, a);
    p.fillRect(widget.rect(), g);
    p.setPen(QPen(Qt::black, 2));
    // Inset by one pixel so that the 2-pixel pen, centred on the line, stays within the widget.
    p.drawRect(widget.rect().adjusted(1, 1, -1, -1));
}

} // namespace ketra::ui
