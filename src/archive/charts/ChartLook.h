#pragma once
// The colours and the font every archive chart is drawn with, so the trend, control and
// repeatability charts read alike on screen, paper and picture.
#include <QColor>
#include <QFont>
#include <QString>

#include <algorithm>
#include <cmath>

namespace ketra::archive::charts {

inline const QColor kChartAxis(40, 40, 40);
inline const QColor kChartGrid(215, 215, 215);
inline const QColor kChartSeries(30, 80, 170);
inline const QColor kChartCentre(20, 130, 40);
inline const QColor kChartWarning(220, 140, 0);
inline const QColor kChartAction(200, 20, 20);

inline QFont chartFont(double pixels, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    f.setBold(bold);
    return f;
}

} // namespace ketra::archive::charts
