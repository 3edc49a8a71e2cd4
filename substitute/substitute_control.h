// The control surface of the substitute library for tests that run the driver in-process.
#ifndef SUBSTITUTE_SUBSTITUTE_CONTROL_H
#define SUBSTITUTE_SUBSTITUTE_CONTROL_H

#include <string>
#include <vector>

#include "substitute/fault_plan.h"
#include "substitute/virtual_printer.h"

namespace sim {

// A fresh printer with defaults, no faults, an empty journal, call counters at zero and no timeout
// callback; the THERMAL_SIM_* environment is not read for it.
void Reset();
// The printer the entry points drive; its configuration may be changed between calls.
VirtualPrinter& Printer();
// The faults the entry points apply.
FaultPlan& Faults();
// One line per entry point call since the last Reset or ClearJournal.
const std::vector<std::string>& JournalLines();
// Forgets the journal lines kept in memory.
void ClearJournal();

}  // namespace sim

#endif  // SUBSTITUTE_SUBSTITUTE_CONTROL_H
