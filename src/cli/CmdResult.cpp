// ketra-cli result PROTOCOL...: a sample's result from its parallel determinations by the method's
// accuracy norms, as text, JSON or the test report in PDF.
#include "archive/Archive.h"
#include "archive/Recording.h"
#include "cli/ArchiveRecording.h"
#include "cli/Command.h"
#include "cli/GuiApplication.h"
#include "cli/Json.h"
#include "common/AtomicFile.h"
#include "report_lib/pages/SampleReport.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>

namespace ketra::cli {
namespace {

using namespace ketra::report;

constexpr const char* kUsage =
    "usage: result PROTOCOL... [--json] [--pdf FILE] [--sample NAME] [--date DD.MM.YYYY] [--db URL] [--base DIR]\n"
    "       result --laboratory NAME --accreditation TEXT [--base DIR]";

std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

const char* statusName(methods::ResultStatus s) {
    switch (s) {
    case methods::ResultStatus::Issued: return "issued";
    case methods::ResultStatus::NeedTwoMore: return "two-more-needed";
    case methods::ResultStatus::NeedTwoOrFour: return "two-or-four-needed";
    case methods::ResultStatus::BelowRange: return "below-range";
    case methods::ResultStatus::AboveRange: return "above-range";
    case methods::ResultStatus::NoNorms: return "no-norms";
    case methods::ResultStatus::OutsideNorms: return "outside-norms";
    }
    return "";
}

const char* checkName(methods::ParallelCheck c) {
    switch (c) {
    case methods::ParallelCheck::None: return "none";
    case methods::ParallelCheck::WithinR: return "within-r";
    case methods::ParallelCheck::BeyondR: return "beyond-r";
    case methods::ParallelCheck::WithinCR4: return "within-cr4";
    case methods::ParallelCheck::BeyondCR4: return "beyond-cr4-median";
    }
    return "";
}

void printJson(const SampleReport& rep) {
    std::cout << "{\"sample\": " << jsonString(rep.sample) << ", \"method\": " << jsonString(rep.methodNumber)
              << ", \"unit\": " << jsonString(rep.unit) << ", \"normsSet\": " << (rep.norms.empty() ? "false" : "true")
              << ", \"elements\": [";
    bool first = true;
    for (const ElementReport& e : rep.elements) {
        const methods::ElementResult& r = e.result;
        std::cout << (first ? "\n" : ",\n") << "  {\"element\": " << jsonString(r.element) << ", \"parallels\": [";
        for (std::size_t i = 0; i < r.values.size(); ++i)
            std::cout << (i ? ", " : "") << "{\"protocol\": " << jsonString(e.sources[i])
                      << ", \"value\": " << number(r.values[i]) << "}";
        std::cout << "], \"refused\": [";
        for (std::size_t i = 0; i < e.refusals.size(); ++i)
            std::cout << (i ? ", " : "") << jsonString(e.refusals[i]);
        std::cout << "], \"mean\": " << number(r.mean) << ", \"value\": " << number(r.value)
                  << ", \"delta\": " << (r.issued() ? number(r.delta) : "null")
                  << ", \"check\": " << jsonString(checkName(r.check)) << ", \"spread\": " << number(r.spread)
                  << ", \"limit\": " << number(r.limit) << ", \"checkText\": " << jsonString(r.checkText)
                  << ", \"status\": " << jsonString(e.refused() ? "refused" : statusName(r.status))
                  << ", \"result\": " << jsonString(reportResultLine(rep, e)) << "}";
        first = false;
    }
    std::cout << (first ? "]}\n" : "\n]}\n");
}

void printText(const SampleReport& rep) {
    std::cout << "Проба: " << rep.sample << "\nМетодика: №" << rep.methodNumber
              << (rep.methodName.empty() ? "" : " " + rep.methodName) << "\n";
    if (rep.norms.empty()) std::cout << "Показатели точности методики не заданы\n";
    if (rep.elements.empty()) std::cout << kNoStoredResults << "\n";
    for (const ElementReport& e : rep.elements) {
        const methods::ElementResult& r = e.result;
        std::cout << "\n" << r.element << ":";
        for (std::size_t i = 0; i < r.values.size(); ++i)
            std::cout << " " << number(r.values[i]) << " (" << e.sources[i] << ")";
        std::cout << "\n";
        for (const std::string& why : e.refusals)
            std::cout << "  не принято: " << why << "\n";
        if (!e.refused() && !r.checkText.empty()) std::cout << "  " << r.checkText << "\n";
        std::cout << "  " << reportResultLine(rep, e) << "\n";
    }
    for (const std::string& a : rep.archiveEntries)
        std::cout << a << "\n";
}

// Each determination as the archive knows it: the protocol file's hash and the recordings (event
// ids) and rows that hold it.
struct Traced {
    std::string hash;
    std::vector<std::string> eventIds;
    std::vector<std::int64_t> rowIds;
};

std::optional<std::vector<Traced>> traceDeterminations(const SampleReport& rep, archive::Archive* archive) {
    std::vector<Traced> out;
    for (const Determination& d : rep.determinations) {
        Traced t;
        if (const auto bytes = common::readFileBytes(d.protocol))
            t.hash = archive::sha256Hex(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
        if (archive != nullptr && !t.hash.empty()) {
            archive::EvaluationFilter f;
            f.protocolHash = t.hash;
            const auto rows = archive->query(f);
            if (!rows) {
                fail("result: " + archive->lastError());
                return std::nullopt;
            }
            for (const archive::EvaluationRow& row : *rows) {
                t.rowIds.push_back(row.id);
                if (std::find(t.eventIds.begin(), t.eventIds.end(), row.eventId) == t.eventIds.end())
                    t.eventIds.push_back(row.eventId);
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

std::string absolutePath(const std::filesystem::path& p) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(p, ec);
    return (ec ? p : abs.lexically_normal()).string();
}

// The recording's detail: the determinations, the norms used, the checks and the results, so a result
// issued keeps what it was issued with whatever the method's norms become.
std::string resultRecordDetail(const SampleReport& rep, const std::vector<Traced>& traced) {
    std::string j = "{\"sample\": " + jsonString(rep.sample) + ", \"method\": " + jsonString(rep.methodNumber) +
                    ", \"unit\": " + jsonString(rep.unit) + ", \"determinations\": [";
    for (std::size_t i = 0; i < rep.determinations.size(); ++i) {
        j += std::string(i ? ", " : "") + "{\"protocol\": " + jsonString(absolutePath(rep.determinations[i].protocol)) +
             ", \"sha256\": " + jsonString(traced[i].hash) + ", \"events\": [";
        for (std::size_t k = 0; k < traced[i].eventIds.size(); ++k)
            j += std::string(k ? ", " : "") + jsonString(traced[i].eventIds[k]);
        j += "]}";
    }
    j += "], \"elements\": [";
    bool first = true;
    for (const ElementReport& e : rep.elements) {
        const methods::ElementResult& r = e.result;
        j += std::string(first ? "" : ", ") + "{\"element\": " + jsonString(r.element) + ", \"values\": [";
        for (std::size_t i = 0; i < r.values.size(); ++i)
            j += std::string(i ? ", " : "") + number(r.values[i]);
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
             ", \"result\": " + jsonString(reportResultLine(rep, e)) + "}";
        first = false;
    }
    return j + "]}";
}

void addArchiveEntries(SampleReport& rep, const std::vector<Traced>& traced) {
    for (std::size_t i = 0; i < rep.determinations.size(); ++i) {
        std::string ids;
        for (std::int64_t id : traced[i].rowIds)
            ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        rep.archiveEntries.push_back(rep.determinations[i].fileName + ": " +
                                     (ids.empty() ? "в архиве нет" : "записи № " + ids) + ", SHA-256 " +
                                     traced[i].hash.substr(0, 16) + "…");
    }
}

int run(const Args& input) {
    Args args = input;
    std::string base = ".", pdf, sample, date, db, laboratory, accreditation;
    takeOption(args, "--base", base);
    const bool hasPdf = takeOption(args, "--pdf", pdf);
    const bool hasSample = takeOption(args, "--sample", sample);
    const bool hasDate = takeOption(args, "--date", date);
    const bool hasDb = takeOption(args, "--db", db);
    const bool hasLab = takeOption(args, "--laboratory", laboratory);
    const bool hasAccreditation = takeOption(args, "--accreditation", accreditation);
    const bool json = takeFlag(args, "--json");

    if (hasLab || hasAccreditation) {
        if (!args.empty()) return fail(kUsage, 2);
        LaboratoryRequisites lab = readLaboratoryRequisites(base);
        if (hasLab) lab.name = laboratory;
        if (hasAccreditation) lab.accreditation = accreditation;
        std::string error;
        if (!writeLaboratoryRequisites(base, lab, &error)) return fail(error);
        std::cout << "Лаборатория: " << (lab.name.empty() ? "(не задана)" : lab.name)
                  << "\nАттестат аккредитации: " << (lab.accreditation.empty() ? "(не задан)" : lab.accreditation)
                  << "\n";
        return 0;
    }
    if (args.empty()) return fail(kUsage, 2);
    for (const std::string& a : args)
        if (a.starts_with("--")) return fail("result: unknown option " + a, 2);

    // Qt SQL's drivers and the PDF writer's fonts want an application object.
    auto app = guiApplication();
    std::vector<Determination> determinations;
    std::string error;
    for (const std::string& path : args) {
        auto d = readDetermination(path, &error);
        if (!d) return fail(error);
        determinations.push_back(std::move(*d));
    }
    auto rep = buildSampleReport(base, std::move(determinations), &error);
    if (!rep) return fail("result: " + error);
    if (hasSample) rep->sample = sample;
    rep->reportDate = hasDate ? date : QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    rep->lab = readLaboratoryRequisites(base);
    // The archive is asked only when it is named: a preview needs none.
    std::unique_ptr<archive::Archive> archive;
    if (hasDb) {
        archive = archive::Archive::open(db, &error);
        if (!archive) return fail("result: " + error);
    }
    const auto traced = traceDeterminations(*rep, archive.get());
    if (!traced) return 1;
    if (archive) addArchiveEntries(*rep, *traced);

    if (json)
        printJson(*rep);
    else if (!hasPdf)
        printText(*rep);
    if (rep->anyRefused()) {
        for (const ElementReport& e : rep->elements)
            for (const std::string& why : e.refusals)
                std::cerr << "ketra-cli: определение не принято: " << e.result.element << ", " << why << "\n";
        return fail(hasPdf ? "протокол результатов не выпущен: есть непринятые определения"
                           : "есть непринятые определения",
                    1);
    }
    if (hasPdf) {
        if (!writeSampleReportPdf(*rep, pdf, &error)) return fail(error);
        if (!json) std::cout << "Протокол результатов анализа: " << pdf << "\n";
        // The issued result is recorded in the archive (the workspace's, or --db), in the audit chain,
        // with the first determination's protocol.
        Args recordArgs = {"--base", base};
        if (hasDb) recordArgs.insert(recordArgs.end(), {"--db", db});
        archive.reset();
        ArchiveRecording recording("result", recordArgs);
        protocol::ArchiveEvent event;
        event.kind = protocol::ArchiveEventKind::SampleResultIssued;
        event.protocolPath = rep->determinations.front().protocol;
        event.detail = resultRecordDetail(*rep, *traced);
        protocol::notifyArchive(event);
    }
    return 0;
}

CommandRegistrar reg("result",
                     "result PROTOCOL... [--json] [--pdf FILE] [--sample NAME] [--date D] [--db URL] | "
                     "--laboratory NAME --accreditation TEXT [--base DIR]",
                     &run);

} // namespace
} // namespace ketra::cli
