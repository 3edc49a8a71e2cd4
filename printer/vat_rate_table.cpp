// The printer's VAT rate table: read once per receipt, and the rate letter of each VAT text.
#include "printer/vat_rate_table.h"

#include "command/thermal_func.h"
#include "platform/number_text.h"
#include "printer/dru_fisk.h"

namespace {

// The markers share the array with real rates and are compared like them: with an undefined slot
// D, the VAT text "-1" gives 'D'.
constexpr double kNotDefined = -1.0;
constexpr double kNotConvertible = -9.0;
constexpr double kTaxExempt = 100.0;

}  // namespace

RateTable RateTableOf(const std::array<std::string, 7>& texts) {
  RateTable rates{};
  for (size_t i = 0; i < texts.size(); ++i) {
    rates[i] = texts[i] == "**.**" ? kNotDefined : TextToFloat(texts[i]).value_or(kNotConvertible);
  }
  return rates;
}

char RateLetterOf(const std::string& vat, const RateTable& rates) {
  const std::optional<double> value = vat == "ZW" ? std::optional<double>(kTaxExempt) : TextToFloat(vat);
  if (!value) return '|';
  for (size_t i = 0; i < rates.size(); ++i) {
    // Exact comparison works because both sides come from TextToFloat: "22.00" and "22" yield the
    // same double.
    if (rates[i] == *value) return static_cast<char>('A' + i);  // exact: the lowest slot wins
  }
  return '|';
}

bool TDruFisk::ReadRates() {
  // Set before the query, so that it is in place when ReportStatus runs.
  StepCause = TReceiptCause::RateQuery;
  std::array<std::string, 7> texts;
  LastResult = MyReadRates(texts);
  if (LastResult != 0) {
    ReportStatus();
    // Rates keeps its earlier content. LastResult is 0 again by now, so the caller must go by the
    // return value.
    return false;
  }
  Rates = RateTableOf(texts);
  return true;
}

void TDruFisk::DecodeRate(const std::string& vat) {
  // Compares the text, not its value: "22.0" after "22" is decoded and logged again. Rates must be
  // read before the first decoding.
  if (vat == LastVat) return;
  LastVat = vat;
  RateLetter = RateLetterOf(vat, Rates);
  MyLog(RunLog, "Dekodowanie stawek: " + vat + "*" + std::string(1, RateLetter));
}
