#include "platform/printer_turn.h"

#include <thread>

#include "platform/platform_error.h"

namespace {

// How often a waiting lock is asked for again: the locks have no timed wait of their own on every system, and
// probes hold what a run waits for only briefly, so a short poll costs nothing and never keeps a run out.
constexpr std::chrono::milliseconds kPoll{5};

// Past this, a stem is cut and made unique by a hash of the whole name.
constexpr std::size_t kLongestStem = 100;

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool Kept(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'; }

// FNV-1a: a stable hash for names too long to keep whole.
std::uint64_t Hash(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

// Locks the file, asking again until the deadline; true when it is locked.
bool LockBefore(TurnLockFile& file, bool exclusive, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (file.TryLock(exclusive)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

}  // namespace

std::string TurnFileStem(const std::string& portName) {
  std::string stem = "fiscal-driver-";
  for (unsigned char c : portName) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (Kept(c)) {
      stem.push_back(static_cast<char>(c));
    } else {
      stem += {'_', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
    }
  }
  if (stem.size() <= kLongestStem) return stem;
  const std::uint64_t whole = Hash(stem);
  std::string hash = "_";
  for (int shift = 60; shift >= 0; shift -= 4) hash.push_back(kHexDigits[(whole >> shift) & 0xF]);
  return stem.substr(0, kLongestStem - hash.size()) + hash;
}

RunTurn::RunTurn(const std::string& portName, std::chrono::steady_clock::duration limit)
    : deadline_(std::chrono::steady_clock::now() + limit) {
  const std::string stem = TurnFileStem(portName);
  std::string folder;
  try {
    folder = TurnFolder();
    // Announced first, so that probes see the run even when it cannot go on to wait for them.
    run_ = std::make_unique<TurnLockFile>(folder, stem + ".run", true);
    announced_ = LockBefore(*run_, false, deadline_);
    if (!announced_) {
      // A probe stopped while it looked: the run still waits for the printer below.
      problem_ = {.What = TurnProblem::Kind::ProbeHeldRunLock, .Path = run_->Path()};
    }
  } catch (const FileError& error) {
    // The turns cannot be used: the run goes on as it always did.
    problem_ = {.What = TurnProblem::Kind::Unusable, .Error = error};
    return;
  }
  try {
    probe_ = std::make_unique<TurnLockFile>(folder, stem + ".probe", true);
  } catch (const FileError& error) {
    // Seen by probes all the same, the run cannot wait for one that holds the printer.
    if (problem_.None()) problem_ = {.What = TurnProblem::Kind::Unusable, .Error = error};
  }
}

RunTurn::~RunTurn() = default;

bool RunTurn::WaitForProbe() {
  if (!probe_) return true;
  try {
    if (!LockBefore(*probe_, false, deadline_)) return false;
    probe_->Unlock();  // probes look at .run while this run holds it, and answer busy
  } catch (const FileError&) {
    // As above: the run goes on.
  }
  return true;
}

ProbeTurn::ProbeTurn(const std::string& portName, std::chrono::steady_clock::duration limit) {
  const std::string stem = TurnFileStem(portName);
  try {
    const std::string folder = TurnFolder();
    const EveryUserRights everyUser = EveryUserRightsIn(folder);
    if (!everyUser.OpenFiles) {
      StandBack(TurnProblem::Kind::NotEveryUserMayOpen, folder);
      return;
    }
    // A run that could not make .run went on unseen: the probe makes it only where every run could have.
    std::unique_ptr<TurnLockFile> run;
    try {
      run = std::make_unique<TurnLockFile>(folder, stem + ".run", everyUser.MakeFiles);
    } catch (const TurnFileMissing& missing) {
      StandBack(TurnProblem::Kind::MissingUnmakable, missing.FileName());
      return;
    }
    auto probe = std::make_unique<TurnLockFile>(folder, stem + ".probe", true);
    for (const TurnLockFile* file : {run.get(), probe.get()}) {
      if (!file->EveryUserMayLock()) {
        StandBack(TurnProblem::Kind::NotEveryUserMayLock, file->Path());
        return;
      }
    }
    if (!LockBefore(*probe, true, std::chrono::steady_clock::now() + limit)) {
      outcome_ = Outcome::ProbeWorking;
      return;
    }
    // Only probes holding .probe ever lock .run exclusively, so a lock in the way is a run's.
    if (!run->TryLock(true)) {
      outcome_ = Outcome::RunWorking;
      return;
    }
    run_ = std::move(run);
    probe_ = std::move(probe);
    outcome_ = Outcome::Taken;
  } catch (const FileError& error) {
    outcome_ = Outcome::Unusable;
    problem_ = {.What = TurnProblem::Kind::Unusable, .Error = error};
  }
}

ProbeTurn::~ProbeTurn() = default;

void ProbeTurn::StandBack(TurnProblem::Kind why, const std::string& path) {
  outcome_ = Outcome::Unusable;
  problem_ = {.What = why, .Path = path};
}

std::string TurnProblemText(const TurnProblem& problem, Reader reader) {
  const auto standsBack = [reader](const std::string& why) {
    return Format(Say(reader, "cannot tell whether a receipt is being printed ({0})"), {why});
  };
  switch (problem.What) {
    case TurnProblem::Kind::None:
      break;
    case TurnProblem::Kind::Unusable:
      return problem.Error ? FileErrorText(*problem.Error, reader) : std::string();
    case TurnProblem::Kind::ProbeHeldRunLock:
      return Format(Say(reader, "a probe held the printer's lock {0} for the run's whole wait"), {problem.Path});
    case TurnProblem::Kind::NotEveryUserMayOpen:
      return standsBack(Format(Say(reader, "not every user may open the printer's locks in {0}"), {problem.Path}));
    case TurnProblem::Kind::MissingUnmakable:
      return standsBack(Format(Say(reader, "the printer's lock {0} is missing, and not every user may make it there"),
                               {problem.Path}));
    case TurnProblem::Kind::NotEveryUserMayLock:
      return standsBack(Format(Say(reader, "not every user may open the printer's lock {0}"), {problem.Path}));
  }
  return {};
}

void ProbeTurn::AdmitRuns() {
  if (run_) run_->Unlock();
}
