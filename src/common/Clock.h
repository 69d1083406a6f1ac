#pragma once
// The one time source of everything that waits or times out: the steady clock in the program, a
// clock moved by hand in tests (tests/support/ManualClock.h). Qt-free and header-only.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace ketra::common {

class Clock {
public:
    using Duration = std::chrono::steady_clock::duration;
    using TimePoint = std::chrono::steady_clock::time_point;
    using AlarmId = std::uint64_t;

    virtual ~Clock() = default;

    virtual TimePoint now() const = 0;
    virtual void sleepFor(Duration d) = 0;
    // Waits on `cv`, whose mutex `lock` holds, until `ready()` or until the clock reaches
    // `deadline`. Returns ready(). The owner of `cv` notifies it when what `ready` tests changes.
    virtual bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                           TimePoint deadline, const std::function<bool()>& ready) = 0;

    // A clock moved by hand fires its alarms itself as it passes them, on the thread that moves
    // it; 0 means this clock has none and a timer runs on the caller's event loop instead.
    virtual AlarmId setAlarm(TimePoint /*at*/, std::function<void()> /*fire*/) { return 0; }
    virtual void cancelAlarm(AlarmId /*id*/) {}

    bool waitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Duration timeout,
                 const std::function<bool()>& ready) {
        return waitUntil(cv, lock, now() + timeout, ready);
    }
    // Milliseconds since an arbitrary start, for logs and event stamps.
    std::int64_t millis() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
    }
};

class SteadyClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
    void sleepFor(Duration d) override { std::this_thread::sleep_for(d); }
    bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                   const std::function<bool()>& ready) override {
        if (deadline == TimePoint::max()) {
            cv.wait(lock, ready);
            return true;
        }
        return cv.wait_until(lock, deadline, ready);
    }
};

inline Clock& steadyClock() {
    static SteadyClock clock;
    return clock;
}

} // namespace ketra::common
