// Exceptions stop at a guarded boundary and arrive as the error it reports.
#include "common/Guarded.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using ketra::common::guarded;

TEST(Guarded, WhatIsThrownBecomesTheReportedErrorAndTheFallbackResult) {
    std::vector<std::string> reported;
    const auto report = [&](const std::string& text) { reported.push_back(text); };

    guarded(report, [] { throw std::runtime_error("порт не открыт"); });
    guarded(report, [] { throw 42; });
    EXPECT_EQ(reported, (std::vector<std::string>{"порт не открыт", "неизвестная ошибка"}));

    EXPECT_EQ(guarded(-1, report, [] { return 7; }), 7);
    EXPECT_EQ(guarded(-1, report, []() -> int { throw std::bad_alloc(); }), -1);
    EXPECT_EQ(reported.size(), 3u);

    // With no report the fallback is the report; a report that fails itself goes to the error
    // stream rather than across the boundary.
    EXPECT_EQ(guarded(0, nullptr, []() -> int { throw std::logic_error("x"); }), 0);
    const auto failingReport = [](const std::string&) { throw std::runtime_error("no box"); };
    EXPECT_NO_THROW(guarded(failingReport, [] { throw std::runtime_error("first"); }));
}
