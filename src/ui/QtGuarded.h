#pragma once
// The one way a window connects a signal to its own code: nothing a slot throws may reach Qt's
// event loop (which would end the program); it goes to the error box, or to the report given.
#include "common/Guarded.h"
#include "outside/Dialogs.h"

#include <QObject>

#include <string>
#include <type_traits>
#include <utility>

namespace ketra::ui {

// The error box of `dialogs` as an error report.
inline common::ErrorReport errorBoxOf(Dialogs& dialogs) {
    return [&dialogs](const std::string& text) { dialogs.errorBox(text); };
}

namespace detail {
// Calls `body` with the signal's arguments, or with none when it takes none.
template <typename Body, typename... Args> void callSlot(Body& body, Args&&... args) {
    if constexpr (std::is_invocable_v<Body&, Args...>)
        body(std::forward<Args>(args)...);
    else
        body();
}
} // namespace detail

// Connects `signal` of `sender` to `body`, run in the thread and lifetime of `receiver`; what `body`
// throws goes to `report`. `body` takes the signal's arguments or none.
template <typename Sender, typename Signal, typename Body>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* receiver,
                                       common::ErrorReport report, Body body) {
    return QObject::connect(
        sender, signal, receiver,
        [report = std::move(report), body = std::move(body)](auto&&... args) mutable {
            common::guarded(report, [&] { detail::callSlot(body, std::forward<decltype(args)>(args)...); });
        });
}

// The same, the error shown in the error box of `dialogs`.
template <typename Sender, typename Signal, typename Body>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* receiver,
                                       Dialogs& dialogs, Body body) {
    return connectGuarded(sender, signal, receiver, errorBoxOf(dialogs), std::move(body));
}

} // namespace ketra::ui
