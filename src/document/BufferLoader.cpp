/*
 * Lists the readable run files a kind keeps for runs 1..kMaxRuns, and reorders them on disk so the
 * chosen runs come first. listBufferedRuns reads each file whole into memory, together with its
 * modification date. loadBufferedRuns builds the new order from that list and writes back only the
 * runs whose place changes.
 */
#include "document/BufferLoader.h"

#include "protocol/WorkingFiles.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>

namespace ketra::document {

namespace {

std::string fileDate(const std::filesystem::path& path) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    // A file whose time cannot be read gets an empty date rather than failing the listing.
    if (ec) return {};
    const auto sys = std::chrono::file_clock::to_sys(written);
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
    return text;
}

} // namespace

std::vector<BufferedRun> listBufferedRuns(const std::filesystem::path& programDir, int kind) {
    std::vector<BufferedRun> out;
    for (int run = 1; run <= protocol::kMaxRuns; ++run) {
        const auto path = protocol::runCurvePath(programDir, kind, run);
        BufferedRun r;
        r.run = run;
        r.current.assign(protocol::kMaxRunValues, 0.0);
        r.potential.assign(protocol::kMaxRunValues, 0.0);
        const auto read =
            protocol::readRunCurve(path, protocol::RunFileMode::WithCount, r.current, r.potential, r.points);
        // Missing or unreadable runs are left out, so the list can have gaps in its run numbers.
        if (!read.ok) continue;
        r.current.resize(std::size_t(r.points));
        r.potential.resize(std::size_t(r.points));
        r.date = fileDate(path);
        out.push_back(std::move(r));
    }
    return out;
}

int loadBufferedRuns(const std::filesystem::path& programDir, int kind, const std::vector<int>& chosen,
                     std::string* error) {
    const std::vector<BufferedRun> runs = listBufferedRuns(programDir, kind);
    auto find = [&](int run) {
        return std::find_if(runs.begin(), runs.end(), [run](const BufferedRun& r) { return r.run == run; });
    };
    std::vector<const BufferedRun*> order;
    // Chosen numbers with no readable file are skipped, and so are repeats.
    for (int run : chosen)
        if (auto it = find(run);
            it != runs.end() && std::find(order.begin(), order.end(), &*it) == order.end())
            order.push_back(&*it);
    const int loaded = static_cast<int>(order.size());
    for (const BufferedRun& r : runs)
        if (std::find(order.begin(), order.end(), &r) == order.end()) order.push_back(&r);
    // Only the files whose place changes are written: what was read is rewritten whole, in place order.
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Example: with runs 1, 2 and 3 and chosen {3, 1}, the order is 3, 1, 2. Place 1 gets run
        // 3, place 2 gets run 1, place 3 gets run 2, and 2 is returned. Every run was already read
        // into memory, so overwriting a file loses nothing.
        const int place = static_cast<int>(i) + 1;
        if (order[i]->run == place) continue;
        if (!protocol::writeRunCurve(programDir, kind, place, order[i]->current, order[i]->potential,
                                     order[i]->points, error))
            return -1;
    }
    return loaded;
}

} // namespace ketra::document
