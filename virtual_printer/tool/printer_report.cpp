#include "virtual_printer/tool/printer_report.h"

#include <numeric>
#include <sstream>
#include <vector>

#include "virtual_printer/decimal.h"
#include "virtual_printer/paper_roll.h"

namespace virtual_printer {
namespace {

constexpr size_t kLabelWidth = 14;
constexpr size_t kRateWidth = 20;
constexpr size_t kAmountWidth = 14;

std::string PaddedRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PaddedLeft(const std::string& text, size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Field(const char* label, const std::string& value) {
  return "  " + PaddedRight(label, kLabelWidth) + value + "\n";
}

bool IsTaxExempt(const std::string& rate) {
  const std::optional<Decimal> value = ParseDecimal(rate);
  return value && ExactHundredths(*value) == 10000;
}

std::string RateMeaning(const std::optional<std::string>& rate) {
  if (!rate) return "(none)";
  if (rate->empty()) return "(empty)";
  if (*rate == "**.**") return *rate + " not defined";
  if (IsTaxExempt(*rate)) return *rate + " tax-exempt";
  return *rate;
}

std::string Mechanics(const VirtualPrinter& printer) {
  const auto& bytes = printer.PrinterStatus;
  return std::string(bytes[0] != 0 ? "on-line" : "off-line") + ", " + (bytes[1] != 0 ? "paper out" : "paper in") +
         ", " + (bytes[2] != 0 ? "mechanism fault" : "mechanism ok");
}

std::string Transaction(const VirtualPrinter& printer) {
  if (!printer.ReceiptOpen()) return "none open";
  const int lines = printer.LineCount();
  return "open, " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

std::string RateTable(const VirtualPrinter& printer) {
  std::string table = "  rates and fiscal sales\n";
  for (size_t slot = 0; slot < printer.RateTexts.size(); ++slot) {
    const std::string letter(1, static_cast<char>('A' + slot));
    table += "    " + letter + "  " + PaddedRight(RateMeaning(printer.RateTexts[slot]), kRateWidth) +
             PaddedLeft(AmountText(printer.SalesHundredths[slot]), kAmountWidth) + "\n";
  }
  const std::int64_t sum =
      std::accumulate(printer.SalesHundredths.begin(), printer.SalesHundredths.end(), std::int64_t{0});
  return table + "       " + PaddedRight("sum", kRateWidth) + PaddedLeft(AmountText(sum), kAmountWidth) + "\n";
}

// The directives of the faults file, without blank lines and comments.
std::vector<std::string> Directives(const std::string& armedFaults) {
  std::vector<std::string> directives;
  std::istringstream lines(armedFaults);
  for (std::string line; std::getline(lines, line);) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    directives.push_back(line.substr(first, line.find_last_not_of(" \t\r") + 1 - first));
  }
  return directives;
}

std::string ArmedFaults(const std::string& armedFaults) {
  const std::vector<std::string> directives = Directives(armedFaults);
  if (directives.empty()) return Field("faults", "none armed for the next run");
  std::string text = Field("faults", "armed for the next run:");
  for (const std::string& directive : directives) text += "    " + directive + "\n";
  return text;
}

}  // namespace

std::string PrinterReport(const std::string& port, const VirtualPrinter& printer, const std::string& armedFaults) {
  return port + ": virtual printer\n" +                                                   //
         Field("printer", Mechanics(printer)) +                                           //
         Field("transaction", Transaction(printer)) +                                     //
         Field("next receipt", std::to_string(printer.NextReceiptNumber)) +               //
         Field("receipts", std::to_string(printer.CompletedReceipts) + " registered, " +  //
                               std::to_string(printer.CancelledReceipts) + " cancelled") +
         Field("last error", std::to_string(printer.ErrorNumber)) +  //
         Field("wire time", printer.WireTime ? "on" : "off") +       //
         Field("cancel", printer.AcceptsCancelWhenClosed ? "answered 0 with no receipt open"
                                                         : "refused with no receipt open (error 29)") +
         RateTable(printer) + ArmedFaults(armedFaults);
}

}  // namespace virtual_printer
