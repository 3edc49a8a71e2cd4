#include "tests/e2e_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

constexpr int kJournalFd = 3;

}  // namespace

RunningDriver::RunningDriver(pid_t pid, int journalPipe, std::string errorsPath)
    : pid_(pid), errorsPath_(std::move(errorsPath)) {
  // Read while the driver runs, so that a long journal never makes it wait on a full pipe.
  reader_ = std::thread([this, journalPipe] {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(journalPipe, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const std::lock_guard<std::mutex> lock(mutex_);
      journal_.append(buffer, static_cast<size_t>(n));
    }
    ::close(journalPipe);
  });
}

RunningDriver::~RunningDriver() {
  if (!ended_) {
    Kill();
    Wait();
  }
}

std::string RunningDriver::JournalSoFar() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return journal_;
}

void RunningDriver::Kill() const { ::kill(pid_, SIGKILL); }

DriverRun RunningDriver::Wait() {
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  return Collect(status);
}

DriverRun RunningDriver::Wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      Kill();
      DriverRun run = Wait();
      run.TimedOut = true;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Collect(status);
}

DriverRun RunningDriver::Collect(int status) {
  ended_ = true;
  reader_.join();
  DriverRun run;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Stderr = ReadBytes(errorsPath_).value_or("");
  run.Calls = Lines(JournalSoFar());
  return run;
}

DriverFixture::DriverFixture() : work_(root_ / "work") { ::mkdir(work_.c_str(), 0777); }

void DriverFixture::Put(const std::string& name, const std::string& bytes) const { WriteBytes(File(name), bytes); }

std::string DriverFixture::Get(const std::string& name) const { return ReadBytes(File(name)).value_or("<missing>"); }

DriverRun DriverFixture::Run(const std::vector<std::string>& arguments, const std::string& printerScript) const {
  return Start(arguments, printerScript)->Wait();
}

std::unique_ptr<RunningDriver> DriverFixture::Start(const std::vector<std::string>& arguments,
                                                    const std::string& printerScript) const {
  const std::string run = std::to_string(++started_);
  const std::string script = root_ / ("printer-" + run + ".script");
  const std::string errors = root_ / ("stderr-" + run + ".txt");
  WriteBytes(script, printerScript);

  // Everything the child needs is made before the fork: the journal readers of other runs are threads.
  std::vector<std::string> args{FISCAL_DRIVER_PATH};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (!entry.starts_with("THERMAL_SIM_")) env.push_back(entry);
  }
  env.push_back("THERMAL_SIM_SCRIPT=" + script);
  if (keepJournal_) env.push_back("THERMAL_SIM_JOURNAL=/dev/fd/" + std::to_string(kJournalFd));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const rlimit limit{fileSizeLimit_, fileSizeLimit_};

  int journal[2];
  if (::pipe2(journal, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int errorsFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (::chdir(work_.c_str()) != 0 || errorsFd < 0 || ::dup2(errorsFd, STDERR_FILENO) < 0 ||
        ::dup2(journal[1], kJournalFd) < 0) {
      ::_exit(126);
    }
    if (fileSizeLimit_ > 0) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails as one on a full disk does
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execve(FISCAL_DRIVER_PATH, argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(journal[1]);
  return std::make_unique<RunningDriver>(pid, journal[0], errors);
}
