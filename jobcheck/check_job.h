// The check of one job file: the receipt the driver would send for it, read with the driver's own rules, tried
// on an in-process virtual printer, and every trap found in the file.
#ifndef JOBCHECK_CHECK_JOB_H
#define JOBCHECK_CHECK_JOB_H

#include <array>
#include <string>

#include "jobcheck/job_report.h"

struct CheckOptions {
  std::array<std::string, 7> PrinterRates;  // the printer's rate table, slots A..G ("22.00", "**.**", ...)
  bool OldCommandSet = false;               // the old command set, whose rate query reads slots A..F only
};

// Checks the job file whose bytes are given, read in memory by the driver's rules; path only names it in the report.
JobReport CheckJob(const std::string& path, const std::string& bytes, const CheckOptions& options);

#endif  // JOBCHECK_CHECK_JOB_H
