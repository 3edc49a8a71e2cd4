// Running the built driver as a host does: in a scratch working directory, against the substitute
// printer library configured by a script, with the library's journal of calls read back.
#ifndef TESTS_E2E_SUPPORT_H
#define TESTS_E2E_SUPPORT_H

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"

struct DriverRun {
  int ExitCode = -1;      // 128 + the signal when it was killed
  bool TimedOut = false;  // it did not end within the time it was given, and was killed
  std::string Stderr;
  std::vector<std::string> Calls;  // the substitute library's journal, one line per call
};

// A driver process started in the background.
class RunningDriver {
 public:
  RunningDriver(pid_t pid, int journalPipe, std::string errorsPath);
  ~RunningDriver();  // kills the process when it still runs
  RunningDriver(const RunningDriver&) = delete;
  RunningDriver& operator=(const RunningDriver&) = delete;

  // The journal lines received so far (the last one may be incomplete while it runs).
  std::string JournalSoFar() const;
  // Kills the process at once (SIGKILL), as a host's watchdog or a power cut would.
  void Kill() const;
  // Waits for the process to end and collects what it left.
  DriverRun Wait();
  // As Wait, but kills the process when it has not ended within the limit.
  DriverRun Wait(std::chrono::milliseconds limit);

 private:
  DriverRun Collect(int waitStatus);

  pid_t pid_;
  bool ended_ = false;
  std::string errorsPath_;
  mutable std::mutex mutex_;
  std::string journal_;
  std::thread reader_;
};

class DriverFixture {
 public:
  DriverFixture();
  // The driver's working directory.
  const std::string& WorkDir() const { return work_; }
  std::string File(const std::string& name) const { return work_ + "/" + name; }
  // Writes a file of the working directory.
  void Put(const std::string& name, const std::string& bytes) const;
  // A file of the working directory, or "<missing>".
  std::string Get(const std::string& name) const;
  // Whether the printer library keeps its journal of calls (on by default; off for timing).
  void KeepJournal(bool keep) { keepJournal_ = keep; }
  // Lets no file written by the driver process grow beyond this many bytes, as on a full disk (0: no limit).
  // The journal reaches the test through a pipe, which the limit does not touch.
  void LimitFileSize(std::size_t bytes) { fileSizeLimit_ = bytes; }
  // Runs the driver with the arguments and the printer script; waits for it to end.
  DriverRun Run(const std::vector<std::string>& arguments, const std::string& printerScript = "") const;
  // Starts the driver in the background.
  std::unique_ptr<RunningDriver> Start(const std::vector<std::string>& arguments,
                                       const std::string& printerScript = "") const;

 private:
  ScratchDir root_;
  std::string work_;
  bool keepJournal_ = true;
  std::size_t fileSizeLimit_ = 0;
  mutable int started_ = 0;
};

#endif  // TESTS_E2E_SUPPORT_H
