/*
 * A watcher thread waits on a condition variable for the limit to pass, and the destructor sets
 * disarm_ under the same mutex and joins, so whichever side gets the mutex first decides whether
 * the process goes on.
 */
#include "platform/process_deadline.h"

#include <utility>

ProcessDeadline::ProcessDeadline(std::chrono::steady_clock::duration limit, int exitCode, std::string message,
                                 std::function<void()> lastWords)
    : message_(std::move(message)), lastWords_(std::move(lastWords)) {
  // Started in the body, when the other members already exist, because Watch may use them at once.
  watcher_ = std::thread([this, limit, exitCode] { Watch(limit, exitCode); });
}

ProcessDeadline::~ProcessDeadline() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    disarm_ = true;
  }
  disarmed_.notify_one();
  watcher_.join();
}

void ProcessDeadline::Watch(std::chrono::steady_clock::duration limit, int exitCode) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (disarmed_.wait_for(lock, limit, [this] { return disarm_; })) return;
  // Still holding the mutex: a disarm that comes now waits for the end.
  if (lastWords_) lastWords_();
  EndProcessAtOnce(message_, exitCode);
}
