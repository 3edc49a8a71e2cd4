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
#include "platform/ini_reader.h"
#include "printer/vat_rate_table.h"

// The rate tables of one check: the printer's, and the driver's reading of it (the old command set reads six).
struct RateTexts {
  std::array<std::string, 7> Printer;
  std::array<std::string, 7> Driver;
};

// The planned lines with the name as the printer gets it (cut to 40 bytes) and the rate letter of their VAT.
std::vector<CheckedLine> CheckedLinesOf(const ReceiptPlan& plan, const RateTable& rates);

// Per line: a VAT without a slot and each key the printer refuses, with its error number (errors), a missing
// DESCR, QUANT, PRICE or VALUE (an error when the printer refuses the line, else a warning), a VAT written with an
// exponent, a name cut to 40 bytes and PRICE or VALUE changed by TrimAmount (warnings).
void FindLineTraps(const IniReader& job, const std::vector<CheckedLine>& lines, const RateTexts& rates,
                   std::vector<Finding>& findings);

// The total: missing, or changed on its way (TrimAmount, the first comma sent as a point) (warnings); refused by
// the printer as the driver sends it (an error). A receipt without lines: an error when the printer refuses to end
// it, else a warning.
void FindTotalTraps(const IniReader& job, const JobReport& report, const PrinterAnswers& answers,
                    std::vector<Finding>& findings);

// No receipt identifier, an identifier changed on its way to the printer or the archive (a word of COMMENT 1
// running across its character 8 or 22, characters the archive name replaces), no DRIVER TEST / CODE (or an empty
// one), and a STANDARD that reads MAZOVIA in other letter case while the names were converted: warnings.
void FindHeaderTraps(const IniReader& job, const JobReport& report, std::vector<Finding>& findings);

#endif  // JOBCHECK_LINE_FINDINGS_H
