// What the paper shows of the printed names where the job file's characters are not the driver's: a file written
// in ISO-8859-2, and characters that the printer's code page has no place for.
#ifndef JOBCHECK_NAME_FINDINGS_H
#define JOBCHECK_NAME_FINDINGS_H

#include <string_view>
#include <vector>

#include "jobcheck/job_report.h"
#include "platform/ini_reader.h"

// For names converted to the printer's code page (converted), each printed name (its first 40 bytes) that reads
// otherwise in ISO-8859-2, when the file (bytes) reads as ISO-8859-2 Polish better than as Windows-1250, and each
// other printed name with characters the conversion leaves as they are: errors that show what the paper shows.
// A file that reads as ISO-8859-2 without changing a printed name: a warning. Names holding Polish letters in
// UTF-8 are left to FindValueTraps.
void FindNameTraps(const IniReader& job, std::string_view bytes, const std::vector<CheckedLine>& lines, bool converted,
                   std::vector<Finding>& findings);

#endif  // JOBCHECK_NAME_FINDINGS_H
