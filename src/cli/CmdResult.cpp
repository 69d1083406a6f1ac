// ketra-cli result PROTOCOL...: a sample's result from its parallel determinations by the method's
// accuracy norms, as text, JSON or the test report in PDF.
#include "archive/Archive.h"
#include "archive/Recording.h"
#include "cli/Command.h"
#include "cli/GuiApplication.h"
#include "cli/Json.h"
#include "common/AtomicFile.h"
#include "report_lib/pages/SampleReport.h"

#include <QDate>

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

// The archive's rows of each determination, found by the protocol file's hash.
bool addArchiveEntries(SampleReport& rep, const std::string& db) {
    std::string error;
    auto archive = archive::Archive::open(db, &error);
    if (!archive) {
        fail("result: " + error);
        return false;
    }
    for (const Determination& d : rep.determinations) {
        const auto bytes = common::readFileBytes(d.protocol);
        if (!bytes) continue;
        archive::EvaluationFilter f;
        f.protocolHash = archive::sha256Hex(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
        const auto rows = archive->query(f);
        if (!rows) {
            fail("result: " + archive->lastError());
            return false;
        }
        std::string ids;
        for (const archive::EvaluationRow& row : *rows)
            ids += (ids.empty() ? "" : ", ") + std::to_string(row.id) + " (" + row.element + ")";
        rep.archiveEntries.push_back(d.fileName + ": " + (ids.empty() ? "в архиве нет" : "записи № " + ids) +
                                     ", SHA-256 " + f.protocolHash.substr(0, 16) + "…");
    }
    return true;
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
    if (hasDb && !addArchiveEntries(*rep, db)) return 1;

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
    }
    return 0;
}

CommandRegistrar reg("result",
                     "result PROTOCOL... [--json] [--pdf FILE] [--sample NAME] [--date D] [--db URL] | "
                     "--laboratory NAME --accreditation TEXT [--base DIR]",
                     &run);

} // namespace
} // namespace ketra::cli
