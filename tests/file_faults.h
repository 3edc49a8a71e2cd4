// File faults for the fault matrix (POSIX): the C library's file functions that the platform code calls are
// defined in the matrix program itself (tests/file_faults_posix.cpp) and pass each call on to the real one, except
// the one operation on one file that a fault names: that one fails with an errno, once or from then on. While a
// run is watched, every operation on the run's files is counted, so that a run without a fault (the census) tells
// how often each operation meets each file.
#ifndef TESTS_FILE_FAULTS_H
#define TESTS_FILE_FAULTS_H

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <set>
#include <string>

namespace file_faults {

enum class Operation : std::size_t { Open, Read, Write, Fsync, Close, Rename, Unlink, Ftruncate, Fchmod, Flock, Mkdir };
inline constexpr std::size_t kOperations = 11;

// The files of a run, by what they are to it.
enum class File : std::size_t {
  Status,           // STATUS.INI
  StatusTemporary,  // STATUS.INI.tmp, written and renamed over STATUS.INI
  Directory,        // the working directory, opened to sync a rename
  RunLog,           // drv.log
  DirectoryLock,    // DRIVER.LCK
  Archive,          // PARAGONY/LOG, and drv.log moved there
  TurnFile,         // the printer's turn files in the turn folder
  JobFile,          // PARAGON.INI
};
inline constexpr std::size_t kFiles = 8;

const char* NameOf(Operation operation);
const char* NameOf(File file);

// One operation on one file.
struct Site {
  Operation operation;
  File file;
  auto operator<=>(const Site&) const = default;
};

// The occurrence-th operation on the file (from 1) fails; with fromThenOn every later one too.
struct Fault {
  Site site;
  unsigned occurrence = 1;
  bool fromThenOn = false;
};

// How often each operation met each file while a run was watched.
using Census = std::array<std::array<unsigned, kFiles>, kOperations>;

// Where the run's turn files are: paths under it are turn files.
void SetTurnFolder(const std::string& folder);
// Starts watching: the counts start at zero, and the fault (if any) is armed.
void Watch(const std::optional<Fault>& fault);
// Stops watching and disarms; the counts of the run.
Census StopWatching();
// How many operations failed because of the fault while the run was watched.
unsigned FailuresCaused();
// The paths the watched run used that are none of its files (each as first seen), for the census to show.
const std::set<std::string>& OtherPaths();

}  // namespace file_faults

#endif  // TESTS_FILE_FAULTS_H
