#include "printertool/printer_tool.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "jobcheck/json_writer.h"
#include "platform/cp1250.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "printer/ini_files.h"
#include "printertool/printer_session.h"
#include "status/error_messages.h"
#include "status/status_report.h"

namespace {

struct Arguments {
  std::string port = "1";
  bool old = false;
  bool json = false;
  std::string directory = ".";
  std::function<int(const Arguments&, std::ostream&, std::ostream&)> command;
};

// A library code with its Polish description, for people.
std::string CodeText(int32_t code) {
  std::string text = PrinterErrorText(0);
  LibraryErrorText(text, 0, code);
  return std::to_string(code) + " (" + Utf8FromCp1250(text) + ")";
}

std::string Described(const LibraryFailure& failure) {
  if (failure.NoAnswer) return failure.Command + ": the printer did not answer in time";
  return failure.Command + " failed with " + CodeText(failure.Code);
}

// What the printer said about itself, as far as it answered.
struct Reading {
  std::optional<LibraryFailure> failure;  // the port or a status query failed: nothing below is known
  PrinterStatusBytes printer{};
  CashRegisterStatusBytes cashRegister{};
  std::array<std::string, 7> rates{};
  std::optional<LibraryFailure> rateFailure;
  unsigned char lastError = 0;

  bool Reachable() const { return !failure; }
  bool ReceiptOpen() const { return HasOpenTransaction(cashRegister); }

  // Why the printer cannot take a receipt now; empty when it can.
  std::vector<std::string> Problems() const {
    std::vector<std::string> problems;
    if (!IsOnLine(printer)) problems.emplace_back("off-line");
    if (HasNoPaper(printer)) problems.emplace_back("no paper (or the battery is discharged)");
    if (HasMechanismFault(printer)) problems.emplace_back("mechanism or controller fault");
    if (ReceiptOpen()) problems.emplace_back("a receipt is open");
    if (rateFailure) problems.push_back("the rate table cannot be read: " + Described(*rateFailure));
    return problems;
  }

  std::string Message() const {
    if (failure) return Described(*failure);
    const std::vector<std::string> problems = Problems();
    if (problems.empty()) return "ready for a receipt";
    std::string message = "not ready: ";
    for (size_t i = 0; i < problems.size(); ++i) message += (i > 0 ? "; " : "") + problems[i];
    return message;
  }
};

Reading ReadPrinter(PrinterSession& session) {
  Reading reading;
  if ((reading.failure = session.Open())) return reading;
  if ((reading.failure = session.ReadPrinterStatus(reading.printer))) return reading;
  if ((reading.failure = session.ReadCashRegisterStatus(reading.cashRegister))) return reading;
  reading.rateFailure = session.ReadRates(reading.rates);
  if (reading.rateFailure) reading.rates = {};
  reading.lastError = session.ReadLastError();
  return reading;
}

int ExitCodeOf(const Reading& reading) {
  if (!reading.Reachable()) return kToolNoPrinter;
  return reading.Problems().empty() ? kToolDone : kToolNotDone;
}

void WriteJson(const std::string& port, const Reading& reading, std::ostream& out) {
  const bool reachable = reading.Reachable();
  JsonWriter json(out);
  json.BeginObject();
  json.Key("port");
  json.String(port);
  json.Key("reachable");
  json.Bool(reachable);
  json.Key("ready");
  json.Bool(reachable && reading.Problems().empty());
  json.Key("online");
  json.Bool(reachable && IsOnLine(reading.printer));
  json.Key("paper");
  json.Bool(reachable && !HasNoPaper(reading.printer));
  json.Key("mechanism");
  json.Bool(reachable && !HasMechanismFault(reading.printer));
  json.Key("receiptOpen");
  json.Bool(reachable && reading.ReceiptOpen());
  json.Key("rates");
  json.BeginArray();
  if (reachable && !reading.rateFailure) {
    for (const std::string& rate : reading.rates) json.String(Utf8FromCp1250(rate));
  }
  json.End();
  json.Key("lastError");
  json.Number(reading.lastError);
  json.Key("libraryCode");
  json.Number(reading.failure ? reading.failure->Code : reading.rateFailure ? reading.rateFailure->Code : 0);
  json.Key("message");
  json.String(reading.Message());
  json.End();
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

void WriteText(const std::string& port, const Reading& reading, std::ostream& out) {
  out << "Port: " << port << '\n' << "Printer: " << reading.Message() << '\n';
  if (!reading.Reachable()) return;
  out << "On-line: " << YesNo(IsOnLine(reading.printer)) << '\n'
      << "Paper: " << YesNo(!HasNoPaper(reading.printer)) << '\n'
      << "Mechanism: " << (HasMechanismFault(reading.printer) ? "fault" : "ok") << '\n'
      << "Receipt open: " << YesNo(reading.ReceiptOpen()) << '\n';
  if (!reading.rateFailure) {
    out << "Rates:";
    for (size_t slot = 0; slot < reading.rates.size(); ++slot) {
      out << (slot > 0 ? "," : "") << ' ' << static_cast<char>('A' + slot) << ' '
          << Utf8FromCp1250(reading.rates[slot]);
    }
    out << '\n';
  }
  out << "Last error: " << int{reading.lastError} << " (" << Utf8FromCp1250(PrinterErrorText(reading.lastError))
      << ")\n";
}

int Status(const Arguments& arguments, std::ostream& out, std::ostream& /*errors*/) {
  PrinterSession session(arguments.port, arguments.old);
  const Reading reading = ReadPrinter(session);
  if (arguments.json) {
    WriteJson(session.PortName(), reading, out);
  } else {
    WriteText(session.PortName(), reading, out);
  }
  return ExitCodeOf(reading);
}

// The outcome of clearing the printer's open receipt.
enum class Clearing { NothingOpen, Cancelled, StillOpen, NoAnswer };

// Asks whether a receipt is open and cancels it; what went wrong goes to errors.
Clearing ClearOpenReceipt(PrinterSession& session, std::ostream& errors) {
  CashRegisterStatusBytes before{};
  std::optional<LibraryFailure> failure = session.Open();
  if (!failure) failure = session.ReadCashRegisterStatus(before);
  if (failure) {
    errors << "fiscal-printer: cannot ask the printer: " << Described(*failure) << '\n';
    return Clearing::NoAnswer;
  }
  if (!HasOpenTransaction(before)) return Clearing::NothingOpen;
  // What the cancel itself answered is not final: the printer is asked again.
  const std::optional<LibraryFailure> cancel = session.CancelReceipt();
  CashRegisterStatusBytes after{};
  if (const std::optional<LibraryFailure> again = session.ReadCashRegisterStatus(after)) {
    errors << "fiscal-printer: a cancel was sent, but the printer did not tell whether it took it: "
           << Described(*again) << '\n';
    return Clearing::NoAnswer;
  }
  if (!HasOpenTransaction(after)) return Clearing::Cancelled;
  const unsigned char number = session.ReadLastError();
  errors << "fiscal-printer: the printer refused to cancel the open receipt"
         << (cancel ? ": " + Described(*cancel) : std::string()) << "; its last error: " << int{number} << " ("
         << Utf8FromCp1250(PrinterErrorText(number)) << ")\n";
  return Clearing::StillOpen;
}

int CancelOpen(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  PrinterSession session(arguments.port, arguments.old);
  switch (ClearOpenReceipt(session, errors)) {
    case Clearing::NothingOpen:
      out << "no receipt was open\n";
      return kToolDone;
    case Clearing::Cancelled:
      out << "cancelled an open receipt: it is not registered\n";
      return kToolDone;
    case Clearing::StillOpen:
      return kToolNotDone;
    case Clearing::NoAnswer:
      break;
  }
  return kToolNoPrinter;
}

int Refuse(std::ostream& errors, int code, const std::string& problem) {
  errors << "fiscal-printer: " << problem << '\n';
  return code;
}

// resolve, in the receipt's working directory, holding its lock.
int ResolveHere(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  const std::string statusPath = LocalPath(".\\STATUS.INI");
  if (!IsRegularFile(statusPath) || IsLink(statusPath) || !ReadWholeFile(statusPath)) {
    return Refuse(errors, kToolWrongUse, "no readable STATUS.INI in " + arguments.directory);
  }
  TStatusIni status;
  const std::string state = status.ReadValue("RECEIPT", "STATE", "");
  if (state.empty()) return Refuse(errors, kToolWrongUse, "STATUS.INI has no [RECEIPT] STATE");
  if (state != ReceiptStateText(TReceiptState::Unknown)) {
    out << "STATE=" << Utf8FromCp1250(state) << ": nothing to resolve\n";
    return kToolDone;
  }
  PrinterSession session(arguments.port, arguments.old);
  switch (ClearOpenReceipt(session, errors)) {
    case Clearing::NothingOpen:
      out << "no receipt is open on the printer: the end of the receipt may have reached it. STATE stays UNKNOWN: "
             "look at the last receipt on the paper (CODE="
          << Utf8FromCp1250(status.ReadValue("DRIVER STATUS", "CODE", "")) << ")\n";
      return kToolNotDone;
    case Clearing::StillOpen:
      errors << "fiscal-printer: STATE stays UNKNOWN\n";
      return kToolNotDone;
    case Clearing::NoAnswer:
      errors << "fiscal-printer: STATE stays UNKNOWN\n";
      return kToolNoPrinter;
    case Clearing::Cancelled:
      break;
  }
  try {
    TIniFile::Update update(status);
    WriteReceiptState(status, TReceiptState::NotPrinted);
    update.Commit();
  } catch (const FileError& error) {
    return Refuse(errors, kToolWrongUse,
                  std::string("the open receipt was cancelled, but STATUS.INI still says UNKNOWN: ") + error.what());
  }
  out << "cancelled the receipt left open: it is not registered; STATUS.INI now says STATE=NOT PRINTED (safe to send "
         "again)\n";
  return kToolDone;
}

int Resolve(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  std::error_code error;
  std::filesystem::current_path(arguments.directory, error);
  if (error) return Refuse(errors, kToolWrongUse, "cannot work in " + arguments.directory + ": " + error.message());
  try {
    // As a run takes it: while a run works in the directory, its outcome is not ours to touch.
    const ExclusiveFileLock lock(LocalPath(".\\DRIVER.LCK"));
    return ResolveHere(arguments, out, errors);
  } catch (const FileLockedError&) {
    return Refuse(
        errors, kToolDirectoryBusy,
        "a run is working in " + arguments.directory + " (DRIVER.LCK is held): nothing asked, nothing changed");
  } catch (const FileError& failure) {
    return Refuse(errors, kToolWrongUse, failure.what());
  }
}

void Describe(CLI::App& app, Arguments& arguments) {
  app.allow_windows_style_options(false);  // the same command line on every system
  app.require_subcommand(1);
  app.fallthrough();  // --port and --old may also follow the command
  app.add_option("--port", arguments.port, "The port number: the port opened is COM followed by it, as for the driver")
      ->type_name("TEXT")
      ->capture_default_str();
  app.add_flag("--old", arguments.old, "The old command set (driver argument s, S or sS)");
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  auto* status = app.add_subcommand("status", "Whether the printer can take a receipt now, and if not, why");
  status->add_flag("--json", arguments.json, "The answer as one JSON document");
  status->callback([&arguments] { arguments.command = Status; });
  app.add_subcommand("cancel-open", "Cancel the receipt the printer holds open, if it holds one")
      ->callback([&arguments] { arguments.command = CancelOpen; });
  auto* resolve = app.add_subcommand(
      "resolve", "For a STATUS.INI that says STATE=UNKNOWN: cancel the receipt left open and make it NOT PRINTED");
  resolve->add_option("DIR", arguments.directory, "The receipt's working directory")->capture_default_str();
  resolve->callback([&arguments] { arguments.command = Resolve; });
  app.footer(
      "Exit code: 0 ready / nothing open / resolved or nothing to resolve; 1 not ready / a receipt still open / "
      "STATE stays UNKNOWN; 2 the port or the library failed, or the printer did not answer; 3 wrong arguments or "
      "no usable STATUS.INI; 4 a run holds the directory.");
}

}  // namespace

int RunPrinterTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
  CLI::App app("Tells what the fiscal printer holds, and clears a receipt left open.", "fiscal-printer");
  Arguments parsed;
  Describe(app, parsed);
  try {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // the order CLI11 takes
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error, out, errors);
    errors << "fiscal-printer: " << error.what() << "\nRun with --help for more information.\n";
    return kToolWrongUse;
  }
  return parsed.command(parsed, out, errors);
}
