#include "printertool/resolve_command.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "platform/cp1250.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "printer/ini_files.h"
#include "printertool/paper_search.h"
#include "printertool/printer_reading.h"
#include "printertool/printer_tool.h"
#include "printertool/receipt_clearing.h"
#include "status/status_keys.h"
#include "status/status_report.h"
#include "util/json_writer.h"
#include "util/translation.h"

namespace {

// What resolve found and did.
enum class Outcome {
  NothingToResolve,  // STATE is not UNKNOWN
  Cancelled,         // the printer held the receipt open and took the cancel: NOT PRINTED
  EndNotSent,        // nothing open and the end never sent: NOT PRINTED
  PersonSettles,     // nothing open and the end sent: a person settles it from the paper
  VerdictRecorded,   // a person's verdict is recorded
  MendPrinter,       // the printer holds the receipt open and keeps it: mend the printer, resolve again
  NoAnswer,          // the printer could not be asked
  PrinterBusy,       // a run is working on the printer
  DirectoryBusy,     // a run holds the directory
  Refused,           // nothing done: wrong port or command set, no usable STATUS.INI, a verdict out of place
};

struct OutcomeWords {
  Outcome What;
  int ExitCode;
  const char* Word;     // for programs (JSON "outcome")
  const char* Next;     // what the host does next, for programs (JSON "next")
  const char* Message;  // for programs (JSON "message")
};

constexpr OutcomeWords kOutcomes[] = {
    {Outcome::NothingToResolve, kToolDone, "nothing to resolve", "read STATE", "STATE is not UNKNOWN"},
    {Outcome::Cancelled, kToolDone, "cancelled", "send again",
     "the receipt left open was cancelled: it is not registered"},
    {Outcome::EndNotSent, kToolDone, "end not sent", "send again",
     "no receipt is open and the run never sent the end: it is not registered"},
    {Outcome::PersonSettles, kToolPersonSettles, "person settles", "person settles",
     "no receipt is open and the run sent the end: a person settles it from the paper"},
    {Outcome::VerdictRecorded, kToolDone, "verdict recorded", "read STATE", "the person's verdict is recorded"},
    {Outcome::MendPrinter, kToolMendPrinter, "mend the printer", "resolve again",
     "the printer holds the receipt open: it is not registered, but stays there"},
    {Outcome::NoAnswer, kToolNoPrinter, "no answer", "resolve again", "the printer could not be asked"},
    {Outcome::PrinterBusy, kToolPrinterBusy, "printer busy", "resolve again",
     "a receipt is being printed on the printer: it was not asked"},
    {Outcome::DirectoryBusy, kToolDirectoryBusy, "directory busy", "resolve again",
     "a run is working in the directory: nothing asked, nothing changed"},
    {Outcome::Refused, kToolWrongUse, "refused", "mend the command", "nothing asked, nothing changed"},
};

const OutcomeWords& WordsOf(Outcome outcome) {
  return *std::find_if(std::begin(kOutcomes), std::end(kOutcomes),
                       [outcome](const OutcomeWords& words) { return words.What == outcome; });
}

// What one resolve found and did, for a person and for a program.
struct Report {
  Outcome What = Outcome::Refused;
  std::string Problem;      // why not done or not asked, for a person
  std::string Done;         // what was done, for a person
  std::string StateBefore;  // STATUS.INI's STATE as found (UTF-8)
  std::optional<TReceiptState> StateAfter;
  std::optional<TResolution> Resolved;
  std::optional<ReceiptToFind> LookFor;
  bool PrinterAsked = false;
  std::string Port;  // the port asked, "COMn"
  bool OldCommandSet = false;
  std::string ResolveCommand;
};

std::string Read(const TStatusIni& status, StatusKey key) { return status.ReadValue(key.Section, key.Name, ""); }

// The command line that resolves this directory's receipt again, for the person who settles it.
std::string ResolveCommand(const PrinterToolOptions& options) {
  std::string command = "fiscal-printer --port " + options.port + (options.old ? " --old" : "") + " resolve";
  if (options.directory != ".") command += " \"" + options.directory + "\"";
  return command;
}

// Records how the receipt was settled; a status file that cannot be written leaves the receipt UNKNOWN.
void Record(TStatusIni& status, TReceiptState state, TResolution resolution, Report& report) {
  try {
    WriteResolution(status, state, resolution);
  } catch (const FileError& error) {
    report.What = Outcome::Refused;
    report.Problem = Format(Tr("STATUS.INI still says UNKNOWN: {0}"), {FileErrorText(error)});
    return;
  }
  report.StateAfter = state;
  report.Resolved = resolution;
}

// Each session ends, and gives the printer up, before STATUS.INI is written.
OpenReceiptAnswer AskTheReceiptsPrinter(const PrinterToolOptions& options) {
  PrinterSession session(options.port, options.old);
  return AskForOpenReceipt(session);
}

ClearingResult ClearTheReceiptsPrinter(const PrinterToolOptions& options) {
  PrinterSession session(options.port, options.old);
  return ClearOpenReceipt(session);
}

// resolve --printed / --not-printed: a person found the receipt on the paper, or found that it is not there. The
// paper alone proves a receipt registered; only the printer's word proves that nothing of it is open.
void RecordVerdict(const PrinterToolOptions& options, TStatusIni& status, Report& report) {
  const bool printed = options.verdict == Verdict::Printed;
  const OpenReceiptAnswer asked = AskTheReceiptsPrinter(options);
  switch (asked.Outcome) {
    case OpenReceipt::Open:
      // An open receipt is not registered, and cancelling it settles the receipt by program.
      report.What = Outcome::MendPrinter;
      report.PrinterAsked = true;
      report.Problem = Format(Tr("the printer holds a receipt open: run {0} without a verdict first; STATE stays "
                                 "UNKNOWN"),
                              {report.ResolveCommand});
      return;
    case OpenReceipt::Busy:
    case OpenReceipt::NoAnswer:
      if (!printed) {
        report.What = asked.Outcome == OpenReceipt::Busy ? Outcome::PrinterBusy : Outcome::NoAnswer;
        report.Problem = Format(
            Tr("cannot ask the printer: {0}. Recording NOT PRINTED needs the printer's word that it holds nothing of "
               "the receipt open: record it again when the printer answers; until then STATE stays UNKNOWN, and the "
               "receipt is not sent again"),
            {DescribeFailure(*asked.Failure)});
        return;
      }
      report.Done = Format(Tr("The printer could not be asked whether it holds the receipt open ({0}): PRINTED is "
                              "recorded on the word of the paper alone."),
                           {DescribeFailure(*asked.Failure)});
      break;
    case OpenReceipt::None:
      report.PrinterAsked = true;
      break;
  }
  report.What = Outcome::VerdictRecorded;
  Record(status, printed ? TReceiptState::Printed : TReceiptState::NotPrinted, TResolution::Person, report);
}

// resolve: the printer is asked; only what it holds, and whether the run sent the end, decide.
void ResolveByProgram(const PrinterToolOptions& options, TStatusIni& status, Report& report) {
  const ClearingResult cleared = ClearTheReceiptsPrinter(options);
  report.PrinterAsked = cleared.Outcome != Clearing::Busy && cleared.Outcome != Clearing::NoAnswer;
  switch (cleared.Outcome) {
    case Clearing::Busy:
      report.What = Outcome::PrinterBusy;
      report.Problem = ClearingProblem(cleared) + Tr("; STATE stays UNKNOWN");
      return;
    case Clearing::NoAnswer:
      report.What = Outcome::NoAnswer;
      report.Problem = ClearingProblem(cleared) + Tr("; STATE stays UNKNOWN");
      return;
    case Clearing::StillOpen:
      report.What = Outcome::MendPrinter;
      report.Problem = ClearingProblem(cleared) + ". " +
                       Tr("The receipt is open, so not registered, but stays on the printer: mend the printer (paper, "
                          "cover) and resolve again; STATE stays UNKNOWN");
      return;
    case Clearing::Cancelled:
      report.What = Outcome::Cancelled;
      report.Done = Tr("cancelled the receipt left open: it is not registered (safe to send again)");
      Record(status, TReceiptState::NotPrinted, TResolution::Cancelled, report);
      return;
    case Clearing::NothingOpen:
      break;
  }
  // Only the end registers a receipt: one never sent, and not held open on the printer it was opened on, is not on
  // the printer.
  if (Read(status, kEndKey) == EndSentText(false) && !Read(status, kPortKey).empty()) {
    report.What = Outcome::EndNotSent;
    report.Done =
        Tr("no receipt is open on the printer and the run never sent the receipt's end: it is not "
           "registered (safe to send again)");
    Record(status, TReceiptState::NotPrinted, TResolution::EndNotSent, report);
    return;
  }
  report.What = Outcome::PersonSettles;
  report.Done =
      Tr("no receipt is open on the printer, and the run sent the receipt's end: the printer may have "
         "registered it. STATE stays UNKNOWN.");
  const TParagonIni job;
  report.LookFor = DescribeReceiptToFind(status, job, options.old);
}

bool SamePort(const std::string& one, const std::string& other) {
  return std::equal(one.begin(), one.end(), other.begin(), other.end(), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
}

// The options for the receipt's printer: the port it was opened on (PORT) when none was named, and the command set
// it was sent with (COMMAND SET). Nothing, after saying why, when another port or command set was named: that
// printer, or those commands, say nothing about this receipt.
std::optional<PrinterToolOptions> ForTheReceipt(PrinterToolOptions options, const TStatusIni& status, Report& report) {
  const std::string receiptPort = Read(status, kPortKey);
  if (!receiptPort.empty()) {
    if (!options.portGiven && receiptPort.size() > 3 && SamePort(receiptPort.substr(0, 3), "COM")) {
      options.port = receiptPort.substr(3);
    }
    if (!SamePort("COM" + options.port, receiptPort)) {
      report.Problem = Format(Tr("the receipt was opened on {0} (STATUS.INI's PORT), not on COM{1}: nothing asked, "
                                 "nothing changed"),
                              {Utf8FromCp1250(receiptPort), options.port});
      return std::nullopt;
    }
  }
  const std::optional<bool> old = OldCommandSetFor(Read(status, kCommandSetKey), options.old);
  if (!old) {
    report.Problem =
        Tr("the receipt was sent in the new command set (STATUS.INI's COMMAND SET=NEW), not with "
           "--old: nothing asked, nothing changed");
    return std::nullopt;
  }
  options.old = *old;
  return options;
}

// resolve, in the receipt's working directory, holding its lock.
void ResolveHere(const PrinterToolOptions& named, Report& report) {
  const std::string statusPath = LocalPath(".\\STATUS.INI");
  if (!IsRegularFile(statusPath) || IsLink(statusPath) || !ReadWholeFile(statusPath)) {
    report.Problem = Format(Tr("no readable STATUS.INI in {0}"), {named.directory});
    return;
  }
  TStatusIni status;
  const std::string state = Read(status, kStateKey);
  report.StateBefore = Utf8FromCp1250(state);
  if (state.empty()) {
    report.Problem = Tr("STATUS.INI has no [RECEIPT] STATE");
    return;
  }
  if (state != ReceiptStateText(TReceiptState::Unknown)) {
    if (named.verdict != Verdict::None) {
      report.Problem =
          Format(Tr("STATE={0}: only a receipt left UNKNOWN takes a verdict; nothing changed"), {report.StateBefore});
      return;
    }
    report.What = Outcome::NothingToResolve;
    report.Done = Format(Tr("STATE={0}: nothing to resolve"), {report.StateBefore});
    return;
  }
  const std::optional<PrinterToolOptions> options = ForTheReceipt(named, status, report);
  if (!options) return;
  report.Port = "COM" + options->port;
  report.OldCommandSet = options->old;
  report.ResolveCommand = ResolveCommand(*options);
  if (options->verdict != Verdict::None) {
    RecordVerdict(*options, status, report);
  } else {
    ResolveByProgram(*options, status, report);
  }
}

Report ResolveIn(const PrinterToolOptions& options) {
  Report report;
  report.Port = "COM" + options.port;
  report.OldCommandSet = options.old;
  report.ResolveCommand = ResolveCommand(options);
  if (std::optional<std::string> problem = DeviceNamedDirectory(options.directory)) {
    report.Problem = std::move(*problem);
    return report;
  }
  try {
    SetWorkingDirectory(options.directory);
  } catch (const FileError& failure) {
    report.Problem = FileErrorText(failure);
    return report;
  }
  try {
    // As a run takes it: while a run works in the directory, its outcome is not ours to touch.
    const ExclusiveFileLock lock(LocalPath(".\\DRIVER.LCK"));
    ResolveHere(options, report);
  } catch (const FileLockedError&) {
    report.What = Outcome::DirectoryBusy;
    report.Problem =
        Format(Tr("a run is working in {0} (DRIVER.LCK is held): nothing asked, nothing changed"), {options.directory});
  } catch (const FileError& failure) {
    report.What = Outcome::Refused;
    report.Problem = FileErrorText(failure);
  }
  return report;
}

void WriteText(const Report& report, std::ostream& out, std::ostream& errors) {
  if (!report.Problem.empty()) errors << "fiscal-printer: " << report.Problem << '\n';
  if (!report.Done.empty()) out << report.Done << '\n';
  if (report.StateAfter && report.Resolved) {
    out << Format(Tr("STATUS.INI now says STATE={0} (RESOLVED={1})"),
                  {ReceiptStateText(*report.StateAfter), ResolutionText(*report.Resolved)})
        << '\n';
  }
  if (report.LookFor) WriteWhatToLookFor(*report.LookFor, report.ResolveCommand, out);
}

void WriteJson(const Report& report, const PrinterToolOptions& options, std::ostream& out) {
  const OutcomeWords& words = WordsOf(report.What);
  JsonWriter json(out);
  const auto text = [&](const char* key, const std::optional<std::string>& value) {
    json.Key(key);
    json.StringOrNull(value);
  };
  json.BeginObject();
  text("directory", options.directory);
  text("port", Utf8FromCp1250(report.Port));
  text("commandSet", CommandSetText(report.OldCommandSet));
  text("outcome", words.Word);
  json.Key("exitCode");
  json.Number(words.ExitCode);
  text("next", words.Next);
  text("stateBefore", report.StateBefore.empty() ? std::nullopt : std::optional(report.StateBefore));
  const std::optional<std::string> after =
      report.StateAfter ? std::optional<std::string>(ReceiptStateText(*report.StateAfter))
                        : (report.StateBefore.empty() ? std::nullopt : std::optional(report.StateBefore));
  text("state", after);
  text("resolved", report.Resolved ? std::optional<std::string>(ResolutionText(*report.Resolved)) : std::nullopt);
  json.Key("printerAsked");
  json.Bool(report.PrinterAsked);
  json.Key("lookFor");
  if (report.LookFor) {
    WriteReceiptToFind(*report.LookFor, json);
  } else {
    json.Null();
  }
  json.Key("commands");
  json.BeginObject();
  text("resolveAgain", report.ResolveCommand);
  text("printed", report.ResolveCommand + " --printed");
  text("notPrinted", report.ResolveCommand + " --not-printed");
  json.End();
  text("message", words.Message);
  json.End();
}

}  // namespace

int Resolve(const PrinterToolOptions& options, std::ostream& out, std::ostream& errors) {
  const Report report = ResolveIn(options);
  if (options.json) {
    WriteJson(report, options, out);
  } else {
    WriteText(report, out, errors);
  }
  return WordsOf(report.What).ExitCode;
}
