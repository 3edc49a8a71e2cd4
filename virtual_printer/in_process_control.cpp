/*
 * Hands the tests references into the state that CurrentState returns, so changes made through
 * Printer or Faults act on that state directly.
 */
#include "virtual_printer/in_process_control.h"

#include "virtual_printer/library_state.h"

namespace virtual_printer {

void Reset() { ResetState(); }

VirtualPrinter& Printer() { return CurrentState().printer; }

FaultPlan& Faults() { return CurrentState().faults; }

const std::vector<std::string>& JournalLines() { return CurrentState().journal.Lines(); }

void ClearJournal() { CurrentState().journal.Clear(); }

}  // namespace virtual_printer
