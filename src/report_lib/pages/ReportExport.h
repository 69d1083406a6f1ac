#pragma once
// Report pages to a PDF (vector, text selectable, one page per report page), to pictures and to a
// printer, all drawn by ReportDocument.
#include "report_lib/pages/ReportDocument.h"

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace ketra::report {

struct PageSpec {
    PageSpec() = default;
    PageSpec(int reportNumber, std::optional<int> reportElement = std::nullopt)
        : report(reportNumber), element(reportElement) {}
    int report = 1;
    std::optional<int> element; // report 2: the element it describes (none: the protocol's current one)
    friend bool operator==(const PageSpec&, const PageSpec&) = default;
};

// The pages a visit shows: report 1, report 2, and report 3 when two or more elements are selected.
// With `perElement`, report 2 once for each selected element.
std::vector<PageSpec> visitPages(const ReportDocument& doc, bool perElement);

// Draws the pages onto a paged device, each scaled evenly to the device's page. False when the
// painting could not begin or end (the device could not be written).
bool renderPages(ReportDocument& doc, const std::vector<PageSpec>& pages, QPagedPaintDevice& device);
// Writes a PDF (A4). The document is made whole in memory first and then written to a temporary
// file that is flushed, closed and renamed over `out`: a failed write (a full disk, a read-only
// folder) leaves any earlier file as it was and says why in `error`.
bool writePdf(ReportDocument& doc, const std::vector<PageSpec>& pages, const std::filesystem::path& out,
              std::string* error = nullptr);
// Writes a picture the same way (`format` as QImage names it: "PNG", "BMP", "JPG").
bool writeImage(const QImage& image, const std::filesystem::path& out, const char* format,
                std::string* error = nullptr);
// The page picture, `scale` page units to a pixel multiplier.
QImage renderPage(ReportDocument& doc, const PageSpec& page, double scale = 1.0);

// Printer drawing: whole-number factors of the printable area over the page size.
int printerFactor(int printable, int pageUnits);

} // namespace ketra::report
