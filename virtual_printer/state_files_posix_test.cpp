/*
 * Tries the state-file functions on real files in a scratch folder. One test takes a regular file
 * from missing through append, replace and lock; the other plants links, a FIFO and a folder under
 * the file's name and expects refusals that leave the link's target alone. Refusal turns a thrown
 * FileError into its message, so an empty string means that nothing was thrown.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/platform_error.h"
#include "tests/test_support.h"
#include "virtual_printer/state_files.h"

namespace virtual_printer {
namespace {

// The message of the FileError that work throws, or "" when it throws none.
std::string Refusal(const std::function<void()>& work) {
  try {
    work();
  } catch (const FileError& refused) {
    return refused.what();
  }
  return "";
}

TEST(StateFiles, ARegularFileIsReadAppendedReplacedAndLocked) {
  const ScratchDir folder;
  const std::string file = folder / "printer-COM1.roll";
  EXPECT_EQ(StateFileProblem(file), std::nullopt);
  EXPECT_EQ(ReadStateFile(file), std::nullopt);
  AppendStateFile(file, "one\n");
  AppendStateFile(file, "two\n");
  EXPECT_EQ(ReadStateFile(file), "one\ntwo\n");
  ReplaceStateFile(file, "three\n");
  EXPECT_EQ(ReadStateFile(file), "three\n");
  EXPECT_EQ(StateFileProblem(file), std::nullopt);
  const StateFileLock first(folder / "printer-COM1.lock");
  EXPECT_TRUE(first.Held());
  // The first lock is still alive here, so this temporary must come out not held.
  EXPECT_FALSE(StateFileLock(folder / "printer-COM1.lock").Held());
}

TEST(StateFiles, ALinkAFifoOrAFolderIsRefusedNeverFollowedOrWaitedOn) {
  const ScratchDir folder;
  const std::string target = folder / "target";
  struct Case {
    std::string what;
    std::function<int(const char*)> plant;
    std::string problem;
  };
  const Case cases[] = {
      {"link", [&](const char* path) { return ::symlink(target.c_str(), path); }, "a symbolic link"},
      {"dangling link", [&](const char* path) { return ::symlink((folder / "none").c_str(), path); },
       "a symbolic link"},
      {"fifo", [](const char* path) { return ::mkfifo(path, 0666); }, "not a regular file"},
      {"folder", [](const char* path) { return ::mkdir(path, 0777); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    // Written anew for each case, so that damage done in one would not show up in the next.
    WriteBytes(target, "kept");
    const std::string file = folder / ("printer-COM1." + c.what);
    ASSERT_EQ(c.plant(file.c_str()), 0) << c.what;
    const std::string name = "printer-COM1." + c.what + ": ";
    EXPECT_EQ(StateFileProblem(file), c.problem) << c.what;
    // Just the front is compared, because the reason may be the system's own text: a folder opened
    // for writing already fails in open, before its type is looked at.
    EXPECT_EQ(Refusal([&] { ReadStateFile(file); }).rfind(name, 0), 0u) << c.what;
    EXPECT_EQ(Refusal([&] { AppendStateFile(file, "x"); }).rfind(name, 0), 0u) << c.what;
    // Replacing asks StateFileProblem first, so here the whole message is known.
    EXPECT_EQ(Refusal([&] { ReplaceStateFile(file, "x"); }), name + c.problem) << c.what;
    EXPECT_EQ(Refusal([&] { const StateFileLock lock(file); }).rfind(name, 0), 0u) << c.what;
    EXPECT_EQ(ReadBytes(target), "kept") << c.what;
    // An append or a lock that followed the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(folder / "none")) << c.what;
  }
}

}  // namespace
}  // namespace virtual_printer
