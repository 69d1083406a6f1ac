// connectGuarded: what a window's slot throws reaches the error box, the signal's sender goes on, and
// the slot takes the signal's arguments or none.
#include "ui/QtGuarded.h"

#include "support/ScriptedDialogs.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace ketra::ui {
namespace {

// The first name makes the slot throw. The message must land in errors, and the connection must
// survive so the second name still reaches the slot.
TEST(ConnectGuarded, AThrowingSlotReachesTheErrorBoxAndStaysConnected) {
    QObject sender, receiver;
    ScriptedDialogs dialogs;
    QStringList seen;
    connectGuarded(&sender, &QObject::objectNameChanged, &receiver, dialogs, [&](const QString& name) {
        seen << name;
        if (name == QStringLiteral("full")) throw std::runtime_error("нет места на диске");
    });
    sender.setObjectName(QStringLiteral("full")); // would end the program if it left the slot
    ASSERT_EQ(dialogs.errors, std::vector<std::string>{"нет места на диске"});
    sender.setObjectName(QStringLiteral("next"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("full"), QStringLiteral("next")}));
    // Only one error, since "next" does not throw.
    EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST(ConnectGuarded, ASlotMayIgnoreTheSignalsArguments) {
    QObject sender, receiver;
    ScriptedDialogs dialogs;
    int calls = 0;
    // The slot takes no parameters though the signal passes a name; it must still be called on
    // each change.
    connectGuarded(&sender, &QObject::objectNameChanged, &receiver, dialogs, [&] { ++calls; });
    sender.setObjectName(QStringLiteral("a"));
    sender.setObjectName(QStringLiteral("b"));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(dialogs.errors.empty());
}

// Here a report callable takes the place of Dialogs, and the thrown int, not a std::exception,
// must arrive as the generic text.
TEST(ConnectGuarded, AnyExceptionGoesToTheReportGiven) {
    QObject sender, receiver;
    std::vector<std::string> reported;
    connectGuarded(
        &sender, &QObject::objectNameChanged, &receiver,
        [&](const std::string& text) { reported.push_back(text); }, [] { throw 42; });
    sender.setObjectName(QStringLiteral("x"));
    EXPECT_EQ(reported, std::vector<std::string>{"неизвестная ошибка"});
}

// The receiver is destroyed before the signal fires; the slot must not run, so the connection
// lasts only as long as its receiver.
TEST(ConnectGuarded, TheSlotEndsWithItsReceiver) {
    QObject sender;
    auto receiver = std::make_unique<QObject>();
    ScriptedDialogs dialogs;
    int calls = 0;
    connectGuarded(&sender, &QObject::objectNameChanged, receiver.get(), dialogs, [&] { ++calls; });
    receiver.reset();
    sender.setObjectName(QStringLiteral("after"));
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace ketra::ui
