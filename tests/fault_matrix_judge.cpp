/*
 * Judges one finished test run by comparing what its status fields claim with what the printer
 * registered and what the journal shows was sent to it. Judge wraps the outcome in a Reading,
 * which parses the journal once and decides whether the status belongs to this job, then passes it
 * to each rule in a fixed table. A rule returns a message when it is broken and nullopt when it
 * holds or does not apply. The rules share no mutable state, so none depends on another having run
 * first.
 */
#include "tests/fault_matrix_judge.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>

#include "virtual_printer/journal_format.h"

namespace fault_matrix {
namespace {

using virtual_printer::JournalCall;

// LBTREXIT_A serves both as end and as cancel, told apart by its first argument. The comma in the
// prefix matters: "{1,0}" is an end, while "{10,0}" is neither an end nor a cancel.
bool IsEnd(const JournalCall& call) {
  return call.entry == "LBTRXEND1" || (call.entry == "LBTREXIT_A" && call.arguments.starts_with("{1,"));
}

bool IsCancel(const JournalCall& call) {
  return call.entry == "LBTREXITCAN" || (call.entry == "LBTREXIT_A" && call.arguments.starts_with("{0,"));
}

bool IsLine(const JournalCall& call) { return call.entry == "LBTRSLN" || call.entry == "O_LBTRSLN"; }

// Lets an absent value appear in a message without dereferencing an empty optional.
std::string Shown(const std::optional<std::string>& value) { return value ? *value : "(missing)"; }

// What the run left, as the rules read it.
struct Reading {
  // A reference, not a copy: the RunOutcome must outlive the Reading and every rule call made with
  // it.
  const RunOutcome& outcome;
  std::vector<JournalCall> calls;
  // Kept rather than dropped, because RunEnds reports the first of them as a broken rule.
  std::vector<std::string> unreadable;  // journal lines that are no call
  bool ours = false;                    // STATUS.INI carries this job's CODE: its STATE is this receipt's

  explicit Reading(const RunOutcome& run) : outcome(run), ours(run.code == run.jobCode) {
    for (const std::string& line : run.journal) {
      if (std::optional<JournalCall> call = virtual_printer::ParseJournalLine(line)) {
        calls.push_back(std::move(*call));
      } else {
        unreadable.push_back(line);
      }
    }
  }
  // False for every state when the status carries another CODE, so a leftover STATE cannot trip
  // the rules that ask through here. AnotherCodeMeansNothingSent judges that case instead.
  bool StateIs(std::string_view state) const { return ours && outcome.state == state; }
};

// Each rule returns what it saw when broken, or nothing.
using Check = std::function<std::optional<std::string>(const Reading&)>;

// The name identifies the rule in findings and in RuleNames; the check does the judging.
struct Rule {
  std::string name;
  Check check;
};

std::optional<std::string> RunEnds(const Reading& r) {
  if (r.outcome.otherException)
    return "the run ended with an exception that is no FileError: " + *r.outcome.otherException;
  // A FileError is an accepted ending when a file fault was armed. The other exception is tested
  // first, since arming a fault does not excuse it.
  if (r.outcome.fileError && !r.outcome.fileFaultArmed) {
    return "the run ended with a FileError, with no file fault armed: " + *r.outcome.fileError;
  }
  if (!r.unreadable.empty()) return "a journal line is no call: " + r.unreadable.front();
  return std::nullopt;
}

std::optional<std::string> NotPrintedMeansNothingOnThePrinter(const Reading& r) {
  if (!r.StateIs("NOT PRINTED")) return std::nullopt;
  if (r.outcome.registered > 0) return "STATE=NOT PRINTED, but the printer registered the receipt";
  if (r.outcome.receiptOpen) return "STATE=NOT PRINTED, but the printer holds a receipt open";
  return std::nullopt;
}

std::optional<std::string> RegisteredIsNeverNotPrinted(const Reading& r) {
  // With nothing registered the rule does not apply, even if a cancel follows an accepted end.
  if (r.outcome.registered == 0) return std::nullopt;
  if (r.StateIs("NOT PRINTED")) return "the printer registered the receipt, but STATE=NOT PRINTED";
  // Finds the first end answered 0; an end with any other result does not count. So end -1,
  // cancel, end 0 passes, while end 0, cancel breaks the rule.
  const auto accepted =
      std::find_if(r.calls.begin(), r.calls.end(), [](const JournalCall& c) { return IsEnd(c) && c.result == 0; });
  // The end() test must come first: accepted + 1 is valid only when an accepted end was found. A
  // cancel counts here whatever its own result.
  if (accepted != r.calls.end() && std::any_of(accepted + 1, r.calls.end(), IsCancel)) {
    return "the printer registered the receipt and the library answered its end 0, but a cancel was sent after it";
  }
  return std::nullopt;
}

std::optional<std::string> PrintedMeansRegistered(const Reading& r) {
  if (r.StateIs("PRINTED") && r.outcome.registered == 0) return "STATE=PRINTED, but the printer registered nothing";
  return std::nullopt;
}

std::optional<std::string> ErrorZeroMeansPrinted(const Reading& r) {
  // An absent STATE also differs from "PRINTED", so ERROR=0 without a STATE is reported, with
  // "(missing)" in the message.
  if (r.ours && r.outcome.error == "0" && r.outcome.state != "PRINTED") {
    return "ERROR=0 with STATE=" + Shown(r.outcome.state);
  }
  return std::nullopt;
}

// The states each cause may stand with.
const std::map<std::string, std::vector<std::string>, std::less<>>& CauseStates() {
  static const std::vector<std::string> kNotPrinted{"NOT PRINTED"};
  static const std::vector<std::string> kNotPrintedOrUnknown{"NOT PRINTED", "UNKNOWN"};
  // For causes that leave the receipt's fate open: PORT CLOSE and UNFINISHED may stand with any of
  // the three states.
  static const std::vector<std::string> kAny{"NOT PRINTED", "UNKNOWN", "PRINTED"};
  static const std::map<std::string, std::vector<std::string>, std::less<>> kStates{
      {"NONE", {"PRINTED"}},
      {"PORT", kNotPrinted},
      {"OFF-LINE", kNotPrinted},
      {"NO PAPER", kNotPrinted},
      {"MECHANISM", kNotPrinted},
      {"RECEIPT OPEN", kNotPrinted},
      {"RATE TABLE", kNotPrinted},
      {"REFUSED", kNotPrintedOrUnknown},
      {"LIBRARY", kNotPrintedOrUnknown},
      {"NO ANSWER", kNotPrintedOrUnknown},
      {"FILE", kNotPrintedOrUnknown},
      {"PORT CLOSE", kAny},
      {"UNFINISHED", kAny},
  };
  return kStates;
}

std::optional<std::string> CauseAgreesWithState(const Reading& r) {
  if (!r.ours) return std::nullopt;
  const std::vector<std::string> kStates{"NOT PRINTED", "UNKNOWN", "PRINTED"};
  // Returning here for an absent or unknown STATE is what makes the later dereferences of state
  // valid.
  if (!r.outcome.state || std::find(kStates.begin(), kStates.end(), *r.outcome.state) == kStates.end()) {
    return "STATE=" + Shown(r.outcome.state) + " is none of NOT PRINTED, UNKNOWN, PRINTED";
  }
  // An absent CAUSE takes the same path as an unlisted one: both yield end() and are reported on
  // the next line. Past that check, cause is known to hold a value.
  const auto allowed = r.outcome.cause ? CauseStates().find(*r.outcome.cause) : CauseStates().end();
  if (allowed == CauseStates().end()) return "CAUSE=" + Shown(r.outcome.cause) + " is none of the causes";
  const std::vector<std::string>& states = allowed->second;
  // For example, CAUSE=PORT allows only NOT PRINTED, so with STATE=UNKNOWN it is reported, whereas
  // CAUSE=FILE with UNKNOWN passes.
  if (std::find(states.begin(), states.end(), *r.outcome.state) == states.end()) {
    return "CAUSE=" + *r.outcome.cause + " with STATE=" + *r.outcome.state;
  }
  return std::nullopt;
}

// A host takes a STATUS.INI of another CODE for a receipt that never reached the printer, and sends it again: no
// line of it may have gone out, nor anything been registered. (A job file the run could not read at all is sent as
// the empty receipt that the printer refuses, under the empty CODE: its header and end are not this receipt.)
std::optional<std::string> AnotherCodeMeansNothingSent(const Reading& r) {
  if (r.ours) return std::nullopt;
  const std::string code = "STATUS.INI's CODE is " + Shown(r.outcome.code) + ", not this job's " + r.outcome.jobCode;
  if (r.outcome.registered > 0) return code + ", but the printer registered a receipt";
  // Looks for item lines alone, using both entry names IsLine knows, and ignores their results: a
  // line that was answered with an error still counts as sent.
  const auto sent = std::find_if(r.calls.begin(), r.calls.end(), IsLine);
  if (sent == r.calls.end()) return std::nullopt;
  return code + ", but " + sent->entry + " reached the printer";
}

// The table order sets the order of both RuleNames and the findings. A new rule must be added here
// to be run or listed.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> kRules{
      {"the run ends by itself or with the FileError of its file fault", RunEnds},
      {"NOT PRINTED: the printer holds nothing open and registered nothing", NotPrintedMeansNothingOnThePrinter},
      {"registered: never NOT PRINTED, and no cancel after an end answered 0", RegisteredIsNeverNotPrinted},
      {"PRINTED: the printer registered the receipt", PrintedMeansRegistered},
      {"ERROR=0: STATE=PRINTED", ErrorZeroMeansPrinted},
      {"CAUSE agrees with STATE", CauseAgreesWithState},
      {"another receipt's CODE: no line of it reached the printer, nothing registered", AnotherCodeMeansNothingSent},
  };
  return kRules;
}

}  // namespace

// Derived from the same table Judge walks, so the listed names match those in findings exactly.
// The list is built once, on the first call.
const std::vector<std::string>& RuleNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const Rule& rule : Rules()) names.push_back(rule.name);
    return names;
  }();
  return kNames;
}

// Runs every rule even after one breaks, giving at most one finding per rule; an empty result
// means none was broken. One fault can break several: this job's STATE=NOT PRINTED with registered
// at 1 yields findings from both NotPrintedMeansNothingOnThePrinter and
// RegisteredIsNeverNotPrinted.
std::vector<Finding> Judge(const RunOutcome& outcome) {
  const Reading reading(outcome);
  std::vector<Finding> findings;
  for (const Rule& rule : Rules()) {
    if (std::optional<std::string> broken = rule.check(reading)) findings.push_back({rule.name, std::move(*broken)});
  }
  return findings;
}

}  // namespace fault_matrix
