// A whole run of the driver in this process against the scripted virtual printer. Input: a selector byte (one of
// eight command lines; bit 3 creates PARAGONY, switching the run log on), the job file, then after a line "%%" the
// printer's script (without kill and wire-time directives), then after another "%%" line a STATUS.INI that the host
// left. A script line "!" and four bytes is a fault in a compact form (see Directive). After the run:
// - STATUS.INI exists with ERROR 0..255, VERSION, CODE equal to the job's CODE, STATE NOT PRINTED/UNKNOWN/PRINTED;
//   the host's own keys keep their values; INTERNAL ERROR only with ERROR 255;
// - from the journal of library calls: STATE is PRINTED exactly when an end of receipt was answered 0 with no
//   timeout so far; ERROR=0 only with PRINTED; at most one end and one cancel; no receipt command after a timeout,
//   after a registered end, or to a printer whose status forbids a receipt (which is reported NOT PRINTED, as the
//   driver's finding 255); only the commands of the command set the command line selects;
// - when every fault only makes calls fail, from the printer itself: at most one receipt closed; PRINTED exactly
//   when it registered one; ERROR=0 exactly then (the port closing well); a receipt open before the run is left
//   as it was; NOT PRINTED leaves no receipt open;
// - with the run log on, drv.log is archived once in PARAGONY/LOG as <identifier>.log.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command/thermal_func.h"
#include "driver/run_driver.h"
#include "fuzz/fuzz_support.h"
#include "platform/command_line.h"
#include "platform/ini_file.h"
#include "platform/name_compare.h"
#include "platform/platform_error.h"
#include "printer/dru_fisk.h"
#include "status/status_keys.h"
#include "status/status_report.h"
#include "tests/test_support.h"
#include "virtual_printer/fault_plan.h"
#include "virtual_printer/in_process_control.h"
#include "virtual_printer/journal_format.h"
#include "virtual_printer/printer_script.h"

namespace {

using fuzz::Check;

constexpr std::size_t kMaxJobBytes = 2048;
constexpr std::size_t kMaxScriptBytes = 1024;
constexpr std::size_t kMaxStatusBytes = 1024;
constexpr std::size_t kMaxSections = 48;  // bounds the positions, so that each run stays fast
constexpr std::string_view kSeparator = "\n%%\n";
const std::string kMissing = "\nmissing";  // no INI value holds a line end

struct CommandLine {
  std::vector<std::string> arguments;
  bool oldCommandSet;
};

const std::array<CommandLine, 8> kCommandLines = {{
    {{"fiscal-driver"}, false},
    {{"fiscal-driver", "1"}, false},
    {{"fiscal-driver", "1", "s"}, true},
    {{"fiscal-driver", "2", "sS"}, true},
    {{"fiscal-driver", "1", "S", "ignored"}, true},
    {{"fiscal-driver", "0"}, false},
    {{"fiscal-driver", "256", "Ss"}, false},
    {{"fiscal-driver", "COM1"}, false},
}};

struct Input {
  const CommandLine* commandLine = nullptr;
  bool runLog = false;
  std::string_view job;
  std::string_view script;
  std::string_view status;
};

std::string_view NextPart(std::string_view& rest) {
  const std::size_t end = rest.find(kSeparator);
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + kSeparator.size());
  return part;
}

std::optional<Input> Decode(std::string_view data) {
  if (data.empty()) return std::nullopt;
  Input input;
  const auto selector = static_cast<unsigned char>(data.front());
  input.commandLine = &kCommandLines[selector % kCommandLines.size()];
  input.runLog = (selector & 0x08) != 0;
  std::string_view rest = data.substr(1);
  input.job = NextPart(rest);
  input.script = NextPart(rest);
  input.status = rest;
  const bool small = input.job.size() <= kMaxJobBytes && input.script.size() <= kMaxScriptBytes &&
                     input.status.size() <= kMaxStatusBytes;
  if (!small || static_cast<std::size_t>(std::count(input.job.begin(), input.job.end(), '[')) > kMaxSections) {
    return std::nullopt;
  }
  return input;
}

// A line "!" and four bytes stands for a fault that mutations can steer byte by byte, which they hardly do with
// the words of a directive: fail or timeout, the entry point, the call (0 = every call, 1..3) and the result.
std::string Directive(std::string_view line) {
  constexpr std::size_t kFaultBytes = 5;
  if (!line.starts_with('!') || line.size() < kFaultBytes) return std::string(line);
  static constexpr std::array<int, 6> kResults{0, -1, -4, -5, -20, -25};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(line[i]); };
  return std::string(byte(1) % 2 == 0 ? "fail " : "timeout ") +
         std::string(kLibraryEntryPoints[byte(2) % kLibraryEntryPoints.size()]) + " " + std::to_string(byte(3) % 4) +
         " " + std::to_string(kResults[byte(4) % kResults.size()]);
}

// Applies the script line by line, leaving out what would end the process or make every call wait.
void ApplyScript(std::string_view script) {
  std::ostream discard(nullptr);
  for (std::size_t start = 0; start < script.size();) {
    const std::size_t end = std::min(script.find('\n', start), script.size());
    const std::string line = Directive(script.substr(start, end - start));
    start = end + 1;
    virtual_printer::VirtualPrinter probePrinter;
    virtual_printer::FaultPlan probeFaults;
    virtual_printer::ApplyScript(line, "probe", probePrinter, probeFaults, discard);
    const auto& faults = probeFaults.Faults();
    const bool kills =
        std::any_of(faults.begin(), faults.end(), [](const virtual_printer::Fault& f) { return f.kill; });
    if (!kills && !probePrinter.WireTime)
      virtual_printer::ApplyScript(line, "fuzz", virtual_printer::Printer(), virtual_printer::Faults(), discard);
  }
}

// True when every armed fault only makes its call fail: the printer is then never said to have done what it
// did not do, and what it did can be held against the status file.
bool FaultsOnlyFail() {
  const auto& faults = virtual_printer::Faults().Faults();
  return std::all_of(faults.begin(), faults.end(), [](const virtual_printer::Fault& f) {
    return f.result.has_value() && *f.result != 0 && !f.storedByte.has_value();
  });
}

// One call of the journal; the script holds no kill directive, so every call has its result.
struct Call {
  std::string entry;
  std::string arguments;
  int result = 0;
  std::string output;
  bool timeout = false;
};

Call ParseCall(std::string_view line) {
  const std::optional<virtual_printer::JournalCall> call = virtual_printer::ParseJournalLine(line);
  Check(call.has_value() && call->result.has_value(), "a journal line is a call with its result");
  return {call->entry, call->arguments, *call->result, call->output, call->callbackResult.has_value()};
}

bool IsEnd(const Call& call) {
  return call.entry == "LBTRXEND1" || (call.entry == "LBTREXIT_A" && call.arguments.starts_with("{1,"));
}

bool IsCancel(const Call& call) {
  return call.entry == "LBTREXITCAN" || (call.entry == "LBTREXIT_A" && call.arguments.starts_with("{0,"));
}

bool IsTransaction(const Call& call) {
  return call.entry == "LBTRSHDR" || call.entry == "LBTRSLN" || call.entry == "O_LBTRSLN" || IsEnd(call) ||
         IsCancel(call);
}

// The status bytes a successful status call handed back: "[b0,b1,...]".
std::vector<int> BytesOf(const Call& call) {
  std::vector<int> bytes;
  std::string_view list = call.output;
  if (!list.starts_with('[')) return bytes;
  list.remove_prefix(1);
  while (!list.empty()) {
    int byte = 0;
    const auto [next, error] = std::from_chars(list.data(), list.data() + list.size(), byte);
    if (error != std::errc{}) break;
    bytes.push_back(byte);
    list = list.substr(static_cast<std::size_t>(next - list.data()) + 1);
  }
  return bytes;
}

// True when the call told the driver that the printer may not take a receipt now.
bool RefusesReceipt(const Call& call) {
  if (call.result != 0) return false;
  const std::vector<int> bytes = BytesOf(call);
  if (call.entry == "GetStatus_Printer" && bytes.size() == 3) return bytes[0] == 0 || bytes[1] != 0 || bytes[2] != 0;
  if (call.entry == "GetStatus_CashRegister" && bytes.size() == 4) return bytes[2] != 0;
  return false;
}

// What the printer had before the run.
struct PrinterBefore {
  bool receiptOpen = false;
  int lines = 0;
  int completed = 0;
  int cancelled = 0;
};

PrinterBefore Remember(const virtual_printer::VirtualPrinter& printer) {
  return {printer.ReceiptOpen(), printer.LineCount(), printer.CompletedReceipts, printer.CancelledReceipts};
}

// Every key of the host's status file, by section, except the driver's own.
using HostKeys = std::map<std::pair<std::string, std::string>, std::string>;

bool IsDriverKey(const std::string& section, const std::string& key) {
  return std::any_of(kStatusKeys.begin(), kStatusKeys.end(), [&](StatusKey driverKey) {
    return fuzz::Folded(section) == driverKey.Section && fuzz::Folded(key) == driverKey.Name;
  });
}

std::string Read(const TIniFile& status, StatusKey key, const std::string& def) {
  return status.ReadValue(key.Section, key.Name, def);
}

HostKeys HostKeysOf(const TIniFile& status) {
  HostKeys keys;
  for (const std::string& section : status.ReadSectionNames()) {
    for (const std::string& key : status.ReadKeyNames(section)) {
      if (IsDriverKey(section, key)) continue;
      keys.emplace(std::pair(fuzz::Folded(section), fuzz::Folded(key)), status.ReadValue(section, key, kMissing));
    }
  }
  return keys;
}

std::size_t InternalErrorLines(const TIniFile& status) {
  const std::vector<std::string> keys = status.ReadKeyNames(kInternalErrorKey.Section);
  return static_cast<std::size_t>(std::count_if(
      keys.begin(), keys.end(), [](const std::string& k) { return fuzz::Folded(k) == kInternalErrorKey.Name; }));
}

// The run's flags back at their starting values and a fresh printer, as a new process has them.
void ResetRun() {
  virtual_printer::Reset();
  NewHomologation = true;
  TimeoutAbort = false;
  LogEnabled = false;
  if (RunLog.IsOpen()) RunLog.Discard();
}

struct Status {
  std::string error;
  std::string state;
  std::string code;
  bool internalError = false;
};

Status ReadStatus() {
  Check(ReadBytes("STATUS.INI").has_value(), "the run leaves STATUS.INI");
  const TIniFile status(".\\STATUS.INI");
  Status read{Read(status, kErrorKey, kMissing), Read(status, kStateKey, kMissing), Read(status, kCodeKey, kMissing),
              Read(status, kInternalErrorKey, kMissing) != kMissing};
  int number = -1;
  const auto [end, error] = std::from_chars(read.error.data(), read.error.data() + read.error.size(), number);
  Check(error == std::errc{} && end == read.error.data() + read.error.size() && number >= 0 && number <= 255,
        "ERROR is a number from 0 to 255");
  Check(read.state == "NOT PRINTED" || read.state == "UNKNOWN" || read.state == "PRINTED",
        "STATE is NOT PRINTED, UNKNOWN or PRINTED");
  Check(!Read(status, kVersionKey, "").empty(), "VERSION is written");
  const std::string cause = Read(status, kCauseKey, kMissing);
  Check(ReceiptCauseFromText(cause).has_value(), "CAUSE is one of its words");
  Check(read.error != "0" || cause == "NONE", "ERROR=0 goes with CAUSE=NONE");
  Check(cause != "NONE" || read.state == "PRINTED", "CAUSE=NONE goes with a registered receipt");
  Check(cause != "UNFINISHED", "a run that ends leaves the cause of its last report");
  const std::string endSent = Read(status, kEndKey, kMissing);
  Check(endSent == "SENT" || endSent == "NOT SENT", "END is SENT or NOT SENT");
  Check(read.state != "PRINTED" || endSent == "SENT", "only a receipt whose end was sent is PRINTED");
  Check(read.state != "UNKNOWN" || !Read(status, kPortKey, "").empty(), "an UNKNOWN receipt names its port");
  Check(Read(status, kResolvedKey, kMissing) == kMissing, "a run leaves no earlier receipt's RESOLVED");
  return read;
}

bool PortClosed(const std::vector<Call>& calls) {
  return std::all_of(calls.begin(), calls.end(),
                     [](const Call& c) { return c.entry != "Port_Close" || c.result == 0; });
}

// What the library told the driver, against the status file and the command set.
void CheckAgainstJournal(const std::vector<Call>& calls, const Status& status, bool oldCommandSet) {
  bool timedOut = false;
  bool refused = false;
  bool registered = false;
  int ends = 0;
  int cancels = 0;
  for (const Call& call : calls) {
    if (IsTransaction(call)) {
      // The lines of a receipt go on while each is answered 0, even after a timeout; the step after them
      // sees the timeout, and nothing else follows.
      const bool line = call.entry == "LBTRSLN" || call.entry == "O_LBTRSLN";
      Check(!timedOut || line, "no receipt command but a line goes out after the printer did not answer");
      Check(!refused, "no receipt command goes to a printer that may not take one");
      Check(!registered, "nothing follows a registered receipt");
    }
    ends += IsEnd(call) ? 1 : 0;
    cancels += IsCancel(call) ? 1 : 0;
    if (IsEnd(call) && call.result == 0 && !call.timeout && !timedOut) registered = true;
    timedOut = timedOut || call.timeout;
    refused = refused || RefusesReceipt(call);
    const bool oldOnly = call.entry == "O_LBFSTRQ" || call.entry == "O_LBTRSLN" || call.entry == "LBTREXIT_A";
    const bool newOnly =
        call.entry == "LBFSTRQ" || call.entry == "LBTRSLN" || call.entry == "LBTRXEND1" || call.entry == "LBTREXITCAN";
    Check(oldCommandSet ? !newOnly : !oldOnly, "the command set is the one the command line selects");
  }
  Check(ends <= 1 && cancels <= 1, "a receipt is ended or cancelled at most once");
  Check((status.state == "PRINTED") == registered,
        "STATE is PRINTED exactly when the end of the receipt was answered 0 without a timeout");
  if (status.error == "0") Check(status.state == "PRINTED", "ERROR=0 only with STATE=PRINTED");
  if (refused) {
    // The printer's own error number, when it gives one, wins over the device state in the report.
    Check(status.state == "NOT PRINTED" && status.error != "0", "a printer that may not take a receipt gets none");
  }
}

// What the printer did, when every fault only made calls fail.
void CheckAgainstPrinter(const std::vector<Call>& calls, const Status& status, const PrinterBefore& before) {
  const virtual_printer::VirtualPrinter& printer = virtual_printer::Printer();
  const int completed = printer.CompletedReceipts - before.completed;
  const int cancelled = printer.CancelledReceipts - before.cancelled;
  Check(completed >= 0 && completed <= 1 && cancelled >= 0 && cancelled <= 1, "a run closes at most one receipt");
  Check((completed == 1) == (status.state == "PRINTED"), "STATE is PRINTED exactly when the printer registered it");
  if (PortClosed(calls))
    Check((completed == 1) == (status.error == "0"), "ERROR=0 exactly when the printer registered it");
  if (before.receiptOpen) {
    Check(printer.ReceiptOpen() && printer.LineCount() == before.lines && completed == 0 && cancelled == 0,
          "a receipt the run did not open is neither touched, ended nor cancelled");
  } else if (status.state == "NOT PRINTED") {
    Check(!printer.ReceiptOpen(), "NOT PRINTED leaves no receipt of the run open");
  }
}

std::string Trimmed(std::string text) {
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && blank(text.back())) text.pop_back();
  const auto first = std::find_if_not(text.begin(), text.end(), blank);
  return std::string(first, text.end());
}

// Whether STATUS.INI has a CODE line (the key in any spelling) whose value bytes are the code. The value is
// copied as read; what a reader makes of it again (blanks, quotes) is the reader's.
bool CodeLineHolds(const std::string& code) {
  const std::string text = ReadBytes("STATUS.INI").value_or("");
  // Lines end at LF, CR or CR LF, as the reader ends them.
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string line = text.substr(start, end - start);
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos && CompareNames(Trimmed(line.substr(0, equals)), kCodeKey.Name) == 0 &&
        line.substr(equals + 1) == code) {
      return true;
    }
    start = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
  }
  return false;
}

void CheckStatusFile(const std::string& jobCode, const HostKeys& hostKeys, bool internalErrorOnce) {
  const TIniFile status(".\\STATUS.INI");
  Check(CodeLineHolds(jobCode), "CODE is the job file's value as read, copied unchanged");
  if (internalErrorOnce && Read(status, kErrorKey, "") != "255") {
    Check(Read(status, kInternalErrorKey, kMissing) == kMissing, "INTERNAL ERROR only with 255");
  }
  Check(HostKeysOf(status) == hostKeys, "the host's own keys keep their values");
}

void CheckRunLog() {
  Check(std::filesystem::is_directory("PARAGONY/LOG"), "the run log's archive folder is made");
  Check(!ReadBytes("drv.log").has_value(), "the run log is moved away at the end");
  std::size_t archived = 0;
  for (const auto& entry : std::filesystem::directory_iterator("PARAGONY/LOG")) {
    Check(entry.path().filename().string().ends_with(".log"), "the run log is archived as <identifier>.log");
    ++archived;
  }
  Check(archived == 1, "the run log is archived once");
}

void Run(const Input& input) {
  fuzz::ClearWorkingDirectory();
  ResetRun();
  std::ostringstream paper;
  virtual_printer::Printer().SetPaper(&paper);
  ApplyScript(input.script);
  if (!input.job.empty()) WriteBytes("PARAGON.INI", input.job);
  if (!input.status.empty()) WriteBytes("STATUS.INI", input.status);
  if (input.runLog) std::filesystem::create_directory("PARAGONY");
  SetCommandLine(input.commandLine->arguments);

  const TIniFile job(".\\PARAGON.INI");
  const std::string jobCode = job.ReadValue("DRIVER TEST", "CODE", "");
  const TIniFile hostStatus(".\\STATUS.INI");
  const HostKeys hostKeys = HostKeysOf(hostStatus);
  const bool internalErrorOnce = InternalErrorLines(hostStatus) <= 1;
  const bool faultsOnlyFail = FaultsOnlyFail();
  const PrinterBefore before = Remember(virtual_printer::Printer());

  try {
    RunDriver();
  } catch (const FileError& error) {
    Check(false, std::string("no file of a scratch directory fails to be written: ") + error.what());
  }

  std::vector<Call> calls;
  for (const std::string& line : virtual_printer::JournalLines()) calls.push_back(ParseCall(line));
  const Status status = ReadStatus();
  CheckAgainstJournal(calls, status, input.commandLine->oldCommandSet);
  if (faultsOnlyFail) CheckAgainstPrinter(calls, status, before);
  CheckStatusFile(jobCode, hostKeys, internalErrorOnce);
  if (input.runLog) CheckRunLog();
  virtual_printer::Printer().SetPaper(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Input> input = Decode(fuzz::TextOf(data, size));
  if (!input) return 0;
  const fuzz::ScratchWorkingDirectory scratch;
  Run(*input);
  return 0;
}
