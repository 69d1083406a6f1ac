// The charts drawn to PDF and PNG as ketra-cli and the window's export write them, read back: the
// PDF's text says what a chemist reads on paper; the picture shows the marked points in red.
#include "archive/charts/ArchiveCharts.h"
#include "archive/charts/ChartPainter.h"

#include "support/EventLoop.h"
#include "support/RunCommand.h"
#include "support/SmallTmpfs.h"
#include "support/TempDir.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <regex>

using namespace ketra::archive::charts;
namespace kt = ketra::testing;

namespace {

ChartPoint point(int day, double value) {
    ChartPoint p;
    p.when = QDateTime(QDate(2026, 3, 1).addDays(day), QTime(9, 0), Qt::UTC);
    p.value = value;
    p.halfWidth = 0.2;
    return p;
}

// Twenty days of a check sample around 10 with spread 1; day 25 goes beyond 3s.
ControlChart checkSampleChart() {
    std::vector<ChartPoint> points;
    const double wobble[] = {9.2, 10.8, 9.6, 10.4, 10.0, 9.0, 11.0, 9.4, 10.6, 10.0};
    for (int d = 0; d < 20; ++d) points.push_back(point(d, wobble[d % 10]));
    for (int d = 20; d < 30; ++d) points.push_back(point(d, d == 25 ? 16.0 : wobble[d % 10]));
    auto chart = makeControlChart(points, QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC),
                                  QDateTime(QDate(2026, 3, 20), QTime(23, 59), Qt::UTC));
    chart.title = QStringLiteral("Контрольная карта: Pb, проба «КО-1»");
    chart.valueAxis = QStringLiteral("Концентрация, мг/дм³");
    return chart;
}

std::string pdfText(const std::filesystem::path& pdf) {
    const auto run = ketra::test::runCommand("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_EQ(run.exitCode, 0);
    return std::regex_replace(run.output, std::regex(" +"), " ");
}

int redPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 60 && c.blue() < 60) ++n;
        }
    return n;
}

} // namespace

TEST(ChartExport, ControlChartPdfNamesTheLimitsAndTheMarkedPoint) {
    kt::TempDir dir;
    const auto chart = checkSampleChart();
    ASSERT_TRUE(chart.limits);
    std::string error;
    ASSERT_TRUE(writeChartPdf(controlDrawing(chart), chart.title, dir / "control.pdf", &error)) << error;
    const std::string text = pdfText(dir / "control.pdf");
    for (const char* part : {"Контрольная карта: Pb", "опорный период", "+3s", "−2s", "среднее 10",
                             "Опорный период: 20 результатов, среднее 10", "№26 26.03.2026", "16 выход за 3s"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(text.find("№25"), std::string::npos) << text; // only the broken point is listed
}

TEST(ChartExport, TrendAndEmptyChartsSayWhatTheyShow) {
    kt::TempDir dir;
    TrendChart trend;
    trend.title = QStringLiteral("Cd: результаты по времени");
    trend.subtitle = QStringLiteral("проба «Вода речная»");
    for (int d = 0; d < 12; ++d) trend.points.push_back(point(d * 3, 0.01 * d));
    ASSERT_TRUE(writeChartPdf(trendDrawing(trend), trend.title, dir / "trend.pdf"));
    const std::string text = pdfText(dir / "trend.pdf");
    for (const char* part : {"Cd: результаты по времени", "проба «Вода речная»", "результатов: 12", "12.03.2026"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    TrendChart empty;
    empty.title = QStringLiteral("Zn: результаты по времени");
    ASSERT_TRUE(writeChartPdf(trendDrawing(empty), empty.title, dir / "empty.pdf"));
    EXPECT_NE(pdfText(dir / "empty.pdf").find("Нет результатов для графика"), std::string::npos);
}

TEST(ChartExport, MarkedPointsAreRedInThePicture) {
    // The same chart with the broken point brought back in line has no filled red marker: the
    // action lines alone are thin, the marker adds a solid disc.
    kt::TempDir dir;
    auto broken = checkSampleChart();
    auto calm = broken;
    calm.points[25].value = 10.0;
    calm.marks.assign(calm.points.size(), 0);
    ASSERT_TRUE(writeChartPng(controlDrawing(broken), dir / "broken.png"));
    ASSERT_TRUE(writeChartPng(controlDrawing(calm), dir / "calm.png"));
    const QImage a(QString::fromStdString((dir / "broken.png").string()));
    const QImage b(QString::fromStdString((dir / "calm.png").string()));
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.size(), QSize(kChartPageWidth * 3 / 2, kChartPageHeight * 3 / 2));
    EXPECT_GT(redPixels(a), redPixels(b) + 60);
}

TEST(ChartExport, AFailedWriteLeavesTheEarlierFileAndSaysWhy) {
    kt::SmallTmpfs locked(64, true, [](const std::filesystem::path& d) { std::ofstream(d / "chart.pdf") << "earlier"; });
    if (!locked.mounted()) GTEST_SKIP() << "mounting a read-only folder needs root";
    std::string error;
    const auto chart = checkSampleChart();
    EXPECT_FALSE(writeChartPdf(controlDrawing(chart), chart.title, locked / "chart.pdf", &error));
    EXPECT_NE(error.find("chart.pdf"), std::string::npos) << error;
    EXPECT_FALSE(writeChartPng(controlDrawing(chart), locked / "chart.png", &error));
    EXPECT_FALSE(std::filesystem::exists(locked / "chart.png"));
    std::ifstream in(locked / "chart.pdf");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "earlier");
}

int main(int argc, char** argv) { return ketra::test::runTestsWithApplication<QGuiApplication>(argc, argv); }

namespace {

// The value axis names the unit of the values the archive gave, in the charts' spelling.
TEST(ChartAxes, TheValueAxisNamesTheUnitsOfItsPoints) {
    const auto withUnits = [](std::vector<std::string> units) {
        std::vector<ketra::archive::TrendPoint> points;
        for (std::string& u : units) {
            ketra::archive::TrendPoint p;
            p.measuredAt = "2026-10-01T09:00:00";
            p.unit = std::move(u);
            points.push_back(std::move(p));
        }
        return points;
    };
    struct Case {
        ketra::archive::TrendValue value;
        std::vector<std::string> units;
        const char* axis;
    };
    const Case cases[] = {
        {ketra::archive::TrendValue::SampleConcentration, {" мг/Дм3", " мг/Дм3"}, "Концентрация в пробе [мг/дм³]"},
        {ketra::archive::TrendValue::SampleConcentration, {" мг/КГ"}, "Концентрация в пробе [мг/кг]"},
        {ketra::archive::TrendValue::SampleConcentration, {" мг/КГ", "", " мг/Дм3"}, "Концентрация в пробе [мг/кг; мг/дм³]"},
        {ketra::archive::TrendValue::CellConcentration, {" мг/Дм3"}, "Концентрация в ячейке [мг/дм³]"},
        {ketra::archive::TrendValue::CorrectedConcentration, {""}, "Концентрация с учётом разбавления"},
        {ketra::archive::TrendValue::SampleConcentration, {}, "Концентрация в пробе"},
    };
    for (const Case& c : cases) {
        ketra::archive::TrendRequest request;
        request.element = "Pb";
        request.value = c.value;
        const auto points = withUnits(c.units);
        EXPECT_EQ(makeTrendChart(request, points).valueAxis.toStdString(), c.axis);
        EXPECT_EQ(makeControlChart(request, points, {}, {}).valueAxis.toStdString(), c.axis);
    }
}

} // namespace

namespace {

// The points of `line` at these indexes.
std::vector<QPointF> at(const std::vector<QPointF>& line, std::vector<std::size_t> indexes) {
    std::vector<QPointF> out;
    for (const std::size_t i : indexes) out.push_back(line[i]);
    return out;
}

// A line drawn as the chart draws it (segments, antialiased, 1.5 wide) onto white.
QImage drawnLine(const std::vector<QPointF>& points, double scale) {
    QImage image(int(1000 * scale), int(200 * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(scale, scale);
    p.setPen(QPen(Qt::blue, 1.5));
    std::vector<QLineF> segments;
    for (std::size_t i = 1; i < points.size(); ++i) segments.emplace_back(points[i - 1], points[i]);
    p.drawLines(segments.data(), int(segments.size()));
    return image;
}

} // namespace

// Of points sharing a column of pixels the first, the lowest, the highest and the last are kept, in
// their order; points in columns of their own all stay; the column is the device's.
TEST(ChartLine, EachColumnOfPixelsKeepsItsEndsAndItsExtremes) {
    // x 10.0 to 10.9: one column at scale 1, spread over two at scale 2 (10.0-10.4 and 10.5-10.9)
    std::vector<QPointF> column;
    const double ys[] = {50, 52, 20, 49, 51, 90, 48, 50, 47, 55};
    for (int i = 0; i < 10; ++i) column.emplace_back(10.0 + 0.1 * i, ys[i]);
    std::vector<QPointF> risingFirst = column;
    std::swap(risingFirst[2], risingFirst[5]); // the largest y before the smallest
    risingFirst[2].setX(10.2);
    risingFirst[5].setX(10.5);
    const std::vector<QPointF> spread{{1, 5}, {2, 9}, {3, 1}, {4, 7}};
    std::vector<QPointF> lowestFirst = column;
    lowestFirst[0].setY(5);
    struct Case {
        const char* what;
        std::vector<QPointF> points;
        double scale;
        std::vector<QPointF> kept;
    };
    const std::vector<Case> cases{
        {"one column: first, smallest y, largest y, last", column, 1, at(column, {0, 2, 5, 9})},
        {"the largest y before the smallest stays before it", risingFirst, 1, at(risingFirst, {0, 2, 5, 9})},
        {"the first has the smallest y: kept once", lowestFirst, 1, at(lowestFirst, {0, 5, 9})},
        {"a column each: every point", spread, 1, spread},
        {"at scale 2 the column is half as wide", column, 2, at(column, {0, 1, 2, 4, 5, 8, 9})},
        {"nothing", {}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pointsOfLine(c.points, QTransform::fromScale(c.scale, c.scale)), c.kept);
    }
}

// A wandering line of 11,000 points across a chart's width (a dozen in each column of pixels), with
// spikes, drawn from the points kept covers what the line through every point covers: each column's
// inked run reaches as high and as low as the other line's in that column or the next one (a
// stroke 1.5 wide inside a column reaches into its neighbours), within a pixel.
TEST(ChartLine, TheLineOfTheKeptPointsReachesWhereTheLineOfEveryPointReaches) {
    std::vector<QPointF> points;
    double y = 100;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 11000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        y = std::clamp(y + (double((seed >> 8) % 1000) / 1000.0 - 0.5) * 6, 20.0, 180.0);
        const double spike = i % 997 == 0 ? 60 : 0;
        points.emplace_back(20 + 960.0 * i / 11000, y - spike);
    }
    // The highest and lowest inked pixel of each column (none: an empty run).
    struct Run {
        int top = 1 << 20;
        int bottom = -1;
    };
    const auto runs = [](const QImage& image) {
        std::vector<Run> out(std::size_t(image.width()));
        for (int px = 0; px < image.width(); ++px)
            for (int py = 0; py < image.height(); ++py)
                if (image.pixelColor(px, py).red() < 200) {
                    out[std::size_t(px)].top = std::min(out[std::size_t(px)].top, py);
                    out[std::size_t(px)].bottom = py;
                }
        return out;
    };
    // Columns of `a` whose run reaches beyond the runs of `b` in the same column and its neighbours.
    const auto beyond = [](const std::vector<Run>& a, const std::vector<Run>& b) {
        int n = 0;
        for (std::size_t x = 0; x < a.size(); ++x) {
            if (a[x].bottom < 0) continue;
            Run near;
            for (std::size_t k = x == 0 ? 0 : x - 1; k <= std::min(x + 1, b.size() - 1); ++k) {
                near.top = std::min(near.top, b[k].top);
                near.bottom = std::max(near.bottom, b[k].bottom);
            }
            if (a[x].top < near.top - 1 || a[x].bottom > near.bottom + 1) ++n;
        }
        return n;
    };
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        const auto kept = pointsOfLine(points, QTransform::fromScale(scale, scale));
        EXPECT_LT(kept.size(), points.size() / 2);
        const auto every = runs(drawnLine(points, scale));
        const auto thin = runs(drawnLine(kept, scale));
        EXPECT_GT(std::count_if(every.begin(), every.end(), [](const Run& r) { return r.bottom >= 0; }),
                  int(900 * scale));
        EXPECT_EQ(beyond(every, thin), 0);
        EXPECT_EQ(beyond(thin, every), 0);
    }
}

// The chart's times looked up a day at a time are the times each point's own lookup gives, on days
// the clock moves (an hour, half an hour, at midnight) and on the days around them.
TEST(PointTimes, AreThoseOfEachPointLookedUpAlone) {
    const QByteArray zoneBefore = qgetenv("TZ");
    const struct Zone {
        const char* name;
        QDate changes[2];
    } zones[] = {
        {"Europe/Berlin", {QDate(2025, 3, 30), QDate(2025, 10, 26)}},
        {"Australia/Lord_Howe", {QDate(2025, 4, 6), QDate(2025, 10, 5)}},
        {"America/Sao_Paulo", {QDate(2018, 11, 4), QDate(2018, 2, 18)}}, // the clock moved at midnight
        {"Asia/Kolkata", {QDate(2025, 3, 30), QDate(2025, 10, 26)}},
    };
    for (const Zone& zone : zones) {
        qputenv("TZ", zone.name);
        std::vector<ketra::archive::TrendPoint> points;
        for (const QDate& change : zone.changes)
            for (int day = -1; day <= 1; ++day)
                for (int minute = 0; minute < 24 * 60; minute += 10) {
                    ketra::archive::TrendPoint p;
                    p.measuredAt = (change.addDays(day).toString(Qt::ISODate) + QLatin1Char('T') +
                                    QTime(minute / 60, minute % 60, 7).toString(QStringLiteral("HH:mm:ss")))
                                       .toStdString();
                    points.push_back(p);
                }
        ketra::archive::TrendPoint recordedOnly;
        recordedOnly.recordedAt = "2025-03-30T01:30:00.250Z";
        points.push_back(recordedOnly);
        PointTimes times;
        int movedDays = 0;
        std::size_t read = 0; // a time the clock skipped reads as no time, both ways
        for (const auto& p : points) {
            const QDateTime alone = pointTime(p);
            read += alone.isValid() ? 1 : 0;
            EXPECT_EQ(times.of(p), alone) << zone.name << " " << p.measuredAt;
        }
        EXPECT_GT(read, points.size() * 95 / 100) << zone.name;
        // The zones that move their clock do so within the points' days (the cases the day's offset
        // cannot serve are there).
        for (const QDate& change : zone.changes)
            if (QDateTime(change, QTime(12, 0)).offsetFromUtc() != QDateTime(change.addDays(-1), QTime(12, 0)).offsetFromUtc())
                ++movedDays;
        EXPECT_EQ(movedDays, std::string(zone.name) == "Asia/Kolkata" ? 0 : 2) << zone.name;
    }
    if (zoneBefore.isNull()) qunsetenv("TZ");
    else qputenv("TZ", zoneBefore);
}
