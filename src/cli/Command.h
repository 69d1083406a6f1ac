#pragma once
// Sub-commands of ketra-cli register themselves; each lives in a Cmd*.cpp file of its own.
#include <string>
#include <string_view>
#include <vector>

namespace ketra::cli {

using Args = std::vector<std::string>;

// Exit codes (the README lists them): 0 done, 1 failed, 2 a usage error, 3 `db control` found a
// point breaking a rule, and this one: the command's results were written into the protocol but
// not into the archive (its spool could not be written, or the archive refused them).
inline constexpr int kExitNotArchived = 4;
// Returns the process exit code. Output goes to stdout, one-line errors to stderr.
using CommandFn = int (*)(const Args& args);

struct Command {
    std::string_view name;
    std::string_view usage; // one line, shown by `ketra-cli help`
    CommandFn run;
    // A command of several sub-commands: the text of their options (its first line a usage line,
    // the rest shown by `ketra-cli COMMAND --help` under the usage line), marked for translation in
    // `detailsContext`.
    const char* detailsContext = nullptr;
    const char* details = nullptr;
};

std::vector<Command>& commandRegistry();

struct CommandRegistrar {
    CommandRegistrar(std::string_view name, std::string_view usage, CommandFn run,
                     const char* detailsContext = nullptr, const char* details = nullptr) {
        commandRegistry().push_back({name, usage, run, detailsContext, details});
    }
};

// Small helpers for option parsing: `--name value` pairs and flags.
// Removes `--name value` from args and returns the value; empty optional string when absent.
bool takeOption(Args& args, std::string_view name, std::string& value);
bool takeFlag(Args& args, std::string_view name);
// Prints "ketra-cli: <text>" to stderr and returns `code`.
int fail(std::string_view text, int code = 1);
// A message of the system on one line: its CR and LF become blanks.
std::string oneLine(std::string text);

} // namespace ketra::cli
