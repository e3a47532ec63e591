/*
 * Checks twips against pixels both ways: 1440 twips make an inch, so 330 at 96 dpi are 330 * 96 /
 * 1440 = 22 pixels.
 */
#include "app/Twips.h"

#include <gtest/gtest.h>

TEST(Twips, ConvertAtLogicalDpi)
{
    EXPECT_EQ(Twips::toPixels(330, 96), 22);
    EXPECT_EQ(Twips::toPixels(12555, 96), 837);
    EXPECT_EQ(Twips::toPixels(7800, 96), 520);
    EXPECT_EQ(Twips::toPixels(330, 192), 44);
    EXPECT_EQ(Twips::toPixels(15, 144), 2); // 1.5 px rounds up
    EXPECT_EQ(Twips::fromPixels(22, 96), 330);
    EXPECT_EQ(Twips::fromPixels(44, 192), 330);
}
