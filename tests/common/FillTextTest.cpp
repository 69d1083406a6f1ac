// Values put into a translated template: each marker once, by its number, the values never searched
// for markers themselves.
#include "common/Translate.h"

#include <gtest/gtest.h>

#include <string>

using ketra::common::fillText;

TEST(FillText, MarkersTakeTheirValuesAndEverythingElseStays) {
    const struct {
        const char* text;
        std::initializer_list<std::string_view> values;
        const char* expected;
    } cases[] = {
        {"Файл %1 слишком велик: %2 байт", {"\"a.doc\"", "12"}, "Файл \"a.doc\" слишком велик: 12 байт"},
        // Another language may put the values in another order, or one value twice.
        {"%2 of %1", {"a", "b"}, "b of a"},
        {"sudo adduser %2 %1; group %1", {"dialout", "anna"}, "sudo adduser anna dialout; group dialout"},
        // A value that looks like a marker is put in as it is.
        {"%1 / %2", {"%2", "x"}, "%2 / x"},
        {"%1", {"100 %1 %"}, "100 %1 %"},
        // Percent signs that are no marker, and a marker with no value, stay.
        {"r = %1 %, σr = %2 %", {"5,1", "1,8"}, "r = 5,1 %, σr = 1,8 %"},
        {"%1 and %3", {"a"}, "a and %3"},
        {"%0 %%1 %", {"a"}, "%0 %a %"},
        {"ends with %", {}, "ends with %"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillText(c.text, c.values), c.expected) << c.text;
}
