// Values put into a text template of the interface: one pass over the template, so a value is
// never read as a marker.
#include "protocol/TextArgs.h"

#include <gtest/gtest.h>

namespace ketra::protocol {
namespace {

TEST(TextArgs, ReplacesEachMarkerOnceInOnePass) {
    const struct {
        const char* text;
        std::initializer_list<std::string_view> values;
        const char* expected;
    } cases[] = {
        {"Файл %1 не записан: %2", {"a.doc", "нет места"}, "Файл a.doc не записан: нет места"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%1%1", {"x"}, "xx"},
        // A value holding a marker stays as it is: the second value does not go into the first.
        {"%1 and %2", {"50%2", "B"}, "50%2 and B"},
        // A marker without a value, a lone percent and %0 stay.
        {"%1 of %3", {"a", "b"}, "a of %3"},
        {"100% sure, %0", {}, "100% sure, %0"},
        {"end %", {"v"}, "end %"},
    };
    for (const auto& c : cases) EXPECT_EQ(withArgs(c.text, c.values), c.expected) << c.text;
}

} // namespace
} // namespace ketra::protocol
