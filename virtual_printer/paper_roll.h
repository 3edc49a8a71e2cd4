// How the virtual printer prints a receipt on its paper roll: as text a host developer can read (UTF-8,
// the Mazovia letters of the names shown as the Polish letters they stand for).
#ifndef VIRTUAL_PRINTER_PAPER_ROLL_H
#define VIRTUAL_PRINTER_PAPER_ROLL_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace virtual_printer {

// One line of a receipt as the printer took it.
struct ReceiptLine {
  std::string name;  // Mazovia bytes
  std::string quantity;
  std::string price;
  std::string value;
  char vat = 0;  // 'A'..'G'
  std::int64_t valueHundredths = 0;
};

// A receipt as it leaves the printer.
struct PrintedReceipt {
  std::uint32_t number = 0;  // the printer's running receipt number
  std::string identifier{};  // sent with the end in the new command set; may be empty
  std::vector<ReceiptLine> lines{};
  std::array<std::optional<std::string>, 7> rates{};  // the rate table it was sold under
  std::string total{};                                // as sent with the end; empty when cancelled
  bool cancelled = false;
  std::string printedAt{};  // "YYYY-MM-DD HH:MM": when its end (or cancel) was carried out
};

// The receipt as printed: header with number and identifier, the lines, per rate the sales and their
// tax, the sum; a cancelled receipt is marked as such; then the date and time of its end. Ends with a rule line.
std::string RenderReceipt(const PrintedReceipt& receipt);

// The tax contained in a gross amount at a rate text ("22.00"), in hundredths rounded half up; 0 for the
// tax-exempt rate ("100.00") and for a rate that is not a number.
std::int64_t TaxHundredths(std::int64_t grossHundredths, const std::optional<std::string>& rate);

// Mazovia bytes as UTF-8 (Polish letters; other bytes above 0x7F as "?").
std::string MazoviaToUtf8(const std::string& text);

// An amount in hundredths as text with two decimals ("-" for negatives).
std::string AmountText(std::int64_t hundredths);

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_PAPER_ROLL_H
