/*
 * Runs small CLI11 programs through SetUpCliApp and ParseCommandLine and checks exit code, both
 * output streams and the words read. Parse and ParseGroup build a new app for each call, so its
 * texts follow the language set at that moment. The language is shared by all tests in the
 * process: a test that sets Polish goes back to English before it checks anything, since the other
 * tests expect English.
 */
#include "util/cli_app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "util/translation.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// What one run left behind. The exit code is empty when the program would go on, which is not the
// same as 0, the end after --help or --version.
struct Outcome {
  std::optional<int> exitCode;
  std::string out;
  std::string errors;
  std::vector<std::string> words;
};

// A program "tool" of version 1.2 with a flag and words, read with the wrong use given.
Outcome Parse(const std::vector<std::string>& arguments, const WrongUse& wrongUse = {.exitCode = 3}) {
  // The order is the one a real program needs: set up, add options, then parse. CLI11 writes the
  // words through a reference to outcome.words, so outcome has to outlive the parse.
  CLI::App app("Does things.", "tool");
  SetUpCliApp(app, "1.2");
  Outcome outcome;
  bool flag = false;
  app.add_flag("--flag", flag, "A flag");
  app.add_option("WORD", outcome.words, "Words");
  std::ostringstream out;
  std::ostringstream errors;
  outcome.exitCode = ParseCommandLine(app, arguments, wrongUse, out, errors);
  outcome.out = out.str();
  outcome.errors = errors.str();
  return outcome;
}

TEST(CliApp, HelpAndVersionEndTheProgramWithZeroOnStandardOutput) {
  const Outcome version = Parse({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "tool 1.2\n");
  EXPECT_EQ(version.errors, "");
  // A valid flag before --help does not keep the help from being written.
  const Outcome help = Parse({"--flag", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, StartsWith("Does things.\nUsage: tool [OPTIONS] [WORD...]"));
  EXPECT_THAT(help.out, HasSubstr("--version"));
  EXPECT_EQ(help.errors, "");
}

TEST(CliApp, ArgumentsAreReadInTheirOrderAndTheProgramGoesOn) {
  // The words stand on both sides of the flag, so this shows two things: the arguments are not
  // read backwards, which would give "a", "b", and the flag does not take "a" as its value.
  const Outcome read = Parse({"b", "--flag", "a"});
  EXPECT_EQ(read.exitCode, std::nullopt);
  EXPECT_EQ(read.words, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(read.out + read.errors, "");
}

TEST(CliApp, AWrongCommandLineIsToldWithTheProgramsExitCode) {
  // In the second command line only --version=x is wrong, as a flag given a value it cannot take;
  // the check after the loop shows that /flag alone is read without an error.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--nothing"}, {"/flag", "--version=x"}}) {
    const Outcome outcome = Parse(wrong);
    EXPECT_EQ(outcome.exitCode, 3) << wrong.front();
    EXPECT_EQ(outcome.out, "");
    EXPECT_THAT(outcome.errors, StartsWith("tool: "));
    EXPECT_THAT(outcome.errors, ::testing::EndsWith("\nRun with --help for more information.\n"));
  }
  // /flag is a word, not an option, on every system.
  EXPECT_EQ(Parse({"/flag"}).words, (std::vector<std::string>{"/flag"}));
}

TEST(CliApp, AProgramMayNameTheProblemAndTellItItself) {
  std::string told;
  // With report set, the problem goes there and nothing is written to errors. The name followed by
  // "!" proves that the text comes from the problem function and not from CLI11.
  const WrongUse wrongUse{.exitCode = 5,
                          .problem = [](const CLI::App& app, const CLI::ParseError&) { return app.get_name() + "!"; },
                          .report = [&told](const std::string& problem) { told = problem; }};
  const Outcome outcome = Parse({"--nothing"}, wrongUse);
  EXPECT_EQ(outcome.exitCode, 5);
  EXPECT_EQ(told, "tool!");
  EXPECT_EQ(outcome.out + outcome.errors, "");
}

}  // namespace

TEST(CliApp, AWrongCommandLineAndTheHelpSpeakThePersonsLanguage) {
  // Set before Parse, because SetUpCliApp translates the labels and descriptions while the app is
  // built.
  SetLanguage(Language::Polish);
  const Outcome wrong = Parse({"--nothing"});
  const Outcome help = Parse({"--help"});
  SetLanguage(Language::English);
  EXPECT_EQ(wrong.errors,
            "tool: ten argument nie był oczekiwany: --nothing\nUruchom z --help, aby dowiedzieć się więcej.\n");
  // WORD stays as it is: it is the program's own name for the option, not one of CLI11's words.
  EXPECT_THAT(help.out, HasSubstr("Użycie: tool [OPCJE] [WORD...]"));
  EXPECT_THAT(help.out, HasSubstr("Pokaż ten opis i zakończ"));
  EXPECT_EQ(Parse({"--nothing"}).errors,
            "tool: The following argument was not expected: --nothing\nRun with --help for more information.\n");
}

namespace {

// A program "tool" with a group of options of which exactly one is given, and an option of two values.
Outcome ParseGroup(const std::vector<std::string>& arguments) {
  CLI::App app("Does things.", "tool");
  SetUpCliApp(app, "1.2");
  Outcome outcome;
  bool first = false;
  bool second = false;
  auto* group = app.add_option_group("Kind", "one of");
  group->add_flag("--first", first, "The first");
  group->add_flag("--second", second, "The second");
  // Exactly one of the two flags: none and both are each an error, with a different message.
  group->require_option(1);
  // The option takes exactly two values, so giving none or one brings out CLI11's two messages
  // about missing values.
  app.add_option("--pair", outcome.words, "Two words")->expected(2);
  std::ostringstream out;
  std::ostringstream errors;
  outcome.exitCode = ParseCommandLine(app, arguments, {.exitCode = 3}, out, errors);
  outcome.out = out.str();
  outcome.errors = errors.str();
  return outcome;
}

TEST(CliApp, AGroupOfOptionsAndOptionsWithValuesSpeakThePersonsLanguage) {
  // Each case runs in both languages. The English text pins CLI11's own wording, on which the
  // patterns depend: if it changed, the translation would no longer be found. For the second case
  // the parts are "--first,--second" and "2"; for the third they are "--pair", "1" and "TEXT", of
  // which the Polish words use the first and the last. The cases for --pair also give --first, so
  // that the group's rule is met.
  const struct {
    std::vector<std::string> arguments;
    std::string english;
    std::string polish;
  } cases[] = {
      {{},
       "Exactly 1 option from [--first,--second] is required",
       "potrzebna jest dokładnie jedna z opcji --first,--second"},
      {{"--first", "--second"},
       "Exactly 1 option from [--first,--second] is required and 2 were given",
       "potrzebna jest dokładnie jedna z opcji --first,--second, a podano 2"},
      {{"--first", "--pair"}, "--pair: 1 required TEXT missing", "--pair wymaga wartości TEXT"},
      {{"--first", "--pair", "a"},
       "--pair: At least 2 required but received 1",
       "--pair wymaga co najmniej 2 wartości, a podano 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    EXPECT_EQ(ParseGroup(c.arguments).errors, "tool: " + c.english + "\nRun with --help for more information.\n");
    SetLanguage(Language::Polish);
    const Outcome polish = ParseGroup(c.arguments);
    SetLanguage(Language::English);
    EXPECT_EQ(polish.exitCode, 3);
    EXPECT_EQ(polish.errors, "tool: " + c.polish + "\nUruchom z --help, aby dowiedzieć się więcej.\n");
  }

  // The heading and the bracketed sentence come from CLI11 and are translated by two different
  // formatter methods. The description "one of" is the program's and stays the same in both
  // languages.
  const std::string groupHelp = "[Option Group: Kind]\n  one of \n  [Exactly 1 of the following options is required]\n";
  EXPECT_THAT(ParseGroup({"--help"}).out, HasSubstr(groupHelp));
  SetLanguage(Language::Polish);
  const Outcome help = ParseGroup({"--help"});
  SetLanguage(Language::English);
  EXPECT_THAT(help.out,
              HasSubstr("[Grupa opcji: Kind]\n  one of \n  [Wymagana jest dokładnie jedna z poniższych opcji]\n"));
}

}  // namespace
