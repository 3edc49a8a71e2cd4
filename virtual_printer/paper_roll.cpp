#include "virtual_printer/paper_roll.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "virtual_printer/decimal.h"

namespace virtual_printer {
namespace {

constexpr int kWidth = 40;
const std::string kRule(kWidth, '-');
constexpr std::int64_t kExemptHundredths = 10000;  // the slot that holds 100.00 is the tax-exempt one

// Characters of a UTF-8 text, as they take room on the paper.
int Width(const std::string& text) {
  // Skips UTF-8 continuation bytes (10xxxxxx): "ą" is two bytes but counts as one, which keeps the
  // right column straight.
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The left text and the right text on one line of the roll's width.
std::string Row(const std::string& left, const std::string& right) {
  // "SUMA PLN" and "9.00" take 8 and 4 places and leave a gap of 28. Texts too long for the width
  // keep one blank and run over; nothing is cut.
  const int gap = std::max(1, kWidth - Width(left) - Width(right));
  return left + std::string(static_cast<size_t>(gap), ' ') + right + "\n";
}

std::optional<std::int64_t> RateHundredths(const std::optional<std::string>& rate) {
  const std::optional<Decimal> value = rate ? ParseDecimal(*rate) : std::nullopt;
  return value ? ExactHundredths(*value) : std::nullopt;
}

}  // namespace

std::string MazoviaToUtf8(const std::string& text) {
  static constexpr std::pair<unsigned char, const char*> kLetters[] = {
      {0x86, "ą"}, {0x8D, "ć"}, {0x91, "ę"}, {0x92, "ł"}, {0xA4, "ń"}, {0xA2, "ó"},
      {0x9E, "ś"}, {0xA6, "ź"}, {0xA7, "ż"}, {0x8F, "Ą"}, {0x95, "Ć"}, {0x90, "Ę"},
      {0x9C, "Ł"}, {0xA5, "Ń"}, {0xA3, "Ó"}, {0x98, "Ś"}, {0xA0, "Ź"}, {0xA1, "Ż"},
  };
  std::string out;
  for (const char c : text) {
    // Where char is signed, 0x86 would be negative and match no entry of the table.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
      continue;
    }
    const auto* letter = std::find_if(std::begin(kLetters), std::end(kLetters),
                                      [byte](const auto& entry) { return entry.first == byte; });
    out += letter != std::end(kLetters) ? letter->second : "?";
  }
  return out;
}

std::string AmountText(std::int64_t hundredths) {
  // For -5 the whole part is 0 and has lost its sign, so the sign comes from the full amount:
  // "-0.05".
  const std::string cents = std::to_string(std::abs(hundredths % 100));
  return (hundredths < 0 ? "-" : "") + std::to_string(std::abs(hundredths / 100)) + (cents.size() < 2 ? ".0" : ".") +
         cents;
}

std::int64_t TaxHundredths(std::int64_t grossHundredths, const std::optional<std::string>& rate) {
  const std::optional<std::int64_t> percent = RateHundredths(rate);          // 22.00 % as 2200
  if (!percent || *percent <= 0 || *percent >= kExemptHundredths) return 0;  // exempt, or no rate at all
  // gross × r / (100 + r), rounded half up; the rates are whole hundredths of a percent. Divided first, so
  // that no sum a receipt can hold overflows on the way.
  const std::int64_t denominator = 10000 + *percent;
  // Only the remainder needs rounding, as the whole multiples divide evenly. For 900 at 22.00 the
  // denominator is 12200, whole is 0, rest is 1980000, and 3972200 / 24400 gives 162.
  const std::int64_t whole = grossHundredths / denominator * *percent;
  const std::int64_t rest = grossHundredths % denominator * *percent;
  return whole + (2 * rest + denominator) / (2 * denominator);
}

std::string RenderReceipt(const PrintedReceipt& receipt) {
  std::string roll = kRule + "\n" + Row("PARAGON FISKALNY", "nr " + std::to_string(receipt.number));
  if (!receipt.identifier.empty()) roll += Row("", receipt.identifier);
  std::array<std::int64_t, 7> sales{};
  std::int64_t sum = 0;
  for (const ReceiptLine& line : receipt.lines) {
    roll += MazoviaToUtf8(line.name) + "\n";
    roll += Row("  " + line.quantity + " x " + line.price, line.value + " " + std::string(1, line.vat));
    if (line.vat >= 'A' && line.vat <= 'G') sales[static_cast<size_t>(line.vat - 'A')] += line.valueHundredths;
    sum += line.valueHundredths;
  }
  // The date and the time stand last, as a fiscal printer prints them with the receipt's end.
  const std::size_t blank = receipt.printedAt.find(' ');
  const std::string printed = blank == std::string::npos
                                  ? Row("", receipt.printedAt)
                                  : Row(receipt.printedAt.substr(0, blank), receipt.printedAt.substr(blank + 1));
  if (receipt.cancelled) return roll + "PARAGON ANULOWANY\n" + printed + kRule + "\n";

  std::int64_t taxes = 0;
  for (size_t slot = 0; slot < sales.size(); ++slot) {
    if (sales[slot] == 0) continue;
    const std::string letter(1, static_cast<char>('A' + slot));
    const std::optional<std::string>& rate = receipt.rates[slot];
    if (RateHundredths(rate) == kExemptHundredths) {
      roll += Row("SPRZEDAŻ ZWOLNIONA " + letter, AmountText(sales[slot]));
      continue;
    }
    const std::int64_t tax = TaxHundredths(sales[slot], rate);
    taxes += tax;
    roll += Row("SPRZEDAŻ OPODATK. " + letter, AmountText(sales[slot]));
    roll += Row("PTU " + letter + " " + rate.value_or("?") + " %", AmountText(tax));
  }
  roll += Row("SUMA PTU", AmountText(taxes));
  roll += Row("SUMA PLN", AmountText(sum));
  return roll + printed + kRule + "\n";
}

}  // namespace virtual_printer
