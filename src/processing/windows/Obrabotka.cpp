/*
 * A window that drives one ProcessingSession over a protocol file and draws its state. The
 * constructor clears the element result files, reads the protocol, creates the session and starts
 * it with the normalized choice. If the read fails, m_session stays null and almost every
 * operation returns at once. Each operation changes the session, picks the raw or processed page
 * and calls render(), which redraws the raw peak, the processed peak, the concentration chart and
 * the texts from the session. Mouse input on the raw chart comes through eventFilter, closing
 * clears the result files again, and smoothing and save-as write the protocol.
 */
#include "processing/windows/Obrabotka.h"

#include "chart/ChartLogic.h"
#include "common/BasePath.h"
#include "common/CodePage.h"
#include "common/Guarded.h"
#include "processing/ElementResultFile.h"
#include "processing/ResultQuality.h"
#include "processing/windows/ProtocolDialogs.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ResultFreshness.h"
#include "ui/ChartLegend.h"
#include "ui/QtText.h"
#include "ui/ScreenNumbers.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace ketra::processing {

namespace {

using ui::qs;
// Protocol texts are held in code page 1251; they are converted to UTF-8 before becoming a
// QString, so symbols and method numbers display correctly.
QString fromCp(std::string_view s) {
    return qs(common::cp1251ToUtf8(s));
}

// One label per element, indexed by element number minus one; QT_TRANSLATE_NOOP only marks them,
// and render translates them with the same "ProcessingPanel" context.
const char* const kElementLabels[protocol::kElements] = {
    QT_TRANSLATE_NOOP("ProcessingPanel", "Оэ"), QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ1"),
    QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ2"), QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ3"),
    QT_TRANSLATE_NOOP("ProcessingPanel", "Сэ4")};

// The core's interface takes UTF-8: a translated text with its marker %1 filled in.
std::string filled(const QString& text, const std::string& value) {
    return text.arg(QString::fromStdString(value)).toStdString();
}

// Curve colours of the kinds: blue, aqua, lime, yellow, fuchsia, red.
QColor kindColour(int kind) {
    static const QColor colours[protocol::kCurveKinds] = {QColor(0, 0, 255),   QColor(0, 255, 255),
                                                          QColor(0, 255, 0),   QColor(255, 255, 0),
                                                          QColor(255, 0, 255), QColor(255, 0, 0)};
    // The kind is clamped into 1..kCurveKinds before indexing, so kind 0 or below gets the first
    // colour and any kind above the range gets the last; kind 3 maps to index 2.
    return colours[std::clamp(kind, 1, protocol::kCurveKinds) - 1];
}

// Chart background colour; renderProcessed repeats the same RGB as an opaque brush so that a
// filled remainder hides the peak fill beneath it.
const QColor kBack(24, 28, 48);
const QColor kInk(225, 225, 225);

// Gives both axes and the legend light ink on the dark background; the grid is dotted and the zero
// line is hidden.
void darkChart(QCustomPlot* p) {
    p->setBackground(kBack);
    for (QCPAxis* a : {p->xAxis, p->yAxis}) {
        a->setBasePen(QPen(kInk));
        a->setTickPen(QPen(kInk));
        a->setSubTickPen(QPen(kInk));
        a->setTickLabelColor(kInk);
        a->setLabelColor(kInk);
        a->grid()->setPen(QPen(QColor(70, 75, 100), 1, Qt::DotLine));
        a->grid()->setZeroLinePen(Qt::NoPen);
    }
    p->legend->setBrush(QColor(40, 44, 70));
    p->legend->setTextColor(kInk);
    p->legend->setBorderPen(QPen(QColor(90, 90, 120)));
}

// Graphs are appended in call order, and later code addresses them only by index, so the order of
// addGraph calls in buildUi defines what graph(0), graph(1) and so on mean.
QCPGraph* addGraph(QCustomPlot* p, const QString& name, const QPen& pen) {
    QCPGraph* g = p->addGraph();
    g->setName(name);
    g->setPen(pen);
    return g;
}

// Y range over window points 1..n, searched from 10000 and 0 as the window does.
QCPRange currentRange(const PeakWindow& w, int n) {
    // Window arrays are read from index 1 to n. Because of the seeds, lo never exceeds 10000 and
    // hi never drops below 0. With currents 2, 3 and 4, lo is 2 and hi is 4, so pad is 0.1 and the
    // range is 1.9..4.1. With n = 0, lo stays 10000 and hi stays 0.
    double lo = 10000, hi = 0;
    for (int i = 1; i <= n; ++i) {
        lo = std::min<double>(lo, w.currents[i]);
        hi = std::max<double>(hi, w.currents[i]);
    }
    // A flat or empty window would give a zero or inverted span; forcing a span of one keeps the
    // axis usable (for n = 0 the range becomes 9999.95..10001.05).
    if (lo >= hi) hi = lo + 1;
    const double pad = (hi - lo) * 0.05;
    return QCPRange(lo - pad, hi + pad);
}

// Linear interpolation of current at potential x on the line through a and b. With a = (0.1, 2), b
// = (0.3, 4) and x = 0.2, the result is 2 + 0.1·2/0.2 = 3. Equal potentials return a's current to
// avoid dividing by zero.
double chordAt(const Mark& a, const Mark& b, double x) {
    if (b.potential == a.potential) return a.current;
    return a.current + (x - a.potential) * (b.current - a.current) / (b.potential - a.potential);
}

} // namespace

// buildUi runs first so that every label and chart exists even when the protocol cannot be read.
// In that case the window stays with empty charts and no session, and the operations below do
// nothing.
TForm_Obrabotka::TForm_Obrabotka(std::filesystem::path programDir, std::string processingPath,
                                 const ProcessingChoice& choice, dialogs::Dialogs& dialogs,
                                 ProtocolDialogs& protocolDialogs, QWidget* parent)
    : QWidget(parent), m_programDir(std::move(programDir)), m_path(std::move(processingPath)),
      m_choice(choice), m_dialogs(dialogs), m_protocolDialogs(protocolDialogs) {
    setObjectName(QStringLiteral("TForm_Obrabotka"));
    setWindowTitle(
        QCoreApplication::translate("TForm_Obrabotka", "Обработка В/А  - Определение концентрации элемента"));
    buildUi();
    std::string why;
    // A failed clear is only reported; construction goes on.
    if (!ClearElementFiles(m_programDir, &why))
        m_dialogs.showMessage(filled(
            QCoreApplication::translate("TForm_Obrabotka", "Файлы результатов элементов не очищены: %1"),
            why));
    protocol::ProtocolRecord record;
    protocol::readProtocolFile(m_path, record, m_dialogs);
    if (record.status == protocol::kStatusReadFailed) return;
    m_session = std::make_unique<ProcessingSession>(record, &m_dialogs);
    m_session->setProgramDir(m_programDir);
    m_session->setProtocolPath(m_path);
    // m_choice is replaced by the choice normalized against the record; the session starts with
    // it, and selectElement later allows only elements it marks as selected.
    m_choice = normalizedChoice(record, choice);
    m_session->start(m_choice.kind, m_choice.selected);
    // The caption becomes the translated title, the method number, each element's symbol separated
    // by spaces, and a closing parenthesis.
    QString caption = windowTitle() + QCoreApplication::translate("TForm_Obrabotka", " (Методика №") +
                      fromCp(record.methodNumber.view());
    for (int e = 1; e <= protocol::kElements; ++e)
        caption += QLatin1Char(' ') + fromCp(record.elementSymbol(e).view());
    setWindowTitle(caption + QLatin1Char(')'));
    // The processing kind text is followed directly by the protocol's file name, with no separator
    // added here.
    m_kindLabel->setText(qs(processingKindText(m_choice.kind)) +
                         QString::fromStdString(std::filesystem::path(m_path).filename().string()));
    // The page and any stored-result note must be set before the first render draws the texts.
    showStoredPage();
    render();
}

TForm_Obrabotka::~TForm_Obrabotka() {
    // Taken away without being closed (the program ends with processing open): the results of this
    // processing must not be shown by the next one either. No box can be shown any more here.
    if (m_resultFilesCleared) return;
    // m_resultFilesCleared is set only by closeEvent, so this path runs only when the window is
    // destroyed without being closed; the failure goes to stderr instead of a box.
    std::string why;
    if (!ClearElementFiles(m_programDir, &why))
        std::fprintf(stderr, "Ketra: element result files not cleared: %s\n", why.c_str());
}

void TForm_Obrabotka::buildUi() {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    auto* top = new QHBoxLayout();
    m_kindLabel = new QLabel(this);
    m_kindLabel->setObjectName(QStringLiteral("kindLabel"));
    QFont bold = m_kindLabel->font();
    bold.setBold(true);
    m_kindLabel->setFont(bold);
    m_elementLabel = new QLabel(this);
    m_elementLabel->setObjectName(QStringLiteral("elementLabel"));
    m_elementLabel->setFont(bold);
    m_indicator = new QLabel(this);
    m_indicator->setObjectName(QStringLiteral("indicator"));
    m_indicator->setFont(bold);
    // Read-out of the crosshair position; crossHair rewrites it with the same prefix followed by
    // the numbers.
    m_cross = new QLabel(QStringLiteral("I,U:="), this);
    m_cross->setObjectName(QStringLiteral("cross"));
    top->addWidget(m_kindLabel);
    top->addSpacing(16);
    top->addWidget(m_elementLabel);
    top->addSpacing(16);
    top->addWidget(m_indicator);
    top->addStretch();
    top->addWidget(m_cross);
    v->addLayout(top);

    // Children cannot collapse and both sides keep at least 20 pixels, so neither pane can
    // disappear when the splitter is dragged.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Panel_RZD"));
    m_splitter->setChildrenCollapsible(false);
    auto* left = new QWidget(m_splitter);
    left->setMinimumWidth(20);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    m_pageLabel = new QLabel(left);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    lv->addWidget(m_pageLabel);
    // Page 0 is the raw peak and page 1 the processed peak; showPage and processedPageShown depend
    // on this insertion order.
    m_pages = new QStackedWidget(left);
    m_raw = new QCustomPlot(m_pages);
    m_raw->setObjectName(QStringLiteral("Chart_PIK"));
    m_processed = new QCustomPlot(m_pages);
    m_processed->setObjectName(QStringLiteral("Chart_ObrPIK"));
    ui::useScreenNumbers(m_raw);
    ui::useScreenNumbers(m_processed);
    m_pages->addWidget(m_raw);
    m_pages->addWidget(m_processed);
    lv->addWidget(m_pages, 1);
    // The overlay is a child of m_raw, so its geometry uses the chart's coordinates, the same ones
    // as the axis rect and legend rects read in placeZeroOverlay. It stays hidden until renderRaw
    // shows it.
    m_zeroOverlay = new QLabel(QCoreApplication::translate("TForm_Obrabotka", "\"ФОН\" Занулен"), m_raw);
    m_zeroOverlay->setObjectName(QStringLiteral("zeroOverlay"));
    m_zeroOverlay->setStyleSheet(QStringLiteral("color: #ff4040; font-size: 16pt; font-weight: bold;"));
    m_zeroOverlay->adjustSize();
    m_zeroOverlay->hide();
    // The legend moves to whichever corner the curves leave free: the mark goes where it is not.
    connect(m_raw, &QCustomPlot::afterReplot, this, &TForm_Obrabotka::placeZeroOverlay);

    m_right = new QWidget(m_splitter);
    m_right->setMinimumWidth(20);
    auto* rv = new QVBoxLayout(m_right);
    rv->setContentsMargins(0, 0, 0, 0);
    m_concentration = new QCustomPlot(m_right);
    m_concentration->setObjectName(QStringLiteral("Chart_Konc"));
    ui::useScreenNumbers(m_concentration);
    rv->addWidget(m_concentration, 1);
    m_concentrationText = new QLabel(m_right);
    m_concentrationText->setObjectName(QStringLiteral("concentration"));
    QFont big = m_concentrationText->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    m_concentrationText->setFont(big);
    m_errorText = new QLabel(m_right);
    m_errorText->setObjectName(QStringLiteral("error"));
    m_errorText->setFont(big);
    m_concentrationText->setWordWrap(true);
    m_errorText->setWordWrap(true);
    m_note = new QLabel(m_right);
    m_note->setObjectName(QStringLiteral("note"));
    m_note->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    m_note->setWordWrap(true);
    rv->addWidget(m_concentrationText);
    rv->addWidget(m_errorText);
    rv->addWidget(m_note);
    m_quality = new QLabel(m_right);
    m_quality->setObjectName(QStringLiteral("quality"));
    m_quality->setWordWrap(true);
    m_quality->setFrameShape(QFrame::StyledPanel);
    m_quality->setMargin(4);
    m_quality->hide();
    rv->addWidget(m_quality);
    m_splitter->addWidget(left);
    m_splitter->addWidget(m_right);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    v->addWidget(m_splitter, 1);

    // Both peak charts get the dark style and a default current axis title; renderRaw later
    // replaces the y title with one carrying the record's current unit.
    for (QCustomPlot* p : {m_raw, m_processed}) {
        darkChart(p);
        p->xAxis->setLabel(QCoreApplication::translate("TForm_Obrabotka", "Развертка [В]"));
        p->yAxis->setLabel(qs(
            chart::axisTitle(QCoreApplication::translate("TForm_Obrabotka", "Амплитуда тока").toStdString(),
                             QCoreApplication::translate("TForm_Obrabotka", "отн. ед.").toStdString())));
        p->legend->setVisible(true);
        new ui::LegendKeeper(p, ui::LegendPlace::TopRight);
    }
    // Raw peak: the curve, "Косательная", "Высота", the marks.
    addGraph(m_raw, QCoreApplication::translate("TForm_Obrabotka", "Пик элемента"), QPen(Qt::blue, 2));
    addGraph(m_raw, QCoreApplication::translate("TForm_Obrabotka", "Косательная"), QPen(Qt::white, 1.5));
    addGraph(m_raw, QCoreApplication::translate("TForm_Obrabotka", "Высота"), QPen(QColor(255, 170, 0), 1.5));
    QCPGraph* marks =
        addGraph(m_raw, QCoreApplication::translate("TForm_Obrabotka", "Маркеры"), QPen(Qt::white));
    // Marks are drawn as circles with no connecting line and are kept out of the legend.
    marks->setLineStyle(QCPGraph::lsNone);
    marks->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, Qt::white, QColor(255, 255, 255, 80), 9));
    marks->removeFromLegend();
    // The crosshair lines exist from the start but stay hidden until the cursor is inside the plot
    // rect.
    m_crossV = new QCPItemLine(m_raw);
    m_crossH = new QCPItemLine(m_raw);
    for (QCPItemLine* l : {m_crossV, m_crossH}) {
        l->setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
        l->setVisible(false);
    }
    // With mouse tracking on, move events arrive without a pressed button, so eventFilter can
    // drive the crosshair; clicks place the hand marks.
    m_raw->installEventFilter(this);
    m_raw->setMouseTracking(true);
    m_raw->setCursor(Qt::CrossCursor);
    // Processed peak: "Обработанный пик", "Остаток", "Косательная", "Высота".
    addGraph(m_processed, QCoreApplication::translate("TForm_Obrabotka", "Обработанный пик"),
             QPen(Qt::blue, 2));
    addGraph(m_processed, QCoreApplication::translate("TForm_Obrabotka", "Остаток"),
             QPen(QColor(160, 160, 160), 1));
    addGraph(m_processed, QCoreApplication::translate("TForm_Obrabotka", "Косательная"),
             QPen(Qt::white, 1.5));
    addGraph(m_processed, QCoreApplication::translate("TForm_Obrabotka", "Высота"),
             QPen(QColor(255, 170, 0), 2));

    QCustomPlot* c = m_concentration;
    // A new row 0 pushes the axis rect down so the title element sits above it.
    c->plotLayout()->insertRow(0);
    c->plotLayout()->addElement(
        0, 0,
        new QCPTextElement(c,
                           QCoreApplication::translate("StandardAdditions", kConcentrationChartTitle.data()),
                           QFont(font().family(), 11, QFont::Bold)));
    // The charts' own titles with their units: concentrations in the cell, signals in the analyser's units.
    c->xAxis->setLabel(qs(chart::axisTitle(
        QCoreApplication::translate("StandardAdditions", kConcentrationAxisX.data()).toStdString(),
        QCoreApplication::translate("TForm_Obrabotka", "мг/дм³").toStdString())));
    c->yAxis->setLabel(qs(chart::axisTitle(
        QCoreApplication::translate("StandardAdditions", kConcentrationAxisY.data()).toStdString(),
        QCoreApplication::translate("TForm_Obrabotka", "отн. ед.").toStdString())));
    c->legend->setVisible(true);
    new ui::LegendKeeper(c, ui::LegendPlace::TopLeft);
    // Concentration chart graph indices follow this order: 0 addition line, 1 x-axis line, 2 cell
    // line, 3 y-axis line, 4 points. The unnamed axis lines and the points stay out of the legend.
    QCPGraph* add = addGraph(c, QCoreApplication::translate("StandardAdditions", kAdditionSeriesTitle.data()),
                             QPen(QColor(0, 90, 200), 2));
    add->setBrush(QColor(0, 90, 200, 50));
    QCPGraph* axisArea = addGraph(c, QString(), QPen(Qt::black, 1));
    axisArea->removeFromLegend();
    QCPGraph* cell = addGraph(c, QCoreApplication::translate("StandardAdditions", kCellSeriesTitle.data()),
                              QPen(QColor(200, 30, 30), 2));
    cell->setBrush(QColor(200, 30, 30, 60));
    QCPGraph* yAxis = addGraph(c, QString(), QPen(Qt::black, 1));
    yAxis->removeFromLegend();
    QCPGraph* points = addGraph(c, QCoreApplication::translate("TForm_Obrabotka", "Точки"), QPen(Qt::black));
    points->setLineStyle(QCPGraph::lsNone);
    points->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, Qt::black, QColor(255, 200, 0), 8));
    points->removeFromLegend();
}

QString TForm_Obrabotka::kindName(int kind) const {
    return QString::fromStdString(protocol::shownCurveKindName(kind));
}

void TForm_Obrabotka::showStoredPage() {
    // A stored result opens on its processed peak, as the automatic run left it; without marks to
    // draw, on the raw peak with a word why the tangent is missing.
    const bool marks = m_session && m_session->shownElementFile() && m_session->shownMarks();
    showPage(marks);
    if (m_session && m_session->shownElementFile() && !marks)
        m_noteText = QCoreApplication::translate("TForm_Obrabotka",
                                                 "Отметки пика записанного результата не восстановлены: "
                                                 "показаны его высота и концентрация.");
}

void TForm_Obrabotka::showPage(bool processed) {
    m_pages->setCurrentIndex(processed ? 1 : 0);
}
bool TForm_Obrabotka::processedPageShown() const {
    return m_pages->currentIndex() == 1;
}
// Follows the right pane's visibility, which only toggleConcentrationChart changes.
bool TForm_Obrabotka::concentrationShown() const {
    return !m_right->isHidden();
}

void TForm_Obrabotka::render() {
    // renderConcentration must run before renderTexts, because renderTexts reads the
    // m_clippedResult and m_impossible flags that renderConcentration sets.
    if (!m_session) return;
    const ElementContext& ctx = m_session->context();
    const int e = m_session->currentElement();
    // Indexing with e - 1 requires the session's current element to be within 1..kElements; the
    // symbol is cut to its first seven characters.
    m_elementLabel->setText(QCoreApplication::translate("ProcessingPanel", kElementLabels[e - 1]) +
                            QStringLiteral(" - ") +
                            fromCp(m_session->record().elementSymbol(e).view()).left(7));
    const QString symbol = fromCp(ctx.name);
    m_raw->graph(0)->setName(QCoreApplication::translate("TForm_Obrabotka", "Пик элемента %1").arg(symbol));
    m_processed->graph(0)->setName(
        QCoreApplication::translate("TForm_Obrabotka", "Обработанный пик %1").arg(symbol));
    renderRaw();
    renderProcessed();
    renderConcentration();
    renderTexts();
}

void TForm_Obrabotka::renderRaw() {
    const PeakWindow& w = m_session->window();
    const PeakMarks& marks = m_session->marks();
    const int kind = m_session->currentKind();
    const ElementContext& ctx = m_session->context();
    m_raw->graph(0)->setPen(QPen(kindColour(kind), 2));
    QVector<double> x, y;
    // Window points start at index 1, so the curve is built from points 1..pointCount.
    for (int i = 1; i <= w.pointCount; ++i) {
        x << w.potentials[i];
        y << w.currents[i];
    }
    m_raw->graph(0)->setData(x, y);
    // The tangent, height and marks are cleared on every render, so marks from a previous curve or
    // element do not remain when fewer marks exist now.
    for (int g = 1; g <= 3; ++g)
        m_raw->graph(g)->data()->clear();
    // At most three marks are drawn. With two, only the tangent appears; with three, the height is
    // added as well.
    const int n = std::min(marks.markCount, 3);
    for (int m = 1; m <= n; ++m)
        m_raw->graph(3)->addData(marks.mark(kind, m).potential, marks.mark(kind, m).current);
    if (n >= 2) {
        // The tangent joins the two base points in the order they were placed.
        const Mark& a = marks.mark(kind, 1);
        const Mark& b = marks.mark(kind, 2);
        m_raw->graph(1)->setData({a.potential, b.potential}, {a.current, b.current}, false);
    }
    if (n == 3) {
        const Mark& top = marks.mark(kind, 3);
        // The height is a vertical segment from the top mark down to the chord at the same
        // potential. With base marks (0.1, 2) and (0.3, 4) and top (0.2, 7), it runs from 7 down
        // to 3.
        m_raw->graph(2)->setData(
            {top.potential, top.potential},
            {top.current, chordAt(marks.mark(kind, 1), marks.mark(kind, 2), top.potential)}, false);
    }
    const QString currentTitle =
        qs(chart::axisTitle(QCoreApplication::translate("TForm_Obrabotka", "Амплитуда тока").toStdString(),
                            chart::currentUnit(m_session->record())));
    m_raw->yAxis->setLabel(currentTitle);
    m_processed->yAxis->setLabel(currentTitle);
    // The x span comes from the context's dmin and dmax in either order, not from the window's own
    // points.
    m_raw->xAxis->setRange(std::min(ctx.dmin, ctx.dmax), std::max(ctx.dmin, ctx.dmax));
    m_raw->yAxis->setRange(currentRange(w, w.pointCount));
    // The zeroed-background mark is shown only on curve kind 1 and only while the session reports
    // the background zeroed.
    m_zeroOverlay->setVisible(kind == 1 && m_session->backgroundZeroed());
    m_raw->replot();
}

void TForm_Obrabotka::renderProcessed() {
    const PeakWindow& w = m_session->window();
    const PeakMarks& marks = m_session->marks();
    const int kind = m_session->currentKind();
    // The page label is updated on every call, even when nothing is plotted below.
    m_pageLabel->setText(
        QCoreApplication::translate("TForm_Obrabotka", "Пик графика В/А \"%1\"").arg(kindName(kind)));
    for (int g = 0; g < 4; ++g)
        m_processed->graph(g)->data()->clear();
    const QColor colour = kindColour(kind);
    m_processed->graph(0)->setPen(QPen(colour, 2));
    m_processed->graph(0)->setBrush(QColor(colour.red(), colour.green(), colour.blue(), 90));
    // Graph 0 is filled to the value axis's zero in a translucent kind colour. The remainder is
    // then filled to zero in the opaque background colour and covers that fill, so only the area
    // between the curve and the chord stays coloured.
    m_processed->graph(1)->setBrush(QColor(24, 28, 48, 255));
    // Without three marks or points, the graphs stay cleared and the axis ranges keep their
    // previous values.
    if (marks.markCount == 3 && w.pointCount > 0) {
        const Mark& m1 = marks.mark(kind, 1);
        const Mark& m2 = marks.mark(kind, 2);
        const Mark& top = marks.mark(kind, 3);
        const double lo = std::min(m1.potential, m2.potential), hi = std::max(m1.potential, m2.potential);
        QVector<double> x, y, rx, ry;
        int inside = 0;
        for (int i = 1; i <= w.pointCount; ++i) {
            const double px = w.potentials[i], py = w.currents[i];
            x << px;
            y << py;
            // Points outside the span between the base marks keep their place in the remainder.
            // Within the span, the first two points are replaced by the lower-potential mark and
            // then the other mark, and the rest are dropped, so the remainder follows the chord
            // there. For points at 0.0..0.5 and marks at 0.1 and 0.4, the remainder is 0.0,
            // mark(0.1), mark(0.4), 0.5.
            if (px < lo || px > hi) {
                rx << px;
                ry << py;
            } else if (inside < 2) {
                // The remainder outlines the part under the chord: the base marks stand in for the first
                // two points inside their span.
                const Mark& m = inside == 0 ? (m1.potential <= m2.potential ? m1 : m2)
                                            : (m1.potential <= m2.potential ? m2 : m1);
                rx << m.potential;
                ry << m.current;
                ++inside;
            }
        }
        m_processed->graph(0)->setData(x, y);
        m_processed->graph(1)->setData(rx, ry);
        m_processed->graph(2)->setData({m1.potential, m2.potential}, {m1.current, m2.current}, false);
        m_processed->graph(3)->setData({top.potential, top.potential},
                                       {top.current, chordAt(m1, m2, top.potential)}, false);
        // The x range follows the first and last window points in either order, so the processed
        // page spans the whole window.
        m_processed->xAxis->setRange(std::min<double>(w.potentials[1], w.potentials[w.pointCount]),
                                     std::max<double>(w.potentials[1], w.potentials[w.pointCount]));
        m_processed->yAxis->setRange(currentRange(w, w.pointCount));
    }
    m_processed->replot();
}

void TForm_Obrabotka::renderConcentration() {
    QCustomPlot* c = m_concentration;
    for (int g = 0; g < c->graphCount(); ++g)
        c->graph(g)->data()->clear();
    // clearItems removes the value labels from the previous render; the concentration chart holds
    // no other items.
    c->clearItems();
    std::optional<ConcentrationChart> chart = m_session->concentrationChart();
    // When the session holds no computation for the element, the chart is rebuilt from its stored
    // element file, using the unit of the record's sample kind.
    if (!chart && m_session->shownElementFile())
        chart = chartFromElementFile(*m_session->shownElementFile(),
                                     sampleUnit(m_session->record().sampleKind.view(), ""));
    if (chart) {
        auto set = [&](int g, const std::vector<ChartPoint>& pts) {
            QVector<double> x, y;
            for (const ChartPoint& p : pts) {
                x << p.x;
                y << p.y;
            }
            c->graph(g)->setData(x, y);
        };
        set(0, chart->additionLine);
        set(1, chart->xAxisLine);
        set(2, chart->cellLine);
        set(3, chart->yAxisLine);
        set(4, chart->points);
        // Each chart point gets a text item above it showing its y value with two decimals; the
        // next render removes them again.
        if (m_valueMarks)
            for (const ChartPoint& p : chart->points) {
                auto* t = new QCPItemText(c);
                t->position->setCoords(p.x, p.y);
                t->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
                t->setText(ui::screenFixed(p.y, 2));
                t->setPadding(QMargins(0, 0, 0, 6));
            }
        // A range is applied only when its span is positive, so a degenerate chart keeps the
        // previous axis range.
        if (chart->xMax > chart->xMin) c->xAxis->setRange(chart->xMin, chart->xMax);
        if (chart->yMax > chart->yMin) c->yAxis->setRange(chart->yMin, chart->yMax);
        m_concentrationText->setText(qs(chart->texts.concentration));
        // A concentration that cannot be (negative, zero) is not shown as a result: struck out and
        // grey, with the reason in the note.
        m_impossible = chart->points.empty() ? std::string()
                                             : impossibleConcentration(-chart->points.front().x);
        // A result on a clipped peak is not valid either, whether just computed or stored earlier.
        m_clippedResult = m_session->concentrationChart()
                              ? m_session->resultClipped()
                              : storedResultClipped(m_session->record(), m_session->currentElement());
        const bool valid = m_impossible.empty() && !m_clippedResult;
        QFont f = m_concentrationText->font();
        f.setBold(valid);
        f.setStrikeOut(!valid);
        m_concentrationText->setFont(f);
        m_concentrationText->setStyleSheet(valid ? QString() : QStringLiteral("color: #808080;"));
        m_errorText->setText(qs(chart->texts.error));
        m_errorText->setVisible(chart->texts.errorVisible);
    } else {
        // Without a chart, the validity flags are reset, so renderTexts adds no result notes for
        // the element.
        m_impossible.clear();
        m_clippedResult = false;
        m_concentrationText->clear();
        m_errorText->clear();
        m_errorText->hide();
    }
    c->replot();
}

void TForm_Obrabotka::renderTexts() {
    m_indicator->setText(qs(m_session->indicatorText()));
    QStringList notes;
    // Notes appear in a fixed order: the operation note, the clipped peak (only with three marks),
    // the invalid clipped result, then the impossible result. They are joined by newlines, and the
    // label hides when there are none.
    if (!m_noteText.isEmpty()) notes << m_noteText;
    const int kind = m_session->currentKind();
    if (m_session->marks().markCount == 3 && m_session->peakClipped(kind))
        notes << QCoreApplication::translate(
                     "TForm_Obrabotka", "Вершина пика на кривой \"%1\" обрезана по верхней границе шкалы.")
                     .arg(kindName(kind));
    if (m_clippedResult)
        notes << QCoreApplication::translate(
            "TForm_Obrabotka", "Результат недействителен: пик обрезан по верхней границе шкалы, "
                               "измерьте на более широком диапазоне тока.");
    if (!m_impossible.empty())
        notes << QCoreApplication::translate(
                     "TForm_Obrabotka",
                     "Результат невозможен: %1. Проверьте пики, добавки и данные протокола.")
                     .arg(qs(m_impossible));
    m_note->setText(notes.join(QLatin1Char('\n')));
    m_note->setVisible(!notes.isEmpty());
    renderQuality();
}

void TForm_Obrabotka::renderQuality() {
    // The session's own figures while it holds the element's computation; after an element switch,
    // those of the result the protocol stores for it.
    std::optional<ResultQuality> q;
    if (m_session->concentrationChart())
        q = m_session->quality();
    else if (m_session->shownElementFile())
        q = assessStoredResult(m_session->record(), m_session->currentElement());
    // Missing or unavailable figures hide the panel and clear the warning flag, so qualityWarns
    // never reports a stale verdict.
    if (!q || !q->available) {
        m_quality->clear();
        m_quality->hide();
        m_qualityWarns = false;
        return;
    }
    // The verdict and its reasons in the interface's language (the archive keeps the Russian words).
    QString text = ui::screenNumbersInText(
        qualitySummaryText(*q, sampleUnit(m_session->record().sampleKind.view(), "")));
    // R² is appended with four decimals only when the figures include it.
    if (q->hasRSquared) text += QStringLiteral("\nR² = ") + ui::screenFixed(q->rSquared, 4);
    // The panel warns, in red, on a Check verdict or on a clipped peak; otherwise it is green.
    m_qualityWarns = q->verdict == Verdict::Check || q->clipped;
    m_quality->setText(text);
    m_quality->setStyleSheet(m_qualityWarns ? QStringLiteral("color: #c00000; background: #fff0f0;")
                                            : QStringLiteral("color: #105010; background: #f0fff0;"));
    m_quality->show();
}

QString TForm_Obrabotka::qualityText() const {
    // Hidden labels read as empty, so callers see only what is on screen; errorText below follows
    // the same rule.
    return m_quality->isHidden() ? QString() : m_quality->text();
}

bool TForm_Obrabotka::qualityWarns() const {
    return m_qualityWarns;
}

QString TForm_Obrabotka::indicatorText() const {
    return m_indicator->text();
}
QString TForm_Obrabotka::concentrationText() const {
    return m_concentrationText->text();
}
QString TForm_Obrabotka::errorText() const {
    return m_errorText->isHidden() ? QString() : m_errorText->text();
}
QString TForm_Obrabotka::noteText() const {
    return m_note->text();
}
QString TForm_Obrabotka::kindLabelText() const {
    return m_kindLabel->text();
}
QString TForm_Obrabotka::elementLabelText() const {
    return m_elementLabel->text();
}
QString TForm_Obrabotka::crossText() const {
    return m_cross->text();
}
void TForm_Obrabotka::placeZeroOverlay() {
    // The full text is fetched again on each call, so eliding always starts from the whole string
    // rather than from a previously shortened one.
    const QString text = QCoreApplication::translate("TForm_Obrabotka", "\"ФОН\" Занулен");
    const QRect plot = m_raw->axisRect()->rect();
    // A legend in the lower half (or below the plot) is not in the way of the top row.
    QRect legend = m_raw->legend->visible() ? m_raw->legend->outerRect() : QRect();
    // A legend whose top lies below the plot's vertical centre is ignored, and the overlay uses
    // the top row as if there were no legend.
    if (legend.top() > plot.center().y()) legend = QRect();
    const int margin = 6;
    // The needed width is the text advance plus the label margin on both sides plus two pixels;
    // the elide width below subtracts the same amounts.
    const int whole = m_zeroOverlay->fontMetrics().horizontalAdvance(text) + 2 * m_zeroOverlay->margin() + 2;
    // Beside the legend, on the side it leaves; below it when the row beside it is too narrow.
    const bool legendLeft = !legend.isNull() && legend.center().x() < plot.center().x();
    // With the plot at 0..400, a legend at 300..390 and a whole width of 200, left is 6 and right
    // is 294. That leaves 288 pixels, which is enough, so the overlay sits at the top left with
    // width 200.
    int left = legendLeft ? legend.right() + margin : plot.left() + margin;
    int right = legendLeft || legend.isNull() ? plot.right() - margin : legend.left() - margin;
    int top = plot.top() + margin;
    // If the legend spans 150..390 instead, only 138 pixels remain to its left. The overlay then
    // moves below the legend and uses the full plot width.
    if (right - left < whole && !legend.isNull()) {
        left = plot.left() + margin;
        right = plot.right() - margin;
        top = legend.bottom() + margin;
    }
    // The width is clamped between zero and the needed width; a shortened text gets the full text
    // as its tooltip.
    const int width = std::max(0, std::min(whole, right - left));
    const QString shown = m_zeroOverlay->fontMetrics().elidedText(text, Qt::ElideRight, width - 2 * m_zeroOverlay->margin() - 2);
    m_zeroOverlay->setText(shown);
    m_zeroOverlay->setToolTip(shown == text ? QString() : text);
    m_zeroOverlay->setGeometry(left, top, width, m_zeroOverlay->sizeHint().height());
}

bool TForm_Obrabotka::zeroOverlayShown() const {
    return !m_zeroOverlay->isHidden();
}

QPoint TForm_Obrabotka::rawPixel(double potential, double current) const {
    // Data coordinates are mapped through the raw chart's current axis ranges and rounded, so the
    // result is only meaningful after the chart has its layout and ranges.
    return QPoint(qRound(m_raw->xAxis->coordToPixel(potential)), qRound(m_raw->yAxis->coordToPixel(current)));
}

// ---- operations ------------------------------------------------------------------------------

void TForm_Obrabotka::selectKind(int kind) {
    // An out-of-range kind is ignored. After a switch, the note is cleared and the raw page is
    // shown, because the new curve's marks are not yet confirmed.
    if (!m_session || kind < 1 || kind > protocol::kCurveKinds) return;
    m_session->selectKind(kind);
    m_noteText.clear();
    showPage(false);
    render();
    emit stateChanged();
}

void TForm_Obrabotka::fixPeak() {
    // Switches the session to hand marking, which placeHandMark requires; no stateChanged is
    // emitted here.
    if (!m_session) return;
    m_session->setMarkingByHand();
    render();
}

void TForm_Obrabotka::restorePeak() {
    if (!m_session) return;
    // After the session's undo, the raw page is shown so that the restored marks can be seen on
    // the curve.
    m_session->undo();
    showPage(false);
    render();
}

void TForm_Obrabotka::signalByHeight() {
    if (!m_session) return;
    // Changing the signal mode returns to the raw page and notifies listeners, as signalByArea
    // does.
    m_session->setSignalMode(kSignalHeight);
    showPage(false);
    render();
    emit stateChanged();
}

void TForm_Obrabotka::signalByArea() {
    if (!m_session) return;
    m_session->setSignalMode(kSignalArea);
    showPage(false);
    render();
    emit stateChanged();
}

void TForm_Obrabotka::processCurrentCurve() {
    if (!m_session) return;
    m_session->autoMarkCurrent();
    // A peak counts as found only with three marks. On kind 1 with a zeroed background, no note is
    // written, because the overlay already explains the curve. The processed page opens only when
    // a peak is found.
    const bool found = m_session->marks().markCount == 3;
    m_noteText.clear();
    if (!found && !(m_session->currentKind() == 1 && m_session->backgroundZeroed()))
        m_noteText = QCoreApplication::translate("TForm_Obrabotka", "Пик не найден на кривой \"%1\"")
                         .arg(kindName(m_session->currentKind()));
    showPage(found);
    render();
}

void TForm_Obrabotka::processAllElements() {
    if (!m_session) return;
    m_noteText.clear();
    // autoAll calls this lambda while it runs and returns one report per element; elements that
    // were stored add no note.
    const auto reports = m_session->autoAll([this] {
        // The result is drawn as soon as it is known, before the protocol is written; the summary
        // message is then read over the last element's result, not the view before the run.
        showPage(m_session->marks().markCount == 3);
        render();
        repaint();
        emit stateChanged();
    });
    QStringList notes;
    // Several elements can fail the same write, so the first failure opens a box and the others
    // add only their notes.
    bool writeFailureShown = false; // one write for the run: one box, however many elements it held
    for (const ElementRunReport& r : reports) {
        if (r.stored) continue;
        const QString symbol = fromCp(r.symbol);
        switch (r.reason) {
        case NotStoredReason::NoPeakOnLastCurve:
            notes << QCoreApplication::translate(
                         "TForm_Obrabotka", "%1: пик на последней кривой не найден, результат не записан")
                         .arg(symbol);
            break;
        case NotStoredReason::TooFewCurves:
            notes << QCoreApplication::translate("TForm_Obrabotka",
                                                 "%1: в протоколе меньше трёх кривых, результат не записан")
                         .arg(symbol);
            break;
        case NotStoredReason::WriteFailed:
            notes << QCoreApplication::translate("TForm_Obrabotka", "%1: протокол не записан: %2")
                         .arg(symbol, qs(r.writeError));
            if (!writeFailureShown)
                m_dialogs.showMessage(filled(
                    QCoreApplication::translate("TForm_Obrabotka", "Протокол не записан: %1"), r.writeError));
            writeFailureShown = true;
            break;
        case NotStoredReason::CurveCountMismatch:
            notes << QCoreApplication::translate(
                         "TForm_Obrabotka", "%1: число кривых в заголовке протокола не совпадает с числом "
                                            "кривых в нём, результат не записан")
                         .arg(symbol);
            break;
        case NotStoredReason::None:
            break;
        }
    }
    // The joined notes replace m_noteText, leaving it empty when every element was stored; the
    // final render shows the last element's state.
    m_noteText = notes.join(QLatin1Char('\n'));
    showPage(m_session->marks().markCount == 3);
    render();
    emit stateChanged();
}

void TForm_Obrabotka::setPeakMessages(bool on) {
    // These pass-throughs change only session settings and do not redraw.
    if (m_session) m_session->setPeakMessages(on);
}

void TForm_Obrabotka::setStoreNotices(bool on) {
    if (m_session) m_session->setStoreNotice(on);
}

void TForm_Obrabotka::setBackgroundZeroing(bool on) {
    if (!m_session) return;
    // Changing the zeroing returns to the raw page; renderRaw then shows or hides the overlay from
    // the new state.
    m_session->setBackgroundZeroed(on);
    m_noteText.clear();
    showPage(false);
    render();
    emit stateChanged();
}

void TForm_Obrabotka::selectElement(int element) {
    // Elements outside the range or not selected in the normalized choice are ignored. After a
    // switch, showStoredPage chooses the page for the stored result.
    if (!m_session || element < 1 || element > protocol::kElements) return;
    if (!m_choice.selected[element - 1]) return;
    m_session->selectElement(element);
    m_noteText.clear();
    showStoredPage();
    render();
    emit stateChanged();
}

void TForm_Obrabotka::placeHandMark(double potential) {
    // Clicks count only while the session is in hand marking. The beep sounds for each such click
    // even when handClick rejects it, and a rejected click leaves the view unchanged.
    if (!m_session || m_session->markingState() != kMarkingByHand) return;
    QApplication::beep();
    if (!m_session->handClick(potential)) return;
    m_noteText.clear();
    // After the third mark the processed page opens, except on kind 1 with a zeroed background,
    // where the raw page stays.
    if (m_session->marks().markCount == 3 &&
        !(m_session->currentKind() == 1 && m_session->backgroundZeroed()))
        showPage(true);
    render();
}

void TForm_Obrabotka::moveChart(Qt::Orientation orientation, double percent) {
    QCPAxis* a = orientation == Qt::Horizontal ? m_raw->xAxis : m_raw->yAxis;
    // The shift is a percentage of the current span: a 2 V span moved by 10 % shifts by 0.2 V.
    // Only the raw chart moves.
    a->moveRange(a->range().size() * percent / 100.0);
    m_raw->replot();
}

void TForm_Obrabotka::zoom(double percent) {
    // 115 % magnifies: the spans shrink around their centres.
    for (QCPAxis* a : {m_raw->xAxis, m_raw->yAxis})
        a->scaleRange(100.0 / percent, a->range().center());
    m_raw->replot();
}

void TForm_Obrabotka::showValueMarks(bool on) {
    // The flag is kept for later renders; only the concentration chart is redrawn.
    m_valueMarks = on;
    if (m_session) renderConcentration();
}

void TForm_Obrabotka::toggleConcentrationChart() {
    const bool show = m_right->isHidden();
    m_right->setVisible(show);
    // When the pane reappears, the left side gets 225 pixels and the right side gets the rest of
    // the splitter width, never under 20.
    if (show) m_splitter->setSizes({225, std::max(20, m_splitter->width() - 225)});
}

void TForm_Obrabotka::crossHair(const QPoint& pos) {
    // Outside the plot rect the crosshair hides, so moving over the axes or the legend leaves no
    // stale lines.
    if (!m_raw->axisRect()->rect().contains(pos)) {
        m_crossV->setVisible(false);
        m_crossH->setVisible(false);
        m_raw->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    const double x = m_raw->xAxis->pixelToCoord(pos.x());
    const double y = m_raw->yAxis->pixelToCoord(pos.y());
    const QCPRange xr = m_raw->xAxis->range(), yr = m_raw->yAxis->range();
    // The lines span the whole visible range through the data point under the cursor. The read-out
    // shows current with two decimals, then potential with three.
    m_crossV->start->setCoords(x, yr.lower);
    m_crossV->end->setCoords(x, yr.upper);
    m_crossH->start->setCoords(xr.lower, y);
    m_crossH->end->setCoords(xr.upper, y);
    m_crossV->setVisible(true);
    m_crossH->setVisible(true);
    m_cross->setText(QStringLiteral("I,U:=") + ui::screenFixed(y, 2) + QStringLiteral("   ") +
                     ui::screenFixed(x, 3));
    // A queued replot merges the many replots that fast mouse moves would otherwise cause.
    m_raw->replot(QCustomPlot::rpQueuedReplot);
}

bool TForm_Obrabotka::eventFilter(QObject* watched, QEvent* event) {
    // Only events on the raw chart are handled here; all others take the default path.
    if (watched != m_raw) return QWidget::eventFilter(watched, event);
    bool handled = false;
    // The work runs inside common::guarded, which is handed m_dialogs.errorBox as its way to
    // report failure text.
    common::guarded([this](const std::string& text) { m_dialogs.errorBox(text); },
                    [&] {
                        if (event->type() == QEvent::MouseButtonPress) {
                            auto* me = static_cast<QMouseEvent*>(event);
                            if (me->button() == Qt::LeftButton &&
                                m_raw->axisRect()->rect().contains(me->pos())) {
                                placeHandMark(m_raw->xAxis->pixelToCoord(me->pos().x()));
                                handled = true;
                            }
                        } else if (event->type() == QEvent::MouseMove) {
                            crossHair(static_cast<QMouseEvent*>(event)->pos());
                        }
                    });
    // A left press inside the plot rect is consumed once it places a mark; moves are never
    // consumed, so the chart still receives them.
    return handled || QWidget::eventFilter(watched, event);
}

void TForm_Obrabotka::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs only on the first show, so later shows keep any split the user chose.
    if (m_splitOnce) return;
    m_splitOnce = true;
    // The peak charts take a little more than half of the window at first.
    const int w = std::max(m_splitter->width(), 200);
    // Before layout the width may be small, so at least 200 is assumed. A width of 1000 gives 550
    // for the peak charts and 450 for the concentration pane.
    m_splitter->setSizes({w * 11 / 20, w - w * 11 / 20});
}

void TForm_Obrabotka::closeEvent(QCloseEvent* event) {
    std::string why;
    if (!ClearElementFiles(m_programDir, &why))
        m_dialogs.showMessage(filled(
            QCoreApplication::translate("TForm_Obrabotka", "Файлы результатов элементов не очищены: %1"),
            why));
    // The flag is set even when clearing failed, so the destructor does not try again or report a
    // second time.
    m_resultFilesCleared = true;
    event->accept();
    emit closed();
}

void TForm_Obrabotka::smoothCurves() {
    if (!m_session) return;
    const std::string fileName = std::filesystem::path(m_path).filename().string();
    // The dialog works on a copy, so a cancelled smoothing leaves the session's record untouched;
    // the status is reset so that only the dialog's acceptance counts.
    protocol::ProtocolRecord copy = m_session->record();
    copy.status = protocol::kStatusNone;
    m_protocolDialogs.Sglagivanie(fileName, copy);
    // The smoothing panel's acceptance is the answer: the protocol is written at once.
    if (copy.status != protocol::kStatusAccepted) return;
    copy.status = protocol::kStatusChangedSaved;
    // Smoothed curves are other curves: the results processed on the old ones are marked.
    const auto done = protocol::writeEditedProtocol(m_path, copy);
    if (!done.written) {
        m_dialogs.showMessage(
            filled(QCoreApplication::translate("TForm_Obrabotka", "Протокол не записан: %1"), done.error));
        return;
    }
    // A mark error means the protocol was written but marking the old results failed; it is
    // reported and the re-read goes on.
    if (!done.markError.empty()) m_dialogs.showMessage(protocol::markNotWrittenText() + done.markError);
    protocol::ProtocolRecord back;
    protocol::readProtocolFile(m_path, back, m_dialogs);
    // If the re-read fails, the session keeps its previous record.
    if (back.status == protocol::kStatusReadFailed) return;
    // Only the currents changed: the session goes on with the same element and curve.
    const int kind = m_session->currentKind();
    // The record is replaced through the session's reference. selectKind then redraws with the
    // same kind and notifies listeners.
    m_session->record() = back;
    selectKind(kind);
}

void TForm_Obrabotka::saveProtocolAs() {
    if (!m_session) return;
    // The session is told saving has started before the file dialog opens, whether or not a file
    // is then chosen.
    m_session->startSaving();
    // The dialog gets a title, an initial path under the program directory, a filter string and
    // the default extension.
    dialogs::FileChoice choice{
        QCoreApplication::translate("TForm_Obrabotka", " Запись протокола измерений в *.DOC файл")
            .toStdString(),
        common::resolveUnder(m_programDir, "\\Base_PR\\Base\\*.DOC"),
        QCoreApplication::translate("TForm_Obrabotka",
                                    "Протокол измерения (*.DOC)|*.DOC|Любой файл (*.*)|*.*")
            .toStdString(),
        "DOC"};
    const auto chosen = m_dialogs.chooseSaveFile(choice);
    if (!chosen) return;
    std::error_code ec;
    // An existing file is overwritten only when ask returns 1; any other answer stops the save.
    if (std::filesystem::exists(*chosen, ec) && m_dialogs.ask(1, chosen->filename().string()) != 1) return;
    std::string why, markWhy;
    // A failed write and a failed result mark are reported separately; only the first means the
    // copy was not written.
    if (!protocol::writeProtocolCopy(m_path, *chosen, m_session->record(), &why, &markWhy))
        m_dialogs.showMessage(
            filled(QCoreApplication::translate("TForm_Obrabotka", "Протокол не записан: %1"), why));
    else if (!markWhy.empty())
        m_dialogs.showMessage(protocol::markNotWrittenText() + markWhy);
}

} // namespace ketra::processing
