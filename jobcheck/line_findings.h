// The receipt's lines, total and header as the driver sends them, and their traps: what the printer refuses,
// what is cut or changed on the way, and what is missing.
#ifndef JOBCHECK_LINE_FINDINGS_H
#define JOBCHECK_LINE_FINDINGS_H

#include <array>
#include <string>
#include <vector>

#include "jobcheck/job_report.h"
#include "jobcheck/printer_trial.h"
#include "jobfile/receipt_plan.h"
#include "platform/ini_file.h"
#include "printer/vat_rate_table.h"

// The rate tables of one check: the printer's, and the driver's reading of it (the old command set reads six).
struct RateTexts {
  std::array<std::string, 7> Printer;
  std::array<std::string, 7> Driver;
};

// The planned lines with the name as the printer gets it (cut to 40 bytes) and the rate letter of their VAT.
std::vector<CheckedLine> CheckedLinesOf(const ReceiptPlan& plan, const RateTable& rates);

// Per line: a VAT without a slot and the printer's refusal (errors), a missing DESCR, QUANT, PRICE or VALUE (an
// error when the printer refuses the line, else a warning), a name cut to 40 bytes and PRICE or VALUE changed by
// TrimAmount (warnings).
void FindLineTraps(const TIniFile& job, const std::vector<CheckedLine>& lines, const RateTexts& rates,
                   std::vector<Finding>& findings);

// The total: missing or changed by TrimAmount (warnings), refused by the printer (an error).
void FindTotalTraps(const TIniFile& job, const JobReport& report, const PrinterAnswers& answers,
                    std::vector<Finding>& findings);

// No receipt identifier, no position, and a STANDARD that reads MAZOVIA in other letter case while the names
// were converted: warnings.
void FindHeaderTraps(const TIniFile& job, const JobReport& report, std::vector<Finding>& findings);

#endif  // JOBCHECK_LINE_FINDINGS_H
