// The words of the findings: job texts shown as UTF-8, the printer's answers, and findings made in one call.
#ifndef JOBCHECK_FINDING_TEXT_H
#define JOBCHECK_FINDING_TEXT_H

#include <array>
#include <string>
#include <string_view>

#include "jobcheck/job_report.h"

// A job text (Windows-1250) as UTF-8 in double quotes; after 60 characters the rest is left out ("…").
std::string Quoted(std::string_view cp1250);

// A section name (Windows-1250) as UTF-8 in square brackets.
std::string Bracketed(std::string_view section);

// The printer's error number and its Polish text as UTF-8, e.g. "18: Błędne oznaczenie stawki PTU".
std::string PrinterAnswerText(int errorNumber);

// The rate table as "A 22.00, B 07.00, ..."; an empty text as "(none)".
std::string RateTableText(const std::array<std::string, 7>& texts);

// A finding; section and key as the file and the driver spell them, the message in UTF-8.
Finding Found(FindingKind kind, std::string code, std::string section, std::string key, std::string message,
              int printerError = 0);

#endif  // JOBCHECK_FINDING_TEXT_H
