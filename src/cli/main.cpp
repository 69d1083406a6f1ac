#include "cli/ArchiveRecording.h"
#include "cli/Command.h"
#include "cli/GuiApplication.h"
#include "common/Guarded.h"
#include "common/Installation.h"
#include "common/RuntimeDir.h"
#include "common/ShownNumber.h"
#include "common/Translate.h"
#include "common/Version.h"
#include "language/Language.h"
#include "simulator/SimulatorBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>

namespace ketra::cli {

std::vector<Command>& commandRegistry() {
    static std::vector<Command> registry;
    return registry;
}

bool takeOption(Args& args, std::string_view name, std::string& value) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name && i + 1 < args.size()) {
            value = args[i + 1];
            args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
            return true;
        }
        if (args[i].size() > name.size() + 1 && args[i].compare(0, name.size(), name) == 0 &&
            args[i][name.size()] == '=') {
            value = args[i].substr(name.size() + 1);
            args.erase(args.begin() + long(i));
            return true;
        }
    }
    return false;
}

bool takeFlag(Args& args, std::string_view name) {
    auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

int fail(std::string_view text, int code) {
    std::cerr << "ketra-cli: " << text << std::endl;
    return code;
}

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace ketra::cli

namespace {
// A command's usage line in the interface's language: the lines that name Russian words are marked
// in the context "Command" where the command registers itself (each is a literal, ending in its NUL).
std::string usageText(const ketra::cli::Command& c) {
    return ketra::common::trText("Command", c.usage.data());
}

void usage() {
    auto cmds = ketra::cli::commandRegistry();
    std::sort(cmds.begin(), cmds.end(), [](auto& a, auto& b) { return a.name < b.name; });
    std::cout << "usage: ketra-cli COMMAND [ARGS]\n       ketra-cli COMMAND --help\n\ncommands:\n";
    for (const auto& c : cmds)
        std::cout << "  " << usageText(c) << "\n";
}

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

const ketra::cli::Command* findCommand(std::string_view name) {
    for (const auto& c : ketra::cli::commandRegistry())
        if (c.name == name) return &c;
    return nullptr;
}

// A command's usage, as its line of the command table gives it, and the options of its
// sub-commands where it has them.
int commandHelp(const ketra::cli::Command& c) {
    std::cout << "usage: ketra-cli " << usageText(c) << "\n";
    if (c.details != nullptr) {
        const std::string details = ketra::common::trText(c.detailsContext, c.details);
        if (const auto eol = details.find('\n'); eol != std::string::npos) std::cout << details.substr(eol + 1) << "\n";
    }
    std::cout.flush();
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    // Before any Qt object: Qt's warning about a missing runtime folder is not the user's business.
    ketra::common::provideRuntimeDir();
    ketra::simulator::registerSimulatorBackend();
    std::string languageError;
    const auto language = ketra::language::takeLanguageOption(argc, argv, &languageError);
    if (!languageError.empty()) return ketra::cli::fail(languageError, 2);
    // In English the application comes first (off screen without a display), so that Qt's
    // translators serve every text; a Russian run makes one only for what paints.
    std::unique_ptr<QGuiApplication> englishApplication;
    const auto chosen = ketra::language::chosenLanguage(language);
    if (chosen == ketra::language::Language::English) {
        // No window of the tool is ever shown: off screen, so a display out of reach stops nothing.
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        englishApplication = ketra::cli::guiApplication();
    }
    if (std::string why; !ketra::language::applyLanguage(chosen, &why) && chosen == ketra::language::Language::English)
        std::cerr << "ketra-cli: " << why << std::endl;
    // A terminal listing, not a window: the numbers the controllers word keep the point.
    ketra::common::setScreenSeparator('.');
    if (argc < 2 || std::string_view(argv[1]) == "help" || isHelp(argv[1])) {
        // `ketra-cli help COMMAND`: that command's usage.
        if (argc == 3 && std::string_view(argv[1]) == "help") {
            if (const auto* c = findCommand(argv[2])) return commandHelp(*c);
            std::cerr << "ketra-cli: unknown command \"" << argv[2] << "\" (see ketra-cli help)" << std::endl;
            return 2;
        }
        usage();
        return argc < 2 ? 2 : 0;
    }
    if (std::string_view(argv[1]) == "--version") {
        std::cout << "ketra-cli " << ketra::common::kProgramVersion << " (commit " << ketra::common::kProgramCommit
                  << ")" << std::endl;
        return 0;
    }
    const std::string_view name = argv[1];
    ketra::cli::Args args(argv + 2, argv + argc);
    // Every command answers --help (or -h) with its usage, whatever else is on the line, and does
    // nothing else: no workspace prepared, no archive opened.
    if (std::any_of(args.begin(), args.end(), isHelp)) {
        if (const auto* c = findCommand(name)) return commandHelp(*c);
    }
    // Installed, the commands that work in a program directory default to the user's workspace.
    constexpr std::string_view kWorkspaceCommands[] = {"demo", "measure", "methods", "new", "report"};
    const bool usesBase = std::find(std::begin(kWorkspaceCommands), std::end(kWorkspaceCommands), name) !=
                          std::end(kWorkspaceCommands);
    const bool hasBase = std::any_of(args.begin(), args.end(), [](const std::string& a) {
        return a == "--base" || a.rfind("--base=", 0) == 0;
    });
    if (usesBase && !hasBase) {
        std::string error;
        if (const auto workspace = ketra::common::installedWorkspace(&error)) {
            if (workspace->empty()) return ketra::cli::fail("cannot prepare the workspace: " + error);
            args.push_back("--base");
            args.push_back(workspace->string());
        }
    }
    // The commands that store results or curves, or apply a method, record it in the workspace's archive.
    constexpr std::string_view kRecordingCommands[] = {"demo", "import", "measure", "new", "process"};
    std::optional<ketra::cli::ArchiveRecording> recording;
    if (std::find(std::begin(kRecordingCommands), std::end(kRecordingCommands), name) != std::end(kRecordingCommands))
        recording.emplace(name, args);
    for (const auto& c : ketra::cli::commandRegistry()) {
        if (c.name == name) {
            const auto failed = [](const std::string& text) { ketra::cli::fail(text, 1); };
            const int code = ketra::common::guarded(1, failed, [&] { return c.run(args); });
            return recording ? recording->finish(code) : code;
        }
    }
    std::cerr << "ketra-cli: unknown command \"" << name << "\" (see ketra-cli help)" << std::endl;
    return 2;
}
