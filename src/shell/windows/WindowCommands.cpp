/*
 * Arranges the main window's MDI sub-windows and hides or shows the tool panel. run sends each
 * window command to tile, cascade or arrangeIcons. Each of these reads the viewport rectangle and
 * the sub-window list at the time of the call, so the layout fits the work area as it is then. The
 * tool panel command flips a flag that restoreToolPanel can also clear from outside.
 */
#include "shell/windows/WindowCommands.h"

#include "shell/windows/MDIKetra.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace ketra::shell {

WindowCommands::WindowCommands(TForm_main& main, QWidget& toolPanel) : m_main(main), m_toolPanel(toolPanel) {}

std::vector<Cmd> WindowCommands::commands() const {
    return {Cmd::TileY, Cmd::TileX, Cmd::Cascade, Cmd::ArrangeIcons, Cmd::ToolPanel};
}

void WindowCommands::run(Cmd cmd, int) {
    switch (cmd) {
    case Cmd::TileY: tile(true); break;
    case Cmd::TileX: tile(false); break;
    case Cmd::Cascade: cascade(); break;
    case Cmd::ArrangeIcons: arrangeIcons(); break;
    case Cmd::ToolPanel:
        // The flag toggles, not the widget's visibility, so this command and restoreToolPanel
        // agree on the panel's state. The operations line tells how to bring a hidden panel back.
        m_toolPanelHidden = !m_toolPanelHidden;
        m_toolPanel.setVisible(!m_toolPanelHidden);
        m_main.setOperationsText(m_toolPanelHidden ? QCoreApplication::translate(
                                                         "WindowCommands",
                                                         "Операции : панель инструментов скрыта; вернуть её: "
                                                         "Ctrl+R (\"Установить инструмент\")")
                                                   : QCoreApplication::translate("TForm_main", "Операции :"));
        break;
    default: break;
    }
}

void WindowCommands::restoreToolPanel() {
    if (!m_toolPanelHidden) return;
    m_toolPanelHidden = false;
    m_toolPanel.setVisible(true);
}

void WindowCommands::tile(bool alongY) {
    QMdiArea* mdi = m_main.mdiArea();
    const auto subs = mdi->subWindowList();
    const int n = static_cast<int>(subs.size());
    for (int i = 0; i < n; ++i) {
        const QRect r = mdi->viewport()->rect();
        // Example: three windows in a 600-pixel-high viewport, tiled along Y, get tops 0, 200 and
        // 400 and a height of 200 each. Unlike cascade, minimised and hidden windows are included
        // here; with no windows the loop does nothing.
        if (alongY) subs[i]->setGeometry(0, r.height() * i / n, r.width(), r.height() / n);
        else subs[i]->setGeometry(r.width() * i / n, 0, r.width() / n, r.height());
    }
}

void WindowCommands::cascade() {
    // Each window one title bar further down and right, all of the same usable size.
    QMdiArea* mdi = m_main.mdiArea();
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* s : mdi->subWindowList())
        if (!s->isMinimized() && !s->isHidden()) subs << s;
    const QRect area = mdi->viewport()->rect();
    const int step = 26;
    const int n = static_cast<int>(subs.size());
    // Example: four windows in an 800-pixel-wide area with a step of 26 get a width of 800 − 78 =
    // 722, but never less than the main window's minimum child width.
    const int w = std::max(TForm_main::kMinChildWidth, area.width() - step * (n - 1));
    const int h = std::max(TForm_main::kMinChildHeight, area.height() - step * (n - 1));
    for (int i = 0; i < n; ++i) {
        // A maximised window is first brought back to normal so that it takes the cascade
        // geometry. Raising the windows in order leaves the last one on top, and it becomes the
        // active window.
        if (subs[i]->isMaximized()) subs[i]->showNormal();
        subs[i]->setGeometry(step * i, step * i, w, h);
        subs[i]->raise();
    }
    if (!subs.isEmpty()) mdi->setActiveSubWindow(subs.back());
}

void WindowCommands::arrangeIcons() {
    // Only minimised windows move: in rows along the bottom of the work area.
    QMdiArea* mdi = m_main.mdiArea();
    const QRect area = mdi->viewport()->rect();
    int x = 0, row = 0;
    for (QMdiSubWindow* s : mdi->subWindowList()) {
        if (!s->isMinimized()) continue;
        const QSize sz = s->size();
        // A new row starts only when the icon would cross the right edge and the row already holds
        // one, so an icon wider than the area still gets a place. Rows stack upward from the
        // bottom, each using the current icon's height.
        if (x > 0 && x + sz.width() > area.width()) {
            x = 0;
            ++row;
        }
        s->move(x, area.bottom() + 1 - (row + 1) * sz.height());
        x += sz.width();
    }
}

} // namespace ketra::shell
