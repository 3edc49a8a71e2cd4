/*
 * Counts a report's findings by kind and turns them into an exit code, where one error outweighs
 * however many warnings.
 */
#include "jobcheck/job_report.h"

#include <algorithm>

int CountOf(const JobReport& report, FindingKind kind) {
  return static_cast<int>(std::count_if(report.Findings.begin(), report.Findings.end(),
                                        [kind](const Finding& finding) { return finding.Kind == kind; }));
}

int ExitCodeOf(const JobReport& report) {
  if (CountOf(report, FindingKind::Error) > 0) return 2;
  return report.Findings.empty() ? 0 : 1;
}
