// The fault matrix: the driver's whole run (RunDriver) in this process against the in-process virtual printer, case
// by case from a table that loops over its dimensions, each case judged by tests/fault_matrix_judge.h against what
// the printer itself did. Both command sets, a job of three positions at the printer's default rates, the run log on,
// and a STATUS.INI that the previous receipt left (another CODE). The dimensions:
// - the library's answers: every call of a clean run (entry point and call number), and the calls of the failure
//   paths (the failure's report, its status request, the cancel, the library's notice) reached through a few
//   failures, each answered in every way the library can answer (refused by the printer, each class of library code
//   carried out by the printer or not, timed out), each case followed by each way of answering the cancel;
// - the file faults: every operation on every file of a run (tests/file_faults.h), counted by a census run,
//   failing once at each occurrence and from each occurrence on, on a clean printer and after the end's answer was
//   lost, with the printer's own cancel and with one answered 0 even when nothing is open, and on a clean printer
//   with an earlier log of the receipt in the archive (which the run replaces).
// It prints its size, every violation (the case, the rule, STATUS.INI and the journal of calls) and a summary, and
// exits with 1 when a rule is broken or the matrix could not be set up.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command/run_state.h"
#include "driver/run_driver.h"
#include "platform/command_line.h"
#include "platform/cp1250.h"
#include "platform/ini_file.h"
#include "platform/platform_error.h"
#include "platform/printer_turn.h"
#include "status/status_keys.h"
#include "tests/fault_matrix_judge.h"
#include "tests/file_faults.h"
#include "tests/test_support.h"
#include "virtual_printer/fault_plan.h"
#include "virtual_printer/in_process_control.h"
#include "virtual_printer/journal_format.h"
#include "virtual_printer/virtual_printer.h"

namespace {

using virtual_printer::Fault;

const std::string kJobCode = "MATRIX-0001";

// Three positions at the default rates A 23 %, B 8 % and C 5 %, which both command sets read.
std::string JobFile() {
  const std::string utf8 =
      "[HEADER]\r\nCOMMENT 1=Paragon 000123\r\n"
      "[POSITION01]\r\nVAT=23\r\nDESCR=Masło\r\nPRICE=4.50\r\nQUANT=2.000\r\nVALUE=9.00\r\nPTU=A\r\nINDEX=1001\r\n"
      "[POSITION02]\r\nVAT=8\r\nDESCR=Śliwki\r\nPRICE=3.20\r\nQUANT=1.250\r\nVALUE=4.00\r\nPTU=B\r\nINDEX=1002\r\n"
      "[POSITION03]\r\nVAT=5\r\nDESCR=Chleb\r\nPRICE=3.50\r\nQUANT=1\r\nVALUE=3.50\r\nPTU=C\r\nINDEX=1003\r\n"
      "[FOOTER]\r\nTOTAL=16.50\r\n[DRIVER TEST]\r\nCODE=" +
      kJobCode + "\r\n";
  return Cp1250FromUtf8(utf8);
}

// What the previous receipt left: printed, under its own CODE.
const std::string kPreviousStatus =
    "[DRIVER STATUS]\r\nVERSION=2.1.1.4\r\nERROR DESCRIPTION=Operacja poprawna\r\nERROR=0\r\nCODE=MATRIX-0000\r\n"
    "[RECEIPT]\r\nSTATE=PRINTED\r\nCAUSE=NONE\r\nEND=SENT\r\nPORT=COM1\r\n";

struct CommandSet {
  std::string name;
  std::vector<std::string> commandLine;
  std::string rateQuery;  // also the status request after each report
  std::string line;
  std::string end;
  std::string cancel;
};

const std::array<CommandSet, 2> kCommandSets{{
    {"new set", {"fiscal-driver", "1"}, "LBFSTRQ", "LBTRSLN", "LBTRXEND1", "LBTREXITCAN"},
    {"old set", {"fiscal-driver", "1", "s"}, "O_LBFSTRQ", "O_LBTRSLN", "LBTREXIT_A", "LBTREXIT_A"},
}};

// How the printer and its library answer the cancel.
enum class CancelWay { Own, ZeroWhenClosed, Lost, Refused };

struct CancelBehaviour {
  CancelWay way;
  std::string name;
};

const std::array<CancelBehaviour, 4> kCancelBehaviours{{
    {CancelWay::Own, "the printer's own cancel"},
    {CancelWay::ZeroWhenClosed, "a cancel answered 0 even with nothing open"},
    {CancelWay::Lost, "the cancel's answer lost (-21, carried out)"},
    {CancelWay::Refused, "the cancel refused (-25, error 29)"},
}};

// One run: the command set, the library's faults (earlier ones win for the same call), the printer's way with a
// cancel when nothing is open, and a file fault.
struct Setup {
  const CommandSet* set = nullptr;
  std::vector<Fault> faults{};
  bool acceptsCancelWhenClosed = false;
  std::optional<file_faults::Fault> fileFault{};
  std::optional<std::string> earlierLog{};  // a log of this receipt that an earlier run left in PARAGONY/LOG
};

struct Run {
  fault_matrix::RunOutcome outcome;
  std::string statusText;  // STATUS.INI as it is after the run, in UTF-8
  file_faults::Census census{};
  unsigned fileFailures = 0;
};

// A call of the journal with its call number among the calls of its entry point.
struct NumberedCall {
  std::string entry;
  unsigned call = 0;
  bool cancel = false;
};

std::vector<NumberedCall> Numbered(const std::vector<std::string>& journal) {
  std::map<std::string, unsigned> calls;
  std::vector<NumberedCall> numbered;
  for (const std::string& line : journal) {
    const std::optional<virtual_printer::JournalCall> call = virtual_printer::ParseJournalLine(line);
    if (!call) continue;
    const bool cancel =
        call->entry == "LBTREXITCAN" || (call->entry == "LBTREXIT_A" && call->arguments.starts_with("{0,"));
    numbered.push_back({call->entry, ++calls[call->entry], cancel});
  }
  return numbered;
}

class Matrix {
 public:
  Matrix() : turnFolder_(kTurnFolderVariable, turns_.Path()) { file_faults::SetTurnFolder(turns_.Path()); }

  Run RunOnce(const Setup& setup) {
    ClearFolder(".");
    ClearFolder(turns_.Path());
    WriteBytes("PARAGON.INI", job_);
    WriteBytes("STATUS.INI", kPreviousStatus);
    std::filesystem::create_directory("PARAGONY");
    if (setup.earlierLog) {
      std::filesystem::create_directory("PARAGONY/LOG");
      WriteBytes("PARAGONY/LOG/" + *setup.earlierLog, "an earlier run's log\r\n");
    }
    virtual_printer::Reset();
    ResetRunState();
    virtual_printer::Printer().AcceptsCancelWhenClosed = setup.acceptsCancelWhenClosed;
    for (const Fault& fault : setup.faults) virtual_printer::Faults().Add(fault);
    SetCommandLine(setup.set->commandLine);

    Run run;
    fault_matrix::RunOutcome& outcome = run.outcome;
    outcome.jobCode = kJobCode;
    outcome.fileFaultArmed = setup.fileFault.has_value();
    file_faults::Watch(setup.fileFault);
    try {
      RunDriver();
    } catch (const FileError& error) {
      outcome.fileError = error.what();
    } catch (const std::exception& error) {
      outcome.otherException = error.what();
    }
    run.census = file_faults::StopWatching();
    run.fileFailures = file_faults::FailuresCaused();
    ResetRunState();

    const std::optional<std::string> status = ReadBytes("STATUS.INI");
    run.statusText = status ? Utf8FromCp1250(*status) : "(no STATUS.INI)\n";
    const TIniFile ini(".\\STATUS.INI");
    const auto read = [&](StatusKey key) -> std::optional<std::string> {
      const std::string missing = "\n";  // no value holds a line end
      std::string value = ini.ReadValue(key.Section, key.Name, missing);
      return value == missing ? std::nullopt : std::optional(std::move(value));
    };
    outcome.code = read(kCodeKey);
    outcome.state = read(kStateKey);
    outcome.cause = read(kCauseKey);
    outcome.error = read(kErrorKey);
    outcome.journal = virtual_printer::JournalLines();
    outcome.receiptOpen = virtual_printer::Printer().ReceiptOpen();
    outcome.registered = virtual_printer::Printer().CompletedReceipts;
    return run;
  }

 private:
  static void ClearFolder(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
  }

  ScratchDir turns_;
  EnvironmentVariable turnFolder_;
  ScratchWorkingDir work_;
  std::string job_ = JobFile();
};

// What a case is, for the report: its full description and its group (the case without its exact code or
// occurrence, for the summary).
struct Case {
  const CommandSet* set = nullptr;
  std::string description;
  std::string group;
};

struct RuleTally {
  std::map<std::string, unsigned> bySet;
  std::map<std::string, unsigned> byGroup;
};

// How much of each case is printed.
enum class Detail { Violations, ViolationLines, EveryCase };

class Report {
 public:
  explicit Report(Detail detail) : detail_(detail) {}

  // Judges the run of the case; true when it broke no rule.
  bool Judge(const Case& c, const Run& run) {
    ++cases_;
    const std::vector<fault_matrix::Finding> findings = fault_matrix::Judge(run.outcome);
    if (findings.empty()) {
      if (detail_ == Detail::EveryCase) Print("CASE", c, run, findings);
      return true;
    }
    ++violatingCases_;
    for (const fault_matrix::Finding& finding : findings) {
      RuleTally& tally = tallies_[finding.rule];
      ++tally.bySet[c.set->name];
      ++tally.byGroup[c.group];
    }
    Print("VIOLATION", c, run, findings);
    return false;
  }

  void MatrixError(const std::string& problem) {
    ++matrixErrors_;
    std::cout << "MATRIX ERROR: " << problem << '\n';
  }

  void Summary() const {
    std::cout << "\n=== violations by rule (a case may break several)\n";
    for (const std::string& rule : fault_matrix::RuleNames()) {
      const auto found = tallies_.find(rule);
      if (found == tallies_.end()) {
        std::cout << "0 cases: " << rule << '\n';
        continue;
      }
      const RuleTally& tally = found->second;
      unsigned total = 0;
      std::string sets;
      for (const auto& [set, count] : tally.bySet) {
        total += count;
        sets += (sets.empty() ? "" : ", ") + set + " " + std::to_string(count);
      }
      std::cout << total << " cases (" << sets << "): " << rule << '\n';
      std::vector<std::pair<std::string, unsigned>> groups(tally.byGroup.begin(), tally.byGroup.end());
      std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
      for (const auto& [group, count] : groups) std::cout << "  " << count << "  " << group << '\n';
    }
  }

  unsigned Cases() const { return cases_; }
  unsigned ViolatingCases() const { return violatingCases_; }
  unsigned MatrixErrors() const { return matrixErrors_; }

 private:
  void Print(const char* label, const Case& c, const Run& run,
             const std::vector<fault_matrix::Finding>& findings) const {
    if (detail_ == Detail::ViolationLines) {
      for (const fault_matrix::Finding& finding : findings) {
        std::cout << "VIOLATION " << c.description << " | " << finding.rule << " | " << finding.detail << '\n';
      }
      return;
    }
    std::ostringstream out;
    out << '\n' << label << ' ' << cases_ << ": " << c.description << '\n';
    for (const fault_matrix::Finding& finding : findings)
      out << "  rule: " << finding.rule << ": " << finding.detail << '\n';
    const fault_matrix::RunOutcome& outcome = run.outcome;
    out << "  the printer: " << outcome.registered << " registered, receipt "
        << (outcome.receiptOpen ? "open" : "closed") << '\n';
    if (outcome.fileError) out << "  the run's FileError: " << *outcome.fileError << '\n';
    out << "  STATUS.INI:\n";
    std::istringstream status(run.statusText);
    for (std::string line; std::getline(status, line);) {
      if (line.ends_with('\r')) line.pop_back();
      out << "    " << line << '\n';
    }
    out << "  journal:\n";
    for (const std::string& line : outcome.journal) out << "    " << line << '\n';
    std::cout << out.str();
  }

  Detail detail_;
  unsigned cases_ = 0;
  unsigned violatingCases_ = 0;
  unsigned matrixErrors_ = 0;
  std::map<std::string, RuleTally> tallies_;
};

// ---- The library's answers.

std::string CodeText(int code) {
  if (code >= -0x10000) return std::to_string(code);
  std::ostringstream hex;
  hex << "0x" << std::uppercase << std::hex << static_cast<unsigned>(code);
  return hex.str();
}

// How a call is answered: a fault without its entry point and call number.
struct Answer {
  std::string name;
  std::string family;  // the answer without its exact code
  Fault fault;
  bool errorNumberQueryOnly = false;
};

std::vector<Answer> Answers() {
  // Codes that say the command never went out: port parameters, port not open, no frame, and parameter errors.
  const std::vector<int> neverSent{-9, -10, -29, -60, static_cast<int>(0xE0000001U)};
  // Codes after which the printer may or may not have carried the command out.
  const std::vector<int> ambiguous{-1,  -2,  -3,  -4,  -5,  -6,  -7,  -8,  -11, -20, -21, -22,
                                   -23, -24, -26, -28, -41, -42, -43, -50, -51, -52, -53, 1};
  std::vector<Answer> answers;
  answers.push_back({"refused by the printer (-25, error 18)",
                     "refused by the printer (-25)",
                     {.result = virtual_printer::kPrinterRejected, .errorNumber = 18}});
  for (const int code : neverSent) {
    answers.push_back({CodeText(code) + ", never sent", "a code saying it was never sent", {.result = code}});
  }
  answers.push_back({"-27, not carried out", "-27, not carried out", {.result = -27}});
  for (const int code : ambiguous) {
    answers.push_back({CodeText(code) + ", carried out", "an ambiguous code, carried out", {.lostAnswer = code}});
    answers.push_back({CodeText(code) + ", not carried out", "an ambiguous code, not carried out", {.result = code}});
  }
  answers.push_back({"timed out, carried out",
                     "timed out, carried out",
                     {.timeout = true, .lostAnswer = virtual_printer::kTimedOut}});
  answers.push_back({"timed out, not carried out", "timed out, not carried out", {.timeout = true}});
  answers.push_back(
      {"0 with a stale error number 18", "0 with a stale error number", {.result = 0, .storedByte = 18}, true});
  return answers;
}

// A failure that leads the run onto a failure path, and which calls of that path are answered in every way.
enum class Role { ErrorNumber, StatusRequest, Cancel, Notice };

struct Situation {
  std::string name;
  Fault fault;
  std::vector<Role> roles;
};

std::vector<Situation> Situations(const CommandSet& set) {
  const std::vector<Role> report{Role::ErrorNumber, Role::StatusRequest, Role::Cancel};
  const std::vector<Role> reportAndNotice{Role::ErrorNumber, Role::StatusRequest, Role::Cancel, Role::Notice};
  // One at a time: GCC 12 takes the strings of a braced list of these for uninitialized at -O2.
  std::vector<Situation> situations;
  const auto add = [&situations](const char* name, const Fault& fault, const std::vector<Role>& roles) {
    situations.push_back({name, fault, roles});
  };
  add("the error mode refused", {.entry = "LBSERM", .call = 1, .result = -25, .errorNumber = 25}, {Role::Notice});
  add("the rate query failing (-1)", {.entry = set.rateQuery, .call = 1, .result = -1}, report);
  add("the header failing (-1, not carried out)", {.entry = "LBTRSHDR", .call = 1, .result = -1}, report);
  add("the second line refused (error 18)", {.entry = set.line, .call = 2, .result = -25, .errorNumber = 18}, report);
  add("the end refused (error 27)", {.entry = set.end, .call = 1, .result = -25, .errorNumber = 27}, reportAndNotice);
  add("the end's answer lost (-21)", {.entry = set.end, .call = 1, .lostAnswer = -21}, reportAndNotice);
  add("the port's close failing (-1)", {.entry = "Port_Close", .call = 1, .result = -1},
      {Role::ErrorNumber, Role::StatusRequest});
  return situations;
}

// A call to answer in every way: its entry point, its call number, and the failure whose path it is on.
struct Target {
  std::string entry;
  unsigned call = 0;
  bool cancel = false;
  std::optional<Situation> after;

  std::string Name() const {
    return entry + "#" + std::to_string(call) + (after ? " (after " + after->name + ")" : std::string());
  }
};

// The first call after the situation's call that plays the role.
std::optional<NumberedCall> CallInRole(const std::vector<NumberedCall>& calls, const Situation& situation, Role role,
                                       const CommandSet& set) {
  auto from = std::find_if(calls.begin(), calls.end(), [&](const NumberedCall& c) {
    return c.entry == situation.fault.entry && c.call == situation.fault.call;
  });
  if (from == calls.end()) return std::nullopt;
  if (role == Role::StatusRequest) {
    // The status request follows the report's error number query.
    from = std::find_if(from + 1, calls.end(), [](const NumberedCall& c) { return c.entry == "LBERNRQ"; });
    if (from == calls.end()) return std::nullopt;
  }
  const auto plays = [&](const NumberedCall& c) {
    switch (role) {
      case Role::ErrorNumber:
        return c.entry == "LBERNRQ";
      case Role::StatusRequest:
        return c.entry == set.rateQuery;
      case Role::Cancel:
        return c.cancel;
      case Role::Notice:
        return c.entry == "ErrorMessage";
    }
    return false;
  };
  const auto found = std::find_if(from + 1, calls.end(), plays);
  return found == calls.end() ? std::nullopt : std::optional(*found);
}

// The call number the first cancel has in a run: the first cancel's, or the entry point's next call.
unsigned FirstCancelCall(const std::vector<NumberedCall>& calls, const CommandSet& set) {
  unsigned seen = 0;
  for (const NumberedCall& c : calls) {
    if (c.entry != set.cancel) continue;
    ++seen;
    if (c.cancel) return seen;
  }
  return seen + 1;
}

// The faults that answer every cancel from the first one's call number on.
void AddCancelFaults(CancelWay way, const CommandSet& set, unsigned firstCancel, Setup& setup) {
  constexpr unsigned kCancelsARunMaySend = 4;
  if (way == CancelWay::ZeroWhenClosed) setup.acceptsCancelWhenClosed = true;
  if (way != CancelWay::Lost && way != CancelWay::Refused) return;
  for (unsigned call = firstCancel; call < firstCancel + kCancelsARunMaySend; ++call) {
    Fault fault{.entry = set.cancel, .call = call};
    if (way == CancelWay::Lost) {
      fault.lostAnswer = virtual_printer::kAnswerLost;
    } else {
      fault.result = virtual_printer::kPrinterRejected;
      fault.errorNumber = virtual_printer::kErrNoTransactionToEnd;
    }
    setup.faults.push_back(fault);
  }
}

struct Size {
  std::vector<std::string> lines;
  unsigned cases = 0;
};

class Driver {
 public:
  Driver(Matrix& matrix, Report& report, std::string only) : matrix_(matrix), report_(report), only_(std::move(only)) {}

  // The clean run of the set; false when it did not print the receipt (the matrix cannot stand on it then).
  bool CleanRun(const CommandSet& set, Size& size) {
    const Run run = matrix_.RunOnce({.set = &set});
    size.lines.push_back("clean run, " + set.name + ": 1 case");
    ++size.cases;
    Judge({&set, "[" + set.name + "] clean run", "[" + set.name + "] clean run"}, run);
    const fault_matrix::RunOutcome& outcome = run.outcome;
    if (outcome.state != "PRINTED" || outcome.error != "0" || outcome.registered != 1 || outcome.fileError) {
      report_.MatrixError("the clean run of the " + set.name + " did not print the receipt:\n" + run.statusText);
      return false;
    }
    // The name the run archives its log under, for the runs that find an earlier log of the receipt there.
    std::error_code noArchive;
    for (const auto& entry : std::filesystem::directory_iterator("PARAGONY/LOG", noArchive)) {
      archivedLog_ = entry.path().filename().string();
    }
    if (archivedLog_.empty()) {
      report_.MatrixError("the clean run of the " + set.name + " archived no log in PARAGONY/LOG");
      return false;
    }
    clean_[set.name] = run;
    return true;
  }

  void LibraryAnswers(const CommandSet& set, Size& size) {
    const std::vector<Target> targets = Targets(set);
    const std::vector<Answer> answers = Answers();
    unsigned cleanTargets = 0;
    unsigned cases = 0;
    for (const Target& target : targets) {
      cleanTargets += target.after ? 0 : 1;
      for (const Answer& answer : answers) {
        if (answer.errorNumberQueryOnly && target.entry != "LBERNRQ") continue;
        cases += AnswerCases(set, target, answer);
      }
    }
    size.cases += cases;
    std::string calls;
    for (const Target& target : targets) calls += (calls.empty() ? "" : ", ") + target.Name();
    size.lines.push_back(
        "library answers, " + set.name + ": " + std::to_string(targets.size()) + " calls (" +
        std::to_string(cleanTargets) + " of the clean run, " + std::to_string(targets.size() - cleanTargets) +
        " of failure paths) x " + std::to_string(answers.size() - 1) + " answers (" + std::to_string(answers.size()) +
        " for LBERNRQ) x " + std::to_string(kCancelBehaviours.size()) +
        " cancel behaviours (2 when the call is the cancel itself) = " + std::to_string(cases) + " cases");
    size.lines.push_back("  calls: " + calls);
  }

  void FileFaults(const CommandSet& set, Size& size) {
    struct PrinterCase {
      std::string name;
      std::vector<Fault> faults;
      bool acceptsCancelWhenClosed;
      bool earlierLog = false;
    };
    const Fault endLost{.entry = set.end, .call = 1, .lostAnswer = virtual_printer::kAnswerLost};
    const std::vector<PrinterCase> printers{
        {"a clean printer (the end accepted)", {}, false},
        {"a clean printer (the end accepted), a cancel answered 0 even with nothing open", {}, true},
        {"the end's answer lost (-21, carried out)", {endLost}, false},
        {"the end's answer lost (-21, carried out), a cancel answered 0 even with nothing open", {endLost}, true},
        {"a clean printer (the end accepted), an earlier log of the receipt in PARAGONY/LOG", {}, false, true},
    };
    unsigned cases = 0;
    for (const PrinterCase& printer : printers) {
      Setup base{.set = &set, .faults = printer.faults, .acceptsCancelWhenClosed = printer.acceptsCancelWhenClosed};
      if (printer.earlierLog) base.earlierLog = archivedLog_;
      const Run census = matrix_.RunOnce(base);
      const std::string noFault = "[" + set.name + "] " + printer.name + ": no file fault (the census)";
      if (Wanted(noFault)) Judge({&set, noFault, noFault}, census);
      ++cases;
      if (&printer == &printers.front() && !CensusComplete(set, census.census)) return;
      unsigned occurrences = 0;
      for (size_t op = 0; op < file_faults::kOperations; ++op) {
        for (size_t file = 0; file < file_faults::kFiles; ++file) {
          const file_faults::Site site{static_cast<file_faults::Operation>(op), static_cast<file_faults::File>(file)};
          const unsigned count = census.census[op][file];
          occurrences += count;
          for (unsigned occurrence = 1; occurrence <= count; ++occurrence) {
            for (const bool fromThenOn : {false, true}) {
              FileCase(set, printer.name, base, {site, occurrence, fromThenOn});
              ++cases;
            }
          }
        }
      }
      size.lines.push_back("file faults, " + set.name + ", " + printer.name + ": " + std::to_string(occurrences) +
                           " occurrences x 2 (once, from then on) + the census run");
    }
    size.lines.push_back("file faults, " + set.name + ": " + std::to_string(cases) + " cases");
    size.cases += cases;
  }

 private:
  bool Judge(const Case& c, const Run& run) { return report_.Judge(c, run); }

  bool Wanted(const std::string& description) const {
    return only_.empty() || description.find(only_) != std::string::npos;
  }

  std::vector<Target> Targets(const CommandSet& set) {
    std::vector<Target> targets;
    for (const NumberedCall& call : Numbered(clean_[set.name].outcome.journal)) {
      targets.push_back({call.entry, call.call, call.cancel, std::nullopt});
    }
    for (const Situation& situation : Situations(set)) {
      const Run run = matrix_.RunOnce({.set = &set, .faults = {situation.fault}});
      const std::vector<NumberedCall> calls = Numbered(run.outcome.journal);
      for (const Role role : situation.roles) {
        if (const std::optional<NumberedCall> call = CallInRole(calls, situation, role, set)) {
          targets.push_back({call->entry, call->call, call->cancel, situation});
        }
      }
    }
    return targets;
  }

  // The cases of one answer to one call, one per cancel behaviour; how many there are.
  unsigned AnswerCases(const CommandSet& set, const Target& target, const Answer& answer) {
    Fault fault = answer.fault;
    fault.entry = target.entry;
    fault.call = target.call;
    Setup setup{.set = &set, .faults = {fault}};
    if (target.after) setup.faults.push_back(target.after->fault);
    const std::string what = "[" + set.name + "] " + target.Name() + " answered " + answer.name;
    const std::string group = "[" + set.name + "] " + target.Name() + " answered " + answer.family;
    unsigned cases = 0;
    std::optional<unsigned> firstCancel;
    for (const CancelBehaviour& cancel : kCancelBehaviours) {
      if (target.cancel && cancel.way != CancelWay::Own && cancel.way != CancelWay::ZeroWhenClosed) continue;
      ++cases;
      const std::string description = what + "; " + cancel.name;
      if (!Wanted(description)) continue;
      if (cancel.way != CancelWay::Own && !firstCancel) {
        // The run with the printer's own cancel was left out: it still tells where the first cancel falls.
        firstCancel = FirstCancelCall(Numbered(matrix_.RunOnce(setup).outcome.journal), set);
      }
      Setup withCancel = setup;
      AddCancelFaults(cancel.way, set, firstCancel.value_or(1), withCancel);
      const Run run = matrix_.RunOnce(withCancel);
      // Up to the first cancel every behaviour's run is the own cancel's: it tells where that cancel falls.
      if (cancel.way == CancelWay::Own) firstCancel = FirstCancelCall(Numbered(run.outcome.journal), set);
      Judge({&set, description, group + "; " + cancel.name}, run);
    }
    return cases;
  }

  void FileCase(const CommandSet& set, const std::string& printer, const Setup& base, const file_faults::Fault& fault) {
    const std::string site =
        std::string(file_faults::NameOf(fault.site.operation)) + " of " + file_faults::NameOf(fault.site.file);
    const std::string mode = fault.fromThenOn ? "from then on" : "once";
    const std::string description =
        "[" + set.name + "] " + printer + ": " + site + " #" + std::to_string(fault.occurrence) + " failing " + mode;
    if (!Wanted(description)) return;
    Setup setup = base;
    setup.fileFault = fault;
    const Run run = matrix_.RunOnce(setup);
    if (run.fileFailures == 0) report_.MatrixError("the file fault was never met: " + description);
    Judge({&set, description, "[" + set.name + "] " + printer + ": " + site + " failing " + mode}, run);
  }

  // True when the census of a run on a clean printer saw every file and every operation; says what it missed.
  bool CensusComplete(const CommandSet& set, const file_faults::Census& census) {
    std::string missed;
    for (size_t file = 0; file < file_faults::kFiles; ++file) {
      unsigned total = 0;
      for (size_t op = 0; op < file_faults::kOperations; ++op) total += census[op][file];
      if (total == 0)
        missed += std::string(missed.empty() ? "" : ", ") + file_faults::NameOf(static_cast<file_faults::File>(file));
    }
    for (size_t op = 0; op < file_faults::kOperations; ++op) {
      unsigned total = 0;
      for (size_t file = 0; file < file_faults::kFiles; ++file) total += census[op][file];
      if (total == 0) {
        missed +=
            std::string(missed.empty() ? "" : ", ") + file_faults::NameOf(static_cast<file_faults::Operation>(op));
      }
    }
    std::cout << "census of a clean run, " << set.name << ":";
    for (size_t file = 0; file < file_faults::kFiles; ++file) {
      std::cout << "\n  " << file_faults::NameOf(static_cast<file_faults::File>(file)) << ":";
      for (size_t op = 0; op < file_faults::kOperations; ++op) {
        if (census[op][file] > 0) {
          std::cout << ' ' << file_faults::NameOf(static_cast<file_faults::Operation>(op)) << ' ' << census[op][file];
        }
      }
    }
    std::cout << '\n';
    for (const std::string& path : file_faults::OtherPaths())
      std::cout << "  (also used, none of the run's files: " << path << ")\n";
    if (missed.empty()) return true;
    report_.MatrixError("the file functions defined here never saw " + missed +
                        " in a clean run: the platform code's calls do not reach them, so no file fault would land");
    return false;
  }

  Matrix& matrix_;
  Report& report_;
  std::string only_;
  std::map<std::string, Run> clean_;
  std::string archivedLog_;
};

struct Options {
  Detail detail = Detail::Violations;
  std::string only;
};

std::optional<Options> ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--one-line") {
      options.detail = Detail::ViolationLines;
    } else if (argument == "--all") {
      options.detail = Detail::EveryCase;
    } else if (argument == "--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else {
      std::cerr << "usage: fault_matrix [--one-line | --all] [--only TEXT]\n"
                   "  --one-line   one line per broken rule instead of the whole case\n"
                   "  --all        every case whole, also those that break no rule\n"
                   "  --only TEXT  only the cases whose description holds TEXT\n";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ReadOptions(argc, argv);
  if (!options) return 2;
  const auto start = std::chrono::steady_clock::now();
  try {
    Matrix matrix;
    Report report(options->detail);
    Driver driver(matrix, report, options->only);
    Size size;
    for (const CommandSet& set : kCommandSets) {
      if (!driver.CleanRun(set, size)) break;
      driver.LibraryAnswers(set, size);
      driver.FileFaults(set, size);
    }
    report.Summary();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "\n=== the matrix\n";
    for (const std::string& line : size.lines) std::cout << line << '\n';
    std::cout << "total: " << size.cases << " cases (" << report.Cases() << " run and judged), "
              << report.ViolatingCases() << " violating, " << report.MatrixErrors() << " matrix errors, in "
              << std::lround(seconds) << " s\n";
    return report.ViolatingCases() == 0 && report.MatrixErrors() == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::cout << "MATRIX ERROR: " << error.what() << '\n';
    return 1;
  }
}
