#pragma once
// The editor's ruler: paragraph indents in points as the ruler shows them (the first line from the
// page margin, the other lines from the first line, the right indent) and the positions of its three
// markers in pixels, at 4/3 pixel per point with a 6-pixel gutter. Fractions are cut towards zero.
class QTextBlockFormat;

namespace ketra::editor {

struct Indents {
    int first = 0;
    int left = 0;
    int right = 0;
    bool operator==(const Indents&) const = default;
};

Indents indentsOf(const QTextBlockFormat& format);
void setIndents(QTextBlockFormat& format, const Indents& indents);

struct MarkerEdges {
    int first = 0;
    int left = 0;
    int right = 0;
    bool operator==(const MarkerEdges&) const = default;
};

// Left edges of the markers on a ruler of the given client width.
MarkerEdges markerEdges(const Indents& indents, int rulerWidth);

// Indents after a marker was released with its left edge at `edge`; `grab` is where it was held.
int firstIndentFromMarker(int edge, int grab);
int leftIndentFromMarker(int leftMarkerEdge, int grab, int firstIndent);
int rightIndentFromMarker(int edge, int grab, int rulerWidth);

} // namespace ketra::editor
