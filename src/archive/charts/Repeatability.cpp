/*
 * Builds the repeatability chart and its list of marked points. makeRepeatabilityChart walks the
 * sample-result audit entries and keeps the pairs of parallel values for one element and method
 * inside the requested issue dates. It gives each pair its relative range and the limits of the r
 * its result carried, then marks points against those limits. readRepeatabilityChart fetches the
 * entries from the archive first. drawRepeatabilityChart paints title, axes, per-point limit
 * steps, the series and a footer into a painter's area. repeatabilityDrawing packages a chart for
 * later painting.
 */
#include "archive/charts/Repeatability.h"

#include "archive/charts/ArchiveCharts.h"
#include "archive/charts/ChartLook.h"
#include "common/ShownNumber.h"

#include <QCoreApplication>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace ketra::archive::charts {
namespace {

// Converts by the view's explicit length, so a view without a terminating zero reads correctly.
QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The screen's decimal separator and the digits that mean something, as the windows show numbers.
QString number(double v, int digits = 3) {
    // Anything within 1e-12 of zero is shown as 0, so rounding residue does not print as a tiny or
    // negative number.
    if (std::abs(v) < 1e-12) v = 0;
    return QString::fromStdString(common::screenSignificant(v, digits));
}

// The JSON a sample-result entry's detail begins with (the archive adds "; источник ...").
std::optional<QJsonObject> detailObject(const std::string& detail) {
    const std::string_view marker = "; источник ";
    // The JSON is the text before the last marker. With no marker, the whole detail is parsed.
    const std::size_t cut = detail.rfind(marker);
    const std::string json = cut == std::string::npos ? detail : detail.substr(0, cut);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    // A parse error or a non-object top level makes the entry unreadable, and the caller skips it.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

const QColor& kAxis = kChartAxis;
const QColor& kGrid = kChartGrid;
const QColor& kSeries = kChartSeries;
const QColor& kCentre = kChartCentre;
const QColor& kWarning = kChartWarning;
const QColor& kAction = kChartAction;

QFont font(double pixels, bool bold = false) {
    return chartFont(pixels, bold);
}

} // namespace

// Example: r = 2.77 gives sigma 1, centre 1.128, warning 2.834 and action 3.686. An r of zero or
// below gives non-positive limits, which the caller rejects.
RepeatabilityLimits repeatabilityLimits(double r) {
    RepeatabilityLimits l;
    l.r = r;
    l.sigma = r / kRangeFromSigma;
    l.centre = kCentreFactor * l.sigma;
    l.warning = kWarningFactor * l.sigma;
    l.action = kActionFactor * l.sigma;
    return l;
}

std::string repeatabilityMarkText(unsigned mark) {
    // Action is tested first, so a mask carrying both bits reads as the action limit. A mask of 0
    // gives an empty string.
    if ((mark & kAboveAction) != 0)
        return QCoreApplication::translate("Repeatability", "выше предела действия").toStdString();
    if ((mark & kAboveWarning) != 0)
        return QCoreApplication::translate("Repeatability", "выше предела предупреждения").toStdString();
    return {};
}

RepeatabilityChart makeRepeatabilityChart(const RepeatabilityRequest& request,
                                          const std::vector<AuditEntry>& entries) {
    RepeatabilityChart chart;
    chart.title =
        QCoreApplication::translate("Repeatability", "Контроль повторяемости: %1").arg(qs(request.element));
    QStringList what;
    what << QCoreApplication::translate("Repeatability", "методика %1").arg(qs(request.method));
    const QDateTime from = parseChartDate(request.dateFrom);
    const QDateTime to = parseChartDate(request.dateTo, true);
    if (from.isValid())
        what << QCoreApplication::translate("Repeatability", "выданы с %1")
                    .arg(from.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")));
    if (to.isValid())
        what << QCoreApplication::translate("Repeatability", "по %1")
                    .arg(to.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")));
    chart.subtitle = what.join(QStringLiteral(", "));

    // Sorted pairs of source hashes already charted. The set is shared across all entries, so a
    // pair named by several results is drawn once.
    std::set<std::pair<std::string, std::string>> pairsSeen;
    for (const AuditEntry& entry : entries) {
        if (entry.kind != kAuditSampleResult) continue;
        // Times are compared in UTC. An unparsable time drops the entry, as does one strictly
        // before from or after to, so both bounds are inclusive.
        const QDateTime when = QDateTime::fromString(qs(entry.recordedAt), Qt::ISODateWithMs).toUTC();
        if (!when.isValid() || (from.isValid() && when < from) || (to.isValid() && when > to)) continue;
        const auto detail = detailObject(entry.detail);
        // The method must match exactly, while the element name is compared case-insensitively.
        if (!detail || (*detail)[QStringLiteral("method")].toString() != qs(request.method)) continue;
        const QString sample = (*detail)[QStringLiteral("sample")].toString();
        for (const QJsonValue& e : (*detail)[QStringLiteral("elements")].toArray()) {
            const QJsonObject element = e.toObject();
            if (element[QStringLiteral("element")].toString().compare(qs(request.element),
                                                                      Qt::CaseInsensitive) != 0)
                continue;
            const QJsonArray values = element[QStringLiteral("values")].toArray();
            const QJsonArray sources = element[QStringLiteral("sources")].toArray();
            const QJsonValue norm = element[QStringLiteral("norm")];
            // Only results with two or four parallels are charted. Other counts are skipped
            // without being counted as lacking norms.
            if (values.size() != 2 && values.size() != 4) continue;
            // A missing r reads as 0, which gives a zero centre and is counted below as lacking
            // norms.
            const double r = norm.toObject()[QStringLiteral("r")].toDouble(0);
            const RepeatabilityLimits limits = repeatabilityLimits(r);
            // An r no limits can be drawn from (none, not above 0, beyond what a double holds).
            if (!norm.isObject() || !(limits.centre > 0) || !std::isfinite(limits.action)) {
                ++chart.resultsWithoutNorms;
                continue;
            }
            // Pairs are values 0–1 and 2–3. A result of four therefore gives two points, and one
            // of two gives a single point.
            for (qsizetype first = 0; first + 1 < values.size(); first += 2) {
                // The NaN default makes a non-number value fail the finiteness test below.
                const double x1 = values[first].toDouble(NAN);
                const double x2 = values[first + 1].toDouble(NAN);
                const double mean = (x1 + x2) / 2;
                // Example: 10 and 12 give a mean of 11 and a range of 2 / 11 · 100 ≈ 18.2 %. A
                // mean of zero or below yields no point.
                const double range = std::fabs(x1 - x2) / mean * 100;
                if (!std::isfinite(x1) || !std::isfinite(x2) || !(mean > 0) || !std::isfinite(range))
                    continue;
                // The same two protocols give one pair, whichever results name them.
                if (sources.size() == values.size()) {
                    std::string a = sources[first].toString().toStdString();
                    std::string b = sources[first + 1].toString().toStdString();
                    if (b < a) std::swap(a, b);
                    if (!pairsSeen.insert({a, b}).second) continue;
                }
                RepeatabilityPoint p;
                p.when = when;
                p.x1 = x1;
                p.x2 = x2;
                p.range = range;
                p.limits = limits;
                p.label = sample;
                chart.points.push_back(std::move(p));
            }
        }
    }
    // A stable sort keeps equal issue times in the order of their entries and pairs.
    std::stable_sort(
        chart.points.begin(), chart.points.end(),
        [](const RepeatabilityPoint& a, const RepeatabilityPoint& b) { return a.when < b.when; });
    // Each point is judged by its own limits, strictly: a range equal to the warning limit carries
    // no mark.
    for (const RepeatabilityPoint& p : chart.points)
        chart.marks.push_back(p.range > p.limits.action    ? kAboveAction
                              : p.range > p.limits.warning ? kAboveWarning
                                                           : 0u);
    return chart;
}

std::optional<RepeatabilityChart>
readRepeatabilityChart(Archive& archive, const RepeatabilityRequest& request, std::string* error) {
    const auto entries = archive.auditOfKind(kAuditSampleResult);
    // A failed audit read gives no chart, with the archive's last error passed out.
    if (!entries) {
        if (error != nullptr) *error = archive.lastError();
        return std::nullopt;
    }
    return makeRepeatabilityChart(request, *entries);
}

std::vector<QString> markedRepeatabilityLines(const RepeatabilityChart& chart) {
    std::vector<QString> lines;
    // The number i + 1 matches the x-axis labels. The bound on both sizes guards a marks vector
    // shorter than points.
    for (std::size_t i = 0; i < chart.points.size() && i < chart.marks.size(); ++i) {
        if (chart.marks[i] == 0) continue;
        const RepeatabilityPoint& p = chart.points[i];
        lines.push_back(QStringLiteral("№%1  %2  %3  r_k = %4 %  %5")
                            .arg(i + 1)
                            .arg(p.when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")))
                            .arg(p.label)
                            .arg(number(p.range))
                            .arg(qs(repeatabilityMarkText(chart.marks[i]))));
    }
    return lines;
}

void drawRepeatabilityChart(QPainter& p, const QRectF& area, const RepeatabilityChart& chart) {
    // State is saved here and restored on both exits, so the caller's pen, font and transform are
    // untouched.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(area, Qt::white);
    p.setPen(kAxis);
    p.setFont(font(20, true));
    p.drawText(QRectF(area.left(), area.top() + 6, area.width(), 28), Qt::AlignHCenter | Qt::AlignVCenter,
               chart.title);
    p.setFont(font(13));
    p.drawText(QRectF(area.left(), area.top() + 34, area.width(), 20), Qt::AlignHCenter | Qt::AlignVCenter,
               chart.subtitle);
    const double top = area.top() + 62;

    const std::vector<QString> marked = markedRepeatabilityLines(chart);
    const std::size_t listLines = markedListLines(marked.size());
    // The footer grows by 17 px per list line, with at least one line, and the plot's height
    // shrinks by the same amount.
    const double listHeight = 44 + 17.0 * static_cast<double>(std::max<std::size_t>(listLines, 1));
    // The margins leave 100 px on the left for tick labels and 160 px on the right for limit
    // names.
    const QRectF plot(area.left() + 100, top + 10, area.width() - 260, area.bottom() - top - 70 - listHeight);
    const auto frame = [&] {
        p.setPen(QPen(kAxis, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(plot);
    };
    // An empty chart gets only the frame and a message. This also keeps xOf from dividing by zero
    // and back() from being called on an empty vector.
    if (chart.points.empty()) {
        frame();
        p.setFont(font(16));
        p.setPen(kAxis);
        p.drawText(
            plot, Qt::AlignCenter,
            QCoreApplication::translate("Repeatability", "Нет результатов проб для контроля повторяемости"));
        p.restore();
        return;
    }
    double hi = 0;
    for (const RepeatabilityPoint& pt : chart.points)
        hi = std::max({hi, pt.range, pt.limits.action});
    // Adds 12 % headroom, clamped so the product cannot overflow to infinity. If no value is
    // positive, the scale is set to 1.
    hi = hi > 0 ? std::min(hi * 1.12, std::numeric_limits<double>::max()) : 1;
    const auto yOf = [&](double v) { return plot.bottom() - v / hi * plot.height(); };
    const std::size_t n = chart.points.size();
    const auto xOf = [&](double i) {
        // Point i sits in the middle of its slot of width plot.width / n.
        return plot.left() + (i + 0.5) / static_cast<double>(n) * plot.width();
    };

    // The value axis: ranges in %, from 0.
    p.setFont(font(12));
    // Aims at about six divisions. For hi = 20, raw is 3.33 and magnitude is 1; the first m with
    // raw ≤ m is 5, so ticks fall at 0, 5, 10, 15 and 20.
    const double raw = hi / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * magnitude;
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * magnitude) {
            step = m * magnitude;
            break;
        }
    // At most 13 grid lines are drawn. The tolerance keeps a top tick equal to hi from being lost
    // to rounding.
    for (int k = 0; k <= 12 && k * step <= hi * (1 + 1e-9); ++k) {
        const double v = k * step;
        p.setPen(QPen(kGrid, 1));
        p.drawLine(QPointF(plot.left(), yOf(v)), QPointF(plot.right(), yOf(v)));
        p.setPen(kAxis);
        p.drawText(QRectF(plot.left() - 70, yOf(v) - 9, 64, 18), Qt::AlignRight | Qt::AlignVCenter,
                   number(v));
    }
    p.save();
    // The nested save and restore confine the rotation to the axis title.
    p.translate(plot.left() - 78, plot.center().y());
    p.rotate(-90);
    p.setFont(font(13));
    p.drawText(QRectF(-plot.height() / 2, -18, plot.height(), 18), Qt::AlignCenter,
               QCoreApplication::translate("Repeatability", "Относительный размах r_k, %"));
    p.restore();
    p.setFont(font(12));
    p.drawText(QRectF(plot.left(), plot.bottom() + 20, plot.width(), 18), Qt::AlignHCenter,
               QCoreApplication::translate(
                   "Repeatability", "Номер пары параллельных определений по порядку выдачи результатов"));
    // Labels every n/10-th point plus the first. For n = 25, every is 2 and the labels read 1, 2,
    // 4, 6 and so on.
    const std::size_t every = std::max<std::size_t>(1, n / 10);
    for (std::size_t i = 0; i < n; ++i) {
        if ((i + 1) % every != 0 && i != 0) continue;
        p.drawText(QRectF(xOf(static_cast<double>(i)) - 30, plot.bottom() + 3, 60, 16), Qt::AlignHCenter,
                   QString::number(i + 1));
    }

    // Each point's own limits, as steps: one straight line while r stays the same.
    struct Line {
        // A member pointer selects which limit a line traces, so one loop draws all three lines.
        double RepeatabilityLimits::*value;
        QColor colour;
        Qt::PenStyle style;
        QString name;
    };
    const Line lines[] = {{&RepeatabilityLimits::action, kAction, Qt::SolidLine,
                           QCoreApplication::translate("Repeatability", "предел действия")},
                          {&RepeatabilityLimits::warning, kWarning, Qt::DashLine,
                           QCoreApplication::translate("Repeatability", "предел предупреждения")},
                          {&RepeatabilityLimits::centre, kCentre, Qt::SolidLine,
                           QCoreApplication::translate("Repeatability", "средняя линия")}};
    for (const Line& line : lines) {
        p.setPen(QPen(line.colour, 1.5, line.style));
        // Each point draws a flat segment across its own slot. Neighbours with equal limits join
        // into one line, and a change of r shows as a step.
        for (std::size_t i = 0; i < n; ++i) {
            const double y = yOf(chart.points[i].limits.*line.value);
            p.drawLine(QPointF(xOf(static_cast<double>(i) - 0.5), y),
                       QPointF(xOf(static_cast<double>(i) + 0.5), y));
        }
        // The name at the right carries the last point's value.
        const double last = chart.points.back().limits.*line.value;
        p.setPen(line.colour);
        p.setFont(font(11));
        p.drawText(QRectF(plot.right() + 6, yOf(last) - 9, 154, 18), Qt::AlignLeft | Qt::AlignVCenter,
                   line.name + QStringLiteral(" ") + number(last, 4));
    }
    // The frame is drawn after the limit lines so the border sits on top of them.
    frame();

    QPainterPath path;
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF at(xOf(static_cast<double>(i)), yOf(chart.points[i].range));
        if (i == 0)
            path.moveTo(at);
        else
            path.lineTo(at);
    }
    p.setPen(QPen(kSeries, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF at(xOf(static_cast<double>(i)), yOf(chart.points[i].range));
        // A missing mark counts as none.
        const unsigned mark = i < chart.marks.size() ? chart.marks[i] : 0;
        const QColor colour = (mark & kAboveAction) != 0    ? kAction
                              : (mark & kAboveWarning) != 0 ? kWarning
                                                            : kSeries;
        p.setPen(QPen(colour, 1.5));
        // Marked points are filled with the mark's colour and drawn larger than unmarked ones.
        p.setBrush(mark != 0 ? QBrush(colour) : QBrush(Qt::white));
        p.drawEllipse(at, mark != 0 ? 5.5 : 4.0, mark != 0 ? 5.5 : 4.0);
    }

    // Below: how the limits were set and the marked points.
    double y = plot.bottom() + 44;
    // The formula line describes only the last point's limits. Earlier points issued under another
    // r are not spelled out.
    const RepeatabilityLimits& l = chart.points.back().limits;
    p.setPen(kAxis);
    p.setFont(font(12, true));
    p.drawText(QRectF(area.left() + 20, y, area.width() - 40, 18), Qt::AlignLeft,
               QCoreApplication::translate("Repeatability",
                                           "r = %1 %, σr = r/%6 = %2 %: средняя линия %7·σr = %3 %, "
                                           "предел предупреждения %8·σr = %4 %, предел действия %9·σr = %5 %")
                   .arg(number(l.r, 4), number(l.sigma, 4), number(l.centre, 4), number(l.warning, 4),
                        number(l.action, 4), number(kRangeFromSigma, 4), number(kCentreFactor, 4),
                        number(kWarningFactor, 4), number(kActionFactor, 4)));
    y += 20;
    p.setFont(font(12));
    QString summary = QCoreApplication::translate("Repeatability", "Пар параллельных определений: %1").arg(n);
    // The count of results lacking norms is added only when it is not zero.
    if (chart.resultsWithoutNorms > 0)
        summary += QCoreApplication::translate("Repeatability",
                                               "; результатов без показателей точности (не нанесены): %1")
                       .arg(chart.resultsWithoutNorms);
    p.drawText(QRectF(area.left() + 20, y, area.width() - 40, 17), Qt::AlignLeft, summary);
    y += 20;
    // Passes the marked lines together with the text for an empty list and the text for lines
    // beyond those shown.
    drawMarkedList(p, area, y, marked,
                   QCoreApplication::translate("Repeatability", "Все размахи в пределах предупреждения"),
                   QCoreApplication::translate("Repeatability", "и ещё %1 за пределами"));
    p.restore();
}

ChartDrawing repeatabilityDrawing(RepeatabilityChart chart) {
    // The chart is moved into the closure, so the drawing owns its own copy and can outlive the
    // caller's.
    return [c = std::move(chart)](QPainter& p, const QRectF& area) { drawRepeatabilityChart(p, area, c); };
}

} // namespace ketra::archive::charts
