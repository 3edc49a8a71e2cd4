// The library's one state behind the entry points: printer, faults, journal and the driver's timeout callback,
// set up from the environment before the first call. The variables keep the THERMAL_SIM_ names that hosts'
// scripts already set.
#ifndef VIRTUAL_PRINTER_LIBRARY_STATE_H
#define VIRTUAL_PRINTER_LIBRARY_STATE_H

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "command/thermal_service_library.h"
#include "virtual_printer/call_journal.h"
#include "virtual_printer/fault_plan.h"
#include "virtual_printer/port_memory.h"
#include "virtual_printer/virtual_printer.h"

namespace virtual_printer {

struct LibraryState {
  VirtualPrinter printer;
  FaultPlan faults;
  CallJournal journal;
  TTimeoutFunc timeoutCallback = nullptr;
  std::optional<std::filesystem::path> memoryFolder;  // set: the printer of each port is remembered there
  std::unique_ptr<PortMemory> port;                   // the remembered port while this process has it open
};

// Port_Open of a printer that remembers its ports: the port text must be COM1..COM256 and the port free
// (else -4), and its state folder usable (else -3, and the reason goes to standard error); the printer is then
// restored as it was left, with the faults armed for this run.
int OpenRememberedPort(LibraryState& state, const char* name, std::int32_t baudRate);
// Port_Close of a remembered port: the printer is written back and the port given up.
int CloseRememberedPort(LibraryState& state);

// The library's state as it is.
LibraryState& CurrentState();
// The library's state for an entry point call: the environment is applied on the very first such call.
LibraryState& StateForCall();
// A fresh state with defaults; the environment is never applied to it.
void ResetState();
// Applies THERMAL_SIM_SCRIPT, THERMAL_SIM_JOURNAL and THERMAL_SIM_PAPER (files) to state; problems go to
// complaints. Without a script the printer remembers its ports in StateFolder() (THERMAL_SIM_STATE).
void ApplyEnvironment(LibraryState& state, std::ostream& complaints);

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_LIBRARY_STATE_H
