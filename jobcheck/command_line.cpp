#include "jobcheck/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <optional>

#include "fiscal_version.h"
#include "jobcheck/check_job.h"
#include "jobcheck/report_output.h"
#include "platform/file_system.h"
#include "util/cli_app.h"
#include "util/rate_setting.h"
#include "virtual_printer/virtual_printer.h"

namespace {

constexpr int kCannotCheck = 3;
constexpr const char* kJsonFlag = "--json";
constexpr const char* kNotDefined = "**.**";

struct Arguments {
  std::vector<std::string> rates;
  bool old = false;
  bool json = false;
  std::string file = "PARAGON.INI";
};

// A rate as the printer reports it: 00.00 to 100.00 with two decimals, kept in the printer's own form, or a slot
// not defined, which "-" stands for as well as "**.**" (which a shell would expand).
CLI::Validator RateText() {
  return {[](std::string& text) {
            const std::optional<std::string> rate = RateSetting(text == "-" ? kNotDefined : text);
            if (!rate) {
              return "'" + text + "' is no rate: 00.00 to 100.00 with two decimals, or - (or **.**) for a slot " +
                     "not defined";
            }
            text = *rate;
            return std::string();
          },
          ""};
}

// The virtual printer's table, as its rate query gives it: "(none)" for a slot it gives no text for.
std::string DefaultRatesText() {
  std::string text;
  for (const std::optional<std::string>& rate : virtual_printer::kDefaultRates) text += " " + rate.value_or("(none)");
  return text;
}

void Describe(CLI::App& app, Arguments& arguments) {
  app.add_option("--rates", arguments.rates,
                 "The printer's rate table, slots A to G, as the printer reports them: 00.00 to 100.00 with two "
                 "decimals, or - (or **.**) for a slot not defined; by default the virtual printer's:" +
                     DefaultRatesText())
      ->expected(7)
      ->allow_extra_args(false)  // FILE may follow the seven values
      ->transform(RateText())
      ->type_name("A B C D E F G");
  app.add_flag("--old", arguments.old, "The old command set (driver argument s, S or sS): its rate query reads A to F");
  app.add_flag(kJsonFlag, arguments.json, "The report as one JSON document, also when the file cannot be checked");
  app.add_option("FILE", arguments.file, "The job file")->capture_default_str();
}

std::array<std::string, 7> PrinterRatesOf(const Arguments& arguments) {
  std::array<std::string, 7> rates;
  if (arguments.rates.empty()) {
    std::transform(virtual_printer::kDefaultRates.begin(), virtual_printer::kDefaultRates.end(), rates.begin(),
                   [](const std::optional<std::string>& rate) { return rate.value_or(""); });
  } else {
    std::copy_n(arguments.rates.begin(), rates.size(), rates.begin());
  }
  return rates;
}

// Whether everything written to out has left it: a closed or full output shows only when it is flushed.
bool Delivered(std::ostream& out) { return static_cast<bool>(out.flush()); }

constexpr const char* kUndelivered = "fiscal-job-check: cannot write the report (the output is closed or full)\n";

// Ends a check that cannot be made: the problem on errors and, for --json, in a JSON document on out. The file
// is not named when the arguments are wrong.
int CannotCheck(const Arguments& arguments, bool argumentsRead, const std::string& problem, std::ostream& out,
                std::ostream& errors) {
  if (arguments.json) WriteJsonFailure(argumentsRead ? std::optional(arguments.file) : std::nullopt, problem, out);
  errors << "fiscal-job-check: " << problem << (argumentsRead ? "" : "\nRun with --help for more information.") << '\n';
  if (arguments.json && !Delivered(out)) errors << kUndelivered;
  return kCannotCheck;
}

// The job file's bytes; nothing, with the reason in problem, when they cannot be read.
std::optional<std::string> ReadJob(const std::string& file, std::string& problem) {
  const std::string path = LocalPath(file);
  if (!FileExists(path)) {
    problem = file + " does not exist (the driver would send a receipt without lines and with the total 0)";
  } else if (!IsRegularFile(path)) {
    problem = file + " is not a regular file (the driver would read it as a missing job file)";
  } else if (std::optional<std::string> bytes = ReadWholeFile(path)) {
    return bytes;
  } else {
    problem = file + " cannot be read";
  }
  return std::nullopt;
}

int Check(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  std::string problem;
  const std::optional<std::string> bytes = ReadJob(arguments.file, problem);
  if (!bytes) return CannotCheck(arguments, true, problem, out, errors);
  const JobReport report = CheckJob(arguments.file, *bytes, {PrinterRatesOf(arguments), arguments.old});
  if (arguments.json) {
    WriteJsonReport(report, out);
  } else {
    WriteTextReport(report, out);
  }
  if (!Delivered(out)) {
    errors << kUndelivered;
    return kCannotCheck;
  }
  return ExitCodeOf(report);
}

}  // namespace

int RunJobCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
  CLI::App app("Shows the receipt that the fiscal driver would print from a job file, and the traps in the file.",
               "fiscal-job-check");
  SetUpCliApp(app, FISCAL_VERSION);
  app.footer(
      "Exit code: 0 no finding, 1 warnings only, 2 errors, 3 the file cannot be read, the arguments are wrong or "
      "the report cannot be written.");
  Arguments parsed;
  Describe(app, parsed);
  const WrongUse wrongUse{.exitCode = kCannotCheck, .report = [&](const std::string& problem) {
                            // The parse may stop before it reaches --json, which still asks for a document.
                            parsed.json = std::find(arguments.begin(), arguments.end(), kJsonFlag) != arguments.end();
                            CannotCheck(parsed, false, problem, out, errors);
                          }};
  if (const std::optional<int> end = ParseCommandLine(app, arguments, wrongUse, out, errors)) return *end;
  return Check(parsed, out, errors);
}
