// Starting the driver with fork and exec; its journal comes back through a pipe on descriptor 3.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/printer_turn.h"
#include "tests/e2e_support.h"

namespace {

// Starts the driver as a child process with the arguments, environment, folders and output files
// of the launch, and collects its journal and exit status. The constructor prepares everything,
// forks and execs, then starts a reader thread that appends what comes through the pipe to
// process_->journal under the mutex. JournalSoFar copies that text at any time; WaitForExit reaps
// the child and joins the reader, which completes the journal. The destructor kills and reaps a
// run that was not waited for.
constexpr int kJournalFd = 3;

// A program built beside the test program; the driver when none is named.
std::string ProgramPath(const std::string& name) {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / (name.empty() ? FISCAL_DRIVER_NAME : name))
      .string();
}

}  // namespace

struct RunningDriver::Process {
  pid_t pid = -1;
  bool ended = false;
  mutable std::mutex mutex;
  std::string journal;
  std::thread reader;
};

RunningDriver::RunningDriver(const DriverLaunch& launch)
    : process_(std::make_unique<Process>()),
      outputPath_(launch.ScratchPath + "/stdout.txt"),
      errorsPath_(launch.ScratchPath + "/stderr.txt") {
  // Everything the child needs is made before the fork: the journal readers of other runs are threads.
  const std::string program = ProgramPath(launch.Program);
  std::vector<std::string> args{program};
  args.insert(args.end(), launch.Arguments.begin(), launch.Arguments.end());
  std::vector<std::string> env;
  // Matches the name with its equals sign, so a setting A=1 replaces the inherited A but leaves AB
  // alone.
  const auto setHere = [&launch](const std::string& entry) {
    return std::any_of(launch.Environment.begin(), launch.Environment.end(), [&entry](const std::string& setting) {
      return entry.starts_with(setting.substr(0, setting.find('=') + 1));
    });
  };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // Simulator settings and the turn folder in the test's own environment are dropped, so that
    // the launch alone decides them.
    if (!entry.starts_with("THERMAL_SIM_") && !entry.starts_with(std::string(kTurnFolderVariable) + "=") &&
        !setHere(entry)) {
      env.push_back(entry);
    }
  }
  env.insert(env.end(), launch.Environment.begin(), launch.Environment.end());
  env.push_back(std::string(kTurnFolderVariable) + "=" + launch.TurnFolder);
  env.push_back(launch.StateFolder.empty() ? "THERMAL_SIM_SCRIPT=" + launch.ScriptPath
                                           : "THERMAL_SIM_STATE=" + launch.StateFolder);
  if (launch.KeepJournal) env.push_back("THERMAL_SIM_JOURNAL=/dev/fd/" + std::to_string(kJournalFd));
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const rlimit limit{launch.FileSizeLimit, launch.FileSizeLimit};

  int journal[2];
  // Close-on-exec keeps both ends out of programs that other threads start meanwhile; a stray copy
  // of the write end would keep the reader from seeing the end of the journal.
  if (::pipe2(journal, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int outputFd = ::open(outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int errorsFd = ::open(errorsPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (::chdir(launch.WorkDir.c_str()) != 0 || outputFd < 0 || errorsFd < 0 || ::dup2(outputFd, STDOUT_FILENO) < 0 ||
        ::dup2(errorsFd, STDERR_FILENO) < 0 || ::dup2(journal[1], kJournalFd) < 0) {
      ::_exit(126);
    }
    if (launch.FileSizeLimit > 0) {
      static_cast<void>(::signal(SIGXFSZ, SIG_IGN));  // a write beyond the limit then fails as on a full disk
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(journal[1]);
  process_->pid = pid;
  // Read while the driver runs, so that a long journal never makes it wait on a full pipe.
  process_->reader = std::thread([process = process_.get(), fd = journal[0]] {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const std::lock_guard<std::mutex> lock(process->mutex);
      process->journal.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
  });
}

// Destroying a joinable std::thread ends the program, and an unreaped child stays behind as a
// zombie, so a run not yet ended is killed and waited for first.
RunningDriver::~RunningDriver() {
  if (!process_->ended) {
    Kill();
    Wait();
  }
}

std::string RunningDriver::JournalSoFar() const {
  const std::lock_guard<std::mutex> lock(process_->mutex);
  return process_->journal;
}

void RunningDriver::Kill() const { ::kill(process_->pid, SIGKILL); }

int RunningDriver::WaitForExit(std::optional<std::chrono::milliseconds> limit, bool& timedOut) {
  const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(process_->pid, &status, limit ? WNOHANG : 0);
    if (done == process_->pid) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (limit && std::chrono::steady_clock::now() > deadline) {
      timedOut = true;
      Kill();
      // With the limit gone the next waitpid blocks until the killed child is reaped, so the loop
      // cannot time out twice.
      limit.reset();
      continue;
    }
    if (limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  process_->ended = true;
  // The reader stops at end of file, when the last write end is closed; after the join the journal
  // is whole.
  process_->reader.join();
  // A signal is reported as a shell does it: SIGKILL, number 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
