#include "printer/vat_rate_table.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "command/thermal_func.h"
#include "printer/dru_fisk.h"

namespace {

constexpr double kNotDefined = -1.0;
constexpr double kNotConvertible = -9.0;
constexpr double kTaxExempt = 100.0;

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
    if (i == expStart) return false;
  }
  return i == text.size();
}

}  // namespace

std::optional<double> TextToRate(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool hasDigits = false;
  if (!IsDecimal(text, hasDigits)) return std::nullopt;
  if (!hasDigits) return text.front() == '-' ? -0.0 : 0.0;  // "." or "E5": no digits, the number 0
  // strtod rounds the exact decimal value to the nearest double, so equal numbers stay equal.
  const std::string copy(text);
  const double value = std::strtod(copy.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

bool TDruFisk::ReadRates() {
  std::array<std::string, 7> texts;
  LastResult = MyReadRates(texts);
  if (LastResult != 0) {
    ReportStatus();
    return false;
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == "**.**") {
      Rates[i] = kNotDefined;
    } else {
      Rates[i] = TextToRate(texts[i]).value_or(kNotConvertible);
    }
  }
  return true;
}

void TDruFisk::DecodeRate(const std::string& vat) {
  if (vat == LastVat) return;
  LastVat = vat;
  const std::optional<double> value = vat == "ZW" ? std::optional<double>(kTaxExempt) : TextToRate(vat);
  RateLetter = '|';
  if (value) {
    for (size_t i = 0; i < Rates.size(); ++i) {
      if (Rates[i] == *value) {
        RateLetter = static_cast<char>('A' + i);
        break;
      }
    }
  }
  MyLog(RunLog, "Dekodowanie stawek: " + vat + "*" + std::string(1, RateLetter));
}
