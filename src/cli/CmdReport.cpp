// ketra-cli report FILE: the report pages of a protocol as a PDF or pictures, or its spreadsheet,
// drawn by the same report library as the report window.
#include "archive/Archive.h"
#include "cli/Command.h"
#include "cli/GuiApplication.h"
#include "common/CodePage.h"
#include "common/Installation.h"
#include "importer/ShownText.h"
#include "report_lib/ExchangeFiles.h"
#include "report_lib/pages/ReportExport.h"
#include "report_lib/pages/Spreadsheet.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace ketra::cli {
namespace {

// Clears all five flags, then reads comma-separated items; each item must be exactly one digit
// from 1 to 5, and digit d sets flags[d-1]. For example, "1,3" gives {1,0,1,0,0}. Repeating a
// digit just sets the same flag again. An empty text, an empty item such as in "1,,2", or a
// trailing comma fails with false, and flags set before the bad item are left set.
bool parseElements(const std::string& text, std::array<std::uint8_t, 5>& flags) {
    flags.fill(0);
    std::size_t pos = 0;
    // The <= lets the text after the last comma be read as an item. Because of it, an empty text
    // yields one empty item and is rejected.
    while (pos <= text.size()) {
        std::size_t end = text.find(',', pos);
        if (end == std::string::npos) end = text.size();
        // With no comma left, end is text.size(), so the item runs to the end and pos becomes
        // size+1, which ends the loop.
        const std::string item = text.substr(pos, end - pos);
        if (item.size() != 1 || item[0] < '1' || item[0] > '5') return false;
        flags[item[0] - '1'] = 1;
        pos = end + 1;
    }
    return true;
}

// For example, report 2 with element 3 is named "report-2-3.png", and report 1 with no element is
// named "report-1.png".
std::string pageFileName(const report::PageSpec& p) {
    std::string name = "report-" + std::to_string(p.report);
    if (p.element) name += "-" + std::to_string(*p.element);
    return name + ".png";
}

int runReport(const Args& argsIn) {
    Args args = argsIn;
    std::string elements;
    std::string which = "all";
    std::string pdf;
    std::string pngDir;
    std::string xlsx;
    std::string base;
    std::string look;
    std::string db;
    // Whether --elements was given is kept apart from its value, because both flag parsing and
    // page selection depend on it.
    const bool hasElements = takeOption(args, "--elements", elements);
    takeOption(args, "--report", which);
    takeOption(args, "--pdf", pdf);
    takeOption(args, "--png", pngDir);
    takeOption(args, "--xlsx", xlsx);
    takeOption(args, "--base", base);
    takeOption(args, "--settings", look);
    takeOption(args, "--db", db);
    // Each takeOption removes the option it found, so only the protocol FILE may remain.
    if (args.size() != 1)
        return fail("usage: report FILE [--elements 1,2] [--report 1|2|3|all] [--settings LOOK.cfr] [--db URL] "
                    "--pdf OUT | --png DIR | --xlsx OUT",
                    2);
    // Each empty() counts as 0 or 1, so a sum of 2 means exactly one output was given. For
    // example, --pdf alone gives 0+1+1.
    if (pdf.empty() + pngDir.empty() + xlsx.empty() != 2)
        return fail("give exactly one of --pdf, --png, --xlsx", 2);

    report::ReportRequest request;
    request.protocolPath = common::utf8ToCp1251(std::filesystem::absolute(args[0]).string());
    // Without --elements, request.flags keep whatever ReportRequest starts with.
    if (hasElements && !parseElements(elements, request.flags))
        return fail("--elements takes element slots 1 to 5 separated by commas", 2);
    // Pages name the archive entry of the protocol's bytes as they are now, when the archive can say.
    std::unique_ptr<QGuiApplication> app;
    // Only the PDF and PNG paths create the GUI application and the archive anchor; the
    // spreadsheet path needs neither.
    if (xlsx.empty()) {
        app = guiApplication();
        std::filesystem::path workspace = base;
        // Without --base, the workspace is the installed one if it is found and non-empty,
        // otherwise the current directory. The error text is not used.
        if (workspace.empty()) {
            std::string error;
            const auto installed = common::installedWorkspace(&error);
            workspace = installed && !installed->empty() ? *installed : std::filesystem::current_path();
        }
        // The database URL comes from --db or the chosen workspace, and the anchor is looked up
        // with FILE exactly as it was given.
        request.archiveAnchor = archive::protocolAnchor(archive::chooseDatabaseUrl(db, workspace).text, args[0]);
    }
    // The document's base is --base or the current directory; unlike the workspace above, it never
    // falls back to the installed workspace.
    report::ReportDocument doc(base.empty() ? std::filesystem::current_path() : std::filesystem::path(base),
                               request);
    // The settings file is read into the document before readFresh, so the read and the pages use
    // it.
    if (!look.empty()) {
        std::string error;
        if (!report::readCfrFile(look, doc.settings(), &error))
            return fail(
                importer::fillArgs(common::trText("CmdReport", "невозможно прочитать %1 %2"), {look, error}));
    }
    // Three failing outcomes become messages; any other outcome goes on to drawing.
    const report::ReadOutcome read = doc.readFresh();
    if (read == report::ReadOutcome::NotOpened)
        return fail(
            doc.readProblem().empty()
                ? importer::fillArgs(common::trText("CmdReport", "невозможно прочитать %1"), {args[0]})
                : importer::fillArgs(common::trText("CmdReport", "невозможно прочитать %1: %2"),
                                     {args[0], doc.readProblem()}));
    if (read == report::ReadOutcome::Incomplete) return fail(oneLine(doc.readProblem()));
    if (read == report::ReadOutcome::Stopped)
        return fail(importer::fillArgs(
            common::trText("CmdReport", "невозможно прочитать %1: число вне допустимого диапазона"),
            {args[0]}));
    if (doc.record().curveCount == 0)
        return fail(common::trText("CmdReport", "Недостаточное количество В/А для Отчета"));

    if (!xlsx.empty()) {
        // The exchange mode is 2 when the document's flagSum is 2 or more, otherwise 1.
        const int mode = doc.flagSum() >= 2 ? 2 : 1;
        const report::ResultNotes notes = report::resultNotes(doc.recordAsRead());
        const auto files = report::exchangeFiles(doc.record(), request.flags, mode, &notes);
        // The temporary folder is removed when temp goes out of scope, so the spreadsheet must be
        // built from it before returning.
        QTemporaryDir temp;
        if (!temp.isValid()) return fail("no temporary folder");
        const std::filesystem::path folder = temp.path().toStdString();
        const std::filesystem::path exchange = report::exchangeFolder(folder, mode);
        const auto written = report::writeExchangeFiles(folder, mode, files);
        // Only the first write error is reported.
        if (!written.empty()) return fail(written.front());
        const auto result = report::buildSpreadsheet(exchange, xlsx);
        if (!result.ok) return fail(result.error);
        std::cout << xlsx << "\n";
        return 0;
    }

    std::vector<report::PageSpec> pages;
    // Pages are chosen from everything visitPages yields; --report n keeps only the pages of
    // report n.
    const auto all = report::visitPages(doc, hasElements);
    if (which == "all") {
        pages = all;
    } else if (which == "1" || which == "2" || which == "3") {
        const int n = which[0] - '0';
        for (const auto& p : all)
            if (p.report == n) pages.push_back(p);
        // If report n has no visited pages, one page for report n with no element is still drawn.
        // For example, --report 3 gives {{3, none}}.
        if (pages.empty()) pages.push_back({n, std::nullopt});
    } else {
        return fail("--report takes 1, 2, 3 or all", 2);
    }

    if (!pdf.empty()) {
        std::string error;
        if (!report::writePdf(doc, pages, pdf, &error)) return fail(error);
        std::cout << pdf << "\n";
        return 0;
    }
    std::error_code ec;
    // An existing folder is not an error; only a failure to create it is.
    std::filesystem::create_directories(pngDir, ec);
    if (ec)
        return fail(importer::fillArgs(common::trText("CmdReport", "не удается создать папку %1: %2"),
                                       {pngDir, ec.message()}));
    for (const auto& p : pages) {
        const std::filesystem::path out = std::filesystem::path(pngDir) / pageFileName(p);
        std::string error;
        // Each page is rendered at scale 2.0, written, and its path printed. The first failure
        // stops the loop, and images already written stay on disk.
        if (!report::writeImage(report::renderPage(doc, p, 2.0), out, "PNG", &error)) return fail(error);
        std::cout << out.string() << "\n";
    }
    return 0;
}

// The command is registered by this namespace-scope object during static initialisation.
CommandRegistrar reg("report",
                     "report FILE [--elements 1,2] [--report 1|2|3|all] [--settings LOOK.cfr] [--db URL] "
                     "--pdf OUT | --png DIR | --xlsx OUT",
                     runReport);

} // namespace
} // namespace ketra::cli
