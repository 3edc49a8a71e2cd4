/*
 * Checks what the turn files look like on a POSIX file system: the folder chosen, the permissions
 * of new files, and how odd entries under a lock file's name are handled. Apart from the folder
 * test, the tests work in a scratch folder that the environment variable points to. They go
 * through RunTurn and ProbeTurn, then inspect the folder with stat or exists.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/printer_turn.h"
#include "tests/test_support.h"

namespace {

using std::chrono::seconds;
using Outcome = ProbeTurn::Outcome;

TEST(PrinterTurnPosixTest, TheMachinesLockFolderServesWhenNoTestNamesAnother) {
  const EnvironmentVariable hook(kTurnFolderVariable, "");
  if (!std::filesystem::is_directory("/run/lock")) GTEST_SKIP() << "no /run/lock here";
  EXPECT_EQ(TurnFolder(), "/run/lock");
}

class PrinterTurnFilesTest : public ::testing::Test {
 protected:
  ScratchDir folder;
  // Declared after folder because it takes its path; it is also undone first, before the folder
  // goes.
  EnvironmentVariable hook{kTurnFolderVariable, folder.Path()};
};

TEST_F(PrinterTurnFilesTest, LockFilesAreMadeForEveryUserWhateverTheUmask) {
  // This umask would cut the requested 0666 down to 0600; the fchmod after creation has to restore
  // it.
  const mode_t previous = ::umask(077);
  { const RunTurn run("COM7", seconds(5)); }
  ::umask(previous);
  // A run alone makes both files, since it opens .run and .probe together.
  for (const char* name : {"fiscal-driver-COM7.run", "fiscal-driver-COM7.probe"}) {
    struct stat st {};
    ASSERT_EQ(::stat((folder / name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0666U) << name;
  }
  // A file another user made, left readable only, still serves: flock needs no more.
  ASSERT_EQ(::chmod((folder / "fiscal-driver-COM7.run").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((folder / "fiscal-driver-COM7.probe").c_str(), 0444), 0);
  EXPECT_EQ(ProbeTurn("COM7", seconds(5)).Result(), Outcome::Taken);
}

TEST_F(PrinterTurnFilesTest, ALinkOrAPipePlantedAsALockFileIsNeverFollowedNorWaitedOn) {
  const std::string target = folder / "target";
  ASSERT_EQ(::symlink(target.c_str(), (folder / "fiscal-driver-COM1.probe").c_str()), 0);
  ASSERT_EQ(::mkfifo((folder / "fiscal-driver-COM2.probe").c_str(), 0666), 0);
  for (const char* port : {"COM1", "COM2"}) {
    const ProbeTurn probe(port, seconds(5));
    EXPECT_EQ(probe.Result(), Outcome::Unusable) << port;
    RunTurn run(port, seconds(5));
    EXPECT_TRUE(run.WaitForProbe());
  }
  // The link's target was missing from the start, so its existence now would mean that a file was
  // created through the link.
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
