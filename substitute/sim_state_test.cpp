/*
 * Checks how the THERMAL_SIM_* variables set up the simulator. Two tests apply them to a local
 * SimState and collect the complaints in a string; the last goes through the entry points, which
 * use the shared simulator.
 */
#include "substitute/sim_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "command/thermal_service_library.h"
#include "substitute/substitute_control.h"

namespace sim {
namespace {

// An empty value removes the variable on Windows but leaves it set and empty elsewhere, so code
// reading it must treat both alike.
void SetVariable(const char* name, const std::string& value) {
#if defined(_WIN32)
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

// Files for one test in the test temporary folder, and the THERMAL_SIM_* variables pointing at them,
// all removed afterwards.
class SimEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    const std::string stamp = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    folder_ = std::filesystem::path(::testing::TempDir()) / ("sim_state_test_" + stamp);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    // Cleared so that later tests in this process do not pick up paths into the folder removed
    // below.
    for (const char* name : {"THERMAL_SIM_SCRIPT", "THERMAL_SIM_JOURNAL", "THERMAL_SIM_PAPER"}) SetVariable(name, "");
    Reset();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path File(const char* name) const { return folder_ / name; }

  static std::string Text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  void Configure(const std::string& script) const {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it is read.
    std::ofstream(File("run.sim"), std::ios::binary) << script;
    SetVariable("THERMAL_SIM_SCRIPT", File("run.sim").string());
    SetVariable("THERMAL_SIM_JOURNAL", File("journal.log").string());
    SetVariable("THERMAL_SIM_PAPER", File("paper.txt").string());
  }

  std::filesystem::path folder_;
};

TEST_F(SimEnvironment, ConfiguresPrinterFaultsJournalAndPaper) {
  // The bad third line must be reported by its number without stopping the two good ones from
  // taking effect.
  Configure("error-number 18\nfail LBTRSHDR 1 -25 25\nbogus\n");
  SimState state;
  std::ostringstream complaints;
  ApplyEnvironment(state, complaints);
  EXPECT_EQ(complaints.str(), File("run.sim").string() + ":3: unknown directive: bogus\n");
  EXPECT_EQ(state.printer.ErrorNumber, 18);
  ASSERT_EQ(state.faults.Faults().size(), 1u);

  state.journal.Record("Port_Close() = 0");
  EXPECT_EQ(Text(File("journal.log")), "Port_Close() = 0\n");

  // A receipt has to be opened before it can be cancelled, and the cancel is what puts text on the
  // paper. The file is read while state is still alive, so the text must already be written out.
  ASSERT_EQ(state.printer.OpenPort("COM1", 9600), kOk);
  ASSERT_EQ(state.printer.BeginReceipt(0), kOk);
  ASSERT_EQ(state.printer.CancelReceipt(), kOk);
  EXPECT_THAT(Text(File("paper.txt")), ::testing::HasSubstr("PARAGON ANULOWANY\n"));
}

TEST_F(SimEnvironment, ComplainsAboutFilesItCannotUse) {
  // Both files are unusable, and both must be named: the first problem must not hide the second.
  SetVariable("THERMAL_SIM_SCRIPT", File("missing.sim").string());
  SetVariable("THERMAL_SIM_JOURNAL", (folder_ / "no folder" / "journal.log").string());
  SimState state;
  std::ostringstream complaints;
  ApplyEnvironment(state, complaints);
  const std::string text = complaints.str();
  EXPECT_NE(text.find("THERMAL_SIM_SCRIPT"), std::string::npos) << text;
  EXPECT_NE(text.find("THERMAL_SIM_JOURNAL"), std::string::npos) << text;
}

TEST_F(SimEnvironment, EntryPointsAfterResetIgnoreTheEnvironment) {
  Configure("error-number 18\n");
  // Coming after Configure, this must keep the variables from being applied. Otherwise LBERNRQ
  // would hand back 18 and the journal file would hold the calls; here it reads as empty.
  Reset();
  unsigned char errorNumber = 0;
  ASSERT_EQ(Port_Open("COM1", 9600), 0);
  ASSERT_EQ(LBERNRQ(&errorNumber), 0);
  EXPECT_EQ(errorNumber, 0);
  EXPECT_EQ(Text(File("journal.log")), "");
}

}  // namespace
}  // namespace sim
