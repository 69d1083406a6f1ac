#pragma once
// The Qt application a test binary needs, made once, and a condition wait that keeps its event loop
// turning. The wait's limit is generous on purpose: it returns as soon as the condition holds, so
// the limit only decides how long a loaded machine may take before the test calls it a failure.
#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace ketra::test {

// How long waitUntil waits unless told: long enough for a busy machine, since a passing test never
// waits it out.
inline constexpr int kWaitLimitMs = 30000;

// A core application for tests that drive timers, sockets or queued signals without a window. It
// stays for the life of the process (GoogleTest runs every test of the binary under it).
inline QCoreApplication& coreApplication()
{
    static int argc = 1;
    static char name[] = "ketra_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

// Runs the event loop until `cond` holds; false when it does not within `ms`. A test that expects
// the condition NOT to come names a short `ms` of its own.
template <typename Cond>
bool waitUntil(Cond&& cond, int ms = kWaitLimitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return cond();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The main of a GoogleTest binary whose tests need a GUI application (`App` is QGuiApplication or
// QApplication), on the offscreen platform unless the environment names another.
template <typename App>
int runTestsWithApplication(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0')
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    App app(argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace ketra::test
