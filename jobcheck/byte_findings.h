// Signs of the wrong code page and bytes the reader stops at: byte-order marks, Polish letters written in UTF-8,
// NUL bytes and values longer than the reader takes.
#ifndef JOBCHECK_BYTE_FINDINGS_H
#define JOBCHECK_BYTE_FINDINGS_H

#include <vector>

#include "jobcheck/job_report.h"
#include "platform/ini_document.h"

// A byte-order mark at the start of the job file. UTF-16: an error, and true. UTF-8: an error when the reader
// loses the first section line to it (found by reading the bytes without the mark), a warning otherwise.
bool FindByteOrderMark(const IniDocument& job, std::vector<Finding>& findings);

// An error for each line that holds a NUL byte, naming the section and key where the reader stops reading the
// line; after 20 such lines, one error with their count.
void FindNulBytes(const IniDocument& job, std::vector<Finding>& findings);

// In the values of the sections that count: a Polish letter written in UTF-8 (an error in the description of a
// line that is printed, a warning elsewhere) and a value longer than the reader takes (an error).
void FindValueTraps(const IniDocument& job, const std::vector<CheckedLine>& lines, std::vector<Finding>& findings);

#endif  // JOBCHECK_BYTE_FINDINGS_H
