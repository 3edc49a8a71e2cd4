// The fault matrix's judge: what one run of the driver left in STATUS.INI, held against what the printer itself did
// (what it registered, whether it holds a receipt open) and what the library was asked (the virtual printer's
// journal of calls). Each rule is named; a broken rule says what it saw.
#ifndef TESTS_FAULT_MATRIX_JUDGE_H
#define TESTS_FAULT_MATRIX_JUDGE_H

#include <optional>
#include <string>
#include <vector>

namespace fault_matrix {

// What one run left behind.
struct RunOutcome {
  std::string jobCode;  // [DRIVER TEST] CODE of the job file
  // The keys of STATUS.INI as they read after the run; nothing when missing (or no file at all).
  std::optional<std::string> code, state, cause, error;
  std::vector<std::string> journal;           // one line per library call, as the virtual printer journals them
  bool receiptOpen = false;                   // the printer holds a receipt open after the run
  int registered = 0;                         // receipts the printer registered during the run
  bool fileFaultArmed = false;                // the run met a file fault on purpose
  std::optional<std::string> fileError;       // the FileError the run ended with
  std::optional<std::string> otherException;  // any other exception it ended with
};

struct Finding {
  std::string rule;
  std::string detail;
};

// The rules, in the order Judge applies them.
const std::vector<std::string>& RuleNames();

// Every rule the outcome breaks.
std::vector<Finding> Judge(const RunOutcome& outcome);

}  // namespace fault_matrix

#endif  // TESTS_FAULT_MATRIX_JUDGE_H
