// The control surface of the virtual printer library for tests that run the driver in-process.
#ifndef VIRTUAL_PRINTER_IN_PROCESS_CONTROL_H
#define VIRTUAL_PRINTER_IN_PROCESS_CONTROL_H

#include <string>
#include <vector>

#include "virtual_printer/fault_plan.h"
#include "virtual_printer/virtual_printer.h"

namespace virtual_printer {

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

}  // namespace virtual_printer

#endif  // VIRTUAL_PRINTER_IN_PROCESS_CONTROL_H
