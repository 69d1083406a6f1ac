// The order of a point record's two values from the line to the run: hand-written record bytes go
// through the real connection and the measurement controller's link.
#include "LinkTestSupport.h"
#include "support/MeasurementRecord.h"
#include "support/TempDir.h"

#include "common/MessageSink.h"
#include "instrument/MeasurementRun.h"
#include "instrument/ZorvComm.h"
#include "protocol/ProtocolRecord.h"

using namespace ketra::instrument;
using linktest::waitUntil;

namespace {

struct LiveView : MeasurementView {
    std::vector<SeriesPoint> drawn;
    std::string currentText;
    void runSeriesChanged(int, const std::vector<SeriesPoint>& points) override { drawn = points; }
    void statusFieldChanged(StatusField f, const std::string& t) override {
        if (f == StatusField::Current) currentText = t;
    }
};

} // namespace

TEST(WireOrder, TheFirstValueOfARecordIsTheCurrent) {
    ketra::test::coreApplication();
    linktest::PtyPair pty;
    ASSERT_FALSE(pty.slaveName.empty());
    linktest::PortMapping map(58, pty.slaveName);
    ketra::testing::TempProgramDir dir;

    TZorvComm connection;

    auto record = ketra::test::measurementRecord({.accumulationPotential = -0.2,
                                                  .sweepRate = 100,
                                                  .cleaningPotential = 0,
                                                  .acAmplitude = 0,
                                                  .accumulationTime = 0,
                                                  .sweepDirection = "[-]",
                                                  .currentRange = 100});
    ConnectionLink link{connection};
    ketra::common::RecordingDialogs dialogs;
    LiveView view;
    MeasurementModeSlot slot;
    MeasurementRun run(dir.path(), record, dir.path() / "Base_Pr" / "wire.doc", link, dialogs, view, slot);
    run.setManualTicks(true);
    run.setPortNumber(58);
    ASSERT_TRUE(run.enterMeasurementMode());
    ASSERT_TRUE(run.connected());
    run.startRun(1);
    ASSERT_TRUE(run.runUnderWay());

    // X = "+00123 " (bytes 0-6), Y = "-00456 " (bytes 7-13), then "XY", the point number, blanks.
    const std::string rec("+00123 -00456 XY\x00\x01   ", 21);
    pty.send(rec);
    ASSERT_TRUE(waitUntil([&] { return connection.pointCount() == 2; }));
    run.tick();
    ASSERT_EQ(run.valueCount(), 2);
    EXPECT_EQ(run.rawValues()[0], 123.0f);
    EXPECT_EQ(run.rawValues()[1], -456.0f);

    // A quiet tick draws what arrived: the current goes up the current axis.
    run.tick();
    ASSERT_EQ(view.drawn.size(), 1u);
    EXPECT_EQ(view.drawn[0].current, 123.0);
    EXPECT_EQ(view.drawn[0].potentialMv, -456.0);
    EXPECT_EQ(view.currentText, "Ток: 123,0"); // the status line has the screen's decimal comma
    run.leaveMeasurementMode();
}
