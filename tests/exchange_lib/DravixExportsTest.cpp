// The exported functions as a program sees them, against the built-in simulator. Every port used
// here is mapped explicitly through KETRA_COM<N>. How long the calls pause is tested on a hand-moved
// clock in ExchangeTest.
#include "dravix.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(DravixExports, WriteTableWithNothingOpenFails) {
    const float table[8] = {};
    const std::uint8_t block[8] = {};
    EXPECT_EQ(PolarografWriteTable(table, block), -1);
    float values[100];
    EXPECT_EQ(PolarografReadIzmerenie(values, 0), 0);
    EXPECT_EQ(PolarografCloseObmen(), -1);
}

TEST(DravixExports, OpenWithTheAnalyserSwitchedOffFailsThenSucceeds) {
    ASSERT_EQ(setenv("KETRA_COM8", "sim:present=no", 1), 0);
    EXPECT_EQ(PolarografOpenObmen(8), -1);
    EXPECT_EQ(PolarografCloseObmen(), -1); // nothing was left open

    ASSERT_EQ(setenv("KETRA_COM8", "sim:speed=20", 1), 0);
    EXPECT_EQ(PolarografOpenObmen(8), 1);
    EXPECT_EQ(PolarografCloseObmen(), 1);
    EXPECT_EQ(PolarografCloseObmen(), -1);
}

TEST(DravixExports, PortsThatCannotBeOpenedFailAtOnce) {
    ASSERT_EQ(setenv("KETRA_COM9", "/nonexistent/ketra-tty", 1), 0);
    ASSERT_EQ(setenv("KETRA_COM10", "sim:speed=-1", 1), 0); // options the simulator refuses
    for (int port : {9, 10, 0, -3})
        EXPECT_EQ(PolarografOpenObmen(port), -1) << port;
}

TEST(DravixExports, NullArgumentsAreRefusedNotFollowed) {
    ASSERT_EQ(setenv("KETRA_COM11", "sim:speed=20", 1), 0);
    ASSERT_EQ(PolarografOpenObmen(11), 1);
    const std::uint8_t line[16] = {};
    EXPECT_EQ(PolarografWriteStroki(nullptr, line), -1);
    EXPECT_EQ(PolarografReadIzmerenie(nullptr, 0), 0);
    EXPECT_EQ(PolarografCloseObmen(), 1);
}

} // namespace
