/*
 * Converts a paragraph's block margins, in pixels, to the ruler's three indents, in points, and
 * back. It also turns those indents into the left edges of the ruler's markers, and a released
 * marker's edge back into an indent.
 */
#include "editor_lib/Ruler.h"

#include "editor_lib/RtfCodec.h"

#include <QTextBlockFormat>

#include <cmath>

namespace ketra::editor {
namespace {
// Document margins are pixels at 96 dots per inch: 4/3 pixel per point.
int pixelsToPoints(double px) {
    return int(std::lround(px * 3.0 / 4.0));
}
double pointsToPixels(int pt) {
    return pt * 4.0 / 3.0;
}
int trunc43(int points) {
    return points * 4 / 3;
}
int trunc34(int pixels) {
    return pixels * 3 / 4;
}
} // namespace

Indents indentsOf(const QTextBlockFormat& f) {
    Indents i;
    i.first = pixelsToPoints(f.leftMargin() + f.textIndent());
    i.left = pixelsToPoints(-f.textIndent());
    i.right = pixelsToPoints(f.rightMargin());
    return i;
}

void setIndents(QTextBlockFormat& f, const Indents& i) {
    f.setLeftMargin(pointsToPixels(i.first + i.left));
    f.setTextIndent(-pointsToPixels(i.left));
    f.setRightMargin(pointsToPixels(i.right));
}

MarkerEdges markerEdges(const Indents& i, int rulerWidth) {
    MarkerEdges e;
    // With indents 10, 20 and 0 on a 400-pixel ruler, the edges are 15, 42 and 386. Released with
    // grab 5, firstIndentFromMarker(15,5) gives 10, leftIndentFromMarker(42,5,10) gives 20 and
    // rightIndentFromMarker(386,5,400) gives 0.
    e.first = trunc43(i.first) + 2;
    e.left = trunc43(i.left + i.first) + 2;
    e.right = (rulerWidth - 6) - trunc43(i.right + 6);
    return e;
}

int firstIndentFromMarker(int edge, int grab) {
    return trunc34(edge + grab - 6);
}

int leftIndentFromMarker(int leftMarkerEdge, int grab, int firstIndent) {
    return trunc34(leftMarkerEdge + grab - 6) - firstIndent;
}

int rightIndentFromMarker(int edge, int grab, int rulerWidth) {
    return trunc34(rulerWidth - edge + grab - 2) - 12;
}

} // namespace ketra::editor
