/*
 * Prepares a CLI11 app, reads a command line into it and words the outcome in the person's
 * language. The language has to be chosen before SetUpCliApp, which fixes the translated labels
 * and flag descriptions; the program then adds its options, and ParseCommandLine names their
 * groups, parses, and turns a parse error into an exit code. CLI11 gives its errors as finished
 * English sentences, so these are taken apart by pattern and built anew from translated ones. A
 * message that fits no pattern is told as it is.
 */
#include "util/cli_app.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>

#include "util/translation.h"

namespace {

// A CLI11 message and its pattern: the text that stands between the pattern's parts {0} and {1}; nothing when
// the message is not of that pattern.
std::optional<std::vector<std::string>> Match(std::string_view message, std::string_view pattern) {
  // Works through the pattern from left to right, with at as the place reached in the message. For
  // "--a requires --b" and "{0} requires {1}" it finds " requires " at 3, takes "--a", steps over
  // the fixed text to 13 and takes the rest, "--b". The digit in a hole is not read: parts come in
  // order of appearance, so a pattern must number its holes from 0 in that order.
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (!pattern.empty()) {
    const std::size_t hole = pattern.find('{');
    const std::string_view fixed = pattern.substr(0, hole);
    // The last fixed text must reach the message's end. So "[a,b] is required and 2 were given"
    // does not pass for a pattern that stops at "] is required".
    if (hole == std::string_view::npos) return message.substr(at) == fixed ? std::optional(parts) : std::nullopt;
    if (message.compare(at, fixed.size(), fixed) != 0) return std::nullopt;
    at += fixed.size();
    pattern.remove_prefix(hole + 3);  // "{n}"
    const std::size_t next = pattern.find('{');
    const std::string_view after = pattern.substr(0, next);
    // A hole at the end takes the rest; otherwise up to the last place its fixed text follows.
    const std::size_t end = after.empty() ? message.size() : message.rfind(after);
    // The search covers the whole message, so the last occurrence may lie before at, in text
    // already used. That is no match, and end - at would wrap around.
    if (end == std::string_view::npos || end < at) return std::nullopt;
    parts.emplace_back(message.substr(at, end - at));
    at = end;
  }
  return at == message.size() ? std::optional(parts) : std::nullopt;
}

// CLI11's messages of a wrong command line, each with its words for a person.
std::string PersonsProblem(const std::string& message) {
  struct Known {
    const char* english;
    std::string (*words)();
  };
  // The words are functions because the table is built only once: Tr has to run at each call to
  // follow the language set by then.
  static const Known kKnown[] = {
      {"The following argument was not expected: {0}", [] { return Tr("this argument was not expected: {0}"); }},
      {"The following arguments were not expected: {0}", [] { return Tr("these arguments were not expected: {0}"); }},
      {"A subcommand is required", [] { return Tr("a command is required"); }},
      // An option group that takes exactly one of its options, before the rule of anything required.
      {"Exactly 1 option from [{0}] is required and {1} were given",
       [] { return Tr("exactly one of {0} is required, not {1}"); }},
      {"Exactly 1 option from [{0}] is required", [] { return Tr("exactly one of {0} is required"); }},
      {"{0} is required", [] { return Tr("{0} is required"); }},
      {"{0} requires {1}", [] { return Tr("{0} goes only with {1}"); }},
      {"{0} excludes {1}", [] { return Tr("{0} and {1} do not go together"); }},
      {"Expected exactly {0} arguments to {1}, got {2}", [] { return Tr("{1} takes {0} values, not {2}"); }},
      {"{0}: At least {1} required but received {2}", [] { return Tr("{0} takes at least {1} values, not {2}"); }},
      {"{0}: {1} required {2} missing", [] { return Tr("{0} needs the value {2}"); }},
      {"The value {0} is not an allowed value for {1}", [] { return Tr("{0} is not a value {1} takes"); }},
      {"Could not convert: {0} = {1}", [] { return Tr("{0} cannot take {1}"); }},
      {"{0}: too many inputs for a flag", [] { return Tr("{0} takes no value"); }},
      {"{0}: Should be true/false or a number", [] { return Tr("{0} takes no value"); }},
      {"{0} was not readable (missing?)", [] { return Tr("{0} cannot be read"); }},
  };
  if (CurrentLanguage() == Language::English) return message;
  // The first match wins, so a wide pattern must stand after the narrow ones: "{0} is required"
  // would also take "A subcommand is required".
  for (const Known& known : kKnown) {
    if (const std::optional<std::vector<std::string>> parts = Match(message, known.english)) {
      // These views point into parts, which lives until the return. Format is handed three
      // arguments whatever the pattern, so resize adds empty ones for the holes it lacks.
      std::vector<std::string_view> arguments(parts->begin(), parts->end());
      arguments.resize(3);
      return Format(known.words(), {arguments[0], arguments[1], arguments[2]});
    }
  }
  return message;
}

// The option groups and subcommands' group of the app and its commands, named in the person's language.
void NameGroups(CLI::App& app) {
  // Only CLI11's default group name is replaced; a group the program named itself keeps its name.
  for (CLI::Option* option : app.get_options()) {
    if (option->get_group() == "Options") option->group(Tr("Options"));
  }
  // The empty filter gives all subcommands, while the call without an argument gives just those
  // parsed. CLI11 keeps option groups as nameless subcommands, so the recursion reaches them too.
  for (CLI::App* command : app.get_subcommands({})) {
    if (command->get_group() == "Subcommands") command->group(Tr("Subcommands"));
    NameGroups(*command);
  }
}

// CLI11's help with its own words of an option group in the person's language.
class PersonsFormatter : public CLI::Formatter {
 public:
  std::string make_description(const CLI::App* app) const override {
    std::string text = CLI::Formatter::make_description(app);
    const std::string_view english = "[Exactly 1 of the following options is required]";
    if (const std::size_t at = text.find(english); at != std::string::npos) {
      text.replace(at, english.size(), Tr("[Exactly 1 of the following options is required]"));
    }
    return text;
  }
  std::string make_expanded(const CLI::App* group) const override {
    std::string text = CLI::Formatter::make_expanded(group);
    const std::string english = "[Option Group: " + group->get_group() + "]";
    // A command has a name and an option group has none. Only a heading at the very start is
    // replaced, so the same words further down stay.
    if (group->get_name().empty() && text.starts_with(english)) {
      text.replace(0, english.size(), Format(Tr("[Option Group: {0}]"), {group->get_group()}));
    }
    return text;
  }
};

}  // namespace

void SetUpCliApp(CLI::App& app, const std::string& version) {
  // This comes before the labels below, which are kept in the formatter object and would be lost
  // with a later exchange.
  app.formatter(std::make_shared<PersonsFormatter>());
  // On Windows, CLI11 accepts /option forms by default.
  app.allow_windows_style_options(false);
  app.set_help_flag("-h,--help", Tr("Print this help and exit"));
  // The name is read here, so the app must have it already.
  app.set_version_flag("--version", app.get_name() + " " + version, Tr("Print the program's version and exit"));
  const std::shared_ptr<CLI::FormatterBase> formatter = app.get_formatter();
  formatter->label("Usage", Tr("Usage"));
  formatter->label("OPTIONS", Tr("OPTIONS"));
  formatter->label("Positionals", Tr("Positionals"));
  formatter->label("REQUIRED", Tr("REQUIRED"));
  formatter->label("Needs", Tr("Needs"));
  formatter->label("Excludes", Tr("Excludes"));
}

void WriteWrongUse(const CLI::App& app, const std::string& problem, std::ostream& errors) {
  errors << app.get_name() << ": " << problem << '\n' << Tr("Run with --help for more information.") << '\n';
}

std::optional<int> ParseCommandLine(CLI::App& app, const std::vector<std::string>& arguments, const WrongUse& wrongUse,
                                    std::ostream& out, std::ostream& errors) {
  // Done here and not in SetUpCliApp, because the program adds its options and commands between
  // the two calls.
  NameGroups(app);
  try {
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // the order CLI11 takes
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    // CLI11 throws for --help and --version as well, with the exit code of success; app.exit
    // writes their text to out.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error, out, errors);
    const std::string problem = wrongUse.problem ? wrongUse.problem(app, error) : PersonsProblem(error.what());
    if (wrongUse.report) {
      wrongUse.report(problem);
    } else {
      WriteWrongUse(app, problem, errors);
    }
    return wrongUse.exitCode;
  }
  return std::nullopt;
}

// Gives the words ParseCommandLine uses by default, so a program's own problem function can fall
// back on them.
std::string PersonsCliProblem(const CLI::ParseError& error) { return PersonsProblem(error.what()); }
