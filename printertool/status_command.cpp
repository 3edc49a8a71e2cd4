#include "printertool/status_command.h"

#include "platform/cp1250.h"
#include "printertool/printer_reading.h"
#include "printertool/printer_tool.h"
#include "status/error_messages.h"
#include "util/json_writer.h"

namespace {

int ExitCodeOf(const PrinterReading& reading) {
  if (!reading.Reachable()) return kToolNoPrinter;
  return reading.Problems().empty() ? kToolDone : kToolNotDone;
}

void WriteJson(const std::string& port, const PrinterReading& reading, std::ostream& out) {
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

void WriteText(const std::string& port, const PrinterReading& reading, std::ostream& out) {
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

}  // namespace

int ShowStatus(const PrinterToolOptions& options, std::ostream& out, std::ostream& /*errors*/) {
  PrinterSession session(options.port, options.old);
  const PrinterReading reading = ReadPrinter(session);
  if (options.json) {
    WriteJson(session.PortName(), reading, out);
  } else {
    WriteText(session.PortName(), reading, out);
  }
  return ExitCodeOf(reading);
}
