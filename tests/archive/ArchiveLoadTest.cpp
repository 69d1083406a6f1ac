// Many workstations recording into one archive at once, some killed in the middle of a write and
// started again: every evaluation arrives once, the chain is whole and verifies, and each
// workstation's receipts agree with the archive. KETRA_LOAD_RECORDINGS sets how many recordings each
// workstation makes (a few in the normal run; the run labelled "load" makes hundreds).
#include "ArchiveFixture.h"
#include "archive/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// The parent's environment, read by start so that each recorder inherits it with only its config
// directory replaced.
extern char** environ;

namespace ketra::archive {
namespace {

using test::TestDatabase;

// If the variable is unset, not a number (atoi gives 0) or not positive, the default is used. For
// example, "abc" gives 6, and "300" gives 300.
int recordingsEach() {
    const char* text = std::getenv("KETRA_LOAD_RECORDINGS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 6;
}

struct Workstation {
    std::string name;
    std::filesystem::path config;
    pid_t pid = -1;
};

// Every recorder gets its own spool file named after the workstation, but all of them append to
// the one shared latency file. A return of -1 means posix_spawn failed, which the caller's
// ASSERT_GT catches. The argv pointers point into args, so args must outlive the spawn call.
pid_t start(const std::string& url, const std::filesystem::path& dir, const Workstation& w, int count) {
    const std::string spool = (dir / (w.name + ".jsonl")).string();
    const std::string latency = (dir / "latency.txt").string();
    const std::string countText = std::to_string(count);
    std::vector<std::string> args = {KETRA_LOAD_RECORDER, url, spool, w.name, countText, latency};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Each workstation its own signing key and receipts.
    std::vector<std::string> env;
    // Any inherited KETRA_CONFIG_DIR is dropped, so the child sees exactly one: its workstation's
    // own.
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("KETRA_CONFIG_DIR=")) env.emplace_back(*e);
    env.push_back("KETRA_CONFIG_DIR=" + w.config.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, KETRA_LOAD_RECORDER, nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    // Retries only when a signal interrupts waitpid. On any other error, status stays 0, which the
    // caller reads as a clean exit.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

class Load : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override { KETRA_NEED_ENGINE(GetParam()); }
};

TEST_P(Load, ManyRecordersSomeKilledStoreEveryEvaluationOnce) {
    TestDatabase db(GetParam());
    ASSERT_TRUE(db.ready());
    {
        auto created = Archive::open(db.url());
        ASSERT_TRUE(created); // the schema made once, before the writers start
    }
    // PostgreSQL gets 20 concurrent writers and SQLite gets 4.
    const int writers = GetParam() == Engine::PostgreSQL ? 20 : 4;
    const int each = recordingsEach();
    std::vector<Workstation> ws;
    for (int i = 0; i < writers; ++i)
        ws.push_back({"ws" + std::to_string(i), db.dir() / ("config-" + std::to_string(i)), -1});
    for (auto& w : ws) {
        w.pid = start(db.url(), db.dir(), w, each);
        ASSERT_GT(w.pid, 0);
    }
    // Every third writer is killed at a moment of its own while it writes, then started again.
    std::mt19937 random(7);
    for (std::size_t i = 0; i < ws.size(); i += 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 250));
        ::kill(ws[i].pid, SIGKILL);
    }
    std::size_t killed = 0;
    for (std::size_t i = 0; i < ws.size(); ++i) {
        const int status = waitFor(ws[i].pid);
        // A writer picked for killing may already have finished before the signal, so only those
        // actually ended by a signal are counted.
        if (WIFSIGNALED(status)) {
            ++killed;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ws[i].name << " status " << status;
        }
        // The restart reuses the same name, config and count, yet the totals below must still
        // equal writers × each. The rerun therefore must not store twice what the killed run
        // already stored.
        if (i % 3 == 0) ws[i].pid = start(db.url(), db.dir(), ws[i], each);
    }
    for (std::size_t i = 0; i < ws.size(); i += 3) {
        const int status = waitFor(ws[i].pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ws[i].name << " again, status " << status;
    }
    std::cout << killed << " of " << writers << " writers were killed while writing\n";

    auto archive = Archive::open(db.url());
    ASSERT_TRUE(archive);
    const auto st = archive->status();
    ASSERT_TRUE(st) << archive->lastError();
    EXPECT_EQ(st->recordings, writers * each);
    // Every recording is expected to yield two evaluations.
    EXPECT_EQ(st->evaluations, 2 * writers * each);
    for (const auto& w : ws)
        for (int n = 0; n < each; ++n) {
            EvaluationFilter f;
            f.protocolPath = "/lab/" + w.name + "/" + std::to_string(n) + ".doc";
            // Each protocol path is unique per workstation and index, so exactly two rows shows
            // that nothing was lost or duplicated across the kill.
            EXPECT_EQ(archive->count(f), 2) << f.protocolPath;
        }
    for (const auto& w : ws) {
        const VerifyResult v = archive->verify(w.config / "archive-receipts.tsv");
        EXPECT_TRUE(v.ok) << w.name << ": " << v.message;
        // Every workstation's receipts must account for all writers' recordings, not only its own.
        EXPECT_EQ(v.entries, writers * each);
    }

    std::vector<double> ms;
    std::ifstream in(db.dir() / "latency.txt");
    for (double x; in >> x;) ms.push_back(x);
    ASSERT_FALSE(ms.empty());
    std::sort(ms.begin(), ms.end());
    // For 100 values the index is 95. The min keeps it in range for small samples; for example, a
    // single value gives index 0.
    const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    std::cout << "store to database: " << ms.size() << " recordings, median " << ms[ms.size() / 2]
              << " ms, p95 " << p95 << " ms, slowest " << ms.back() << " ms\n";
    RecordProperty("p95_ms", std::to_string(p95));
}

// The whole load test runs once on each engine.
INSTANTIATE_TEST_SUITE_P(Engines, Load, ::testing::Values(Engine::SQLite, Engine::PostgreSQL), test::engineName);

} // namespace
} // namespace ketra::archive
