#include "FakeDevice.h"
#include "support/ManualClock.h"
#include "support/PointRecords.h"

#include "exchange_lib/Exchange.h"

#include "instrument/serial/WireEncoding.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ketra::exchange::ExchangeLibrary;
using ketra::exchange::testing::FakeDevice;
using ketra::exchange::testing::FakeLine;
using ketra::serial::encodeInstrumentReal;
using ketra::test::ManualClock;
using Bytes = std::vector<std::uint8_t>;

// The records played here carry the point number 0x0102.
std::string pointRecord(int x, int y) { return ketra::test::pointRecord(x, y, 0x0102); }

// The commands on the wire: each begins with 0x00 sent under raised RTS.
struct Frame {
    Bytes bytes; // after the leading 0x00
    bool allUnderRts = true;
    ManualClock::Duration gap{}; // between the 0x00 and the next byte
};

std::vector<Frame> frames(FakeLine& line) {
    std::lock_guard<std::mutex> lock(line.mutex);
    std::vector<Frame> out;
    // Commands are known by length; a greeting or goodbye is a 0x00 alone.
    std::size_t i = 0;
    while (i < line.written.size()) {
        Frame f;
        f.allUnderRts = line.written[i].rts;
        const auto start = line.written[i].at;
        ++i;
        if (i < line.written.size() && line.written[i].byte != 0) {
            const std::size_t length = line.written[i].byte == 1 ? 41 : 33;
            f.gap = line.written[i].at - start;
            for (std::size_t k = 0; k < length && i < line.written.size(); ++k, ++i) {
                f.bytes.push_back(line.written[i].byte);
                f.allUnderRts = f.allUnderRts && line.written[i].rts;
            }
        }
        out.push_back(f);
    }
    return out;
}

// The library runs on a clock moved by hand: its pauses take no real time, and whenever it pauses
// the receive thread is first let through everything the line has delivered, as it would be in the
// real pause.
class ExchangeTest : public ::testing::Test {
protected:
    ExchangeTest() {
        m_clock.onSleep = [this](ManualClock::Duration) { settle(); };
    }

    std::shared_ptr<FakeLine> line(int port) {
        std::lock_guard<std::mutex> lock(m_linesMutex);
        auto& l = m_lines[port];
        if (!l) {
            l = std::make_shared<FakeLine>();
            l->clock = &m_clock;
        }
        return l;
    }

    void settle() {
        std::vector<std::shared_ptr<FakeLine>> lines;
        {
            std::lock_guard<std::mutex> lock(m_linesMutex);
            for (auto& [port, l] : m_lines)
                lines.push_back(l);
        }
        for (auto& l : lines)
            l->waitSettled(30s);
    }

    // Clock time a call took.
    template <typename Call> ManualClock::Duration timed(Call call) {
        const auto t0 = m_clock.now();
        call();
        return m_clock.now() - t0;
    }

    ManualClock m_clock;
    std::mutex m_linesMutex;
    std::map<int, std::shared_ptr<FakeLine>> m_lines;
    ExchangeLibrary m_lib{[this](int port) -> std::unique_ptr<ketra::serial::SerialDevice> {
                              auto l = line(port);
                              {
                                  std::lock_guard<std::mutex> lock(l->mutex);
                                  l->closed = false;
                              }
                              return std::make_unique<FakeDevice>(l);
                          },
                          m_clock};
};

TEST(InstrumentReal, EncodesAsExponentFirstMbf) {
    const std::vector<std::pair<float, std::array<std::uint8_t, 4>>> cases = {
        {1.0f, {0x81, 0x00, 0x00, 0x00}}, {-1.0f, {0x81, 0x80, 0x00, 0x00}},
        {0.5f, {0x80, 0x00, 0x00, 0x00}}, {1000.0f, {0x8A, 0x7A, 0x00, 0x00}},
        {0.0f, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(encodeInstrumentReal(value), expected) << value;
}

TEST_F(ExchangeTest, OpenGreetsTheInstrumentAndCloseSaysGoodbyeOnce) {
    auto l = line(1);
    EXPECT_EQ(m_lib.readIzmerenie(nullptr, 0), 0);
    ASSERT_EQ(m_lib.openObmen(1), 1);
    EXPECT_EQ(l->writtenBytes(), (Bytes{0x00}));
    EXPECT_TRUE(l->written[0].rts);
    EXPECT_GE(l->inputPurges, 1);
    EXPECT_FALSE(l->rts);

    // RTS low for 100 ms before the goodbye, then 500 ms for the analyser to settle.
    EXPECT_GE(timed([&] { EXPECT_EQ(m_lib.closeObmen(), 1); }), 600ms);
    EXPECT_EQ(l->writtenBytes(), (Bytes{0x00, 0x00}));
    EXPECT_TRUE(l->written[1].rts);
    EXPECT_TRUE(l->closed);
    EXPECT_FALSE(m_lib.isOpen());

    EXPECT_EQ(m_lib.closeObmen(), -1);
    const std::uint8_t text[16] = {};
    EXPECT_EQ(m_lib.writeStroki(text, text), -1);
    float values[9] = {};
    EXPECT_EQ(m_lib.readTable(values), -1);
}

TEST_F(ExchangeTest, OpenWithTheInstrumentAbsentFailsAfterTheWriteTimeoutThenSucceeds) {
    auto l = line(2);
    l->present = false;
    // The greeting's one byte waits for CTS for the write time-out: 2000 ms and 3 per byte.
    EXPECT_EQ(timed([&] { EXPECT_EQ(m_lib.openObmen(2), -1); }), 2003ms);
    EXPECT_FALSE(m_lib.isOpen());
    EXPECT_TRUE(l->closed); // the port is not held after the failure
    EXPECT_FALSE(l->rts);

    l->present = true;
    EXPECT_EQ(m_lib.openObmen(2), 1);
    EXPECT_EQ(m_lib.closeObmen(), 1);
}

// The analyser needs 3 s to take a table, and a caller waits them whether or not it went out; a port
// that cannot be opened fails at once.
TEST_F(ExchangeTest, WriteTableWaitsForTheInstrumentEvenWithNothingOpen) {
    const float table[8] = {};
    const std::uint8_t block[8] = {};
    EXPECT_EQ(timed([&] { EXPECT_EQ(m_lib.writeTable(table, block), -1); }), 3s);
    EXPECT_EQ(timed([&] { EXPECT_EQ(m_lib.writeTable(nullptr, block), -1); }), 3s);

    ExchangeLibrary noPorts([](int) { return std::unique_ptr<ketra::serial::SerialDevice>(); }, m_clock);
    EXPECT_EQ(timed([&] { EXPECT_EQ(noPorts.openObmen(1), -1); }), 0s);
}

TEST_F(ExchangeTest, WriteStrokiThenReadTableSendsTheLinesAndCollectsNineValues) {
    auto l = line(1);
    const std::string answer = "+00012\n+00013\n-00001\n+00000\n+12345\n+00001\n+00002\n+00003\n+00004\n";
    int tableRequests = 0;
    // The instrument answers once the host has sent the request and dropped stale input.
    l->onInputPurge = [&](FakeLine& fl) {
        const auto f = frames(fl);
        if (!f.empty() && !f.back().bytes.empty() && f.back().bytes[0] == 3 && tableRequests++ == 0)
            fl.feed(answer);
    };
    ASSERT_EQ(m_lib.openObmen(1), 1);

    std::uint8_t first[16], second[16];
    for (int i = 0; i < 16; ++i) {
        first[i] = static_cast<std::uint8_t>('A' + i);
        second[i] = static_cast<std::uint8_t>(0xC0 + i); // cp1251 letters pass unchanged
    }
    EXPECT_EQ(m_lib.writeStroki(first, second), 1);
    float values[9];
    std::fill(std::begin(values), std::end(values), -99.0f);
    EXPECT_EQ(m_lib.readTable(values), 1);
    EXPECT_EQ(std::vector<float>(values, values + 9), (std::vector<float>{12, 13, -1, 0, 12345, 1, 2, 3, 4}));

    const auto f = frames(*l);
    ASSERT_EQ(f.size(), 3u); // greeting, lines, table request
    Bytes lines = {2};
    lines.insert(lines.end(), first, first + 16);
    lines.insert(lines.end(), second, second + 16);
    EXPECT_EQ(f[1].bytes, lines);
    Bytes request = lines;
    request[0] = 3; // the table request carries the lines just written
    EXPECT_EQ(f[2].bytes, request);
    for (std::size_t i = 1; i < f.size(); ++i) {
        EXPECT_TRUE(f[i].allUnderRts) << i;
        EXPECT_GE(f[i].gap, 50ms) << i;
    }
    EXPECT_EQ(m_lib.closeObmen(), 1);
}

TEST_F(ExchangeTest, ReadTableWithOnlyFiveValuesFailsAndKeepsThem) {
    auto l = line(1);
    l->onInputPurge = [](FakeLine& fl) {
        const auto f = frames(fl);
        if (!f.empty() && !f.back().bytes.empty() && f.back().bytes[0] == 3) fl.feed("+1\n+2\n+3\n+4\n+5\n");
    };
    ASSERT_EQ(m_lib.openObmen(1), 1);
    float values[9];
    std::fill(std::begin(values), std::end(values), -99.0f);
    const auto took = timed([&] { EXPECT_EQ(m_lib.readTable(values), -1); });
    EXPECT_GE(took, 20 * 50ms); // twenty tries of 50 ms for the sixth value
    EXPECT_LT(took, 2s);
    EXPECT_EQ(std::vector<float>(values, values + 9),
              (std::vector<float>{1, 2, 3, 4, 5, -99, -99, -99, -99}));
    EXPECT_EQ(m_lib.closeObmen(), 1);
}

TEST_F(ExchangeTest, WriteTableStartsAMeasurementHandedOverInBlocks) {
    auto l = line(3);
    l->onInputPurge = [](FakeLine& fl) {
        const auto f = frames(fl);
        if (f.empty() || f.back().bytes.size() != 41) return;
        std::string run = "START  ";
        for (int i = 0; i < 125; ++i)
            run += pointRecord(i, -i);
        fl.feed(run + "STOP   ");
    };
    ASSERT_EQ(m_lib.openObmen(3), 1);

    const float table[8] = {1.0f, -1.0f, 0.5f, 1000.0f, 0, 0, 0, 0};
    const std::uint8_t block[8] = {0x00, 0x10, 0x81, 0x20, 0x20, 0x31, 0x30, 0x34};
    EXPECT_GE(timed([&] { EXPECT_EQ(m_lib.writeTable(table, block), 1); }), 3s);

    const auto f = frames(*l);
    ASSERT_EQ(f.size(), 2u);
    const Bytes expected = {0x01, 0x81, 0x00, 0x00, 0x00, 0x81, 0x80, 0x00, 0x00, 0x80, 0x00,
                            0x00, 0x00, 0x8A, 0x7A, 0x00, 0x00, 0,    0,    0,    0,    0,
                            0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                            0x00, 0x10, 0x81, 0x20, 0x20, 0x31, 0x30, 0x34};
    EXPECT_EQ(f[1].bytes, expected);
    EXPECT_TRUE(f[1].allUnderRts);
    EXPECT_GE(f[1].gap, 50ms);

    ASSERT_TRUE(l->waitDrained(30s));
    std::vector<float> got(260, -7.0f);
    std::vector<int> counts;
    int index = 0;
    for (int call = 0; call < 4; ++call) {
        const int n = m_lib.readIzmerenie(got.data(), index);
        counts.push_back(n);
        index += n;
    }
    EXPECT_EQ(counts, (std::vector<int>{100, 100, 50, 0}));
    for (int i = 0; i < 125; ++i) {
        ASSERT_EQ(got[2 * i], static_cast<float>(i)) << i;
        ASSERT_EQ(got[2 * i + 1], static_cast<float>(-i)) << i;
    }
    EXPECT_EQ(got[250], -7.0f); // nothing stored past what was handed over
    EXPECT_EQ(m_lib.closeObmen(), 1);
}

TEST_F(ExchangeTest, MeasurementReadGivesNothingWhileATableReadRuns) {
    auto l = line(1);
    std::promise<void> requested;
    std::promise<void> checked;
    std::shared_future<void> checkedDone = checked.get_future().share();
    std::atomic<bool> tableRequested{false};
    l->onInputPurge = [&](FakeLine& fl) {
        const auto f = frames(fl);
        if (!f.empty() && !f.back().bytes.empty() && f.back().bytes[0] == 3 && !tableRequested.exchange(true))
            requested.set_value();
    };
    // The table read pauses after its request until the test has looked.
    m_clock.onSleep = [&](ManualClock::Duration) {
        settle();
        if (tableRequested) checkedDone.wait_for(5s);
    };
    ASSERT_EQ(m_lib.openObmen(1), 1);
    std::string run = "START  ";
    for (int i = 0; i < 20; ++i)
        run += pointRecord(i + 1, 0);
    l->feed(run + "STOP   ");
    ASSERT_TRUE(l->waitDrained(30s));

    float table[9] = {};
    auto reader = std::async(std::launch::async, [&] { return m_lib.readTable(table); });
    ASSERT_EQ(requested.get_future().wait_for(5s), std::future_status::ready);
    float values[100];
    EXPECT_EQ(m_lib.readIzmerenie(values, 0), 0);
    checked.set_value();
    // The table takes the first nine queued values, whatever produced them.
    EXPECT_EQ(reader.get(), 1);
    EXPECT_EQ(std::vector<float>(table, table + 9), (std::vector<float>{1, 0, 2, 0, 3, 0, 4, 0, 5}));
    EXPECT_GT(m_lib.readIzmerenie(values, 0), 0);
    EXPECT_EQ(m_lib.closeObmen(), 1);
}

TEST_F(ExchangeTest, OpeningAgainClosesTheOpenExchangeFirst) {
    auto first = line(1);
    auto second = line(2);
    ASSERT_EQ(m_lib.openObmen(1), 1);
    ASSERT_EQ(m_lib.openObmen(2), 1);
    EXPECT_TRUE(first->closed);
    EXPECT_EQ(first->writtenBytes(), (Bytes{0x00, 0x00})); // greeting and goodbye
    EXPECT_FALSE(second->closed);
    EXPECT_EQ(m_lib.closeObmen(), 1);
    EXPECT_TRUE(second->closed);
}

TEST_F(ExchangeTest, CloseReleasesThePortWhenTheGoodbyeFails) {
    auto l = line(1);
    ASSERT_EQ(m_lib.openObmen(1), 1);
    l->present = false; // switched off while open
    EXPECT_EQ(m_lib.closeObmen(), -1);
    EXPECT_TRUE(l->closed);
    EXPECT_FALSE(l->rts);
    EXPECT_EQ(m_lib.closeObmen(), -1);
}

TEST_F(ExchangeTest, DeviceGoneEndsTheReceiveThreadAndLaterCallsFail) {
    auto l = line(1);
    ASSERT_EQ(m_lib.openObmen(1), 1);
    {
        std::lock_guard<std::mutex> lock(l->mutex);
        l->readsFail = true;
    }
    l->changed.notify_all();

    const std::uint8_t text[16] = {};
    EXPECT_EQ(m_lib.writeStroki(text, text), -1);
    float values[9] = {};
    // The table read gives up at once rather than after its twenty tries.
    EXPECT_LT(timed([&] { EXPECT_EQ(m_lib.readTable(values), -1); }), 1s);
    EXPECT_EQ(m_lib.readIzmerenie(values, 0), 0);
    EXPECT_EQ(m_lib.closeObmen(), -1);
    EXPECT_FALSE(m_lib.isOpen());
}

} // namespace
