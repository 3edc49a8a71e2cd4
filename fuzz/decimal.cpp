// TextToFloat on any text, and FloatToText back: a number printed with all its digits reads as the same double,
// leading blanks and trailing zeros of the fraction change nothing, a trailing blank is never part of a number,
// and the general format keeps at most 15 significant digits that read back as nearly the same number.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/number_text.h"

namespace {

using fuzz::Check;

constexpr std::size_t kMaxInputBytes = 256;
constexpr double kLargestPrinted = 1e308;  // rounded to 15 digits, a larger number may print beyond the range

bool Same(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

std::string AllDigits(double value) {
  std::array<char, 64> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 17);
  return {buffer.data(), end.ptr};
}

// A fraction that gains a zero keeps its value: "22" is "22.0" is "22.00".
std::string WithMoreZeros(const std::string& text) {
  return text.find('.') == std::string::npos ? text + ".0" : text + "0";
}

std::size_t SignificantDigits(std::string_view general) {
  general = general.substr(0, general.find('E'));
  std::size_t digits = 0;
  bool leading = true;
  for (const char c : general) {
    if (c < '0' || c > '9' || (leading && c == '0')) continue;
    leading = false;
    ++digits;
  }
  return digits;
}

void CheckGeneralFormat(double value) {
  if (std::fabs(value) >= kLargestPrinted) return;
  const std::string general = FloatToText(value);
  Check(SignificantDigits(general) <= 15, "the general format has at most 15 significant digits");
  const std::optional<double> back = TextToFloat(general);
  Check(back.has_value(), "the general format reads back");
  const double tolerance = std::fabs(value) * 1e-14 + std::numeric_limits<double>::denorm_min();
  Check(std::fabs(*back - value) <= tolerance, "the general format reads back as nearly the same number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInputBytes) return 0;
  const std::string text(fuzz::TextOf(data, size));
  const std::optional<double> value = TextToFloat(text);

  Check(!TextToFloat(text + " ") && !TextToFloat(text + "\t"), "a trailing blank never belongs to a number");
  Check(Same(TextToFloat(" " + text), value), "leading blanks change nothing");
  if (!value) return 0;
  Check(std::isfinite(*value), "a number that converts is finite");
  Check(Same(TextToFloat(AllDigits(*value)), value), "a number printed with all its digits reads back the same");
  if (text.find_first_of("eE") == std::string::npos) {
    Check(Same(TextToFloat(WithMoreZeros(text)), value), "zeros after the fraction change nothing");
  }
  CheckGeneralFormat(*value);
  return 0;
}
