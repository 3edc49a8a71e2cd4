// The outcome report of a run and the status file [DRIVER STATUS] that the host reads.
#ifndef STATUS_STATUS_REPORT_H
#define STATUS_STATUS_REPORT_H

#include <cstdint>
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

// The report for the printer's error number (100 after a timeout), the last library result and the
// device state: a printer number wins; else a failed call or device state gives 255 with its text.
TErrorDescr DescribeSituation(unsigned char printerError, int32_t lastResult, int32_t deviceState);

// Each of the writers below replaces the status file once, so that a run killed at any instant leaves the
// file as it was before the call or as it is after it; each throws FileError when the file cannot be written.

// Writes a report: removes INTERNAL ERROR, writes ERROR DESCRIPTION, ERROR, INTERNAL ERROR (when not
// 0) and CODE copied from the job file's [DRIVER TEST].
void WriteReport(TIniFile& status, const TIniFile& paragon, const TErrorDescr& report);

// Writes VERSION: the program version string.
void WriteVersionKey(TIniFile& status);

// Writes VERSION followed by the outcome of a run that has not finished, which stands until the run's first
// report: INTERNAL ERROR removed, ERROR DESCRIPTION "Sterownik nie zakończył pracy", ERROR 255 (CODE is left
// to that report), and STATE NOT PRINTED.
void WriteRunStart(TIniFile& status);

// Writes [RECEIPT] STATE.
void WriteReceiptState(TIniFile& status, TReceiptState state);

// The report of a run broken off because fileName could not be written: VERSION, ERROR 255 with a
// description naming the file, no INTERNAL ERROR, CODE, and the receipt's STATE.
void WriteFileFailureReport(TIniFile& status, const TIniFile& paragon, const std::string& fileName,
                            TReceiptState receipt);

#endif  // STATUS_STATUS_REPORT_H
