// What the command lines of the project's CLI11 programs share: the same options on every system, --help and
// --version, and the report of a wrong command line with its exit code. Each program keeps its own options,
// texts and exit codes.
#ifndef UTIL_CLI_APP_H
#define UTIL_CLI_APP_H

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// Options are written the same on every system (no /option forms); --version prints "NAME VERSION"; the help's own
// words are the person's language.
void SetUpCliApp(CLI::App& app, const std::string& version);

// How a program tells a wrong command line.
struct WrongUse {
  int exitCode = 2;
  // The problem in a parse error; without it, the error's own text.
  std::function<std::string(const CLI::App&, const CLI::ParseError&)> problem = nullptr;
  // Tells the problem; without it, WriteWrongUse on errors.
  std::function<void(const std::string& problem)> report = nullptr;
};

// CLI11's message of a wrong command line in the person's language (itself in English, or when not known).
std::string PersonsCliProblem(const CLI::ParseError& error);

// "NAME: PROBLEM", then "Run with --help for more information.", each on a line.
void WriteWrongUse(const CLI::App& app, const std::string& problem, std::ostream& errors);

// Reads the arguments (without the program name) into app, in the order given. Nothing when the program goes
// on; else the exit code to end with: 0 after --help or --version was written to out, wrongUse.exitCode after
// a wrong command line was told (CLI11's own words in the person's language). The option groups and commands are
// named in the person's language first.
std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& arguments, const WrongUse& wrongUse,
                                    std::ostream& out, std::ostream& errors);

#endif  // UTIL_CLI_APP_H
