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
//
// A run that cannot announce itself goes on unseen, so a probe takes the printer only where every user's run could
// have announced itself: the folder open to every user, .run there already or made by the probe where every user
// may make files, both files open to every user. Otherwise it stands back (Unusable), whatever its own rights.
#ifndef PLATFORM_PRINTER_TURN_H
#define PLATFORM_PRINTER_TURN_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/platform_error.h"

class TurnLockFile;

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

// Why a run or a probe has not taken its whole turn, as the turns tell it.
struct TurnProblem {
  enum class Kind {
    None,
    Unusable,             // a file or the folder of the turns cannot be used: Error says why
    ProbeHeldRunLock,     // a probe held the run's lock (Path) for the run's whole wait
    NotEveryUserMayOpen,  // a probe stands back: not every user may open the locks in the folder (Path)
    MissingUnmakable,     // a probe stands back: the lock (Path) is missing, and not every user may make it there
    NotEveryUserMayLock,  // a probe stands back: not every user may open the lock (Path)
  };
  Kind What = Kind::None;
  std::string Path{};
  std::optional<FileError> Error{};

  bool None() const { return What == Kind::None; }
};

// The problem's sentence for its reader: a person's in the current language, a program's in English.
std::string TurnProblemText(const TurnProblem& problem, Reader reader = Reader::Person);

// A run's turn on its printer, from its construction to its end.
class RunTurn {
 public:
  // Announces a run on the port: from now on probes answer busy. Waits for a probe that is just looking, never past
  // limit from now (which bounds WaitForProbe too). Never fails: when the turns cannot be used (no lock folder, no
  // right to it), the run goes on as it always did, and Problem says why.
  RunTurn(const std::string& portName, std::chrono::steady_clock::duration limit);
  ~RunTurn();
  RunTurn(const RunTurn&) = delete;
  RunTurn& operator=(const RunTurn&) = delete;

  // Waits until no probe holds the printer, at most until the limit; true when none holds it now (or the turns
  // cannot be used), false when the limit came first.
  bool WaitForProbe();

  // True when probes see this run (it holds .run): they answer busy until it ends.
  bool Announced() const { return announced_; }
  // None when the run took its whole turn; else why not: with Announced() false why probes cannot see the run (they
  // may ask the printer during its receipt), with it true why the run cannot wait for probes.
  const TurnProblem& Problem() const { return problem_; }

 private:
  std::unique_ptr<TurnLockFile> run_;
  std::unique_ptr<TurnLockFile> probe_;
  std::chrono::steady_clock::time_point deadline_;
  bool announced_ = false;
  TurnProblem problem_;
};

// A probe's turn on its printer: taken at construction, given back when the object ends.
class ProbeTurn {
 public:
  enum class Outcome {
    Taken,         // the probe holds the printer; no run can start on it until AdmitRuns
    RunWorking,    // a run is working on the printer: the probe must not open the port
    ProbeWorking,  // another probe held the printer for the whole limit
    Unusable       // the turns cannot be used, or cannot tell that no run works on the printer (Problem says
                   // why): the probe must not open the port
  };

  // Takes the printer for a probe: waits, at most limit, for another probe to let it go, and never for a run.
  ProbeTurn(const std::string& portName, std::chrono::steady_clock::duration limit);
  ~ProbeTurn();
  ProbeTurn(const ProbeTurn&) = delete;
  ProbeTurn& operator=(const ProbeTurn&) = delete;

  Outcome Result() const { return outcome_; }
  // Why the turns cannot be used or the probe stood back (with Unusable).
  const TurnProblem& Problem() const { return problem_; }
  // Lets runs announce themselves again; they then wait for this probe to end before they open the port.
  void AdmitRuns();

 private:
  // Gives up the turn (Unusable) for the reason why.
  void StandBack(TurnProblem::Kind why, const std::string& path);

  std::unique_ptr<TurnLockFile> run_;
  std::unique_ptr<TurnLockFile> probe_;
  Outcome outcome_ = Outcome::Unusable;
  TurnProblem problem_;
};

// The platform's part, for this unit and its tests.

// The folder of the turn files: the test hook's folder when set; else TurnFolderIn the system's folder for them: on
// Linux /run/lock, or /var/lock where /run/lock is missing; on Windows %ProgramData%. Throws FileError when there is
// none.
std::string TurnFolder();

// The folder of the turn files in parent, made when missing: on POSIX parent/fiscal-driver with mode 1777 (every user
// may make files in it and remove only their own), whatever this process's umask; on Windows
// parent\fiscal-driver\locks, each made with the access list TurnFolderAccessList. Throws FileError naming it when it
// cannot be made, or when a link or anything but a folder stands there.
std::string TurnFolderIn(const std::string& parent);

// Windows: the access list (SDDL) that the turn folder and its parent are made with; POSIX: empty (the mode serves).
std::string TurnFolderAccessList();

// What every user of the machine may do in a folder of turn files: open the files in it for a lock (POSIX: search
// it; Windows: always), and make new ones (POSIX: write and search it; Windows: its access list lets every user add
// files). Each false when it cannot be told.
struct EveryUserRights {
  bool OpenFiles = false;
  bool MakeFiles = false;
};
EveryUserRights EveryUserRightsIn(const std::string& folder);

// One lock file of the turns, open while the object lives.
class TurnLockFile {
 public:
  // Opens the file of that name in folder; when it is missing, makes it empty so that every user of the machine can
  // open and lock it, or with create false throws TurnFileMissing. Never through a link, and only a regular file.
  // Throws FileError naming the file.
  TurnLockFile(const std::string& folder, const std::string& name, bool create);
  ~TurnLockFile();
  TurnLockFile(const TurnLockFile&) = delete;
  TurnLockFile& operator=(const TurnLockFile&) = delete;

  // The file's path, for messages.
  const std::string& Path() const { return path_; }
  // True when every user of the machine may open this file for a lock (POSIX: its mode lets owner, group and others
  // read it; Windows: its access list lets every user read it); false when it cannot be told.
  bool EveryUserMayLock() const;
  // Locks the file, shared or exclusive, without waiting: false when another holder's lock is in the way. Throws
  // FileError when the lock cannot be asked for at all.
  bool TryLock(bool exclusive);
  // Drops this object's lock, if it holds one.
  void Unlock();

 private:
  std::string path_;
  std::intptr_t handle_ = -1;  // the platform's descriptor or handle
};

// What TurnLockFile throws for a missing file it was not to make.
class TurnFileMissing : public FileError {
 public:
  using FileError::FileError;
};

#endif  // PLATFORM_PRINTER_TURN_H
