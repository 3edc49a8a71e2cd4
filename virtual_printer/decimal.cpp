#include "virtual_printer/decimal.h"

#include <limits>
#include <string>

namespace virtual_printer {
namespace {

constexpr unsigned kMaxDigits = 18;
constexpr std::uint64_t kLimb = 1'000'000'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

std::string_view TrimLeft(std::string_view text, char c) {
  const size_t first = text.find_first_not_of(c);
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view TrimRight(std::string_view text, char c) {
  const size_t last = text.find_last_not_of(c);
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// Nine digits of a limb, zero-padded.
std::string LimbDigits(std::uint64_t limb) {
  std::string digits = std::to_string(limb);
  digits.insert(0, 9 - digits.size(), '0');
  return digits;
}

// Decimal digits of a × b for a, b below 10^18, computed in base-10^9 limbs so nothing overflows.
std::string ProductDigits(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a1 = a / kLimb, a0 = a % kLimb;
  const std::uint64_t b1 = b / kLimb, b0 = b % kLimb;
  const std::uint64_t low = a0 * b0;
  const std::uint64_t middle = a1 * b0 + a0 * b1 + low / kLimb;
  const std::uint64_t high = a1 * b1 + middle / kLimb;
  return LimbDigits(high / kLimb) + LimbDigits(high % kLimb) + LimbDigits(middle % kLimb) + LimbDigits(low % kLimb);
}

// The count that a digit string writes, plus one when rounding up; nullopt past 18 significant digits.
std::optional<std::int64_t> CountOf(std::string_view digits, bool roundUp) {
  digits = TrimLeft(digits, '0');
  if (digits.size() > kMaxDigits) return std::nullopt;
  std::int64_t count = 0;
  for (char c : digits) count = count * 10 + (c - '0');
  return count + (roundUp ? 1 : 0);
}

// The same as the digit-string route (ProductDigits), for the common case where the product of the units fits
// 64 bits: every receipt line is checked this way, so it stays cheap.
std::optional<std::int64_t> SmallRoundedProductHundredths(std::uint64_t product, unsigned scale) {
  constexpr std::uint64_t kDigitsLimit = 1'000'000'000'000'000'000;  // counts of more than 18 digits are absent
  if (scale <= 2) {
    const std::uint64_t factor = scale == 2 ? 1 : scale == 1 ? 10 : 100;
    if (product >= kDigitsLimit / factor) return std::nullopt;
    return static_cast<std::int64_t>(product * factor);
  }
  const unsigned dropped = scale - 2;
  if (dropped > 19) return 0;  // the product is below 2^64 < 5 × 10^19: it rounds to nothing
  std::uint64_t divisor = 1;
  for (unsigned i = 0; i < dropped; ++i) divisor *= 10;
  const std::uint64_t quotient = product / divisor;
  if (quotient >= kDigitsLimit) return std::nullopt;
  const bool roundUp = product % divisor >= divisor / 2;
  return static_cast<std::int64_t>(quotient + (roundUp ? 1 : 0));
}

}  // namespace

std::optional<Decimal> ParseDecimal(std::string_view text) {
  const size_t stop = text.find('.');
  const std::string_view whole = text.substr(0, stop);
  const std::string_view fraction = stop == std::string_view::npos ? std::string_view{} : text.substr(stop + 1);
  if (!AllDigits(whole) || !AllDigits(fraction) || whole.size() + fraction.size() == 0) return std::nullopt;
  const std::string_view significantWhole = TrimLeft(whole, '0');
  const std::string_view significantFraction = TrimRight(fraction, '0');
  if (significantWhole.size() + significantFraction.size() > kMaxDigits) return std::nullopt;
  Decimal number;
  for (char c : significantWhole) number.units = number.units * 10 + static_cast<unsigned>(c - '0');
  for (char c : significantFraction) number.units = number.units * 10 + static_cast<unsigned>(c - '0');
  number.scale = static_cast<unsigned>(significantFraction.size());
  return number;
}

std::optional<std::int64_t> ExactHundredths(Decimal number) {
  // Past the second decimal only zeros keep the number exact.
  for (; number.scale > 2; --number.scale) {
    if (number.units % 10 != 0) return std::nullopt;
    number.units /= 10;
  }
  const std::uint64_t factor = number.scale == 2 ? 1 : number.scale == 1 ? 10 : 100;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (number.units > kMax / factor) return std::nullopt;
  return static_cast<std::int64_t>(number.units * factor);
}

std::optional<std::int64_t> RoundedProductHundredths(Decimal a, Decimal b) {
  std::uint64_t product = 0;
  if (!__builtin_mul_overflow(a.units, b.units, &product))
    return SmallRoundedProductHundredths(product, a.scale + b.scale);
  std::string digits = ProductDigits(a.units, b.units);
  const unsigned scale = a.scale + b.scale;
  if (scale <= 2) {
    digits.append(2 - scale, '0');
    return CountOf(digits, false);
  }
  // 36 product digits against at most 34 dropped ones: the rounding digit always exists.
  const size_t dropped = scale - 2;
  const bool roundUp = digits[digits.size() - dropped] >= '5';
  digits.resize(digits.size() - dropped);
  return CountOf(digits, roundUp);
}

std::optional<std::int64_t> SumHundredths(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

}  // namespace virtual_printer
