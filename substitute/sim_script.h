// The script that configures the virtual printer and its faults from outside the process.
//
// One directive per line; blank lines and lines starting with # are ignored:
//   printer-status B0 B1 B2          cash-status B0 B1 B2 B3
//   rates A B C D E F G              (NULL = no rate, "" = empty text)
//   old-rate-count N                 error-number N
//   fail ENTRY CALL RESULT [ERRNO]   (LBERNRQ: ERRNO is the byte it hands back)
//   timeout ENTRY CALL [RESULT]      (RESULT defaults to -20)
#ifndef SUBSTITUTE_SIM_SCRIPT_H
#define SUBSTITUTE_SIM_SCRIPT_H

#include <ostream>
#include <string_view>

#include "substitute/fault_plan.h"
#include "substitute/virtual_printer.h"

namespace sim {

// Applies every well-formed line of script; each other line is reported to complaints as
// "source:line: problem: text" and ignored. Returns how many lines were ignored that way.
int ApplyScript(std::string_view script, std::string_view source, VirtualPrinter& printer, FaultPlan& faults,
                std::ostream& complaints);

}  // namespace sim

#endif  // SUBSTITUTE_SIM_SCRIPT_H
