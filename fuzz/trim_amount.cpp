// TrimAmount on any text: it only ever cuts a tail of zeros that follows the second character after the first
// '.', it cuts that tail from every plain amount, a second trim changes nothing, and a plain amount keeps its
// value. (A text that is no amount, like "1.0e00", is cut by the same rule, whatever it then means.)
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "jobfile/job_file.h"
#include "platform/number_text.h"

namespace {

using fuzz::Check;

constexpr std::size_t kMaxInputBytes = 256;

bool AllZeros(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

// An amount as the job file writes one: an optional sign, digits, '.', digits.
bool IsPlainAmount(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  return point != std::string_view::npos && std::all_of(text.begin(), text.begin() + point, isDigit) &&
         std::all_of(text.begin() + point + 1, text.end(), isDigit);
}

std::size_t DecimalsOf(std::string_view amount) { return amount.size() - amount.find('.') - 1; }

bool SameValue(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return a.has_value() == b.has_value();
  return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInputBytes) return 0;
  const std::string amount(fuzz::TextOf(data, size));
  const std::string trimmed = TrimAmount(amount);

  Check(amount.starts_with(trimmed), "the result is a prefix of the amount");
  Check(AllZeros(std::string_view(amount).substr(trimmed.size())), "only zeros are cut");
  if (trimmed != amount) {
    Check(trimmed.find('.') + 3 == trimmed.size(), "a cut leaves two characters after the first '.'");
  }
  if (IsPlainAmount(amount) && DecimalsOf(amount) > 2 &&
      AllZeros(std::string_view(amount).substr(amount.find('.') + 3))) {
    Check(DecimalsOf(trimmed) == 2, "zeros after the second decimal are dropped");
  }
  Check(TrimAmount(trimmed) == trimmed, "trimming twice changes nothing more");
  if (IsPlainAmount(amount)) {
    Check(SameValue(TextToFloat(trimmed), TextToFloat(amount)), "a plain amount keeps its value");
  }
  return 0;
}
