// Starting the driver with CreateProcess; its journal comes back through a file of the run.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/printer_turn.h"
#include "platform/utf8_path.h"
#include "platform/wide_text_win32.h"
#include "tests/e2e_support.h"

namespace {

// A program built beside the test program; the driver when none is named.
std::string ProgramPath(const std::string& name) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return Utf8FromPath(std::filesystem::path(std::wstring(path, length)).parent_path() /
                      PathFromUtf8(name.empty() ? FISCAL_DRIVER_NAME : name));
}

// A file the started program writes to, inherited by it.
HANDLE InheritedOutput(const std::string& path) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  return file;
}

// Without the quotes an argument with a space would arrive as two, and an empty one would vanish
// from the command line.
std::string Quoted(const std::string& argument) { return "\"" + argument + "\""; }

// A text of the test (UTF-8) as an ANSI host has it; throws when its code page has no place for it.
std::string InAnsiCodePage(const std::string& utf8) {
  const std::optional<std::string> ansi = AnsiFromUtf8(utf8);
  if (!ansi) throw std::runtime_error("the ANSI code page " + std::to_string(::GetACP()) + " cannot write " + utf8);
  return *ansi;
}

// Wine answers ERROR_INTERNAL_ERROR when the new process ended before it reached its first instruction (it never told
// the server it had started, which it does before any of the program's code runs): seen on a busy machine. Nothing of
// the program ran, so it is started again a few times before the test is told.
constexpr int kStartAttempts = 3;
constexpr DWORD kStartPauseMs = 50;

// This process's environment (UTF-8) without the virtual printer's settings, the turn folder and the launch's own
// settings, then the given ones.
std::vector<std::string> Environment(const std::vector<std::string>& settings) {
  const auto setHere = [&settings](std::string_view entry) {
    return std::any_of(settings.begin(), settings.end(), [entry](const std::string& setting) {
      return entry.starts_with(setting.substr(0, setting.find('=') + 1));
    });
  };
  std::vector<std::string> environment;
  wchar_t* const strings = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::string setting = Utf8FromWide(entry);
    if (!setting.starts_with("THERMAL_SIM_") && !setting.starts_with(std::string(kTurnFolderVariable) + "=") &&
        !setHere(setting)) {
      environment.push_back(setting);
    }
  }
  ::FreeEnvironmentStringsW(strings);
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}

// The settings as one block of NUL-ended texts, ended by one more NUL.
template <typename Text>
Text Block(const std::vector<Text>& settings) {
  Text block;
  for (const Text& setting : settings) block.append(setting).push_back('\0');
  block.push_back('\0');
  return block;
}

}  // namespace

struct RunningDriver::Process {
  HANDLE handle = nullptr;
  // Set by WaitForExit; while it is false the destructor still has to kill and wait.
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
  settings.insert(settings.end(), launch.Environment.begin(), launch.Environment.end());
  const std::vector<std::string> environment = Environment(settings);

  const HANDLE output = InheritedOutput(outputPath_);
  const HANDLE errors = InheritedOutput(errorsPath_);
  PROCESS_INFORMATION info{};
  BOOL started = FALSE;
  DWORD startError = 0;
  int attempt = 1;
  // A Unicode host's texts are all wide; an ANSI host's are in its code page, which the system converts to the wide
  // command line that the program reads with GetCommandLineW (and the ANSI one with GetCommandLineA).
  std::wstring wideLine = WideFromUtf8(commandLine);
  std::wstring wideEnvironment;
  std::string ansiLine = commandLine;
  std::string ansiEnvironment;
  std::string ansiWorkDir;
  if (launch.UnicodeHost) {
    std::vector<std::wstring> wide;
    for (const std::string& setting : environment) wide.push_back(WideFromUtf8(setting));
    wideEnvironment = Block(wide);
  } else {
    ansiLine = InAnsiCodePage(Quoted(program));
    for (const std::string& argument : launch.Arguments) ansiLine += " " + Quoted(argument);
    std::vector<std::string> ansi;
    for (const std::string& setting : environment) {
      // What the code page cannot write, the host could not have inherited; the launch's own settings it must write.
      const std::optional<std::string> text = AnsiFromUtf8(setting);
      if (text) {
        ansi.push_back(*text);
      } else if (std::find(settings.begin(), settings.end(), setting) != settings.end()) {
        ansi.push_back(InAnsiCodePage(setting));
      }
    }
    ansiEnvironment = Block(ansi);
    ansiWorkDir = InAnsiCodePage(launch.WorkDir);
  }
  for (;; ++attempt) {
    if (launch.UnicodeHost) {
      STARTUPINFOW startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = output;
      startup.hStdError = errors;
      started = ::CreateProcessW(WideFromUtf8(program).c_str(), wideLine.data(), nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT, wideEnvironment.data(),
                                 WideFromUtf8(launch.WorkDir).c_str(), &startup, &info);
    } else {
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      startup.dwFlags = STARTF_USESTDHANDLES;
      startup.hStdOutput = output;
      startup.hStdError = errors;
      const std::string ansiProgram = InAnsiCodePage(program);
      started = ::CreateProcessA(ansiProgram.c_str(), ansiLine.data(), nullptr, nullptr, TRUE, 0,
                                 ansiEnvironment.data(), ansiWorkDir.c_str(), &startup, &info);
    }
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
    // Termination is only requested here, so the wait that follows makes sure the process is
    // really gone before its handle is closed.
    Kill();
    Wait();
  }
  ::CloseHandle(process_->handle);
}

std::string RunningDriver::JournalSoFar() const { return ReadBytes(process_->journalPath).value_or(""); }

// The code passed here becomes the process's exit code. A process that has already ended keeps its
// own code, because the call then fails and its result is ignored.
void RunningDriver::Kill() const { ::TerminateProcess(process_->handle, kKilledExitCode); }

int RunningDriver::WaitForExit(std::optional<std::chrono::milliseconds> limit, bool& timedOut) {
  const DWORD wait = limit ? static_cast<DWORD>(limit->count()) : INFINITE;
  // timedOut is written only in this branch, so the caller must start it as false, as DriverRun
  // does.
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
