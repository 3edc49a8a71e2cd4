// A job file's check shown to a host developer: as plain text, or as one JSON document (both UTF-8).
#ifndef JOBCHECK_REPORT_OUTPUT_H
#define JOBCHECK_REPORT_OUTPUT_H

#include <optional>
#include <ostream>
#include <string>

#include "jobcheck/job_report.h"

// The receipt (identifier, archive name, one row per line in sending order, the total) and the findings, errors
// first; control bytes in job texts shown as \xNN.
void WriteTextReport(const JobReport& report, std::ostream& out);

// The same as one JSON document.
void WriteJsonReport(const JobReport& report, std::ostream& out);

// A JSON document for a check that cannot be made: the file as given (null when the arguments are wrong), the
// problem (in English, UTF-8) and exit code 3.
void WriteJsonFailure(const std::optional<std::string>& file, const std::string& problem, std::ostream& out);

#endif  // JOBCHECK_REPORT_OUTPUT_H
