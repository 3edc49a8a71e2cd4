/*
 * Runs TaxHundredths over one table, from ordinary amounts through rates that yield no tax to the
 * largest 64-bit amount.
 */
#include "virtual_printer/paper_roll.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace virtual_printer {
namespace {

TEST(TaxHundredths, IsTheTaxContainedInTheGrossAmountRoundedHalfUp) {
  struct Case {
    std::int64_t gross;
    const char* rate;
    std::int64_t tax;
  };
  // The largest amount times 2200 does not fit in 64 bits, so the last row holds only while the
  // division comes before the multiplication.
  const Case cases[] = {
      {900, "22.00", 162},  // 9.00 × 22 / 122 = 1.6229...
      {400, "07.00", 26},   // 4.00 × 7 / 107 = 0.2616...
      {61, "22.00", 11},    // 0.61 × 22 / 122 = 0.11 exactly
      {100, "00.00", 0},
      {100, "100.00", 0},  // tax-exempt
      {100, "**.**", 0},
      {100, "abc", 0},
      {std::numeric_limits<std::int64_t>::max(), "22.00", 1663231023039385801},  // the largest sum: no overflow
  };
  for (const Case& c : cases) EXPECT_EQ(TaxHundredths(c.gross, c.rate), c.tax) << c.gross << " at " << c.rate;
}

}  // namespace
}  // namespace virtual_printer
