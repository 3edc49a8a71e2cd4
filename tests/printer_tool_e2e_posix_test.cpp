// fiscal-printer speaks the language of the person who runs it, as the locale settings of a Linux till say it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user_language.h"
#include "tests/remembering_printer.h"

namespace {

using ::testing::HasSubstr;
using PrinterToolLocaleTest = RememberingPrinterTest;

TEST_F(PrinterToolLocaleTest, ResolveSpeaksPolishUnderAPolishLocaleAndEnglishUnderC) {
  // With the end's answer lost the receipt stays UNKNOWN, so resolve exits with 1 and prints the
  // advice whose language is checked.
  Tool({"fault", "LBTRXEND1", "--lost"});
  fixture.Run({"1"});
  // A language forced through this variable, or an LC_MESSAGES inherited from the shell, which
  // outranks LANG, would otherwise decide instead of the two settings under test.
  const EnvironmentVariable notForced(kLanguageVariable, "");
  const EnvironmentVariable messages("LC_MESSAGES", "");
  struct Case {
    std::string all;
    std::string lang;
    std::string says;
  };
  // An empty LC_ALL counts as unset, so LANG decides; LC_ALL=C outranks the same Polish LANG.
  for (const Case& c : {Case{"", "pl_PL.UTF-8", "Szukaj TEGO paragonu, a nie po prostu jakiegoś z tą sumą"},
                        Case{"C", "pl_PL.UTF-8", "Look for THIS receipt, never simply for one with this total"}}) {
    const EnvironmentVariable all("LC_ALL", c.all);
    const EnvironmentVariable lang("LANG", c.lang);
    // Without a verdict resolve leaves STATUS.INI as it was, so the second case meets the same
    // receipt.
    const DriverRun run = fixture.RunProgram(FISCAL_PRINTER_TOOL_NAME, {"resolve"});
    EXPECT_EQ(run.ExitCode, 1) << run.Stderr;
    EXPECT_THAT(run.Stdout, HasSubstr(c.says)) << "LC_ALL=" << c.all;
  }
}

}  // namespace
