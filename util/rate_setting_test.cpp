/*
 * Runs RateSetting over a table of typed texts, each with the form kept or nothing when the text
 * is refused.
 */
#include "util/rate_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// "000.05" passes with three whole digits and becomes 5 hundredths, so "00.05"; "1000.00" fails
// because its point comes after four.
TEST(RateSetting, KeepsTheRatesThePrinterReportsInItsOwnForm) {
  const struct {
    const char* typed;
    std::optional<std::string> kept;
  } cases[] = {
      {"**.**", "**.**"},       {"23.00", "23.00"},        {"7.00", "07.00"},        {"0.00", "00.00"},
      {"000.05", "00.05"},      {"100.00", "100.00"},      {"100.01", std::nullopt}, {"23", std::nullopt},
      {"23.0", std::nullopt},   {"23.000", std::nullopt},  {"23,00", std::nullopt},  {".50", std::nullopt},
      {"-1.00", std::nullopt},  {"1000.00", std::nullopt}, {"", std::nullopt},       {"*.**", std::nullopt},
      {" 23.00", std::nullopt}, {"2e1.00", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RateSetting(c.typed), c.kept) << '"' << c.typed << '"';
}
