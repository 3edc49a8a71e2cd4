/*
 * Reads numbers from decimal text and writes them back as text. Reading goes in two steps: a scan
 * first checks that the whole text has the form of a decimal number, and only then does strtod
 * compute the value. Writing lets to_chars round to scientific digits, then rebuilds the fixed or
 * scientific layout from those digits and the exponent.
 */
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// True when text (after its leading blanks) has the form of a decimal number; hasDigits tells
// whether the mantissa has any digit at all.
bool IsDecimal(std::string_view text, bool& hasDigits) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Refuses an empty text and a lone sign, so a caller that gets true may look at the first
  // character.
  if (i == text.size()) return false;
  const size_t intStart = i;
  i = SkipDigits(text, i);
  hasDigits = i > intStart;
  if (i < text.size() && text[i] == '.') {
    const size_t fracStart = ++i;
    i = SkipDigits(text, i);
    hasDigits = hasDigits || i > fracStart;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t expStart = i;
    i = SkipDigits(text, i);
    // An exponent mark needs at least one digit after it: "2e" and "2e+" fail here.
    if (i == expStart) return false;
  }
  return i == text.size();
}

}  // namespace

std::optional<double> TextToFloat(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool hasDigits = false;
  if (!IsDecimal(text, hasDigits)) return std::nullopt;
  // "-." also passes the form check and gives negative zero.
  if (!hasDigits) return text.front() == '-' ? -0.0 : 0.0;  // "." or "E5": no digits, the number 0
  // strtod rounds the exact decimal value to the nearest double, so equal numbers stay equal.
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  // Overflow such as "1e400" comes back as infinity and is refused; underflow such as "1e-400"
  // gives 0 and is kept.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::string FloatToText(double number) {
  // Negative zero compares equal to 0 too, so it loses its sign here.
  if (number == 0) return "0";
  if (std::isnan(number)) return "NAN";
  if (std::isinf(number)) return number > 0 ? "INF" : "-INF";
  // 15 significant digits, then the shorter of the fixed and the scientific forms.
  char buffer[64];
  // Precision 14 counts the digits after the point; with the one before it that makes 15. 12.5
  // becomes "1.25000000000000e+01".
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific, 14);
  std::string text(buffer, written.ptr);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const auto e = text.find('e');
  const char* exponentText = text.c_str() + e + 1;
  // from_chars accepts a minus sign but no plus.
  if (*exponentText == '+') ++exponentText;
  int exponent = 0;
  std::from_chars(exponentText, text.c_str() + text.size(), exponent);
  // Leaves out the point at index 1: 12.5 yields "125" once its trailing zeros are gone, with
  // exponent 1.
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string result;
  // The exponent is the one after rounding, so 999999999999999.9 already counts as 1E15 here.
  if (exponent >= 15 || exponent < -5) {
    result = digits.substr(0, 1);
    if (digits.size() > 1) result += "." + digits.substr(1);
    result += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    // 0.0001 has exponent -4: three zeros after the point, then "1".
    result = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      // 100 has the single digit "1" and exponent 2, so two zeros fill it up to three integer
      // digits.
      result = digits + std::string(integerDigits - digits.size(), '0');
    } else {
      result = digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
  }
  return negative ? "-" + result : result;
}

std::string RightAligned(std::uint32_t number, std::size_t width) {
  std::string digits = std::to_string(number);
  return digits.size() < width ? std::string(width - digits.size(), ' ') + digits : digits;
}
