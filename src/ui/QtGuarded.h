#pragma once
// The one way a window connects a signal to its own code: nothing a slot throws may reach Qt's
// event loop (which would end the program); it goes to the error box, or to the report given.
#include "common/Guarded.h"
#include "dialogs/Dialogs.h"

#include <QObject>

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ketra::ui {

// The error box of `dialogs` as an error report.
inline common::ErrorReport errorBoxOf(dialogs::Dialogs& dialogs) {
    return [&dialogs](const std::string& text) { dialogs.errorBox(text); };
}

namespace detail {
template <typename Body, typename Args, std::size_t... I>
constexpr bool takesLeading(std::index_sequence<I...>) {
    return std::is_invocable_v<Body&, std::tuple_element_t<I, Args>...>;
}

template <typename Body, typename Args, std::size_t... I>
void callWith(Body& body, Args& args, std::index_sequence<I...>) {
    body(std::get<I>(args)...);
}

// Calls `body` with as many of the signal's leading arguments as it takes, as Qt does for a slot.
template <std::size_t N, typename Body, typename Args> void callLeading(Body& body, Args& args) {
    if constexpr (takesLeading<Body, Args>(std::make_index_sequence<N>{}))
        callWith(body, args, std::make_index_sequence<N>{});
    else if constexpr (N > 0)
        callLeading<N - 1>(body, args);
    else
        static_assert(N > 0, "the slot takes arguments the signal does not give");
}
} // namespace detail

// Connects `signal` of `sender` to `body`, run in the thread and lifetime of `receiver`; what `body`
// throws goes to `report`. `body` takes the signal's leading arguments, as many as it needs.
template <typename Sender, typename Signal, typename Body>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* receiver,
                                       common::ErrorReport report, Body body) {
    return QObject::connect(sender, signal, receiver,
                            [report = std::move(report), body = std::move(body)](auto&&... args) mutable {
                                common::guarded(report, [&] {
                                    auto all = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
                                    detail::callLeading<sizeof...(args)>(body, all);
                                });
                            });
}

// The same, the error shown in the error box of `dialogs`.
template <typename Sender, typename Signal, typename Body>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* receiver,
                                       dialogs::Dialogs& dialogs, Body body) {
    return connectGuarded(sender, signal, receiver, errorBoxOf(dialogs), std::move(body));
}

} // namespace ketra::ui
