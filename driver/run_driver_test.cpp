/*
 * Checks which texts SelectsOldHomologation takes; the empty text, though found inside any string,
 * must be refused.
 */
#include "driver/run_driver.h"

#include <gtest/gtest.h>

TEST(SelectsOldHomologation, OnlyTextsInsideSs) {
  for (const char* old : {"s", "S", "sS"}) EXPECT_TRUE(SelectsOldHomologation(old)) << old;
  for (const char* other : {"", "Ss", "ss", "SS", "x", "-s", "sSs", " s"})
    EXPECT_FALSE(SelectsOldHomologation(other)) << other;
}
