#pragma once
// The voltammogram chart: the six kind series and ten run series of a protocol, the view commands,
// the cross-hair, the reference and range marks with dragging, and the look of GraphDesign. Used by
// the document window, the processing window and the settings preview.
#include "chart/ChartLogic.h"
#include "ui/UiExport.h"
#include "protocol/ProtocolRecord.h"
#include "settings_lib/SettingsFiles.h"

#include <QColor>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

class QCustomPlot;
class QCPGraph;
class QCPItemLine;
class QCPItemRect;
class QCPItemText;
class QCPItemEllipse;
class QCPTextElement;
class QMouseEvent;
class QRubberBand;
class QWheelEvent;

namespace ketra::ui {

class FrameItem;

// A colour of the settings files (red in the low byte; the top bit names a system colour).
KETRA_UI_EXPORT QColor toQColor(settings::Colour colour);
KETRA_UI_EXPORT Qt::PenStyle toPenStyle(std::uint8_t style);
// Raster mode 1..11 of the frame pen as a composition mode; none for a value that leaves it.
// Mode 1 (always black) and 7 (no drawing) are drawn as a black pen and no pen.
KETRA_UI_EXPORT std::optional<QPainter::CompositionMode> compositionModeFor(int rasterMode);

class KETRA_UI_EXPORT VoltammogramChart : public QWidget {
    Q_OBJECT
public:
    explicit VoltammogramChart(QWidget* parent = nullptr);
    ~VoltammogramChart() override;

    // The record drawn; marks write into it when dragged. Not owned.
    void setRecord(protocol::ProtocolRecord* record) { m_record = record; }
    protocol::ProtocolRecord* record() const { return m_record; }

    // Draws kinds 1..shownCount and hides the others.
    void drawProtocol(int shownCount);
    int shownCount() const { return m_shownCount; }
    void setAxisTitles();
    void rescale();
    // "Лупа": the potential axis about its centre, the current axis from its lower end.
    void zoom(double percent);
    // Mouse-wheel zoom: `steps` notches (positive magnifies) about the pixel `at`, which keeps its
    // potential and current.
    void wheelZoom(const QPointF& at, double steps);
    // Zoom to a rectangle of pixels in the plot (dragged with the mouse on an empty place).
    void zoomToPixels(const QRectF& pixels);
    // Potential (mV) and current under a pixel of the plot.
    QPointF valueAt(const QPointF& pixel) const;
    void stepY(int delta);
    void stepX(int delta);
    void moveView(Qt::Orientation orientation, double percent);
    void set3D(bool on);
    bool is3D() const { return m_3d; }
    // "Анимационная Лупа": the magnifier goes to its new view in three steps a moment apart.
    void setAnimatedZoom(bool on) { m_animatedZoom = on; }
    bool animatedZoom() const { return m_animatedZoom; }
    static constexpr int kAnimatedZoomSteps = 3;
    static constexpr int kAnimatedZoomStepMs = 60;
    void setCrossOff(bool off);
    void setCrossColour(const QColor& c) { m_crossColour = c; }
    QColor crossColour() const { return m_crossColour; }
    void setReperDisplay(int display);
    int reperDisplay() const { return m_reperDisplay; }
    void setMoveRangesWithReper(bool on) { m_moveRanges = on; }
    // First activation: symbols on the marks, accompanying marks in use.
    void setElementSymbols();
    void setMarksInUse();
    const std::array<bool, protocol::kElements>& marksInUse() const { return m_inUse; }
    void placeMarks();

    // Look.
    void applyDesign(const settings::GraphDesign& design, bool measurementView, int measuredKind = 0);
    void applyMarkColours(const settings::DisplaySettings& display);

    // Run series 1..10 (measurement).
    void setRunSeries(int run, const std::vector<std::pair<double, double>>& points);
    void setRunVisible(int run, bool visible);

    // For tests and the views: the plot and the state the commands keep.
    QCustomPlot* plot() const { return m_plot; }
    chart::Extent potentialAxis() const;
    chart::Extent currentAxis() const;
    double scaleMin() const { return m_scaleMin; }
    double scaleMax() const { return m_scaleMax; }
    int yStep() const { return m_yStep; }
    int xStep() const { return m_xStep; }
    QCPGraph* kindGraph(int kind) const { return m_kinds[kind - 1]; }
    QCPGraph* runGraph(int run) const { return m_runs[run - 1]; }
    // Pixel position of a potential (mV) and the pixel row of the mark strip.
    double pixelOfPotential(double mv) const;
    QPoint referenceMarkPoint(int element) const;
    bool referenceMarkVisible(int element) const;
    bool rangeMarksVisible(int element) const;
    QPainter::CompositionMode frameCompositionMode() const;

signals:
    // Cross-hair coordinates for the main window's Label_Lb_mXY.
    void coordinatesChanged(const QString& text);
    // The mark name line (Lb_NameReper); empty when a drag ends.
    void markNameChanged(const QString& text);
    // A mark drag ended and changed the record: the window writes its file.
    void marksMoved();
    void runSeriesClicked(int run);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Marks {
        QCPItemRect* box = nullptr;
        QCPItemText* label = nullptr;
        QCPItemLine* line = nullptr;
        std::array<QCPItemEllipse*, 2> handles{};
        std::array<QCPItemLine*, 2> rangeLines{};
        std::array<QCPItemLine*, 2> joinLines{};
    };
    void mousePress(QMouseEvent* e);
    void mouseMove(QMouseEvent* e);
    void mouseRelease(QMouseEvent* e);
    // Depth steps of the pseudo-3D view, per kind, from the extents of the last rescale.
    double depthStep(const chart::Extent& e) const;
    QString currentAxisTitle(const QString& title) const;
    void drawCross(const QPoint& pos);
    void eraseCross();
    void scheduleMarks() { m_markTimer.start(); }
    double potentialAt(double px) const;
    void applyGradient();
    void setMarkVisible(int e, bool reference, bool ranges);
    QString elementText(int e) const;

    QCustomPlot* m_plot;
    protocol::ProtocolRecord* m_record = nullptr;
    std::array<QCPGraph*, protocol::kCurveKinds> m_kinds{};
    std::array<QCPGraph*, 10> m_runs{};
    // Kinds the look lets show (visible flags of GraphDesign).
    std::array<bool, protocol::kCurveKinds> m_kindAllowed{true, true, true, true, true, true};
    std::array<Marks, protocol::kElements> m_marks;
    std::array<bool, protocol::kElements> m_inUse{true, false, false, false, false};
    QCPItemLine* m_crossV = nullptr;
    QCPItemLine* m_crossH = nullptr;
    QCPTextElement* m_title = nullptr;
    FrameItem* m_frame = nullptr;
    QTimer m_markTimer;
    int m_shownCount = 0;
    double m_scaleMin = 0;
    double m_scaleMax = 2000;
    int m_yStep = 0;
    int m_xStep = 0;
    bool m_3d = false;
    int m_depth = 20;
    bool m_animatedZoom = false;
    std::vector<std::pair<chart::Extent, chart::Extent>> m_zoomFrames; // potential, current; still to show
    QTimer m_zoomTimer;
    void showZoomFrame();
    bool m_crossOff = false;
    QColor m_crossColour = Qt::gray;
    int m_reperDisplay = 1;
    bool m_moveRanges = false;
    bool m_measurementView = false;
    settings::GraphDesign m_design = settings::defaultGraphDesign();
    // Dragging: 1..5 reference mark of element e, 10 a range handle.
    int m_dragItem = 0;
    int m_dragElement = 0;
    int m_dragHandle = 0; // 0 Dmin, 1 Dmax
    double m_dragStartX = 0;
    double m_dragShift = 0;
    // Rectangle zoom: where the left button went down on an empty place, and the band shown.
    std::optional<QPoint> m_zoomOrigin;
    QRubberBand* m_band = nullptr;
    chart::Extent m_dataPotential;
    chart::Extent m_dataCurrent;
};

} // namespace ketra::ui
