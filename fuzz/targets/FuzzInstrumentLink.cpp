// The connection's decoding of what the analyser sends: point records between "START  " and
// "STOP   " in measurement mode, configuration lines in configuration mode, stray bytes in the other
// modes. The bytes reach the connection the way real ones do, through a serial device (the far end
// of a pseudo-terminal) and the transceiver's receive thread. The first byte picks the mode.
//
// Each number field of a record is also decoded on its own: at most six digits, so its magnitude
// can never pass 999999.
#include "FuzzSupport.h"

#include "instrument/ZorvComm.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace ketra;
using instrument::TZorvComm;

namespace {

constexpr int kPort = 63;
// More than the terminal and the ring hold at once is no different from the same bytes twice.
constexpr std::size_t kMaxBytes = 16384;

struct Link {
    int master = -1;
    int slave = -1;
    std::unique_ptr<TZorvComm> comm;
    std::size_t logLines = 0;
    float taken[TZorvComm::kPointStoreSize] = {};

    Link() {
        static int argc = 1;
        static char name[] = "fuzz_instrument_link";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        char slaveName[256] = {};
        if (::openpty(&master, &slave, slaveName, nullptr, nullptr) != 0) {
            std::perror("fuzz_instrument_link: openpty");
            std::abort();
        }
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        ::setenv(("KETRA_COM" + std::to_string(kPort)).c_str(), slaveName, 1);
        comm = std::make_unique<TZorvComm>();
        comm->setProgramDir(fuzz::scratchDir());
        comm->LogLevels.set();
        comm->OnLog = [this](const std::string&) { ++logLines; };
        open();
    }

    void open() { fuzz::check(comm->OpenPort(kPort), "the pseudo-terminal opens as a port"); }

    bool drained() const {
        const instrument::TCOMTransceiver* t = comm->transceiver();
        if (!t || !t->IsOpen()) return true;
        return t->device()->inputQueueLength() <= 0 && t->Available() == 0;
    }

    // Runs the event loop until the bytes sent are through the terminal and the ring. The terminal
    // hands bytes on a moment after they are written, so "empty" must hold a little while.
    void settle() {
        int quiet = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (quiet < 3 && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            quiet = drained() ? quiet + 1 : 0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    void send(const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(master, data, size);
            if (n > 0) {
                data += n;
                size -= std::size_t(n);
                continue;
            }
            // The terminal is full: let the receive thread and the connection take some.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            pollfd p{master, POLLOUT, 0};
            ::poll(&p, 1, 1);
        }
    }
};

Link& link() {
    static Link* l = new Link; // never destroyed: the receive thread may outlive static destruction
    return *l;
}

void decodeFields(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + 7 <= size; ++i) {
        const float v = serial::decodeRecordNumber(data + i);
        fuzz::check(std::fabs(v) <= 999999.0f, "a record number has at most six digits");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr int kModes[] = {TZorvComm::ModeMeasure, TZorvComm::ModeConfig, TZorvComm::ModeStop,
                                     TZorvComm::ModeIdle};
    const int mode = kModes[data[0] % 4];
    ++data;
    --size;
    if (size > kMaxBytes) size = kMaxBytes;
    decodeFields(data, size);

    Link& l = link();
    if (!l.comm->transceiver()) l.open();
    l.comm->transceiver()->Purge();
    l.comm->ResetBuffers();
    fuzz::check(l.comm->BeginExchange(mode), "an exchange begins on an open port");
    l.send(data, size);
    l.settle();

    const int points = l.comm->pointCount();
    fuzz::check(points >= 0 && points <= TZorvComm::kPointStoreSize && points % 2 == 0,
                "the point store holds whole points within its size");
    const int got = l.comm->TakePoints(l.taken, 0, TZorvComm::kPointStoreSize);
    fuzz::check(got == points, "every stored value is taken");
    for (int i = 0; i < got; ++i)
        fuzz::check(std::fabs(l.taken[i]) <= 999999.0f, "a decoded point has at most six digits");
    // Every point is a whole 21-byte record of the bytes sent; every damaged one cost a byte at least.
    fuzz::check(std::size_t(got / 2) * serial::kPointRecordSize <= size,
                "no more points than whole records were sent");
    if (mode == TZorvComm::ModeMeasure)
        fuzz::check(std::size_t(l.comm->damagedRecords()) <= size, "no more damaged records than bytes");
    // A hang-up is the one fault the far end of a pseudo-terminal that stays open cannot cause.
    fuzz::check(l.comm->lineFault() != instrument::LineFault::DeviceGone, "the port stays up");
    float config[TZorvComm::kConfigValues + 1];
    config[TZorvComm::kConfigValues] = 12345.0f;
    fuzz::check(l.comm->TakeConfig(config) <= TZorvComm::kConfigValues &&
                    config[TZorvComm::kConfigValues] == 12345.0f,
                "configuration values stay within nine");
    return 0;
}
