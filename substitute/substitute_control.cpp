/*
 * Hands out the printer, faults and journal of whatever state CurrentState returns at that call,
 * and lets tests reset it.
 */
#include "substitute/substitute_control.h"

#include "substitute/sim_state.h"

namespace sim {

void Reset() { ResetState(); }

VirtualPrinter& Printer() { return CurrentState().printer; }

FaultPlan& Faults() { return CurrentState().faults; }

const std::vector<std::string>& JournalLines() { return CurrentState().journal.Lines(); }

void ClearJournal() { CurrentState().journal.Clear(); }

}  // namespace sim
