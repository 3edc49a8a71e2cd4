#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/error_text.h"

TEST(SystemErrorText, TellsInTheSystemsWordsAndGivesTheNumber) {
  const std::string text = SystemErrorText(32);  // a file used by another process
  EXPECT_THAT(text, ::testing::EndsWith(" (error 32)"));
  EXPECT_GT(text.size(), std::string(" (error 32)").size() + 10);
  EXPECT_EQ(SystemErrorText(0xFFFFFFF0), "(error 4294967280)");  // no text for it: the number alone
}
