/*
 * Builds the report on one sample from several protocols measured on it. Each protocol, or its
 * archived copy, becomes a Determination with one value per element that has a stored result.
 * buildSampleReport checks that the determinations agree (same method, same sample kind, no
 * measurement twice) and gathers each element's accepted values as parallel determinations for
 * methods::evaluateElement to judge against the method's accuracy norms. drawSampleReport lays the
 * report out on one page, which renderSampleReport paints on a device and writeSampleReportPdf
 * writes atomically as a PDF. Refusal reasons and result lines stay Russian for the archive and
 * are translated only where they are shown.
 */
#include "report_lib/pages/SampleReport.h"

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "methods/MethodLibrary.h"
#include "methods/MethodRecord.h"
#include "processing/ResultQuality.h"
#include "processing/StandardAdditions.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ResultFreshness.h"
#include "report_lib/ReportProtocol.h"
#include "common/Translate.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ketra::report {
namespace {

// `error` may be null, and the text is then dropped.
void setError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

// Strips spaces, tabs, CR and LF from both ends; an all-blank string gives an empty one. Example:
// "  Ж \r" becomes "Ж".
std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Why element `e`'s stored result is no determination, or "": what report 2 says of it (out of date,
// clipped, impossible), or an unknown sample amount.
// The reason stays Russian in the determination (it goes on into the archive's records); the report
// prints it translated (shownRefusal).
constexpr const char* kNoSampleAmount = KETRA_TRANSLATE_NOOP(
    "SampleReport", "концентрация в пробе не определена: не задан объём или навеска пробы");

// A problem with the stored result takes precedence over a missing sample amount: a clipped result
// with no volume set is refused for the clipping. An empty return means the value counts.
std::string refusal(const protocol::ProtocolRecord& r, int e, double cell, bool hasFactor) {
    const std::string problem = processing::storedResultProblem(r, e, cell);
    if (!problem.empty()) return problem;
    if (!hasFactor) return kNoSampleAmount;
    return {};
}

// Russian units as rep.unit stores them; shownUnit matches against these to know what it may
// translate.
constexpr const char* kUnits[] = {KETRA_TRANSLATE_NOOP("SampleReport", "мг/дм³"),
                                  KETRA_TRANSLATE_NOOP("SampleReport", "мг/кг")};
// The archive's Russian text; resultLine asks for the translated text separately when the line is
// shown.
constexpr std::string_view kNotAccepted = "нет результата: определение не принято";

// A text of this file kept in a constant (marked above), in the interface's language.
std::string shownText(const char* source) {
    return common::trText("SampleReport", source);
}

// Four significant digits, decimal comma: a parallel value as measured, before any rounding.
std::string measured(double v) {
    // Zero and non-finite values have no logarithm, so they take four decimals. Otherwise the
    // decimals are 3 minus the exponent: 12.345 has exponent 1 and gets 2 decimals, 0.004567 has
    // −3 and gets 6, and 12345 has 4 and gets max(0, −1) = 0.
    if (v == 0 || !std::isfinite(v)) return methods::decimalText(v, 4);
    const int e = int(std::floor(std::log10(std::fabs(v))));
    return methods::decimalText(v, std::max(0, 3 - e));
}

} // namespace

namespace {

// Elements whose symbol is blank or "-", or that have no stored results, are skipped, so `values`
// may be empty. Each value is the concentration cell times the sample factor; when there is no
// usable factor, the value carries a refusal and buildSampleReport never uses the number.
Determination determinationOf(const protocol::ProtocolRecord& r, const std::filesystem::path& protocol) {
    Determination d;
    d.protocol = protocol;
    d.fileName = protocol.filename().string();
    d.methodNumber = methods::removeBlanks(r.methodNumber.view());
    d.measurementDate = trimmed(r.measurementDate.utf8());
    d.measurementTime = trimmed(r.measurementTime.utf8());
    d.sampleKind = trimmed(r.sampleKind.utf8());
    double factor = 0;
    // A factor of zero counts as no factor, since every value would come out as zero.
    const bool hasFactor = processing::sampleFactor(r, factor) && factor != 0;
    for (int e = 1; e <= protocol::kElements; ++e) {
        const std::string symbol = methods::removeBlanks(r.elementSymbol(e).utf8());
        if (symbol.empty() || symbol == "-" || !protocol::hasStoredResults(r, e)) continue;
        // Processing mode 2 takes the by-area concentration; any other mode takes the by-height
        // one. Both arrays are indexed from 0, hence e − 1.
        const double cell = r.effectiveProcessingMode() == 2 ? r.concByArea[std::size_t(e - 1)]
                                                             : r.concByHeight[std::size_t(e - 1)];
        DeterminationValue v;
        v.element = symbol;
        v.value = cell * factor;
        v.refused = refusal(r, e, cell, hasFactor);
        d.values.push_back(v);
    }
    return d;
}

} // namespace

// Any outcome other than Ok, an incomplete reading included, gives no determination. The error is
// prefixed with the path and falls back to a generic text when the reader gave no reason.
std::optional<Determination> readDetermination(const std::filesystem::path& protocol, std::string* error) {
    auto record = std::make_unique<protocol::ProtocolRecord>();
    std::string why;
    const ReadOutcome outcome = readReportProtocol(protocol, *record, &why);
    if (outcome != ReadOutcome::Ok) {
        setError(error,
                 protocol.string() + ": " +
                     (why.empty() ? common::trText("SampleReport", "протокол прочитан не полностью") : why));
        return std::nullopt;
    }
    return determinationOf(*record, protocol);
}

// `bytes` are an archived copy read through the unchecked reader. The error names the file and
// marks it as the archive's copy, so it is not confused with a failure of the file on disk.
std::optional<Determination> readStoredDetermination(std::string bytes, const std::filesystem::path& protocol,
                                                     std::string* error) {
    auto record = std::make_unique<protocol::ProtocolRecord>();
    // The name it was stored under: a mark of results out of date beside that file, where it is on
    // this computer, still counts.
    record->filePath.assign(common::utf8ToCp1251(protocol.string()));
    std::string problem;
    if (protocol::readProtocolTextUnchecked(std::move(bytes), *record, &problem) != protocol::UncheckedRead::Ok) {
        setError(error,
                 common::fillText(common::trText("SampleReport", "%1 (копия в архиве): %2"),
                          {protocol.filename().string(),
                           problem.empty() ? common::trText("SampleReport", "протокол прочитан не полностью")
                                           : problem}));
        return std::nullopt;
    }
    return determinationOf(*record, protocol);
}

std::filesystem::path laboratoryRequisitesPath(const std::filesystem::path& programDir) {
    return programDir / "laboratory.txt";
}

// A failed read leaves both fields empty. Lines are split at '\n' and trimmed, which also removes
// a CR. A later "name=" or "accreditation=" line overwrites an earlier one, and other lines are
// ignored. Example: "name=  Lab \r" gives the name "Lab".
LaboratoryRequisites readLaboratoryRequisites(const std::filesystem::path& programDir) {
    LaboratoryRequisites lab;
    const auto bytes = common::readRegularFile(laboratoryRequisitesPath(programDir), 64 * 1024);
    if (!bytes) return lab;
    std::string_view text = *bytes.bytes;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string line = trimmed(text.substr(0, end));
        // With no newline left, the rest is the last line and `text` becomes empty, which ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.starts_with("name=")) lab.name = trimmed(line.substr(5));
        if (line.starts_with("accreditation=")) lab.accreditation = trimmed(line.substr(14));
    }
    return lab;
}

bool writeLaboratoryRequisites(const std::filesystem::path& programDir, const LaboratoryRequisites& lab,
                               std::string* error) {
    // Line breaks inside a value become spaces, so a value written here cannot begin a new key
    // line when readLaboratoryRequisites reads it back.
    const auto oneLine = [](std::string s) {
        std::replace(s.begin(), s.end(), '\r', ' ');
        std::replace(s.begin(), s.end(), '\n', ' ');
        return trimmed(s);
    };
    return common::writeFileAtomic(laboratoryRequisitesPath(programDir),
                                   "name=" + oneLine(lab.name) + "\naccreditation=" + oneLine(lab.accreditation) +
                                       "\n",
                                   error);
}

bool SampleReport::anyRefused() const {
    return std::any_of(elements.begin(), elements.end(), [](const ElementReport& e) { return e.refused(); });
}

// The checks run in order: an empty list, differing method numbers, differing sample kinds, a
// measurement named twice, then the norms. The first failure returns nullopt with its message, so
// no partial report is ever returned.
std::optional<SampleReport> buildSampleReport(const std::filesystem::path& programDir,
                                              std::vector<Determination> determinations, std::string* error) {
    if (determinations.empty()) {
        setError(error, common::trText("SampleReport", "не названо ни одного протокола"));
        return std::nullopt;
    }
    SampleReport rep;
    rep.methodNumber = determinations.front().methodNumber;
    for (const Determination& d : determinations) {
        if (d.methodNumber != rep.methodNumber) {
            setError(
                error,
                common::fillText(common::trText("SampleReport",
                                        "определения выполнены по разным методикам: №%1 (%2) и №%3 (%4)"),
                         {rep.methodNumber, determinations.front().fileName, d.methodNumber, d.fileName}));
            return std::nullopt;
        }
    }
    const Determination& first = determinations.front();
    // Each determination is compared with every earlier one, so every pair is checked once.
    for (std::size_t i = 1; i < determinations.size(); ++i) {
        const Determination& d = determinations[i];
        if (d.sampleKind != first.sampleKind) {
            setError(error,
                     common::fillText(common::trText(
                                  "SampleReport",
                                  "определения выполнены на пробах разного вида: «%1» (%2) и «%3» (%4)"),
                              {first.sampleKind, first.fileName, d.sampleKind, d.fileName}));
            return std::nullopt;
        }
        for (std::size_t k = 0; k < i; ++k) {
            const Determination& o = determinations[k];
            // One analysis named twice (or stored twice) is one determination, not two parallel ones.
            if (o.fileName == d.fileName && o.measurementDate == d.measurementDate &&
                o.measurementTime == d.measurementTime) {
                const std::string when =
                    d.measurementDate + (d.measurementTime.empty() ? "" : " " + d.measurementTime);
                setError(error, common::fillText(common::trText("SampleReport",
                                                        "определение %1 (измерено %2) выбрано дважды: "
                                                        "параллельные определения — разные измерения"),
                                         {d.fileName, when}));
                return std::nullopt;
            }
        }
    }
    const std::string& kind = first.sampleKind;
    // Comparing the first letter of the UTF-8 kind picks the unit: a kind beginning with Ж gets
    // мг/дм³, one beginning with С gets мг/кг, and any other kind gets no unit. The report then
    // says "в пробе" in its place.
    rep.unit = kind.starts_with("Ж") ? "мг/дм³" : kind.starts_with("С") ? "мг/кг" : "";
    // The sample is named after the first protocol's file name without its extension: "w12.prt"
    // gives "w12".
    rep.sample = std::filesystem::path(determinations.front().fileName).stem().string();
    // With an empty method number, neither the name nor the norms are read, and the norms stay
    // empty; the page then says the method's accuracy figures are not set.
    if (!rep.methodNumber.empty()) {
        if (auto m = methods::readMethod(programDir, rep.methodNumber))
            rep.methodName = trimmed(common::cp1251ToUtf8(m->name));
        std::string why;
        auto norms = methods::readAccuracyNorms(programDir, rep.methodNumber, &why);
        // Norms that cannot be read stop the whole report with the reader's reason instead of
        // issuing results without them.
        if (!norms) {
            setError(error, why);
            return std::nullopt;
        }
        rep.norms = std::move(*norms);
    }

    // Elements in the order the protocols first name them; a value refused anywhere refuses the element.
    for (std::size_t index = 0; index < determinations.size(); ++index) {
        const Determination& d = determinations[index];
        for (const DeterminationValue& v : d.values) {
            // Elements are matched with methods::sameElement, not plain equality. The first
            // determination that names an element fixes its position and its symbol's spelling.
            auto it = std::find_if(rep.elements.begin(), rep.elements.end(),
                                   [&](const ElementReport& e) { return methods::sameElement(e.result.element, v.element); });
            if (it == rep.elements.end()) {
                rep.elements.push_back({});
                it = rep.elements.end() - 1;
                it->result.element = v.element;
            }
            // A refused value is kept as "file: reason" and does not join the values. The element
            // stays listed even when every one of its values is refused.
            if (!v.refused.empty()) {
                it->refusals.push_back(d.fileName + ": " + v.refused);
                continue;
            }
            it->result.values.push_back(v.value);
            it->sources.push_back(d.fileName);
            // `values`, `sources` and `from` grow together, so index i in each refers to the same
            // determination; drawSampleReport pairs values with sources by that index.
            it->from.push_back(index);
        }
    }
    for (ElementReport& e : rep.elements) {
        // The values are copied out first because e.result is replaced by the evaluation.
        std::vector<double> values = e.result.values;
        e.result = methods::evaluateElement(e.result.element, values, rep.norms);
    }
    // The determinations are moved in only after the loops, since `first` and `d` are references
    // into this vector.
    rep.determinations = std::move(determinations);
    return rep;
}

// Only the two units in kUnits are translated; any other text, an empty one included, is returned
// as it is.
std::string shownUnit(std::string_view unit) {
    for (const char* u : kUnits)
        if (unit == u) return shownText(u);
    return std::string(unit);
}

// A refusal from buildSampleReport reads "file: reason". Only the missing-sample-amount reason is
// translated, with the prefix kept: "a.prt: " + that reason becomes "a.prt: " + its translation.
// Any other reason is returned unchanged.
std::string shownRefusal(std::string_view refusal) {
    const std::string_view own = kNoSampleAmount;
    if (refusal.ends_with(own))
        return std::string(refusal.substr(0, refusal.size() - own.size())) + shownText(kNoSampleAmount);
    return std::string(refusal);
}

namespace {

// The result line in Russian for the archive (`shown` false) or in the interface's language.
std::string resultLine(const SampleReport& report, const ElementReport& e, bool shown) {
    // A refused element gives the fixed not-accepted line, whatever its evaluation said.
    if (e.refused())
        return shown ? common::trText("SampleReport", "нет результата: определение не принято") : std::string(kNotAccepted);
    const std::string unit = report.unit.empty() ? "" : " " + (shown ? shownUnit(report.unit) : report.unit);
    const methods::ElementResult& r = e.result;
    const std::string& text = shown ? r.resultShown() : r.resultText;
    switch (r.status) {
    case methods::ResultStatus::Issued:
        // The confidence level keeps the decimal comma the printed results have.
        return text + unit + " (P = 0,95)";
    case methods::ResultStatus::BelowRange:
    case methods::ResultStatus::AboveRange: {
        // "менее 0,0005 мг/дм³", "более 1 мг/дм³: разбавьте пробу"
        const std::size_t colon = text.find(':');
        if (colon == std::string::npos) return text + unit;
        return text.substr(0, colon) + unit + text.substr(colon);
    }
    // Any other status prints the result text alone, without a unit.
    default:
        return text;
    }
}

} // namespace

std::string reportResultLine(const SampleReport& report, const ElementReport& e) {
    return resultLine(report, e, false);
}

std::string shownResultLine(const SampleReport& report, const ElementReport& e) {
    return resultLine(report, e, true);
}

// Lays out one page from the top (y = 30) downwards: the laboratory header, the centred title, the
// sample, method and date lines, one block per element, the archive entries, then the signature
// lines. Each line moves y down by a fixed step.
void drawSampleReport(const SampleReport& rep, PageCanvas& c) {
    const auto font = [](int size, bool bold = false) {
        RFont f;
        f.size = size;
        f.bold = bold ? 1 : 0;
        return f;
    };
    const int left = 50;
    const int right = kPageWidth - 40;
    // A line too long for the page is set in smaller type rather than cut.
    const auto line = [&](int y, const std::string& text, int size, bool bold = false, int indent = 0) {
        const int x = left + indent;
        RFont f = font(size, bold);
        // Example: a bold 10-point line too wide is tried at 9, then 8, and so on; shrinking stops
        // at size 5, even if the line is still wider than the space.
        while (f.size > 5 && c.textWidth(text, f) > right - x)
            --f.size;
        c.text(x, y, text, f);
    };

    int y = 30;
    // An empty name shows the placeholder text in regular type; only a real name is bold.
    line(y, rep.lab.name.empty() ? shownText(kLaboratoryPlaceholder.data()) : rep.lab.name, 10,
         !rep.lab.name.empty());
    y += 18;
    line(y,
         rep.lab.accreditation.empty()
             ? shownText(kAccreditationPlaceholder.data())
             : common::fillText(common::trText("SampleReport", "Аттестат аккредитации: %1"), {rep.lab.accreditation}),
         8);
    y += 24;
    c.line(left, y, right, y, kBlack, 1);
    y += 22;
    const RFont title = font(14, true);
    const std::string heading = shownText(kSampleReportTitle.data());
    c.text(int((kPageWidth - c.textWidth(heading, title)) / 2), y, heading, title);
    y += 40;

    // Each measurement date appears once, in the order first met, and dates are joined with ", ".
    std::vector<std::string> dates;
    for (const Determination& d : rep.determinations)
        if (!d.measurementDate.empty() && std::find(dates.begin(), dates.end(), d.measurementDate) == dates.end())
            dates.push_back(d.measurementDate);
    std::string dateText;
    for (const std::string& d : dates)
        dateText += (dateText.empty() ? "" : ", ") + d;
    line(y, common::fillText(common::trText("SampleReport", "Проба: %1"), {rep.sample}), 10);
    y += 18;
    line(y,
         common::fillText(common::trText("SampleReport", "Методика: №%1"), {rep.methodNumber}) +
             (rep.methodName.empty() ? "" : " " + rep.methodName),
         10);
    y += 18;
    line(y,
         common::fillText(common::trText("SampleReport", "Дата измерения: %1"),
                  {dateText.empty() ? common::trText("SampleReport", "не указана") : dateText}),
         10);
    y += 18;
    line(y, common::fillText(common::trText("SampleReport", "Дата протокола: %1"), {rep.reportDate}), 10);
    y += 18;
    if (rep.norms.empty()) {
        line(y, common::trText("SampleReport", "Показатели точности методики не заданы"), 10, true);
        y += 18;
    }
    y += 10;

    if (rep.elements.empty()) {
        line(y, shownText(kNoStoredResults.data()), 10, true);
        y += 26;
    }
    for (const ElementReport& e : rep.elements) {
        const methods::ElementResult& r = e.result;
        c.line(left, y, right, y, kBlack, 1);
        y += 10;
        line(y, common::fillText(common::trText("SampleReport", "Элемент %1"), {r.element}), 11, true);
        y += 20;
        std::string values;
        for (std::size_t i = 0; i < r.values.size(); ++i)
            values += (i ? "; " : "") + measured(r.values[i]) + " (" + e.sources[i] + ")";
        line(y,
             common::fillText(common::trText("SampleReport", "Параллельные определения, %1: %2"),
                      {rep.unit.empty() ? common::trText("SampleReport", "в пробе") : shownUnit(rep.unit),
                       values.empty() ? common::trText("SampleReport", "нет") : values}),
             9, false, 10);
        y += 16;
        // A mean is printed only when there are two or more values to average.
        if (r.values.size() >= 2) {
            line(y, common::fillText(common::trText("SampleReport", "Среднее X̄ = %1"), {measured(r.mean)}), 9, false,
                 10);
            y += 16;
        }
        for (const std::string& why : e.refusals) {
            line(y, common::fillText(common::trText("SampleReport", "Не принято: %1"), {shownRefusal(why)}), 9, false,
                 10);
            y += 16;
        }
        // The check and the accuracy figures are shown only for an accepted element; a refused one
        // has its reasons listed above instead.
        if (!e.refused() && !r.checkText.empty()) {
            line(y, common::fillText(common::trText("SampleReport", "Проверка: %1"), {r.checkShown()}), 9, false, 10);
            y += 16;
        }
        if (r.norm && !e.refused()) {
            std::string norm = common::fillText(
                common::trText("SampleReport", "Показатели точности: диапазон %1 – %2, δ = %3 %, r = %4 %"),
                {methods::normNumberText(r.norm->from), methods::normNumberText(r.norm->to),
                 methods::normNumberText(r.norm->delta), methods::normNumberText(r.norm->r)});
            if (r.norm->R) norm += ", R = " + methods::normNumberText(*r.norm->R) + " %";
            line(y, norm, 9, false, 10);
            y += 16;
        }
        line(y, common::fillText(common::trText("SampleReport", "Результат: %1"), {shownResultLine(rep, e)}), 11,
             e.result.issued() && !e.refused(), 10);
        y += 26;
    }

    if (!rep.archiveEntries.empty()) {
        c.line(left, y, right, y, kBlack, 1);
        y += 10;
        line(y, common::trText("SampleReport", "Записи архива результатов:"), 9, true);
        y += 16;
        for (const std::string& a : rep.archiveEntries) {
            line(y, a, 8, false, 10);
            y += 14;
        }
    }

    // The signatures sit at least 40 units below the last line; on a short report they sit at a
    // fixed height near the bottom of the page.
    const int sign = std::max(y + 40, kPageHeight - 160);
    line(sign,
         common::trText("SampleReport", "Анализ выполнил: ______________________  /______________________/"),
         10);
    line(sign + 40,
         common::trText("SampleReport",
                        "Руководитель лаборатории: ______________________  /______________________/"),
         10);
}

// Paints the single page with the same even scaling as renderPages: the smaller ratio, centred
// horizontally and kept against the top.
bool renderSampleReport(const SampleReport& report, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const double s = std::min(double(device.width()) / kPageWidth, double(device.height()) / kPageHeight);
    painter.translate((device.width() - s * kPageWidth) / 2, 0);
    painter.scale(s, s);
    PageCanvas canvas(painter);
    drawSampleReport(report, canvas);
    return painter.end();
}

// Built in memory and checked for the PDF end mark first, so a failure leaves any earlier file at
// `out` as it was; only complete bytes reach writeFileAtomic.
bool writeSampleReportPdf(const SampleReport& report, const std::filesystem::path& out, std::string* error) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        // The title comes from the same constant as the page heading and is translated into the
        // interface's language.
        pdf.setTitle(QCoreApplication::translate("SampleReport", kSampleReportTitle.data()));
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(8, 8, 8, 8),
                                      QPageLayout::Millimeter));
        if (!renderSampleReport(report, pdf) || !bytes.trimmed().endsWith("%%EOF")) {
            setError(error, common::fillText(common::trText("SampleReport", "не удается построить PDF для %1"),
                                     {out.string()}));
            return false;
        }
    }
    std::string why;
    if (common::writeFileAtomic(out, std::string_view(bytes.constData(), std::size_t(bytes.size())), &why))
        return true;
    setError(error,
             common::fillText(common::trText("SampleReport", "не удается записать %1: %2"), {out.string(), why}));
    return false;
}

} // namespace ketra::report
