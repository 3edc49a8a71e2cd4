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

struct Outcome {
  std::optional<int> exitCode;
  std::string out;
  std::string errors;
  std::vector<std::string> words;
};

// A program "tool" of version 1.2 with a flag and words, read with the wrong use given.
Outcome Parse(const std::vector<std::string>& arguments, const WrongUse& wrongUse = {.exitCode = 3}) {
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
  const Outcome help = Parse({"--flag", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, StartsWith("Does things.\nUsage: tool [OPTIONS] [WORD...]"));
  EXPECT_THAT(help.out, HasSubstr("--version"));
  EXPECT_EQ(help.errors, "");
}

TEST(CliApp, ArgumentsAreReadInTheirOrderAndTheProgramGoesOn) {
  const Outcome read = Parse({"b", "--flag", "a"});
  EXPECT_EQ(read.exitCode, std::nullopt);
  EXPECT_EQ(read.words, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(read.out + read.errors, "");
}

TEST(CliApp, AWrongCommandLineIsToldWithTheProgramsExitCode) {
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
  SetLanguage(Language::Polish);
  const Outcome wrong = Parse({"--nothing"});
  const Outcome help = Parse({"--help"});
  SetLanguage(Language::English);
  EXPECT_EQ(wrong.errors,
            "tool: ten argument nie był oczekiwany: --nothing\nUruchom z --help, aby dowiedzieć się więcej.\n");
  EXPECT_THAT(help.out, HasSubstr("Użycie: tool [OPCJE] [WORD...]"));
  EXPECT_THAT(help.out, HasSubstr("Pokaż ten opis i zakończ"));
  EXPECT_EQ(Parse({"--nothing"}).errors,
            "tool: The following argument was not expected: --nothing\nRun with --help for more information.\n");
}
