#include "exchange_lib/Exchange.h"

#include "common/Guarded.h"
#include "instrument/serial/WireEncoding.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace ketra::exchange {

namespace {

inline void yieldOnce() {
    std::this_thread::yield();
}

constexpr std::size_t kTableCommandLength = 41;
constexpr std::size_t kLinesCommandLength = 33;
constexpr std::uint8_t kCommandTable = 1;
constexpr std::uint8_t kCommandLines = 2;
constexpr std::uint8_t kCommandReadTable = 3;
constexpr int kAfterTableMs = 3000;
constexpr int kFrameGapMs = 50;
constexpr int kPollMs = 50;
constexpr int kCloseRtsLowMs = 100;
constexpr int kCloseSettleMs = 500;

using common::guarded;

// Cleanup after a failure that the caller is already reporting: a second one adds nothing.
void lowerRtsQuietly(CComPort& port) {
    guarded(nullptr, [&] { port.LowerRts(); });
}

} // namespace

ExchangeLibrary::ExchangeLibrary(PortOpener opener, common::Clock& clock)
    : m_opener(std::move(opener)), m_clock(clock) {}

void ExchangeLibrary::sleepMs(int ms) {
    m_clock.sleepFor(std::chrono::milliseconds(ms));
}

ExchangeLibrary::~ExchangeLibrary() {
    // Unloaded with an exchange still open: stop the thread before the code it runs goes away.
    if (auto port = release()) port->Shutdown();
}

std::shared_ptr<CComPortEvent> ExchangeLibrary::current() {
    std::lock_guard<std::mutex> lock(m_objectLock);
    return m_port;
}

std::shared_ptr<CComPortEvent> ExchangeLibrary::release() {
    std::lock_guard<std::mutex> lock(m_objectLock);
    return std::exchange(m_port, nullptr);
}

bool ExchangeLibrary::isOpen() {
    return current() != nullptr;
}

std::array<std::uint8_t, ExchangeLibrary::kSendBufferSize> ExchangeLibrary::sendBuffer() {
    std::lock_guard<std::mutex> lock(m_sendLock);
    return m_sendBuffer;
}

int ExchangeLibrary::sendCommand(std::size_t length, bool purgeInput) {
    const auto port = current();
    if (!port) return -1;
    {
        std::lock_guard<FairLock> command(port->commandLock());
        try {
            port->RaiseRts();
            port->WriteByte(0x00);
            sleepMs(kFrameGapMs);
            port->WriteBlock(m_sendBuffer.data(), length);
            port->LowerRts();
        } catch (const EComPort&) {
            lowerRtsQuietly(*port);
            return -1;
        }
    }
    yieldOnce();
    if (purgeInput) port->PurgeInput();
    return 1;
}

int ExchangeLibrary::openObmen(int portNumber) {
    // One exchange at a time: an exchange still open is closed properly rather than lost with its port.
    if (auto old = release()) {
        closeSequence(*old);
        old->Shutdown();
    }

    const auto port = guarded(std::shared_ptr<CComPortEvent>(), nullptr, [&] {
        auto p = std::make_shared<CComPortEvent>(portNumber, m_opener(portNumber), m_clock);
        p->StartThread();
        return p;
    });
    if (!port) return -1;

    bool ok = true;
    {
        std::lock_guard<FairLock> command(port->commandLock());
        try {
            port->RaiseRts();
            port->WriteByte(0x00); // an instrument that is off never raises CTS: this times out
            port->PurgeAll();
            port->LowerRts();
        } catch (const EComPort&) {
            lowerRtsQuietly(*port);
            ok = false;
        }
    }
    yieldOnce();
    if (!ok) {
        port->Shutdown();
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_objectLock);
    m_port = std::move(port);
    return 1;
}

int ExchangeLibrary::closeSequence(CComPortEvent& port) {
    int result = 1;
    {
        std::lock_guard<FairLock> command(port.commandLock());
        try {
            port.LowerRts();
            sleepMs(kCloseRtsLowMs);
            port.ClearQueue();
            port.RaiseRts();
            port.WriteByte(0x00);
            port.LowerRts();
        } catch (const EComPort&) {
            lowerRtsQuietly(port);
            result = -1;
        }
    }
    yieldOnce();
    sleepMs(kCloseSettleMs);
    return result;
}

int ExchangeLibrary::closeObmen() {
    const auto port = release();
    if (!port) return -1;
    const int result = closeSequence(*port);
    // Released also when the close sequence failed, so the port and the thread do not linger.
    port->Shutdown();
    return result;
}

int ExchangeLibrary::writeTable(const float* values, const std::uint8_t* block) {
    int result = -1;
    if (values && block) {
        result = guarded(-1, nullptr, [&] {
            std::lock_guard<std::mutex> lock(m_sendLock);
            for (int i = 0; i < 8; ++i) {
                const auto real = serial::encodeInstrumentReal(values[i]);
                std::memcpy(m_sendBuffer.data() + 1 + 4 * i, real.data(), real.size());
            }
            std::memcpy(m_sendBuffer.data() + 33, block, 8);
            m_sendBuffer[0] = kCommandTable;
            return sendCommand(kTableCommandLength, true);
        });
    }
    // The instrument needs this long to take the table, whether or not the send went through.
    sleepMs(kAfterTableMs);
    return result;
}

int ExchangeLibrary::writeStroki(const std::uint8_t* first, const std::uint8_t* second) {
    if (!first || !second) return -1;
    return guarded(-1, nullptr, [&] {
        std::lock_guard<std::mutex> lock(m_sendLock);
        std::memcpy(m_sendBuffer.data() + 1, first, 16);
        std::memcpy(m_sendBuffer.data() + 17, second, 16);
        m_sendBuffer[0] = kCommandLines;
        return sendCommand(kLinesCommandLength, false);
    });
}

int ExchangeLibrary::readTable(float* values) {
    {
        std::lock_guard<std::mutex> lock(m_globalLock);
        m_tableReadBusy = true;
    }
    yieldOnce();
    // Let a running measurement read finish first.
    for (;;) {
        bool busy = false;
        {
            std::lock_guard<std::mutex> lock(m_globalLock);
            busy = m_measurementReadBusy;
        }
        yieldOnce();
        sleepMs(kPollMs);
        if (!busy) break;
    }

    int result = -1;
    const auto port = current();
    if (port && values) {
        // A port failure half way leaves RTS low, as a complete read does.
        const auto lowerRts = [&](const std::string&) { lowerRtsQuietly(*port); };
        result = guarded(-1, lowerRts, [&] {
            {
                std::lock_guard<std::mutex> lock(m_sendLock);
                m_sendBuffer[0] = kCommandReadTable;
                // The answer is collected below whatever the send reported.
                sendCommand(kLinesCommandLength, true);
            }
            sleepMs(kPollMs);
            int taken = 1;
            for (int i = 0; i < kTableValues && taken == 1; ++i) {
                port->RaiseRts();
                bool got = false;
                for (int attempt = 0; attempt < kTableTries && !got; ++attempt) {
                    got = port->TakeValue(values[i]);
                    if (!got && port->receiveFailed()) break; // nothing more can arrive
                    sleepMs(kPollMs);
                }
                port->LowerRts();
                if (!got) taken = -1;
            }
            return taken;
        });
    }

    {
        std::lock_guard<std::mutex> lock(m_globalLock);
        m_tableReadBusy = false;
    }
    yieldOnce();
    return result;
}

int ExchangeLibrary::readIzmerenie(float* values, int index) {
    const auto port = current();
    if (!port || !values) return 0;
    {
        // Checked and claimed in one step: a second caller, or a running table read, gets 0.
        std::lock_guard<std::mutex> lock(m_globalLock);
        if (m_tableReadBusy || m_measurementReadBusy) return 0;
        m_measurementReadBusy = true;
    }
    yieldOnce();
    std::uint8_t count = 0;
    const bool taken = guarded(false, nullptr, [&] { return port->TakeBlock(count, values + index); });
    {
        std::lock_guard<std::mutex> lock(m_globalLock);
        m_measurementReadBusy = false;
    }
    yieldOnce();
    return taken ? count : 0;
}

} // namespace ketra::exchange
