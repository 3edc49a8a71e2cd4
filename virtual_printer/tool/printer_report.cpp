#include "virtual_printer/tool/printer_report.h"

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "util/translation.h"
#include "virtual_printer/decimal.h"
#include "virtual_printer/paper_roll.h"

namespace virtual_printer {
namespace {

constexpr size_t kLabelGap = 2;  // between the longest label and its value
constexpr size_t kRateWidth = 20;
constexpr size_t kAmountWidth = 14;

// Characters, not bytes: a UTF-8 continuation byte adds none, so that Polish labels line up too.
size_t Width(std::string_view utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string PaddedRight(std::string text, size_t width) {
  const size_t shown = Width(text);
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

std::string PaddedLeft(const std::string& text, size_t width) {
  const size_t shown = Width(text);
  return shown < width ? std::string(width - shown, ' ') + text : text;
}

bool IsTaxExempt(const std::string& rate) {
  const std::optional<Decimal> value = ParseDecimal(rate);
  // 100.00 is 10000 hundredths, the rate shown as tax-exempt. A text that is no decimal gives no
  // value and does not count as exempt.
  return value && ExactHundredths(*value) == 10000;
}

std::string RateMeaning(const std::optional<std::string>& rate) {
  if (!rate) return Tr("(none)");
  if (rate->empty()) return Tr("(empty)");
  if (*rate == "**.**") return Format(Tr("{0} not defined"), {*rate});
  if (IsTaxExempt(*rate)) return Format(Tr("{0} tax-exempt"), {*rate});
  return *rate;
}

std::string Mechanics(const VirtualPrinter& printer) {
  const auto& bytes = printer.PrinterStatus;
  return (bytes[0] != 0 ? Tr("on-line") : Tr("off-line")) + ", " + (bytes[1] != 0 ? Tr("paper out") : Tr("paper in")) +
         ", " + (bytes[2] != 0 ? Tr("mechanism fault") : Tr("mechanism ok"));
}

std::string Transaction(const VirtualPrinter& printer) {
  if (!printer.ReceiptOpen()) return Tr("none open");
  const int lines = printer.LineCount();
  return Format(TrN("open, {0} line", "open, {0} lines", static_cast<unsigned long>(lines)), {std::to_string(lines)});
}

std::string Receipts(const VirtualPrinter& printer) {
  const auto registered = static_cast<unsigned long>(printer.CompletedReceipts);
  const auto cancelled = static_cast<unsigned long>(printer.CancelledReceipts);
  return Format(TrN("{0} registered", "{0} registered", registered), {std::to_string(registered)}) + ", " +
         Format(TrN("{0} cancelled", "{0} cancelled", cancelled), {std::to_string(cancelled)});
}

// The width of the rate column: wider than kRateWidth when the words of the person's language need it.
size_t RateWidth() {
  static const std::optional<std::string> kRatesWithWords[] = {std::nullopt, "", "**.**", "100.00"};
  size_t width = kRateWidth;
  for (const std::optional<std::string>& rate : kRatesWithWords) width = std::max(width, Width(RateMeaning(rate)) + 1);
  return width;
}

std::string RateTable(const VirtualPrinter& printer) {
  const size_t rateWidth = RateWidth();
  std::string table = "  " + Tr("rates and fiscal sales") + "\n";
  for (size_t slot = 0; slot < printer.RateTexts.size(); ++slot) {
    const std::string letter(1, static_cast<char>('A' + slot));
    table += "    " + letter + "  " + PaddedRight(RateMeaning(printer.RateTexts[slot]), rateWidth) +
             PaddedLeft(AmountText(printer.SalesHundredths[slot]), kAmountWidth) + "\n";
  }
  const std::int64_t sum =
      std::accumulate(printer.SalesHundredths.begin(), printer.SalesHundredths.end(), std::int64_t{0});
  return table + "       " + PaddedRight(Tr("sum"), rateWidth) + PaddedLeft(AmountText(sum), kAmountWidth) + "\n";
}

// The directives of the faults file, without blank lines and comments.
std::vector<std::string> Directives(const std::string& armedFaults) {
  std::vector<std::string> directives;
  std::istringstream lines(armedFaults);
  for (std::string line; std::getline(lines, line);) {
    // A carriage return counts as blank, so lines with Windows endings read the same.
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    // For "  kill LBTRSLN 1\r" first is 2 and the last character kept is at 15, so 15 + 1 - 2 = 14
    // characters remain.
    directives.push_back(line.substr(first, line.find_last_not_of(" \t\r") + 1 - first));
  }
  return directives;
}

}  // namespace

std::string PrinterReport(const std::string& port, const VirtualPrinter& printer, const std::string& armedFaults) {
  const std::vector<std::string> directives = Directives(armedFaults);
  const std::vector<std::pair<std::string, std::string>> fields = {
      // Translators: the labels of the status report, each before its value; the values line up after the longest.
      {Tr("printer"), Mechanics(printer)},
      {Tr("transaction"), Transaction(printer)},
      {Tr("next receipt"), std::to_string(printer.NextReceiptNumber)},
      {Tr("receipts"), Receipts(printer)},
      {Tr("last error"), std::to_string(printer.ErrorNumber)},
      {Tr("wire time"), printer.WireTime ? "on" : "off"},  // the words of the command wire-time
      {Tr("cancel"), printer.AcceptsCancelWhenClosed ? Tr("answered 0 with no receipt open")
                                                     : Tr("refused with no receipt open (error 29)")},
  };
  const std::pair<std::string, std::string> faults = {
      Tr("faults"), directives.empty() ? Tr("none armed for the next run") : Tr("armed for the next run:")};
  // The values start in one column, after the longest label of the person's language.
  size_t labelWidth = Width(faults.first);
  for (const auto& field : fields) labelWidth = std::max(labelWidth, Width(field.first));
  const auto line = [labelWidth](const std::pair<std::string, std::string>& field) {
    return "  " + PaddedRight(field.first, labelWidth + kLabelGap) + field.second + "\n";
  };

  std::string report = Format(Tr("{0}: virtual printer"), {port}) + "\n";
  for (const auto& field : fields) report += line(field);
  report += RateTable(printer) + line(faults);
  for (const std::string& directive : directives) report += "    " + directive + "\n";
  return report;
}

}  // namespace virtual_printer
