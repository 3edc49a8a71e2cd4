// Running the built driver (and the other programs built beside it) as a host does: in a scratch working directory,
// against the virtual printer (scripted, or remembering its ports), with the library's journal of calls read back.
#ifndef TESTS_E2E_SUPPORT_H
#define TESTS_E2E_SUPPORT_H

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/test_support.h"

struct DriverRun {
  int ExitCode = -1;      // 137 when it was killed, as a shell reports a SIGKILL
  bool TimedOut = false;  // it did not end within the time it was given, and was killed
  std::string Stdout;
  std::string Stderr;
  std::vector<std::string> Calls;  // the virtual printer's journal, one line per call
};

// How one driver process is started.
struct DriverLaunch {
  std::string Program;  // the file name of a program built beside the tests; empty: the driver
  std::vector<std::string> Arguments;
  std::string WorkDir;
  std::string ScriptPath;   // THERMAL_SIM_SCRIPT, when the printer is scripted
  std::string StateFolder;  // THERMAL_SIM_STATE, when the printer remembers its ports instead
  std::string TurnFolder;   // where runs and probes take turns on a printer (the printer-turn test hook)
  std::string ScratchPath;  // where the run may keep its standard error and journal
  bool KeepJournal = true;
  std::size_t FileSizeLimit = 0;  // POSIX only
  // Further settings of the environment, "NAME=value" (UTF-8), in place of the inherited ones of those names.
  std::vector<std::string> Environment;
  // Windows: started as a Unicode host starts a program (CreateProcessW, every text converted from UTF-8), rather than
  // as an ANSI one (CreateProcessA: the arguments as the bytes given, the working directory and the environment in
  // the ANSI code page).
  bool UnicodeHost = false;
};

// A driver process started in the background, through the platform's own way of starting programs.
class RunningDriver {
 public:
  explicit RunningDriver(const DriverLaunch& launch);
  ~RunningDriver();  // kills the process when it still runs
  RunningDriver(const RunningDriver&) = delete;
  RunningDriver& operator=(const RunningDriver&) = delete;

  // The journal lines received so far (the last one may be incomplete while it runs).
  std::string JournalSoFar() const;
  // Kills the process at once, as a host's watchdog or a power cut would.
  void Kill() const;
  // Waits for the process to end and collects what it left; with a limit, kills it when it has not
  // ended by then.
  DriverRun Wait(std::optional<std::chrono::milliseconds> limit = std::nullopt);

 private:
  // The exit code; kills the process at the limit, and then says so in timedOut.
  int WaitForExit(std::optional<std::chrono::milliseconds> limit, bool& timedOut);

  struct Process;  // the platform's part
  std::unique_ptr<Process> process_;
  std::string outputPath_;
  std::string errorsPath_;
};

class DriverFixture {
 public:
  // The working directory is the folder of that name (UTF-8, "/" between its levels) in a scratch directory.
  explicit DriverFixture(const std::string& workFolder = "work");
  // The driver's working directory.
  const std::string& WorkDir() const { return work_; }
  std::string File(const std::string& name) const { return work_ + "/" + name; }
  // Writes a file of the working directory.
  void Put(const std::string& name, const std::string& bytes) const;
  // A file of the working directory, or "<missing>".
  std::string Get(const std::string& name) const;
  // Whether the printer library keeps its journal of calls (on by default; off for timing).
  void KeepJournal(bool keep) { keepJournal_ = keep; }
  // POSIX only: lets no file written by the driver process grow beyond this many bytes, as on a full disk
  // (0: no limit). The journal reaches the test through a pipe, which the limit does not touch.
  void LimitFileSize(std::size_t bytes) { fileSizeLimit_ = bytes; }
  // Makes the printer of later runs the one that remembers its ports in folder (the script is then unused).
  void RememberPrinterIn(const std::string& folder) { stateFolder_ = folder; }
  // The folder where the programs started here take turns on a printer: the fixture's own, so that tests running at
  // the same time never meet, unless another fixture's is shared.
  const std::string& TurnFolder() const { return turnFolder_; }
  void TakeTurnsIn(const std::string& folder) { turnFolder_ = folder; }
  // Sets an environment variable of the programs started later ("NAME=value", UTF-8; an empty value unsets it there).
  void SetEnvironment(const std::string& setting) { environment_.push_back(setting); }
  // Windows: starts the programs as a Unicode host does, or (the default) as an ANSI one (see DriverLaunch).
  void StartAsUnicodeHost(bool unicode) { unicodeHost_ = unicode; }
  // Runs the driver with the arguments and the printer script; waits for it to end.
  DriverRun Run(const std::vector<std::string>& arguments, const std::string& printerScript = "") const;
  // Starts the driver in the background.
  std::unique_ptr<RunningDriver> Start(const std::vector<std::string>& arguments,
                                       const std::string& printerScript = "") const;
  // Runs another program built beside the tests (e.g. the printer tool) in the working directory, on the same
  // printer; waits for it to end.
  DriverRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& printerScript = "") const;

 private:
  ScratchDir root_;
  std::string work_;
  bool keepJournal_ = true;
  std::size_t fileSizeLimit_ = 0;
  std::string stateFolder_;
  std::string turnFolder_;
  std::vector<std::string> environment_;
  bool unicodeHost_ = false;
  mutable int started_ = 0;
  std::unique_ptr<RunningDriver> Launch(const std::string& program, const std::vector<std::string>& arguments,
                                        const std::string& printerScript) const;
};

// The exit code of a killed driver on every platform.
inline constexpr int kKilledExitCode = 137;

#endif  // TESTS_E2E_SUPPORT_H
