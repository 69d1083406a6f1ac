#pragma once
// A results archive filled with generated evaluations, recorded through the archive itself: a
// thousand protocols (fifty samples, four methods, one a day over nearly three years), each
// recorded several times by three workstations, five elements a recording. Sample "КО-1" is the
// check sample: its Pb results scatter around 10, and protocol 635 (measured 2026-03-28) is far
// above them (16).
#include "archive/Archive.h"
#include "protocol/ProtocolFile.h"
#include "protocol/ProtocolRecord.h"

#include <QDate>

#include <filesystem>
#include <string>
#include <vector>

namespace ketra::testing {

inline constexpr int kGeneratedProtocols = 1000;
inline constexpr const char* kElements[] = {"Pb", "Cd", "Cu", "Zn", "Hg"};
inline constexpr const char* kMethods[] = {"1", "2", "12", "31"};
inline constexpr const char* kWorkstations[] = {"lab-1", "lab-2", "lab-3"};
inline constexpr const char* kVerdicts[] = {"надёжно", "проверьте", ""};

// Protocol p: sample "КО-1" every fifth protocol, else "проба-<p % 49>"; method p % 4; measured on
// day p after 2024-07-01 at 09:00 (so КО-1 every fifth day).
inline std::string sampleOf(int p) { return p % 5 == 0 ? "КО-1" : "проба-" + std::to_string(p % 49); }
inline QDate dateOf(int p) { return QDate(2024, 7, 1).addDays(p); }
inline std::string pathOf(int p) {
    return "/lab/Base/" + dateOf(p).toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "/" + sampleOf(p) + ".doc";
}

inline std::vector<std::uint8_t> protocolBytesOf(int p) {
    protocol::ProtocolRecord r;
    r.methodNumber.assign(kMethods[p % 4]);
    r.measurementDate.assign(dateOf(p).toString(QStringLiteral("dd.MM.yyyy")).toStdString());
    r.measurementTime.assign("09:00:00");
    r.commentLines[0].assignUtf8("generated " + std::to_string(p));
    const std::string text = protocol::protocolFileText(r);
    return {text.begin(), text.end()};
}

inline constexpr int kOutlierProtocol = 635;

// The check sample's Pb value of protocol p (a КО-1 protocol): around 10, 16 for the outlier.
inline double checkValue(int p) {
    if (p == kOutlierProtocol) return 16.0;
    static const double wobble[] = {9.2, 10.8, 9.6, 10.4, 10.0, 9.0, 11.0, 9.4, 10.6, 10.1};
    return wobble[(p / 5) % 10];
}

// Records `recordings` recordings of five elements each (recording k is of protocol k % 1000), so
// 5 × recordings evaluations. False with the archive's error when one is refused.
inline bool fillArchive(archive::Archive& a, int recordings, std::string* error) {
    std::vector<std::vector<std::uint8_t>> images;
    images.reserve(kGeneratedProtocols);
    for (int p = 0; p < kGeneratedProtocols; ++p) images.push_back(protocolBytesOf(p));
    for (int k = 0; k < recordings; ++k) {
        const int p = k % kGeneratedProtocols;
        archive::Recording r;
        r.eventId = "gen-" + std::to_string(k);
        r.kind = protocol::ArchiveEventKind::ResultsStored;
        r.protocolPath = pathOf(p);
        r.protocolBytes = images[static_cast<std::size_t>(p)];
        r.operatorName = "chemist";
        r.workstation = kWorkstations[k % 3];
        r.recordedAt = QDateTime(dateOf(p), QTime(10, 0), Qt::UTC)
                           .addSecs(60 * (k / kGeneratedProtocols))
                           .toString(Qt::ISODateWithMs)
                           .toStdString();
        r.programVersion = "test";
        r.source = "generated";
        r.detail = "Все пики";
        for (int e = 0; e < 5; ++e) {
            protocol::StoredElementResult res;
            res.slot = e + 1;
            res.symbol = kElements[e];
            res.cellConcentration = 0.001 * ((k * 7 + e * 13) % 1000);
            res.sampleConcentration =
                (e == 0 && sampleOf(p) == "КО-1") ? checkValue(p) : 0.01 * ((k * 31 + e * 17) % 997);
            res.correctedConcentration = res.sampleConcentration;
            res.halfWidth95 = 0.05;
            res.rSquared = 0.999;
            res.verdict = kVerdicts[(k + e) % 3];
            res.unit = "мг/дм3";
            r.results.push_back(res);
        }
        if (a.record(r) == archive::RecordOutcome::Failed) {
            if (error != nullptr) *error = a.lastError();
            return false;
        }
    }
    return true;
}

// Whether `file` already holds exactly the evaluations of `recordings` generated recordings.
inline bool generatedArchiveReady(const std::filesystem::path& file, int recordings) {
    if (!std::filesystem::exists(file)) return false;
    std::string error;
    auto a = archive::Archive::open("sqlite:" + file.string(), &error);
    if (!a) return false;
    archive::EvaluationFilter all;
    const auto n = a->count(all);
    all.sampleName = "КО-1";
    const auto check = a->count(all);
    return n && *n == 5LL * recordings && check && *check == 5LL * (recordings / 5);
}

// Builds it under a temporary name beside `file`, then renames it into place.
inline bool generateArchive(const std::filesystem::path& file, int recordings, std::string* error) {
    const std::filesystem::path temp = file.string() + ".part";
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(temp.string() + suffix, ec);
    {
        auto a = archive::Archive::open("sqlite:" + temp.string(), error);
        if (!a || !fillArchive(*a, recordings, error)) return false;
    }
    // Closing the last connection folds the write-ahead log into the file; one left behind goes along.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix, ec);
        if (std::filesystem::exists(temp.string() + suffix))
            std::filesystem::rename(temp.string() + suffix, file.string() + suffix, ec);
    }
    std::filesystem::rename(temp, file, ec);
    if (ec && error != nullptr) *error = ec.message();
    return !ec;
}

} // namespace ketra::testing
