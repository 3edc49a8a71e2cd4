#include "tests/e2e_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

DriverFixture::DriverFixture() : work_(root_ / "work") { ::mkdir(work_.c_str(), 0777); }

void DriverFixture::Put(const std::string& name, const std::string& bytes) const { WriteBytes(File(name), bytes); }

std::string DriverFixture::Get(const std::string& name) const { return ReadBytes(File(name)).value_or("<missing>"); }

DriverRun DriverFixture::Run(const std::vector<std::string>& arguments, const std::string& printerScript) const {
  const std::string script = root_ / "printer.script";
  const std::string journal = root_ / "journal.txt";
  const std::string errors = root_ / "stderr.txt";
  WriteBytes(script, printerScript);
  WriteBytes(journal, "");

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (::chdir(work_.c_str()) != 0) ::_exit(126);
    if (!freopen(errors.c_str(), "w", stderr)) ::_exit(126);
    ::setenv("THERMAL_SIM_SCRIPT", script.c_str(), 1);
    if (keepJournal_) {
      ::setenv("THERMAL_SIM_JOURNAL", journal.c_str(), 1);
    } else {
      ::unsetenv("THERMAL_SIM_JOURNAL");
    }
    ::unsetenv("THERMAL_SIM_PAPER");
    std::vector<std::string> args{FISCAL_DRIVER_PATH};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(FISCAL_DRIVER_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  DriverRun run;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Stderr = ReadBytes(errors).value_or("");
  run.Calls = Lines(ReadBytes(journal).value_or(""));
  return run;
}
