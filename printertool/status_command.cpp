/*
 * Reads the printer's state and presents it as text, as one JSON document or as a metrics file,
 * with the exit code drawn from the same reading. ShowStatus first settles the command set from
 * the working directory's last receipt, then either hands over to WriteMetrics or asks the printer
 * itself. The metrics path takes the printer's turn before it reads the receipt and the printer,
 * and ends its session before the normal write of the file. The other path reads the printer first
 * and the receipt after it.
 */
#include "printertool/status_command.h"

#include <atomic>
#include <chrono>
#include <optional>

#include "platform/cp1250.h"
#include "platform/file_system.h"
#include "platform/platform_error.h"
#include "platform/printer_turn.h"
#include "printertool/metrics_textfile.h"
#include "printertool/printer_reading.h"
#include "printertool/printer_tool.h"
#include "status/error_messages.h"
#include "util/json_writer.h"

namespace {

// Busy is tested first, so that a printer in use gets its own code even if the reading also counts
// as not reachable. Problems decide only once the printer has answered.
int ExitCodeOf(const PrinterReading& reading) {
  if (reading.Busy()) return kToolPrinterBusy;
  if (!reading.Reachable()) return kToolNoPrinter;
  return reading.Problems().empty() ? kToolDone : kToolNotDone;
}

void WriteJson(const std::string& port, const PrinterReading& reading, const std::optional<LastReceipt>& receipt,
               std::ostream& out) {
  // Without an answer the status bytes mean nothing, so each flag below that rests on them is tied
  // to this one and comes out false. A program must therefore read "reachable" first: "paper":
  // false may mean no paper or no answer.
  const bool reachable = reading.Reachable();
  JsonWriter json(out);
  json.BeginObject();
  json.Key("port");
  json.String(port);
  json.Key("busy");
  json.Bool(reading.Busy());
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
  // The array is written in either case; it stays empty when the printer or its rates could not be
  // read.
  if (reachable && !reading.rateFailure) {
    for (const std::string& rate : reading.rates) json.String(Utf8FromCp1250(rate));
  }
  json.End();
  json.Key("lastError");
  json.Number(reading.lastError);
  json.Key("libraryCode");
  // A failure of the whole reading takes precedence over one of the rates alone; 0 stands for
  // neither. With no general failure and a rate failure of code 5, the value is 5.
  json.Number(reading.failure ? reading.failure->Code : reading.rateFailure ? reading.rateFailure->Code : 0);
  json.Key("message");
  json.String(reading.Message(Reader::Program));
  // The key is left out altogether when no working directory was named, which differs from a named
  // one whose STATE could not be read: that gives an object with "statusFileOk": false.
  if (receipt) {
    // The working directory's last receipt, as the metrics give it: its STATE and CAUSE words, or none readable.
    json.Key("lastReceipt");
    json.BeginObject();
    json.Key("statusFileOk");
    json.Bool(!receipt->State.empty());
    // The pairs hold pointers, so the receipt's strings are not copied. An empty word is written
    // as null, not as "".
    for (const auto& [key, value] : {std::pair{"state", &receipt->State}, std::pair{"cause", &receipt->Cause}}) {
      json.Key(key);
      json.StringOrNull(value->empty() ? std::nullopt : std::optional(Utf8FromCp1250(*value)));
    }
    json.End();
  }
  json.End();
}

std::string YesNo(bool value) { return value ? Tr("yes") : Tr("no"); }

void WriteLastReceipt(const std::optional<LastReceipt>& receipt, const std::string& directory, std::ostream& out) {
  if (!receipt) return;
  if (receipt->State.empty()) {
    out << Format(Tr("Last receipt: no readable STATUS.INI with a [RECEIPT] STATE in {0}"), {directory}) << '\n';
    return;
  }
  out << Format(Tr("Last receipt: STATE={0}, CAUSE={1}"),
                {Utf8FromCp1250(receipt->State), Utf8FromCp1250(receipt->Cause)})
      << '\n';
}

void WriteText(const std::string& port, const PrinterReading& reading, std::ostream& out) {
  out << Format(Tr("Port: {0}"), {port}) << '\n' << Format(Tr("Printer: {0}"), {reading.Message()}) << '\n';
  // With no answer, the port and the message are all there is to tell; the lines below would show
  // values nobody read.
  if (!reading.Reachable()) return;
  out << Format(Tr("On-line: {0}"), {YesNo(IsOnLine(reading.printer))}) << '\n'
      << Format(Tr("Paper: {0}"), {YesNo(!HasNoPaper(reading.printer))}) << '\n'
      << Format(Tr("Mechanism: {0}"), {HasMechanismFault(reading.printer) ? Tr("fault") : Tr("ok")}) << '\n'
      << Format(Tr("Receipt open: {0}"), {YesNo(reading.ReceiptOpen())}) << '\n';
  if (!reading.rateFailure) {
    std::string rates;
    for (size_t slot = 0; slot < reading.rates.size(); ++slot) {
      // Slots are lettered from A by their position: rates "23" and "8" in slots 0 and 1 give "A
      // 23, B 8".
      rates += (slot > 0 ? ", " : "") + std::string(1, static_cast<char>('A' + slot)) + ' ' +
               Utf8FromCp1250(reading.rates[slot]);
    }
    out << Format(Tr("Rates: {0}"), {rates}) << '\n';
  }
  out << Format(Tr("Last error: {0} ({1})"),
                {std::to_string(reading.lastError), Utf8FromCp1250(PrinterErrorText(reading.lastError))})
      << '\n';
}

// Whole seconds since the system clock's epoch, with the fraction cut off.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// What the metrics file says of a probe that gave up at the hold limit.
PrinterReading GaveUp() {
  PrinterReading reading;
  reading.failure = LibraryFailure{.NoAnswer = true, .NotSent = NotSentBecause::HoldLimit};
  return reading;
}

// status --textfile: the printer's state, and the last receipt of the working directory when one is named, written
// for a metrics collector. Should the probe reach the hold limit, the file says the printer did not answer.
int WriteMetrics(const PrinterToolOptions& options, std::ostream& errors) {
  const MetricsLabels labels{"COM" + options.port, options.till};
  std::optional<LastReceipt> receipt;
  // Set only after receipt has its final value. The hold-limit handler checks it first, so it
  // never uses a receipt that is still being filled in; until then the file goes out without one.
  std::atomic<bool> receiptRead = false;
  PrinterReading reading;
  {
    // This inner block ends the session before the final file is written. The handler refers to
    // labels, receipt and receiptRead, so they are declared outside and outlive the session.
    PrinterSession session(options.port, options.old);
    // Installed before the turn is taken, so that no part of the hold goes without it. It writes a
    // complete file of its own, because the normal write below is not reached when the process
    // ends here.
    session.AtHoldLimit([&] {
      try {
        WriteWholeFile(options.textfile, MetricsText(labels, GaveUp(), receiptRead ? receipt : std::nullopt, Now()),
                       options.textfile);
      } catch (const FileError&) {
        // The process ends now all the same; the collector sees the file's age.
      }
    });
    // When the turn is not given, the reading carries just this failure and neither the receipt
    // nor the printer is read; the metrics file is still written.
    reading.failure = session.TakeTurn();
    if (!reading.failure) {
      // Read while no run can start on the printer, so that it is never a run's report half-way.
      if (!options.workDirectory.empty()) receipt = ReadLastReceipt(options.workDirectory);
      receiptRead = true;
      // Replaces the whole reading, including the empty failure stored by TakeTurn.
      reading = ReadPrinter(session);
    }
  }
  try {
    WriteWholeFile(options.textfile, MetricsText(labels, reading, receipt, Now()), options.textfile);
  } catch (const FileError& error) {
    // A file that cannot be written overrides the printer's own result: even a ready printer then
    // ends with kToolWrongUse, since the collector got nothing new.
    errors << "fiscal-printer: " << FileErrorText(error) << '\n';
    return kToolWrongUse;
  }
  return ExitCodeOf(reading);
}

}  // namespace

int ShowStatus(const PrinterToolOptions& named, std::ostream& out, std::ostream& errors) {
  // The printer of a working directory is asked in the command set its last receipt was sent with.
  PrinterToolOptions options = named;
  if (!options.workDirectory.empty()) {
    // Checked before anything in the directory is read; the printer has not been asked yet either.
    if (const std::optional<std::string> problem = DeviceNamedDirectory(options.workDirectory)) {
      errors << "fiscal-printer: " << *problem << '\n';
      return kToolWrongUse;
    }
    // Empty when the options contradict the receipt: --old was named, but the receipt was sent in
    // the new command set. Otherwise the value found replaces the one from the command line, for
    // the metrics path too.
    const std::optional<bool> old = OldCommandSetFor(ReadCommandSet(options.workDirectory), options.old);
    if (!old) {
      errors << "fiscal-printer: "
             << Format(Tr("the last receipt in {0} was sent in the new command set (STATUS.INI's COMMAND SET=NEW), "
                          "not with --old"),
                       {options.workDirectory})
             << '\n';
      return kToolWrongUse;
    }
    options.old = *old;
  }
  // A named textfile takes precedence over the JSON option: nothing is written to out, and errors
  // gets a line only if the file cannot be written.
  if (!options.textfile.empty()) return WriteMetrics(options, errors);
  PrinterSession session(options.port, options.old);
  const PrinterReading reading = ReadPrinter(session);
  const std::optional<LastReceipt> receipt =
      options.workDirectory.empty() ? std::nullopt : std::optional(ReadLastReceipt(options.workDirectory));
  if (options.json) {
    WriteJson(session.PortName(), reading, receipt, out);
  } else {
    WriteText(session.PortName(), reading, out);
    WriteLastReceipt(receipt, options.workDirectory, out);
  }
  return ExitCodeOf(reading);
}
