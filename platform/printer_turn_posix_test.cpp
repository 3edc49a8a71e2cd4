/*
 * Checks the POSIX side of the turns on a real file system: the modes that folders and lock files
 * get, what a probe concludes from them, and what happens when a link or a pipe stands in a file's
 * place. The first test uses the machine's own lock folder; the others work in scratch folders,
 * handed to TurnFolderIn or named by the variable that TurnFolder reads. The umask belongs to the
 * whole process, so it is changed only around the call under test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ios>
#include <string>

#include "platform/platform_error.h"
#include "platform/printer_turn.h"
#include "tests/test_support.h"

namespace {

using std::chrono::seconds;
using Outcome = ProbeTurn::Outcome;

TEST(PrinterTurnPosixTest, TheMachinesLockFolderServesWhenNoTestNamesAnother) {
  const EnvironmentVariable hook(kTurnFolderVariable, "");
  if (!std::filesystem::is_directory("/run/lock")) GTEST_SKIP() << "no /run/lock here";
  EXPECT_EQ(TurnFolder(), "/run/lock/fiscal-driver");
  struct stat st {};
  // lstat does not follow a link, so a link to a folder would fail the check below.
  ASSERT_EQ(::lstat("/run/lock/fiscal-driver", &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 01777U);
}

TEST(PrinterTurnPosixTest, TheFolderIsMadeForEveryUserWhateverTheUmaskAndOneMadeOtherwiseIsTakenAsItIs) {
  const ScratchDir parent;
  // Under this umask mkdir alone would leave group and others without rights; the fchmod in
  // TurnFolderIn gives them back.
  const mode_t previous = ::umask(077);
  const std::string folder = TurnFolderIn(parent.Path());
  ::umask(previous);
  EXPECT_EQ(folder, parent / "fiscal-driver");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 01777U);

  // Made otherwise (by root with mode 0755, say): left so, and every user's rights in it told as they are.
  const ScratchDir other;
  ASSERT_EQ(::mkdir((other / "fiscal-driver").c_str(), 0700), 0);
  ASSERT_EQ(::chmod((other / "fiscal-driver").c_str(), 0755), 0);
  // mkdir fails with EEXIST here, so TurnFolderIn skips its fchmod and the mode stays 0755.
  EXPECT_EQ(TurnFolderIn(other.Path()), other / "fiscal-driver");
  ASSERT_EQ(::stat((other / "fiscal-driver").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755U);

  // A link in its place is never followed, even to a folder.
  const ScratchDir linked;
  ASSERT_EQ(::symlink(parent.Path().c_str(), (linked / "fiscal-driver").c_str()), 0);
  EXPECT_THROW(TurnFolderIn(linked.Path()), FileError);
}

TEST(PrinterTurnPosixTest, EveryUsersRightsInAFolderAreWhatItsModeGivesOwnerGroupAndOthersAlike) {
  struct Case {
    mode_t mode;
    bool open;  // every user may open its files: search for all
    bool make;  // every user may make files: write and search for all
  };
  // 0333 shows that read permission is not needed; 0776 gives others read and write but no search,
  // so neither right holds.
  const Case cases[] = {
      {01777, true, true}, {0777, true, true},   {0333, true, true},   {0755, true, false},  {0711, true, false},
      {0775, true, false}, {0776, false, false}, {0750, false, false}, {0700, false, false},
  };
  const ScratchDir parent;
  for (const Case& c : cases) {
    const std::string folder = parent / std::to_string(c.mode);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The mode given to mkdir is cut by the umask, chmod's is not, so the case's exact mode is set
    // here.
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    const EveryUserRights rights = EveryUserRightsIn(folder);
    EXPECT_EQ(rights.OpenFiles, c.open) << std::oct << c.mode;
    EXPECT_EQ(rights.MakeFiles, c.make) << std::oct << c.mode;
    // A probe stands back where not every user's run could open the files.
    const EnvironmentVariable hook(kTurnFolderVariable, folder);
    if (!c.open) {
      // The probe stands back before it opens or makes a lock file.
      EXPECT_EQ(ProbeTurn("COM1", seconds(5)).Result(), Outcome::Unusable) << std::oct << c.mode;
    }
    ::chmod(folder.c_str(), 0700);
  }
  // stat fails on a missing folder, and rights that cannot be told come back as refused.
  const EveryUserRights none = EveryUserRightsIn(parent / "missing");
  EXPECT_FALSE(none.OpenFiles || none.MakeFiles);
}

// Members are built in the order of declaration: folder must stay before hook, which reads its
// path.
class PrinterTurnFilesTest : public ::testing::Test {
 protected:
  SharedScratchDir folder;
  EnvironmentVariable hook{kTurnFolderVariable, folder.Path()};
};

TEST_F(PrinterTurnFilesTest, LockFilesAreMadeForEveryUserWhateverTheUmask) {
  const mode_t previous = ::umask(077);
  { const RunTurn run("COM7", seconds(5)); }
  ::umask(previous);
  for (const char* name : {"fiscal-driver-COM7.run", "fiscal-driver-COM7.probe"}) {
    struct stat st {};
    ASSERT_EQ(::stat((folder / name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The umask would have cut 0666 to 0600; OpenLockFile sets the mode again after creating the
    // file.
    EXPECT_EQ(st.st_mode & 07777, 0666U) << name;
  }
  // A file another user made, left readable only, still serves: flock needs no more.
  ASSERT_EQ(::chmod((folder / "fiscal-driver-COM7.run").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((folder / "fiscal-driver-COM7.probe").c_str(), 0444), 0);
  // Taken also needs the run above to have ended: its shared lock on .run would make this
  // RunWorking.
  EXPECT_EQ(ProbeTurn("COM7", seconds(5)).Result(), Outcome::Taken);
}

TEST_F(PrinterTurnFilesTest, ALinkOrAPipePlantedAsALockFileIsNeverFollowedNorWaitedOn) {
  const std::string target = folder / "target";
  ASSERT_EQ(::symlink(target.c_str(), (folder / "fiscal-driver-COM1.probe").c_str()), 0);
  // Opened for reading without O_NONBLOCK, a pipe would wait for a writer; as it is, the open
  // returns and the check for a regular file refuses it.
  ASSERT_EQ(::mkfifo((folder / "fiscal-driver-COM2.probe").c_str(), 0666), 0);
  for (const char* port : {"COM1", "COM2"}) {
    const ProbeTurn probe(port, seconds(5));
    EXPECT_EQ(probe.Result(), Outcome::Unusable) << port;
    RunTurn run(port, seconds(5));
    // Only .probe is unusable, so the run has no probe lock to wait for and gets true at once.
    EXPECT_TRUE(run.WaitForProbe());
  }
  // The link's target was never made, so it could exist only if an open had created it through the
  // link.
  EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
