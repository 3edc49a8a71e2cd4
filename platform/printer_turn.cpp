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

struct RunTurn::Files {
  explicit Files(const std::string& stem) : run(stem + ".run"), probe(stem + ".probe") {}
  TurnLockFile run;
  TurnLockFile probe;
};

RunTurn::RunTurn(const std::string& portName, std::chrono::steady_clock::duration limit)
    : deadline_(std::chrono::steady_clock::now() + limit) {
  try {
    auto files = std::make_unique<Files>(TurnFileStem(portName));
    // Not announced in time (a probe stopped while it looked): the run still waits for the printer below.
    LockBefore(files->run, false, deadline_);
    files_ = std::move(files);
  } catch (const FileError&) {
    // The turns cannot be used: the run goes on as it always did.
  }
}

RunTurn::~RunTurn() = default;

bool RunTurn::WaitForProbe() {
  if (!files_) return true;
  try {
    if (!LockBefore(files_->probe, false, deadline_)) return false;
    files_->probe.Unlock();  // probes look at .run while this run holds it, and answer busy
  } catch (const FileError&) {
    // As above: the run goes on.
  }
  return true;
}

struct ProbeTurn::Files {
  explicit Files(const std::string& stem) : run(stem + ".run"), probe(stem + ".probe") {}
  TurnLockFile run;
  TurnLockFile probe;
};

ProbeTurn::ProbeTurn(const std::string& portName, std::chrono::steady_clock::duration limit) {
  try {
    auto files = std::make_unique<Files>(TurnFileStem(portName));
    if (!LockBefore(files->probe, true, std::chrono::steady_clock::now() + limit)) {
      outcome_ = Outcome::ProbeWorking;
      return;
    }
    // Only probes holding .probe ever lock .run exclusively, so a lock in the way is a run's.
    if (!files->run.TryLock(true)) {
      outcome_ = Outcome::RunWorking;
      return;
    }
    files_ = std::move(files);
    outcome_ = Outcome::Taken;
  } catch (const FileError& error) {
    outcome_ = Outcome::Unusable;
    problem_ = error.what();
  }
}

ProbeTurn::~ProbeTurn() = default;

void ProbeTurn::AdmitRuns() {
  if (files_) files_->run.Unlock();
}
