/*
 * Turns the archive's trend points into chart data: each point gets a UTC time (the protocol's
 * local measurement time, else its recording time), its value, half-width and a "sample
 * (protocol)" label, and the points are sorted by that time. Trend and control charts share this
 * conversion, then add a title, a subtitle built from the request's filters and a value axis
 * naming the points' units. The read functions query the archive first and pass its error back
 * when the query fails. A control chart without chosen bounds takes its reference period from the
 * earliest points.
 */
#include "archive/charts/ArchiveCharts.h"

#include <QCoreApplication>

#include <algorithm>

namespace ketra::archive::charts {
namespace {

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::vector<ChartPoint> chartPoints(const std::vector<TrendPoint>& points) {
    std::vector<ChartPoint> out;
    out.reserve(points.size());
    PointTimes times;
    for (const TrendPoint& p : points) {
        ChartPoint c;
        c.when = times.of(p);
        // A point whose time reads neither way is dropped, so a chart may hold fewer points than
        // the archive returned.
        if (!c.when.isValid()) continue;
        c.value = p.value;
        c.halfWidth = p.halfWidth95;
        c.label = qs(p.sampleName) + QStringLiteral(" (") + qs(p.protocolPath) + QStringLiteral(")");
        out.push_back(std::move(c));
    }
    // Stable, so points with equal times keep the archive's order.
    std::stable_sort(out.begin(), out.end(), [](const ChartPoint& a, const ChartPoint& b) { return a.when < b.when; });
    return out;
}

} // namespace

QDateTime pointTime(const TrendPoint& point) {
    if (!point.measuredAt.empty()) {
        QDateTime t = QDateTime::fromString(qs(point.measuredAt), Qt::ISODate);
        if (t.isValid()) {
            // The measurement time is wall-clock time of this machine: the date and time are taken
            // as local before converting to UTC.
            t.setTimeSpec(Qt::LocalTime);
            return t.toUTC();
        }
    }
    // Fallback when the measurement time is missing or unreadable; the recording time keeps
    // whatever zone its text gives.
    QDateTime t = QDateTime::fromString(qs(point.recordedAt), Qt::ISODateWithMs);
    if (t.isValid()) return t.toUTC();
    return {};
}

QDateTime PointTimes::of(const TrendPoint& point) {
    if (point.measuredAt.empty()) return pointTime(point);
    const QDateTime local = QDateTime::fromString(qs(point.measuredAt), Qt::ISODate);
    // Text that does not read, or that carries its own zone, skips the per-day cache.
    if (!local.isValid() || local.timeSpec() != Qt::LocalTime) return pointTime(point);
    const QDate day = local.date();
    auto found = m_dayOffsets.find(day.toJulianDay());
    if (found == m_dayOffsets.end()) {
        const QDateTime start(day, QTime(0, 0), Qt::LocalTime);
        const QDateTime next(day.addDays(1), QTime(0, 0), Qt::LocalTime);
        std::optional<int> offset;
        // An offset is kept only when both midnights exist as 00:00 and share one offset;
        // otherwise nullopt is stored, so that day is still checked only once and its points go
        // through pointTime().
        if (start.isValid() && next.isValid() && start.time() == QTime(0, 0) && next.time() == QTime(0, 0) &&
            start.offsetFromUtc() == next.offsetFromUtc())
            offset = start.offsetFromUtc();
        found = m_dayOffsets.emplace(day.toJulianDay(), offset).first;
    }
    if (!found->second) return pointTime(point);
    // Example: 2026-10-01 08:00 local on a day at +10800 s (UTC+3) gives 08:00 UTC minus 10800 s,
    // which is 05:00 UTC.
    return QDateTime(day, local.time(), Qt::UTC).addSecs(-*found->second);
}

QDateTime parseChartDate(std::string_view text, bool endOfDay) {
    const QString s = qs(text).trimmed();
    QDate date = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    // ISO dates are tried before the dd.MM.yyyy form.
    if (!date.isValid()) date = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    if (date.isValid())
        return QDateTime(date, endOfDay ? QTime(23, 59, 59) : QTime(0, 0), Qt::LocalTime).toUTC();
    QDateTime t = QDateTime::fromString(s, Qt::ISODate);
    if (!t.isValid()) return {};
    // A timestamp with no zone is read as local time; one marked UTC or with an offset keeps it.
    if (t.timeSpec() != Qt::UTC && t.timeSpec() != Qt::OffsetFromUTC) t.setTimeSpec(Qt::LocalTime);
    return t.toUTC();
}

QString requestText(const TrendRequest& request) {
    QStringList parts;
    if (!request.sampleName.empty())
        parts << QCoreApplication::translate("ArchiveCharts", "проба «%1»").arg(qs(request.sampleName));
    if (!request.method.empty())
        parts << QCoreApplication::translate("ArchiveCharts", "методика %1").arg(qs(request.method));
    if (!request.workstation.empty())
        parts
            << QCoreApplication::translate("ArchiveCharts", "рабочее место %1").arg(qs(request.workstation));
    auto shown = [](const std::string& d) {
        const QDateTime t = parseChartDate(d);
        // A date that does not read is shown as it was typed.
        return t.isValid() ? t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy")) : qs(d);
    };
    if (!request.dateFrom.empty())
        parts << QCoreApplication::translate("ArchiveCharts", "с %1").arg(shown(request.dateFrom));
    if (!request.dateTo.empty())
        parts << QCoreApplication::translate("ArchiveCharts", "по %1").arg(shown(request.dateTo));
    return parts.join(QStringLiteral(", "));
}

QString valueAxisText(TrendValue value) {
    switch (value) {
    case TrendValue::CorrectedConcentration:
        return QCoreApplication::translate("ArchiveCharts", "Концентрация с учётом разбавления");
    case TrendValue::CellConcentration:
        return QCoreApplication::translate("ArchiveCharts", "Концентрация в ячейке");
    // Sample concentration, like any value outside the listed cases, gets the axis text below.
    case TrendValue::SampleConcentration: break;
    }
    return QCoreApplication::translate("ArchiveCharts", "Концентрация в пробе");
}

QString shownUnit(std::string_view storedUnit) {
    const QString unit = qs(storedUnit).trimmed();
    const QString folded = unit.toLower();
    // Matching is case-insensitive after trimming, so " мг/Дм3" and "мг/дм³" both come out as
    // "мг/дм³"; any other unit is returned trimmed but unchanged.
    if (folded == QStringLiteral("мг/дм3") || folded == QStringLiteral("мг/дм³"))
        return QCoreApplication::translate("ArchiveCharts", "мг/дм³");
    if (folded == QStringLiteral("мг/кг")) return QCoreApplication::translate("ArchiveCharts", "мг/кг");
    return unit;
}

QString valueAxisText(TrendValue value, const std::vector<TrendPoint>& points) {
    QStringList units;
    for (const TrendPoint& p : points) {
        const QString u = shownUnit(p.unit);
        // Each unit is listed once, in the order first met; points without a unit add nothing.
        if (!u.isEmpty() && !units.contains(u)) units << u;
    }
    const QString text = valueAxisText(value);
    return units.isEmpty() ? text : text + QStringLiteral(" [") + units.join(QStringLiteral("; ")) + QLatin1Char(']');
}

TrendChart makeTrendChart(const TrendRequest& request, const std::vector<TrendPoint>& points) {
    TrendChart chart;
    chart.title =
        QCoreApplication::translate("ArchiveCharts", "%1: результаты по времени").arg(qs(request.element));
    chart.subtitle = requestText(request);
    chart.valueAxis = valueAxisText(request.value, points);
    chart.points = chartPoints(points);
    return chart;
}

ControlChart makeControlChart(const TrendRequest& request, const std::vector<TrendPoint>& points,
                              QDateTime referenceFrom, QDateTime referenceTo) {
    std::vector<ChartPoint> chartPts = chartPoints(points);
    // Defaults apply only when both bounds are invalid; a single valid bound is passed on as it
    // is. The empty check keeps the index below from going negative.
    if (!referenceFrom.isValid() && !referenceTo.isValid() && !chartPts.empty()) {
        referenceFrom = chartPts.front().when;
        // Example: with 8 points the period runs from point 0 to point 7; with 50 points, from
        // point 0 to point 19.
        referenceTo = chartPts[std::min(chartPts.size(), kDefaultReferencePoints) - 1].when;
    }
    ControlChart chart = makeControlChart(std::move(chartPts), referenceFrom, referenceTo);
    chart.title =
        QCoreApplication::translate("ArchiveCharts", "Контрольная карта: %1").arg(qs(request.element));
    chart.subtitle = requestText(request);
    chart.valueAxis = valueAxisText(request.value, points);
    return chart;
}

std::optional<TrendChart> readTrendChart(Archive& archive, const TrendRequest& request, std::string* error) {
    // Queried once; a failed query leaves no chart and copies the archive's last error.
    const auto points = archive.trend(request);
    if (!points) {
        if (error != nullptr) *error = archive.lastError();
        return std::nullopt;
    }
    return makeTrendChart(request, *points);
}

std::optional<ControlChart> readControlChart(Archive& archive, const TrendRequest& request,
                                             const QDateTime& referenceFrom, const QDateTime& referenceTo,
                                             std::string* error) {
    const auto points = archive.trend(request);
    if (!points) {
        if (error != nullptr) *error = archive.lastError();
        return std::nullopt;
    }
    return makeControlChart(request, *points, referenceFrom, referenceTo);
}

} // namespace ketra::archive::charts
