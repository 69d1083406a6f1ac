/*
 * Gathers the protocols of one sample, evaluates them into a sample report, links them to archive
 * records and emits the result as text, JSON, PDF, print or an archive event. addFile and
 * addStored each append a ChosenProtocol and a determination at the same index. Both drop the
 * report and the tracing. evaluate builds the report from all determinations and then applies the
 * sample name and date kept by the setters. trace looks each hash up in the archive, refuses
 * determinations whose protocol curves changed afterwards, and re-evaluates when that happens. The
 * output methods return nothing, or refuse, until a report exists.
 */
#include "archive/results/SampleResultController.h"

#include "common/Translate.h"
#include "common/AtomicFile.h"
#include "common/JsonText.h"

#include <QCoreApplication>
#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ketra::archive::results {
namespace {

void setError(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

using common::jsonString;

// Writes the shortest form that reads back to the same double. A non-finite value is written as
// null, since JSON has no NaN or infinity.
std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string absolutePath(const std::filesystem::path& p) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(p, ec);
    // Falls back to the path as given when the absolute form cannot be built.
    return (ec ? p : abs.lexically_normal()).string();
}

} // namespace

// Gives the status names written to JSON. A value outside the listed cases gives an empty string.
const char* statusName(methods::ResultStatus s) {
    switch (s) {
    case methods::ResultStatus::Issued:
        return "issued";
    case methods::ResultStatus::NeedTwoMore:
        return "two-more-needed";
    case methods::ResultStatus::NeedTwoOrFour:
        return "two-or-four-needed";
    case methods::ResultStatus::BelowRange:
        return "below-range";
    case methods::ResultStatus::AboveRange:
        return "above-range";
    case methods::ResultStatus::NoNorms:
        return "no-norms";
    case methods::ResultStatus::OutsideNorms:
        return "outside-norms";
    }
    return "";
}

const char* checkName(methods::ParallelCheck c) {
    switch (c) {
    case methods::ParallelCheck::None:
        return "none";
    case methods::ParallelCheck::WithinR:
        return "within-r";
    case methods::ParallelCheck::BeyondR:
        return "beyond-r";
    case methods::ParallelCheck::WithinCR4:
        return "within-cr4";
    case methods::ParallelCheck::BeyondCR4:
        return "beyond-cr4-median";
    }
    return "";
}

SampleResultController::SampleResultController(std::filesystem::path programDir)
    : m_programDir(std::move(programDir)) {}

bool SampleResultController::addFile(const std::filesystem::path& protocol, std::string* error) {
    auto d = report::readDetermination(protocol, error);
    if (!d) return false;
    ChosenProtocol c;
    c.protocol = protocol;
    // The hash comes from re-reading the file after parsing. If that read fails, the hash stays
    // empty and trace skips this protocol.
    if (const auto bytes = common::readFileBytes(protocol))
        c.hash = sha256Hex(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    m_chosen.push_back(std::move(c));
    m_determinations.push_back(std::move(*d));
    // Dropping the report makes the output methods refuse until evaluate runs again. Clearing
    // m_traced requires trace to run again before archive entries are listed.
    m_report.reset();
    m_traced = false;
    return true;
}

bool SampleResultController::addStored(const std::string& protocolPath, const std::string& hash,
                                       std::vector<std::uint8_t> bytes, std::string* error) {
    const std::filesystem::path path(protocolPath);
    // Stored bytes are checked against their recorded hash before parsing. On a mismatch nothing
    // is added.
    if (sha256Hex(bytes) != hash) {
        setError(error, QCoreApplication::translate(
                            "SampleResultController",
                            "%1: байты протокола в архиве не совпадают с его контрольной суммой")
                            .arg(QString::fromStdString(path.filename().string()))
                            .toStdString());
        return false;
    }
    auto d = report::readStoredDetermination(std::string(bytes.begin(), bytes.end()), path, error);
    if (!d) return false;
    ChosenProtocol c;
    c.protocol = path;
    c.hash = hash;
    // The image is kept so that issuedRecording records these exact bytes.
    c.image = std::move(bytes);
    m_chosen.push_back(std::move(c));
    m_determinations.push_back(std::move(*d));
    m_report.reset();
    m_traced = false;
    return true;
}

bool SampleResultController::evaluate(std::string* error) {
    // The old report is dropped first, so a failed build leaves no report rather than a stale one.
    m_report.reset();
    auto rep = report::buildSampleReport(m_programDir, m_determinations, error);
    if (!rep) return false;
    if (m_sample) rep->sample = *m_sample;
    // A date set by setReportDate wins. Otherwise today's date is used in dd.MM.yyyy form.
    rep->reportDate = m_reportDate
                          ? *m_reportDate
                          : QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    rep->lab = report::readLaboratoryRequisites(m_programDir);
    m_report = std::move(*rep);
    // After a trace, the archive lines are rebuilt for the fresh report.
    if (m_traced) listArchiveEntries();
    return true;
}

void SampleResultController::setSample(const std::string& sample) {
    m_sample = sample;
    // The value applies at once to the current report and is kept for every later evaluation.
    if (m_report) m_report->sample = sample;
}

void SampleResultController::setReportDate(const std::string& date) {
    m_reportDate = date;
    if (m_report) m_report->reportDate = date;
}

bool SampleResultController::trace(Archive& archive, std::string* error) {
    bool overtaken = false;
    for (std::size_t i = 0; i < m_chosen.size(); ++i) {
        ChosenProtocol& c = m_chosen[i];
        // Earlier findings are cleared, so tracing again does not pile up ids or reasons.
        c.eventIds.clear();
        c.rowIds.clear();
        c.overtaken.clear();
        if (c.hash.empty()) continue;
        EvaluationFilter f;
        f.protocolHash = c.hash;
        const auto rows = archive.query(f);
        if (!rows) {
            setError(error, archive.lastError());
            return false;
        }
        for (const EvaluationRow& row : *rows) {
            c.rowIds.push_back(row.id);
            // rowIds keeps every matching row, while eventIds keeps each event once, in the order
            // first seen.
            if (std::find(c.eventIds.begin(), c.eventIds.end(), row.eventId) == c.eventIds.end())
                c.eventIds.push_back(row.eventId);
        }
        // The curves of that protocol changed after these results were recorded.
        const auto latest = archive.latestResultsEntry(c.hash);
        // No entry together with an empty error means the protocol has no results entry. A
        // non-empty error means the lookup failed.
        if (!latest) {
            if (!archive.lastError().empty()) {
                setError(error, archive.lastError());
                return false;
            }
            continue;
        }
        AuditFilter trailOf;
        trailOf.protocolPath = latest->protocolPath;
        const auto trail = archive.audit(trailOf);
        if (!trail) {
            setError(error, archive.lastError());
            return false;
        }
        for (const AuditEntry& e : *trail) {
            const bool curveChanged =
                e.kind == kAuditCurveStored || e.kind == kAuditCurveEdited || e.kind == kAuditCurveDeleted;
            // Only a curve change to the same path with a higher seq than the latest results entry
            // counts. The first one found sets the reason.
            if (e.seq > latest->seq && curveChanged && e.protocolPath == latest->protocolPath) {
                c.overtaken =
                    QCoreApplication::translate("SampleResultController",
                                                "результат устарел: кривые протокола изменены после записи "
                                                "результата в архив (%1)")
                        .arg(QString::fromStdString(anchorText(e.seq, e.hash)))
                        .toStdString();
                break;
            }
        }
        // Indices of m_chosen and m_determinations match because both adders push to the two
        // vectors together. Values already refused keep their own reason.
        if (c.overtaken.empty() || i >= m_determinations.size()) continue;
        for (report::DeterminationValue& v : m_determinations[i].values)
            if (v.refused.empty()) v.refused = c.overtaken;
        overtaken = true;
    }
    m_traced = true;
    if (!m_report) return true;
    // Re-evaluating carries the new refusals into the report. Because m_traced is already set,
    // evaluate also lists the archive entries.
    if (overtaken) return evaluate(error);
    listArchiveEntries();
    return true;
}

void SampleResultController::listArchiveEntries() {
    m_report->archiveEntries.clear();
    for (std::size_t i = 0; i < m_chosen.size() && i < m_report->determinations.size(); ++i) {
        std::string ids;
        for (std::int64_t id : m_chosen[i].rowIds)
            ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        const QString file = QString::fromStdString(m_report->determinations[i].fileName);
        // Only the first 16 hex digits of the hash are shown.
        const QString hash = QString::fromStdString(m_chosen[i].hash.substr(0, 16));
        m_report->archiveEntries.push_back(
            (ids.empty()
                 ? QCoreApplication::translate("SampleResultController", "%1: в архиве нет, SHA-256 %2…")
                       .arg(file, hash)
                 : QCoreApplication::translate("SampleResultController", "%1: записи № %2, SHA-256 %3…")
                       .arg(file, QString::fromStdString(ids), hash))
                .toStdString());
    }
}

std::vector<std::string> SampleResultController::refusedLines() const {
    std::vector<std::string> out;
    if (!m_report) return out;
    for (const report::ElementReport& e : m_report->elements)
        for (const std::string& why : e.refusals)
            out.push_back(e.result.element + ", " + why);
    return out;
}

// An empty string means output is allowed. writePdf and print both check this before using the
// report.
std::string SampleResultController::refusal() const {
    if (!m_report)
        return QCoreApplication::translate("SampleResultController", "результат пробы ещё не вычислен")
            .toStdString();
    if (m_report->anyRefused())
        return QCoreApplication::translate("SampleResultController",
                                           "протокол результатов не выпущен: есть непринятые определения")
            .toStdString();
    return {};
}

bool SampleResultController::writePdf(const std::filesystem::path& out, std::string* error) const {
    if (const std::string why = refusal(); !why.empty()) {
        setError(error, why);
        return false;
    }
    return report::writeSampleReportPdf(*m_report, out, error);
}

bool SampleResultController::print(QPagedPaintDevice& device, std::string* error) const {
    if (const std::string why = refusal(); !why.empty()) {
        setError(error, why);
        return false;
    }
    if (report::renderSampleReport(*m_report, device)) return true;
    setError(error, QCoreApplication::translate("SampleResultController",
                                                "не удается напечатать протокол результатов анализа")
                        .toStdString());
    return false;
}

std::string SampleResultController::text() const {
    if (!m_report) return {};
    const report::SampleReport& rep = *m_report;
    std::string out = QCoreApplication::translate("SampleResultController", "Проба: %1\nМетодика: №%2")
                          .arg(QString::fromStdString(rep.sample), QString::fromStdString(rep.methodNumber))
                          .toStdString() +
                      (rep.methodName.empty() ? "" : " " + rep.methodName) + "\n";
    if (rep.norms.empty())
        out += QCoreApplication::translate("SampleResultController", "Показатели точности методики не заданы")
                   .toStdString() +
               "\n";
    if (rep.elements.empty()) out += common::trText("SampleReport", report::kNoStoredResults.data()) + "\n";
    for (const report::ElementReport& e : rep.elements) {
        const methods::ElementResult& r = e.result;
        out += "\n" + r.element + ":";
        for (std::size_t i = 0; i < r.values.size(); ++i)
            out += " " + number(r.values[i]) + " (" + e.sources[i] + ")";
        out += "\n";
        for (const std::string& why : e.refusals)
            out += "  " +
                   QCoreApplication::translate("SampleResultController", "не принято: %1")
                       .arg(QString::fromStdString(report::shownRefusal(why)))
                       .toStdString() +
                   "\n";
        // The check text is shown only for elements that were not refused.
        if (!e.refused() && !r.checkText.empty()) out += "  " + r.checkShown() + "\n";
        out += "  " + report::shownResultLine(rep, e) + "\n";
    }
    for (const std::string& a : rep.archiveEntries)
        out += a + "\n";
    return out;
}

std::string SampleResultController::json() const {
    if (!m_report) return {};
    const report::SampleReport& rep = *m_report;
    std::string out = "{\"sample\": " + jsonString(rep.sample) +
                      ", \"method\": " + jsonString(rep.methodNumber) +
                      ", \"unit\": " + jsonString(rep.unit) +
                      ", \"normsSet\": " + (rep.norms.empty() ? "false" : "true") + ", \"elements\": [";
    bool first = true;
    for (const report::ElementReport& e : rep.elements) {
        const methods::ElementResult& r = e.result;
        out += std::string(first ? "\n" : ",\n") + "  {\"element\": " + jsonString(r.element) +
               ", \"parallels\": [";
        for (std::size_t i = 0; i < r.values.size(); ++i)
            out += std::string(i ? ", " : "") + "{\"protocol\": " + jsonString(e.sources[i]) +
                   ", \"value\": " + number(r.values[i]) + "}";
        out += "], \"refused\": [";
        for (std::size_t i = 0; i < e.refusals.size(); ++i)
            out += std::string(i ? ", " : "") + jsonString(e.refusals[i]);
        // Delta is written only for an issued result, otherwise null. A refused element reports
        // the status "refused" whatever its own status is.
        out += "], \"mean\": " + number(r.mean) + ", \"value\": " + number(r.value) +
               ", \"delta\": " + (r.issued() ? number(r.delta) : std::string("null")) +
               ", \"check\": " + jsonString(checkName(r.check)) + ", \"spread\": " + number(r.spread) +
               ", \"limit\": " + number(r.limit) + ", \"checkText\": " + jsonString(r.checkText) +
               ", \"status\": " + jsonString(e.refused() ? "refused" : statusName(r.status)) +
               ", \"result\": " + jsonString(report::reportResultLine(rep, e)) + "}";
        first = false;
    }
    // The closing differs so that an empty element list stays on one line.
    return out + (first ? "]}\n" : "\n]}\n");
}

// This detail is the JSON that the repeatability chart later parses: values, sources as protocol
// hashes, and norm.r. A null norm there counts as a result lacking norms.
std::string SampleResultController::recordDetail() const {
    if (!m_report) return {};
    const report::SampleReport& rep = *m_report;
    std::string j = "{\"sample\": " + jsonString(rep.sample) +
                    ", \"method\": " + jsonString(rep.methodNumber) + ", \"unit\": " + jsonString(rep.unit) +
                    ", \"determinations\": [";
    for (std::size_t i = 0; i < m_chosen.size(); ++i) {
        const ChosenProtocol& c = m_chosen[i];
        // A file named here is recorded by its full name; a stored image by the name it was stored under.
        j += std::string(i ? ", " : "") + "{\"protocol\": " +
             jsonString(c.image.empty() ? absolutePath(c.protocol) : c.protocol.string()) +
             ", \"sha256\": " + jsonString(c.hash) + ", \"events\": [";
        for (std::size_t k = 0; k < c.eventIds.size(); ++k)
            j += std::string(k ? ", " : "") + jsonString(c.eventIds[k]);
        j += "]}";
    }
    j += "], \"elements\": [";
    bool first = true;
    for (const report::ElementReport& e : rep.elements) {
        const methods::ElementResult& r = e.result;
        j += std::string(first ? "" : ", ") + "{\"element\": " + jsonString(r.element) + ", \"values\": [";
        for (std::size_t i = 0; i < r.values.size(); ++i)
            j += std::string(i ? ", " : "") + number(r.values[i]);
        j += "], \"sources\": [";
        for (std::size_t i = 0; i < e.from.size(); ++i)
            j += std::string(i ? ", " : "") +
                 jsonString(e.from[i] < m_chosen.size() ? m_chosen[e.from[i]].hash : "");
        j += "], \"norm\": ";
        if (r.norm) {
            j += "{\"from\": " + number(r.norm->from) + ", \"to\": " + number(r.norm->to) +
                 ", \"delta\": " + number(r.norm->delta) + ", \"r\": " + number(r.norm->r) +
                 ", \"R\": " + (r.norm->R ? number(*r.norm->R) : std::string("null")) + "}";
        } else {
            j += "null";
        }
        j += ", \"mean\": " + number(r.mean) + ", \"value\": " + number(r.value) +
             ", \"delta\": " + (r.issued() ? number(r.delta) : std::string("null")) +
             ", \"check\": " + jsonString(checkName(r.check)) + ", \"limit\": " + number(r.limit) +
             ", \"result\": " + jsonString(report::reportResultLine(rep, e)) + "}";
        first = false;
    }
    return j + "]}";
}

protocol::ArchiveEvent SampleResultController::issuedEvent() const {
    protocol::ArchiveEvent event;
    event.kind = protocol::ArchiveEventKind::SampleResultIssued;
    // The event carries the first chosen protocol's path, if any protocol was chosen.
    if (!m_chosen.empty()) event.protocolPath = m_chosen.front().protocol;
    event.detail = recordDetail();
    return event;
}

Recording SampleResultController::issuedRecording(const std::string& source) const {
    Recording r = makeRecording(issuedEvent(), source);
    // For a stored image, the recording takes the image's name and bytes, so the archive keeps
    // what was evaluated rather than whatever a file of that name now holds.
    if (!m_chosen.empty() && !m_chosen.front().image.empty()) {
        // The determination is the stored image, whatever a file of that name holds here (or not).
        r.protocolPath = m_chosen.front().protocol.string();
        r.protocolBytes = m_chosen.front().image;
    }
    return r;
}

} // namespace ketra::archive::results
