#pragma once
// The state and the six operations behind the exported exchange functions: at most one open
// exchange, the send buffer and the busy flags that outlive it. The exports use one instance with
// the real port opener; tests build their own with a device of their choice.
#include "exchange_lib/ComPort.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ketra::exchange {

// Opens the device for a port number, or null.
using PortOpener = std::function<std::unique_ptr<serial::SerialDevice>(int portNumber)>;

class ExchangeLibrary {
public:
    static constexpr std::size_t kSendBufferSize = 41;
    static constexpr int kTableValues = 9;
    static constexpr int kTableTries = 20;

    // Every pause and time-out of the exchange runs on `clock`.
    explicit ExchangeLibrary(PortOpener opener, common::Clock& clock = common::steadyClock());
    ~ExchangeLibrary();
    ExchangeLibrary(const ExchangeLibrary&) = delete;
    ExchangeLibrary& operator=(const ExchangeLibrary&) = delete;

    // Results as the exports give them: 1 success, -1 failure; readIzmerenie the count taken.
    int openObmen(int portNumber);
    int closeObmen();
    int writeTable(const float* values, const std::uint8_t* block);
    int writeStroki(const std::uint8_t* first, const std::uint8_t* second);
    int readTable(float* values);
    int readIzmerenie(float* values, int index);

    bool isOpen();
    std::array<std::uint8_t, kSendBufferSize> sendBuffer();

private:
    int sendCommand(std::size_t length, bool purgeInput);
    std::shared_ptr<CComPortEvent> current();
    std::shared_ptr<CComPortEvent> release();
    int closeSequence(CComPortEvent& port);
    void sleepMs(int ms);

    PortOpener m_opener;
    common::Clock& m_clock;

    std::mutex m_objectLock; // guards m_port only
    std::shared_ptr<CComPortEvent> m_port;

    // Filling the buffer and sending it go together, so that two callers cannot mix their commands.
    std::mutex m_sendLock;
    std::array<std::uint8_t, kSendBufferSize> m_sendBuffer{};

    std::mutex m_globalLock; // the busy flags; never held while waiting
    bool m_tableReadBusy = false;
    bool m_measurementReadBusy = false;
};

} // namespace ketra::exchange
