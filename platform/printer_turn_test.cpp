#include "platform/printer_turn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform_error.h"
#include "tests/test_support.h"

namespace {

// The problem as a program reads it, in English.
std::string Text(const TurnProblem& problem) { return TurnProblemText(problem, Reader::Program); }

using std::chrono::milliseconds;
using std::chrono::seconds;
using Outcome = ProbeTurn::Outcome;

// A file of the folder as the turns name it, with the platform's separator.
std::string TurnFile(const ScratchDir& folder, const std::string& name) {
  return (std::filesystem::path(folder.Path()) / name).string();
}

// The underscore is itself escaped, which keeps "COM 1" (COM_201) and a port really named
// "COM_201" (COM_5F201) apart.
TEST(TurnFileStemTest, OnePortMeetsItselfWhateverItsLetterCaseAndAnyTextMakesASafeDistinctName) {
  struct Case {
    std::string port;
    std::string stem;
  };
  const std::vector<Case> cases = {
      {"COM1", "fiscal-driver-COM1"},
      {"com1", "fiscal-driver-COM1"},
      {"CoM12", "fiscal-driver-COM12"},
      {"COM 1", "fiscal-driver-COM_201"},
      {"COM_1", "fiscal-driver-COM_5F1"},
      {"COM_5F1", "fiscal-driver-COM_5F5F1"},
      {"COM../../etc/x", "fiscal-driver-COM_2E_2E_2F_2E_2E_2FETC_2FX"},
      {"\\\\.\\COM10", "fiscal-driver-_5C_5C_2E_5CCOM10"},
      {std::string("COM\x9c\n", 5), "fiscal-driver-COM_9C_0A"},
  };
  for (const Case& c : cases) EXPECT_EQ(TurnFileStem(c.port), c.stem) << c.port;

  // The whole stem would have 317 characters. It is cut to 83, followed by "_" and 16 hash digits,
  // 100 in all.
  const std::string longPort(300, 'x');
  const std::string stem = TurnFileStem("COM" + longPort);
  EXPECT_LE(stem.size(), 100U);
  // The longer and the shorter name share those first 83 characters, so only the hash can tell
  // them apart.
  EXPECT_NE(stem, TurnFileStem("COM" + longPort + "y"));
  EXPECT_NE(stem, TurnFileStem("COM" + std::string(299, 'x')));
  for (const std::string& name : {stem, TurnFileStem(std::string("\x01\xff/\\:*?\"<>|", 11))}) {
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    })) << name;
  }
}

// Runs and probes of one process: each object opens the lock files anew, so they meet as separate programs do.
class PrinterTurnTest : public ::testing::Test {
 protected:
  SharedScratchDir folder;
  // Needs folder to be built first, hence the order of the members.
  EnvironmentVariable hook{kTurnFolderVariable, folder.Path()};
};

TEST_F(PrinterTurnTest, AProbeNeverOpensThePortWhileARunWorksAndARunWaitsForAProbe) {
  {
    const RunTurn run("COM1", seconds(5));
    // The limit covers only the wait for .probe; .run is tried just once.
    const ProbeTurn probe("COM1", seconds(5));
    EXPECT_EQ(probe.Result(), Outcome::RunWorking);  // at once: it never waits for a run
  }
  ProbeTurn probe("COM1", seconds(5));
  ASSERT_EQ(probe.Result(), Outcome::Taken);
  {
    // The probe still holds .run exclusively, so announcing uses up the whole 100 ms. WaitForProbe
    // shares that deadline and fails after a single try at .probe.
    RunTurn run("COM1", milliseconds(100));  // not even announced: the probe has not let runs in yet
    EXPECT_FALSE(run.WaitForProbe());
  }
  probe.AdmitRuns();
  // Now .run can be shared at once, and the 100 ms go into waiting for .probe instead.
  RunTurn run("COM1", milliseconds(100));
  EXPECT_FALSE(run.WaitForProbe());  // the probe still holds the printer
  // A probe polling meanwhile never gets in before the waiting run.
  EXPECT_EQ(ProbeTurn("COM1", milliseconds(50)).Result(), Outcome::ProbeWorking);
}

TEST_F(PrinterTurnTest, ARunWaitsUntilTheProbeLetsGoAndThenHoldsThePrinter) {
  auto probe = std::make_unique<ProbeTurn>("COM1", seconds(5));
  ASSERT_EQ(probe->Result(), Outcome::Taken);
  probe->AdmitRuns();
  std::atomic<bool> released = false;
  auto run = std::async(std::launch::async, [&] {
    RunTurn turn("COM1", seconds(30));
    const bool free = turn.WaitForProbe();
    // Read only after the wait has ended, so it shows whether the run got through before the probe
    // was told to go.
    const bool afterRelease = released;
    // Holding its turn, the run keeps every new probe away.
    return free && afterRelease && ProbeTurn("COM1", seconds(5)).Result() == Outcome::RunWorking;
  });
  // Gives the run time to start waiting; should it start later, the checks still hold.
  std::this_thread::sleep_for(milliseconds(100));
  // Must come before the reset: the other way round, the run could get through and still read
  // false.
  released = true;
  probe.reset();
  EXPECT_TRUE(run.get());
  // get() returns only once the thread's function has ended, and its RunTurn with it, so .run is
  // free again.
  EXPECT_EQ(ProbeTurn("COM1", seconds(5)).Result(), Outcome::Taken);  // the run has ended
}

TEST_F(PrinterTurnTest, ProbesGoOneAtATimeAndRunsNeverWaitForEachOther) {
  auto first = std::make_unique<ProbeTurn>("COM1", seconds(5));
  ASSERT_EQ(first->Result(), Outcome::Taken);
  EXPECT_EQ(ProbeTurn("COM1", milliseconds(50)).Result(), Outcome::ProbeWorking);
  // The temporary probe ends inside the thread's function, so its locks are gone before the runs
  // below announce themselves.
  auto second = std::async(std::launch::async, [] { return ProbeTurn("COM1", seconds(30)).Result(); });
  std::this_thread::sleep_for(milliseconds(50));
  first.reset();
  EXPECT_EQ(second.get(), Outcome::Taken);

  RunTurn one("COM1", seconds(30));
  // Both runs hold .run shared, and the lower-case name leads to the same file.
  RunTurn two("com1", seconds(30));
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(one.WaitForProbe());
  EXPECT_TRUE(two.WaitForProbe());
  EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(30));
  EXPECT_EQ(ProbeTurn("COM1", seconds(5)).Result(), Outcome::RunWorking);
  EXPECT_EQ(ProbeTurn("COM2", seconds(5)).Result(), Outcome::Taken);  // another printer
}

TEST_F(PrinterTurnTest, TurnsThatCannotBeUsedLeaveRunsAsTheyWereAndKeepProbesOffThePort) {
  const std::string plainFile = folder / "plain";
  WriteBytes(plainFile, "");
  std::filesystem::create_directory(folder / "taken");
  OpenToEveryUser(folder / "taken");
  std::filesystem::create_directory(folder / "taken/fiscal-driver-COM1.probe");
  std::filesystem::create_directory(folder / "taken/fiscal-driver-COM1.run");
  for (const std::string& broken : {folder / "missing", plainFile, folder / "taken"}) {
    const EnvironmentVariable brokenHook(kTurnFolderVariable, broken);
    const ProbeTurn probe("COM1", seconds(5));
    EXPECT_EQ(probe.Result(), Outcome::Unusable) << broken;
    EXPECT_NE(Text(probe.Problem()).find(broken), std::string::npos) << Text(probe.Problem());
    RunTurn run("COM1", seconds(30));
    EXPECT_FALSE(run.Announced()) << broken;
    EXPECT_NE(Text(run.Problem()).find(broken), std::string::npos) << Text(run.Problem());
    EXPECT_TRUE(run.WaitForProbe()) << broken;
  }
}

TEST_F(PrinterTurnTest, ARunSaysWhetherProbesSeeItAndWhyItTookLessThanItsWholeTurn) {
  {
    RunTurn run("COM1", seconds(5));
    EXPECT_TRUE(run.Announced());
    EXPECT_TRUE(run.Problem().None());
    EXPECT_TRUE(run.WaitForProbe());
  }
  {
    // A probe that stopped while it looked keeps runs from announcing themselves.
    const ProbeTurn probe("COM1", seconds(5));
    ASSERT_EQ(probe.Result(), Outcome::Taken);
    RunTurn run("COM1", milliseconds(100));
    EXPECT_FALSE(run.Announced());
    EXPECT_NE(Text(run.Problem()).find(TurnFile(folder, "fiscal-driver-COM1.run")), std::string::npos)
        << Text(run.Problem());
    EXPECT_FALSE(run.WaitForProbe());
  }
  {
    // Announced all the same when it cannot go on to wait for probes: they answer busy, and it does not wait.
    std::filesystem::create_directory(folder / "fiscal-driver-COM2.probe");
    RunTurn run("COM2", seconds(5));
    EXPECT_TRUE(run.Announced());
    EXPECT_NE(Text(run.Problem()).find(TurnFile(folder, "fiscal-driver-COM2.probe")), std::string::npos)
        << Text(run.Problem());
    EXPECT_TRUE(run.WaitForProbe());
    std::filesystem::remove(folder / "fiscal-driver-COM2.probe");
    EXPECT_EQ(ProbeTurn("COM2", seconds(5)).Result(), Outcome::RunWorking);
  }
}

// A folder where not every user may make files (a scratch folder of this user's): a run of another user could not
// have made .run there, and goes on unseen, so a probe that finds no .run stands back (and makes none); once a run made
// it, for everyone to open, probes take turns with runs there as anywhere.
TEST(PrinterTurnOwnFolderTest, AProbeFindingNoRunFileWhereNotEveryUserMayMakeOneStandsBack) {
  const ScratchDir folder;
  const EnvironmentVariable hook(kTurnFolderVariable, folder.Path());
  ASSERT_FALSE(EveryUserRightsIn(folder.Path()).MakeFiles);
  const ProbeTurn probe("COM1", seconds(5));
  EXPECT_EQ(probe.Result(), Outcome::Unusable);
  EXPECT_EQ(Text(probe.Problem()), "cannot tell whether a receipt is being printed (the printer's lock " +
                                       TurnFile(folder, "fiscal-driver-COM1.run") +
                                       " is missing, and not every user may make it there)");
  EXPECT_FALSE(std::filesystem::exists(folder / "fiscal-driver-COM1.run"));
  {
    const RunTurn run("COM1", seconds(5));
    EXPECT_TRUE(run.Announced());
    EXPECT_EQ(ProbeTurn("COM1", seconds(5)).Result(), Outcome::RunWorking);
  }
  EXPECT_EQ(ProbeTurn("COM1", seconds(5)).Result(), Outcome::Taken);
}

// Lock files that not every user may open (made by another user with umask 077, or closed afterwards): a run of
// another user cannot announce itself on them, so a probe stands back, however freely it can open them itself.
TEST_F(PrinterTurnTest, AProbeStandsBackFromLockFilesThatNotEveryUserMayOpen) {
  for (const char* closed : {"fiscal-driver-COM1.run", "fiscal-driver-COM1.probe"}) {
    { const RunTurn made("COM1", seconds(5)); }
    CloseToOtherUsers(folder / closed);
    const ProbeTurn probe("COM1", seconds(5));
    EXPECT_EQ(probe.Result(), Outcome::Unusable) << closed;
    EXPECT_EQ(Text(probe.Problem()),
              "cannot tell whether a receipt is being printed (not every user may open the printer's lock " +
                  TurnFile(folder, closed) + ")");
    std::filesystem::remove(folder / closed);
  }
  EXPECT_EQ(ProbeTurn("COM1", seconds(5)).Result(), Outcome::Taken);  // made afresh, for every user
}

TEST(TurnFolderTest, TheFolderOfTheTurnsIsMadeOnceInItsParentAndNothingElseServesInItsPlace) {
  const ScratchDir parent;
  const std::string folder = TurnFolderIn(parent.Path());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(folder.rfind(parent.Path(), 0), 0U) << folder;
  EXPECT_NE(folder.find("fiscal-driver"), std::string::npos) << folder;
  WriteBytes(folder + "/kept", "kept");
  EXPECT_EQ(TurnFolderIn(parent.Path()), folder);  // found, not made again
  EXPECT_EQ(ReadBytes(folder + "/kept"), "kept");

  const ScratchDir taken;
  WriteBytes(taken / "fiscal-driver", "a file");
  EXPECT_THROW(TurnFolderIn(taken.Path()), FileError);
  EXPECT_EQ(ReadBytes(taken / "fiscal-driver"), "a file");
}

}  // namespace
