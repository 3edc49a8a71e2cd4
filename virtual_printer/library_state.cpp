/*
 * Holds the one process-wide state behind the entry points and sets it up from the environment on
 * first use. Without a script, ApplyEnvironment sets a memory folder, and ports are then opened by
 * lock, load and open, and closed by close, save and release. With a script, the folder stays
 * unset and the script configures the printer and faults.
 */
#include "virtual_printer/library_state.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/environment.h"
#include "platform/utf8_path.h"
#include "virtual_printer/printer_script.h"

namespace virtual_printer {
namespace {

bool environmentPending = true;

// The variables name files in UTF-8 on Windows (see platform/environment.h).
void ApplyScriptFile(const std::string& path, LibraryState& state, std::ostream& complaints) {
  // Binary mode hands the script's bytes to ApplyScript without newline translation.
  std::ifstream file(PathFromUtf8(path), std::ios::binary);
  if (!file) {
    complaints << "THERMAL_SIM_SCRIPT: cannot read " << path << '\n';
    return;
  }
  const std::string script{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ApplyScript(script, path, state.printer, state.faults, complaints);
}

}  // namespace

LibraryState& CurrentState() {
  static LibraryState state;
  return state;
}

LibraryState& StateForCall() {
  LibraryState& state = CurrentState();
  if (environmentPending) {
    // Cleared before the environment is applied, so it is tried only once, even if applying it
    // fails.
    environmentPending = false;
    ApplyEnvironment(state, std::cerr);
  }
  return state;
}

void ResetState() {
  environmentPending = false;
  // Assigns into the same object, so references from CurrentState stay valid.
  CurrentState() = LibraryState{};
}

void ApplyEnvironment(LibraryState& state, std::ostream& complaints) {
  state.journal.KeepInMemory(false);
  if (const std::optional<std::string> script = EnvironmentValue("THERMAL_SIM_SCRIPT")) {
    // Set before the script runs, so that the script's own settings are applied on top.
    state.printer.ClockTime = ClockSetting();
    ApplyScriptFile(*script, state, complaints);
  } else {
    state.memoryFolder = StateFolder();
  }
  if (const std::optional<std::string> journal = EnvironmentValue("THERMAL_SIM_JOURNAL");
      journal && !state.journal.AppendToFile(PathFromUtf8(*journal))) {
    complaints << "THERMAL_SIM_JOURNAL: cannot append to " << *journal << '\n';
  }
  if (const std::optional<std::string> paper = EnvironmentValue("THERMAL_SIM_PAPER");
      paper && !state.printer.SetPaperFile(PathFromUtf8(*paper))) {
    complaints << "THERMAL_SIM_PAPER: cannot append to " << *paper << '\n';
  }
}

int OpenRememberedPort(LibraryState& state, const char* name, std::int32_t baudRate) {
  if (state.printer.PortOpen()) return kPortAlreadyOpen;
  const std::optional<std::string> port = CheckedPortName(name);
  if (!port) return kBadPortName;
  // Needs memoryFolder to be set; it is dereferenced unchecked.
  auto memory = std::make_unique<PortMemory>(*state.memoryFolder, *port);
  if (!memory->Lock()) {
    const std::optional<std::string> problem = memory->Problem();
    if (!problem) return kBadPortName;  // another program has the port
    std::cerr << "virtual printer: " << *problem << '\n';
    return kFileError;
  }
  // Replaced only once the lock is held, so a busy port leaves the current printer untouched.
  state.printer = VirtualPrinter{};
  memory->Load(state.printer, &state.faults, std::cerr);
  const int result = state.printer.OpenPort(name, baudRate);
  // If opening fails, memory is destroyed on return instead of being kept.
  if (result == kOk) state.port = std::move(memory);
  return result;
}

int CloseRememberedPort(LibraryState& state) {
  // Closed before saving, so the state written is the one after the close.
  const int result = state.printer.ClosePort();
  if (state.port) {
    state.port->Save(state.printer);
    state.port.reset();
  }
  return result;
}

}  // namespace virtual_printer
