#pragma once
// Runs a shell command line and collects what it prints: for tests that drive the command-line tool
// as a user would.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace ketra::test {

struct CommandRun {
    int exitCode = -1; // -1 when the command could not run or did not exit normally
    std::string output;
};

inline CommandRun runCommand(const std::string& commandLine) {
    CommandRun r;
    FILE* p = ::popen(commandLine.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.output.append(buf, n);
    const int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace ketra::test
