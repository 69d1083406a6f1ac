// The chart files of `ketra-cli db trend` and `ketra-cli db control` (see cli/DbCharts.h).
#include "archive/charts/ArchiveCharts.h"
#include "archive/charts/ChartPainter.h"
#include "cli/DbCharts.h"
#include "cli/GuiApplication.h"

#include <iostream>

namespace ketra::cli {

bool wantsChartFile(const Args& args) {
    for (const auto& a : args)
        if (a == "--pdf" || a == "--png") return true;
    return false;
}

int drawChartFiles(DbChart kind, archive::Archive& archive, const archive::TrendRequest& request, Args& args) {
    const char* name = kind == DbChart::Trend ? "db trend" : "db control";
    std::string pdf, png, from, to;
    takeOption(args, "--pdf", pdf);
    takeOption(args, "--png", png);
    if (kind == DbChart::Control) {
        takeOption(args, "--reference-from", from);
        takeOption(args, "--reference-to", to);
    }
    if (!args.empty()) return fail(std::string(name) + ": unknown argument " + args[0], 2);
    if (pdf.empty() && png.empty()) return fail(std::string(name) + ": --pdf and --png take a file name", 2);
    const QDateTime referenceFrom = archive::charts::parseChartDate(from);
    const QDateTime referenceTo = archive::charts::parseChartDate(to, true);
    if ((!from.empty() && !referenceFrom.isValid()) || (!to.empty() && !referenceTo.isValid()))
        return fail(std::string(name) + ": the reference period takes dates as 2026-01-31 or 31.01.2026", 2);

    // Fonts and painting need a GUI application (off screen without a display).
    const auto app = guiApplication();
    std::string error;
    archive::charts::ChartDrawing drawing;
    QString title;
    std::size_t points = 0;
    std::size_t marked = 0;
    if (kind == DbChart::Trend) {
        const auto chart = archive::charts::readTrendChart(archive, request, &error);
        if (!chart) return fail(std::string(name) + ": " + error);
        points = chart->points.size();
        title = chart->title;
        drawing = archive::charts::trendDrawing(*chart);
    } else {
        const auto chart = archive::charts::readControlChart(archive, request, referenceFrom, referenceTo, &error);
        if (!chart) return fail(std::string(name) + ": " + error);
        points = chart->points.size();
        for (unsigned m : chart->marks) marked += m != 0 ? 1 : 0;
        title = chart->title;
        drawing = archive::charts::controlDrawing(*chart);
        if (!chart->limits) std::cerr << "ketra-cli: " << name << ": no limits: " << chart->limitsProblem.toStdString() << "\n";
    }
    if (!pdf.empty() && !archive::charts::writeChartPdf(drawing, title, pdf, &error)) return fail(error);
    if (!png.empty() && !archive::charts::writeChartPng(drawing, png, &error)) return fail(error);
    std::cout << points << " results";
    if (kind == DbChart::Control) std::cout << ", " << marked << " breaking a rule";
    for (const std::string* f : {&pdf, &png})
        if (!f->empty()) std::cout << "; " << *f;
    std::cout << "\n";
    // As the text of `db control`: 3 when a point breaks a rule, for a nightly job to notice.
    return kind == DbChart::Control && marked > 0 ? 3 : 0;
}

} // namespace ketra::cli
