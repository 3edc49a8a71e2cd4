// Turns on one printer (port), taken machine-wide by the driver's runs and the printer tool's probes, whoever starts
// them and in whatever working directory: a probe never opens the port while a run works on the printer, and a run
// waits, a bounded while, for a probe that holds it. Runs never wait for each other here: DRIVER.LCK and the port
// itself keep them apart, as they always did.
//
// The turns are two lock files per port in one folder of the machine (see TurnFolder): NAME.run, held shared by
// every run of the port from its start to its end, and NAME.probe, held exclusively by the probe that holds the
// printer. A run announces itself on .run, then waits until .probe is free before it opens the port. A probe takes
// .probe (so probes go one at a time), looks whether .run is held (a run is working: the probe answers busy), and
// lets runs announce themselves again as soon as it has looked, so that a probe polling the printer never keeps a
// waiting run out. The operating system drops the locks of a process that ends in any way, so a killed program
// never blocks a printer.
#ifndef PLATFORM_PRINTER_TURN_H
#define PLATFORM_PRINTER_TURN_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// The longest a probe holds the printer: it ends itself then (see process_deadline.h), whatever it was doing.
inline constexpr std::chrono::seconds kProbeHoldLimit{5};
// The longest a run waits for probes in all: the probe's limit, and a margin for the ending probe's exit.
inline constexpr std::chrono::seconds kRunWaitLimit = kProbeHoldLimit + std::chrono::seconds{1};

// A test hook: the environment variable naming another folder for the turn files, so that tests running at the same
// time never meet on one port. Read by this unit alone; a till leaves it unset.
inline constexpr const char* kTurnFolderVariable = "FISCAL_PRINTER_TURN_FOLDER";

// What the turn files of a port are named after: "fiscal-driver-" and the port's name, letter case ignored (COM1 and
// com1 meet), every character but ASCII letters, digits and '-' written as _XX (its hexadecimal byte), a very long
// name cut and followed by a hash of the whole. Distinct names give distinct stems.
std::string TurnFileStem(const std::string& portName);

// A run's turn on its printer, from its construction to its end.
class RunTurn {
 public:
  // Announces a run on the port: from now on probes answer busy. Waits for a probe that is just looking, never past
  // limit from now (which bounds WaitForProbe too). Never fails: when the turns cannot be used (no lock folder, no
  // right to it), the run goes on as it always did.
  RunTurn(const std::string& portName, std::chrono::steady_clock::duration limit);
  ~RunTurn();
  RunTurn(const RunTurn&) = delete;
  RunTurn& operator=(const RunTurn&) = delete;

  // Waits until no probe holds the printer, at most until the limit; true when none holds it now (or the turns
  // cannot be used), false when the limit came first.
  bool WaitForProbe();

 private:
  struct Files;
  std::unique_ptr<Files> files_;
  std::chrono::steady_clock::time_point deadline_;
};

// A probe's turn on its printer: taken at construction, given back when the object ends.
class ProbeTurn {
 public:
  enum class Outcome {
    Taken,         // the probe holds the printer; no run can start on it until AdmitRuns
    RunWorking,    // a run is working on the printer: the probe must not open the port
    ProbeWorking,  // another probe held the printer for the whole limit
    Unusable       // the turns cannot be used (Problem says why): the probe must not open the port
  };

  // Takes the printer for a probe: waits, at most limit, for another probe to let it go, and never for a run.
  ProbeTurn(const std::string& portName, std::chrono::steady_clock::duration limit);
  ~ProbeTurn();
  ProbeTurn(const ProbeTurn&) = delete;
  ProbeTurn& operator=(const ProbeTurn&) = delete;

  Outcome Result() const { return outcome_; }
  // Why the turns cannot be used (with Unusable), for people.
  const std::string& Problem() const { return problem_; }
  // Lets runs announce themselves again; they then wait for this probe to end before they open the port.
  void AdmitRuns();

 private:
  struct Files;
  std::unique_ptr<Files> files_;
  Outcome outcome_ = Outcome::Unusable;
  std::string problem_;
};

// The platform's part, for this unit and its tests.

// The folder of the turn files: the test hook's folder when set; on Linux /run/lock, or /var/lock where it is
// missing; on Windows %ProgramData%\fiscal-driver\locks, created when missing. Throws FileError when there is none.
std::string TurnFolder();

// One lock file of the turns, open while the object lives.
class TurnLockFile {
 public:
  // Opens the file of that name in TurnFolder(), creating it empty when missing so that every user of the machine
  // can open and lock it; never through a link, and only a regular file. Throws FileError naming the file.
  explicit TurnLockFile(const std::string& name);
  ~TurnLockFile();
  TurnLockFile(const TurnLockFile&) = delete;
  TurnLockFile& operator=(const TurnLockFile&) = delete;

  // Locks the file, shared or exclusive, without waiting: false when another holder's lock is in the way. Throws
  // FileError when the lock cannot be asked for at all.
  bool TryLock(bool exclusive);
  // Drops this object's lock, if it holds one.
  void Unlock();

 private:
  std::string path_;           // for messages
  std::intptr_t handle_ = -1;  // the platform's descriptor or handle
};

#endif  // PLATFORM_PRINTER_TURN_H
