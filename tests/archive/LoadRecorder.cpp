// One workstation of the archive's load test: makes recordings with event ids of its own
// ("<workstation>-<n>"), each appended to its spool and sent as the recorder sends them; a run
// killed midway is started again and sends what its spool kept, then goes on with what never reached
// the archive. Writes the milliseconds from each spool append to the database into a file.
//
//   archive_load_recorder URL SPOOL WORKSTATION COUNT LATENCY_FILE
#include "TestRecordings.h"
#include "archive/Archive.h"
#include "archive/Spool.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

using namespace ketra::archive;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::cerr << "usage: archive_load_recorder URL SPOOL WORKSTATION COUNT LATENCY_FILE\n";
        return 2;
    }
    const std::string url = argv[1];
    Spool spool(argv[2]);
    const std::string workstation = argv[3];
    const int count = std::stoi(argv[4]);
    std::string error;
    std::unique_ptr<Archive> archive;
    for (int attempt = 0; attempt < 50 && !archive; ++attempt) {
        archive = Archive::open(url, &error);
        if (!archive) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!archive) {
        std::cerr << workstation << ": " << error << "\n";
        return 1;
    }
    // What an earlier run left in the spool goes first.
    const SyncReport left = syncSpool(spool, *archive);
    if (!left.ok()) {
        std::cerr << workstation << ": " << left.error << "\n";
        return 1;
    }
    for (int n = 0; n < count; ++n) {
        Recording r = recordingOf("/lab/" + workstation + "/" + std::to_string(n) + ".doc", "01.10.2026", "09:00:00",
                                  "1", {{"Pb", 3, 0.01 * (n + 1), 0.02 * (n + 1), "надёжно"}, {"Cd", 2, 0.001, 0.002, ""}},
                                  workstation);
        r.eventId = workstation + "-" + std::to_string(n);
        if (archive->entryOfRecording(r.eventId)) continue;
        if (!archive->lastError().empty()) {
            std::cerr << workstation << ": " << archive->lastError() << "\n";
            return 1;
        }
        const auto start = std::chrono::steady_clock::now();
        if (!spool.append(r, &error)) {
            std::cerr << workstation << ": " << error << "\n";
            return 1;
        }
        // Another process holding the chain may make an attempt give up; the recording waits and
        // goes with the next attempt, as with the recorder.
        SyncReport sent;
        for (int attempt = 0; attempt < 20; ++attempt) {
            sent = syncSpool(spool, *archive);
            if (sent.ok() && sent.remaining == 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!sent.ok()) {
            std::cerr << workstation << ": " << sent.error << "\n";
            return 1;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::ofstream(argv[5], std::ios::app) << ms << "\n";
    }
    return 0;
}
