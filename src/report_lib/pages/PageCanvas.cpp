/*
 * Draws report pages through a QPainter in page units. Each point is multiplied by the integer
 * factors m_fx and m_fy, and report colours and fonts are converted to Qt types. The screen
 * constructor keeps both factors at 1 and sizes fonts in pixels at 96 dots per inch. The printing
 * constructor sets the factors and the line factor and keeps point sizes. Each primitive sets its
 * own pen and resets the brush afterwards, and text() saves and restores the painter state around
 * its drawing. When keepTexts has been given a vector, text() records each string with its
 * position and font before drawing it.
 */
#include "report_lib/pages/PageCanvas.h"

#include <QFontDatabase>
#include <QFontMetricsF>

#include <mutex>

namespace ketra::report {
namespace {

// The reports name the classic dialog face; on this platform a face of the same width class stands in.
void registerSubstitutes() {
    static std::once_flag once;
    // call_once makes the substitution list register once per process, even when canvases are
    // created on several threads.
    std::call_once(once, [] {
        QStringList faces;
        for (const char* f : {"Liberation Sans", "Arimo", "DejaVu Sans Condensed", "DejaVu Sans"})
            faces << QString::fromLatin1(f);
        // The substitutions apply whenever a QFont asks for the reports' face name; entries
        // earlier in the list are tried first.
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), faces);
    });
}

QString qs(std::string_view utf8) {
    // The view's bytes are taken together with their length, so the text needs no terminating NUL.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

QColor toQColor(Colour c) {
    // Colour is stored as 0x00BBGGRR, so the helpers take the red, green and blue bytes in that
    // order; the result is opaque.
    return QColor(colourRed(c), colourGreen(c), colourBlue(c));
}

PageCanvas::PageCanvas(QPainter& painter) : m_painter(painter) {
    registerSubstitutes();
}

PageCanvas::PageCanvas(QPainter& painter, int factorX, int factorY, int printLineFactor)
    : m_painter(painter), m_fx(factorX), m_fy(factorY), m_lineFactor(printLineFactor), m_printing(true) {
    registerSubstitutes();
}

QFont PageCanvas::qfont(const RFont& f) const {
    QFont q(qs(f.face));
    if (m_printing) {
        // Sizes below 1 are raised to 1, because Qt does not accept a point size of 0 or less.
        q.setPointSize(f.size > 0 ? f.size : 1);
    } else {
        // Points at 96 dots per inch, as the page picture is drawn on screen.
        const int px = (f.size * 96 + 36) / 72;
        q.setPixelSize(px > 0 ? px : 1);
    }
    q.setBold(f.bold == 1);
    q.setItalic(f.italic == 1);
    q.setUnderline(f.underline == 1);
    q.setStrikeOut(f.strikeout == 1);
    return q;
}

QPen PageCanvas::pen(Colour c, int width, bool lineFactor) const {
    // The width is multiplied only when printing and when the caller asks for it. For example,
    // width 2 with a line factor of 3 draws 6 device units.
    const int w = m_printing && lineFactor ? width * m_lineFactor : width;
    QPen p(toQColor(c));
    // Negative widths become 0, which Qt draws as a cosmetic line one pixel wide.
    p.setWidth(w > 0 ? w : 0);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

void PageCanvas::text(int x, int y, std::string_view utf8, const RFont& font) {
    if (m_texts) m_texts->push_back({x, y, std::string(utf8), font});
    m_painter.save();
    const QFont q = qfont(font);
    m_painter.setFont(q);
    m_painter.setPen(toQColor(font.colour));
    // The metrics are taken for the painter's device, so the ascent matches the resolution the
    // text is drawn at.
    const QFontMetricsF fm(q, m_painter.device());
    const QPoint p = map(x, y);
    // Page y is the top of the text, and the ascent moves it down to Qt's baseline.
    m_painter.drawText(QPointF(p.x(), p.y() + fm.ascent()), qs(utf8));
    m_painter.restore();
}

double PageCanvas::textWidth(std::string_view utf8, const RFont& font) {
    const QFontMetricsF fm(qfont(font), m_painter.device());
    // Dividing by m_fx returns the width in page units. For example, 120 device units with a
    // factor of 4 is 30.
    return fm.horizontalAdvance(qs(utf8)) / m_fx;
}

double PageCanvas::textHeight(std::string_view utf8, const RFont& font) {
    (void)utf8;
    const QFontMetricsF fm(qfont(font), m_painter.device());
    // Divided by m_fy so callers can lay out rows in page units.
    return fm.height() / m_fy;
}

void PageCanvas::line(int x1, int y1, int x2, int y2, Colour colour, int width) {
    m_painter.setPen(pen(colour, width, true));
    m_painter.drawLine(map(x1, y1), map(x2, y2));
}

void PageCanvas::box(int x1, int y1, int x2, int y2, Colour fill, Colour outline, int width) {
    m_painter.setPen(pen(outline, width, true));
    m_painter.setBrush(toQColor(fill));
    // The outline runs on the box's edges, the right and bottom ones excluded as on the platform.
    const QPoint a = map(x1, y1);
    const QPoint b = map(x2, y2);
    // QRect's second corner is inclusive, so subtracting one makes a box from (0,0) to (657,1120)
    // cover exactly 657 by 1120 units on screen. When printing, the one unit is a device unit, not
    // a page unit.
    m_painter.drawRect(QRect(a, QPoint(b.x() - 1, b.y() - 1)));
    m_painter.setBrush(Qt::NoBrush);
}

void PageCanvas::polyline(const std::vector<QPoint>& points, Colour colour, int width) {
    // Fewer than two points draw nothing.
    if (points.size() < 2) return;
    m_painter.setPen(pen(colour, width, false));
    std::vector<QPoint> mapped;
    mapped.reserve(points.size());
    for (const QPoint& p : points)
        mapped.push_back(map(p.x(), p.y()));
    m_painter.drawPolyline(mapped.data(), static_cast<int>(mapped.size()));
}

void PageCanvas::polygon(const std::vector<QPoint>& points, Colour fill, Colour outline, int width,
                         Hatch hatch) {
    if (points.empty()) return;
    std::vector<QPoint> mapped;
    mapped.reserve(points.size());
    for (const QPoint& p : points)
        mapped.push_back(map(p.x(), p.y()));
    m_painter.setPen(pen(outline, width, true));
    if (hatch == Hatch::None) {
        m_painter.setBrush(toQColor(fill));
    } else {
        // A hatched polygon is first painted white and then drawn again with a black diagonal
        // pattern. The hatch therefore sits on white instead of on what lay beneath, and the fill
        // colour is ignored.
        m_painter.setBrush(Qt::white);
        m_painter.drawPolygon(mapped.data(), static_cast<int>(mapped.size()));
        m_painter.setBrush(QBrush(Qt::black, hatch == Hatch::Forward ? Qt::FDiagPattern : Qt::BDiagPattern));
    }
    m_painter.drawPolygon(mapped.data(), static_cast<int>(mapped.size()));
    m_painter.setBrush(Qt::NoBrush);
}

void PageCanvas::ellipse(int x1, int y1, int x2, int y2, Colour fill, Colour outline, int width) {
    m_painter.setPen(pen(outline, width, true));
    m_painter.setBrush(toQColor(fill));
    const QPoint a = map(x1, y1);
    const QPoint b = map(x2, y2);
    // The same inclusive-corner adjustment as in box() keeps the ellipse inside its bounds.
    m_painter.drawEllipse(QRect(a, QPoint(b.x() - 1, b.y() - 1)));
    m_painter.setBrush(Qt::NoBrush);
}

} // namespace ketra::report
