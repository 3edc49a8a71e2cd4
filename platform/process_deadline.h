// A bound on how long this process may go on holding something: unless it is disarmed in time, the process says
// why on standard error and ends at once, so that the operating system drops whatever it holds (a lock, a port) even
// while a call into a library hangs.
#ifndef PLATFORM_PROCESS_DEADLINE_H
#define PLATFORM_PROCESS_DEADLINE_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class ProcessDeadline {
 public:
  // Arms it: when limit has passed, lastWords runs (in another thread, while the rest of the process may hang), the
  // message goes to standard error and the process ends with exitCode.
  ProcessDeadline(std::chrono::steady_clock::duration limit, int exitCode, std::string message,
                  std::function<void()> lastWords = nullptr);
  // Disarms it; should the deadline be passing right now, the process ends first.
  ~ProcessDeadline();
  ProcessDeadline(const ProcessDeadline&) = delete;
  ProcessDeadline& operator=(const ProcessDeadline&) = delete;

 private:
  void Watch(std::chrono::steady_clock::duration limit, int exitCode);

  std::string message_;
  std::function<void()> lastWords_;
  std::mutex mutex_;
  std::condition_variable disarmed_;
  bool disarm_ = false;
  std::thread watcher_;
};

// The platform's part: writes the text to standard error, unbuffered, and ends this process at once with the exit
// code, running nothing of it (no destructors, no exit handlers, no library's unloading).
[[noreturn]] void EndProcessAtOnce(const std::string& message, int exitCode);

#endif  // PLATFORM_PROCESS_DEADLINE_H
