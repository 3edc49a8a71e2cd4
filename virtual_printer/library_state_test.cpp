/*
 * Tries the environment set-up with real files in a scratch folder. The first two tests apply it
 * to a LibraryState of their own and look at the printer, journal, paper and complaints; the last
 * one goes through the exported entry points and so through the state the whole process shares.
 */
#include "virtual_printer/library_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "command/thermal_service_library.h"
#include "tests/test_support.h"
#include "virtual_printer/in_process_control.h"

namespace virtual_printer {
namespace {

// Files for one test in a scratch folder, and the THERMAL_SIM_* variables pointing at them while the test runs.
class LibraryEnvironment : public ::testing::Test {
 protected:
  // Runs before the test as well, as the shared state may have been used earlier in the same
  // process.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  std::filesystem::path File(const char* name) const { return std::filesystem::path(folder_ / name); }

  // An unreadable file gives the same empty text as an empty one.
  static std::string Text(const std::filesystem::path& path) { return ReadBytes(path.string()).value_or(""); }

  void SetVariable(const char* name, const std::string& value) {
    variables_.push_back(std::make_unique<EnvironmentVariable>(name, value));
  }

  void Configure(const std::string& script) {
    WriteBytes(File("run.script").string(), script);
    SetVariable("THERMAL_SIM_SCRIPT", File("run.script").string());
    SetVariable("THERMAL_SIM_JOURNAL", File("journal.log").string());
    SetVariable("THERMAL_SIM_PAPER", File("paper.txt").string());
  }

  // Declared before variables_ and so destroyed after them: the variables go before the folder
  // they point into.
  ScratchDir folder_;
  std::vector<std::unique_ptr<EnvironmentVariable>> variables_;
};

TEST_F(LibraryEnvironment, ConfiguresPrinterFaultsJournalAndPaper) {
  // The unknown third directive is reported with its line number, and the two before it still take
  // effect.
  Configure("error-number 18\nfail LBTRSHDR 1 -25 25\nbogus\n");
  LibraryState state;
  std::ostringstream complaints;
  ApplyEnvironment(state, complaints);
  EXPECT_EQ(complaints.str(), File("run.script").string() + ":3: unknown directive: bogus\n");
  EXPECT_EQ(state.printer.ErrorNumber, 18);
  ASSERT_EQ(state.faults.Faults().size(), 1u);

  state.journal.Record("Port_Close() = 0");
  // Read while the journal is still open, so Record must have brought the line to the file at
  // once.
  EXPECT_EQ(Text(File("journal.log")), "Port_Close() = 0\n");

  ASSERT_EQ(state.printer.OpenPort("COM1", 9600), kOk);
  ASSERT_EQ(state.printer.BeginReceipt(0), kOk);
  ASSERT_EQ(state.printer.CancelReceipt(), kOk);
  EXPECT_THAT(Text(File("paper.txt")), ::testing::HasSubstr("PARAGON ANULOWANY\n"));
}

TEST_F(LibraryEnvironment, ComplainsAboutFilesItCannotUse) {
  SetVariable("THERMAL_SIM_SCRIPT", File("missing.script").string());
  SetVariable("THERMAL_SIM_JOURNAL", (std::filesystem::path(folder_.Path()) / "no folder" / "journal.log").string());
  LibraryState state;
  std::ostringstream complaints;
  ApplyEnvironment(state, complaints);
  const std::string text = complaints.str();
  EXPECT_NE(text.find("THERMAL_SIM_SCRIPT"), std::string::npos) << text;
  // A script that cannot be read must not keep the journal from being tried, so both names have to
  // appear.
  EXPECT_NE(text.find("THERMAL_SIM_JOURNAL"), std::string::npos) << text;
}

TEST_F(LibraryEnvironment, EntryPointsAfterResetIgnoreTheEnvironment) {
  Configure("error-number 18\n");
  // The variables are set by now, yet the calls below must meet the defaults: error number 0
  // instead of 18, and nothing in the journal.
  Reset();
  unsigned char errorNumber = 0;
  ASSERT_EQ(Port_Open("COM1", 9600), 0);
  ASSERT_EQ(LBERNRQ(&errorNumber), 0);
  EXPECT_EQ(errorNumber, 0);
  EXPECT_EQ(Text(File("journal.log")), "");
}

}  // namespace
}  // namespace virtual_printer
