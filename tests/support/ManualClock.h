#pragma once
// A clock that only moves when told: by advance(), or by a caller's sleep, which moves it on by the
// time slept instead of waiting. Alarms fire in time order on the thread that moves the clock.
#include "common/Clock.h"

#include <algorithm>
#include <map>
#include <utility>

namespace ketra::test {

class ManualClock final : public common::Clock {
public:
    explicit ManualClock(TimePoint start = TimePoint{} + std::chrono::hours(1))
        : m_start(start), m_now(start) {}

    TimePoint now() const override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_now;
    }

    void sleepFor(Duration d) override {
        advance(d);
        if (onSleep) onSleep(d);
    }

    bool waitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, TimePoint deadline,
                   const std::function<bool()>& ready) override {
        if (deadline == TimePoint::max()) {
            cv.wait(lock, ready);
            return true;
        }
        for (;;) {
            if (ready()) return true;
            if (now() >= deadline) return false;
            // The clock's move notifies nobody: look again after a short real pause.
            cv.wait_for(lock, std::chrono::milliseconds(1));
        }
    }

    AlarmId setAlarm(TimePoint at, std::function<void()> fire) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        const AlarmId id = ++m_lastAlarm;
        m_alarms.emplace(id, Alarm{at, std::move(fire)});
        return id;
    }
    void cancelAlarm(AlarmId id) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_alarms.erase(id);
    }

    // Moves the clock on by `d`, firing every alarm that falls due on the way at its own time.
    void advance(Duration d) {
        TimePoint target;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            target = m_now + d;
        }
        for (;;) {
            std::function<void()> fire;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                auto due = m_alarms.end();
                for (auto it = m_alarms.begin(); it != m_alarms.end(); ++it)
                    if (it->second.at <= target && (due == m_alarms.end() || it->second.at < due->second.at))
                        due = it;
                if (due == m_alarms.end()) {
                    m_now = std::max(m_now, target);
                    return;
                }
                m_now = std::max(m_now, due->second.at);
                fire = std::move(due->second.fire);
                m_alarms.erase(due);
            }
            fire();
        }
    }

    Duration elapsed() const { return now() - m_start; }
    std::size_t pendingAlarms() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_alarms.size();
    }

    // Called after every sleep, on the sleeping thread: lets a test act at that moment.
    std::function<void(Duration slept)> onSleep;

private:
    struct Alarm {
        TimePoint at;
        std::function<void()> fire;
    };

    mutable std::mutex m_mutex;
    TimePoint m_start;
    TimePoint m_now;
    AlarmId m_lastAlarm = 0;
    std::map<AlarmId, Alarm> m_alarms;
};

} // namespace ketra::test
