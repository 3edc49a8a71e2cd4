/*
 * Checks the number conversions against tables of inputs and expected results. The reading tests
 * cover accepted forms and refused ones separately, and the writing test concentrates on the
 * borders between fixed and scientific layout. The padding test includes a number wider than its
 * field.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

TEST(TextToFloat, ConvertsDecimalTextsExactly) {
  const std::pair<const char*, double> cases[] = {
      {"22", 22.0},   {"22.0", 22.0}, {"22.00", 22.0}, {"  22", 22.0},   {"+7", 7.0}, {"-1", -1.0},
      {"07.00", 7.0}, {"0.1", 0.1},   {"2.2e1", 22.0}, {"220E-1", 22.0}, {".5", 0.5}, {"5.", 5.0},
      {"0", 0.0},     {"100", 100.0}, {"8.", 8.0},     {"1e-400", 0.0},
  };
  for (const auto& [text, value] : cases) {
    const auto converted = TextToFloat(text);
    ASSERT_TRUE(converted.has_value()) << text;
    // Compares exactly, with no tolerance: equal decimals must give the very same double.
    EXPECT_EQ(*converted, value) << text;
  }
}

TEST(TextToFloat, RejectsEverythingElse) {
  // "0x10" is a number to strtod, so only the form check keeps it out; "1e400" has a valid form
  // and fails on its range.
  for (const char* text : {"", "   ", "+", "-", "22,00", "22 ", "\t22", "ZW", "zw", "**.**", "2e", "2e+", "1.2.3",
                           "22%", "0x10", "1e400", "- 1"}) {
    EXPECT_FALSE(TextToFloat(text).has_value()) << '"' << text << '"';
  }
}

TEST(FloatToText, GeneralFormatWithFifteenDigits) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {1.0, "1"},
      {-2.5, "-2.5"},
      {12.5, "12.5"},
      {0.1, "0.1"},
      {1e-5, "0.00001"},
      {1e-6, "1E-6"},
      {-1.25e-7, "-1.25E-7"},
      {0.0001, "0.0001"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1.5e20, "1.5E20"},
      {1.0 / 3, "0.333333333333333"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(FloatToText(number), text) << number;
}

TEST(RightAligned, PadsOnTheLeftUpToTheWidth) {
  EXPECT_EQ(RightAligned(7, 3), "  7");
  EXPECT_EQ(RightAligned(123, 3), "123");
  EXPECT_EQ(RightAligned(65536, 3), "65536");
  EXPECT_EQ(RightAligned(0, 3), "  0");
}
