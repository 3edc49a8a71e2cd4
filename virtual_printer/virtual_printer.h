// The virtual fiscal printer behind the library's entry points: port, status bytes, rates, receipts and the
// printer's last error number, answering each library command with the library's status code.
#ifndef VIRTUAL_PRINTER_VIRTUAL_PRINTER_H
#define VIRTUAL_PRINTER_VIRTUAL_PRINTER_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "command/thermal_service_library.h"
#include "virtual_printer/paper_roll.h"

namespace virtual_printer {

// The library's status codes.
inline constexpr int kOk = 0;
inline constexpr int kPortAlreadyOpen = -1;
inline constexpr int kFileError = -3;  // the printer's own files cannot be used
inline constexpr int kBadPortName = -4;
inline constexpr int kBadBaudRate = -9;
inline constexpr int kPortClosed = -10;
inline constexpr int kTimedOut = -20;
inline constexpr int kAnswerLost = -21;       // no whole answer came in time
inline constexpr int kPrinterRejected = -25;  // the printer signalled an execution error

// The exit code of a process that a "kill" fault ends (as a shell reports a SIGKILL).
inline constexpr int kKilledExitCode = 137;

// The printer's error numbers (what LBERNRQ reports after a rejection).
inline constexpr unsigned char kErrBadLineNumber = 4;
inline constexpr unsigned char kErrBadName = 16;
inline constexpr unsigned char kErrBadQuantity = 17;
inline constexpr unsigned char kErrBadVat = 18;
inline constexpr unsigned char kErrBadPrice = 19;
inline constexpr unsigned char kErrBadValue = 20;
inline constexpr unsigned char kErrNoTransactionForLine = 21;
inline constexpr unsigned char kErrBadLineCount = 23;
inline constexpr unsigned char kErrNotAllowedNow = 25;
inline constexpr unsigned char kErrBadTotal = 27;
inline constexpr unsigned char kErrTotalizerOverflow = 28;
inline constexpr unsigned char kErrNoTransactionToEnd = 29;

// The slots of a fresh printer, Poland's rates since 2011: A 23 %, B 8 %, C 5 %, D 0 %, E and F not defined,
// G tax-exempt.
inline const std::array<std::optional<std::string>, 7> kDefaultRates{"23.00", "08.00", "05.00", "00.00",
                                                                     "**.**", "**.**", "100.00"};

// True for "COM1" to "COM256" exactly.
bool ValidPortName(const char* name);

class VirtualPrinter {
 public:
  // Configuration, settable at any time.
  // Byte 0: non-zero = on-line; byte 1: non-zero = no paper (or battery low); byte 2: non-zero = mechanism
  // or controller fault.
  std::array<unsigned char, 3> PrinterStatus{1, 0, 0};
  // Byte 2: non-zero = a transaction is open (an open receipt sets it too); bytes 0, 1, 3: not used.
  std::array<unsigned char, 4> CashRegisterStatus{0, 0, 0, 0};
  std::array<std::optional<std::string>, 7> RateTexts = kDefaultRates;  // slots A..G
  unsigned char OldRateCount = 6;
  unsigned char ErrorNumber = 0;  // the printer's last error number, as LBERNRQ reports it

  // What the printer keeps in its fiscal memory.
  std::uint32_t NextReceiptNumber = 1;
  std::array<std::int64_t, 7> SalesHundredths{};  // gross sales of registered receipts per slot
  int CompletedReceipts = 0;
  int CancelledReceipts = 0;
  bool WireTime = false;  // each command takes as long as its frame at 9600 baud (applied by the entry points)
  // A cancel with no receipt open: false refuses it (-25, error 29), as a kind printer does; true answers it 0 and
  // does nothing, as some printer libraries do.
  bool AcceptsCancelWhenClosed = false;

  // 0 when closed and the name is COM1..COM256 and the baud rate a standard one; else -1, -4 or -9.
  int OpenPort(const char* name, std::int32_t baudRate);
  // 0; the printer keeps its state (an open receipt stays open).
  int ClosePort();
  // 0 for modes 0..3, else -25 with ErrorNumber unchanged.
  int SetErrorMode(unsigned char mode);

  // Copies the 3 status bytes into status3.
  int ReadPrinterStatus(unsigned char* status3) const;
  // Copies the 4 status bytes into status4; byte 2 has bit 0 set while a receipt is open.
  int ReadCashRegisterStatus(unsigned char* status4) const;
  // Copies ErrorNumber into errorNumber.
  int ReadErrorNumber(unsigned char* errorNumber) const;
  // Points the seven rate texts at copies that live until the next rate query; NULL for a missing rate.
  int QueryRates(TFiscalStatus* status);
  // Reports OldRateCount and points min(OldRateCount, 6) rate texts (from A) like QueryRates.
  int QueryOldRates(unsigned char* count, TOldFiscalStatus* status);

  // Opens a receipt; -25 (error 25) when one is open.
  int BeginReceipt(unsigned char header);
  // Adds a line to the open receipt; -25 with the error number of the first rule the line breaks.
  int AddLine(const TTransLine* line);
  // Completes the open receipt when it has lines (else error 23, the receipt stays open) and Amount equals
  // their sum (errors 29, 23, 27).
  int EndReceipt(const TTransEnd* end);
  // Mode 1 completes the open receipt like EndReceipt, mode 0 cancels it like CancelReceipt (errors 29, 23, 27, 25).
  int ExitReceipt(const TTransExit* exit);
  // Cancels the open receipt; with none open -25 (error 29), or 0 with AcceptsCancelWhenClosed.
  int CancelReceipt();

  // Where completed and cancelled receipts are printed (RenderReceipt); nullptr prints nothing.
  void SetPaper(std::ostream* paper);
  // Appends printed receipts to a file; false when it cannot be opened.
  bool SetPaperFile(const std::filesystem::path& path);
  // Keeps printed receipts back from the paper for TakeHeldPrints: a printer that remembers its state puts a
  // receipt on its roll only once the state records it.
  void HoldPrints() { holdPrints_ = true; }
  // The receipts printed while held since the last call, as the roll shows them.
  std::string TakeHeldPrints() { return std::exchange(heldPrints_, {}); }

  // The open receipt, as a printer that remembers it between runs restores it: open with these lines.
  void RestoreReceipt(bool open, std::vector<ReceiptLine> lines);

  // What the printer has done so far, for tests, the demo and the printer's memory.
  bool PortOpen() const { return portOpen_; }
  bool ReceiptOpen() const { return receiptOpen_; }
  const std::vector<ReceiptLine>& Lines() const { return lines_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  std::int64_t RunningSumHundredths() const { return sumHundredths_; }

 private:
  int Reject(unsigned char errorNumber);
  int Accept();
  // The error number a line breaks, or nullopt with its value in hundredths stored in valueHundredths.
  std::optional<unsigned char> CheckLine(const TTransLine& line, std::int64_t& valueHundredths) const;
  bool VatUsable(unsigned char letter) const;
  int Complete(const char* amount, const char* receiptId);
  // Closes the open receipt, registered or cancelled, and prints it.
  void CloseReceipt(PrintedReceipt receipt);
  const char* HandOutRate(size_t slot);

  bool portOpen_ = false;
  bool receiptOpen_ = false;
  std::vector<ReceiptLine> lines_;
  std::int64_t sumHundredths_ = 0;
  std::array<std::optional<std::string>, 7> handedOutRates_;
  std::ostream* paper_ = nullptr;
  std::unique_ptr<std::ofstream> paperFile_;
  bool holdPrints_ = false;
  std::string heldPrints_;
};

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_VIRTUAL_PRINTER_H
