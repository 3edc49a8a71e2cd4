/*
 * Turns one command line into options and runs the command it names. Describe ties each option to
 * a field and each subcommand to a function; parsing fills them in, and RunPrinterTool calls the
 * stored function afterwards. The callbacks only store values, so the printer is not touched
 * before the whole line has been accepted. The two helpers before RunPrinterTool settle which
 * directories are refused and which command set is used.
 */
#include "printertool/printer_tool.h"

#include <CLI/CLI.hpp>
#include <functional>

#include "fiscal_version.h"
#include "platform/device_names.h"
#include "printertool/receipt_clearing.h"
#include "printertool/resolve_command.h"
#include "printertool/status_command.h"
#include "status/status_report.h"
#include "util/cli_app.h"
#include "util/translation.h"

namespace {

// What parsing leaves behind. command is empty until a subcommand's callback sets it, and calling
// it empty would throw.
struct Arguments {
  PrinterToolOptions options;
  std::function<int(const PrinterToolOptions&, std::ostream&, std::ostream&)> command;
};

// The options and callbacks keep references to arguments, so it must stay alive and in place until
// parsing is over.
void Describe(CLI::App& app, Arguments& arguments) {
  // Exactly one subcommand is required, which is what guarantees that command is set after a
  // successful parse.
  app.require_subcommand(1);
  // CLI11 copies this setting into a subcommand when it is created, so the line must stay above
  // the add_subcommand calls.
  app.fallthrough();  // --port and --old may also follow the command
  app.add_option("--port", arguments.options.port,
                 Tr("The port number: the port opened is COM followed by it, as for the driver"))
      ->type_name("TEXT")
      ->capture_default_str();
  app.add_flag("--old", arguments.options.old,
               Tr("The old command set (driver argument s, S or sS); resolve takes it from STATUS.INI"));
  app.get_formatter()->label("SUBCOMMAND", Tr("COMMAND"));
  auto* status = app.add_subcommand("status", Tr("Whether the printer can take a receipt now, and if not, why"));
  auto* json = status->add_flag("--json", arguments.options.json, Tr("The answer as one JSON document"));
  // The pointer is kept because --till below needs this option; --json excludes it, as the two are
  // different forms of the same answer.
  auto* textfile =
      status
          ->add_option("--textfile", arguments.options.textfile,
                       Tr("Replace FILE with the printer's state in the Prometheus text format, for the textfile "
                          "collector of node_exporter or windows_exporter; nothing goes to standard output"))
          ->type_name("FILE")
          ->excludes(json);
  // Given without --textfile it is refused as wrong use, not silently ignored.
  status->add_option("--till", arguments.options.till, Tr("With --textfile: the till's name, a label of every metric"))
      ->type_name("NAME")
      ->needs(textfile);
  status
      ->add_option(
          "--directory", arguments.options.workDirectory,
          Tr("The printer's working directory: its last receipt's STATE and CAUSE are told too (with --textfile "
             "also the time of its STATUS.INI, and whether it could be read)"))
      ->type_name("DIR");
  status->callback([&arguments] { arguments.command = ShowStatus; });
  app.add_subcommand("cancel-open", Tr("Cancel the receipt the printer holds open, if it holds one"))
      ->callback([&arguments] { arguments.command = CancelOpen; });
  auto* resolve = app.add_subcommand(
      "resolve",
      Tr("For a STATUS.INI that says STATE=UNKNOWN: cancel the receipt left open, or tell that its end never left "
         "the till, and make it NOT PRINTED; else tell a person what to look for on the paper"));
  // Without leading dashes the name makes this a positional argument; left out, the default
  // directory stands and is shown in the help.
  resolve->add_option("DIR", arguments.options.directory, Tr("The receipt's working directory"))->capture_default_str();
  resolve->add_flag("--json", arguments.options.json,
                    Tr("The outcome as one JSON document: what was done, what comes next, what to look for"));
  // Given neither this flag nor --not-printed, the verdict keeps its default.
  auto* printed = resolve->add_flag_callback(
      "--printed", [&arguments] { arguments.options.verdict = Verdict::Printed; },
      Tr("A person found this receipt on the paper, printed to its end with its total: record STATE=PRINTED"));
  auto* notPrinted = resolve->add_flag_callback(
      "--not-printed", [&arguments] { arguments.options.verdict = Verdict::NotPrinted; },
      Tr("A person found that this receipt is not on the paper: record STATE=NOT PRINTED"));
  // Works both ways round. Without it, a line with both flags would be accepted and the callback
  // that ran last would decide what is recorded.
  printed->excludes(notPrinted);
  resolve->callback([&arguments] { arguments.command = Resolve; });
  app.footer(
      Tr("Exit code: 0 ready / nothing open / resolved or nothing to resolve; 1 not ready / a receipt still open / "
         "resolve: STATE stays UNKNOWN and a person settles it from the paper; 2 the port or the library failed, or "
         "the printer did not answer; 3 wrong arguments, no usable STATUS.INI or a textfile that cannot be written; 4 "
         "a receipt is being printed on the port (the printer was not asked), or a run holds the directory; 5 "
         "resolve: the printer holds the receipt open and keeps it: mend the printer and resolve again."));
}

}  // namespace

// Returns the finished refusal for the person, or nothing when the directory may be used. A path
// such as receipts\COM1 is refused with both the whole path and the offending name in the text.
std::optional<std::string> DeviceNamedDirectory(const std::string& directory) {
  const std::optional<std::string> device = ReservedDeviceNameIn(directory);
  if (!device) return std::nullopt;
  return Format(Tr("cannot use {0} as a working directory: {1} is the name of a device on Windows (as are CON, PRN, "
                   "AUX, NUL, COM1 to COM9 and LPT1 to LPT9, with any extension), and a till's folders must work on "
                   "Windows: rename that folder (e.g. Drukarka1 rather than COM1)"),
                {directory, *device});
}

std::optional<bool> OldCommandSetFor(const std::string& commandSet, bool oldNamed) {
  // Decided before --old is looked at: a receipt sent in the old set is asked about in the old set
  // whether or not the flag was given.
  if (commandSet == CommandSetText(true)) return true;
  // NEW together with --old is a contradiction and gives nothing, which callers must tell apart
  // from false. NEW alone gives false; an empty text follows the flag.
  if (oldNamed && commandSet == CommandSetText(false)) return std::nullopt;
  return oldNamed;
}

int RunPrinterTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
  CLI::App app(Tr("Tells what the fiscal printer holds, and clears a receipt left open."), "fiscal-printer");
  SetUpCliApp(app, FISCAL_VERSION);
  Arguments parsed;
  Describe(app, parsed);
  // Any value ends the run here, 0 included, so test for presence and not for a code other than 0.
  // Wrong arguments end with kToolWrongUse.
  if (const std::optional<int> end = ParseCommandLine(app, arguments, {.exitCode = kToolWrongUse}, out, errors)) {
    return *end;
  }
  // Counts the option itself because its value cannot tell: a typed port equal to the default
  // looks the same as none given.
  parsed.options.portGiven = app.count("--port") > 0;
  return parsed.command(parsed.options, out, errors);
}
