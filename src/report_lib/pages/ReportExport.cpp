/*
 * Turns a visit's report pages into output. visitPages picks the pages, renderPages paints them
 * one after another onto a paged device, and renderPage paints one page into an image. writePdf
 * and writeImage build the whole file in memory and hand it to writeWhole, so `out` is touched
 * only once the bytes are complete. Every page goes through drawPage, which sets the shared
 * ReportDocument's element override for that page alone.
 */
#include "report_lib/pages/ReportExport.h"

#include "common/AtomicFile.h"
#include "common/Translate.h"
#include "report_lib/ReportText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace ketra::report {
namespace {

// The override is cleared after each page, so a later drawing without an element (report 1 or 3,
// or the report window) goes back to the protocol's current element.
void drawPage(ReportDocument& doc, const PageSpec& page, PageCanvas& canvas) {
    doc.setElementOverride(page.element);
    doc.draw(page.report, canvas);
    doc.setElementOverride(std::nullopt);
}

} // namespace

// Example: with perElement and elements 2 and 4 selected, the pages are {1}, {2,2}, {2,4} and,
// since flagSum is 2 or more, {3}. With perElement but nothing selected, `any` stays false and one
// report 2 without an element is added instead.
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

bool renderPages(ReportDocument& doc, const std::vector<PageSpec>& pages, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    bool first = true;
    for (const PageSpec& page : pages) {
        // begin() already opened the first page, so a new page is asked for only before the second
        // and later ones.
        if (!first && !device.newPage()) {
            painter.end();
            return false;
        }
        first = false;
        // The smaller of the two ratios keeps the page's proportions. Example: a width ratio of 5
        // and a height ratio of 4 give s = 4, and the page is shifted right by (width −
        // 4·kPageWidth)/2 to centre it; it stays against the top.
        const double sx = static_cast<double>(device.width()) / kPageWidth;
        const double sy = static_cast<double>(device.height()) / kPageHeight;
        const double s = std::min(sx, sy);
        // Without the reset, each page's translate and scale would compound on those of the page
        // before.
        painter.resetTransform();
        painter.translate((device.width() - s * kPageWidth) / 2, 0);
        painter.scale(s, s);
        PageCanvas canvas(painter);
        drawPage(doc, page, canvas);
    }
    return painter.end();
}

namespace {

// Both the path and the reason from writeFileAtomic go into the message; `error` may be null.
bool writeWhole(const QByteArray& bytes, const std::filesystem::path& out, std::string* error) {
    std::string why;
    if (common::writeFileAtomic(out, std::string_view(bytes.constData(), std::size_t(bytes.size())), &why))
        return true;
    if (error != nullptr)
        *error = fillText(common::trText("ReportExport", "не удается записать %1: %2"), {out.string(), why});
    return false;
}

} // namespace

bool writePdf(ReportDocument& doc, const std::vector<PageSpec>& pages, const std::filesystem::path& out,
              std::string* error) {
    QByteArray bytes;
    {
        // The buffer and writer live in this inner scope, so both are gone before the bytes are
        // handed to writeWhole.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(QCoreApplication::translate("ReportExport", "Протокол измерений"));
        pdf.setCreator(QStringLiteral("Ketra-4.4"));
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(8, 8, 8, 8),
                                      QPageLayout::Millimeter));
        // The writer finishes the document (its cross-reference table and end mark) when painting ends.
        if (!renderPages(doc, pages, pdf) || !bytes.trimmed().endsWith("%%EOF")) {
            // On this path `out` is never touched, so an earlier file there stays as it was.
            if (error != nullptr)
                *error = fillText(common::trText("ReportExport", "не удается построить PDF для %1"),
                                  {out.string()});
            return false;
        }
    }
    return writeWhole(bytes, out, error);
}

bool writeImage(const QImage& image, const std::filesystem::path& out, const char* format, std::string* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image and a format the image cannot be saved in both end here, before anything is
    // written to `out`.
    if (image.isNull() || !image.save(&buffer, format)) {
        if (error != nullptr)
            *error = fillText(common::trText("ReportExport", "не удается построить рисунок для %1"),
                              {out.string()});
        return false;
    }
    buffer.close();
    return writeWhole(bytes, out, error);
}

QImage renderPage(ReportDocument& doc, const PageSpec& page, double scale) {
    // Example: scale 2 gives an image twice kPageWidth by twice kPageHeight pixels; the int casts
    // drop any fraction. The fill gives the page a white ground before drawing.
    QImage image(static_cast<int>(kPageWidth * scale), static_cast<int>(kPageHeight * scale),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    PageCanvas canvas(painter);
    drawPage(doc, page, canvas);
    return image;
}

// Integer division drops the remainder: a printable 4960 over 800 page units gives 6. Zero or
// negative page units give 0 instead of a division by zero.
int printerFactor(int printable, int pageUnits) {
    return pageUnits > 0 ? printable / pageUnits : 0;
}

} // namespace ketra::report
