#include "command/thermal_func.h"

#include <gtest/gtest.h>

TEST(FloatToText, GeneralFormatWithFifteenDigits) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},          {1.0, "1"},        {-2.5, "-2.5"},       {12.5, "12.5"},
      {0.1, "0.1"},        {1e-5, "0.00001"}, {1e-6, "1E-6"}, {-1.25e-7, "-1.25E-7"},    {0.0001, "0.0001"},   {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},      {1.5e20, "1.5E20"}, {1.0 / 3, "0.333333333333333"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(FloatToText(number), text) << number;
}

TEST(ArchiveFileName, ReplacesTheTwelveCharactersAndTrimsControls) {
  const std::pair<const char*, const char*> cases[] = {
      {"A/B 1.2", "A$B$1$2"},       {"12:30*5", "12$30$5"},   {"0001234", "0001234"},
      {"\\?%|\"<>", "$$$$$$$"},     {"\x01" "ab\x02", "ab"},   {"", ""},
      {"a\tb", "a\tb"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(ArchiveFileName(id), name) << id;
}
