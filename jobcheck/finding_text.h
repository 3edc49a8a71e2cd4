// The words of the findings: job texts shown as UTF-8, the printer's answers, and findings made in one call.
#ifndef JOBCHECK_FINDING_TEXT_H
#define JOBCHECK_FINDING_TEXT_H

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "jobcheck/job_report.h"
#include "jobcheck/wording.h"

// A job text (Windows-1250) as UTF-8 in double quotes; after 60 characters the rest is left out ("…").
std::string Quoted(std::string_view cp1250);

// A section name (Windows-1250) as UTF-8 in square brackets.
std::string Bracketed(std::string_view section);

// The printer's error number and its Polish text as UTF-8, e.g. "18: Błędne oznaczenie stawki PTU".
std::string PrinterAnswerText(int errorNumber);

// The rate table as "A 22.00, B 07.00, ..."; an empty text as "(none)" in the wording's language.
std::string RateTableText(const std::array<std::string, 7>& texts, const Wording& words);

// A finding; section and key as the file and the driver spell them, the message made by message (a function of a
// Wording) in English and in the person's language, UTF-8.
template <typename Message>
Finding Found(FindingKind kind, std::string code, std::string section, std::string key, const Message& message,
              int printerError = 0) {
  BothLanguages said = InBothLanguages(message);
  return {kind,           std::move(code),         std::move(section),
          std::move(key), std::move(said.English), std::move(said.Persons),
          printerError};
}

#endif  // JOBCHECK_FINDING_TEXT_H
