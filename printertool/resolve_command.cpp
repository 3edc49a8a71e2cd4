#include "printertool/resolve_command.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/cp1250.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "printer/ini_files.h"
#include "printertool/paper_search.h"
#include "printertool/printer_tool.h"
#include "printertool/receipt_clearing.h"
#include "status/status_keys.h"
#include "status/status_report.h"

namespace {

int Refuse(std::ostream& errors, int code, const std::string& problem) {
  errors << "fiscal-printer: " << problem << '\n';
  return code;
}

std::string Read(const TStatusIni& status, StatusKey key) { return status.ReadValue(key.Section, key.Name, ""); }

// The command line that resolves this directory's receipt again, for the person who settles it.
std::string ResolveCommand(const PrinterToolOptions& options) {
  std::string command = "fiscal-printer --port " + options.port + (options.old ? " --old" : "") + " resolve";
  if (options.directory != ".") command += " \"" + options.directory + "\"";
  return command;
}

// Records how the receipt was settled; a status file that cannot be written leaves the receipt UNKNOWN.
int Record(TStatusIni& status, TReceiptState state, TResolution resolution, std::ostream& out, std::ostream& errors) {
  try {
    WriteResolution(status, state, resolution);
  } catch (const FileError& error) {
    return Refuse(errors, kToolWrongUse, std::string("STATUS.INI still says UNKNOWN: ") + error.what());
  }
  out << "STATUS.INI now says STATE=" << ReceiptStateText(state) << " (RESOLVED=" << ResolutionText(resolution)
      << ")\n";
  return kToolDone;
}

// Each session ends, and gives the printer up, before STATUS.INI is written.
OpenReceipt AskTheReceiptsPrinter(const PrinterToolOptions& options, std::ostream& errors) {
  PrinterSession session(options.port, options.old);
  return AskForOpenReceipt(session, errors);
}

Clearing ClearTheReceiptsPrinter(const PrinterToolOptions& options, std::ostream& errors) {
  PrinterSession session(options.port, options.old);
  return ClearOpenReceipt(session, errors);
}

// resolve --printed / --not-printed: a person found the receipt on the paper, or found that it is not there.
int RecordVerdict(const PrinterToolOptions& options, TStatusIni& status, std::ostream& out, std::ostream& errors) {
  switch (AskTheReceiptsPrinter(options, errors)) {
    case OpenReceipt::Busy:
      return kToolPrinterBusy;
    case OpenReceipt::NoAnswer:
      errors << "fiscal-printer: STATE stays UNKNOWN\n";
      return kToolNoPrinter;
    case OpenReceipt::Open:
      // An open receipt is not registered, and cancelling it settles the receipt by program.
      return Refuse(errors, kToolNotDone,
                    "the printer holds a receipt open: run " + ResolveCommand(options) +
                        " without a verdict first; STATE stays UNKNOWN");
    case OpenReceipt::None:
      break;
  }
  const bool printed = options.verdict == Verdict::Printed;
  return Record(status, printed ? TReceiptState::Printed : TReceiptState::NotPrinted, TResolution::Person, out, errors);
}

// resolve: the printer is asked; only what it holds, and whether the run sent the end, decide.
int ResolveByProgram(const PrinterToolOptions& options, TStatusIni& status, std::ostream& out, std::ostream& errors) {
  switch (ClearTheReceiptsPrinter(options, errors)) {
    case Clearing::Busy:
      return kToolPrinterBusy;
    case Clearing::Cancelled:
      out << "cancelled the receipt left open: it is not registered (safe to send again)\n";
      return Record(status, TReceiptState::NotPrinted, TResolution::Cancelled, out, errors);
    case Clearing::NothingOpen:
      break;
    case Clearing::StillOpen:
      errors << "fiscal-printer: the receipt is open, so not registered, but stays on the printer: mend the printer "
                "and resolve again; STATE stays UNKNOWN\n";
      return kToolNotDone;
    case Clearing::NoAnswer:
      errors << "fiscal-printer: STATE stays UNKNOWN\n";
      return kToolNoPrinter;
  }
  // Only the end registers a receipt: one never sent, and not held open on the printer it was opened on, is not on
  // the printer.
  if (Read(status, kEndKey) == EndSentText(false) && !Read(status, kPortKey).empty()) {
    out << "no receipt is open on the printer and the run never sent the receipt's end: it is not registered (safe "
           "to send again)\n";
    return Record(status, TReceiptState::NotPrinted, TResolution::EndNotSent, out, errors);
  }
  out << "no receipt is open on the printer, and the run sent the receipt's end: the printer may have registered "
         "it. STATE stays UNKNOWN.\n";
  const TParagonIni job;
  WriteWhatToLookFor(DescribeReceiptToFind(status, job), options.old, ResolveCommand(options), out);
  return kToolNotDone;
}

bool SamePort(const std::string& one, const std::string& other) {
  return std::equal(one.begin(), one.end(), other.begin(), other.end(), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
}

// The options with the port the receipt was opened on (STATUS.INI's PORT) when none was named; nothing, after
// saying why, when another port was named: its printer says nothing about this receipt.
std::optional<PrinterToolOptions> OnTheReceiptsPort(PrinterToolOptions options, const std::string& receiptPort,
                                                    std::ostream& errors) {
  if (receiptPort.empty()) return options;
  if (!options.portGiven && receiptPort.size() > 3 && SamePort(receiptPort.substr(0, 3), "COM")) {
    options.port = receiptPort.substr(3);
  }
  if (SamePort("COM" + options.port, receiptPort)) return options;
  errors << "fiscal-printer: the receipt was opened on " << Utf8FromCp1250(receiptPort)
         << " (STATUS.INI's PORT), not on COM" << options.port << ": nothing asked, nothing changed\n";
  return std::nullopt;
}

// resolve, in the receipt's working directory, holding its lock.
int ResolveHere(const PrinterToolOptions& named, std::ostream& out, std::ostream& errors) {
  const std::string statusPath = LocalPath(".\\STATUS.INI");
  if (!IsRegularFile(statusPath) || IsLink(statusPath) || !ReadWholeFile(statusPath)) {
    return Refuse(errors, kToolWrongUse, "no readable STATUS.INI in " + named.directory);
  }
  TStatusIni status;
  const std::string state = Read(status, kStateKey);
  if (state.empty()) return Refuse(errors, kToolWrongUse, "STATUS.INI has no [RECEIPT] STATE");
  if (state != ReceiptStateText(TReceiptState::Unknown)) {
    if (named.verdict != Verdict::None) {
      return Refuse(
          errors, kToolWrongUse,
          "STATE=" + Utf8FromCp1250(state) + ": only a receipt left UNKNOWN takes a verdict; nothing changed");
    }
    out << "STATE=" << Utf8FromCp1250(state) << ": nothing to resolve\n";
    return kToolDone;
  }
  const std::optional<PrinterToolOptions> onPort = OnTheReceiptsPort(named, Read(status, kPortKey), errors);
  if (!onPort) return kToolWrongUse;
  const PrinterToolOptions& options = *onPort;
  if (options.verdict != Verdict::None) return RecordVerdict(options, status, out, errors);
  return ResolveByProgram(options, status, out, errors);
}

}  // namespace

int Resolve(const PrinterToolOptions& options, std::ostream& out, std::ostream& errors) {
  std::error_code error;
  std::filesystem::current_path(options.directory, error);
  if (error) return Refuse(errors, kToolWrongUse, "cannot work in " + options.directory + ": " + error.message());
  try {
    // As a run takes it: while a run works in the directory, its outcome is not ours to touch.
    const ExclusiveFileLock lock(LocalPath(".\\DRIVER.LCK"));
    return ResolveHere(options, out, errors);
  } catch (const FileLockedError&) {
    return Refuse(errors, kToolDirectoryBusy,
                  "a run is working in " + options.directory + " (DRIVER.LCK is held): nothing asked, nothing changed");
  } catch (const FileError& failure) {
    return Refuse(errors, kToolWrongUse, failure.what());
  }
}
