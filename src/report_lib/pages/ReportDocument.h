#pragma once
// One visit to the reports: the request, the protocol as last read, the look settings, the
// requisites, and the drawing of the three report pages onto a PageCanvas. The report window, the
// printer, the PDF and picture exports and ketra-cli all draw through this class.
#include "report_lib/ExchangeFiles.h"
#include "report_lib/pages/PageCanvas.h"
#include "report_lib/ReportProtocol.h"
#include "report_lib/ReportRequest.h"
#include "report_lib/ReportSettings.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace ketra::report {

struct Requisites {
    enum Index { File, Sample, Object, Phone, Fax, Person, Address, Checker, Count };
    std::array<std::string, Count> fields; // UTF-8, at most 255 characters each
    friend bool operator==(const Requisites&, const Requisites&) = default;
};

inline constexpr std::size_t kRequisiteLength = 255;
// The first 255 characters of a typed requisite.
std::string cutRequisite(std::string_view utf8);

// The requisites a chemist typed are kept for the next reports (the sample, the analyst ...): one
// line each in Windows-1251, after the file requisite, which belongs to each protocol.
std::filesystem::path keptRequisitesPath(const std::filesystem::path& programDir);
// The kept requisites, the file requisite empty; all empty when none were kept.
Requisites readKeptRequisites(const std::filesystem::path& programDir);
// False and `error` when the file could not be written.
bool keepRequisites(const std::filesystem::path& programDir, const Requisites& requisites, std::string* error);

class ReportDocument {
public:
    ReportDocument(std::filesystem::path programDir, ReportRequest request);

    const std::filesystem::path& programDir() const { return m_programDir; }
    const ReportRequest& request() const { return m_request; }
    const protocol::ProtocolRecord& record() const { return m_record; }
    // The record as last read, untouched by drawing (the curve graph lays the potentials out anew in
    // the record it draws): what a result's standing is judged on.
    const protocol::ProtocolRecord& recordAsRead() const { return m_asRead; }
    ReportSettings& settings() { return m_settings; }
    const ReportSettings& settings() const { return m_settings; }
    Requisites& requisites() { return m_requisites; }
    const Requisites& requisites() const { return m_requisites; }

    // Reads the request's protocol into a fresh record (the start of a visit).
    ReadOutcome readFresh();
    // Reads it again over the record as it is (before each drawing).
    ReadOutcome reread();
    // Why the last reading was NotOpened or Incomplete (UTF-8); empty after a whole reading.
    const std::string& readProblem() const { return m_readProblem; }

    // Number of selected elements: the sum of the five flags.
    int flagSum() const;
    bool selected(int element) const { return m_request.flags[element - 1] == 1; }

    // Draws report 1, 2 or 3 onto the page, reading the protocol again first.
    void draw(int report, PageCanvas& canvas);

    // Report 2 describes this element instead of the protocol's current one (ketra-cli draws one
    // page per selected element).
    void setElementOverride(std::optional<int> element) { m_elementOverride = element; }

private:
    struct GraphScale {
        double kx = 0;
        double ky = 0;
    };
    struct Area {
        int left, top, right, bottom;
    };

    int element() const; // the element reports 1 and 2 describe (1..5)
    RFont textFont(int size, bool bold = false) const;
    std::string elementTitle(int e) const;

    void drawTitle(PageCanvas& c, int report);
    void drawElementTitle(PageCanvas& c, int x, int y);
    void drawGeneralInfo(PageCanvas& c);
    void drawLegend(PageCanvas& c, int count, int captionY, int rowY, int boxBottom, bool twoRows);
    void drawParameterTable(PageCanvas& c, int top);
    void drawComments(PageCanvas& c, const std::string& title, int titleX, int titleY);
    void drawCurveGraph(PageCanvas& c, Area a);
    void drawCurve(PageCanvas& c, int kind, const std::vector<QPoint>& points, const std::vector<bool>& drawn,
                   Area a, bool rightToLeft);
    void drawPeakGraph(PageCanvas& c);
    void drawConcentrationGraph(PageCanvas& c);
    void drawResults(PageCanvas& c);
    void drawResultsTable(PageCanvas& c);
    void drawShortParameterTable(PageCanvas& c);
    void separator(PageCanvas& c, int y);

    void drawReport1(PageCanvas& c);
    void drawReport2(PageCanvas& c);
    void drawReport3(PageCanvas& c);

    std::filesystem::path m_programDir;
    ReportRequest m_request;
    protocol::ProtocolRecord m_record;
    protocol::ProtocolRecord m_asRead;
    std::string m_readProblem;
    ReportSettings m_settings;
    Requisites m_requisites;
    std::optional<int> m_elementOverride;

    // What a drawing keeps from the previous one where the page leaves it unchanged.
    Colour m_legendColour = kBlack;
    std::string m_elementTitle;
    GraphScale m_curveScale;
    GraphScale m_peakScale;
    GraphScale m_concScale;
};

// How each element's stored result stands, as the reports show it: the problem that keeps it from
// being a result (out of date, clipped, impossible) and the verdict of its assessment, led by that
// problem when the assessment does not name it (never "надёжно" beside a problem). Elements without
// a stored result have neither.
ResultNotes resultNotes(const protocol::ProtocolRecord& r);

// The number of curves a report draws: the record's curve count, at most six.
int measuredCurves(const protocol::ProtocolRecord& r);
// Fixed-point with `decimals` and minimum `width`, then every blank removed.
std::string fixedNoBlanks(double v, int width, int decimals);
// Every blank removed.
std::string noBlanks(std::string_view s);

} // namespace ketra::report
