/*
 * Runs the checker from the command line: the arguments are parsed, the job file is read whole,
 * and its bytes go to CheckJob with the rate table and the command set. The report goes to out as
 * text or JSON, and its findings decide the exit code. Bad arguments, an unreadable file or an
 * exception during the check go to errors instead and give code 3.
 */
#include "jobcheck/job_check.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <exception>
#include <optional>

#include "jobcheck/job_checker.h"
#include "jobcheck/report_output.h"
#include "platform/file_system.h"
#include "substitute/virtual_printer.h"

namespace {

constexpr int kCannotCheck = 3;

struct Arguments {
  std::vector<std::string> rates;
  bool old = false;
  bool json = false;
  std::string file = "PARAGON.INI";
};

// Returns the code as well, so that a caller can report and leave in one statement.
int Refuse(std::ostream& errors, const std::string& problem) {
  errors << "fiscal-job-check: " << problem << '\n';
  return kCannotCheck;
}

int ArgumentError(std::ostream& errors, const std::string& problem) {
  return Refuse(errors, problem + "\nRun with --help for more information.");
}

// CLI11 keeps references to the fields and fills them while parsing, so arguments must outlive the
// parse.
void Describe(CLI::App& app, Arguments& arguments) {
  app.allow_windows_style_options(false);  // the same command line on every system
  // Exactly seven values are taken, so a FILE may follow them directly; RatesOf relies on this
  // count when it copies without checking the size.
  app.add_option("--rates", arguments.rates,
                 "The printer's rate table, slots A to G, as the printer reports them (\"23.00\", \"**.**\" for a "
                 "slot not defined); by default the virtual printer's: 23.00 08.00 05.00 00.00 **.** **.** 100.00")
      ->expected(7)
      ->type_name("A B C D E F G");
  app.add_flag("--old", arguments.old, "The old command set (driver argument s, S or sS): its rate query reads A to F");
  app.add_flag("--json", arguments.json, "The report as one JSON document");
  app.add_option("FILE", arguments.file, "The job file")->capture_default_str();
}

std::array<std::string, 7> RatesOf(const Arguments& arguments) {
  std::array<std::string, 7> rates;
  if (arguments.rates.empty()) {
    // A default slot without a rate becomes an empty text.
    std::transform(sim::kDefaultRates.begin(), sim::kDefaultRates.end(), rates.begin(),
                   [](const std::optional<std::string>& rate) { return rate.value_or(""); });
  } else {
    std::copy_n(arguments.rates.begin(), rates.size(), rates.begin());
  }
  return rates;
}

// The job file's bytes; nothing, with the reason in problem, when they cannot be read.
std::optional<std::string> ReadJob(const std::string& file, std::string& problem) {
  const std::string path = LocalPath(file);
  if (!FileExists(path)) {
    problem = file + " does not exist (the driver would send a receipt without lines and with the total 0)";
  } else if (!IsRegularFile(path)) {
    // An empty file that was read still counts as bytes, since the condition tests the optional
    // and not the string's length.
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
  if (!bytes) return Refuse(errors, problem);
  const CheckOptions options{RatesOf(arguments), arguments.old};
  try {
    // The report is complete before output starts, so an exception from CheckJob leaves out
    // untouched.
    const JobReport report = CheckJob(arguments.file, *bytes, options);
    if (arguments.json) {
      WriteJsonReport(report, out);
    } else {
      WriteTextReport(report, out);
    }
    return ExitCodeOf(report);
  } catch (const std::exception& error) {
    return Refuse(errors, "cannot check " + arguments.file + ": " + error.what());
  }
}

}  // namespace

int RunJobCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
  CLI::App app("Shows the receipt that the fiscal driver would print from a job file, and the traps in the file.",
               "fiscal-job-check");
  app.footer(
      "Exit code: 0 no finding, 1 warnings only, 2 errors, 3 the file cannot be read or the arguments are wrong.");
  Arguments parsed;
  Describe(app, parsed);
  try {
    // CLI11 takes arguments from the back of the vector: --old JOB.INI must arrive as JOB.INI,
    // --old.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // the order CLI11 takes
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // CLI11 also throws for --help, with the code Success; app.exit then prints the help and
    // returns 0. Real errors bypass it, because its own codes would not fit the 0 to 3 promised in
    // the footer.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error, out, errors);
    return ArgumentError(errors, error.what());
  }
  return Check(parsed, out, errors);
}
