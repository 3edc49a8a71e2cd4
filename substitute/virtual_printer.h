// The virtual fiscal printer behind the substitute library: port, status bytes, rates, receipts and the
// printer's last error number, answering each library command with the library's status code.
#ifndef SUBSTITUTE_VIRTUAL_PRINTER_H
#define SUBSTITUTE_VIRTUAL_PRINTER_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "command/thermal_service_library.h"

namespace sim {

// The library's status codes.
inline constexpr int kOk = 0;
inline constexpr int kPortAlreadyOpen = -1;
inline constexpr int kBadPortName = -4;
inline constexpr int kBadBaudRate = -9;
inline constexpr int kPortClosed = -10;
inline constexpr int kTimedOut = -20;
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
inline constexpr unsigned char kErrNotAllowedNow = 25;
inline constexpr unsigned char kErrBadTotal = 27;
inline constexpr unsigned char kErrNoTransactionToEnd = 29;

class VirtualPrinter {
 public:
  // Configuration, settable at any time.
  std::array<unsigned char, 3> PrinterStatus{1, 0, 0};  // on-line, paper, no fault
  std::array<unsigned char, 4> CashRegisterStatus{0, 0, 0, 0};
  std::array<std::optional<std::string>, 7> RateTexts{"23.00", "08.00", "05.00", "00.00",
                                                      "**.**", "**.**", "**.**"};  // slots A..G
  unsigned char OldRateCount = 6;
  unsigned char ErrorNumber = 0;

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
  // Completes the open receipt when Amount equals the lines' sum (errors 29, 27).
  int EndReceipt(const TTransEnd* end);
  // Mode 1 completes the open receipt like EndReceipt, mode 0 cancels it (errors 29, 27, 25).
  int ExitReceipt(const TTransExit* exit);
  // Cancels the open receipt; -25 (error 29) when none is open.
  int CancelReceipt();

  // Where completed and cancelled receipts are printed as text; nullptr prints nothing.
  void SetPaper(std::ostream* paper);
  // Appends printed receipts to a file; false when it cannot be opened.
  bool SetPaperFile(const std::filesystem::path& path);

  // What the printer has done so far, for tests and the demo.
  bool PortOpen() const { return portOpen_; }
  bool ReceiptOpen() const { return receiptOpen_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  std::int64_t RunningSumHundredths() const { return sumHundredths_; }
  int CompletedReceipts() const { return completedReceipts_; }
  int CancelledReceipts() const { return cancelledReceipts_; }

 private:
  struct PrintedLine {
    std::string name, quantity, price, value;
    char vat = 0;
  };

  int Reject(unsigned char errorNumber);
  int Accept();
  // The error number a line breaks, or nullopt with its value in hundredths stored in valueHundredths.
  std::optional<unsigned char> CheckLine(const TTransLine& line, std::int64_t& valueHundredths) const;
  bool VatUsable(unsigned char letter) const;
  int Complete(const char* amount, const char* receiptId);
  void PrintLines();
  void PrintCompleted(const std::string& receiptId, const std::string& amount);
  void PrintCancelled();
  const char* HandOutRate(size_t slot);

  bool portOpen_ = false;
  bool receiptOpen_ = false;
  std::vector<PrintedLine> lines_;
  std::int64_t sumHundredths_ = 0;
  int completedReceipts_ = 0;
  int cancelledReceipts_ = 0;
  std::array<std::optional<std::string>, 7> handedOutRates_;
  std::ostream* paper_ = nullptr;
  std::unique_ptr<std::ofstream> paperFile_;
};

}  // namespace sim

#endif  // SUBSTITUTE_VIRTUAL_PRINTER_H
