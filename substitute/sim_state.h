// The one simulator behind the entry points: printer, faults, journal and the driver's timeout callback,
// set up from the environment before the first call.
#ifndef SUBSTITUTE_SIM_STATE_H
#define SUBSTITUTE_SIM_STATE_H

#include <ostream>

#include "command/thermal_service_library.h"
#include "substitute/call_journal.h"
#include "substitute/fault_plan.h"
#include "substitute/virtual_printer.h"

namespace sim {

struct SimState {
  VirtualPrinter printer;
  FaultPlan faults;
  CallJournal journal;
  TTimeoutFunc timeoutCallback = nullptr;
};

// The simulator as it is.
SimState& CurrentState();
// The simulator for an entry point call: the environment is applied on the very first such call.
SimState& StateForCall();
// A fresh simulator with defaults; the environment is never applied to it.
void ResetState();
// Applies THERMAL_SIM_SCRIPT, THERMAL_SIM_JOURNAL and THERMAL_SIM_PAPER (files) to state; problems go to
// complaints.
void ApplyEnvironment(SimState& state, std::ostream& complaints);

}  // namespace sim

#endif  // SUBSTITUTE_SIM_STATE_H
