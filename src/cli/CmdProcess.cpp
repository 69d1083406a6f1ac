// ketra-cli process: automatic processing of a protocol file in place, as "Все пики" does it.
#include "cli/Command.h"
#include "cli/Json.h"
#include "cli/ShownWords.h"
#include "common/CodePage.h"
#include "common/NumberFormat.h"
#include "importer/ShownText.h"
#include "processing/ProcessingSession.h"
#include "protocol/ProtocolFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace ketra::cli {
namespace {

using namespace ketra::processing;

// Collects every message the protocol reader sends, joined by "; ", so that a read failure can be
// reported on one line.
class CollectingSink : public common::MessageSink {
public:
    void showMessage(std::string_view text) override {
        if (!m_text.empty()) m_text += "; ";
        m_text += text;
    }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

// The shortest text that reads back to the same value.
std::string number(double v) {
    // Non-finite values become the literal null, which is also valid JSON. to_chars without a
    // precision writes the shortest form that reads back exactly, for example 0.1 as "0.1".
    if (!std::isfinite(v)) return "null";
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// A value kept in single precision (the marks are points of the window): the shortest text that
// reads back to the same single-precision value.
std::string single(double v) {
    // A double that a float cannot hold exactly, such as 0.1, falls back to number(). A value that
    // a float holds exactly is written in float's shortest form, so double(0.1f) prints as "0.1"
    // rather than 0.100000001490116.
    const float f = static_cast<float>(v);
    if (!std::isfinite(v) || static_cast<double>(f) != v) return number(v);
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}

// PeakStage::None, and any value not handled above, reads "none".
const char* stageName(PeakStage s) {
    switch (s) {
    case PeakStage::GlobalExtrema:
        return "extrema";
    case PeakStage::LocalMaxima:
        return "local-maxima";
    case PeakStage::Tangents:
        return "tangents";
    case PeakStage::None:
        break;
    }
    return "none";
}

// NotStoredReason::None maps to an empty text; the callers print a reason only for reports that
// were not stored.
const char* reasonText(NotStoredReason r) {
    switch (r) {
    case NotStoredReason::TooFewCurves:
        return "the protocol has fewer than three curves";
    case NotStoredReason::NoPeakOnLastCurve:
        return "no peak found on the last curve";
    case NotStoredReason::WriteFailed:
        return "the protocol file could not be written";
    case NotStoredReason::CurveCountMismatch:
        return "the curve count in the file's header is not the number of curves in it (damaged header); "
               "nothing was written";
    case NotStoredReason::None:
        break;
    }
    return "";
}

// The figures of the last kind processed for one element, used by both the text and the JSON
// output.
struct Summary {
    double cell = 0;
    bool hasSample = false;
    double sample = 0;
    bool hasError = false;
    double error = 0;
};

// When no kind was processed (lastKind < 1), every field stays zero and false. The sample figure
// is computed even without a sample factor but is read only when hasSample is set. The error
// figure counts only when lastKind is 4 or more.
Summary summarize(const ElementRunReport& r) {
    Summary s;
    const int k = r.lastKind;
    if (k < 1) return s;
    s.cell = r.results.cellConcentration(k, r.mode);
    s.hasSample = r.hasSampleFactor;
    s.sample = s.cell * r.sampleFactor;
    s.hasError = k >= 4;
    s.error = r.results.error(k, r.mode);
    return s;
}

const char* verdictName(Verdict v) {
    switch (v) {
    case Verdict::Reliable:
        return "надёжно";
    case Verdict::Check:
        return "проверьте";
    case Verdict::None:
        break;
    }
    return "";
}

// Shares of zero and above get a leading "+". The share is scaled to percent before formatting, so
// 0.034 is formatted from 3.4.
std::string signedPercent(double share) {
    return (share >= 0 ? "+" : "") + common::formatFixed(100.0 * share, 0, 1) + " %";
}

// The dilution-corrected figures under the classic ones.
void printQuality(const ResultQuality& q, const std::string& unit) {
    // When no corrected result is available, only the verdict text explains why.
    if (!q.available) {
        std::cout << "  corrected for dilution: none (" << q.verdictText() << ")\n";
        return;
    }
    std::cout << "  corrected for dilution: cell " << number(q.cellConcentration);
    // With a sample factor, the sample concentration is shown with its interval and unit; without
    // one, the cell half-width follows the cell figure instead.
    if (q.hasSampleFactor)
        std::cout << ", in sample "
                  << formatWithInterval(q.sampleConcentration, q.hasInterval, q.sampleHalfWidth)
                  << shownWord(unit);
    else
        std::cout << " ± " << number(q.cellHalfWidth);
    if (q.hasInterval)
        std::cout << " (95 %, t " << common::formatFixed(q.studentT, 0, 3) << ", n " << q.points << ")\n";
    else
        std::cout << " (no interval: fewer than three points)\n";
    if (q.hasRSquared) std::cout << "  R²: " << common::formatFixed(q.rSquared, 0, 5) << "\n";
    if (q.blankSubtracted) {
        std::cout << "  background subtracted: " << number(q.blankSignal) << " ± " << number(q.blankNoise)
                  << " (noise of one signal " << number(q.signalNoise) << ")";
        if (q.blankIndistinct) std::cout << ", not distinct from the noise";
        if (q.blankShifted)
            std::cout << ", its peak at " << single(q.blankPotential) << " V, the sample's at "
                      << single(q.samplePotential) << " V";
        if (q.hasWithoutBlank)
            std::cout << "; without it: cell " << number(q.cellWithoutBlank)
                      << (q.hasSampleFactor ? ", in sample " + number(q.sampleWithoutBlank) + shownWord(unit)
                                            : std::string());
        std::cout << "\n";
    }
    if (q.hasInterval)
        std::cout << "  standard error: line " << number(q.lineStandardError) << ", shared offset "
                  << number(q.offsetStandardError) << "\n";
    for (const AdditionCheck& c : q.additions) {
        // Kinds are numbered from 3 here, so kind 3 prints as addition 1.
        std::cout << "  addition " << c.kind - 2 << ": residual " << signedPercent(c.relativeResidual);
        if (c.hasSingleEstimate)
            std::cout << ", single estimate " << number(c.singleEstimate) << " ("
                      << signedPercent(c.singleDeviation) << ")";
        if (c.hasStep) std::cout << ", step " << common::formatFixed(c.stepRatio, 0, 2);
        std::cout << "\n";
    }
    std::cout << "  verdict: " << shownWord(q.verdictText()) << "\n";
}

// Absent figures are written as null rather than left out. When the result is not available, only
// available, points, clipped, verdict, reasons and text are written.
std::string qualityJson(const ResultQuality& q) {
    std::ostringstream o;
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    o << "{\"available\":" << flag(q.available) << ",\"points\":" << q.points;
    if (q.available) {
        o << ",\"cellConcentration\":" << number(q.cellConcentration)
          << ",\"sampleConcentration\":" << (q.hasSampleFactor ? number(q.sampleConcentration) : "null");
        if (q.hasInterval)
            o << ",\"standardError\":" << number(q.standardError)
              << ",\"degreesOfFreedom\":" << q.degreesOfFreedom << ",\"t\":" << number(q.studentT)
              << ",\"cellHalfWidth95\":" << number(q.cellHalfWidth)
              << ",\"sampleHalfWidth95\":" << (q.hasSampleFactor ? number(q.sampleHalfWidth) : "null");
        else
            o << ",\"standardError\":null,\"cellHalfWidth95\":null,\"sampleHalfWidth95\":null";
        if (q.hasInterval)
            o << ",\"lineStandardError\":" << number(q.lineStandardError)
              << ",\"offsetStandardError\":" << number(q.offsetStandardError);
        o << ",\"signalNoise\":" << number(q.signalNoise) << ",\"background\":";
        if (q.blankSubtracted) {
            o << "{\"signal\":" << number(q.blankSignal) << ",\"uncertainty\":" << number(q.blankNoise)
              << ",\"indistinct\":" << flag(q.blankIndistinct) << ",\"shifted\":" << flag(q.blankShifted)
              << ",\"potential\":" << (q.blankShifted ? single(q.blankPotential) : "null")
              << ",\"samplePotential\":" << (q.blankShifted ? single(q.samplePotential) : "null")
              << ",\"cellWithout\":" << (q.hasWithoutBlank ? number(q.cellWithoutBlank) : "null")
              << ",\"sampleWithout\":"
              << (q.hasWithoutBlank && q.hasSampleFactor ? number(q.sampleWithoutBlank) : "null") << "}";
        } else {
            o << "null";
        }
        o << ",\"rSquared\":" << (q.hasRSquared ? number(q.rSquared) : "null") << ",\"additions\":[";
        for (std::size_t i = 0; i < q.additions.size(); ++i) {
            const AdditionCheck& c = q.additions[i];
            o << (i ? "," : "") << "{\"kind\":" << c.kind << ",\"x\":" << number(c.x)
              << ",\"y\":" << number(c.y) << ",\"residual\":" << number(c.residual)
              << ",\"relativeResidual\":" << number(c.relativeResidual)
              << ",\"singleEstimate\":" << (c.hasSingleEstimate ? number(c.singleEstimate) : "null")
              << ",\"stepRatio\":" << (c.hasStep ? number(c.stepRatio) : "null")
              << ",\"offLine\":" << flag(c.offLine) << ",\"estimateOff\":" << flag(c.estimateOff)
              << ",\"stepOff\":" << flag(c.stepOff) << "}";
        }
        o << "]";
    }
    o << ",\"clipped\":" << flag(q.clipped)
      << ",\"verdict\":" << (q.verdict == Verdict::None ? "null" : jsonString(verdictName(q.verdict)))
      << ",\"reasons\":[";
    for (std::size_t i = 0; i < q.reasons.size(); ++i)
        o << (i ? "," : "") << jsonString(q.reasons[i]);
    o << "],\"text\":" << jsonString(q.verdictText()) << "}";
    return o.str();
}

void printText(const std::vector<ElementRunReport>& reports) {
    for (const auto& r : reports) {
        const Summary s = summarize(r);
        const bool area = r.mode == kSignalArea;
        std::cout << "element " << r.element << " " << common::cp1251ToUtf8(r.symbol) << ": "
                  << (r.stored ? "stored" : std::string("not stored (") + reasonText(r.reason) + ")") << "\n";
        if (!r.writeError.empty()) std::cout << "  error: " << r.writeError << "\n";
        // Kinds 1 through lastKind are listed. A kind without a peak prints "no peak" and has no
        // marks or value.
        for (int k = 1; k <= r.lastKind; ++k) {
            const KindRunReport& kr = r.kinds[k];
            std::cout << "  kind " << k << " " << shownKind(k) << ": ";
            if (kr.stage == PeakStage::None) {
                std::cout << "no peak\n";
                continue;
            }
            std::cout << "marks";
            // Every mark in kr.marks is printed, with potential and current in single-precision
            // form.
            for (const Mark& m : kr.marks)
                std::cout << " (" << single(m.potential) << ", " << single(m.current) << ")";
            std::cout << " [" << stageName(kr.stage) << "] " << (area ? "S=" : "H=")
                      << number(area ? r.results.area[k] : r.results.height[k])
                      << (kr.clipped ? " clipped" : "") << "\n";
        }
        std::cout << "  dC:";
        // The added concentrations for kinds 2 to 6 are always printed, even for kinds beyond
        // lastKind.
        for (int k = 2; k <= 6; ++k)
            std::cout << " " << number(r.results.addedConcentration[k]);
        std::cout << "\n  cell concentration: " << number(s.cell) << "\n";
        if (s.hasSample)
            std::cout << "  in sample: " << common::formatFixed(s.sample, 7, 4) << shownWord(r.unit) << "\n";
        if (s.hasError)
            std::cout << importer::fillArgs(common::trText("CmdProcess", "  Пи: %1 %"),
                                            {common::formatFixed(s.error, 6, 3)})
                      << "\n";
        // A clipped peak anywhere in the result marks it as not valid, but the figures above are
        // still shown.
        if (r.clipped())
            std::cout << "  result not valid: a peak it rests on is clipped at the top of the scale; "
                         "measure on a wider current range\n";
        printQuality(r.quality, r.unit);
    }
}

// The whole document is built in memory and written with one output call.
void printJson(const std::string& file, const std::vector<ElementRunReport>& reports) {
    std::ostringstream o;
    o << "{\"file\":" << jsonString(file) << ",\"elements\":[";
    for (std::size_t n = 0; n < reports.size(); ++n) {
        const auto& r = reports[n];
        const Summary s = summarize(r);
        const bool area = r.mode == kSignalArea;
        o << (n ? "," : "") << "{\"element\":" << r.element
          << ",\"symbol\":" << jsonString(common::cp1251ToUtf8(r.symbol)) << ",\"mode\":\""
          << (area ? "area" : "height") << "\",\"stored\":" << (r.stored ? "true" : "false")
          << ",\"reason\":" << (r.stored ? "null" : jsonString(reasonText(r.reason))) << ",\"kinds\":[";
        for (int k = 1; k <= r.lastKind; ++k) {
            const KindRunReport& kr = r.kinds[k];
            o << (k > 1 ? "," : "") << "{\"kind\":" << k
              << ",\"found\":" << (kr.stage != PeakStage::None ? "true" : "false") << ",\"stage\":\""
              << stageName(kr.stage) << "\"";
            if (kr.stage != PeakStage::None) {
                o << ",\"marks\":[";
                // Exactly three marks are written for each kind that has a peak, whereas the text
                // output prints every mark in kr.marks.
                for (int j = 0; j < 3; ++j)
                    o << (j ? "," : "") << "[" << single(kr.marks[j].potential) << ","
                      << single(kr.marks[j].current) << "]";
                o << "]";
            }
            o << ",\"" << (area ? "S" : "H")
              << "\":" << number(area ? r.results.area[k] : r.results.height[k])
              << ",\"clipped\":" << (kr.clipped ? "true" : "false") << "}";
        }
        o << "],\"deltaC\":[";
        for (int k = 2; k <= 6; ++k)
            o << (k > 2 ? "," : "") << number(r.results.addedConcentration[k]);
        o << "],\"cellConcentration\":" << number(s.cell)
          << ",\"sampleConcentration\":" << (s.hasSample ? number(s.sample) : "null")
          << ",\"unit\":" << jsonString(r.unit) << ",\"error\":" << (s.hasError ? number(s.error) : "null")
          << ",\"clipped\":" << (r.clipped() ? "true" : "false") << ",\"quality\":" << qualityJson(r.quality)
          << "}";
    }
    o << "]}\n";
    std::cout << o.str();
}

// Each comma-separated item must be one digit from 1 to 5. "1,2,5" gives {1,2,5}, while "10" and
// "1,,2" are rejected. getline yields no item after a trailing comma, so "1," gives {1}, and an
// empty text gives no items and fails.
bool parseElements(const std::string& text, std::vector<int>& out) {
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        if (item.size() != 1 || item[0] < '1' || item[0] > '5') return false;
        out.push_back(item[0] - '0');
    }
    return !out.empty();
}

int runProcess(const Args& input) {
    Args args = input;
    std::string elementsText, modeText;
    const bool haveElements = takeOption(args, "--elements", elementsText);
    takeOption(args, "--mode", modeText);
    const bool zero = takeFlag(args, "--zero-background");
    const bool json = takeFlag(args, "--json");
    // A single argument that looks like an option is refused instead of being treated as the file
    // name.
    if (args.size() != 1 || args[0].starts_with("--"))
        return fail(
            "usage: process FILE [--elements 1,2,5] [--mode height|area] [--zero-background] [--json]", 2);
    // Height is the default, both without --mode and with "--mode height"; any word other than
    // height or area fails.
    int mode = kSignalHeight;
    if (modeText == "area")
        mode = kSignalArea;
    else if (!modeText.empty() && modeText != "height")
        return fail("--mode takes height or area", 2);
    std::vector<int> elements;
    if (haveElements && !parseElements(elementsText, elements))
        return fail("--elements takes element slots 1..5 separated by commas", 2);

    const std::string file = args[0];
    // The reader takes a missing file for an empty one (a format message): say what it is.
    std::error_code ec;
    // symlink_status is checked too, so a dangling link counts as present and goes on to the
    // reader, which reports it itself.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec)) &&
        !std::filesystem::exists(file, ec))
        return fail("cannot read " + file + ": no such file");
    protocol::ProtocolRecord record;
    CollectingSink sink;
    // The reader sends its problems to the sink. Failure is detected through record.status, not
    // through a return value.
    protocol::readProtocolFile(file, record, sink);
    if (record.status == protocol::kStatusReadFailed)
        return fail(sink.text().empty() ? "cannot read " + file : oneLine(sink.text()));

    // Without --elements, every slot whose symbol holds a non-blank character is processed.
    if (!haveElements) {
        for (int e = 1; e <= protocol::kElements; ++e)
            if (record.elementSymbol(e).view().find_first_not_of(' ') != std::string_view::npos)
                elements.push_back(e);
    }
    // The session is given the file path so that runAutomatic can store its results back into the
    // same protocol file.
    ProcessingSession session(record);
    session.setProtocolPath(file);
    const auto reports = session.runAutomatic(elements, mode, zero);
    // The report is printed before write failures are checked, so it appears even when the command
    // then exits with a failure.
    if (json)
        printJson(file, reports);
    else
        printText(reports);
    // The first report that failed to write, or that met a damaged curve count, decides the error
    // message and the exit status.
    for (const auto& r : reports) {
        if (r.reason == NotStoredReason::WriteFailed) return fail("cannot write " + file + ": " + r.writeError);
        if (r.reason == NotStoredReason::CurveCountMismatch)
            return fail("nothing stored in " + file + ": the header gives " + std::to_string(int(record.curveCount)) +
                        " curves, the file holds at most " + std::to_string(protocol::kCurveKinds));
    }
    return 0;
}

CommandRegistrar reg("process",
                     "process FILE [--elements 1,2,5] [--mode height|area] [--zero-background] [--json]  "
                     "automatic peak processing of a protocol file",
                     &runProcess);

} // namespace
} // namespace ketra::cli
