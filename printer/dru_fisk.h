// The fiscal printer object: the whole state of one run and its steps.
//
// Each step leaves the library's result in LastResult (0 = success); the run asks CheckError after
// each step, which reports a pending failure into the status file. Only ClosePort and ReadRates
// report by themselves.
#ifndef PRINTER_DRU_FISK_H
#define PRINTER_DRU_FISK_H

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "command/run_state.h"
#include "printer/ini_files.h"
#include "printer/vat_rate_table.h"
#include "status/status_report.h"

// Registers TimeoutDialog with the printer library.
void SetTimeoutHandler();

// The library's timeout callback: sets TimeoutAbort and answers 2.
int TimeoutDialog();

class TDruFisk {
 public:
  // Reads the receipt identifier from the job file and writes VERSION, with the outcome of an unfinished
  // run, into the status file (throws FileError when that cannot be written).
  TDruFisk();
  virtual ~TDruFisk();
  TDruFisk(const TDruFisk&) = delete;
  TDruFisk& operator=(const TDruFisk&) = delete;

  // Opens the port; on success also sets the library's error mode 3.
  void OpenPort(const std::string& portName, int32_t baudRate);
  // Closes the port; reports when the close fails.
  void ClosePort();
  // True when an error is pending; after a timeout LastResult becomes 100.
  bool HasError();
  // Reports a pending error; true when there was one.
  bool CheckError();
  // Finds the device state from the printer's and the cash register's status bytes.
  void CheckDevice();

  // Reads the printer's VAT rate table; on failure reports at once and returns false.
  bool ReadRates();
  // Sets RateLetter for the VAT text, unless it equals the text decoded last; logs the decoding (throws
  // FileError when the log cannot be written).
  void DecodeRate(const std::string& vat);

  // Opens the fiscal transaction; STATE UNKNOWN is on disk before the header command goes out, and a header
  // refused without a timeout makes it NOT PRINTED again.
  void BeginReceipt();
  // Sends one transaction line per position section, in sorted order; stops at the first failure.
  void PrintLines();
  // Ends the transaction with the job file's total; END SENT is on disk before the end command goes out, and a
  // success without a timeout makes the receipt registered (Receipt PRINTED at once, then on disk).
  void EndReceipt();
  // Abandons the transaction; LastResult is left as it was. A success without a timeout makes STATE NOT PRINTED,
  // once the end was sent only when the printer said that it did not carry the end out (EndNotCarriedOut).
  void CancelReceipt();
  // True when the printer's answer to the end says it did not carry it out: a code with which the end never went
  // out (-9, -10, -29, -60 and the parameter errors below it), a command the printer did not know (-27), or its
  // refusal (-25) with the error number that the end's report brought back. A cancel taken after anything else
  // proves only that nothing is open now: the end may have registered the receipt.
  bool EndNotCarriedOut() const;

  // Writes the current situation into the status file, then (without a timeout) clears LastResult.
  void ReportStatus();
  // Writes the report held in ErrorDescr.
  void WriteStatus();
  // Writes the report of a run broken off because fileName could not be written: ERROR 255 naming the file,
  // the receipt's STATE and CAUSE FILE (throws FileError).
  void ReportFileFailure(const std::string& fileName);
  // Writes the report of a registered receipt once more, for a run broken off after the printer registered it:
  // the last report made since then, or else the report of success, ERROR 0 and CAUSE NONE (throws FileError).
  void ReportRegisteredReceipt();
  // Writes the program version and, until the first report replaces it, the outcome of a run that never
  // finished (ERROR 255, this run's CODE, STATE NOT PRINTED, CAUSE UNFINISHED).
  void WriteVersion();
  // Records whether the receipt is registered, in Receipt and in the status file with the current Cause (throws
  // FileError). What the printer said (PRINTED, NOT PRINTED) holds in Receipt even when the write fails; UNKNOWN,
  // the warning that the printer may soon hold the receipt, holds once it is on disk.
  void SetReceipt(TReceiptState state);
  // Records, in EndSent and in the status file, that the end command is about to go out (throws FileError).
  void MarkEndSent();
  // What [RECEIPT] says now: Receipt, Cause, EndSent, ReceiptPort and the command set.
  TReceiptStatus ReceiptStatus() const { return {Receipt, Cause, EndSent, ReceiptPort, !NewHomologation}; }

  int32_t LastResult = 0;
  int32_t DeviceState = 0;  // 0, or 996..999
  TErrorDescr ErrorDescr;
  int32_t ErrorModeResult = 0;
  std::unique_ptr<TParagonIni> ParagonIni;
  std::unique_ptr<TStatusIni> StatusIni;
  RateTable Rates{};  // slots A..G; -1.0 not defined, -9.0 not convertible; all 0.0 until read
  std::string ReceiptId;
  std::string LastVat;  // the VAT text RateLetter was decoded from (DecodeRate skips a repeat)
  char RateLetter = '\0';
  TReceiptState Receipt = TReceiptState::NotPrinted;  // as the printer has it, so far as the run knows
  TReceiptCause Cause = TReceiptCause::Unfinished;    // of the last report
  bool EndSent = false;                               // the end command may have gone out: only it registers
  std::string PortName;                               // as opened
  bool PortIsOpen = false;                            // from a successful open to the close
  std::optional<int32_t> EndResult;                   // the end command's code, once it was sent
  std::optional<unsigned char> EndErrorNumber;        // the printer's error number, as the end's report asked it
  bool ReportedSinceRegistered = false;               // ErrorDescr is a report made after the receipt was registered
  std::string ReceiptPort;                            // the port the receipt was opened on; empty before the header
  std::optional<TReceiptCause> StepCause;             // what a failure of the current step is, when it has a cause
  bool RunStartAddedCode = false;                     // CODE was added by the run's first write; no report since
};

// The class that a run instantiates.
class TDruThermal : public TDruFisk {
 public:
  TDruThermal() = default;
};

#endif  // PRINTER_DRU_FISK_H
