// The printer's VAT rate table: read once per receipt, and the rate letter of each VAT text.
#include "command/thermal_func.h"
#include "platform/number_text.h"
#include "printer/dru_fisk.h"

namespace {

constexpr double kNotDefined = -1.0;
constexpr double kNotConvertible = -9.0;
constexpr double kTaxExempt = 100.0;

}  // namespace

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
      Rates[i] = TextToFloat(texts[i]).value_or(kNotConvertible);
    }
  }
  return true;
}

void TDruFisk::DecodeRate(const std::string& vat) {
  if (vat == LastVat) return;
  LastVat = vat;
  const std::optional<double> value = vat == "ZW" ? std::optional<double>(kTaxExempt) : TextToFloat(vat);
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
