#include "report_lib/ReportExport.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace ketra::report {
namespace {

void drawPage(ReportDocument& doc, const PageSpec& page, PageCanvas& canvas) {
    doc.setElementOverride(page.element);
    doc.draw(page.report, canvas);
    doc.setElementOverride(std::nullopt);
}

} // namespace

std::vector<PageSpec> visitPages(const ReportDocument& doc, bool perElement) {
    std::vector<PageSpec> pages{{1, std::nullopt}};
    bool any = false;
    if (perElement) {
        for (int e = 1; e <= 5; ++e) {
            if (!doc.selected(e)) continue;
            pages.push_back({2, e});
            any = true;
        }
    }
    if (!any) pages.push_back({2, std::nullopt});
    if (doc.flagSum() >= 2) pages.push_back({3, std::nullopt});
    return pages;
}

void renderPages(ReportDocument& doc, const std::vector<PageSpec>& pages, QPagedPaintDevice& device) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing, false);
    bool first = true;
    for (const PageSpec& page : pages) {
        if (!first) device.newPage();
        first = false;
        const double sx = static_cast<double>(device.width()) / kPageWidth;
        const double sy = static_cast<double>(device.height()) / kPageHeight;
        const double s = std::min(sx, sy);
        painter.resetTransform();
        painter.translate((device.width() - s * kPageWidth) / 2, 0);
        painter.scale(s, s);
        PageCanvas canvas(painter);
        drawPage(doc, page, canvas);
    }
}

bool writePdf(ReportDocument& doc, const std::vector<PageSpec>& pages, const std::filesystem::path& out,
              std::string* error) {
    const std::filesystem::path temp = out.string() + ".part";
    {
        QPdfWriter pdf(QString::fromStdString(temp.string()));
        pdf.setTitle(QStringLiteral("Протокол измерений"));
        pdf.setCreator(QStringLiteral("Ketra-4.4"));
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(8, 8, 8, 8),
                                      QPageLayout::Millimeter));
        renderPages(doc, pages, pdf);
    }
    std::error_code ec;
    if (!std::filesystem::exists(temp, ec)) {
        if (error != nullptr) *error = "не удается записать " + out.string();
        return false;
    }
    std::filesystem::rename(temp, out, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        if (error != nullptr) *error = "не удается записать " + out.string() + ": " + ec.message();
        return false;
    }
    return true;
}

QImage renderPage(ReportDocument& doc, const PageSpec& page, double scale) {
    QImage image(static_cast<int>(kPageWidth * scale), static_cast<int>(kPageHeight * scale),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PageCanvas canvas(painter);
    drawPage(doc, page, canvas);
    return image;
}

int printerFactor(int printable, int pageUnits) {
    return pageUnits > 0 ? printable / pageUnits : 0;
}

} // namespace ketra::report
