// Starting the driver with CreateProcess; its journal comes back through a file of the run.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/printer_turn.h"
#include "tests/e2e_support.h"

namespace {

// A program built beside the test program; the driver when none is named.
std::string ProgramPath(const std::string& name) {
  char path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  return (std::filesystem::path(std::string(path, length)).parent_path() / (name.empty() ? FISCAL_DRIVER_NAME : name))
      .string();
}

// A file the started program writes to, inherited by it.
HANDLE InheritedOutput(const std::string& path) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  return file;
}

std::string Quoted(const std::string& argument) { return "\"" + argument + "\""; }

// Wine answers ERROR_INTERNAL_ERROR when the new process ended before it reached its first instruction (it never told
// the server it had started, which it does before any of the program's code runs): seen on a busy machine. Nothing of
// the program ran, so it is started again a few times before the test is told.
constexpr int kStartAttempts = 3;
constexpr DWORD kStartPauseMs = 50;

// This process's environment without the virtual printer's settings and the turn folder, then the given ones;
// NUL-separated.
std::string EnvironmentBlock(const std::vector<std::string>& settings) {
  std::string block;
  char* const strings = ::GetEnvironmentStringsA();
  for (const char* entry = strings; *entry != '\0'; entry += std::strlen(entry) + 1) {
    const std::string_view setting(entry);
    if (!setting.starts_with("THERMAL_SIM_") && !setting.starts_with(std::string(kTurnFolderVariable) + "=")) {
      block.append(entry).push_back('\0');
    }
  }
  ::FreeEnvironmentStringsA(strings);
  for (const std::string& setting : settings) block.append(setting).push_back('\0');
  block.push_back('\0');
  return block;
}

}  // namespace

struct RunningDriver::Process {
  HANDLE handle = nullptr;
  bool ended = false;
  std::string journalPath;
};

RunningDriver::RunningDriver(const DriverLaunch& launch)
    : process_(std::make_unique<Process>()),
      outputPath_(launch.ScratchPath + "/stdout.txt"),
      errorsPath_(launch.ScratchPath + "/stderr.txt") {
  if (launch.FileSizeLimit > 0) throw std::logic_error("a file size limit needs POSIX");
  const std::string program = ProgramPath(launch.Program);
  std::string commandLine = Quoted(program);
  for (const std::string& argument : launch.Arguments) commandLine += " " + Quoted(argument);
  process_->journalPath = launch.ScratchPath + "/journal.txt";
  WriteBytes(process_->journalPath, "");
  std::vector<std::string> settings{launch.StateFolder.empty() ? "THERMAL_SIM_SCRIPT=" + launch.ScriptPath
                                                               : "THERMAL_SIM_STATE=" + launch.StateFolder};
  if (launch.KeepJournal) settings.push_back("THERMAL_SIM_JOURNAL=" + process_->journalPath);
  settings.push_back(std::string(kTurnFolderVariable) + "=" + launch.TurnFolder);
  std::string environment = EnvironmentBlock(settings);

  const HANDLE output = InheritedOutput(outputPath_);
  const HANDLE errors = InheritedOutput(errorsPath_);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  PROCESS_INFORMATION info{};
  BOOL started = FALSE;
  DWORD startError = 0;
  int attempt = 1;
  for (;; ++attempt) {
    started = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, environment.data(),
                               launch.WorkDir.c_str(), &startup, &info);
    startError = ::GetLastError();
    if (started || startError != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) break;
    ::Sleep(kStartPauseMs);
  }
  ::CloseHandle(output);
  ::CloseHandle(errors);
  if (!started) {
    throw std::runtime_error("cannot start " + program + ": system error " + std::to_string(startError) +
                             (attempt > 1 ? " (" + std::to_string(attempt) + " attempts)" : ""));
  }
  ::CloseHandle(info.hThread);
  process_->handle = info.hProcess;
}

RunningDriver::~RunningDriver() {
  if (!process_->ended) {
    Kill();
    Wait();
  }
  ::CloseHandle(process_->handle);
}

std::string RunningDriver::JournalSoFar() const { return ReadBytes(process_->journalPath).value_or(""); }

void RunningDriver::Kill() const { ::TerminateProcess(process_->handle, kKilledExitCode); }

int RunningDriver::WaitForExit(std::optional<std::chrono::milliseconds> limit, bool& timedOut) {
  const DWORD wait = limit ? static_cast<DWORD>(limit->count()) : INFINITE;
  if (::WaitForSingleObject(process_->handle, wait) == WAIT_TIMEOUT) {
    timedOut = true;
    Kill();
    ::WaitForSingleObject(process_->handle, INFINITE);
  }
  process_->ended = true;
  DWORD code = 0;
  ::GetExitCodeProcess(process_->handle, &code);
  return static_cast<int>(code);
}
