#pragma once
// A scripted serial device: CTS follows RTS when the instrument is "present", bytes written are
// recorded with the RTS state and the time of `clock`, and input is queued by the test or by a
// responder.
#include "common/Clock.h"
#include "instrument/serial/SerialDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ketra::exchange::testing {

struct WrittenByte {
    std::uint8_t byte;
    bool rts;
    common::Clock::TimePoint at;
};

// Shared between the test and the device the library owns (and may destroy).
struct FakeLine {
    std::mutex mutex;
    std::condition_variable changed;
    bool present = true;    // CTS follows RTS
    bool readsFail = false; // the device is gone
    bool closed = false;
    bool rts = false;
    common::Clock* clock = &common::steadyClock();
    // The reader took bytes and has not yet come back for more: it may still be parsing them.
    bool parsing = false;
    std::deque<std::uint8_t> input;
    std::size_t bytesRead = 0;
    std::vector<WrittenByte> written;
    int inputPurges = 0;
    // Called after each written byte and after each input purge, without the lock held: the
    // instrument answering a command.
    std::function<void(FakeLine&)> onWrite;
    std::function<void(FakeLine&)> onInputPurge;

    void feed(const std::string& bytes) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            input.insert(input.end(), bytes.begin(), bytes.end());
        }
        changed.notify_all();
    }
    std::vector<std::uint8_t> writtenBytes() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::uint8_t> out;
        for (const auto& w : written)
            out.push_back(w.byte);
        return out;
    }
    // Waits until the library has read everything fed so far (and so has parsed all but the last byte).
    bool waitDrained(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, [&] { return input.empty(); });
    }
    // Waits until the library has read and parsed everything fed so far (it came back for more).
    bool waitSettled(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit,
                                [&] { return closed || readsFail || (input.empty() && !parsing); });
    }
};

class FakeDevice : public serial::SerialDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeLine> line) : m_line(std::move(line)) {}
    ~FakeDevice() override { close(); }

    void close() override {
        {
            std::lock_guard<std::mutex> lock(m_line->mutex);
            m_line->closed = true;
        }
        m_line->changed.notify_all();
    }
    bool isOpen() const override {
        std::lock_guard<std::mutex> lock(m_line->mutex);
        return !m_line->closed;
    }
    long write(const std::uint8_t* data, std::size_t size, int /*timeoutMs*/) override {
        {
            std::lock_guard<std::mutex> lock(m_line->mutex);
            if (m_line->closed || m_line->readsFail) return -1;
            for (std::size_t i = 0; i < size; ++i)
                m_line->written.push_back({data[i], m_line->rts, m_line->clock->now()});
        }
        if (m_line->onWrite) m_line->onWrite(*m_line);
        return static_cast<long>(size);
    }
    long read(std::uint8_t* data, std::size_t size) override {
        std::lock_guard<std::mutex> lock(m_line->mutex);
        if (m_line->closed || m_line->readsFail) return -1;
        std::size_t n = 0;
        while (n < size && !m_line->input.empty()) {
            data[n++] = m_line->input.front();
            m_line->input.pop_front();
            ++m_line->bytesRead;
            m_line->parsing = true;
        }
        if (m_line->input.empty()) m_line->changed.notify_all();
        return static_cast<long>(n);
    }
    long inputQueueLength() override {
        std::lock_guard<std::mutex> lock(m_line->mutex);
        return static_cast<long>(m_line->input.size());
    }
    bool purge(bool input, bool /*output*/) override {
        {
            std::lock_guard<std::mutex> lock(m_line->mutex);
            if (m_line->closed || m_line->readsFail) return false;
            if (!input) return true;
            m_line->input.clear();
            ++m_line->inputPurges;
        }
        if (m_line->onInputPurge) m_line->onInputPurge(*m_line);
        return true;
    }
    bool setRts(bool on) override {
        std::lock_guard<std::mutex> lock(m_line->mutex);
        if (m_line->closed || m_line->readsFail) return false;
        m_line->rts = on;
        return true;
    }
    bool cts(bool& on) override {
        std::lock_guard<std::mutex> lock(m_line->mutex);
        if (m_line->closed || m_line->readsFail) return false;
        on = m_line->present && m_line->rts;
        return true;
    }
    unsigned waitEvent(unsigned mask, int timeoutMs) override {
        std::unique_lock<std::mutex> lock(m_line->mutex);
        if (m_line->input.empty() && m_line->parsing) {
            m_line->parsing = false;
            m_line->changed.notify_all();
        }
        const bool woke = m_line->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return m_line->closed || m_line->readsFail ||
                   ((mask & serial::kEventRxChar) && !m_line->input.empty());
        });
        if (!woke) return serial::kEventTimeout;
        if (m_line->closed || m_line->readsFail) return serial::kEventClosed;
        return serial::kEventRxChar;
    }
    std::string lastError() const override { return "fake"; }

private:
    std::shared_ptr<FakeLine> m_line;
};

} // namespace ketra::exchange::testing
