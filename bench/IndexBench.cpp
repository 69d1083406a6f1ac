// `db index` over 10,000 protocol files, on SQLite and on PostgreSQL: the first run into an empty
// archive (every file recorded; target ≤ 5 s) and a run over the same folder again (nothing new;
// target ≤ 1 s), once as it runs (files unchanged since the run before known by their stamp) and
// once with every file read and hashed (--read-all).
//
// The protocols are the shipped example processed for its four elements as the processing window
// stores it, each with its own comment and measurement time (so its own bytes), written by the
// protocol writer into a folder under the build tree, made on the first run and kept.
// PostgreSQL runs on the server KETRA_TEST_PG_URL names (scripts/pg-test-server.sh start), a
// database of its own per run; without it those cases report an error and nothing else.
#include "archive/Archive.h"
#include "archive/Indexer.h"
#include "common/MessageSink.h"
#include "processing/ProcessingSession.h"
#include "protocol/ProtocolFile.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>

using namespace ketra;
namespace fs = std::filesystem;

namespace {

constexpr int kProtocols = 10000;

void coreApplication() {
    static int argc = 1;
    static char name[] = "index_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string t = (fs::temp_directory_path() / "ketra-index-bench-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        path = t;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The benchmark's own workstation: its signing key and receipts stay out of the user's.
const fs::path& workstationFolder() {
    static TempFolder folder;
    static const bool set = ::setenv("KETRA_CONFIG_DIR", (folder.path / "config").c_str(), 1) == 0;
    (void)set;
    return folder.path;
}

// `count` protocol files in folders of a hundred, made once and kept (a marker says they are whole).
fs::path protocolFolder(int count) {
    const fs::path folder = fs::path(KETRA_INDEX_BENCH_DIR) / ("protocols-" + std::to_string(count));
    const fs::path done = folder / "complete";
    if (fs::exists(done)) return folder;
    std::error_code ec;
    fs::remove_all(folder, ec);
    const fs::path making = folder.string() + ".making";
    fs::remove_all(making, ec);

    auto example = std::make_unique<protocol::ProtocolRecord>();
    common::RecordingDialogs sink;
    protocol::readProtocolFile(fs::path(KETRA_SOURCE_DIR) / "data/Base_Pr/Base/exm.dat", *example, sink);
    if (!sink.messages.empty()) std::abort();
    {
        processing::ProcessingSession session(*example);
        session.runAutomatic({1, 2, 3, 4}, processing::kSignalHeight, false);
        *example = session.record();
    }
    auto record = std::make_unique<protocol::ProtocolRecord>();
    for (int n = 0; n < count; ++n) {
        *record = *example;
        record->commentLines[0].assignUtf8("Проба воды № " + std::to_string(n + 1));
        char date[16], time[16];
        std::snprintf(date, sizeof date, "%02d.%02d.2024", 1 + n % 28, 1 + (n / 28) % 12);
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", 8 + n % 10, n % 60, (n / 60) % 60);
        record->measurementDate.assignUtf8(date);
        record->measurementTime.assignUtf8(time);
        const fs::path file = making / ("m" + std::to_string(n / 100)) / ("p" + std::to_string(n) + ".doc");
        fs::create_directories(file.parent_path());
        std::string why;
        if (!protocol::writeProtocolFile(file, *record, &why)) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), why.c_str());
            std::abort();
        }
    }
    std::ofstream(making / "complete") << count << "\n";
    fs::rename(making, folder);
    return folder;
}

// A fresh archive on one engine: a file in a temporary folder, or a database of its own on the
// test server (dropped when it goes).
class FreshArchive {
public:
    FreshArchive(archive::Engine engine, std::string& error) {
        if (engine == archive::Engine::SQLite) {
            m_url = "sqlite:" + (m_dir.path / "archive.sqlite").string();
            return;
        }
        const char* admin = std::getenv("KETRA_TEST_PG_URL");
        if (!admin || !*admin) {
            error = "no PostgreSQL server: set KETRA_TEST_PG_URL (scripts/pg-test-server.sh start)";
            return;
        }
        const auto url = archive::parseDatabaseUrl(admin, &error);
        if (!url) return;
        m_admin = *url;
        m_name = "ketra_bench_" + QUuid::createUuid().toString(QUuid::Id128).left(16).toStdString();
        if (!adminExec("CREATE DATABASE " + m_name, error)) return;
        archive::DatabaseUrl mine = m_admin;
        mine.database = m_name;
        m_url = mine.text();
    }
    ~FreshArchive() {
        std::string ignored;
        if (!m_name.empty()) adminExec("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)", ignored);
    }
    const std::string& url() const { return m_url; }

private:
    bool adminExec(const std::string& sql, std::string& error) {
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "index-bench-admin");
            db.setHostName(QString::fromStdString(m_admin.host));
            db.setPort(m_admin.port);
            db.setDatabaseName(QString::fromStdString(m_admin.database));
            db.setUserName(QString::fromStdString(m_admin.user));
            if (db.open()) {
                QSqlQuery q(db);
                ok = q.exec(QString::fromStdString(sql));
                if (!ok) error = q.lastError().text().toStdString();
                db.close();
            } else {
                error = db.lastError().text().toStdString();
            }
        }
        QSqlDatabase::removeDatabase("index-bench-admin");
        return ok;
    }

    TempFolder m_dir;
    archive::DatabaseUrl m_admin;
    std::string m_name;
    std::string m_url;
};

// CPU seconds of the whole process (every thread: the workers and the archive's), since the machine
// the benchmark runs on may be shared and its wall time then says little.
double processCpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// CPU seconds of the calling thread alone: indexProtocols writes to the archive on it.
double threadCpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

archive::Engine engineOf(const benchmark::State& state) {
    return state.range(0) == 0 ? archive::Engine::SQLite : archive::Engine::PostgreSQL;
}

void BM_IndexFirstRun(benchmark::State& state) {
    coreApplication();
    workstationFolder();
    const fs::path folder = protocolFolder(kProtocols);
    double cpu = 0;
    double archiveThreadCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        auto fresh = std::make_unique<FreshArchive>(engineOf(state), error);
        auto a = fresh->url().empty() ? nullptr : archive::Archive::open(fresh->url(), &error);
        if (!a) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        const double cpuBefore = processCpuSeconds();
        const double threadBefore = threadCpuSeconds();
        const auto report = archive::indexProtocols(*a, {folder});
        cpu += processCpuSeconds() - cpuBefore;
        archiveThreadCpu += threadCpuSeconds() - threadBefore;
        state.PauseTiming();
        if (!report.ok() || report.recorded != std::size_t(kProtocols)) {
            state.SkipWithError(("indexing failed: " + report.error).c_str());
            break;
        }
        a.reset();
        fresh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kProtocols);
    state.counters["process_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["archive_thread_cpu_s"] = benchmark::Counter(archiveThreadCpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IndexFirstRun)->ArgName("postgresql")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_IndexSecondRun(benchmark::State& state) {
    coreApplication();
    archive::IndexOptions options;
    options.readAll = state.range(1) != 0;
    workstationFolder();
    const fs::path folder = protocolFolder(kProtocols);
    std::string error;
    FreshArchive fresh(engineOf(state), error);
    auto a = fresh.url().empty() ? nullptr : archive::Archive::open(fresh.url(), &error);
    if (!a) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (const auto first = archive::indexProtocols(*a, {folder}); !first.ok()) {
        state.SkipWithError(("indexing failed: " + first.error).c_str());
        return;
    }
    double cpu = 0;
    std::size_t read = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        const auto report = archive::indexProtocols(*a, {folder}, options);
        cpu += processCpuSeconds() - cpuBefore;
        read = report.read;
        if (!report.ok() || report.recorded != 0 || report.known != std::size_t(kProtocols)) {
            state.SkipWithError(("the second run did not find everything known: " + report.error).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kProtocols);
    state.counters["process_cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
    state.counters["files_read"] = double(read);
}
BENCHMARK(BM_IndexSecondRun)->ArgNames({"postgresql", "read_all"})->ArgsProduct({{0, 1}, {0, 1}})->Iterations(3)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
