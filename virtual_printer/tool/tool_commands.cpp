#include "virtual_printer/tool/tool_commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal_version.h"
#include "platform/utf8_path.h"
#include "util/cli_app.h"
#include "util/rate_setting.h"
#include "util/translation.h"
#include "virtual_printer/fault_plan.h"
#include "virtual_printer/port_memory.h"
#include "virtual_printer/tool/port_commands.h"

namespace {

constexpr int kArgumentError = 2;
constexpr int kRefused = 1;

using Command = std::function<int(virtual_printer::PortCommands&)>;

// What "fault" is told: exactly one kind of fault, or --clear.
struct FaultArguments {
  std::string entry;
  unsigned call = 1;
  int result = 0;
  int reject = 0;
  bool timeout = false;
  bool kill = false;
  bool clear = false;
  int lost = virtual_printer::kAnswerLost;
  // The options themselves are kept so that FaultDirective can ask whether they were given; the
  // numbers cannot tell, since they hold a value from the start.
  CLI::Option* rejectGiven = nullptr;
  CLI::Option* lostGiven = nullptr;
};

// Everything the command line can say; the parser fills it, the chosen command reads it.
struct Arguments {
  int port = 1;
  // Empty until the callback of the command given sets it.
  Command command;
  bool lastReceiptOnly = false;
  std::string word;  // of a command that takes one of two words
  std::vector<std::string> rates;
  FaultArguments fault;
  double seconds = 0;
  // 0 is a valid time to hold, so the option and not the number tells whether a time was given.
  CLI::Option* secondsGiven = nullptr;
};

// A validator that names the value it refuses: refusal is a sentence of the person's language with {0} for the value.
CLI::Validator Checked(const std::function<bool(const std::string&)>& valid, const std::string& refusal) {
  return {[valid, refusal](const std::string& text) { return valid(text) ? std::string() : Format(refusal, {text}); },
          ""};
}

bool AllDigits(std::string_view text) {
  // all_of is true for an empty range, so the empty text has to be refused separately.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number that fits an int: an optional minus and up to nine digits.
bool IsInteger(const std::string& text) {
  // "-20" leaves "20" to check, and a lone minus leaves nothing and is refused. Nine digits fit an
  // int whatever they are, up to 999999999, while ten may not.
  const std::string_view digits = std::string_view(text).substr(text.starts_with('-') ? 1 : 0);
  return AllDigits(digits) && digits.size() <= 9;
}

// A printer error number: 1 to 255.
bool IsErrorNumber(const std::string& text) {
  // The length is limited before stoi, which throws on a number too big for an int. "007" passes
  // as 7; "0" and "256" fail the range below.
  if (!AllDigits(text) || text.size() > 3) return false;
  const int number = std::stoi(text);
  return number >= 1 && number <= 255;
}

// A call number that fits the fault plan's counter.
bool IsCallNumber(const std::string& text) { return AllDigits(text) && text.size() <= 9; }

// Digits with an optional fraction, below a million: no sign, no exponent, nothing a sleep overflows on.
bool IsSeconds(const std::string& text) {
  // Without a dot, find gives npos and whole is the entire text, so equal sizes mean that there is
  // no fraction. "2.5" splits into "2" and "5"; "2." and ".5" are refused because one side is
  // empty.
  const std::string whole = text.substr(0, text.find('.'));
  const bool fractionValid = whole.size() == text.size() || AllDigits(text.substr(whole.size() + 1));
  return AllDigits(whole) && whole.size() <= 6 && fractionValid;
}

// A command of the tool, listed under "Commands" in the help.
CLI::App* AddCommand(CLI::App& app, const char* name, const std::string& description) {
  return app.add_subcommand(name, description)->group(Tr("Commands"));
}

// Makes command the one to carry out when the subcommand is given.
void When(CLI::App* subcommand, Arguments& arguments, Command command) {
  // CLI11 runs this during the parse, so it just records the command; nothing is changed on the
  // port until the whole line has been accepted.
  subcommand->callback([&arguments, command = std::move(command)] { arguments.command = command; });
}

void AddLookingCommands(CLI::App& app, Arguments& arguments) {
  When(AddCommand(app, "status", Tr("Show the port's printer, rate table, fiscal sales and armed faults")), arguments,
       [](virtual_printer::PortCommands& port) { return port.Status(); });

  auto* roll = AddCommand(app, "roll", Tr("Print the port's paper roll"));
  roll->add_flag("--last", arguments.lastReceiptOnly, Tr("Only the last receipt"));
  When(roll, arguments,
       [&arguments](virtual_printer::PortCommands& port) { return port.ShowRoll(arguments.lastReceiptOnly); });

  When(AddCommand(app, "clear-roll", Tr("Empty the port's paper roll")), arguments,
       [](virtual_printer::PortCommands& port) { return port.ClearRoll(); });
}

// A validator of one of two words, which names the value it refuses and the two.
CLI::Validator OneOf(const std::array<std::string, 2>& words) {
  return {[words](const std::string& text) {
            if (text == words[0] || text == words[1]) return std::string();
            return Format(Tr("{0} not in {1}"), {text, "{" + words[0] + "," + words[1] + "}"});
          },
          ""};
}

// A command that takes one of two words; apply learns whether it was the first.
void AddSwitch(CLI::App& app, Arguments& arguments, const char* name, const std::string& description,
               const std::array<std::string, 2>& words,
               const std::function<int(virtual_printer::PortCommands&, bool)>& apply) {
  auto* command = AddCommand(app, name, description);
  command->add_option("SETTING", arguments.word)->required()->check(OneOf(words))->type_name(words[0] + "|" + words[1]);
  When(command, arguments, [&arguments, words, apply](virtual_printer::PortCommands& port) {
    return apply(port, arguments.word == words[0]);
  });
}

CLI::Validator RateText() {
  return {[](std::string& text) {
            const std::optional<std::string> setting = RateSetting(text);
            if (!setting) {
              return Format(Tr("'{0}' is neither **.** nor a rate from 00.00 to 100.00 with two decimals"), {text});
            }
            text = *setting;
            return std::string();
          },
          ""};
}

void AddPrinterCommands(CLI::App& app, Arguments& arguments) {
  When(AddCommand(app, "reset", Tr("Put the factory printer on the port (the roll stays; armed faults are dropped)")),
       arguments, [](virtual_printer::PortCommands& port) { return port.Reset(); });

  auto* rates = AddCommand(app, "rates", Tr("Set the rate table A..G"));
  rates
      ->add_option("RATE", arguments.rates,
                   Tr("Slots A to G: each **.** (not defined) or 00.00 to 100.00 (tax-exempt)"))
      ->required()
      ->expected(7)
      ->transform(RateText())
      ->type_name("");
  When(rates, arguments, [&arguments](virtual_printer::PortCommands& port) {
    std::array<std::string, 7> table;
    std::copy_n(arguments.rates.begin(), table.size(), table.begin());
    return port.SetRates(table);
  });

  AddSwitch(app, arguments, "online", Tr("Put the printer on-line or off-line"), {"on", "off"},
            [](virtual_printer::PortCommands& port, bool on) { return port.SetStatusByte(0, on); });
  AddSwitch(app, arguments, "paper", Tr("Put paper in (on) or run out of paper (off)"), {"on", "off"},
            [](virtual_printer::PortCommands& port, bool in) { return port.SetStatusByte(1, !in); });
  AddSwitch(app, arguments, "mechanism", Tr("Mend or break the printing mechanism"), {"ok", "fault"},
            [](virtual_printer::PortCommands& port, bool ok) { return port.SetStatusByte(2, !ok); });
  AddSwitch(app, arguments, "wire-time", Tr("Let each library command take as long as its frame at 9600 baud"),
            {"on", "off"}, [](virtual_printer::PortCommands& port, bool on) { return port.SetWireTime(on); });
  AddSwitch(app, arguments, "cancel-when-closed",
            Tr("Answer a cancel with no receipt open 0, as some printer libraries do, or refuse it (error 29)"),
            {"ok", "refuse"},
            [](virtual_printer::PortCommands& port, bool ok) { return port.SetCancelWhenClosed(ok); });

  When(AddCommand(app, "open", Tr("Open a transaction, as a run that died leaves one")), arguments,
       [](virtual_printer::PortCommands& port) { return port.OpenTransaction(); });
  When(AddCommand(app, "cancel", Tr("Cancel the open transaction, as the printer's keypad does")), arguments,
       [](virtual_printer::PortCommands& port) { return port.CancelTransaction(); });
}

// The script directive of the fault (see virtual_printer/printer_script.h).
std::string FaultDirective(const FaultArguments& fault) {
  const std::string target = fault.entry + " " + std::to_string(fault.call);
  // One kind of fault is given, so the order of the tests does not matter, and what is left for
  // the last line is --result. For call 1 of LBTRSLN, --timeout gives "timeout LBTRSLN 1" and
  // --result -5 gives "fail LBTRSLN 1 -5".
  if (fault.timeout) return "timeout " + target;
  if (fault.kill) return "kill " + target;
  if (fault.lostGiven->count() > 0) return "lose " + target + " " + std::to_string(fault.lost);
  // A rejection fails with the fixed code for it and carries the printer's own error number behind
  // that code.
  if (fault.rejectGiven->count() > 0) {
    return "fail " + target + " " + std::to_string(virtual_printer::kPrinterRejected) + " " +
           std::to_string(fault.reject);
  }
  return "fail " + target + " " + std::to_string(fault.result);
}

CLI::Validator EntryPointName() {
  std::string names;
  for (const std::string_view name : kLibraryEntryPoints) names += (names.empty() ? "" : " ") + std::string(name);
  return {[names](std::string& text) {
            return virtual_printer::IsEntryPoint(text) ? std::string()
                                                       : Format(Tr("'{0}' is not one of {1}"), {text, names});
          },
          ""};
}

void AddFaultCommand(CLI::App& app, Arguments& arguments) {
  FaultArguments& fault = arguments.fault;
  auto* command = AddCommand(app, "fault", Tr("Arm a fault for the next run on the port, or drop the armed ones"));
  auto* entry = command->add_option("ENTRY", fault.entry, Tr("The library entry point, e.g. LBTRSLN"))
                    ->check(EntryPointName())
                    ->type_name("");
  auto* call = command->add_option("--call", fault.call, Tr("Its call number within the run; 0: every call"))
                   ->check(Checked(IsCallNumber, Tr("'{0}' is not a call number (0 for every call)")))
                   ->type_name("K")
                   ->capture_default_str();
  auto* kind = command->add_option_group(Tr("What happens"), Tr("exactly one of"));
  const std::string notACode = Tr("'{0}' is not a library code (a whole number)");
  auto* result = kind->add_option("--result", fault.result, Tr("The call fails with this library code"))
                     ->check(Checked(IsInteger, notACode))
                     ->type_name("CODE");
  fault.rejectGiven = kind->add_option("--reject", fault.reject, Tr("The printer rejects it with this error number"))
                          ->check(Checked(IsErrorNumber, Tr("'{0}' is not a printer error number from 1 to 255")))
                          ->type_name("NUMBER");
  auto* timeout = kind->add_flag("--timeout", fault.timeout, Tr("The printer does not answer (code -20)"));
  auto* kill = kind->add_flag("--kill", fault.kill, Tr("The process dies as the call comes in"));
  fault.lostGiven = kind->add_option("--lost", fault.lost,
                                     Tr("The printer carries the command out, but its answer is lost: the call "
                                        "fails with this library code"))
                        ->expected(0, 1)
                        ->check(Checked(IsInteger, notACode))
                        ->type_name("[CODE]")
                        ->capture_default_str();
  auto* clear = kind->add_flag("--clear", fault.clear, Tr("Drop the faults armed for the next run"));
  kind->require_option(1);
  for (CLI::Option* option : {result, fault.rejectGiven, timeout, kill, fault.lostGiven}) option->needs(entry);
  clear->excludes(entry)->excludes(call);
  When(command, arguments, [&fault](virtual_printer::PortCommands& port) {
    return fault.clear ? port.ClearFaults() : port.ArmFault(FaultDirective(fault));
  });
}

void AddHoldCommand(CLI::App& app, Arguments& arguments) {
  auto* command = AddCommand(app, "hold", Tr("Hold the port, so that a driver started meanwhile finds it busy"));
  arguments.secondsGiven =
      command->add_option("--seconds", arguments.seconds, Tr("How long; else until Enter or end of input"))
          ->check(Checked(IsSeconds, Tr("'{0}' is not a number of seconds below 1000000")))
          ->type_name("S");
  When(command, arguments, [&arguments](virtual_printer::PortCommands& port) {
    return port.Hold(arguments.secondsGiven->count() > 0 ? std::optional(arguments.seconds) : std::nullopt);
  });
}

CLI::Validator PortNumber() {
  return Checked(
      [](const std::string& text) { return virtual_printer::CheckedPortName(("COM" + text).c_str()).has_value(); },
      Tr("'{0}' is not a port number from 1 to 256"));
}

// The problem a parse error names, in the person's language; a word where a command belongs is an unknown command.
std::string Problem(const CLI::App& app, const CLI::ParseError& error) {
  if (!app.get_subcommands().empty()) return PersonsCliProblem(error);
  const std::vector<std::string> unparsed = app.remaining();
  const auto word =
      std::find_if(unparsed.begin(), unparsed.end(), [](const std::string& text) { return !text.starts_with('-'); });
  if (word != unparsed.end()) return Format(Tr("unknown command '{0}'"), {*word});
  return unparsed.empty() ? Tr("a command is missing") : PersonsCliProblem(error);
}

int Run(const std::vector<std::string>& commandLine, const std::filesystem::path& stateFolder, std::istream& input,
        std::ostream& out, std::ostream& errors) {
  CLI::App app(Tr("Looks at and changes the virtual printer that the bundled printer library remembers per port."),
               "virtual-printer");
  SetUpCliApp(app, FISCAL_VERSION);
  app.require_subcommand(1);
  app.fallthrough();  // --port may also follow the command
  Arguments arguments;
  app.add_option("--port", arguments.port, Tr("The printer on port COM<N>"))
      ->check(PortNumber())
      ->type_name("N")
      ->capture_default_str();
  app.get_formatter()->label("SUBCOMMAND", Tr("COMMAND"));
  app.footer(Format(Tr("State folder: {0}"), {Utf8FromPath(stateFolder)}));
  AddLookingCommands(app, arguments);
  AddPrinterCommands(app, arguments);
  AddFaultCommand(app, arguments);
  AddHoldCommand(app, arguments);
  if (const std::optional<int> end =
          ParseCommandLine(app, commandLine, {.exitCode = kArgumentError, .problem = Problem}, out, errors)) {
    return *end;
  }
  // Only a checked name goes into the paths of the port's files.
  const std::optional<std::string> port =
      virtual_printer::CheckedPortName(("COM" + std::to_string(arguments.port)).c_str());
  if (!port) {
    WriteWrongUse(app, Tr("--port: no such port"), errors);
    return kArgumentError;
  }
  virtual_printer::PortCommands commands(stateFolder, *port, input, out, errors);
  return arguments.command(commands);
}

}  // namespace

// Supplies standard input and leaves the rest to the overload below.
int RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& stateFolder, std::ostream& out,
            std::ostream& errors) {
  return RunTool(arguments, stateFolder, std::cin, out, errors);
}

int RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& stateFolder, std::istream& input,
            std::ostream& out, std::ostream& errors) {
  try {
    return Run(arguments, stateFolder, input, out, errors);
  } catch (const std::exception& error) {
    errors << "virtual-printer: " << error.what() << '\n';
  } catch (...) {
    errors << "virtual-printer: " << Tr("unexpected failure") << '\n';
  }
  return kRefused;
}
