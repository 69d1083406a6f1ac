#pragma once
// A condition poll with a deadline, for tests whose code under test runs on threads of its own and
// needs no event loop. The limit is generous: a passing test returns as soon as the condition holds,
// so the limit only says how long a loaded machine may take before the test calls it a failure.
#include <chrono>
#include <thread>

namespace ketra::test {

inline constexpr std::chrono::milliseconds kPollLimit{30000};

template <typename Cond>
bool pollUntil(Cond&& cond, std::chrono::milliseconds limit = kPollLimit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace ketra::test
