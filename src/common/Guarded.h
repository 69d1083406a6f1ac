#pragma once
// The one way across a boundary an exception must not cross: a Qt slot, a thread body, a C export, a
// hook called back from a driver. What the body throws becomes the error that boundary reports.
#include "common/Translate.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace ketra::common {

// The text of the exception being handled; call it only inside a catch block.
inline std::string currentExceptionText() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return trText("Guarded", "неизвестная ошибка");
    }
}

using ErrorReport = std::function<void(const std::string& text)>;

// Where an error goes when its boundary has nobody else to tell.
inline void reportToStderr(const std::string& text) noexcept {
    std::fprintf(stderr, "ketra: %s\n", text.c_str());
}

namespace detail {
inline void deliverError(const ErrorReport& report, const std::string& text) noexcept {
    if (!report) return; // the caller's fallback value is the report (a C export's result code)
    try {
        report(text);
    } catch (...) {
        reportToStderr(text + " (" + currentExceptionText() + ")");
    }
}
} // namespace detail

// Runs `body`; what it throws goes to `report` as text.
template <typename Body> void guarded(const ErrorReport& report, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        detail::deliverError(report, currentExceptionText());
    }
}

// Runs `body` and returns its result; when it throws, `report` gets the text and `onError` is
// returned. An empty `report` leaves `onError` as the only report.
template <typename R, typename Body> R guarded(R onError, const ErrorReport& report, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        detail::deliverError(report, currentExceptionText());
        return onError;
    }
}

} // namespace ketra::common
