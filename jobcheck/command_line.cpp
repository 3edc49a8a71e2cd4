#include "jobcheck/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <optional>

#include "fiscal_version.h"
#include "jobcheck/check_job.h"
#include "jobcheck/report_output.h"
#include "jobcheck/wording.h"
#include "platform/file_system.h"
#include "util/cli_app.h"
#include "util/rate_setting.h"
#include "util/translation.h"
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
  std::optional<std::string> refusedRate;  // the text that --rates refused, as given
};

std::string RateRefusal(const std::string& text, const Wording& words) {
  return Format(words.Tr("'{0}' is no rate: 00.00 to 100.00 with two decimals, or - (or **.**) for a slot not defined"),
                {text});
}

// A rate as the printer reports it: 00.00 to 100.00 with two decimals, kept in the printer's own form, or a slot
// not defined, which "-" stands for as well as "**.**" (which a shell would expand). CLI11's error of a text it
// refuses is in English, for programs; the text is kept in refused for the person's.
CLI::Validator RateText(std::optional<std::string>& refused) {
  return {[&refused](std::string& text) {
            const std::optional<std::string> rate = RateSetting(text == "-" ? kNotDefined : text);
            if (!rate) {
              refused = text;
              return RateRefusal(text, Wording::English());
            }
            text = *rate;
            return std::string();
          },
          ""};
}

// The virtual printer's table, as its rate query gives it: "(none)" for a slot it gives no text for.
std::string DefaultRatesText() {
  std::string text;
  for (const std::optional<std::string>& rate : virtual_printer::kDefaultRates) {
    text += (text.empty() ? "" : " ") + rate.value_or(Tr("(none)"));
  }
  return text;
}

void Describe(CLI::App& app, Arguments& arguments) {
  app.add_option("--rates", arguments.rates,
                 Format(Tr("The printer's rate table, slots A to G, as the printer reports them: 00.00 to 100.00 "
                           "with two decimals, or - (or **.**) for a slot not defined; by default the virtual "
                           "printer's: {0}"),
                        {DefaultRatesText()}))
      ->expected(7)
      ->allow_extra_args(false)  // FILE may follow the seven values
      ->transform(RateText(arguments.refusedRate))
      ->type_name("A B C D E F G");
  app.add_flag("--old", arguments.old,
               Tr("The old command set (driver argument s, S or sS): its rate query reads A to F"));
  app.add_flag(kJsonFlag, arguments.json, Tr("The report as one JSON document, also when the file cannot be checked"));
  app.add_option("FILE", arguments.file, Tr("The job file"))->capture_default_str();
}

// A wrong command line: CLI11's words for programs, and the person's; a rate refused by --rates in the person's
// language after the option's name, as CLI11 puts it.
BothLanguages WrongCommandLine(const CLI::ParseError& error, const Arguments& arguments) {
  const std::string english = error.what();
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr && arguments.refusedRate) {
    const std::string refusal = RateRefusal(*arguments.refusedRate, Wording::English());
    if (english.ends_with(refusal)) {
      return {english, english.substr(0, english.size() - refusal.size()) +
                           RateRefusal(*arguments.refusedRate, Wording::Persons())};
    }
  }
  return {english, PersonsCliProblem(error)};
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

void TellUndelivered(std::ostream& errors) {
  errors << "fiscal-job-check: " << Tr("cannot write the report (the output is closed or full)") << '\n';
}

// Ends a check that cannot be made: the problem on errors and, for --json, in a JSON document on out (in English,
// as every word of the document). The file is not named when the arguments are wrong.
int CannotCheck(const Arguments& arguments, bool argumentsRead, const BothLanguages& problem, std::ostream& out,
                std::ostream& errors) {
  if (arguments.json) {
    WriteJsonFailure(argumentsRead ? std::optional(arguments.file) : std::nullopt, problem.English, out);
  }
  errors << "fiscal-job-check: " << problem.Persons << '\n';
  if (!argumentsRead) errors << Tr("Run with --help for more information.") << '\n';
  if (arguments.json && !Delivered(out)) TellUndelivered(errors);
  return kCannotCheck;
}

// The job file's bytes; nothing, with the reason in problem, when they cannot be read.
std::optional<std::string> ReadJob(const std::string& file, BothLanguages& problem) {
  const std::string path = LocalPath(file);
  if (!FileExists(path)) {
    problem = InBothLanguages([&](const Wording& words) {
      return Format(words.Tr("{0} does not exist (the driver would send a receipt without lines and with the total 0)"),
                    {file});
    });
  } else if (!IsRegularFile(path)) {
    problem = InBothLanguages([&](const Wording& words) {
      return Format(words.Tr("{0} is not a regular file (the driver would read it as a missing job file)"), {file});
    });
  } else if (std::optional<std::string> bytes = ReadWholeFile(path)) {
    return bytes;
  } else {
    problem = InBothLanguages([&](const Wording& words) { return Format(words.Tr("{0} cannot be read"), {file}); });
  }
  return std::nullopt;
}

int Check(const Arguments& arguments, std::ostream& out, std::ostream& errors) {
  BothLanguages problem;
  const std::optional<std::string> bytes = ReadJob(arguments.file, problem);
  if (!bytes) return CannotCheck(arguments, true, problem, out, errors);
  const JobReport report = CheckJob(arguments.file, *bytes, {PrinterRatesOf(arguments), arguments.old});
  if (arguments.json) {
    WriteJsonReport(report, out);
  } else {
    WriteTextReport(report, out);
  }
  if (!Delivered(out)) {
    TellUndelivered(errors);
    return kCannotCheck;
  }
  return ExitCodeOf(report);
}

}  // namespace

int RunJobCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& errors) {
  CLI::App app(Tr("Shows the receipt that the fiscal driver would print from a job file, and the traps in the file."),
               "fiscal-job-check");
  SetUpCliApp(app, FISCAL_VERSION);
  app.footer(
      Tr("Exit code: 0 no finding, 1 warnings only, 2 errors, 3 the file cannot be read, the arguments are wrong or "
         "the report cannot be written."));
  Arguments parsed;
  Describe(app, parsed);
  BothLanguages wrong;
  const WrongUse wrongUse{.exitCode = kCannotCheck,
                          .problem =
                              [&](const CLI::App& /*app*/, const CLI::ParseError& error) {
                                wrong = WrongCommandLine(error, parsed);
                                return wrong.Persons;
                              },
                          .report =
                              [&](const std::string& /*problem*/) {
                                // The parse may stop before it reaches --json, which still asks for a document.
                                parsed.json =
                                    std::find(arguments.begin(), arguments.end(), kJsonFlag) != arguments.end();
                                CannotCheck(parsed, false, wrong, out, errors);
                              }};
  if (const std::optional<int> end = ParseCommandLine(app, arguments, wrongUse, out, errors)) return *end;
  return Check(parsed, out, errors);
}
