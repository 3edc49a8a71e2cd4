/*
 * Configures a CLI11 program and turns CLI11's exceptions into a plain result: an exit code when
 * the program must end, or nothing when it may go on. SetUpCliApp comes before ParseCommandLine,
 * or --version is not known to the parser.
 */
#include "util/cli_app.h"

void SetUpCliApp(CLI::App& app, const std::string& version) {
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", app.get_name() + " " + version, "Print the program's version and exit");
}

void WriteWrongUse(const CLI::App& app, const std::string& problem, std::ostream& errors) {
  errors << app.get_name() << ": " << problem << "\nRun with --help for more information.\n";
}

std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& arguments, const WrongUse& wrongUse,
                                    std::ostream& out, std::ostream& errors) {
  try {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // the order CLI11 takes
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help and --version too, with the exit code Success, so they must be
    // sorted out before anything counts as wrong use.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error, out, errors);
    const std::string problem = wrongUse.problem ? wrongUse.problem(app, error) : error.what();
    if (wrongUse.report) {
      wrongUse.report(problem);
    } else {
      WriteWrongUse(app, problem, errors);
    }
    return wrongUse.exitCode;
  }
  return std::nullopt;
}
