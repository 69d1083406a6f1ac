#pragma once
// The report page's drawing primitives in page units (657 by 1120, origin top-left) over a QPainter
// on any paint device: the screen picture, an image, a PDF or a printer. Printing scales every
// coordinate by whole-number factors, keeps the font's point size and multiplies line widths by the
// print line factor; the other targets draw the page as it is on screen, with a world transform of
// the painter's owner when they need another size.
#include "report_lib/ReportSettings.h"

#include <QPainter>
#include <QPoint>

#include <string>
#include <string_view>
#include <vector>

namespace ketra::report {

inline constexpr int kPageWidth = 657;
inline constexpr int kPageHeight = 1120;

enum class Hatch { None, Forward, Backward };

// A text as a page drew it, with its type (bold results, plain notes).
struct DrawnText {
    int x = 0;
    int y = 0;
    std::string text; // UTF-8
    RFont font;
};

class PageCanvas {
public:
    // Screen-like drawing: one unit is one pixel at 96 dots per inch.
    explicit PageCanvas(QPainter& painter);
    // Printer drawing with the two whole-number factors and the settings' print line factor.
    PageCanvas(QPainter& painter, int factorX, int factorY, int printLineFactor);

    bool printing() const { return m_printing; }
    // Every text drawn from now on is also added to `into` (nullptr: no longer), so the words of a
    // page and their type can be read without a PDF.
    void keepTexts(std::vector<DrawnText>* into) { m_texts = into; }

    void text(int x, int y, std::string_view utf8, const RFont& font);
    double textWidth(std::string_view utf8, const RFont& font);
    double textHeight(std::string_view utf8, const RFont& font);

    void line(int x1, int y1, int x2, int y2, Colour colour, int width);
    void box(int x1, int y1, int x2, int y2, Colour fill, Colour outline, int width);
    // A curve pen: its width is never multiplied by the print line factor.
    void polyline(const std::vector<QPoint>& points, Colour colour, int width);
    void polygon(const std::vector<QPoint>& points, Colour fill, Colour outline, int width,
                 Hatch hatch = Hatch::None);
    void ellipse(int x1, int y1, int x2, int y2, Colour fill, Colour outline, int width);

private:
    QFont qfont(const RFont& f) const;
    QPen pen(Colour c, int width, bool lineFactor) const;
    QPoint map(int x, int y) const { return QPoint(x * m_fx, y * m_fy); }

    QPainter& m_painter;
    int m_fx = 1;
    int m_fy = 1;
    int m_lineFactor = 1;
    bool m_printing = false;
    std::vector<DrawnText>* m_texts = nullptr;
};

QColor toQColor(Colour c);

} // namespace ketra::report
