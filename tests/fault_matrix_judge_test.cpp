// The fault matrix's judge: each rule breaks on the outcome it forbids, and on nothing a sound run leaves.
#include "tests/fault_matrix_judge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fault_matrix {
namespace {

// Journal lines are kept as whole text, with the library's answer after the equals sign. The cases
// below differ in which calls occur, in what order, and in whether that answer is 0.
const std::string kHeader = "LBTRSHDR(0) = 0";
const std::string kLine = R"(LBTRSLN({1, 0, "Chleb", 0, "1", 'C', 0, "3.50", 0, "3.50", 0, "0.00"}) = 0)";
const std::string kEnd = R"(LBTRXEND1({[0,0,0,0,0,0,0], 1, 0, "000123", 0, "3.50", 0, "3.50"}) = 0)";
// The same call as kEnd, answered -21 instead of 0. Paired with registered = 1 it stands for a
// receipt the printer did register although the driver was told of a failure.
const std::string kEndLost = R"(LBTRXEND1({[0,0,0,0,0,0,0], 1, 0, "000123", 0, "3.50", 0, "3.50"}) = -21)";
const std::string kCancel = R"(LBTREXITCAN("", "") = 0)";
// In the old command set one function both ends and cancels a receipt, and the first number inside
// the braces decides: 1 here ends, 0 in kOldCancel cancels. The function name alone does not tell
// them apart.
const std::string kOldEnd = R"(LBTREXIT_A({1, 0, "101", 0, "0.00", 0, "3.50"}) = 0)";
const std::string kOldCancel = R"(LBTREXIT_A({0, 0, "101", 0, "0.00", 0, "0"}) = 0)";
const std::string kStatus = "GetStatus_Printer() = 0 -> [1,0,0]";

// The rules by what they are about, as RuleNames lists them.
enum RuleIndex { kRunEnds, kNotPrinted, kRegistered, kPrinted, kErrorZero, kCause, kAnotherCode };

// A receipt printed as it should be: this job's CODE, PRINTED, and the printer registered it.
RunOutcome Printed() {
  RunOutcome outcome;
  // jobCode and code must match for the outcome to speak of this run; the cases about another
  // receipt change code and leave jobCode alone.
  outcome.jobCode = "JOB-2";
  outcome.code = "JOB-2";
  outcome.state = "PRINTED";
  outcome.cause = "NONE";
  outcome.error = "0";
  outcome.journal = {kStatus, kHeader, kLine, kEnd};
  outcome.registered = 1;
  return outcome;
}

// The outcome of a run that failed before the end, the receipt cancelled.
RunOutcome Cancelled(const std::string& cause) {
  // Starting from Printed keeps CODE equal to the job's, so a case built on this one is judged as
  // this run's own status.
  RunOutcome outcome = Printed();
  outcome.state = "NOT PRINTED";
  outcome.cause = cause;
  outcome.error = "255";
  // No line call stands between the header and the cancel; cases that need one sent replace the
  // whole journal.
  outcome.journal = {kStatus, kHeader, kCancel};
  outcome.registered = 0;
  return outcome;
}

struct Case {
  std::string name;
  RunOutcome outcome;
  // Listed in the order Judge reports them, since the test compares sequences; empty when the
  // outcome is sound.
  std::vector<RuleIndex> broken;
};

// The outcome is taken by value, so each change works on its own copy and the cases stay
// independent of one another.
template <class Change>
RunOutcome With(RunOutcome outcome, Change change) {
  change(outcome);
  return outcome;
}

TEST(FaultMatrixJudge, EachRuleBreaksOnWhatItForbidsAndOnNothingElse) {
  const std::vector<Case> cases = {
      {"a printed receipt", Printed(), {}},
      {"a receipt cancelled after a refused line", Cancelled("REFUSED"), {}},
      {"the end's answer lost, the cancel refused: UNKNOWN",
       With(Printed(),
            [](RunOutcome& o) {
              o.state = "UNKNOWN";
              o.cause = "LIBRARY";
              o.error = "255";
              // Both the end and the cancel failed, so UNKNOWN is an honest answer even though
              // registered is still 1 from Printed.
              o.journal = {kHeader, kLine, kEndLost, R"(LBTREXITCAN("", "") = -25)"};
            }),
       {}},
      {"NOT PRINTED while the printer holds the receipt open",
       With(Cancelled("REFUSED"), [](RunOutcome& o) { o.receiptOpen = true; }),
       {kNotPrinted}},
      {"NOT PRINTED while the printer registered it (its end's answer lost, the cancel answered 0)",
       With(Cancelled("LIBRARY"),
            [](RunOutcome& o) {
              // Two rules break at once: the state denies a receipt that was registered, and the
              // journal shows a cancel answered 0 after the end.
              o.registered = 1;
              o.journal = {kHeader, kLine, kEndLost, kCancel};
            }),
       {kNotPrinted, kRegistered}},
      {"registered and UNKNOWN, but a cancel sent after the end was answered 0",
       With(Printed(),
            [](RunOutcome& o) {
              o.state = "UNKNOWN";
              o.cause = "FILE";
              o.error = "255";
              // UNKNOWN is accepted for a registered receipt in the lost-answer case above; what
              // differs here is the cancel answered 0 after the end.
              o.journal = {kHeader, kLine, kEnd, kCancel};
            }),
       {kRegistered}},
      {"the same in the old command set",
       With(Printed(),
            [](RunOutcome& o) {
              o.state = "UNKNOWN";
              o.cause = "FILE";
              o.error = "255";
              o.journal = {kHeader, kLine, kOldEnd, kOldCancel};
            }),
       {kRegistered}},
      {"an old set's cancel without an accepted end",
       With(Cancelled("REFUSED"),
            [](RunOutcome& o) {
              // Guards against taking every LBTREXIT_A for an end: this one starts with 0 and no
              // end precedes it.
              o.journal = {kHeader, kOldCancel};
            }),
       {}},
      {"PRINTED with nothing registered", With(Printed(), [](RunOutcome& o) { o.registered = 0; }), {kPrinted}},
      {"ERROR=0 with UNKNOWN",
       With(Printed(),
            [](RunOutcome& o) {
              // ERROR stays "0" from Printed, which is the point of the case. The cause is moved
              // to LIBRARY along with the state, a pair the lost-answer case shows to be sound, so
              // only the error rule breaks.
              o.state = "UNKNOWN";
              o.cause = "LIBRARY";
            }),
       {kErrorZero}},
      {"REFUSED with PRINTED (a stale error number)",
       With(Printed(),
            [](RunOutcome& o) {
              o.cause = "REFUSED";
              // A number other than 0 beside PRINTED does not break the error rule; the cause
              // alone is at fault.
              o.error = "18";
            }),
       {kCause}},
      {"NO ANSWER with PRINTED", With(Printed(), [](RunOutcome& o) { o.cause = "NO ANSWER"; }), {kCause}},
      {"PORT with UNKNOWN", With(Cancelled("PORT"), [](RunOutcome& o) { o.state = "UNKNOWN"; }), {kCause}},
      {"NONE with NOT PRINTED", Cancelled("NONE"), {kCause}},
      {"PORT CLOSE with PRINTED", With(Printed(), [](RunOutcome& o) { o.cause = "PORT CLOSE"; }), {}},
      {"UNFINISHED with UNKNOWN", With(Cancelled("UNFINISHED"), [](RunOutcome& o) { o.state = "UNKNOWN"; }), {}},
      {"FILE with UNKNOWN", With(Cancelled("FILE"), [](RunOutcome& o) { o.state = "UNKNOWN"; }), {}},
      {"no STATE under this job's CODE",
       With(Printed(),
            [](RunOutcome& o) {
              o.state.reset();
              // ERROR is moved off "0" so that the missing state is caught by the cause rule
              // alone, without the error rule joining in.
              o.error = "255";
            }),
       {kCause}},
      {"a cause that is none of the causes", With(Printed(), [](RunOutcome& o) { o.cause = "DONE"; }), {kCause}},
      {"another receipt's CODE after a line went out",
       With(Cancelled("REFUSED"),
            [](RunOutcome& o) {
              o.code = "JOB-1";
              // The line call matters: once it has gone out, STATUS.INI has to carry JOB-2, not an
              // earlier receipt's JOB-1.
              o.journal = {kStatus, kHeader, kLine, kCancel};
            }),
       {kAnotherCode}},
      {"another receipt's CODE: the empty receipt of an unreadable job, refused and cancelled",
       With(Cancelled("REFUSED"), [](RunOutcome& o) { o.code = ""; }),
       {}},
      {"no STATUS.INI after a line went out",
       With(Cancelled("REFUSED"),
            [](RunOutcome& o) {
              o.journal = {kStatus, kHeader, kLine, kCancel};
              // All four keys are cleared together, as they read when there is no file. A missing
              // CODE then counts like a foreign one.
              o.code.reset();
              o.state.reset();
              o.cause.reset();
              o.error.reset();
            }),
       {kAnotherCode}},
      {"another receipt's CODE, nothing sent but the status query",
       With(Printed(),
            [](RunOutcome& o) {
              o.code = "JOB-1";
              // A status query alone starts no receipt, so an earlier receipt's file may still be
              // standing.
              o.journal = {kStatus};
              o.registered = 0;
            }),
       {}},
      {"another receipt's STATE is not this run's",
       With(Printed(),
            [](RunOutcome& o) {
              o.code = "JOB-1";
              o.state = "NOT PRINTED";
              o.journal = {};
              o.registered = 0;
              // NOT PRINTED with an open receipt would break a rule under this job's CODE. Under
              // JOB-1 the state belongs to another receipt and must not be held against the
              // printer.
              o.receiptOpen = true;
            }),
       {}},
      {"a FileError with a file fault armed",
       With(Cancelled("FILE"),
            [](RunOutcome& o) {
              o.fileFaultArmed = true;
              o.fileError = "Cannot write drv.log";
            }),
       {}},
      {"a FileError without a file fault",
       With(Printed(), [](RunOutcome& o) { o.fileError = "Cannot write STATUS.INI"; }),
       {kRunEnds}},
      {"another exception", With(Printed(), [](RunOutcome& o) { o.otherException = "bad_alloc"; }), {kRunEnds}},
      {"a journal line that is no call",
       With(Printed(), [](RunOutcome& o) { o.journal.emplace_back("garbage"); }),
       {kRunEnds}},
  };
  const std::vector<std::string>& rules = RuleNames();
  // The enum above indexes this list, so its seven entries must keep the list's order. A different
  // count stops the test here, before a rule could be looked up out of range or under a wrong
  // name.
  ASSERT_EQ(rules.size(), 7u);
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    for (const RuleIndex rule : c.broken) expected.emplace_back(rules[rule]);
    std::vector<std::string> found;
    for (const Finding& finding : Judge(c.outcome)) {
      found.push_back(finding.rule);
      EXPECT_FALSE(finding.detail.empty()) << c.name;
    }
    // Equality of the vectors covers order and repeats too: an extra finding fails a case just as
    // a missing one does.
    EXPECT_EQ(found, expected) << c.name;
  }
}

}  // namespace
}  // namespace fault_matrix
