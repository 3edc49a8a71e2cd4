#include "virtual_printer/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace virtual_printer {
namespace {

// A text that does not parse marks the test as failed but lets it run on with zero.
Decimal Parsed(const char* text) {
  const std::optional<Decimal> number = ParseDecimal(text);
  EXPECT_TRUE(number.has_value()) << text;
  return number.value_or(Decimal{});
}

TEST(Decimal, ParsesDigitsWithAnOptionalFullStop) {
  struct Case {
    const char* text;
    std::uint64_t units;
    unsigned scale;
  };
  // "0007.250" loses its outer zeros and becomes 725 with scale 2, that is 7.25.
  for (const Case& c :
       {Case{"12", 12, 0}, Case{"4.50", 45, 1}, Case{".5", 5, 1}, Case{"3.", 3, 0}, Case{"0007.250", 725, 2},
        Case{"0", 0, 0}, Case{"0.000", 0, 0}, Case{"123456789.123456789", 123456789123456789, 9}}) {
    const Decimal number = Parsed(c.text);
    EXPECT_EQ(number.units, c.units) << c.text;
    EXPECT_EQ(number.scale, c.scale) << c.text;
  }
}

TEST(Decimal, RejectsEverythingElse) {
  // The last text has 19 significant digits, one more than the limit.
  for (const char* text :
       {"", ".", "-1", "+1", "1,50", "1.2.3", " 1", "1 ", "1e3", "**.**", "abc", "1234567890123456789"}) {
    EXPECT_FALSE(ParseDecimal(text).has_value()) << '"' << text << '"';
  }
}

TEST(Decimal, HundredthsAreExactOrAbsent) {
  EXPECT_EQ(ExactHundredths(Parsed("13")), 1300);
  EXPECT_EQ(ExactHundredths(Parsed("13.5")), 1350);
  EXPECT_EQ(ExactHundredths(Parsed("0.07")), 7);
  EXPECT_EQ(ExactHundredths(Parsed("9.0000")), 900);
  // Built by hand because ParseDecimal would trim the zeros: 9000 with scale 3 is divided once to
  // 900 with scale 2.
  EXPECT_EQ(ExactHundredths(Decimal{9000, 3}), 900);
  EXPECT_FALSE(ExactHundredths(Parsed("9.001")).has_value());
  // Parses with its 18 digits, but times 100 it no longer fits a signed 64-bit count.
  EXPECT_FALSE(ExactHundredths(Parsed("999999999999999999")).has_value());
}

TEST(Decimal, ProductRoundsHalfUpToHundredths) {
  struct Case {
    const char* a;
    const char* b;
    std::int64_t hundredths;
  };
  // 0.333 x 1.50 is 333 x 15 = 4995 with scale 4; dropping two digits leaves 49 and a remainder of
  // 95, at least half of 100, so 50.
  for (const Case& c : {Case{"2.000", "4.50", 900}, Case{"0.333", "1.50", 50}, Case{"1", "0.005", 1},
                        Case{"1", "0.0049", 0}, Case{"3", "0.335", 101}, Case{"0.5", "0.01", 1}, Case{"0.4", "0.01", 0},
                        Case{"999999999.99", "3", 299999999997},
                        // Intermediate product beyond 64 bits, result well within.
                        Case{"123456789.123456789", "12345.6789", 152415787654321}}) {
    EXPECT_EQ(RoundedProductHundredths(Parsed(c.a), Parsed(c.b)), c.hundredths) << c.a << " x " << c.b;
  }
}

TEST(Decimal, ProductTooLargeForACountIsAbsent) {
  EXPECT_FALSE(RoundedProductHundredths(Parsed("999999999999999999"), Parsed("999999999999999999")).has_value());
  // Within 64 bits, but more than 18 digits in hundredths: absent, as for a product beyond 64 bits.
  EXPECT_FALSE(RoundedProductHundredths(Parsed("92233720368547758"), Parsed("1")).has_value());
  // The product 999999999999999999 has scale 3; dropping its last 9 rounds up and carries through
  // to 10^17, still 18 digits.
  EXPECT_EQ(RoundedProductHundredths(Parsed("9999999999999999.99"), Parsed("0.1")), 100000000000000000);
  EXPECT_EQ(RoundedProductHundredths(Parsed("0.000000001"), Parsed("0.00000000001")), 0);
}

TEST(Decimal, SumsOfEitherSignAreExactOrAbsent) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::int64_t a, b;
    std::optional<std::int64_t> sum;
  } cases[] = {
      {320, -20, 300},         {-20, 320, 300},          {-20, kMax, kMax - 20}, {kMax, -20, kMax - 20},
      {kMax, 1, std::nullopt}, {kMin, -1, std::nullopt}, {kMin, kMax, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(SumHundredths(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace virtual_printer
