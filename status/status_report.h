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

// The report for the printer's error number (100 after a timeout), the last library result and the
// device state: a printer number wins; else a failed call or device state gives 255 with its text.
TErrorDescr DescribeSituation(unsigned char printerError, int32_t lastResult, int32_t deviceState);

// Writes a report: removes INTERNAL ERROR, writes ERROR DESCRIPTION, ERROR, INTERNAL ERROR (when not
// 0) and CODE copied from the job file's [DRIVER TEST]. Throws FileError when a key cannot be written.
void WriteReport(TIniFile& status, const TIniFile& paragon, const TErrorDescr& report);

// Writes VERSION: the program version string. Throws FileError on failure.
void WriteVersionKey(TIniFile& status);

// The report of a run broken off because fileName could not be written: VERSION, ERROR 255 with a
// description naming the file, no INTERNAL ERROR, CODE. Throws FileError on failure.
void WriteFileFailureReport(TIniFile& status, const TIniFile& paragon, const std::string& fileName);

#endif  // STATUS_STATUS_REPORT_H
