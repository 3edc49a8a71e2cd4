#include "jobcheck/printer_trial.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "command/thermal_func.h"
#include "virtual_printer/decimal.h"
#include "virtual_printer/virtual_printer.h"

namespace {

constexpr const char* kZeroAmount = "0.00";

// A printer on COM1 at 9600 baud with the rate table, a receipt open.
void Prepare(virtual_printer::VirtualPrinter& printer, const std::array<std::string, 7>& rateTexts) {
  for (std::size_t slot = 0; slot < rateTexts.size(); ++slot) printer.RateTexts[slot] = rateTexts[slot];
  printer.OpenPort("COM1", 9600);
  printer.BeginReceipt(0);
}

// A line of one piece whose price is its value: taken in any usable slot whenever the value is an amount.
bool TakeStandIn(virtual_printer::VirtualPrinter& printer, unsigned char number, char letter,
                 const std::string& value) {
  static const std::string kName = "X";
  static const std::string kOnePiece = "1";
  const TTransLine record = LineRecordOf(number, kName, kOnePiece, value, value, letter);
  return printer.AddLine(&record) == virtual_printer::kOk;
}

// The first slot in which a printer of the rate table takes a line; nothing when it takes none.
std::optional<char> UsableLetter(const std::array<std::string, 7>& rateTexts) {
  for (char letter = 'A'; letter <= 'G'; ++letter) {
    virtual_printer::VirtualPrinter probe;
    Prepare(probe, rateTexts);
    if (TakeStandIn(probe, 1, letter, "0")) return letter;
  }
  return std::nullopt;
}

// The printer's answer to a line of these texts, numbered 1, on a fresh printer of the rate table: 0 when it takes
// it, else its error number.
unsigned char AnswerAlone(const std::array<std::string, 7>& rateTexts, const std::string& name,
                          const std::string& quantity, const std::string& price, const std::string& value,
                          char letter) {
  virtual_printer::VirtualPrinter printer;
  Prepare(printer, rateTexts);
  const TTransLine record = LineRecordOf(1, name, quantity, price, value, letter);
  return printer.AddLine(&record) == virtual_printer::kOk ? 0 : printer.ErrorNumber;
}

// Each key of the line tried on its own among stand-ins the printer takes: the name "X", one piece at 0 for 0 in a
// usable slot. The value is judged against the line's own quantity and price where the printer takes both, and
// otherwise only as an amount: as the price of one piece when it is a number, else against a price of 0.
std::vector<RefusedKey> RefusedKeysOf(const CheckedLine& line, const std::array<std::string, 7>& rateTexts,
                                      char usableLetter) {
  static const std::string kName = "X";
  static const std::string kOne = "1";
  static const std::string kZero = "0";
  std::vector<RefusedKey> refused;
  const auto tried = [&refused](const char* key, unsigned char ownError, unsigned char answer) {
    if (answer == ownError) refused.push_back({key, ownError});
    return answer == ownError;
  };
  const PlannedLine& planned = line.Planned;
  tried("DESCR", virtual_printer::kErrBadName, AnswerAlone(rateTexts, line.Name, kOne, kZero, kZero, usableLetter));
  const bool quantity = tried("QUANT", virtual_printer::kErrBadQuantity,
                              AnswerAlone(rateTexts, kName, planned.Quant, kZero, kZero, usableLetter));
  tried("VAT", virtual_printer::kErrBadVat, AnswerAlone(rateTexts, kName, kOne, kZero, kZero, line.RateLetter));
  const bool price = tried("PRICE", virtual_printer::kErrBadPrice,
                           AnswerAlone(rateTexts, kName, kOne, planned.Price, kZero, usableLetter));
  const bool own = !quantity && !price;
  const std::string& valueQuantity = own ? planned.Quant : kOne;
  const std::string& valuePrice =
      own ? planned.Price : (virtual_printer::ParseDecimal(planned.Value) ? planned.Value : kZero);
  tried("VALUE", virtual_printer::kErrBadValue,
        AnswerAlone(rateTexts, kName, valueQuantity, valuePrice, planned.Value, usableLetter));
  return refused;
}

// The value a line states, in hundredths, when it is an amount (a minus before it, as a host writes a discount,
// included) that the running sum can still take.
std::optional<std::int64_t> StatedHundredths(std::string_view value, std::int64_t sumSoFar) {
  const bool negative = value.starts_with('-');
  const std::optional<virtual_printer::Decimal> number = virtual_printer::ParseDecimal(value.substr(negative ? 1 : 0));
  const std::optional<std::int64_t> hundredths = number ? virtual_printer::ExactHundredths(*number) : std::nullopt;
  if (!hundredths) return std::nullopt;
  const std::int64_t stated = negative ? -*hundredths : *hundredths;
  if (!virtual_printer::SumHundredths(sumSoFar, stated)) return std::nullopt;
  return stated;
}

// Puts the refused line into the open receipt as if the printer had taken it, with the value it states: the
// whole receipt is handed back to the printer, which costs a copy of its lines.
void RestoreWithRefusedLine(virtual_printer::VirtualPrinter& printer, const CheckedLine& line,
                            bool& everyValueCounted) {
  std::vector<virtual_printer::ReceiptLine> taken = printer.Lines();
  const std::optional<std::int64_t> hundredths = StatedHundredths(line.Planned.Value, printer.RunningSumHundredths());
  everyValueCounted = everyValueCounted && hundredths.has_value();
  // A completed receipt is booked by slot, so the stand-in needs a slot's letter even when the line had none.
  const bool slotLetter = line.RateLetter >= 'A' && line.RateLetter <= 'G';
  taken.push_back({line.Name, line.Planned.Quant, line.Planned.Price, line.Planned.Value,
                   slotLetter ? line.RateLetter : 'A', hundredths.value_or(0)});
  printer.RestoreReceipt(true, std::move(taken));
}

// After a refused line the printer must expect the next number and hold the line's value as written for the total,
// so that the total is judged on the lines as the host wrote them: a stand-in line of that value does it at once;
// a value that is no amount counts as 0; without a usable slot, or for a value below 0, which no line the printer
// takes has, the receipt is restored.
void TakeRefusedLine(virtual_printer::VirtualPrinter& printer, const CheckedLine& line,
                     std::optional<char> usableLetter, bool& everyValueCounted) {
  if (!usableLetter || line.Planned.Value.starts_with('-')) {
    return RestoreWithRefusedLine(printer, line, everyValueCounted);
  }
  if (TakeStandIn(printer, line.Planned.Number, *usableLetter, line.Planned.Value)) return;
  everyValueCounted = false;
  if (!TakeStandIn(printer, line.Planned.Number, *usableLetter, "0")) {
    RestoreWithRefusedLine(printer, line, everyValueCounted);
  }
}

// The printer's answer to the end of the receipt, in the command set's own way.
int EndOnPrinter(virtual_printer::VirtualPrinter& printer, const std::string& total, const std::string& receiptId,
                 bool oldCommandSet) {
  if (oldCommandSet) {
    const std::string sent = SentAmount(total);
    TTransExit exit{};
    exit.Mode = 1;
    exit.Code = "101";
    exit.ZeroAmount = kZeroAmount;
    exit.Amount = sent.c_str();
    return printer.ExitReceipt(&exit);
  }
  const std::string sent = SentAmount(total);
  TTransEnd end{};
  end.Flag = 1;
  end.ReceiptId = receiptId.c_str();
  end.Amount = sent.c_str();
  end.SecondAmount = total.c_str();
  return printer.EndReceipt(&end);
}

}  // namespace

TTransLine TransLineOf(const CheckedLine& line) {
  return LineRecordOf(line.Planned.Number, line.Name, line.Planned.Quant, line.Planned.Price, line.Planned.Value,
                      line.RateLetter);
}

PrinterAnswers TryOnPrinter(const std::vector<CheckedLine>& lines, const std::string& total,
                            const std::string& receiptId, const std::array<std::string, 7>& rateTexts,
                            bool oldCommandSet) {
  virtual_printer::VirtualPrinter printer;
  Prepare(printer, rateTexts);
  const std::optional<char> usableLetter = UsableLetter(rateTexts);
  PrinterAnswers answers;
  answers.LineErrors.reserve(lines.size());
  answers.RefusedKeys.resize(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const CheckedLine& line = lines[i];
    const TTransLine record = TransLineOf(line);
    const bool taken = printer.AddLine(&record) == virtual_printer::kOk;
    answers.LineErrors.push_back(taken ? 0 : printer.ErrorNumber);
    if (taken) continue;
    TakeRefusedLine(printer, line, usableLetter, answers.EveryValueCounted);
    if (usableLetter) answers.RefusedKeys[i] = RefusedKeysOf(line, rateTexts, *usableLetter);
  }
  answers.SumOfValues = virtual_printer::AmountText(printer.RunningSumHundredths());
  if (EndOnPrinter(printer, total, receiptId, oldCommandSet) != virtual_printer::kOk)
    answers.TotalError = printer.ErrorNumber;
  return answers;
}
