/*
 * Builds the report on one job file held in memory. The bytes are parsed, the receipt is planned,
 * the report is filled with what would be sent, the lines are tried on a virtual printer, and the
 * searches for traps then add their findings. The printer's answers are copied into the lines
 * before those searches get them. Two rate tables run side by side: the printer's own, used for
 * the trial, and the driver's reading of it, used for the rate of each line.
 */
#include "jobcheck/check_job.h"

#include <algorithm>

#include "command/thermal_func.h"
#include "jobcheck/byte_findings.h"
#include "jobcheck/line_findings.h"
#include "jobcheck/name_findings.h"
#include "jobcheck/printer_trial.h"
#include "jobcheck/section_findings.h"
#include "jobfile/job_file.h"
#include "jobfile/receipt_plan.h"
#include "platform/ini_document.h"

namespace {

// The old command set's rate query fills slots A..F only; the driver's seventh text stays empty.
std::array<std::string, 7> DriverRatesOf(const CheckOptions& options) {
  std::array<std::string, 7> texts = options.PrinterRates;
  // Slot G alone is lost. With 100.00 there, a line with VAT=ZW finds its rate in the new command
  // set and none in the old one.
  if (options.OldCommandSet) texts[6].clear();
  return texts;
}

// The archive as the run names it, shown with the separator of every system.
std::string ShownArchivePath(const std::string& receiptId) {
  std::string path = ArchivePath("PARAGONY\\LOG", receiptId);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

JobReport ReceiptOf(const IniReader& job, const ReceiptPlan& plan, const CheckOptions& options) {
  JobReport report;
  report.OldCommandSet = options.OldCommandSet;
  report.DriverRates = DriverRatesOf(options);
  report.Converted = plan.NamesConverted;
  report.ReceiptId = ReadReceiptId(job);
  report.ArchiveFile = ShownArchivePath(report.ReceiptId);
  // Needs DriverRates, set above: the rates come from what the driver reads, not from the
  // printer's own table.
  report.Lines = CheckedLinesOf(plan, RateTableOf(report.DriverRates));
  report.Total = SentAmount(ReadTotal(job));
  return report;
}

void FindTraps(const IniDocument& job, const ReceiptPlan& plan, const JobReport& report, const RateTexts& rates,
               const PrinterAnswers& answers, std::vector<Finding>& findings) {
  if (!FindByteOrderMark(job, findings)) FindNulBytes(job, findings);
  FindRepeatedSections(job, findings);
  FindRepeatedKeys(job, findings);
  FindValueTraps(job, report.Lines, findings);
  FindNameTraps(job, job.Text(), report.Lines, report.Converted, findings);
  FindHeaderTraps(job, report, findings);
  FindUnsentPositions(job, plan, findings);
  FindUnreadKeys(job, plan, findings);
  FindOrderTrap(plan, findings);
  FindLineTraps(job, report.Lines, rates, findings);
  FindTotalTraps(job, report, answers, findings);
}

}  // namespace

JobReport CheckJob(const std::string& path, const std::string& bytes, const CheckOptions& options) {
  const IniDocument job(bytes);
  const ReceiptPlan plan = PlanReceipt(job);
  JobReport report = ReceiptOf(job, plan, options);
  report.File = path;
  const PrinterAnswers answers =
      TryOnPrinter(report.Lines, ReadTotal(job), report.ReceiptId, options.PrinterRates, options.OldCommandSet);
  // Answers are matched to lines by place, so LineErrors and RefusedKeys must each hold an entry
  // for every line.
  for (std::size_t i = 0; i < report.Lines.size(); ++i) {
    report.Lines[i].PrinterError = answers.LineErrors[i];
    report.Lines[i].RefusedKeys = answers.RefusedKeys[i];
  }
  report.TotalPrinterError = answers.TotalError;
  FindTraps(job, plan, report, {options.PrinterRates, report.DriverRates}, answers, report.Findings);
  // Errors go to the front, and within each kind the order of the searches in FindTraps stays:
  // warning 1, error 1, warning 2, error 2 becomes error 1, error 2, warning 1, warning 2.
  std::stable_partition(report.Findings.begin(), report.Findings.end(),
                        [](const Finding& finding) { return finding.Kind == FindingKind::Error; });
  return report;
}
