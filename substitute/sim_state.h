// The one simulator behind the entry points: printer, faults, journal and the driver's timeout callback,
// set up from the environment before the first call.
#ifndef SUBSTITUTE_SIM_STATE_H
#define SUBSTITUTE_SIM_STATE_H

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "command/thermal_service_library.h"
#include "substitute/call_journal.h"
#include "substitute/fault_plan.h"
#include "substitute/port_memory.h"
#include "substitute/virtual_printer.h"

namespace sim {

struct SimState {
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
int OpenRememberedPort(SimState& state, const char* name, std::int32_t baudRate);
// Port_Close of a remembered port: the printer is written back and the port given up.
int CloseRememberedPort(SimState& state);

// The simulator as it is.
SimState& CurrentState();
// The simulator for an entry point call: the environment is applied on the very first such call.
SimState& StateForCall();
// A fresh simulator with defaults; the environment is never applied to it.
void ResetState();
// Applies THERMAL_SIM_SCRIPT, THERMAL_SIM_JOURNAL and THERMAL_SIM_PAPER (files) to state; problems go to
// complaints. Without a script the printer remembers its ports in StateFolder() (THERMAL_SIM_STATE).
void ApplyEnvironment(SimState& state, std::ostream& complaints);

}  // namespace sim

#endif  // SUBSTITUTE_SIM_STATE_H
