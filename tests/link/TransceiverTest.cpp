#include "LinkTestSupport.h"

#include "instrument/COMTransceiver.h"
#include "simulator/AnalyserSimulator.h"

#include <numeric>
#include <thread>
#include <vector>

using namespace ketra::instrument;
using linktest::waitUntil;

class Transceiver : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ketra::test::coreApplication(); }
};

TEST_F(Transceiver, MissingDeviceGivesOneAndStaysClosed)
{
    linktest::PortMapping map(41, "/nonexistent/ttyQ0");
    TCOMTransceiver t;
    EXPECT_EQ(t.Open(41), kOpenNoDevice);
    EXPECT_FALSE(t.IsOpen());
    EXPECT_EQ(t.deviceName(), "/nonexistent/ttyQ0");
    EXPECT_FALSE(t.lastError().empty());

    // A closed transceiver ignores the lines and reports CTS off.
    t.SetRts(true);
    EXPECT_FALSE(t.Cts());
    std::uint8_t b = 1;
    EXPECT_EQ(t.Write(&b, 1), 0);
    EXPECT_EQ(t.Available(), 0);
    EXPECT_EQ(t.Read(&b, 1), 0);
    t.Purge();
    t.Close();
}

TEST_F(Transceiver, RingHoldsAtMost29999AndReadsAcrossTheWrap)
{
    linktest::PtyPair pty;
    ASSERT_FALSE(pty.slaveName.empty());
    linktest::PortMapping map(42, pty.slaveName);
    TCOMTransceiver t;
    int rxEvents = 0;
    t.OnRxChar = [&](unsigned) { ++rxEvents; };
    ASSERT_EQ(t.Open(42), kOpenOk) << t.lastError();
    ASSERT_TRUE(t.IsOpen());

    // 31,000 numbered bytes: more than the ring holds.
    std::string data(31000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 251);
    std::thread writer([&] { pty.send(data); });

    ASSERT_TRUE(waitUntil([&] { return t.Available() == kRingSize - 1 && rxEvents > 0; }));
    // The thread never moves its index onto the read index: the count stays at 29,999.
    QCoreApplication::processEvents();
    EXPECT_EQ(t.Available(), kRingSize - 1);

    std::vector<std::uint8_t> got(40000);
    int have = t.Read(got.data(), 5000);
    EXPECT_EQ(have, 5000);
    writer.join();
    // The rest (26,000 bytes) now wraps past the end of the ring; a read asking for more than is
    // there returns exactly what is there, in order.
    ASSERT_TRUE(waitUntil([&] { return t.Available() == kRingSize - 5000; })); // contiguous part
    ASSERT_TRUE(waitUntil([&] {
        have += t.Read(got.data() + have, 40000 - have);
        return have >= int(data.size());
    }));
    EXPECT_EQ(have, int(data.size()));
    for (std::size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(got[i], static_cast<std::uint8_t>(data[i])) << "byte " << i;
    EXPECT_EQ(t.Read(got.data(), 10), 0);

    // Purge leaves nothing to read.
    pty.send("leftover");
    ASSERT_TRUE(waitUntil([&] { return t.Available() == 8; }));
    t.Purge();
    EXPECT_EQ(t.Available(), 0);
    t.Close();
    EXPECT_FALSE(t.IsOpen());
    EXPECT_EQ(t.Available(), 0);
}

TEST_F(Transceiver, CtsChangeStopsTheTimeOutBeforeTheHook)
{
    linktest::PortMapping map(43, "sim:ctsdelay=20,pacing=off");
    // The analyser behind the port shares the transceiver's clock: CTS rises 20 ms after RTS, well
    // inside the 500 ms time-out, whatever the machine's load.
    ketra::test::ManualClock clock;
    TCOMTransceiver t(clock);
    std::vector<int> codes;
    bool timerRunningInHook = true;
    int timeOuts = 0;
    t.OnCts = [&](unsigned, int code) {
        codes.push_back(code);
        timerRunningInHook = t.TimeOutActive();
    };
    t.OnTimeOut = [&](unsigned) { ++timeOuts; };
    ASSERT_EQ(t.Open(43), kOpenOk) << t.lastError();
    const auto* sim = dynamic_cast<const ketra::simulator::AnalyserSimulator*>(t.device());
    ASSERT_NE(sim, nullptr);
    t.StartTimeOut(500);
    t.SetRts(true);
    ASSERT_TRUE(linktest::advanceSimulator(clock, *sim, std::chrono::milliseconds(20)));
    ASSERT_TRUE(waitUntil([&] { return !codes.empty(); }));
    EXPECT_EQ(codes.front(), kRxCtsOn);
    EXPECT_TRUE(t.Cts());
    EXPECT_FALSE(timerRunningInHook);
    EXPECT_FALSE(t.TimeOutActive());
    t.SetRts(false);
    ASSERT_TRUE(linktest::advanceSimulator(clock, *sim, std::chrono::milliseconds(20)));
    ASSERT_TRUE(waitUntil([&] { return codes.size() == 2; }));
    EXPECT_EQ(codes.back(), kRxCtsOff);
    EXPECT_EQ(timeOuts, 0);

    // Without a CTS change the one-shot time-out fires once, when its time has passed.
    t.StartTimeOut(30);
    clock.advance(std::chrono::milliseconds(29));
    EXPECT_EQ(timeOuts, 0);
    EXPECT_TRUE(t.TimeOutActive());
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(timeOuts, 1);
    EXPECT_FALSE(t.TimeOutActive());
}

TEST_F(Transceiver, OpenOnAnOpenTransceiverReopensWithAFreshRing)
{
    linktest::PtyPair pty;
    linktest::PortMapping map(44, pty.slaveName);
    TCOMTransceiver t;
    ASSERT_EQ(t.Open(44), kOpenOk);
    pty.send("abc");
    ASSERT_TRUE(waitUntil([&] { return t.Available() == 3; }));
    ASSERT_EQ(t.Open(44), kOpenOk);
    EXPECT_TRUE(t.IsOpen());
    EXPECT_EQ(t.Available(), 0);
    pty.send("xy");
    std::uint8_t buf[4] = {};
    ASSERT_TRUE(waitUntil([&] { return t.Available() == 2; }));
    EXPECT_EQ(t.Read(buf, 4), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 2), "xy");
}
