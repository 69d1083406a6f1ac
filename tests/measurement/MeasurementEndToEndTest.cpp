// A whole protocol recorded by `ketra-cli measure` from the simulator at accelerated time, through
// the measurement controller, the connection and the transceiver, then processed back to the sample
// composition the simulator was given.
#include "support/TempDir.h"
#include "common/AtomicFile.h"
#include "common/MessageSink.h"
#include "protocol/ProtocolFile.h"
#include "protocol/WorkingFiles.h"
#include "support/PtyPair.h"
#include "support/RunCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/wait.h>

namespace protocol = ketra::protocol;

namespace {

struct CliResult {
    int status = -1;
    std::string output;
};

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

CliResult runCli(const std::string& args) {
    const auto run = ketra::test::runCommand(quoted(KETRA_CLI) + " " + args + " 2>&1");
    return {run.exitCode, run.output};
}

int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

TEST(MeasurementEndToEnd, SixKindsFromTheSimulatorProcessBackToTheSample) {
    ketra::testing::TempProgramDir dir;
    ketra::common::RecordingDialogs dialogs;
    protocol::ProtocolRecord r;
    protocol::readProtocolFile(KETRA_SOURCE_DIR "/data/Base_Pr/Base/exm.dat", r, dialogs);
    ASSERT_NE(r.status, protocol::kStatusReadFailed);
    // The example's elements, measured afresh on a range and gain that keep the simulated peaks on
    // scale and well above the noise.
    r.status = 0;
    r.currentRange = 1000;
    r.gain = 4;
    r.curveCount = 0;
    r.curves = {};
    const auto file = dir.path() / "Base_Pr" / "Base" / "e2e.doc";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(protocol::writeProtocolFile(file, r));

    // Samples of the order of one addition, so that the additions more than double each signal. Lead
    // is left out: its line lies on the edge of the example's lead window, where marking is unsure.
    const std::map<std::string, double> sample{{"Zn", 0.008}, {"Cd", 0.0012}, {"Cu", 0.006}};
    ::setenv("KETRA_COM9", "sim:speed=100,seed=7", 1);
    const CliResult m = runCli("measure " + quoted(file.string()) + " --port 9 --base " +
                               quoted(dir.path().string()) + " --sample \"Zn=0.008,Cd=0.0012,Cu=0.006\"");
    ASSERT_EQ(m.status, 0) << m.output;
    EXPECT_EQ(countOf(m.output, " finished, "), 6) << m.output;

    protocol::ProtocolRecord got;
    protocol::readProtocolFile(file, got, dialogs);
    ASSERT_NE(got.status, protocol::kStatusReadFailed);
    EXPECT_EQ(got.curveCount, 6);
    for (int kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_NEAR(got.potential(kind, 1), -1.4, 1e-6);
        EXPECT_NEAR(got.potential(kind, 501), -1.4 + 1.5 * 500 / 501, 1e-5);
        EXPECT_TRUE(std::filesystem::exists(protocol::runCurvePath(dir.path(), kind, 1)));
        EXPECT_TRUE(std::filesystem::exists(protocol::kindCurvePath(dir.path(), kind)));
    }
    // The zinc peak (about -1.0 V, point 135) is absent from the background and grows with every
    // addition.
    const int zinc = 135;
    EXPECT_GT(got.current(2, zinc), got.current(1, zinc) + 50);
    for (int kind = 3; kind <= 6; ++kind)
        EXPECT_GT(got.current(kind, zinc), got.current(kind - 1, zinc) + 10);

    const CliResult p = runCli("process " + quoted(file.string()) + " --json");
    ASSERT_EQ(p.status, 0) << p.output;
    const auto json = QJsonDocument::fromJson(QByteArray::fromStdString(p.output));
    ASSERT_TRUE(json.isObject()) << p.output;
    int checked = 0;
    for (const auto& e : json.object().value("elements").toArray()) {
        const auto o = e.toObject();
        const auto it = sample.find(o.value("symbol").toString().toStdString());
        if (it == sample.end()) continue;
        SCOPED_TRACE(it->first);
        EXPECT_NEAR(o.value("sampleConcentration").toDouble(), it->second, 0.05 * it->second);
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

// A switched-off analyser never raises CTS: the tool gives up at once and the protocol stays as it was.
TEST(MeasurementEndToEnd, SilentAnalyserFailsAndLeavesTheProtocolAlone) {
    ketra::testing::TempProgramDir dir;
    const auto file = dir.path() / "Base_Pr" / "Base" / "e2e.doc";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(KETRA_SOURCE_DIR "/data/Base_Pr/Base/exm.dat", file);
    const auto before = ketra::common::readFileBytes(file);
    ::setenv("KETRA_COM8", "sim:present=no", 1);
    const CliResult m = runCli("measure " + quoted(file.string()) + " --port 8 --kinds 1 --base " +
                               quoted(dir.path().string()));
    EXPECT_EQ(m.status, 1) << m.output;
    EXPECT_NE(m.output.find("does not answer"), std::string::npos) << m.output;
    EXPECT_EQ(ketra::common::readFileBytes(file), before);

    const CliResult bad = runCli("measure " + quoted(file.string()) + " --port 8 --kinds 0-7");
    EXPECT_EQ(bad.status, 2) << bad.output;
}

// A port without modem lines (here a pseudo-terminal) can never hand a command over: the tool says
// so, instead of blaming a silent analyser.
TEST(MeasurementEndToEnd, APortWithoutModemLinesIsNamedAsSuch) {
    ketra::testing::TempProgramDir dir;
    const auto file = dir.path() / "Base_Pr" / "Base" / "e2e.doc";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(KETRA_SOURCE_DIR "/data/Base_Pr/Base/exm.dat", file);
    const auto before = ketra::common::readFileBytes(file);
    ketra::test::PtyPair pty;
    ASSERT_FALSE(pty.slaveName.empty());
    ::setenv("KETRA_COM9", pty.slaveName.c_str(), 1);
    const CliResult m = runCli("measure " + quoted(file.string()) + " --port 9 --kinds 1 --base " +
                               quoted(dir.path().string()));
    ::unsetenv("KETRA_COM9");
    EXPECT_EQ(m.status, 1) << m.output;
    EXPECT_NE(m.output.find("no modem lines"), std::string::npos) << m.output;
    EXPECT_NE(m.output.find("нет линий RTS/CTS"), std::string::npos) << m.output;
    EXPECT_EQ(m.output.find("no CTS"), std::string::npos) << m.output;
    EXPECT_EQ(ketra::common::readFileBytes(file), before);
}

} // namespace
