// The connection's record decoding, fed through a pseudo-terminal, against the second reading.
#include "Gen.h"
#include "OracleWire.h"

#include "instrument/ZorvComm.h"
#include "support/EventLoop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace {

using ketra::instrument::TZorvComm;
using ketra::test::waitUntil;

// The far end of the line: a pseudo-terminal whose slave the connection opens as port 61.
class DiffConnection : public ::testing::Test {
protected:
    // The slave's name goes into KETRA_COM61 before OpenPort(61), so the connection opens this
    // pseudo-terminal. All log levels are switched on so that every point line reaches OnLog.
    void SetUp() override {
        ketra::test::coreApplication();
        char name[256] = {};
        ASSERT_EQ(::openpty(&m_master, &m_slave, name, nullptr, nullptr), 0);
        ::setenv("KETRA_COM61", name, 1);
        c.LogLevels.set();
        c.OnLog = [this](const std::string& t) {
            // Only point lines are kept: those not starting with LINE FAULT that hold both ", "
            // and ": ". These are compared with the oracle's pointLogs.
            if (t.rfind("LINE FAULT", 0) != 0 && t.find(", ") != std::string::npos && t.find(": ") != std::string::npos)
                pointLogs.push_back(t);
        };
        c.OnStop = [this] { ++stops; };
        c.OnConfigRead = [this] { ++configs; };
        ASSERT_TRUE(c.OpenPort(61));
    }
    void TearDown() override {
        c.ClosePort();
        ::unsetenv("KETRA_COM61");
        ::close(m_master);
        ::close(m_slave);
    }
    // Sends in random pieces, letting the connection take some batches in between.
    void send(const std::string& bytes, oracle::Gen& g) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            // Each piece is between 1 and 60 bytes, clipped to what remains; 100 bytes might go as
            // 37, 60 and 3.
            const std::size_t n =
                std::min<std::size_t>(bytes.size() - at, static_cast<std::size_t>(g.uniform(1, 60)));
            std::size_t done = 0;
            while (done < n) {
                // A short write is continued from where it stopped. When nothing was written, poll
                // waits up to 100 ms for the master to accept more.
                const ssize_t w = ::write(m_master, bytes.data() + at + done, n - done);
                if (w > 0) {
                    done += static_cast<std::size_t>(w);
                } else {
                    pollfd p{m_master, POLLOUT, 0};
                    ::poll(&p, 1, 100);
                }
            }
            at += n;
            // Events are processed only some of the time before the next piece, so records reach
            // the connection split at random points.
            if (g.chance(50)) QCoreApplication::processEvents();
        }
    }

    TZorvComm c;
    std::vector<std::string> pointLogs;
    int stops = 0;
    int configs = 0;

private:
    int m_master = -1;
    int m_slave = -1;
};

// Builds a random number of records. Each record has a sign, six characters, a sign, six
// characters, XY, two random bytes and CR LF space, 21 bytes in all. The characters are mostly
// digits, sometimes drawn from a pool of record letters. Some records carry a START prefix, and
// some have bytes changed, dropped or inserted.
std::string measureStream(oracle::Gen& g) {
    static const char kPool[] = "+-0123456789 .XY\r\nSTAR";
    std::string s;
    for (int i = g.uniform(0, 12); i > 0; --i) {
        if (g.chance(15)) s += "START  ";
        std::string r(1, g.chance(80) ? '+' : '-');
        for (int k = 0; k < 6; ++k)
            r += g.chance(80) ? static_cast<char>('0' + g.uniform(0, 9)) : kPool[g.uniform(0, 22)];
        r += g.chance(80) ? '-' : '+';
        for (int k = 0; k < 6; ++k)
            r += g.chance(80) ? static_cast<char>('0' + g.uniform(0, 9)) : kPool[g.uniform(0, 22)];
        r += "XY";
        r += static_cast<char>(g.uniform(0, 255));
        r += static_cast<char>(g.uniform(0, 255));
        r += "\r\n ";
        for (int k = g.uniform(0, 3); k > 0; --k) // damage: bytes changed, dropped or added
            switch (g.uniform(0, 2)) {
            case 0:
                r[static_cast<std::size_t>(g.uniform(0, static_cast<int>(r.size()) - 1))] =
                    kPool[g.uniform(0, 22)];
                break;
            case 1:
                r.erase(static_cast<std::size_t>(g.uniform(0, static_cast<int>(r.size()) - 1)), 1);
                break;
            default:
                r.insert(static_cast<std::size_t>(g.uniform(0, static_cast<int>(r.size()))), 1,
                         kPool[g.uniform(0, 22)]);
                break;
            }
        s += r;
    }
    return s;
}

TEST_F(DiffConnection, PointRecordsDecodeAlike) {
    oracle::Gen g(6161);
    for (int run = 0; run < 40; ++run) {
        std::string s;
        // Streams holding a STOP are drawn again, so the STOP appended below is the only one, as
        // want.stops checks.
        do
            s = measureStream(g);
        while (s.find("STOP   ") != std::string::npos);
        // Complete the last record with filler so that the closing STOP starts a line.
        const int endPos = oracle::measureBatch(std::vector<std::uint8_t>(s.begin(), s.end())).endPos;
        // An undamaged record is 21 bytes. If the oracle reports the last one unfinished at endPos
        // 8, 13 filler bytes bring it to 21, so STOP starts a line; at endPos 0 nothing is added.
        if (endPos != 0 && endPos < 21) s += std::string(static_cast<std::size_t>(21 - endPos), '#');
        s += "STOP   ";
        const auto want = oracle::measureBatch(std::vector<std::uint8_t>(s.begin(), s.end()));
        ASSERT_EQ(want.stops, 1);

        pointLogs.clear();
        stops = 0;
        // Each run starts a fresh measure exchange. It must end with exactly one stop, after which
        // the mode is back to idle.
        ASSERT_TRUE(c.BeginExchange(TZorvComm::ModeMeasure));
        send(s, g);
        ASSERT_TRUE(waitUntil([&] { return stops == 1; })) << "run " << run << ": '" << s << "'";
        std::vector<float> got(20000);
        // TakePoints returns how many values it wrote into the 20000-slot buffer, and the vector
        // is cut to that count before the comparison.
        got.resize(static_cast<std::size_t>(c.TakePoints(got.data(), 0, 20000)));
        ASSERT_EQ(got.size(), want.points.size()) << "run " << run << ": '" << s << "'";
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], want.points[i]) << "run " << run << " value " << i << ": '" << s << "'";
        EXPECT_EQ(pointLogs, want.pointLogs) << "run " << run;
        EXPECT_EQ(c.mode(), TZorvComm::ModeIdle);
    }
}

TEST_F(DiffConnection, ConfigurationLinesDecodeAlike) {
    oracle::Gen g(6262);
    for (int run = 0; run < 30; ++run) {
        std::string s;
        for (int line = 0; line < 9; ++line) {
            // Nine lines of 6 or 7 bytes each, any byte but a line feed, give each batch exactly
            // nine feeds, so the oracle must report it finished.
            const int len = g.chance(80) ? 6 : 7; // bytes before the line feed
            std::string l;
            for (int k = 0; k < len; ++k) {
                char ch;
                do
                    ch = g.chance(60) ? "+-0123456789 .\r"[g.uniform(0, 14)]
                                      : static_cast<char>(g.uniform(0, 255));
                while (ch == '\n');
                l += ch;
            }
            s += l + "\n";
        }
        const auto want = oracle::configBatch(std::vector<std::uint8_t>(s.begin(), s.end()));
        ASSERT_TRUE(want.finished);
        configs = 0;
        ASSERT_TRUE(c.BeginExchange(TZorvComm::ModeConfig));
        send(s, g);
        ASSERT_TRUE(waitUntil([&] { return configs == 1; })) << "run " << run;
        float got[9] = {};
        ASSERT_EQ(c.TakeConfig(got), 9);
        for (int i = 0; i < 9; ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]),
                      std::bit_cast<std::uint32_t>(want.values[static_cast<std::size_t>(i)]))
                << "run " << run << " value " << i << ": " << got[i] << " vs "
                << want.values[static_cast<std::size_t>(i)];
    }
}

} // namespace
