// The picture zones of the start dialog: which kind of measurement a click starts, and its hint.
#include "document/StartZones.h"

#include <gtest/gtest.h>

namespace ketra::document {
namespace {

TEST(StartZones, PixelZonesOfThePicture) {
    EXPECT_EQ(startZoneAt(30, 8), 1);
    EXPECT_EQ(startZoneAt(30, 208), 5); // addition 3
    EXPECT_EQ(startZoneAt(30, 158), 4); // addition 2
    EXPECT_EQ(startZoneAt(30, 157), 0);
    EXPECT_EQ(startZoneAt(23, 20), 0);
    EXPECT_EQ(startZoneAt(63, 295), 6);
    EXPECT_EQ(startZoneAt(64, 295), 0);
    EXPECT_EQ(startZoneHint(2), "Пуск измерения ВА - Пробы");
}

} // namespace
} // namespace ketra::document
