// The outcome report of a run and the status file [DRIVER STATUS] that the host reads.
#ifndef STATUS_STATUS_REPORT_H
#define STATUS_STATUS_REPORT_H

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ini_file.h"

// One report: what the status file says about the current situation.
struct TErrorDescr {
  int32_t PrinterError = 0;   // ERROR: 0, the printer's number, 100 (no answer) or 255 (driver side)
  int32_t LibraryResult = 0;  // the library result at report time; kept with the report only
  int32_t InternalError = 0;  // INTERNAL ERROR: the library code, -1 for a device state, 0 for none
  std::string ErrorText;      // ERROR DESCRIPTION
};

// Whether the printer has registered the run's receipt, as [RECEIPT] STATE tells the host: NOT PRINTED (safe
// to send again), UNKNOWN (the printer must be looked at first) or PRINTED (never send it again).
enum class TReceiptState { NotPrinted, Unknown, Printed };

// Why the last report says what it says, as [RECEIPT] CAUSE tells a program (no Polish text to match).
enum class TReceiptCause {
  None,         // ERROR 0
  Unfinished,   // the outcome of a run that has not finished (or died)
  Port,         // the port did not open
  OffLine,      // device state 999
  NoPaper,      // device state 998
  Mechanism,    // device state 997
  ReceiptOpen,  // device state 996: the printer holds an earlier open receipt
  RateQuery,    // the rate query failed
  Refused,      // the printer refused a command; ERROR is its number
  Library,      // a library failure; INTERNAL ERROR is its code
  NoAnswer,     // ERROR 100: the printer did not answer in time
  File,         // a file of the run could not be written
  PortClose,    // the port could not be closed
};

// STATE and CAUSE of [RECEIPT], written together.
struct TReceiptStatus {
  TReceiptState State = TReceiptState::NotPrinted;
  TReceiptCause Cause = TReceiptCause::Unfinished;
};

// The report for the printer's error number (100 after a timeout), the last library result and the
// device state: a printer number wins; else a failed call or device state gives 255 with its text.
TErrorDescr DescribeSituation(unsigned char printerError, int32_t lastResult, int32_t deviceState);

// The cause of a report: NO ANSWER after a timeout; NONE for ERROR 0; else the failed step's own cause when it
// has one (the port, the rate table, closing the port); else the device state's; else LIBRARY for ERROR 255 with
// a library code, REFUSED for the printer's own number.
TReceiptCause CauseOf(const TErrorDescr& report, bool timeout, int32_t deviceState,
                      std::optional<TReceiptCause> stepCause);

// The text of STATE and of CAUSE as the status file carries them ("NOT PRINTED", "NO PAPER", ...).
const char* ReceiptStateText(TReceiptState state);
const char* ReceiptCauseText(TReceiptCause cause);

// Each of the writers below replaces the status file once, so that a run killed at any instant leaves the
// file as it was before the call or as it is after it; each throws FileError when the file cannot be written.

// Writes a report: removes INTERNAL ERROR, writes ERROR DESCRIPTION, ERROR, INTERNAL ERROR (when not 0) and CODE
// copied from the job file's [DRIVER TEST], then [RECEIPT] STATE and CAUSE. With codeAddedByRunStart (the first
// report of a run whose first write added CODE), that CODE line is taken out first, so that the report places
// CODE after INTERNAL ERROR exactly as in a file that had no CODE.
void WriteReport(TIniFile& status, const TIniFile& paragon, const TErrorDescr& report, TReceiptStatus receipt,
                 bool codeAddedByRunStart);

// Writes VERSION: the program version string.
void WriteVersionKey(TIniFile& status);

// Writes VERSION followed by the outcome of a run that has not finished, which stands until the run's first
// report: INTERNAL ERROR removed, ERROR DESCRIPTION "Sterownik nie zakończył pracy", ERROR 255, this run's CODE
// from the job file, STATE NOT PRINTED and CAUSE UNFINISHED. True when it added CODE (the file had none).
bool WriteRunStart(TIniFile& status, const TIniFile& paragon);

// Writes [RECEIPT] STATE and CAUSE.
void WriteReceipt(TIniFile& status, TReceiptStatus receipt);

// Writes [RECEIPT] STATE alone, leaving every other key as it is.
void WriteReceiptState(TIniFile& status, TReceiptState state);

// The report of a run broken off because fileName could not be written: VERSION, ERROR 255 with a description
// naming the file, no INTERNAL ERROR, CODE (placed as WriteReport places it), the receipt's STATE and CAUSE FILE.
void WriteFileFailureReport(TIniFile& status, const TIniFile& paragon, const std::string& fileName,
                            TReceiptState receipt, bool codeAddedByRunStart);

#endif  // STATUS_STATUS_REPORT_H
