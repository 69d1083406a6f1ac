#pragma once
// Parallel determinations of a sample as the archive keeps them: processed copies of the example
// protocol with chosen zinc and lead concentrations, the method's accuracy norms, and an archive of
// their own that holds each protocol's results recording (its image and element rows).
#include "ReportFixture.h"

#include "archive/Archive.h"
#include "archive/Recording.h"
#include "common/AtomicFile.h"
#include "methods/AccuracyNorms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ketra::testing {

// The sample factor is 2 (10 ml of sample, 5 ml taken): the cell holds half of the sample's value.
inline std::filesystem::path determination(ReportDir& dir, const std::string& name, double zn, double pb,
                                           const std::string& method = "1", const char* kind = "Жидкая") {
    const std::filesystem::path file = dir.protocol(true, name);
    common::RecordingDialogs sink;
    auto r = std::make_unique<protocol::ProtocolRecord>();
    protocol::readProtocolFile(file, *r, sink);
    r->methodNumber.assign(method);
    r->sampleKind.assignUtf8(kind);
    r->totalSampleVolume = 10;
    r->initialAmount = 5;
    r->concByHeight[0] = zn / 2;
    r->concByHeight[2] = pb / 2;
    EXPECT_TRUE(protocol::writeProtocolFile(file, *r));
    return file;
}

// Zn: δ 20 %, r 18 % from 0,01 to 1 (below: δ 30 %, r 25 %); Pb: δ 10 %, r 20 %.
inline void writeNorms(const std::filesystem::path& programDir) {
    std::filesystem::create_directories(programDir / "Base_Pr" / "Metod");
    methods::AccuracyNorms n;
    n.ranges = {{"Zn", 0.0005, 0.01, 30, 25, {}}, {"Zn", 0.01, 1, 20, 18, 25.0}, {"Pb", 0.001, 0.2, 10, 20, {}}};
    ASSERT_TRUE(methods::writeAccuracyNorms(programDir, "1", n));
}

inline std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    const auto bytes = common::readFileBytes(file);
    EXPECT_TRUE(bytes) << file;
    return bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end()) : std::vector<std::uint8_t>{};
}

// Records the protocol's results as processing does: its image and a row per element (Zn, Pb).
inline std::string recordResults(archive::Archive& a, const std::filesystem::path& file, double zn, double pb,
                                 const std::string& recordedAt) {
    archive::Recording r;
    r.eventId = "results-" + file.filename().string();
    r.protocolPath = file.string();
    r.protocolBytes = bytesOf(file);
    r.workstation = "lab-1";
    r.recordedAt = recordedAt;
    r.source = "ketra";
    int slot = 1;
    for (const auto& [symbol, value] : {std::pair{"Zn", zn}, std::pair{"Pb", pb}}) {
        protocol::StoredElementResult res;
        res.slot = slot;
        slot += 2;
        res.symbol = symbol;
        res.cellConcentration = value / 2;
        res.sampleConcentration = value;
        res.unit = " мг/дм³";
        r.results.push_back(res);
    }
    EXPECT_EQ(a.record(r), archive::RecordOutcome::Stored) << a.lastError();
    return archive::sha256Hex(r.protocolBytes);
}

} // namespace ketra::testing
