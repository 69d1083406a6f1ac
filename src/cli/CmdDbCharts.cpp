// The chart files of `ketra-cli db trend` and `ketra-cli db control` (see cli/DbCharts.h).
#include "archive/charts/ArchiveCharts.h"
#include "archive/charts/ChartPainter.h"
#include "archive/charts/Repeatability.h"
#include "cli/DbCharts.h"
#include "cli/GuiApplication.h"

#include <iostream>
#include <sstream>

namespace ketra::cli {

// Returns true as soon as any argument is exactly --pdf or --png, whatever follows it; args is
// only read here, so the options are still there for drawChartFiles to take.
bool wantsChartFile(const Args& args) {
    for (const auto& a : args)
        if (a == "--pdf" || a == "--png") return true;
    return false;
}

namespace {

// Six significant digits in the stream's default notation: 0.0123456789 prints as 0.0123457 and
// 1234567 as 1.23457e+06.
std::string numberText(double v) {
    std::ostringstream out;
    out.precision(6);
    out << v;
    return out.str();
}

// The control chart as text: its limits, every point with the rules it breaks, and the verdict.
void printControlChart(const archive::charts::ControlChart& chart) {
    using archive::charts::runRuleText;
    // Without limits the header lines are skipped and only the points are listed.
    if (chart.limits) {
        const auto& l = *chart.limits;
        // The warning and action bounds come from the limits object's own methods, so the text
        // shows whatever those derive from mean and s.
        std::cout << "mean " << numberText(l.mean) << ", s " << numberText(l.s) << " (from " << l.n
                  << " reference points)\nwarning limits " << numberText(l.lowerWarning()) << " .. "
                  << numberText(l.upperWarning()) << "\naction limits " << numberText(l.lowerAction()) << " .. "
                  << numberText(l.upperAction()) << "\n";
    }
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        const auto& p = chart.points[i];
        // A point with no entry in marks counts as breaking no rule, so marks may be shorter than
        // points without reading past its end.
        const unsigned marks = i < chart.marks.size() ? chart.marks[i] : 0;
        std::cout << p.when.toString(Qt::ISODate).toStdString() << "  " << numberText(p.value)
                  << (marks != 0 ? "  " + runRuleText(marks) : std::string()) << "\n";
    }
}

} // namespace

// Takes its own options out of args, so anything left is an unknown argument. Exit codes: 2 for a
// usage error, fail's default when reading or writing fails, 3 for a control chart with a point
// breaking a rule, otherwise 0. A trend chart needs a file name; a control chart without one is
// printed as text instead.
int drawChartFiles(DbChart kind, archive::Archive& archive, const archive::TrendRequest& request, Args& args) {
    const char* name = kind == DbChart::Trend ? "db trend" : "db control";
    std::string pdf, png, from, to;
    takeOption(args, "--pdf", pdf);
    takeOption(args, "--png", png);
    // Only the control chart takes a reference period; for a trend these options stay in args and
    // are rejected just below as unknown arguments.
    if (kind == DbChart::Control) {
        takeOption(args, "--reference-from", from);
        takeOption(args, "--reference-to", to);
    }
    if (!args.empty()) return fail(std::string(name) + ": unknown argument " + args[0], 2);
    // This one flag decides both whether a GUI application is made and whether a control chart is
    // drawn or printed.
    const bool files = !pdf.empty() || !png.empty();
    if (!files && kind == DbChart::Trend) return fail(std::string(name) + ": --pdf and --png take a file name", 2);
    const QDateTime referenceFrom = archive::charts::parseChartDate(from);
    const QDateTime referenceTo = archive::charts::parseChartDate(to, true);
    // Empty options still go through parseChartDate; only a non-empty text that does not parse is
    // an error. The upper end is parsed with the extra true argument.
    if ((!from.empty() && !referenceFrom.isValid()) || (!to.empty() && !referenceTo.isValid()))
        return fail(std::string(name) + ": the reference period takes dates as 2026-01-31 or 31.01.2026", 2);

    // Fonts and painting need a GUI application (off screen without a display).
    const auto app = files ? guiApplication() : nullptr;
    std::string error;
    archive::charts::ChartDrawing drawing;
    QString title;
    std::size_t points = 0;
    std::size_t marked = 0;
    if (kind == DbChart::Trend) {
        const auto chart = archive::charts::readTrendChart(archive, request, &error);
        // On failure the reader leaves the reason in error, which is passed on behind the command
        // name.
        if (!chart) return fail(std::string(name) + ": " + error);
        points = chart->points.size();
        title = chart->title;
        drawing = archive::charts::trendDrawing(*chart);
    } else {
        const auto chart = archive::charts::readControlChart(archive, request, referenceFrom, referenceTo, &error);
        if (!chart) return fail(std::string(name) + ": " + error);
        points = chart->points.size();
        // Counts points, not broken rules: a point whose mask has two rule bits set adds one.
        for (unsigned m : chart->marks) marked += m != 0 ? 1 : 0;
        title = chart->title;
        // Missing limits end a text run with an error, but when drawing files they only give a
        // warning on stderr and the drawing is still made.
        if (!chart->limits) {
            if (!files) return fail(std::string(name) + ": no limits: " + chart->limitsProblem.toStdString());
            std::cerr << "ketra-cli: " << name << ": no limits: " << chart->limitsProblem.toStdString() << "\n";
        }
        if (!files) {
            printControlChart(*chart);
            std::cout << (marked == 0 ? "in control" : "out of control") << "\n";
            // Text mode returns here, before any drawing is built.
            return marked > 0 ? 3 : 0;
        }
        drawing = archive::charts::controlDrawing(*chart);
    }
    // The PDF is written first; if it fails, the PNG is not attempted.
    if (!pdf.empty() && !archive::charts::writeChartPdf(drawing, title, pdf, &error)) return fail(error);
    if (!png.empty() && !archive::charts::writeChartPng(drawing, png, &error)) return fail(error);
    // The summary reads, for example, "12 results, 1 breaking a rule; a.pdf; a.png", with only the
    // file names given.
    std::cout << points << " results";
    if (kind == DbChart::Control) std::cout << ", " << marked << " breaking a rule";
    for (const std::string* f : {&pdf, &png})
        if (!f->empty()) std::cout << "; " << *f;
    std::cout << "\n";
    // A control chart whose points break a rule exits with 3, for a nightly job to notice.
    return kind == DbChart::Control && marked > 0 ? 3 : 0;
}

// Same shape as drawChartFiles, but the exit code 3 and the "out of control" verdict depend only
// on points above the action limit; points carrying only other marks are counted and shown but do
// not change the exit code.
int drawRepeatability(archive::Archive& archive, Args& args) {
    archive::charts::RepeatabilityRequest request;
    std::string pdf, png;
    takeOption(args, "--method", request.method);
    takeOption(args, "--element", request.element);
    takeOption(args, "--from", request.dateFrom);
    takeOption(args, "--to", request.dateTo);
    takeOption(args, "--pdf", pdf);
    takeOption(args, "--png", png);
    if (!args.empty()) return fail("db repeatability: unknown argument " + args[0], 2);
    if (request.method.empty() || request.element.empty())
        return fail("db repeatability: name the method (--method N) and the element (--element Zn)", 2);
    // The parsed dates are only checked and then dropped; the request keeps the texts as typed.
    for (const std::string* d : {&request.dateFrom, &request.dateTo})
        if (!d->empty() && !archive::charts::parseChartDate(*d).isValid())
            return fail("db repeatability: --from and --to take dates as 2026-01-31 or 31.01.2026", 2);
    const bool files = !pdf.empty() || !png.empty();
    // The application is held until the function returns, so it outlives the painting in
    // writeChartPdf and writeChartPng.
    const auto app = files ? guiApplication() : nullptr;
    std::string error;
    const auto chart = archive::charts::readRepeatabilityChart(archive, request, &error);
    if (!chart) return fail("db repeatability: " + error);
    std::size_t aboveAction = 0;
    std::size_t marked = 0;
    // Two counts from one mask: any set bit counts in marked, only kAboveAction counts in
    // aboveAction. A mask with another bit but not kAboveAction counts in marked alone.
    for (unsigned m : chart->marks) {
        marked += m != 0 ? 1 : 0;
        aboveAction += (m & archive::charts::kAboveAction) != 0 ? 1 : 0;
    }
    if (files) {
        const archive::charts::ChartDrawing drawing = archive::charts::repeatabilityDrawing(*chart);
        if (!pdf.empty() && !archive::charts::writeChartPdf(drawing, chart->title, pdf, &error)) return fail(error);
        if (!png.empty() && !archive::charts::writeChartPng(drawing, png, &error)) return fail(error);
        std::cout << chart->points.size() << " pairs, " << marked << " above a limit, " << aboveAction
                  << " above the action limit";
        for (const std::string* f : {&pdf, &png})
            if (!f->empty()) std::cout << "; " << *f;
        std::cout << "\n";
    } else {
        // Each pair prints its two values, the range r_k in percent and the limits carried by that
        // point, so each line shows its own centre, warning and action values.
        for (std::size_t i = 0; i < chart->points.size(); ++i) {
            const auto& p = chart->points[i];
            const auto& l = p.limits;
            std::cout << p.when.toString(Qt::ISODate).toStdString() << "  " << p.label.toStdString() << "  "
                      << numberText(p.x1) << " " << numberText(p.x2) << "  r_k " << numberText(p.range)
                      << " %  (r " << numberText(l.r) << " %: centre " << numberText(l.centre) << ", warning "
                      << numberText(l.warning) << ", action " << numberText(l.action) << ")"
                      << (chart->marks[i] != 0 ? "  " + archive::charts::repeatabilityMarkText(chart->marks[i])
                                               : std::string())
                      << "\n";
        }
        // This count is reported only in text mode, not in the file summary.
        if (chart->resultsWithoutNorms > 0)
            std::cout << chart->resultsWithoutNorms << " results without accuracy norms left out\n";
        std::cout << (aboveAction == 0 ? "in control" : "out of control") << "\n";
    }
    // Both modes end with the same exit rule: 3 when any pair is above the action limit.
    return aboveAction > 0 ? 3 : 0;
}

} // namespace ketra::cli
