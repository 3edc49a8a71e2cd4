#include "util/rate_setting.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kNotDefined = "**.**";
constexpr int kTaxExemptHundredths = 10000;

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) != 0; });
}

// The digits as a number; only called on at most three digits.
int NumberOf(std::string_view digits) {
  int value = 0;
  for (const char digit : digits) value = value * 10 + (digit - '0');
  return value;
}

// The printer writes whole percents with two digits at least: 07.00, 22.00, 100.00.
std::string PrinterForm(int hundredths) {
  std::string whole = std::to_string(hundredths / 100);
  if (whole.size() < 2) whole.insert(0, 1, '0');
  const int cents = hundredths % 100;
  return whole + "." + static_cast<char>('0' + cents / 10) + static_cast<char>('0' + cents % 10);
}

}  // namespace

std::optional<std::string> RateSetting(std::string_view text) {
  if (text == kNotDefined) return std::string(kNotDefined);
  const size_t point = text.find('.');
  if (point > 3) return std::nullopt;  // also when there is no point at all (npos)
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals = text.substr(point + 1);
  if (!AllDigits(whole) || !AllDigits(decimals) || decimals.size() != 2) return std::nullopt;
  const int hundredths = NumberOf(whole) * 100 + NumberOf(decimals);
  if (hundredths > kTaxExemptHundredths) return std::nullopt;
  return PrinterForm(hundredths);
}
