// What a check of a job file finds: the receipt as the driver would send it, line by line, and the traps in
// the file, each a warning or an error with the section and key it concerns.
#ifndef JOBCHECK_JOB_REPORT_H
#define JOBCHECK_JOB_REPORT_H

#include <array>
#include <string>
#include <vector>

#include "jobfile/receipt_plan.h"

enum class FindingKind { Warning, Error };

struct Finding {
  FindingKind Kind = FindingKind::Warning;
  std::string Code;            // the trap, in a few stable words: "amount-trimmed", "vat-unknown", ...
  std::string Section;         // as the file spells it (Windows-1250); empty when it concerns the whole file
  std::string Key;             // as the driver names it (Windows-1250); empty when it concerns a whole section
  std::string Message;         // for programs (the JSON's "message"): in English, UTF-8
  std::string PersonsMessage;  // for a person (the text report): in the person's language, UTF-8
  int PrinterError = 0;        // the printer's error number when the printer refuses; 0 otherwise
};

// A key of a line that the printer refuses when the key is tried on its own, with the printer's error number.
struct RefusedKey {
  std::string Key;  // DESCR, QUANT, VAT, PRICE or VALUE
  unsigned char PrinterError = 0;
};

struct CheckedLine {
  PlannedLine Planned;                  // as the driver plans it: Descr whole, in the printer's code page
  std::string Name;                     // as the printer gets it: Descr cut to 40 bytes
  char RateLetter = '|';                // as the driver decodes VAT with its rate table
  unsigned char PrinterError = 0;       // the printer's error number for the line; 0 when it takes it
  std::vector<RefusedKey> RefusedKeys;  // of a line the printer refuses, in the order the printer checks them
};

struct JobReport {
  std::string File;  // as given
  bool OldCommandSet = false;
  std::array<std::string, 7> DriverRates;  // the rate texts as the driver reads them (the old set: G empty)
  bool Converted = true;                   // descriptions converted from Windows-1250 (not HEADER / STANDARD MAZOVIA)
  std::string ReceiptId;                   // Windows-1250
  std::string ArchiveFile;                 // the run log's archive, PARAGONY/LOG/<name>.log
  std::vector<CheckedLine> Lines;          // in sending order
  std::string Total;                       // as the printer gets it: TrimAmount'ed, its first comma as a point
  unsigned char TotalPrinterError = 0;     // the printer's error number for the end of the receipt
  std::vector<Finding> Findings;           // errors first, each kind in the order found
};

// How many findings of the kind the report holds.
int CountOf(const JobReport& report, FindingKind kind);

// 2 when the report holds an error, 1 when it holds warnings only, 0 when it holds no finding.
int ExitCodeOf(const JobReport& report);

#endif  // JOBCHECK_JOB_REPORT_H
