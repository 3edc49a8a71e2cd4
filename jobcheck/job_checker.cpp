/*
 * Plans the receipt from a job file, tries its lines, total and identifier on a virtual printer,
 * and then gathers findings from the raw bytes, the parsed file, the plan and the printer's
 * answers. The answers must be in the report before the searches start, because those for lines
 * read each line's error there. The trial uses the printer's rate texts, while the rate letters
 * come from the driver's reading of them.
 */
#include "jobcheck/job_checker.h"

#include <algorithm>

#include "command/thermal_func.h"
#include "jobcheck/byte_findings.h"
#include "jobcheck/line_findings.h"
#include "jobcheck/printer_trial.h"
#include "jobcheck/scratch_copy.h"
#include "jobcheck/section_findings.h"
#include "jobfile/job_file.h"
#include "jobfile/receipt_plan.h"
#include "platform/ini_file.h"

namespace {

// The old command set's rate query fills slots A..F only; the driver's seventh text stays empty.
std::array<std::string, 7> DriverRatesOf(const CheckOptions& options) {
  std::array<std::string, 7> texts = options.PrinterRates;
  if (options.OldCommandSet) texts[6].clear();
  return texts;
}

JobReport ReceiptOf(const TIniFile& job, const ReceiptPlan& plan, const CheckOptions& options) {
  JobReport report;
  report.OldCommandSet = options.OldCommandSet;
  report.DriverRates = DriverRatesOf(options);
  report.ReceiptId = ReceiptIdOf(job.ReadValue("HEADER", "COMMENT 1", ""));
  report.ArchiveFile = "PARAGONY/LOG/" + ArchiveFileName(report.ReceiptId) + ".log";
  report.Lines = CheckedLinesOf(plan, RatesOf(report.DriverRates));
  report.Total = TrimAmount(job.ReadValue("FOOTER", "TOTAL", "0"));
  return report;
}

// The order of these calls shows in the report: CheckJob moves errors to the front but keeps this
// order within each kind. NUL bytes are looked for only when FindByteOrderMark returns false.
void FindTraps(const TIniFile& job, const std::string& bytes, const ReceiptPlan& plan, const JobReport& report,
               const RateTexts& rates, const PrinterAnswers& answers, std::vector<Finding>& findings) {
  ScratchCopies copies;
  if (!FindByteOrderMark(job, bytes, copies, findings)) FindNulBytes(bytes, copies, findings);
  FindRepeatedSections(job, findings);
  FindRepeatedKeys(job, bytes, copies, findings);
  FindValueTraps(job, bytes, report.Lines, findings);
  FindHeaderTraps(job, report, findings);
  FindUnsentPositions(job, plan, findings);
  FindOrderTrap(plan, findings);
  FindLineTraps(job, report.Lines, rates, findings);
  FindTotalTraps(job, report, answers, findings);
}

}  // namespace

JobReport CheckJob(const std::string& path, const std::string& bytes, const CheckOptions& options) {
  const TIniFile job(path);
  const ReceiptPlan plan = PlanReceipt(job);
  JobReport report = ReceiptOf(job, plan, options);
  report.File = path;
  const PrinterAnswers answers =
      TryOnPrinter(report.Lines, report.Total, report.ReceiptId, options.PrinterRates, options.OldCommandSet);
  // TryOnPrinter pushes one answer for each line, refused or not, so the same index serves both
  // vectors.
  for (std::size_t i = 0; i < report.Lines.size(); ++i) report.Lines[i].PrinterError = answers.LineErrors[i];
  report.TotalPrinterError = answers.TotalError;
  FindTraps(job, bytes, plan, report, {options.PrinterRates, report.DriverRates}, answers, report.Findings);
  // Stable, so a warning, an error, a warning and an error come out as the two errors, then the
  // two warnings, each pair in the order found.
  std::stable_partition(report.Findings.begin(), report.Findings.end(),
                        [](const Finding& finding) { return finding.Kind == FindingKind::Error; });
  return report;
}
