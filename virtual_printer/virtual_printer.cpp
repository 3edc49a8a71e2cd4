#include "virtual_printer/virtual_printer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "virtual_printer/decimal.h"

namespace virtual_printer {
namespace {

constexpr std::array<std::int32_t, 8> kBaudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr size_t kMaxNameBytes = 40;
constexpr size_t kOldRateSlots = 6;

std::optional<Decimal> DecimalOf(const char* text) { return text == nullptr ? std::nullopt : ParseDecimal(text); }

std::string TextOf(const char* text) { return text == nullptr ? std::string{} : std::string(text); }

}  // namespace

bool ValidPortName(const char* name) {
  if (name == nullptr) return false;
  const std::string_view text(name);
  if (!text.starts_with("COM")) return false;
  const std::string_view number = text.substr(3);
  // A leading zero is refused, so COM07 is not a second name for COM7. The end check below catches
  // trailing text as in COM1x, and the range check catches COM-1 and COM257.
  if (number.empty() || number.front() == '0') return false;
  int value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  return error == std::errc{} && end == number.data() + number.size() && value >= 1 && value <= 256;
}

int VirtualPrinter::OpenPort(const char* name, std::int32_t baudRate) {
  if (portOpen_) return kPortAlreadyOpen;
  if (!ValidPortName(name)) return kBadPortName;
  if (std::find(kBaudRates.begin(), kBaudRates.end(), baudRate) == kBaudRates.end()) return kBadBaudRate;
  portOpen_ = true;
  return kOk;
}

// An open receipt and its lines are left as they are and can be continued once the port is opened
// again.
int VirtualPrinter::ClosePort() {
  portOpen_ = false;
  return kOk;
}

int VirtualPrinter::SetErrorMode(unsigned char mode) {
  if (!portOpen_) return kPortClosed;
  return mode <= 3 ? kOk : kPrinterRejected;
}

int VirtualPrinter::ReadPrinterStatus(unsigned char* status3) const {
  if (!portOpen_) return kPortClosed;
  if (status3 == nullptr) return kPrinterRejected;
  std::copy(PrinterStatus.begin(), PrinterStatus.end(), status3);
  return kOk;
}

int VirtualPrinter::ReadCashRegisterStatus(unsigned char* status4) const {
  if (!portOpen_) return kPortClosed;
  if (status4 == nullptr) return kPrinterRejected;
  std::copy(CashRegisterStatus.begin(), CashRegisterStatus.end(), status4);
  // The open-receipt bit is set only in the caller's copy; CashRegisterStatus itself stays
  // unchanged.
  if (receiptOpen_) status4[2] |= 1;
  return kOk;
}

int VirtualPrinter::ReadErrorNumber(unsigned char* errorNumber) const {
  if (!portOpen_) return kPortClosed;
  if (errorNumber == nullptr) return kPrinterRejected;
  *errorNumber = ErrorNumber;
  return kOk;
}

// The pointer leads into handedOutRates_ and holds only until the next rate query replaces those
// texts. An unset slot gives null.
const char* VirtualPrinter::HandOutRate(size_t slot) {
  const std::optional<std::string>& text = handedOutRates_[slot];
  return text ? text->c_str() : nullptr;
}

int VirtualPrinter::QueryRates(TFiscalStatus* status) {
  if (!portOpen_) return kPortClosed;
  if (status == nullptr) return kPrinterRejected;
  // Handing out a copy keeps earlier pointers valid when RateTexts changes afterwards.
  handedOutRates_ = RateTexts;
  for (size_t slot = 0; slot < handedOutRates_.size(); ++slot) status->RateText[slot] = HandOutRate(slot);
  return kOk;
}

int VirtualPrinter::QueryOldRates(unsigned char* count, TOldFiscalStatus* status) {
  if (!portOpen_) return kPortClosed;
  if (count == nullptr || status == nullptr) return kPrinterRejected;
  handedOutRates_ = RateTexts;
  *count = OldRateCount;
  // At most six slots are written, and slots beyond the count keep what the caller had in them:
  // with a count of 4, the last two are not touched.
  const size_t filled = std::min<size_t>(OldRateCount, kOldRateSlots);
  for (size_t slot = 0; slot < filled; ++slot) status->RateText[slot] = HandOutRate(slot);
  return kOk;
}

int VirtualPrinter::Reject(unsigned char errorNumber) {
  ErrorNumber = errorNumber;
  return kPrinterRejected;
}

int VirtualPrinter::Accept() {
  ErrorNumber = 0;
  return kOk;
}

int VirtualPrinter::BeginReceipt(unsigned char /*header*/) {
  if (!portOpen_) return kPortClosed;
  if (receiptOpen_) return Reject(kErrNotAllowedNow);
  receiptOpen_ = true;
  lines_.clear();
  sumHundredths_ = 0;
  return Accept();
}

bool VirtualPrinter::VatUsable(unsigned char letter) const {
  if (letter < 'A' || letter > 'G') return false;
  const std::optional<std::string>& rate = RateTexts[letter - 'A'];
  // A slot can be sold under only if its text parses as a number, so a letter in range may still
  // be refused.
  return rate.has_value() && ParseDecimal(*rate).has_value();
}

std::optional<unsigned char> VirtualPrinter::CheckLine(const TTransLine& line, std::int64_t& valueHundredths) const {
  if (line.LineNumber != static_cast<unsigned char>(lines_.size() + 1)) return kErrBadLineNumber;
  const size_t nameBytes = line.Name == nullptr ? 0 : std::strlen(line.Name);
  if (nameBytes == 0 || nameBytes > kMaxNameBytes) return kErrBadName;
  const std::optional<Decimal> quantity = DecimalOf(line.Quantity);
  if (!quantity || quantity->units == 0) return kErrBadQuantity;
  if (!VatUsable(line.VatLetter)) return kErrBadVat;
  const std::optional<Decimal> price = DecimalOf(line.Price);
  if (!price) return kErrBadPrice;
  const std::optional<Decimal> value = DecimalOf(line.Value);
  const std::optional<std::int64_t> expected = RoundedProductHundredths(*quantity, *price);
  if (!value || !expected || ExactHundredths(*value) != expected) return kErrBadValue;
  if (!SumHundredths(sumHundredths_, *expected)) return kErrBadValue;
  valueHundredths = *expected;
  return std::nullopt;
}

int VirtualPrinter::AddLine(const TTransLine* line) {
  if (!portOpen_) return kPortClosed;
  if (line == nullptr) return kPrinterRejected;
  if (!receiptOpen_) return Reject(kErrNoTransactionForLine);
  std::int64_t valueHundredths = 0;
  if (const std::optional<unsigned char> error = CheckLine(*line, valueHundredths)) return Reject(*error);
  // The texts are copied into strings, so the caller may reuse its record after the call.
  lines_.push_back({TextOf(line->Name), TextOf(line->Quantity), TextOf(line->Price), TextOf(line->Value),
                    static_cast<char>(line->VatLetter), valueHundredths});
  sumHundredths_ += valueHundredths;
  return Accept();
}

int VirtualPrinter::Complete(const char* amount, const char* receiptId) {
  if (!receiptOpen_) return Reject(kErrNoTransactionToEnd);
  if (lines_.empty()) return Reject(kErrBadLineCount);  // a printer closes no receipt without a sale
  const std::optional<Decimal> total = DecimalOf(amount);
  const std::optional<std::int64_t> hundredths = total ? ExactHundredths(*total) : std::nullopt;
  if (!hundredths || *hundredths != sumHundredths_) return Reject(kErrBadTotal);
  std::array<std::int64_t, 7> sales = SalesHundredths;
  for (const ReceiptLine& line : lines_) {
    std::int64_t& slotTotal = sales[static_cast<size_t>(line.vat - 'A')];
    const std::optional<std::int64_t> booked = SumHundredths(slotTotal, line.valueHundredths);
    if (!booked) return Reject(kErrTotalizerOverflow);
    slotTotal = *booked;
  }
  SalesHundredths = sales;
  ++CompletedReceipts;
  CloseReceipt({.identifier = TextOf(receiptId), .total = amount});
  return Accept();
}

int VirtualPrinter::EndReceipt(const TTransEnd* end) {
  if (!portOpen_) return kPortClosed;
  if (end == nullptr) return kPrinterRejected;
  return Complete(end->Amount, end->ReceiptId);
}

int VirtualPrinter::ExitReceipt(const TTransExit* exit) {
  if (!portOpen_) return kPortClosed;
  if (exit == nullptr) return kPrinterRejected;
  // Mode 0 cancels; mode 1 completes under the same checks as EndReceipt but without a receipt
  // identifier.
  switch (exit->Mode) {
    case 0:
      return CancelReceipt();
    case 1:
      return Complete(exit->Amount, nullptr);
    default:
      return Reject(kErrNotAllowedNow);
  }
}

int VirtualPrinter::CancelReceipt() {
  if (!portOpen_) return kPortClosed;
  if (!receiptOpen_) return AcceptsCancelWhenClosed ? Accept() : Reject(kErrNoTransactionToEnd);
  ++CancelledReceipts;
  CloseReceipt({.cancelled = true});
  return Accept();
}

// The stream stays the caller's and must outlive its use here. A file opened by SetPaperFile is
// closed.
void VirtualPrinter::SetPaper(std::ostream* paper) {
  paperFile_.reset();
  paper_ = paper;
}

bool VirtualPrinter::SetPaperFile(const std::filesystem::path& path) {
  // The new file is opened first, so a failure keeps the old paper in place. Appending preserves
  // receipts from earlier runs.
  auto file = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::app);
  if (!*file) return false;
  paperFile_ = std::move(file);
  paper_ = paperFile_.get();
  return true;
}

void VirtualPrinter::CloseReceipt(PrintedReceipt receipt) {
  receipt.number = NextReceiptNumber++;
  receipt.lines = std::move(lines_);
  receipt.rates = RateTexts;
  // A moved-from vector has no promised content, so it is emptied explicitly for the next receipt.
  lines_.clear();
  sumHundredths_ = 0;
  receiptOpen_ = false;
  // Held prints collect in memory even when paper is set; otherwise each receipt is flushed at
  // once, so it does not linger in the stream's buffer.
  if (holdPrints_) {
    heldPrints_ += RenderReceipt(receipt);
  } else if (paper_ != nullptr) {
    *paper_ << RenderReceipt(receipt) << std::flush;
  }
}

// The sum is rebuilt from the lines, so the two cannot disagree. Lines given for a closed receipt
// are dropped. Their VAT letters must be A to G, because Complete uses them as an index.
void VirtualPrinter::RestoreReceipt(bool open, std::vector<ReceiptLine> lines) {
  receiptOpen_ = open;
  lines_ = open ? std::move(lines) : std::vector<ReceiptLine>{};
  sumHundredths_ = 0;
  for (const ReceiptLine& line : lines_) sumHundredths_ += line.valueHundredths;
}

}  // namespace virtual_printer
