// ketra-cli result PROTOCOL...: a sample's result from its parallel determinations by the method's
// accuracy norms, as text, JSON or the test report in PDF. The archive window runs the same
// controller on the protocols it keeps.
#include "archive/Archive.h"
#include "archive/results/SampleResultController.h"
#include "cli/ArchiveRecording.h"
#include "cli/Command.h"
#include "cli/GuiApplication.h"
#include "importer/ShownText.h"

#include <iostream>

namespace ketra::cli {
namespace {

using namespace ketra::report;

constexpr const char* kUsage =
    "usage: result PROTOCOL... [--json] [--pdf FILE] [--sample NAME] [--date DD.MM.YYYY] [--db URL] [--base DIR]\n"
    "       result --laboratory NAME --accreditation TEXT [--base DIR]";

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
        std::cout << importer::fillArgs(
                         common::trText("CmdResult", "Лаборатория: %1"),
                         {lab.name.empty() ? common::trText("CmdResult", "(не задана)") : lab.name})
                  << "\n"
                  << importer::fillArgs(common::trText("CmdResult", "Аттестат аккредитации: %1"),
                                        {lab.accreditation.empty() ? common::trText("CmdResult", "(не задан)")
                                                                   : lab.accreditation})
                  << "\n";
        return 0;
    }
    if (args.empty()) return fail(kUsage, 2);
    for (const std::string& a : args)
        if (a.starts_with("--")) return fail("result: unknown option " + a, 2);

    // Qt SQL's drivers and the PDF writer's fonts want an application object.
    auto app = guiApplication();
    archive::results::SampleResultController controller(base);
    std::string error;
    for (const std::string& path : args)
        if (!controller.addFile(path, &error)) return fail(error);
    if (hasSample) controller.setSample(sample);
    if (hasDate) controller.setReportDate(date);
    if (!controller.evaluate(&error)) return fail("result: " + error);
    // The archive is asked only when it is named: a preview needs none.
    if (hasDb) {
        auto archive = archive::Archive::open(db, &error);
        if (!archive) return fail("result: " + error);
        if (!controller.trace(*archive, &error)) return fail("result: " + error);
    }

    if (json)
        std::cout << controller.json();
    else if (!hasPdf)
        std::cout << controller.text();
    if (const std::string refused = controller.refusal(); !refused.empty()) {
        for (const std::string& line : controller.refusedLines())
            std::cerr << "ketra-cli: "
                      << importer::fillArgs(common::trText("CmdResult", "определение не принято: %1"), {line})
                      << "\n";
        return fail(hasPdf ? refused : common::trText("CmdResult", "есть непринятые определения"), 1);
    }
    if (hasPdf) {
        if (!controller.writePdf(pdf, &error)) return fail(error);
        if (!json)
            std::cout << importer::fillArgs(common::trText("CmdResult", "Протокол результатов анализа: %1"),
                                            {pdf})
                      << "\n";
        // The issued result is recorded in the archive (the workspace's, or --db), in the audit chain,
        // with the first determination's protocol.
        Args recordArgs = {"--base", base};
        if (hasDb) recordArgs.insert(recordArgs.end(), {"--db", db});
        ArchiveRecording recording("result", recordArgs);
        protocol::notifyArchive(controller.issuedEvent());
    }
    return 0;
}

CommandRegistrar reg("result",
                     "result PROTOCOL... [--json] [--pdf FILE] [--sample NAME] [--date D] [--db URL] | "
                     "--laboratory NAME --accreditation TEXT [--base DIR]",
                     &run);

} // namespace
} // namespace ketra::cli
