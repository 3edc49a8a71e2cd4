#include "printer/vat_rate_table.h"

#include <gtest/gtest.h>

TEST(TextToRate, ConvertsDecimalTextsExactly) {
  const std::pair<const char*, double> cases[] = {
      {"22", 22.0},   {"22.0", 22.0}, {"22.00", 22.0}, {"  22", 22.0}, {"+7", 7.0},   {"-1", -1.0},
      {"07.00", 7.0}, {"0.1", 0.1},   {"2.2e1", 22.0}, {"220E-1", 22.0}, {".5", 0.5}, {"5.", 5.0},
      {"0", 0.0},     {"100", 100.0}, {"8.", 8.0},     {"1e-400", 0.0},
  };
  for (const auto& [text, value] : cases) {
    const auto converted = TextToRate(text);
    ASSERT_TRUE(converted.has_value()) << text;
    EXPECT_EQ(*converted, value) << text;
  }
}

TEST(TextToRate, RejectsEverythingElse) {
  for (const char* text : {"", "   ", "+", "-", "22,00", "22 ", "\t22", "ZW", "zw", "**.**", "2e", "2e+", "1.2.3",
                           "22%", "0x10", "1e400", "- 1"}) {
    EXPECT_FALSE(TextToRate(text).has_value()) << '"' << text << '"';
  }
}
