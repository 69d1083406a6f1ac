/*
 * Runs the chart commands of the main window. Three of them (animated zoom, markers, moving ranges
 * with the marker) flip a setting in `ShellModel` and push it to every document window's chart.
 * The rest act only on the active child window, either through the document session for the curve
 * kinds or directly on its chart for view, zoom and colour.
 */
#include "shell/windows/ChartViewCommands.h"

#include "document/windows/ChildMDI.h"
#include "shell/windows/MDIKetra.h"

#include <QColorDialog>
#include <QCoreApplication>

namespace ketra::shell {

using document::TFrmMDIChild;

std::vector<Cmd> ChartViewCommands::commands() const {
    return {Cmd::HideKind, Cmd::ShowKind, Cmd::ToggleAllKinds, Cmd::ViewUp,   Cmd::ViewDown,     Cmd::ViewLeft,
            Cmd::ViewRight, Cmd::View3D,  Cmd::CrossColour,    Cmd::Rescale,  Cmd::ZoomIn,       Cmd::ZoomOut,
            Cmd::ZoomInY,  Cmd::ZoomOutY, Cmd::ZoomInX,        Cmd::ZoomOutX, Cmd::AnimatedZoom, Cmd::Repers,
            Cmd::MoveRepers};
}

// The three shared toggles work even with no active child, because they only change the model and
// the existing charts.
void ChartViewCommands::run(Cmd cmd, int) {
    ShellModel& model = m_main.model();
    // The toggles every document window follows.
    switch (cmd) {
    case Cmd::AnimatedZoom:
        model.toggleAnimatedZoom();
        for (TFrmMDIChild* c : m_main.children()) c->chart()->setAnimatedZoom(model.animatedZoom());
        return;
    case Cmd::Repers: {
        // The marker display is set to 2 when markers are shown and to 1 when they are hidden.
        const int display = model.toggleRepers() ? 2 : 1;
        for (TFrmMDIChild* c : m_main.children()) c->chart()->setReperDisplay(display);
        return;
    }
    case Cmd::MoveRepers:
        model.toggleMoveRangesWithReper();
        for (TFrmMDIChild* c : m_main.children()) c->chart()->setMoveRangesWithReper(model.moveRangesWithReper());
        return;
    default: break;
    }
    // The rest act on the active document window.
    TFrmMDIChild* child = m_main.activeChild();
    if (child == nullptr) return;
    // The session window may be missing, so the kind commands check `w`; the chart commands use
    // only the child's own chart.
    document::DocumentWindow* w = model.session().find(child->documentId());
    ui::VoltammogramChart* chart = child->chart();
    switch (cmd) {
    case Cmd::HideKind: if (w) model.session().hideLastKind(*w); break;
    case Cmd::ShowKind: if (w) model.session().showNextKind(*w); break;
    case Cmd::ToggleAllKinds: if (w) model.session().toggleAllKinds(*w); break;
    case Cmd::ViewUp: chart->moveView(Qt::Vertical, -10); break;
    case Cmd::ViewDown: chart->moveView(Qt::Vertical, 10); break;
    // Left moves the view by +10 and right by −10, the opposite signs to up and down.
    case Cmd::ViewLeft: chart->moveView(Qt::Horizontal, 10); break;
    case Cmd::ViewRight: chart->moveView(Qt::Horizontal, -10); break;
    case Cmd::View3D: chart->set3D(!chart->is3D()); break;
    case Cmd::CrossColour: {
        const QColor c = QColorDialog::getColor(
            chart->crossColour(), &m_main, QCoreApplication::translate("ChartViewCommands", "Цвет кросса"));
        if (c.isValid()) chart->setCrossColour(c);
        break;
    }
    case Cmd::Rescale: chart->rescale(); break;
    // Zoom in scales by 115 and zoom out by 85; the Y and X steps go −1 to zoom in and +1 to zoom
    // out.
    case Cmd::ZoomIn: chart->zoom(115); break;
    case Cmd::ZoomOut: chart->zoom(85); break;
    case Cmd::ZoomInY: chart->stepY(-1); break;
    case Cmd::ZoomOutY: chart->stepY(1); break;
    case Cmd::ZoomInX: chart->stepX(-1); break;
    case Cmd::ZoomOutX: chart->stepX(1); break;
    default: break;
    }
}

} // namespace ketra::shell
